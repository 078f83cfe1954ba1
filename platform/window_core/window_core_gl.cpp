// Device contexts, GDI pixel formats, SwapBuffers and WGL rendering contexts
// over the chosen GL system. The handles are the core's and so are Win32's
// rules about them: a window has one device context; its pixel format is
// set once; a context is made current only on a device context of its own
// pixel format. The GL system keeps only the driver's objects.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/win32.h"
#include "platform/window_core/gl_system.h"
#include "platform/window_core/window_core.h"
#include "platform/window_core/window_core_state.h"

namespace {

RenderingContextRecord* FindContext(HGLRC hglrc) {
  const auto found = windowCore.contexts.find(reinterpret_cast<uintptr_t>(hglrc));
  return found != windowCore.contexts.end() ? &found->second : nullptr;
}

}  // namespace

HDC GetDC(HWND hWnd) {
  WindowRecord* record = FindWindowRecord(hWnd);
  if (record == nullptr) return nullptr;
  if (record->dc == nullptr) {
    record->dc = reinterpret_cast<HDC>(windowCore.nextDc);
    windowCore.nextDc += 0x10;
  }
  ++record->dcUses;
  return record->dc;
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  WindowRecord* record = FindWindowRecord(hWnd);
  if (record == nullptr || hDC == nullptr || record->dc != hDC || record->dcUses == 0) return 0;
  --record->dcUses;
  return 1;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  WindowRecord* record = FindWindowRecordOfDc(hdc);
  const GlSystem* gl = ActiveGlSystem();
  if (record == nullptr || ppfd == nullptr || gl == nullptr) return 0;
  return gl->choosePixelFormat(*record, *ppfd);
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*) {
  WindowRecord* record = FindWindowRecordOfDc(hdc);
  const GlSystem* gl = ActiveGlSystem();
  if (record == nullptr || gl == nullptr) return FALSE;
  // As on Windows, a window's pixel format is set once.
  if (record->pixelFormat != 0) return record->pixelFormat == format ? TRUE : FALSE;
  if (format < 1 || !gl->setPixelFormat(*record, format)) return FALSE;
  record->pixelFormat = format;
  return TRUE;
}

int DescribePixelFormat(HDC hdc, int iPixelFormat, UINT nBytes, PIXELFORMATDESCRIPTOR* ppfd) {
  WindowRecord* record = FindWindowRecordOfDc(hdc);
  const GlSystem* gl = ActiveGlSystem();
  if (record == nullptr || gl == nullptr) return 0;
  PIXELFORMATDESCRIPTOR description = {};
  const int count =
      gl->describePixelFormat(*record, iPixelFormat, ppfd != nullptr ? &description : nullptr);
  // Never more than the caller says its buffer holds.
  if (count > 0 && ppfd != nullptr) {
    std::memcpy(ppfd, &description, std::min<size_t>(nBytes, sizeof description));
  }
  return count;
}

BOOL SwapBuffers(HDC hdc) {
  WindowRecord* record = FindWindowRecordOfDc(hdc);
  const GlSystem* gl = ActiveGlSystem();
  if (record == nullptr || gl == nullptr || record->pixelFormat == 0) return FALSE;
  return gl->swapBuffers(*record) ? TRUE : FALSE;
}

HGLRC wglCreateContext(HDC hdc) {
  WindowRecord* record = FindWindowRecordOfDc(hdc);
  const GlSystem* gl = ActiveGlSystem();
  if (record == nullptr || gl == nullptr || record->pixelFormat == 0) return nullptr;
  void* context = gl->createContext(*record);
  if (context == nullptr) return nullptr;
  const HGLRC hglrc = reinterpret_cast<HGLRC>(windowCore.nextContext);
  windowCore.nextContext += 0x10;
  windowCore.contexts[reinterpret_cast<uintptr_t>(hglrc)] =
      RenderingContextRecord{context, record->pixelFormat};
  return hglrc;
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  const GlSystem* gl = ActiveGlSystem();
  // With no context, whatever is current stops being current; hdc is ignored.
  if (hglrc == nullptr) {
    if (gl != nullptr) gl->makeCurrent(nullptr, nullptr);
    return TRUE;
  }
  const RenderingContextRecord* context = FindContext(hglrc);
  WindowRecord* record = FindWindowRecordOfDc(hdc);
  if (context == nullptr || record == nullptr || gl == nullptr) return FALSE;
  // Win32 asks the device context to have the context's pixel format.
  if (record->pixelFormat != context->pixelFormat) return FALSE;
  return gl->makeCurrent(record, context->context) ? TRUE : FALSE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
  const RenderingContextRecord* context = FindContext(hglrc);
  const GlSystem* gl = ActiveGlSystem();
  if (context == nullptr || gl == nullptr) return FALSE;
  gl->deleteContext(context->context);
  windowCore.contexts.erase(reinterpret_cast<uintptr_t>(hglrc));
  return TRUE;
}
