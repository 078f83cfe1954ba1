// The host's calls of wglMakeCurrent, wglDeleteContext and ReleaseDC, noted
// and then passed on to the layer. The test's link wraps those three names
// (--wrap), so that every reference to one reaches its recording function
// here, and the layer's own function is reached through the "__real_" name.
// The names are the linker's spellings of the C++ functions.

#include "platform/win32.h"
#include "tests/host/recording_scene_hooks.h"

BOOL LayerMakeCurrent(HDC hdc, HGLRC hglrc) __asm__("__real__Z14wglMakeCurrentP5HDC__P7HGLRC__");
BOOL LayerDeleteContext(HGLRC hglrc) __asm__("__real__Z16wglDeleteContextP7HGLRC__");
int LayerReleaseDc(HWND hwnd, HDC hdc) __asm__("__real__Z9ReleaseDCP6HWND__P5HDC__");

BOOL RecordingMakeCurrent(HDC hdc,
                          HGLRC hglrc) __asm__("__wrap__Z14wglMakeCurrentP5HDC__P7HGLRC__");
BOOL RecordingDeleteContext(HGLRC hglrc) __asm__("__wrap__Z16wglDeleteContextP7HGLRC__");
int RecordingReleaseDc(HWND hwnd, HDC hdc) __asm__("__wrap__Z9ReleaseDCP6HWND__P5HDC__");

BOOL RecordingMakeCurrent(HDC hdc, HGLRC hglrc) {
  NoteHostCall(HostCall::kMakeCurrent, nullptr, hdc, hglrc);
  return LayerMakeCurrent(hdc, hglrc);
}

BOOL RecordingDeleteContext(HGLRC hglrc) {
  NoteHostCall(HostCall::kDeleteContext, nullptr, nullptr, hglrc);
  return LayerDeleteContext(hglrc);
}

int RecordingReleaseDc(HWND hwnd, HDC hdc) {
  NoteHostCall(HostCall::kReleaseDc, hwnd, hdc, nullptr);
  return LayerReleaseDc(hwnd, hdc);
}
