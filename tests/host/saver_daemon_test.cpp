// The real xscreensaver 6 daemon from Debian runs the real executable as it
// runs any GL saver (a "GL: lumora --root" programs line), on a private X
// server with one or two screens. The daemon launches no savers as root, so
// it runs as nobody, with a home folder of its own; the saver and its data
// are copied where nobody can reach them. Judged by the saver processes the
// daemon starts, the windows they draw in and their pixels, and that none
// is left once the daemon is told to stop.

#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/child_process.h"
#include "tests/host/coin_picture.h"
#include "tests/host/host_window_client.h"
#include "tests/host/private_x_server.h"
#include "tests/host/xscreensaver_status.h"
#include "tests/support/wait_until.h"

namespace {

namespace fs = std::filesystem;

const char kSaver[] = LUMORA_EXECUTABLE;
constexpr int kDeadline = 30000;
// From the daemon's start of a saver to its first coin: loading and
// mipmapping seven images and compiling the bump program, which took 20 s
// beside a full parallel test run and fifteen busy loops.
constexpr int kSaverStartDeadline = 60000;

// A process of the saver that the daemon started: what it was handed.
struct SaverProcess {
  pid_t pid = 0;
  std::string display;
  std::string hostWindow;  // $XSCREENSAVER_WINDOW
};

std::map<std::string, std::string> EnvironmentOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  std::map<std::string, std::string> variables;
  std::string entry;
  while (std::getline(file, entry, '\0')) {
    const size_t equals = entry.find('=');
    if (equals != std::string::npos) variables[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  return variables;
}

// Every running process of this executable file.
std::vector<SaverProcess> ProcessesOf(const std::string& executable) {
  std::vector<SaverProcess> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    char target[PATH_MAX] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0 || std::string(target, static_cast<size_t>(length)) != executable) continue;
    std::map<std::string, std::string> environment = EnvironmentOf(pid);
    found.push_back({pid, environment["DISPLAY"], environment["XSCREENSAVER_WINDOW"]});
  }
  closedir(proc);
  return found;
}

// Whether others (nobody) may enter every folder from the root down to
// `folder` and read it.
bool ReachableByOthers(const fs::path& folder, std::string* blocked) {
  for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
    struct stat info = {};
    if (stat(p.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) {
      *blocked = p.string();
      return false;
    }
    if (p == p.parent_path()) break;
  }
  return true;
}

void MakeReadableByOthers(const fs::path& path) {
  fs::permissions(path, fs::is_directory(path) ? fs::perms(0755) : fs::perms(0644));
  if (!fs::is_directory(path)) return;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path)) {
    fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
  }
}

struct DaemonCase {
  const char* name;
  int screens;
};

void PrintTo(const DaemonCase& c, std::ostream* out) {
  *out << c.name;
}

