// The cheapest frame the saver's window can show, for the pacing benchmark
// to set beside the saver: the same full-screen window, pixel format and
// context on the same layer, and a frame loop that only clears and swaps.

#include "gl/pixel_format.h"
#include "platform/gl.h"
#include "platform/win32.h"

namespace {

HDC deviceContext = nullptr;

LRESULT CALLBACK EmptyWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    ShowWindow(hwnd, SW_SHOW);
    deviceContext = GetDC(hwnd);
    SetupPixelFormat(deviceContext);
    wglMakeCurrent(deviceContext, wglCreateContext(deviceContext));
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = EmptyWndProc;
  windowClass.hInstance = hInstance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = "EMPTYFRAME";
  if (RegisterClassA(&windowClass) == 0) return 1;
  const HWND window =
      CreateWindowExA(0, "EMPTYFRAME", "Empty frame", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                      GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, hInstance, nullptr);
  if (window == nullptr) return 1;
  // Until the process is ended from outside.
  for (;;) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SwapBuffers(deviceContext);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
}
