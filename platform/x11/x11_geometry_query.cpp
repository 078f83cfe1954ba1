// XGetGeometry for the driver: Mesa's software rasteriser asks the size of
// the window it draws into before each frame and reads the answers even when
// the request fails, leaving them unset. In an embedded run the host's owner
// may destroy the host, and the saver window with it, at any moment; the
// driver would then size its buffers from whatever the stack held and
// corrupt memory. This definition, exported by the executable (see
// CMakeLists.txt), comes first in symbol lookup: it answers zeros for a
// drawable that is gone and otherwise exactly what Xlib's own answers.

#include <X11/Xlib.h>
#include <dlfcn.h>

#include "platform/x11/x11_state.h"

Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y,
                    unsigned* width, unsigned* height, unsigned* border, unsigned* depth) {
  *root = None;
  *x = 0;
  *y = 0;
  *width = 0;
  *height = 0;
  *border = 0;
  *depth = 0;
  if (x11Layer.xlibGeometryQuery == nullptr) {
    // The next definition after the executable's own is Xlib's.
    x11Layer.xlibGeometryQuery =
        reinterpret_cast<decltype(x11Layer.xlibGeometryQuery)>(dlsym(RTLD_NEXT, "XGetGeometry"));
    if (x11Layer.xlibGeometryQuery == nullptr) return 0;
  }
  return x11Layer.xlibGeometryQuery(display, drawable, root, x, y, width, height, border, depth);
}
