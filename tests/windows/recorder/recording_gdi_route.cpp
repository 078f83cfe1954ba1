// GDI's device-context, pixel-format and swap calls for the native saver
// with the recording driver. As on Windows, GDI does no pixel-format or swap
// work itself but hands it to the driver's wgl entry points, so both builds
// are logged under the same names. A window's device context stands for the
// window; device contexts are not the driver's and are not logged, as
// user32's are not on Windows. The X11 layer shows a full-screen window at
// its first frame, which its own SwapBuffers tells it of; this one does the
// same.

#include "platform/x11/x11_window.h"
#include "tests/windows/recorder/recording_driver.h"

HDC GetDC(HWND hWnd) {
  return reinterpret_cast<HDC>(hWnd);
}

int ReleaseDC(HWND, HDC) {
  return 1;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  return wglChoosePixelFormat(hdc, ppfd);
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* ppfd) {
  return wglSetPixelFormat(hdc, format, ppfd);
}

int DescribePixelFormat(HDC hdc, int iPixelFormat, UINT nBytes, PIXELFORMATDESCRIPTOR* ppfd) {
  return wglDescribePixelFormat(hdc, iPixelFormat, nBytes, ppfd);
}

BOOL SwapBuffers(HDC hdc) {
  X11MapAtFirstFrame(reinterpret_cast<HWND>(hdc));
  return wglSwapBuffers(hdc);
}
