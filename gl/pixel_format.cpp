// The saver's pixel format: double-buffered RGBA for OpenGL with 32 colour
// and 16 depth bits, and nothing else asked for.

#include "gl/pixel_format.h"

// clang-format off
PIXELFORMATDESCRIPTOR pixelFormatDescriptor = {
    sizeof(PIXELFORMATDESCRIPTOR),                               // nSize: 40
    1,                                                           // nVersion
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,  // dwFlags: 0x25
    PFD_TYPE_RGBA,                                               // iPixelType
    32,                                                          // cColorBits
    0, 0, 0, 0, 0, 0,                                            // red, green, blue bits and shifts
    0, 0,                                                        // alpha bits and shift
    0, 0, 0, 0, 0,                                               // accumulation bits
    16,                                                          // cDepthBits
    0,                                                           // cStencilBits
    0,                                                           // cAuxBuffers
    PFD_MAIN_PLANE,                                              // iLayerType
    0,                                                           // bReserved
    0, 0, 0,                                                     // layer, visible, damage masks
};
// clang-format on

void SetupPixelFormat(HDC hdc) {
  const int format = ChoosePixelFormat(hdc, &pixelFormatDescriptor);
  SetPixelFormat(hdc, format, &pixelFormatDescriptor);
  DescribePixelFormat(hdc, format, sizeof(PIXELFORMATDESCRIPTOR), &pixelFormatDescriptor);
}
