// The process entry on POSIX hosts: reads the arguments of the Linux
// screensaver daemons and the backend's, chooses the backend (X11 or
// Wayland), then hands WinMain the command-line text Windows would, and
// returns its result as the exit code.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/egl/wayland_backend.h"
#include "platform/entry/backend_choice.h"
#include "platform/glx/x11_backend.h"
#include "platform/posix/posix_command_line.h"
#include "platform/posix/posix_end_signals.h"
#include "platform/posix/posix_messages.h"
#include "platform/posix/posix_saver_arguments.h"
#include "platform/win32.h"
#include "platform/window_core/sample_setting.h"
#include "platform/window_core/window_core.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_host_window.h"

namespace {

// Stands for the module's instance handle, which Windows never gives as null.
char moduleInstance;

constexpr int kShowNormal = 1;
constexpr int kUsageExitCode = 2;

constexpr int kBadHostExitCode = 1;
// The screensaver had no display or compositor to show its window on.
constexpr int kNoDisplayExitCode = 1;

// A write to a connection whose other end has gone, the X server's above
// all, must fail with EPIPE rather than raise SIGPIPE: by default the signal
// ends the process before Xlib reports the lost connection, so the run would
// end without its one line and exit code. Every writer copes with the error
// instead: Xlib turns it into that report, the end signals' self-pipe is
// never closed at its reading end, and standard error and output only lose
// the text.
void IgnoreBrokenPipes() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
}

int RunWinMain(std::string arguments) {
  // WinMain takes writable text, as on Windows; it lives until WinMain returns.
  const int code =
      WinMain(reinterpret_cast<HINSTANCE>(&moduleInstance), nullptr, &arguments[0], kShowNormal);
  NoteRunFinished();
  return code;
}

int UsageError(const SaverArguments& arguments) {
  PrintLayerMessage("%s", arguments.problem.c_str());
  std::fputs(SaverUsageText(), stderr);
  return kUsageExitCode;
}

// The Wayland backend, where this build has one (LUMORA_WAYLAND in
// platform/CMakeLists.txt); false with the reason in one line otherwise.
bool StartWayland(const SaverArguments& arguments, std::string* reason) {
#if LUMORA_WAYLAND_BACKEND
  WaylandRunOptions options;
  options.output = arguments.output;
  options.layer = arguments.layer == SaverLayer::kBackground ? WaylandLayer::kBackground
                                                             : WaylandLayer::kOverlay;
  return UseWaylandBackend(options, reason);
#else
  (void)arguments;
  *reason = "this build of lumora has no Wayland backend";
  return false;
#endif
}

// Chooses the backend of the run; false, having said why in one line, when
// the run has nothing to draw on. A compositor that cannot be used leaves
// the run on X11 where $DISPLAY works, unless Wayland was asked for by name.
bool ChooseAndStartBackend(const SaverArguments& arguments, bool* onWayland) {
  *onWayland = false;
  const BackendChoice choice = ChooseBackend(SituationOfRun(arguments));
  if (choice.backend == Backend::kX11) {
    UseX11Backend();
    return true;
  }
  std::string reason;
  if (StartWayland(arguments, &reason)) {
    *onWayland = true;
    return true;
  }
  if (!choice.waylandForced && X11DisplayOpens()) {
    PrintLayerMessage("%s; falling back to X11 on \"%s\"", reason.c_str(), std::getenv("DISPLAY"));
    UseX11Backend();
    return true;
  }
  PrintLayerMessage("%s", reason.c_str());
  return false;
}

// One line naming where the window id came from and its value.
bool ReportBadHost(const char* source, const char* value, const char* problem) {
  PrintLayerMessage("%s \"%s\" %s", source, value, problem);
  return false;
}

// Chooses the host window of an embedded run: the window id given, else
// $XSCREENSAVER_WINDOW, else the virtual root or the root.
bool ChooseHost(const SaverArguments& arguments) {
  const char* source = "--window-id";
  const char* value = arguments.text.c_str();
  if (arguments.run == SaverRun::kInRoot) {
    source = "XSCREENSAVER_WINDOW";
    value = std::getenv(source);
    if (BlankOrMissing(value)) return X11ChooseRootHost() == X11HostChoice::kReady;
  }
  uint32_t id = 0;
  switch (ReadWindowId(value, &id)) {
    case WindowIdReading::kNotANumber:
      return ReportBadHost(source, value, "is not a window id (hex with 0x, or decimal)");
    case WindowIdReading::kOutOfRange:
      return ReportBadHost(source, value, "is out of the range of window ids");
    case WindowIdReading::kValid:
      break;
  }
  switch (X11ChooseHostWindow(id)) {
    case X11HostChoice::kReady:
      return true;
    case X11HostChoice::kNoDisplay:
      return false;
    case X11HostChoice::kNoSuchWindow:
      return ReportBadHost(source, value, "names no window");
    case X11HostChoice::kOtherScreen:
      return ReportBadHost(source, value, "is on another screen than $DISPLAY names");
    case X11HostChoice::kInputOnly:
      return ReportBadHost(source, value, "is an input-only window");
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  IgnoreBrokenPipes();
  const SaverArguments arguments = ReadSaverArguments(argc, argv);
  switch (arguments.run) {
    case SaverRun::kHelp:
      std::fputs(SaverUsageText(), stdout);
      return 0;
    case SaverRun::kVersion:
      std::fputs(SaverVersionText(), stdout);
      return 0;
    case SaverRun::kUsageError:
      return UsageError(arguments);
    case SaverRun::kInRoot:
    case SaverRun::kInWindow:
    case SaverRun::kWindows:
      break;
  }
  // Before the backend connects: a compositor or X server that does not
  // answer may hold the start itself, and a signal then still ends the run
  // with 0 (posix_end_signals.h); one taken before any window exists closes
  // the saver window as soon as the pump first runs.
  InstallEndSignals();
  // Before the backend starts: the rasterizer's threads follow the samples.
  if (arguments.samples != kSamplesNotGiven) SetSamplesOption(arguments.samples);
  bool onWayland = false;
  if (!ChooseAndStartBackend(arguments, &onWayland)) return kNoDisplayExitCode;
  switch (arguments.run) {
    case SaverRun::kInRoot:
    case SaverRun::kInWindow:
      if (!ChooseHost(arguments)) return kBadHostExitCode;
      // The system runs exactly as under /s; the layer puts its window in
      // the host.
      return RunWinMain("/s");
    default:
      break;
  }
  // In background mode the saver is drawn as in a host window: the
  // system runs as under /s, and only the end signals end it.
  if (onWayland && arguments.layer == SaverLayer::kBackground) return RunWinMain("/s");
  // The backend's options are the layer's; WinMain sees the rest.
  std::vector<const char*> windowsArgv = {argc > 0 ? argv[0] : ""};
  for (const std::string& argument : arguments.windowsArguments) {
    windowsArgv.push_back(argument.c_str());
  }
  const std::string commandLine =
      FormWindowsCommandLine(static_cast<int>(windowsArgv.size()), windowsArgv.data());
  const int code = RunWinMain(SkipProgramName(commandLine.c_str()));
  // WinMain ends with 0 when its window cannot be made; without a display
  // nothing was shown, which a daemon starting the saver should learn.
  return WindowWantedWithoutDisplay() ? kNoDisplayExitCode : code;
}
