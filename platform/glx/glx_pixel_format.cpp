// Pixel formats, buffer swapping and the end of a window's drawable over
// GLX, for the window core's GDI functions. Pixel format n is the screen's
// GLX configuration n - 1; a window can take only those of the visual it
// was created with.

#include <GL/glx.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/glx/glx_swap_pacing.h"
#include "platform/glx/glx_system.h"
#include "platform/win32.h"
#include "platform/window_core/pixel_format_match.h"
#include "platform/x11/glx_configs.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_window.h"

namespace {

// Translates GLX configurations into Windows pixel format descriptors and carries a window's GLX
// drawable from creation to release. Choosing filters the configurations by the window's visual,
// describes the rest and lets the matcher pick; setting applies the same filter again, then
// creates the GLX window and stores it in X11Window::glxWindow. Swapping needs that drawable, and
// releasing destroys it and clears the field. A format number is a position in the list GlxConfigs
// returns, so it holds only as long as that list keeps its order.
constexpr DWORD kPfdStereo = 0x00000002;
constexpr DWORD kPfdDrawToBitmap = 0x00000008;
constexpr BYTE kPfdTypeColorIndex = 1;
constexpr BYTE kPfdOverlayPlane = 1;
constexpr BYTE kPfdUnderlayPlane = 0xff;

int ShiftOf(unsigned long mask) {
  // A zero mask has no set bit for the loop below to stop at. Otherwise the result is the position
  // of the lowest set bit: 0x00ff0000 gives 16.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  return shift;
}

BYTE Bits(Display* display, GLXFBConfig config, int attribute) {
  const int value = GlxAttribute(display, config, attribute);
  // Clamped to what a BYTE holds, since a plain cast would wrap: 300 becomes 255 here, not 44.
  return static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// cColorBits counts every bit of a pixel of the colour buffer, alpha and
// padding included, as Windows drivers report their 32-bit formats.
PIXELFORMATDESCRIPTOR Describe(Display* display, GLXFBConfig config) {
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  pfd.nVersion = 1;
  const int drawable = GlxAttribute(display, config, GLX_DRAWABLE_TYPE);
  pfd.dwFlags = PFD_SUPPORT_OPENGL;
  if (drawable & GLX_WINDOW_BIT) pfd.dwFlags |= PFD_DRAW_TO_WINDOW;
  if (drawable & GLX_PIXMAP_BIT) pfd.dwFlags |= kPfdDrawToBitmap;
  if (GlxAttribute(display, config, GLX_DOUBLEBUFFER)) pfd.dwFlags |= PFD_DOUBLEBUFFER;
  if (GlxAttribute(display, config, GLX_STEREO)) pfd.dwFlags |= kPfdStereo;
  const bool rgba = (GlxAttribute(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0;
  pfd.iPixelType = rgba ? PFD_TYPE_RGBA : kPfdTypeColorIndex;
  pfd.cColorBits = Bits(display, config, GLX_BUFFER_SIZE);
  pfd.cRedBits = Bits(display, config, GLX_RED_SIZE);
  pfd.cGreenBits = Bits(display, config, GLX_GREEN_SIZE);
  pfd.cBlueBits = Bits(display, config, GLX_BLUE_SIZE);
  pfd.cAlphaBits = Bits(display, config, GLX_ALPHA_SIZE);

  // Shifts come from the visual's masks; a configuration without a visual is
  // taken as packed blue, green, red, alpha from the lowest bit up.
  pfd.cBlueShift = 0;
  // With 8 bits a channel this fallback puts green at 8 and red at 16.
  pfd.cGreenShift = pfd.cBlueBits;
  pfd.cRedShift = static_cast<BYTE>(pfd.cBlueBits + pfd.cGreenBits);
  // GLX allocates the visual's record for the caller, so it is freed once the masks are read.
  if (XVisualInfo* info = glXGetVisualFromFBConfig(display, config)) {
    pfd.cRedShift = static_cast<BYTE>(ShiftOf(info->red_mask));
    pfd.cGreenShift = static_cast<BYTE>(ShiftOf(info->green_mask));
    pfd.cBlueShift = static_cast<BYTE>(ShiftOf(info->blue_mask));
    XFree(info);
  }
  // XVisualInfo has no alpha mask, so alpha is taken to start just above the highest colour
  // channel: red at 16 with 8 bits gives 24. Without alpha bits the shift stays 0.
  if (pfd.cAlphaBits > 0) {
    int top = 0;
    top = std::max(top, pfd.cRedShift + pfd.cRedBits);
    top = std::max(top, pfd.cGreenShift + pfd.cGreenBits);
    top = std::max(top, pfd.cBlueShift + pfd.cBlueBits);
    pfd.cAlphaShift = static_cast<BYTE>(top);
  }

  pfd.cAccumRedBits = Bits(display, config, GLX_ACCUM_RED_SIZE);
  pfd.cAccumGreenBits = Bits(display, config, GLX_ACCUM_GREEN_SIZE);
  pfd.cAccumBlueBits = Bits(display, config, GLX_ACCUM_BLUE_SIZE);
  pfd.cAccumAlphaBits = Bits(display, config, GLX_ACCUM_ALPHA_SIZE);
  // Summed as int and clamped afterwards: four channels of 64 bits make 256, which a BYTE would
  // turn into 0.
  const int accum =
      pfd.cAccumRedBits + pfd.cAccumGreenBits + pfd.cAccumBlueBits + pfd.cAccumAlphaBits;
  pfd.cAccumBits = static_cast<BYTE>(accum > 255 ? 255 : accum);
  pfd.cDepthBits = Bits(display, config, GLX_DEPTH_SIZE);
  pfd.cStencilBits = Bits(display, config, GLX_STENCIL_SIZE);
  pfd.cAuxBuffers = Bits(display, config, GLX_AUX_BUFFERS);
  const int level = GlxAttribute(display, config, GLX_LEVEL);
  // GLX counts levels from the main plane at 0, with overlays above it positive and underlays
  // below it negative.
  pfd.iLayerType = level > 0 ? kPfdOverlayPlane : level < 0 ? kPfdUnderlayPlane : PFD_MAIN_PLANE;
  return pfd;
}

// An X window keeps the visual it was created with, and GLX refuses a drawable whose configuration
// has another one. A configuration without a visual reports the id 0, so it does not match a real
// visual.
bool FitsWindow(Display* display, GLXFBConfig config) {
  return static_cast<VisualID>(GlxAttribute(display, config, GLX_VISUAL_ID)) ==
             X11WindowVisualOf(display).id &&
         (GlxAttribute(display, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0;
}

}  // namespace

int GlxChoosePixelFormat(WindowRecord& window, const PIXELFORMATDESCRIPTOR& wanted) {
  Display* display = X11OpenedDisplay();
  if (display == nullptr || X11FindWindow(window.hwnd) == nullptr) return 0;
  int count = 0;
  GLXFBConfig* configs = GlxConfigs(display, &count);
  // The two lists grow in step, since the matcher's answer is an index into the filtered list and
  // not a format number. If only configurations 0 and 2 fit, index 1 leads back to format 3.
  std::vector<PIXELFORMATDESCRIPTOR> offered;
  std::vector<int> formats;
  for (int i = 0; i < count; ++i) {
    if (!FitsWindow(display, configs[i])) continue;
    offered.push_back(Describe(display, configs[i]));
    formats.push_back(i + 1);
  }
  const int best = BestPixelFormat(wanted, offered.data(), static_cast<int>(offered.size()));
  // 0 is never a valid format, so it reports failure, as ChoosePixelFormat does on Windows.
  return best >= 0 ? formats[static_cast<size_t>(best)] : 0;
}

bool GlxSetPixelFormat(WindowRecord& window, int format) {
  Display* display = X11OpenedDisplay();
  X11Window* xWindow = X11FindWindow(window.hwnd);
  if (display == nullptr || xWindow == nullptr) return false;
  int count = 0;
  GLXFBConfig* configs = GlxConfigs(display, &count);
  if (format < 1 || format > count || !FitsWindow(display, configs[format - 1])) return false;
  X11BeginErrorTrap();
  const GLXWindow drawable =
      glXCreateWindow(display, configs[format - 1], xWindow->window, nullptr);
  // Resource ids are made on the client's side, so an id can come back for a request the server
  // refused; the trapped error has to be checked as well as None.
  if (X11EndErrorTrap() != 0 || drawable == None) return false;
  xWindow->glxWindow = drawable;
  return true;
}

// Returns the highest format number, as DescribePixelFormat does, so a null description with a
// valid format just asks for the count. Formats that do not fit the window are described too,
// though GlxSetPixelFormat refuses them.
int GlxDescribePixelFormat(WindowRecord& window, int format, PIXELFORMATDESCRIPTOR* description) {
  Display* display = X11OpenedDisplay();
  if (display == nullptr || X11FindWindow(window.hwnd) == nullptr) return 0;
  int count = 0;
  GLXFBConfig* configs = GlxConfigs(display, &count);
  if (format < 1 || format > count) return 0;
  if (description != nullptr) *description = Describe(display, configs[format - 1]);
  return count;
}

bool GlxSwapBuffers(WindowRecord& window) {
  // A full-screen window shows from its first frame on (X11ShowWindow).
  X11MapAtFirstFrame(window.hwnd);
  const X11Window* xWindow = X11FindWindow(window.hwnd);
  Display* display = X11OpenedDisplay();
  if (xWindow == nullptr || display == nullptr || xWindow->glxWindow == None) return false;
  // The device context's handle finds the pacer, the X window serves to find the monitor's rate,
  // and the GLX window is what gets swapped.
  GlxSwapInStep(display, reinterpret_cast<uintptr_t>(window.dc), xWindow->window,
                xWindow->glxWindow);
  return true;
}

void GlxReleaseWindow(WindowRecord& window) {
  X11Window* xWindow = X11FindWindow(window.hwnd);
  Display* display = X11OpenedDisplay();
  if (xWindow == nullptr || display == nullptr || xWindow->glxWindow == None) return;
  // A context still current on the window would draw into nothing.
  if (glXGetCurrentDrawable() == xWindow->glxWindow) {
    glXMakeContextCurrent(display, None, None, nullptr);
  }
  // The server freed the GLX window with its X window.
  if (!X11WindowGone(*xWindow)) glXDestroyWindow(display, xWindow->glxWindow);
  // With the field cleared, a second release returns early, and swapping or making a context
  // current on this window fails instead of using a dead id.
  xWindow->glxWindow = None;
}
