// The saver as a user's machine runs it: the real executable, paced, full
// screen on a private Xvfb at each common screen size (1920x1080, 2560x1440,
// 3840x2160), for some seconds. Each program is measured from outside, the
// same way: frames as the X server sees them drawn (DAMAGE on the root
// window), processor time from /proc/<pid>/stat, over the same stretch of
// wall-clock time after a second of warm-up, and the rasterizer threads the
// software driver started (its threads named llvmpipe-N) and the samples a
// pixel of its window's configuration (the GLX configuration of the
// window's visual). The saver runs with the samples the layer chooses, and
// with 0 and with 4 side by side. Beside it, in the same run and on the same
// server: the same window clearing and swapping only (the empty frame), the
// saver unpaced (vblank_mode=0), and gears and mirrorblob from
// xscreensaver-gl with their default settings, drawing on the root window.
//
// With --curve it measures instead what the layer's choice of rasterizer
// threads and samples rests on (platform/rasterizer/rasterizer_threads.cpp):
// the saver unpaced at each size with 0 and with 4 samples and 1 to 12
// threads, its frame time and processor time.
//
// Usage: saver_pacing_bench [SECONDS] [--curve] [--size WxH]
//   SECONDS defaults to 5, or $LUMORA_BENCH_SECONDS; --size measures one of
//   the three sizes alone.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/damage_frame_counter.h"
#include "tests/host/host_window_client.h"
#include "tests/host/rasterizer_thread_count.h"

