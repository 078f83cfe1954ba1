/*
 * Holds the backend's one shared record and finds its windows, by handle through the map key or by
 * X window through a scan.
 */
#include "platform/x11/x11_state.h"

X11State x11Layer;

X11Window* X11FindWindow(HWND hwnd) {
  const auto found = x11Layer.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return found != x11Layer.windows.end() ? &found->second : nullptr;
}

X11Window* X11FindWindowOfX(Window window) {
  for (auto& entry : x11Layer.windows) {
    if (entry.second.window == window) return &entry.second;
  }
  return nullptr;
}
