// The Wayland backend's record of the run, and the look-ups of its windows.

#include "platform/wayland/wayland_state.h"

WaylandState waylandLayer;

WaylandWindow* WaylandFindWindow(HWND hwnd) {
  const auto found = waylandLayer.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return found != waylandLayer.windows.end() ? &found->second : nullptr;
}

WaylandWindow* WaylandFindWindowOfSurface(wl_surface* surface) {
  for (auto& entry : waylandLayer.windows) {
    if (entry.second.shell.surface == surface) return &entry.second;
  }
  return nullptr;
}

WaylandWindow* WaylandSaverWindow() {
  for (auto& entry : waylandLayer.windows) {
    if (entry.second.saver) return &entry.second;
  }
  return nullptr;
}
