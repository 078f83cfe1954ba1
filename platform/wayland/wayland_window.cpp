// The core's windows as Wayland surfaces. The saver's full-screen popup (a
// popup of no owner as large as the screen) covers the output of the coin:
// on the layer shell's overlay layer with the keyboard, or in background
// mode its bottom layer with no input, or as a full-screen xdg_toplevel
// where the compositor has no layer shell. Any other window is an
// xdg_toplevel.

#include "platform/wayland/wayland_window.h"

#include <time.h>
#include <wayland-egl.h>

#include <cstdint>

#include "platform/wayland/wayland_activation.h"
#include "platform/wayland/wayland_cover.h"
#include "platform/wayland/wayland_dispatch.h"
#include "platform/wayland/wayland_fractional_scale.h"
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/wayland_keyboard_focus.h"
#include "platform/wayland/wayland_presentation.h"
#include "platform/wayland/wayland_shell_surface.h"
#include "platform/wayland/wayland_solid_buffer.h"
#include "platform/window_core/window_core.h"

namespace {

bool (*drawableRemaker)(HWND hwnd) = nullptr;

int64_t NowMs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The system makes its saver window at the screen's corner with the
// screen's size (GetSystemMetrics).
bool IsSaverWindow(const WindowRecord& record, const WindowCreation& creation) {
  return record.popup && record.owner == nullptr && creation.x <= 0 && creation.y <= 0 &&
         creation.x + creation.width >= WaylandScreenWidth() &&
         creation.y + creation.height >= WaylandScreenHeight();
}

// The saver is drawn at the physical pixels of the output it is on. Other
// windows keep one buffer pixel a surface unit, their size as made.
SurfaceScaling ScalingOf(const WaylandWindow& window) {
  return window.saver ? WaylandScalingOfShell(window.shell) : WaylandUnscaled(window.shell);
}

void FrameDone(void* data, wl_callback* callback, uint32_t) {
  WaylandWindow* window = static_cast<WaylandWindow*>(data);
  wl_callback_destroy(callback);
  if (window->frame == callback) window->frame = nullptr;
}

const wl_callback_listener kFrameListener = {.done = FrameDone};

// Shows one colour over the whole surface until the first swap brings a
// frame.
void ShowSolidUntilFirstFrame(WaylandWindow& window, uint32_t rgb) {
  const SurfaceScaling& scaling = window.scaling;
  if (window.backgroundBuffer != nullptr || scaling.bufferWidth <= 0 || scaling.bufferHeight <= 0)
    return;
  window.backgroundBuffer = WaylandSolidBuffer(scaling.bufferWidth, scaling.bufferHeight, rgb);
  if (window.backgroundBuffer == nullptr) return;
  wl_surface_attach(window.shell.surface, window.backgroundBuffer, 0, 0);
  WaylandDamageAll(window.shell.surface, scaling.surfaceWidth, scaling.surfaceHeight);
  wl_surface_commit(window.shell.surface);
}

void DropFrameCallback(WaylandWindow& window) {
  if (window.frame != nullptr) wl_callback_destroy(window.frame);
  window.frame = nullptr;
}

// Everything asked about the surface's frames: its callback and the
// presentation feedback still outstanding.
void DropFrameRequests(WaylandWindow& window) {
  DropFrameCallback(window);
  WaylandDropPresentation(window);
}

// An ordinary window as made; the saver's covering the coin's output.
ShellRequest RequestFor(const WindowCreation& creation, bool saver) {
  ShellRequest request;
  request.title = creation.title;
  request.appId = "lumora";
  request.width = creation.width;
  request.height = creation.height;
  if (saver) {
    request.outputName = waylandLayer.coinOutputName;
    request.role = WaylandCoveringRole();
    request.takesKeyboard = !waylandLayer.background;
  }
  return request;
}

}  // namespace

int WaylandScreenWidth() {
  const WaylandOutput* output = WaylandCoinOutput();
  return output != nullptr ? output->facts.modeWidth : 0;
}

int WaylandScreenHeight() {
  const WaylandOutput* output = WaylandCoinOutput();
  return output != nullptr ? output->facts.modeHeight : 0;
}

void WaylandShowBlackUntilFirstFrame(WaylandWindow& window) {
  if (!window.framed) ShowSolidUntilFirstFrame(window, 0x000000);
}

int WaylandBufferWidth(const WaylandWindow& window) {
  return window.scaling.bufferWidth;
}

int WaylandBufferHeight(const WaylandWindow& window) {
  return window.scaling.bufferHeight;
}

