// The backend's choice, without looking at the process's environment.

#include "platform/entry/backend_choice.h"

#include "platform/posix/posix_saver_arguments.h"

// Settles the backend by early returns, the strongest reason first, starting from a default choice
// of X11 that stands wherever nothing speaks for Wayland.
BackendChoice ChooseBackend(const BackendSituation& situation) {
  BackendChoice choice;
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
  if (!BlankOrMissing(situation.waylandDisplay)) {
    // waylandForced stays false when the environment decides, so the caller may still fall back to
    // X11.
    choice.backend = Backend::kWayland;
  } else if (BlankOrMissing(situation.display) && situation.waylandSocketInRuntimeDir) {
    choice.backend = Backend::kWayland;
  }
  return choice;
}
