#pragma once

// Everything the Wayland backend keeps for the run, in one record: the
// connection and the globals it bound, the outputs, a surface per window of
// the core, the covers over the other outputs, and the seat's input state.

#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix_win32_types.h"
#include "platform/wayland/frame_pacing.h"
#include "platform/wayland/output_choice.h"

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

struct WaylandOutput {
  uint32_t globalName = 0;
  wl_output* output = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;
  OutputFacts facts;
  // The first wl_output.done has come: the facts are whole.
  bool done = false;
};

// The role a surface has: a layer of an output, or a full-screen or
// ordinary window of the desktop shell.
struct WaylandShellSurface {
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  // Output the surface covers (null: an ordinary window).
  WaylandOutput* output = nullptr;
  // The window a close of the compositor's asks to close (null: a cover),
  // and what is told of each configure after the first (a new size).
  HWND owner = nullptr;
  void (*reconfigured)(HWND owner) = nullptr;
  // From the last configure, in surface-local units (0: not said).
  int configuredWidth = 0;
  int configuredHeight = 0;
  bool configured = false;
  bool closed = false;
};

// A surface of a window of the core.
struct WaylandWindow {
  HWND hwnd = nullptr;
  WaylandShellSurface shell;
  // The buffer scale its surface is drawn at; the client size is the
  // surface size times this.
  int scale = 1;
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  bool saver = false;
  // The class background, shown from ShowWindow until the first frame, as
  // Win32 erases a window with its class brush (0xRRGGBB); the saver's
  // surface shows nothing until its first frame instead, and black behind a
  // box opened over it before one (WaylandShowBlackUntilFirstFrame).
  bool hasBackground = false;
  uint32_t background = 0;
  wl_buffer* backgroundBuffer = nullptr;
  // The frame callback of the last swap, until it is done; and whether a
  // frame has been committed at all.
  wl_callback* frame = nullptr;
  bool framed = false;
  FramePacer pacer;
};

// A plain black surface over an output the coin is not on.
struct WaylandCover {
  WaylandShellSurface shell;
  wl_buffer* buffer = nullptr;
  bool attached = false;
};

struct WaylandState {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* wmBase = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
  uint32_t layerShellVersion = 0;
  zxdg_output_manager_v1* outputManager = nullptr;
  // Every global offered, "interface v<version>", for the diagnostics.
  std::vector<std::string> offered;

  std::vector<std::unique_ptr<WaylandOutput>> outputs;
  bool background = false;
  // The output the coin is drawn on (--output), chosen at the start.
  WaylandOutput* coinOutput = nullptr;
  // An output has come since the last pump: it may need a cover.
  bool outputAdded = false;

  // Keyed by handle value.
  std::map<uintptr_t, WaylandWindow> windows;
  std::vector<std::unique_ptr<WaylandCover>> covers;

  // Keyboard and its keymap.
  wl_keyboard* keyboard = nullptr;
  xkb_context* xkbContext = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* keyState = nullptr;
  wl_surface* keyboardSurface = nullptr;

  // Pointer: where it is, on which surface, the buttons held (MK_ bits),
  // and the serial its cursor is set with.
  wl_pointer* pointer = nullptr;
  wl_surface* pointerSurface = nullptr;
  uint32_t pointerSerial = 0;
  bool pointerInside = false;
  bool pointerEnteredBefore = false;
  double pointerX = 0;
  double pointerY = 0;
  WPARAM buttonsHeld = 0;
  wl_cursor_theme* cursorTheme = nullptr;
  wl_surface* cursorSurface = nullptr;
};

extern WaylandState waylandLayer;

// The backend's record of a window, of the window whose surface this is,
// and of the saver window; null when there is none.
WaylandWindow* WaylandFindWindow(HWND hwnd);
WaylandWindow* WaylandFindWindowOfSurface(wl_surface* surface);
WaylandWindow* WaylandSaverWindow();
