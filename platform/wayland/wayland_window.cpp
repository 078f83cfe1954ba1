// The core's windows as Wayland surfaces. The saver's full-screen popup (a
// popup of no owner as large as the screen) covers the output of the coin:
// on the layer shell's overlay layer with the keyboard, or its background
// layer with no input, or as a full-screen xdg_toplevel where the
// compositor has no layer shell. Any other window is an xdg_toplevel.

#include "platform/wayland/wayland_window.h"

#include <time.h>

#include <cstdint>

#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_cover.h"
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/wayland_shell_surface.h"
#include "platform/wayland/wayland_solid_buffer.h"
#include "platform/window_core/window_core.h"

namespace {

int64_t NowMs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int ScreenWidthOf(const WaylandOutput* output) {
  return output != nullptr ? output->facts.modeWidth : 0;
}

int ScreenHeightOf(const WaylandOutput* output) {
  return output != nullptr ? output->facts.modeHeight : 0;
}

// The system makes its saver window at the screen's corner with the
// screen's size (GetSystemMetrics).
bool IsSaverWindow(const WindowRecord& record, const WindowCreation& creation) {
  const WaylandOutput* output = waylandLayer.coinOutput;
  return record.popup && record.owner == nullptr && creation.x <= 0 && creation.y <= 0 &&
         creation.x + creation.width >= ScreenWidthOf(output) &&
         creation.y + creation.height >= ScreenHeightOf(output);
}

// The size the configure left, in surface units: the compositor's, else
// the output's for a surface covering one, else the size asked for.
void TakeConfiguredSize(WaylandWindow& window, int askedWidth, int askedHeight) {
  const WaylandShellSurface& shell = window.shell;
  if (shell.output != nullptr) {
    window.surfaceWidth =
        SurfaceSideFrom(shell.configuredWidth, shell.output->facts.modeWidth, window.scale);
    window.surfaceHeight =
        SurfaceSideFrom(shell.configuredHeight, shell.output->facts.modeHeight, window.scale);
  } else {
    window.surfaceWidth = shell.configuredWidth > 0 ? shell.configuredWidth : askedWidth;
    window.surfaceHeight = shell.configuredHeight > 0 ? shell.configuredHeight : askedHeight;
  }
}

// A configure after the window was made: a new size, as WM_SIZE.
void Reconfigured(HWND hwnd) {
  WaylandWindow* window = WaylandFindWindow(hwnd);
  if (window == nullptr || window->surfaceWidth == 0) return;
  TakeConfiguredSize(*window, window->surfaceWidth, window->surfaceHeight);
  QueueResize(hwnd, WaylandBufferWidth(*window), WaylandBufferHeight(*window));
}

void FrameDone(void* data, wl_callback* callback, uint32_t) {
  WaylandWindow* window = static_cast<WaylandWindow*>(data);
  wl_callback_destroy(callback);
  if (window->frame == callback) window->frame = nullptr;
}

const wl_callback_listener kFrameListener = {FrameDone};

// Shows one colour over the whole surface until the first swap brings a
// frame.
void ShowSolidUntilFirstFrame(WaylandWindow& window, uint32_t rgb) {
  if (window.backgroundBuffer != nullptr) return;
  window.backgroundBuffer =
      WaylandSolidBuffer(WaylandBufferWidth(window), WaylandBufferHeight(window), rgb);
  if (window.backgroundBuffer == nullptr) return;
  wl_surface_attach(window.shell.surface, window.backgroundBuffer, 0, 0);
  wl_surface_damage_buffer(window.shell.surface, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(window.shell.surface);
}

}  // namespace

void WaylandShowBlackUntilFirstFrame(WaylandWindow& window) {
  if (!window.framed) ShowSolidUntilFirstFrame(window, 0x000000);
}

int WaylandBufferWidth(const WaylandWindow& window) {
  return BufferSide(window.surfaceWidth, window.scale);
}

int WaylandBufferHeight(const WaylandWindow& window) {
  return BufferSide(window.surfaceHeight, window.scale);
}

bool WaylandCreateWindow(WindowRecord& record, const WindowCreation& creation) {
  WaylandState& layer = waylandLayer;
  if (layer.display == nullptr || layer.compositor == nullptr) return false;
  const uintptr_t key = reinterpret_cast<uintptr_t>(record.hwnd);
  WaylandWindow& window = layer.windows[key];
  window.hwnd = record.hwnd;
  window.saver = IsSaverWindow(record, creation) && WaylandSaverWindow() == nullptr;
  window.shell.owner = record.hwnd;
  window.shell.reconfigured = Reconfigured;
  window.hasBackground = creation.hasBackground;
  window.background = static_cast<uint32_t>(creation.background & 0xffffff);
  window.shell.surface = wl_compositor_create_surface(layer.compositor);
  ShellRequest request;
  request.title = creation.title;
  request.appId = "lumora";
  request.width = creation.width;
  request.height = creation.height;
  if (window.saver) {
    request.output = layer.coinOutput;
    request.role = layer.layerShell == nullptr ? ShellRole::kFullScreen
                   : layer.background          ? ShellRole::kBackgroundLayer
                                               : ShellRole::kOverlayLayer;
    request.takesKeyboard = !layer.background;
    // Drawn at the output's physical pixels: the buffer is the surface
    // times the output's scale.
    window.scale = layer.coinOutput != nullptr ? layer.coinOutput->facts.scale : 1;
  }
  if (window.shell.surface != nullptr) {
    if (window.scale > 1) wl_surface_set_buffer_scale(window.shell.surface, window.scale);
    if (layer.background) WaylandRefuseInput(window.shell.surface);
  }
  if (window.shell.surface == nullptr || !WaylandGiveRole(window.shell, request)) {
    WaylandDestroyShellSurface(window.shell);
    layer.windows.erase(key);
    return false;
  }
  TakeConfiguredSize(window, creation.width, creation.height);
  record.x = window.saver ? 0 : creation.x;
  record.y = window.saver ? 0 : creation.y;
  record.width = WaylandBufferWidth(window);
  record.height = WaylandBufferHeight(window);
  record.fullScreen = window.saver;
  return true;
}

void WaylandShowWindow(WindowRecord& record) {
  WaylandWindow* window = WaylandFindWindow(record.hwnd);
  if (window == nullptr) return;
  // A surface unmapped by hide needs a configure before it maps again.
  if (!window->shell.configured && !window->shell.closed) WaylandRemap(window->shell);
  window = WaylandFindWindow(record.hwnd);
  if (window == nullptr) return;
  // Until the first swap brings a frame, the surface shows its class
  // background; a window with a frame already keeps it. The saver's surface
  // instead stays without a buffer, so unmapped, until its first frame: the
  // class brush (the system's white) would flash across the dark screen a
  // saver starts on, and a mapped overlay surface would hold the keyboard
  // while the images load.
  if (!window->saver && window->hasBackground && !window->framed) {
    ShowSolidUntilFirstFrame(*window, window->background);
  }
  if (window->saver) WaylandCoverOtherOutputs(*window);
  WaylandApplyCursor();
}

void WaylandHideWindow(WindowRecord& record) {
  WaylandWindow* window = WaylandFindWindow(record.hwnd);
  if (window == nullptr) return;
  if (window->saver) WaylandRemoveCovers();
  WaylandUnmap(window->shell);
  window->shell.configured = false;
  wl_display_flush(waylandLayer.display);
}

void WaylandDestroyWindow(WindowRecord& record) {
  WaylandWindow* window = WaylandFindWindow(record.hwnd);
  if (window == nullptr) return;
  if (window->saver) WaylandRemoveCovers();
  if (window->frame != nullptr) wl_callback_destroy(window->frame);
  WaylandDestroyShellSurface(window->shell);
  if (window->backgroundBuffer != nullptr) wl_buffer_destroy(window->backgroundBuffer);
  waylandLayer.windows.erase(reinterpret_cast<uintptr_t>(record.hwnd));
  if (waylandLayer.display != nullptr) wl_display_flush(waylandLayer.display);
}

void WaylandAwaitFrame(WaylandWindow& window) {
  if (waylandLayer.display == nullptr) return;
  const HWND hwnd = window.hwnd;
  const int64_t start = NowMs();
  // The record may go while events are dispatched; it is looked up anew.
  for (WaylandWindow* current = &window; current != nullptr && current->frame != nullptr;
       current = WaylandFindWindow(hwnd)) {
    const int left = current->pacer.Remaining(start, NowMs());
    if (left == 0) {
      current->pacer.WaitRanOut();
      // The callback of a frame the compositor never showed is dropped, so
      // that the next frame asks anew.
      wl_callback_destroy(current->frame);
      current->frame = nullptr;
      return;
    }
    if (EndRequested()) return;
    WaylandDispatch(left, true);
    current = WaylandFindWindow(hwnd);
    if (current != nullptr && current->frame == nullptr) current->pacer.CallbackArrived();
    if (current == nullptr) return;
  }
}

void WaylandAwaitHiddenFrame() {
  if (waylandLayer.display == nullptr || EndRequested()) return;
  WaylandDispatch(FramePacer::kHiddenWaitMs, true);
}

void WaylandRequestFrame(WaylandWindow& window) {
  window.framed = true;
  if (window.frame != nullptr || window.shell.surface == nullptr) return;
  window.frame = wl_surface_frame(window.shell.surface);
  wl_callback_add_listener(window.frame, &kFrameListener, &window);
}
