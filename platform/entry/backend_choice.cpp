// The backend's choice, and the situation it is made from.

#include "platform/entry/backend_choice.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/posix/posix_saver_arguments.h"

namespace {

// SituationOfRun gathers the parsed arguments and the environment into one plain record, and
// ChooseBackend decides from that record alone, so the rule itself reads neither variables nor the
// file system. The record holds the pointers getenv returned rather than copies, so it should be
// used before anything changes the environment. The socket probe asks only whether the path
// exists, not whether a compositor answers there.
bool WaylandSocketInRuntimeDir() {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  if (BlankOrMissing(folder)) return false;
  struct stat found = {};
  return stat((std::string(folder) + "/wayland-0").c_str(), &found) == 0;
}

}  // namespace

BackendChoice ChooseBackend(const BackendSituation& situation) {
  BackendChoice choice;
  // The record starts as X11 and not forced, so every return that leaves it untouched means X11.
  if (situation.embeddedArguments) return choice;
  if (situation.request != BackendRequest::kWayland &&
      !BlankOrMissing(situation.xscreensaverWindow)) {
    return choice;
  }
  switch (situation.request) {
    case BackendRequest::kX11:
      return choice;
    case BackendRequest::kWayland:
      choice.backend = Backend::kWayland;
      choice.waylandForced = true;
      return choice;
    case BackendRequest::kAny:
      break;
  }
  // With $WAYLAND_DISPLAY unset, $DISPLAY ":0" and the socket present, both tests fail and X11
  // stays.
  if (!BlankOrMissing(situation.waylandDisplay)) {
    choice.backend = Backend::kWayland;
  } else if (BlankOrMissing(situation.display) && situation.waylandSocketInRuntimeDir) {
    choice.backend = Backend::kWayland;
  }
  return choice;
}

BackendSituation SituationOfRun(const SaverArguments& arguments) {
  BackendSituation situation;
  switch (arguments.backend) {
    case SaverBackend::kAny:
      situation.request = BackendRequest::kAny;
      break;
    case SaverBackend::kX11:
      situation.request = BackendRequest::kX11;
      break;
    case SaverBackend::kWayland:
      situation.request = BackendRequest::kWayland;
      break;
  }
  situation.embeddedArguments =
      arguments.run == SaverRun::kInRoot || arguments.run == SaverRun::kInWindow;
  situation.xscreensaverWindow = std::getenv("XSCREENSAVER_WINDOW");
  situation.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  situation.display = std::getenv("DISPLAY");
  situation.waylandSocketInRuntimeDir = WaylandSocketInRuntimeDir();
  return situation;
}