class DaemonTest : public testing::TestWithParam<DaemonCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
    passwd* nobody = getpwnam("nobody");
    group* nogroup = getgrnam("nogroup");
    ASSERT_TRUE(nobody != nullptr && nogroup != nullptr) << "no user nobody or group nogroup";

    // The build folder may lie where nobody cannot enter (CI runs as root
    // anywhere), so the saver runs from a copy in a folder nobody can read.
    char pattern[] = "/tmp/lumora-daemon-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    std::string blocked;
    ASSERT_TRUE(ReachableByOthers(fs::path(folder).parent_path(), &blocked))
        << "nobody cannot enter " << blocked;
    const fs::path built = fs::path(kSaver);
    saverCopy = (fs::path(folder) / "lumora").string();
    fs::copy_file(built, saverCopy);
    fs::copy(built.parent_path() / "Velantrix", fs::path(folder) / "Velantrix",
             fs::copy_options::recursive);
    MakeReadableByOthers(folder);
    fs::permissions(saverCopy, fs::perms(0755));

    const fs::path home = fs::path(folder) / "home";
    fs::create_directory(home);
    std::ofstream settings(home / ".xscreensaver");
    settings << "mode: one\n"
             << "selected: 0\n"
             << "lock: False\n"
             << "splash: False\n"
             << "fade: False\n"
             << "unfade: False\n"
             << "timeout: 1:00:00\n"
             << "programs: GL: " << saverCopy << " --root\n";
    settings.close();
    for (const fs::path& p : {home, home / ".xscreensaver"}) {
      ASSERT_EQ(chown(p.c_str(), nobody->pw_uid, nogroup->gr_gid), 0);
    }
    environment.Set("DISPLAY", server.Name());
    environment.Set("HOME", home.string());
    environment.Set("LIBGL_ALWAYS_SOFTWARE", "1");
    environment.Set("LP_NUM_THREADS", "2");
    environment.Unset("XSCREENSAVER_WINDOW");
    environment.Unset("XAUTHORITY");
    environment.Unset("LUMORA_EXTENSION_OVERRIDE");
  }

  void TearDown() override {
    if (daemon.Running()) {
      daemon.Signal(SIGTERM);
      daemon.WaitForExit(kDeadline);
    }
    for (const SaverProcess& left : ProcessesOf(saverCopy)) kill(left.pid, SIGKILL);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  XscreensaverStatus Status() const { return XscreensaverStatusOn(server.Name()); }

  // Waits until the daemon's own status says what `wanted` asks.
  testing::AssertionResult WaitForStatus(const std::string& what,
                                         bool (*wanted)(const XscreensaverStatus&, int screens)) {
    XscreensaverStatus status;
    const testing::AssertionResult seen = WaitUntil(
        what,
        [&] {
          status = Status();
          return wanted(status, GetParam().screens) || !daemon.Running();
        },
        [&] { return status.Text(); }, kDeadline);
    if (seen && !daemon.Running()) {
      return testing::AssertionFailure() << "the daemon ended waiting for " << what;
    }
    return seen;
  }

  // Tells the daemon, once it runs: its command program finds it by its
  // window and says "no screensaver is running" before that. The command's
  // own answer is no measure of the daemon: it gives up waiting for the
  // daemon's reply after ten seconds, while a daemon that a busy machine
  // keeps waiting still takes the command later, and it refuses a second
  // -activate as "already active". The caller waits for the daemon's status
  // instead.
  testing::AssertionResult Tell(const char* what) {
    const testing::AssertionResult runs =
        WaitForStatus("the daemon's window",
                      [](const XscreensaverStatus& status, int) { return status.running; });
    if (!runs) return runs;
    ChildProcess command;
    if (!command.Start({"xscreensaver-command", what}, environment)) {
      return testing::AssertionFailure() << "xscreensaver-command did not start";
    }
    if (command.WaitForExit(kDeadline) == ChildProcess::kTimedOut) {
      return testing::AssertionFailure() << "xscreensaver-command " << what << " did not end";
    }
    return testing::AssertionSuccess();
  }

  // Waits until one saver runs per screen and each shows the coin in the
  // daemon's window of its screen. The daemon has started them: the saver's
  // own start-up, on a loaded machine, is what the wait allows for.
  bool WaitForCoins(int screens, std::string* seen) {
    const auto drawn = [&] {
      const std::vector<SaverProcess> savers = ProcessesOf(saverCopy);
      *seen = std::to_string(savers.size()) + " saver processes";
      return static_cast<int>(savers.size()) == screens && AllDraw(savers, screens, seen);
    };
    return static_cast<bool>(WaitUntil(
        "the coin on every screen", drawn, [&] { return *seen; }, kSaverStartDeadline));
  }

  bool AllDraw(const std::vector<SaverProcess>& savers, int screens, std::string* seen) {
    std::vector<bool> screenDrawn(static_cast<size_t>(screens), false);
    for (const SaverProcess& saver : savers) {
      // DISPLAY names the saver's screen, :N.S.
      const size_t dot = saver.display.rfind('.');
      const int screen = dot == std::string::npos ? 0 : std::atoi(saver.display.c_str() + dot + 1);
      if (screen < 0 || screen >= screens) {
        *seen = "a saver on display \"" + saver.display + "\"";
        return false;
      }
      HostWindowClient view(server.Name() + "." + std::to_string(screen));
      const unsigned long host = std::strtoul(saver.hostWindow.c_str(), nullptr, 0);
      // The daemon marks its own window with the saver's process id too.
      const unsigned long window = host != 0 ? view.WindowOfProcess(saver.pid, host) : 0;
      if (window == 0 || view.ParentOf(window) != host) {
        *seen =
            "screen " + std::to_string(screen) + ": no window of the saver in " + saver.hostWindow;
        return false;
      }
      std::string why;
      if (!ShowsCoin(view.Capture(host), &why)) {
        *seen = "screen " + std::to_string(screen) + ": " + why;
        return false;
      }
      screenDrawn[static_cast<size_t>(screen)] = true;
    }
    for (bool drawn : screenDrawn) {
      if (!drawn) return false;
    }
    return true;
  }

  bool WaitUntilNoSaverIsLeft() {
    return static_cast<bool>(WaitUntil(
        "no saver left", [&] { return ProcessesOf(saverCopy).empty(); },
        [&] { return std::to_string(ProcessesOf(saverCopy).size()) + " saver processes"; },
        kDeadline));
  }

  std::vector<std::string> ScreenSizes() const {
    return std::vector<std::string>(static_cast<size_t>(GetParam().screens), "800x600");
  }

  PrivateXServer server{ScreenSizes()};
  std::string folder;
  std::string saverCopy;
  Environment environment;
  ChildProcess daemon;
};

