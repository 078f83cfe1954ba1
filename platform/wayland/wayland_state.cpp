// The Wayland backend's record of the run, and the look-ups of its windows
// and outputs.

#include "platform/wayland/wayland_state.h"

// Holds the one global record and searches it by handle, surface, proxy or global name. The
// finders lend pointers into it; a pointer lasts until its own record is erased, even as others
// come and go.
WaylandState waylandLayer;

WaylandWindow* WaylandFindWindow(HWND hwnd) {
  const auto found = waylandLayer.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return found != waylandLayer.windows.end() ? &found->second : nullptr;
}

WaylandWindow* WaylandFindWindowOfSurface(wl_surface* surface) {
  // A record without a surface holds null, which a null argument would otherwise match.
  if (surface == nullptr) return nullptr;
  for (auto& entry : waylandLayer.windows) {
    if (entry.second.shell.surface == surface) return &entry.second;
  }
  return nullptr;
}

WaylandWindow* WaylandSaverWindow() {
  for (auto& entry : waylandLayer.windows) {
    // At most one record matches, since WaylandCreateWindow marks a saver only while this function
    // returns null.
    if (entry.second.saver) return &entry.second;
  }
  return nullptr;
}

WaylandOutput* WaylandFindOutput(uint32_t globalName) {
  if (globalName == 0) return nullptr;
  for (const auto& output : waylandLayer.outputs) {
    if (output->globalName == globalName) return output.get();
  }
  return nullptr;
}

WaylandOutput* WaylandFindOutputOf(wl_output* proxy) {
  if (proxy == nullptr) return nullptr;
  for (const auto& output : waylandLayer.outputs) {
    if (output->output == proxy) return output.get();
  }
  return nullptr;
}

WaylandOutput* WaylandCoinOutput() {
  // After the coin's output goes, this gives null until coinOutputName names one still listed.
  return WaylandFindOutput(waylandLayer.coinOutputName);
}

WaylandOutput* WaylandOutputCoveredBy(wl_surface* surface) {
  if (surface == nullptr) return nullptr;
  for (const auto& output : waylandLayer.outputs) {
    if (output->cover != nullptr && output->cover->shell.surface == surface) return output.get();
  }
  return nullptr;
}

std::vector<uint32_t> WaylandOutputNames() {
  std::vector<uint32_t> names;
  // Names are copied, so a caller's loop holds no iterator that an erase could invalidate.
  for (const auto& output : waylandLayer.outputs) names.push_back(output->globalName);
  return names;
}

std::vector<HWND> WaylandWindowHandles() {
  std::vector<HWND> handles;
  for (const auto& entry : waylandLayer.windows) handles.push_back(entry.second.hwnd);
  return handles;
}
