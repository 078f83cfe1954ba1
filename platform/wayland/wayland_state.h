#pragma once

// Everything the Wayland backend keeps for the run, in one record: the
// connection and the globals it bound, the outputs (each owning its proxies
// and its cover), a surface per window of the core, and the seat's input
// state.
//
// Ownership: an output's record owns its wl_output, its zxdg_output_v1 and
// the cover over it (surface, role, buffer); the output's going destroys
// exactly those. A window's record owns its surface, its role and the
// native window its GL drawable is made on. Surfaces name their output by
// the output's global name, never by pointer, and every record is looked up
// again after anything that dispatches events.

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
#include "platform/wayland/wayland_version.h"

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct wl_egl_window;
struct xdg_activation_v1;
struct zwp_keyboard_shortcuts_inhibit_manager_v1;
struct zwp_keyboard_shortcuts_inhibitor_v1;
struct wp_presentation;
struct wp_presentation_feedback;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;

enum class ShellRole {
  // On the overlay layer, over every window, taking the keyboard when asked.
  kOverlayLayer,
  // Background mode: on the bottom layer, above the wallpaper and under
  // every window, taking no input.
  kBottomLayer,
  // The desktop shell's full-screen window on the output.
  kFullScreen,
  // An ordinary window of the desktop shell.
  kWindow,
};

// What a role is made with; kept with the role, since a surface unmapped
// and mapped again starts from its role's first state and is told it anew.
struct ShellRequest {
  ShellRole role = ShellRole::kWindow;
  // The output's global name (0: none, the compositor's choice).
  uint32_t outputName = 0;
  bool takesKeyboard = false;
  std::string title;
  std::string appId;
  // The ordinary window's size in surface-local units.
  int width = 0;
  int height = 0;
  // A layer surface moved to the top layer while a message box shows.
  bool onTopLayer = false;
};

// A surface's role: a layer of an output, or a full-screen or ordinary
// window of the desktop shell.
struct WaylandShellSurface {
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  ShellRequest request;
  // The window a close of the compositor's asks to close (null: a cover).
  HWND owner = nullptr;
  // The last configure taken (acknowledged), in surface-local units (0:
  // not said), and one that came after it, waiting for its acknowledgement
  // by the next size step (WaylandSettle), so that the commit after an
  // acknowledgement always has the size it acknowledges.
  int configuredWidth = 0;
  int configuredHeight = 0;
  bool configured = false;
  uint32_t pendingSerial = 0;
  int pendingWidth = 0;
  int pendingHeight = 0;
  bool configurePending = false;
  bool closed = false;
  // The newest toplevel configure says full screen (its xdg_surface
  // configure carries the serial).
  bool pendingFullScreen = false;
  // The compositor's shortcuts kept from the surface while it has the
  // keyboard (wayland_shortcuts_inhibit.h).
  zwp_keyboard_shortcuts_inhibitor_v1* shortcutsInhibitor = nullptr;
  // The outputs the surface is on (wl_surface.enter), by global name.
  std::vector<uint32_t> entered;
  // A surface covering an output: its viewport and fractional scale, where
  // the compositor offers them, and the scale the compositor last said it
  // prefers for it (0: none yet).
  wp_viewport* viewport = nullptr;
  wp_fractional_scale_v1* fractionalScale = nullptr;
  SurfaceScale preferredScale{0};
};

// A plain black surface over an output the coin is not on, owned by that
// output's record.
struct WaylandCover {
  WaylandShellSurface shell;
  wl_buffer* buffer = nullptr;
  // What the attached buffer was drawn for: its size, its pixels and how
  // one maps to the other.
  SurfaceScaling scaling;
};

struct WaylandOutput {
  uint32_t globalName = 0;
  wl_output* output = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;
  // As of the last wl_output.done, and as the events since have told.
  OutputFacts facts;
  OutputFacts pending;
  // The first wl_output.done has come: the facts are whole.
  bool done = false;
  // The cover over it, while the saver shows on another output.
  std::unique_ptr<WaylandCover> cover;
  // The compositor closed its cover: it gets none again.
  bool coverRefused = false;
};