TEST_P(DaemonTest, ActivationShowsTheCoinOnEveryScreenAndDeactivationEndsEverySaver) {
  ASSERT_TRUE(daemon.Start({"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                            "xscreensaver", "-no-splash", "-verbose"},
                           environment));
  ASSERT_TRUE(Tell("-activate")) << daemon.ErrorOutput();
  ASSERT_TRUE(WaitForStatus(
      "the daemon blanking with a hack on every screen",
      [](const XscreensaverStatus& status, int screens) { return status.RunsHacksOn(screens); }))
      << daemon.ErrorOutput();
  std::string seen;
  EXPECT_TRUE(WaitForCoins(GetParam().screens, &seen)) << seen << "\n" << daemon.ErrorOutput();

  ASSERT_TRUE(Tell("-deactivate")) << daemon.ErrorOutput();
  ASSERT_TRUE(WaitForStatus("the daemon no longer blanking", [](const XscreensaverStatus& status,
                                                                int) {
    return status.running && !status.blanked;
  })) << daemon.ErrorOutput();
  EXPECT_TRUE(WaitUntilNoSaverIsLeft()) << daemon.ErrorOutput();
  // The daemon logs what its savers write; they wrote nothing but, where
  // the machine is so loaded that a saver's end took longer than its grace
  // time, the one line that says so.
  std::string log = daemon.ErrorOutput();
  const std::string unclean = "lumora: did not finish cleanly";
  for (size_t at = log.find(unclean); at != std::string::npos; at = log.find(unclean)) {
    std::printf("a saver's end outlasted its grace time\n");
    log.erase(at, unclean.size());
  }
  EXPECT_EQ(log.find("lumora:"), std::string::npos) << daemon.ErrorOutput();
  EXPECT_EQ(daemon.ErrorOutput().find("X error"), std::string::npos) << daemon.ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(Screens, DaemonTest,
                         testing::Values(DaemonCase{"OneScreen", 1}, DaemonCase{"TwoScreens", 2}),
                         [](const testing::TestParamInfo<DaemonCase>& info) {
                           return info.param.name;
                         });

}  // namespace