void WaylandSettleWindowSize(WaylandWindow& window, bool tellSystem) {
  WaylandTakeConfigure(window.shell);
  if (!window.shell.configured || window.shell.surface == nullptr) return;
  const SurfaceScaling scaling = ScalingOf(window);
  const int width = scaling.bufferWidth;
  const int height = scaling.bufferHeight;
  const bool resized = width != window.scaling.bufferWidth || height != window.scaling.bufferHeight;
  WaylandApplyScaling(window.shell, scaling, window.scaling);
  window.scaling = scaling;
  if (resized && window.nativeWindow != nullptr && width > 0 && height > 0)
    wl_egl_window_resize(window.nativeWindow, width, height, 0, 0);
  // WM_SIZE only where the client size differs from the record's.
  if (tellSystem) QueueResize(window.hwnd, width, height);
}

wl_egl_window* WaylandNativeWindow(WaylandWindow& window) {
  if (window.nativeWindow == nullptr && window.shell.surface != nullptr) {
    window.nativeWindow =
        wl_egl_window_create(window.shell.surface, std::max(1, window.scaling.bufferWidth),
                             std::max(1, window.scaling.bufferHeight));
  }
  return window.nativeWindow;
}

void WaylandUseDrawableRemaker(bool (*remake)(HWND hwnd)) {
  drawableRemaker = remake;
}

bool WaylandCreateWindow(WindowRecord& record, const WindowCreation& creation) {
  WaylandState& layer = waylandLayer;
  if (layer.display == nullptr || layer.compositor == nullptr) return false;
  const HWND hwnd = record.hwnd;
  const uintptr_t key = reinterpret_cast<uintptr_t>(hwnd);
  WaylandWindow& window = layer.windows[key];
  window.hwnd = hwnd;
  window.saver = IsSaverWindow(record, creation) && WaylandSaverWindow() == nullptr;
  window.shell.owner = hwnd;
  window.hasBackground = creation.hasBackground;
  window.background = static_cast<uint32_t>(creation.background & 0xffffff);
  const ShellRequest request = RequestFor(creation, window.saver);
  bool made = WaylandMakeSurface(window.shell);
  if (made && layer.background) WaylandRefuseInput(window.shell.surface);
  // Drawn at the output's physical pixels: the size step after the first
  // configure sets the scaling, before the first buffer.
  if (made && window.saver) WaylandWatchSurfaceScale(window.shell);
  made = made && WaylandGiveRole(window.shell, request);
  WaylandWindow* current = WaylandFindWindow(hwnd);
  if (current == nullptr) return false;
  if (!made) {
    WaylandDestroyShellSurface(current->shell);
    layer.windows.erase(key);
    return false;
  }
  WaylandSettleWindowSize(*current, false);
  record.x = current->saver ? 0 : creation.x;
  record.y = current->saver ? 0 : creation.y;
  record.width = WaylandBufferWidth(*current);
  record.height = WaylandBufferHeight(*current);
  record.fullScreen = current->saver;
  return true;
}

void WaylandShowWindow(WindowRecord& record) {
  const HWND hwnd = record.hwnd;
  WaylandWindow* window = WaylandFindWindow(hwnd);
  if (window == nullptr) return;
  // A surface unmapped by hide needs a configure before it maps again.
  if (!window->shell.configured && !window->shell.closed) WaylandRemap(window->shell);
  window = WaylandFindWindow(hwnd);
  if (window == nullptr) return;
  window->shown = true;
  WaylandSettleWindowSize(*window, true);
  // Until the first swap brings a frame, the surface shows its class
  // background; a window with a frame already keeps it. The saver's surface
  // instead stays without a buffer, so unmapped, until its first frame: the
  // class brush (the system's white) would flash across the dark screen a
  // saver starts on, and a mapped overlay surface would hold the keyboard
  // while the images load.
  if (!window->saver && window->hasBackground && !window->framed) {
    ShowSolidUntilFirstFrame(*window, window->background);
  }
  WaylandApplyCursor();
}

void WaylandHideWindow(WindowRecord& record) {
  WaylandWindow* window = WaylandFindWindow(record.hwnd);
  if (window == nullptr) return;
  window->shown = false;
  // Unmapped, it shows no buffer: its first frame when shown brings one.
  window->presented = SurfaceScaling();
  if (window->saver) WaylandRemoveCovers();
  WaylandUnmap(window->shell);
  WaylandFlushRequests();
}

void WaylandDestroyWindow(WindowRecord& record) {
  WaylandWindow* window = WaylandFindWindow(record.hwnd);
  if (window == nullptr) return;
  if (window->saver) WaylandRemoveCovers();
  DropFrameRequests(*window);
  // The GL system let go of its drawable before (releaseWindow).
  if (window->nativeWindow != nullptr) wl_egl_window_destroy(window->nativeWindow);
  WaylandDestroyShellSurface(window->shell);
  if (window->backgroundBuffer != nullptr) wl_buffer_destroy(window->backgroundBuffer);
  waylandLayer.windows.erase(reinterpret_cast<uintptr_t>(record.hwnd));
  WaylandFlushRequests();
}

