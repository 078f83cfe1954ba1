#pragma once

// Which backend a run uses, X11 or Wayland, from the arguments and the
// environment: a pure rule, and the step that gathers its situation from the
// arguments as read and the process's environment.

struct SaverArguments;

enum class Backend {
  kX11,
  kWayland,
};

enum class BackendRequest {
  // Neither --x11 nor --wayland: the environment decides.
  kAny,
  // --x11.
  kX11,
  // --wayland, or --layer, which only Wayland has.
  kWayland,
};

struct BackendSituation {
  BackendRequest request = BackendRequest::kAny;
  // --root or --window-id: a run inside a window of an X program.
  bool embeddedArguments = false;
  // The environment's values, null where unset; blank counts as unset.
  const char* xscreensaverWindow = nullptr;
  const char* waylandDisplay = nullptr;
  const char* display = nullptr;
  // Whether $XDG_RUNTIME_DIR/wayland-0 exists.
  bool waylandSocketInRuntimeDir = false;
};

struct BackendChoice {
  Backend backend = Backend::kX11;
  // Wayland was asked for by name (--wayland, --layer): the run must not
  // fall back to X11 when the compositor cannot be used.
  bool waylandForced = false;
};

// The embedded X11 forms always take X11, the host window being an X
// window: --root and --window-id (which the arguments' reader refuses beside
// --wayland and --layer), and $XSCREENSAVER_WINDOW, which a daemon on X sets
// for the savers it starts. The one exception is a run that asks for
// Wayland by name: an argument given now outweighs a variable that may have
// been inherited. Else --x11 or --wayland decides. Else $WAYLAND_DISPLAY
// takes Wayland, even where XWayland has set $DISPLAY too; else $DISPLAY
// takes X11; else a compositor's socket wayland-0 in $XDG_RUNTIME_DIR takes
// Wayland. With none of these, X11, which then says that it has no display.
BackendChoice ChooseBackend(const BackendSituation& situation);

// The situation of this process's run: the request and the embedded forms
// from its arguments, the variables from its environment, and whether
// $XDG_RUNTIME_DIR holds a socket wayland-0.
BackendSituation SituationOfRun(const SaverArguments& arguments);
