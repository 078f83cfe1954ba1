// The window procedure of the saver window, and the run state it owns.

#include "host/saver_window.h"

#include <cstdint>

#include "gl/pixel_format.h"
#include "host/saver_state.h"
#include "host/scene_assembly.h"
#include "platform/gl.h"
#include "platform/win32.h"

SaverState saverState;

namespace {

constexpr double kFieldOfViewDegrees = 75.0;
constexpr double kNearPlane = 1.0;
constexpr double kFarPlane = 6000.0;
// The eighth mouse move ends the run: the first seven are ignored.
constexpr int32_t kIgnoredMouseMoves = 7;

void RequestClose(HWND hwnd) {
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
}

void OnCreate(HWND hwnd) {
  ShowWindow(hwnd, SW_SHOW);
  saverState.hdc = GetDC(hwnd);
  SetupPixelFormat(saverState.hdc);
  saverState.hglrc = wglCreateContext(saverState.hdc);
  wglMakeCurrent(saverState.hdc, saverState.hglrc);
  // The scene starts even when no context could be made current: its
  // extension queries then find no extensions string, so the user sees the
  // box that names the missing extensions and suggests new drivers, and the
  // window closes through the ordinary path.
  SceneStartUp(hwnd, saverState.hdc);
}

void OnSize(LPARAM lParam) {
  const GLsizei width = LOWORD(lParam);
  const GLsizei height = HIWORD(lParam);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A window without height shows nothing; it counts as one pixel high, so
  // that the aspect ratio stays finite and the projection well formed.
  const double aspect = static_cast<double>(width) / static_cast<double>(height > 0 ? height : 1);
  gluPerspective(kFieldOfViewDegrees, aspect, kNearPlane, kFarPlane);
  glViewport(0, 0, width, height);
}

void OnDestroy(HWND hwnd) {
  SceneTeardown();
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(saverState.hglrc);
  ReleaseDC(hwnd, saverState.hdc);
  saverState.quitRequested = true;
  PostQuitMessage(0);
}

void OnMouseMove(HWND hwnd) {
  // The count is never reset; it stops short of overflowing.
  if (saverState.mouseMoveCount < INT32_MAX) saverState.mouseMoveCount += 1;
  if (saverState.mouseMoveCount > kIgnoredMouseMoves) RequestClose(hwnd);
}

}  // namespace

LRESULT CALLBACK SaverWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate(hwnd);
      return 0;
    case WM_SIZE:
      OnSize(lParam);
      return 0;
    case WM_DESTROY:
      OnDestroy(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
      RequestClose(hwnd);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}