bool WaylandMoveWindow(HWND hwnd, uint32_t outputName) {
  WaylandWindow* window = WaylandFindWindow(hwnd);
  if (window == nullptr) return false;
  ShellRequest request = window->shell.request;
  request.outputName = outputName;
  // The old surface carries the GL drawable until the new one is made; its
  // role goes at once, so the compositor shows it nowhere.
  wl_surface* oldSurface = window->shell.surface;
  wl_egl_window* oldNative = window->nativeWindow;
  DropFrameRequests(*window);
  window->pacer = FramePacer();
  window->keyboardTaken = false;
  if (oldSurface != nullptr) {
    WaylandForgetInputSurface(oldSurface);
    wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(oldSurface), nullptr);
  }
  WaylandDestroyRole(window->shell);
  WaylandForgetSurfaceScale(window->shell);
  window->shell = WaylandShellSurface();
  window->shell.owner = hwnd;
  window->nativeWindow = nullptr;
  // Nothing applied yet on the new surface (the compositor's defaults): the
  // size step sets it all.
  window->scaling = SurfaceScaling();
  // The new surface has shown no buffer: its first frame brings one.
  window->presented = SurfaceScaling();
  bool made = WaylandMakeSurface(window->shell);
  if (made && waylandLayer.background) WaylandRefuseInput(window->shell.surface);
  if (made) WaylandWatchSurfaceScale(window->shell);
  made = made && WaylandGiveRole(window->shell, request);
  window = WaylandFindWindow(hwnd);
  if (window != nullptr && made) {
    WaylandSettleWindowSize(*window, true);
    if (oldNative != nullptr) WaylandNativeWindow(*window);
  }
  // The GL system lets go of the old native window in any case (a window
  // destroyed meanwhile has let go of it already).
  if (window != nullptr && oldNative != nullptr) {
    const bool remade = drawableRemaker != nullptr && drawableRemaker(hwnd);
    made = made && remade;
    window = WaylandFindWindow(hwnd);
  }
  if (oldNative != nullptr) wl_egl_window_destroy(oldNative);
  if (oldSurface != nullptr) wl_surface_destroy(oldSurface);
  WaylandFlushRequests();
  return window != nullptr && made;
}

void WaylandAwaitFrame(WaylandWindow& window) {
  if (waylandLayer.display == nullptr) return;
  const HWND hwnd = window.hwnd;
  const int64_t start = NowMs();
  // The record may go while events are dispatched; it is looked up anew.
  // Frames nobody sees wait out the whole bound, callback or not.
  for (WaylandWindow* current = &window; current != nullptr; current = WaylandFindWindow(hwnd)) {
    const bool awaited = current->frame != nullptr;
    if (!awaited && current->pacer.CallbackEndsWait()) return;
    const int left = current->pacer.Remaining(start, NowMs());
    if (left == 0) {
      if (awaited) {
        current->pacer.WaitRanOut();
        // The callback of a frame the compositor never showed is dropped,
        // so that the next frame asks anew.
        DropFrameCallback(*current);
      }
      return;
    }
    if (EndRequested()) return;
    WaylandDispatch(left, true);
    current = WaylandFindWindow(hwnd);
    if (current == nullptr) return;
    if (awaited && current->frame == nullptr) {
      current->pacer.CallbackArrived();
      WaylandNoteFrameShown(*current);
    }
  }
}

void WaylandAwaitHiddenFrame() {
  if (waylandLayer.display == nullptr || EndRequested()) return;
  WaylandDispatch(FramePacer::kHiddenWaitMs, true);
}

void WaylandRequestFrame(WaylandWindow& window) {
  // The frame before this one was committed and its callback waited for
  // (WaylandAwaitFrame): the compositor has shown the window, which it
  // must have done before it can activate it.
  if (window.framed && window.saver) WaylandBecomeActiveWindow(window.shell);
  window.framed = true;
  if (window.frame != nullptr || window.shell.surface == nullptr) return;
  window.frame = wl_surface_frame(window.shell.surface);
  wl_callback_add_listener(window.frame, &kFrameListener, &window);
  WaylandAskPresentation(window);
}

void WaylandNotePresented(WaylandWindow& window) {
  window.presented = window.scaling;
}

bool WaylandCommitUnseenFrame(WaylandWindow& window) {
  wl_surface* surface = window.shell.surface;
  if (surface == nullptr || window.presented.bufferWidth <= 0 ||
      window.presented != window.scaling) {
    return false;
  }
  // Damage, so that the compositor repaints and answers; one pixel of it,
  // so that the repaint costs nothing.
  if (WaylandVersionOf(surface) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(surface, 0, 0, 1, 1);
  } else {
    wl_surface_damage(surface, 0, 0, 1, 1);
  }
  wl_surface_commit(surface);
  WaylandFlushRequests();
  return true;
}