// A surface of a window of the core.
struct WaylandWindow {
  HWND hwnd = nullptr;
  WaylandShellSurface shell;
  // The native window its GL drawable is made on, made on request.
  wl_egl_window* nativeWindow = nullptr;
  // The surface and buffer sizes and their scaling applied by the last size
  // step; the client size is the buffer size.
  SurfaceScaling scaling;
  // The scaling of the buffer the last frame presented (none yet: a zero
  // size); a frame set aside unseen may only commit that buffer again while
  // the size step has changed nothing (WaylandCommitUnseenFrame).
  SurfaceScaling presented;
  bool saver = false;
  // Shown by the system (ShowWindow) and not hidden since.
  bool shown = false;
  // The saver's output went and no other was left: the run is ending.
  bool outputsGone = false;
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
  // The compositor's word on each committed frame not yet presented or
  // discarded (wp_presentation, where offered).
  std::vector<wp_presentation_feedback*> feedbacks;
  // Another client took the keyboard from the saver's surface: the run
  // ends at the next pump (wayland_keyboard_focus.h).
  bool keyboardTaken = false;
};

struct WaylandState {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* wmBase = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
  zxdg_output_manager_v1* outputManager = nullptr;
  // The saver's window made the active one (wayland_activation.h): the
  // global, and the token the environment gave until it is used.
  xdg_activation_v1* activation = nullptr;
  std::string activationToken;
  // The saver's window was made the active one (WaylandBecomeActiveWindow).
  bool becameActive = false;
  zwp_keyboard_shortcuts_inhibit_manager_v1* shortcutsInhibitManager = nullptr;
  wp_presentation* presentation = nullptr;
  wp_viewporter* viewporter = nullptr;
  wp_fractional_scale_manager_v1* fractionalScaleManager = nullptr;
  // Every global offered, "interface v<version>", for the diagnostics.
  std::vector<std::string> offered;

  // In the order the compositor announced them; each record stays at its
  // address until its output goes.
  std::vector<std::unique_ptr<WaylandOutput>> outputs;
  bool background = false;
  // The global name of the output the coin is drawn on: --output's, else
  // the first, and another when it goes.
  uint32_t coinOutputName = 0;
  // The covers are on the top layer, with the saver's surface, while a
  // message box shows over them; a cover made meanwhile joins them there.
  bool coversOnTopLayer = false;

  // Keyed by handle value.
  std::map<uintptr_t, WaylandWindow> windows;

  // Keyboard and its keymap.
  wl_keyboard* keyboard = nullptr;
  xkb_context* xkbContext = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* keyState = nullptr;
  wl_surface* keyboardSurface = nullptr;
  // Lumora's own message box shows: the keyboard it takes from the saver
  // is no other client's.
  bool boxShowing = false;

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
  // Before the pointer's first enter: the serial of the first event that
  // brought one for a surface of the layer's (its keyboard focus, or its
  // configure as a full-screen window), and whether the cursor was hidden
  // with it (WaylandApplyCursor).
  uint32_t serialBeforeEnter = 0;
  bool serialBeforeEnterKnown = false;
  bool hiddenBeforeEnter = false;
  wl_cursor_theme* cursorTheme = nullptr;
  wl_surface* cursorSurface = nullptr;
};

extern WaylandState waylandLayer;

// The backend's record of a window, of the window whose surface this is,
// and of the saver window; null when there is none.
WaylandWindow* WaylandFindWindow(HWND hwnd);
WaylandWindow* WaylandFindWindowOfSurface(wl_surface* surface);
WaylandWindow* WaylandSaverWindow();

// The record of an output by its global name, or of its wl_output; null
// when it has gone (or never was).
WaylandOutput* WaylandFindOutput(uint32_t globalName);
WaylandOutput* WaylandFindOutputOf(wl_output* output);
// The output the coin is drawn on, null while there is none.
WaylandOutput* WaylandCoinOutput();
// The output whose cover this surface is, or null.
WaylandOutput* WaylandOutputCoveredBy(wl_surface* surface);

// The global names of every output and the handles of every window, for a
// walk that may dispatch events (and so change either): each is looked up
// again by its key.
std::vector<uint32_t> WaylandOutputNames();
std::vector<HWND> WaylandWindowHandles();
