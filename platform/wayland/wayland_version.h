#pragma once

// The version a proxy was bound at, which decides what may be asked of it
// (wl_proxy_get_version); 0 for none.

#include <wayland-client.h>

#include <cstdint>

inline uint32_t WaylandVersionOf(const void* proxy) {
  if (proxy == nullptr) return 0;
  return wl_proxy_get_version(static_cast<wl_proxy*>(const_cast<void*>(proxy)));
}