namespace {

using Clock = std::chrono::steady_clock;

struct ScreenSize {
  int width;
  int height;
  double Megapixels() const { return width * static_cast<double>(height) / 1e6; }
  std::string Text() const { return std::to_string(width) + "x" + std::to_string(height); }
};

const ScreenSize kSizes[] = {{1920, 1080}, {2560, 1440}, {3840, 2160}};
// The thread counts and samples of the curve.
const int kCurveThreads[] = {1, 2, 3, 4, 6, 8, 12};
const char* const kCurveSamples[] = {"0", "4"};
const char kXscreensaverHacks[] = "/usr/libexec/xscreensaver/";

struct Program {
  std::string name;
  std::vector<std::string> argv;
  // "NAME=VALUE" added to the environment; vblank_mode and LP_NUM_THREADS
  // are cleared otherwise.
  std::vector<std::string> environment;
};

struct Figures {
  bool measured = false;
  double seconds = 0.0;
  double frames = 0.0;
  double coreSeconds = 0.0;
  int rasterizerThreads = 0;
  // The samples a pixel of the program's window; -1 where it has none of
  // its own (a program drawing on the root window).
  int samples = -1;
  double Fps() const { return frames / seconds; }
  double Cores() const { return coreSeconds / seconds; }
  double CoreSecondsPerFrame() const { return frames > 0 ? coreSeconds / frames : 0.0; }
};

// Starts Xvfb with one screen of `size` on a display number it picks itself;
// the number, or "" on failure.
std::string StartServer(const ScreenSize& size, pid_t* server) {
  int numberPipe[2];
  if (pipe(numberPipe) != 0) return "";
  const std::string screen = size.Text() + "x24";
  *server = fork();
  if (*server == 0) {
    close(numberPipe[0]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 2);
    const std::string fd = std::to_string(numberPipe[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", "+extension", "GLX", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(numberPipe[1]);
  std::string number;
  char c = 0;
  while (read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
  close(numberPipe[0]);
  return number;
}

pid_t Spawn(const Program& program) {
  const pid_t pid = fork();
  if (pid == 0) {
    unsetenv("vblank_mode");
    unsetenv("LP_NUM_THREADS");
    for (const std::string& setting : program.environment) {
      const size_t equals = setting.find('=');
      setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    std::vector<char*> args;
    for (const std::string& arg : program.argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// User and system time of every thread of the process, in seconds.
double CoreSecondsOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Fields after the command name, which is in parentheses and may hold blanks.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0.0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0.0;
  // utime and stime are fields 14 and 15; the state (field 3) comes first here.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Whether the child is still running; one that ended is left unreaped, so
// that its id stays its own until Measure waits for it.
bool Alive(pid_t pid) {
  siginfo_t info = {};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

double LoadAverage() {
  double load = 0.0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

Figures Measure(const Program& program, int seconds) {
  Figures figures;
  if (access(program.argv[0].c_str(), X_OK) != 0) return figures;
  DamageFrameCounter counter;
  if (!counter.IsOpen()) return figures;
  const pid_t pid = Spawn(program);
  // Until the first frame, with a generous deadline for a loaded machine.
  bool drawing = false;
  for (const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
       !drawing && Clock::now() < end && Alive(pid);) {
    drawing = counter.CountFor(100) > 0;
  }
  if (drawing) {
    counter.CountFor(1000);  // warm-up: shader compilation, first-frame work
    const double cpuBefore = CoreSecondsOf(pid);
    const Clock::time_point start = Clock::now();
    figures.frames = static_cast<double>(counter.CountFor(seconds * 1000));
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.coreSeconds = CoreSecondsOf(pid) - cpuBefore;
    figures.rasterizerThreads = RasterizerThreadsOf(pid);
    HostWindowClient client(std::getenv("DISPLAY"));
    if (client.IsOpen()) {
      if (const unsigned long window = client.WindowOfProcess(pid)) {
        figures.samples = client.SamplesOf(window);
      }
    }
    figures.measured = Alive(pid);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return figures;
}

// "a / b" with two decimals, or "-" where b was not measured.
std::string Ratio(double a, const Figures& b) {
  if (!b.measured || b.CoreSecondsPerFrame() <= 0) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", a / b.CoreSecondsPerFrame());
  return text;
}

std::string SamplesText(int samples) {
  return samples < 0 ? "-" : std::to_string(samples);
}

void PrintHeading(const char* first) {
  std::printf("%-30s %7s %7s %7s %6s %12s %10s %8s %8s\n", first, "samples", "threads", "fps",
              "cores", "core-s/frame", "per MP", "x empty", "x gears");
}

void PrintRow(const std::string& name, const Figures& f, const ScreenSize& size,
              const Figures& empty, const Figures& gears) {
  std::printf("%-30s %7s %7d %7.1f %6.2f %12.4f %10.4f %8s %8s\n", name.c_str(),
              SamplesText(f.samples).c_str(), f.rasterizerThreads, f.Fps(), f.Cores(),
              f.CoreSecondsPerFrame(), f.CoreSecondsPerFrame() / size.Megapixels(),
              Ratio(f.CoreSecondsPerFrame(), empty).c_str(),
              Ratio(f.CoreSecondsPerFrame(), gears).c_str());
}

// The saver with the layer's samples, with 0 and with 4, the empty frame, the
// saver unpaced, gears and mirrorblob.
void MeasureBeside(const ScreenSize& size, int seconds) {
  const std::string gears = std::string(kXscreensaverHacks) + "gears";
  const std::string mirrorblob = std::string(kXscreensaverHacks) + "mirrorblob";
  enum { kChosen, kNoSamples, kFourSamples, kEmpty, kUnpaced, kGears, kMirrorblob };
  const std::vector<Program> programs = {
      {"lumora /s", {LUMORA_EXECUTABLE, "/s"}, {}},
      {"lumora --samples 0 /s", {LUMORA_EXECUTABLE, "--samples", "0", "/s"}, {}},
      {"lumora --samples 4 /s", {LUMORA_EXECUTABLE, "--samples", "4", "/s"}, {}},
      {"empty frame", {LUMORA_EMPTY_FRAME, "/s"}, {}},
      {"lumora /s, vblank_mode=0", {LUMORA_EXECUTABLE, "/s"}, {"vblank_mode=0"}},
      {"gears -root", {gears, "-root"}, {}},
      {"mirrorblob -root", {mirrorblob, "-root"}, {}},
  };
  std::vector<Figures> results;
  for (const Program& program : programs) results.push_back(Measure(program, seconds));
  std::printf("\n%s (%.2f MP), load average %.1f at the end\n", size.Text().c_str(),
              size.Megapixels(), LoadAverage());
  PrintHeading("program");
  for (size_t i = 0; i < programs.size(); ++i) {
    if (results[i].measured) {
      PrintRow(programs[i].name, results[i], size, results[kEmpty], results[kGears]);
      continue;
    }
    const bool installed = access(programs[i].argv[0].c_str(), X_OK) == 0;
    std::printf("%-30s (%s %s)\n", programs[i].name.c_str(),
                installed ? "did not draw:" : "not installed:", programs[i].argv[0].c_str());
  }
  if (results[kNoSamples].measured && results[kFourSamples].measured) {
    std::printf("4 samples: %s x the processor time of a frame of 0 samples\n",
                Ratio(results[kFourSamples].CoreSecondsPerFrame(), results[kNoSamples]).c_str());
  }
}

// The saver unpaced with each sample count and thread count: a frame's time
// is 1/fps.
void MeasureCurve(const ScreenSize& size, int seconds) {
  std::printf("\n%s (%.2f MP), saver unpaced\n", size.Text().c_str(), size.Megapixels());
  std::printf("%-7s %-8s %7s %9s %6s %12s %10s %6s\n", "samples", "threads", "fps", "frame ms",
              "cores", "core-s/frame", "per MP", "load");
  for (const char* samples : kCurveSamples) {
    for (const int threads : kCurveThreads) {
      const Program saver = {"lumora /s, vblank_mode=0",
                             {LUMORA_EXECUTABLE, "--samples", samples, "/s"},
                             {"vblank_mode=0", "LP_NUM_THREADS=" + std::to_string(threads)}};
      const Figures f = Measure(saver, seconds);
      if (!f.measured) {
        std::printf("%-7s %-8d (did not draw)\n", samples, threads);
        continue;
      }
      std::printf("%-7s %-8d %7.1f %9.2f %6.2f %12.4f %10.4f %6.1f\n",
                  SamplesText(f.samples).c_str(), threads, f.Fps(), 1000.0 / f.Fps(), f.Cores(),
                  f.CoreSecondsPerFrame(), f.CoreSecondsPerFrame() / size.Megapixels(),
                  LoadAverage());
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 5;
  bool curve = false;
  std::string only;
  if (const char* setting = std::getenv("LUMORA_BENCH_SECONDS")) seconds = std::atoi(setting);
  // Google Benchmark's flags, which the benchmark script passes to all, are no concern here.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--curve") == 0) {
      curve = true;
    } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else if (argv[i][0] != '-') {
      seconds = std::atoi(argv[i]);
    }
  }
  if (seconds < 1) seconds = 1;
  unsetenv("WAYLAND_DISPLAY");
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);

  std::printf("%d s each on Xvfb, llvmpipe; %ld processors, load average %.1f\n", seconds,
              sysconf(_SC_NPROCESSORS_ONLN), LoadAverage());
  for (const ScreenSize& size : kSizes) {
    if (!only.empty() && only != size.Text()) continue;
    pid_t server = -1;
    const std::string number = StartServer(size, &server);
    if (number.empty()) {
      std::fprintf(stderr, "Xvfb did not start\n");
      return 1;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    if (curve) {
      MeasureCurve(size, seconds);
    } else {
      MeasureBeside(size, seconds);
    }
    std::fflush(stdout);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
  return 0;
}
