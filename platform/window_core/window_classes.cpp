// Window classes, windows and their handles, over the chosen window system,
// with the order of messages Win32 keeps: WM_CREATE and then WM_SIZE inside
// CreateWindowExA, owned windows and then WM_DESTROY inside DestroyWindow.
// Also the stock objects, the icon and cursor handles, the screen metrics
// and Win32's cursor display counter.

#include <strings.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win32.h"
#include "platform/window_core/gl_system.h"
#include "platform/window_core/window_core.h"
#include "platform/window_core/window_core_state.h"

namespace {

// Constant-initialized: a program may choose before main(), before the
// core's record is constructed (window_core_state.h).
const WindowSystem* chosenWindowSystem = nullptr;
const GlSystem* chosenGlSystem = nullptr;

// The stock brushes as tokens, with the grey each one fills with; the
// system asks only for the white one.
constexpr uintptr_t kStockBrushBase = 0x5000;
constexpr int kStockBrushCount = 6;  // white, light grey, grey, dark grey, black, null
constexpr unsigned long kStockBrushColours[kStockBrushCount] = {0xffffff, 0xc0c0c0, 0x808080,
                                                                0x404040, 0x000000, 0};
constexpr int kNullBrush = 5;

// The tokens LoadIconA and LoadCursorA give, never dereferenced.
const HICON kApplicationIcon = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x7f00));
const HCURSOR kArrowHandle = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x7f00));

bool SameClassName(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

// A class name is either text or, in the low word of the pointer, an atom.
WindowClassRecord* FindClass(LPCSTR name) {
  if (name == nullptr) return nullptr;
  const uintptr_t value = reinterpret_cast<uintptr_t>(name);
  for (WindowClassRecord& windowClass : windowCore.classes) {
    if (value <= 0xffff ? windowClass.atom == value : SameClassName(windowClass.name, name)) {
      return &windowClass;
    }
  }
  return nullptr;
}

LPARAM PackSize(int width, int height) {
  return static_cast<LPARAM>((static_cast<uint32_t>(height & 0xffff) << 16) |
                             static_cast<uint32_t>(width & 0xffff));
}

// Adds the record, has the window system make its window, and delivers
// WM_CREATE and WM_SIZE.
HWND CreateWindowOfRecord(WNDPROC procedure, HWND owner, bool popup, HCURSOR cursor,
                          const WindowCreation& creation) {
  const WindowSystem* system = ActiveWindowSystem();
  if (system == nullptr) NoteWindowWantedWithoutDisplay();
  if (system == nullptr || procedure == nullptr) return nullptr;
  const HWND hwnd = reinterpret_cast<HWND>(windowCore.nextHandle);
  windowCore.nextHandle += 0x10;
  const uintptr_t key = reinterpret_cast<uintptr_t>(hwnd);
  WindowRecord& record = windowCore.windows[key];
  record.hwnd = hwnd;
  record.procedure = procedure;
  record.owner = FindWindowRecord(owner) != nullptr ? owner : nullptr;
  record.x = creation.x;
  record.y = creation.y;
  record.width = creation.width;
  record.height = creation.height;
  record.popup = popup;
  record.classCursor = cursor;
  if (!system->create(record, creation)) {
    windowCore.windows.erase(key);
    return nullptr;
  }
  // WM_CREATE's lParam would point at a CREATESTRUCT; the system's window
  // procedure never reads it, so the layer passes 0.
  if (SendToWindow(hwnd, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  const WindowRecord* created = FindWindowRecord(hwnd);
  if (created == nullptr) return nullptr;
  SendToWindow(hwnd, WM_SIZE, SIZE_RESTORED, PackSize(created->width, created->height));
  return FindWindowRecord(hwnd) != nullptr ? hwnd : nullptr;
}

}  // namespace

void UseWindowSystem(const WindowSystem* system) {
  chosenWindowSystem = system;
}

const WindowSystem* ActiveWindowSystem() {
  return chosenWindowSystem;
}

void UseGlSystem(const GlSystem* system) {
  chosenGlSystem = system;
}

const GlSystem* ActiveGlSystem() {
  return chosenGlSystem;
}

bool WindowWantedWithoutDisplay() {
  return windowCore.windowWantedWithoutDisplay;
}

void NoteWindowWantedWithoutDisplay() {
  windowCore.windowWantedWithoutDisplay = true;
}

ATOM RegisterClassA(const WNDCLASSA* lpWndClass) {
  if (lpWndClass == nullptr || lpWndClass->lpszClassName == nullptr ||
      lpWndClass->lpfnWndProc == nullptr ||
      reinterpret_cast<uintptr_t>(lpWndClass->lpszClassName) <= 0xffff ||
      FindClass(lpWndClass->lpszClassName) != nullptr) {
    return 0;
  }
  WindowClassRecord windowClass;
  windowClass.atom = windowCore.nextAtom++;
  windowClass.name = lpWndClass->lpszClassName;
  windowClass.procedure = lpWndClass->lpfnWndProc;
  windowClass.cursor = lpWndClass->hCursor;
  windowClass.background = lpWndClass->hbrBackground;
  windowCore.classes.push_back(windowClass);
  return windowClass.atom;
}

// Only the stock application icon exists; the window system is not told of it.
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (hInstance != nullptr || lpIconName != IDI_APPLICATION) return nullptr;
  return kApplicationIcon;
}

// Only the stock arrow exists: the system has no cursor resources.
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  if (hInstance != nullptr || lpCursorName != IDC_ARROW) return nullptr;
  return kArrowHandle;
}

HCURSOR ArrowCursorHandle() {
  return kArrowHandle;
}

HGDIOBJ GetStockObject(int i) {
  if (i < 0 || i >= kStockBrushCount) return nullptr;
  return reinterpret_cast<HGDIOBJ>(kStockBrushBase + static_cast<uintptr_t>(i));
}

HWND CreateWindowExA(DWORD, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU, HINSTANCE, LPVOID) {
  const WindowClassRecord* windowClass = FindClass(lpClassName);
  if (windowClass == nullptr) return nullptr;
  WindowCreation creation;
  creation.title = lpWindowName != nullptr ? lpWindowName : "";
  creation.x = X;
  creation.y = Y;
  creation.width = nWidth;
  creation.height = nHeight;
  const uintptr_t brush = reinterpret_cast<uintptr_t>(windowClass->background);
  if (brush >= kStockBrushBase && brush < kStockBrushBase + kNullBrush) {
    creation.hasBackground = true;
    creation.background = kStockBrushColours[brush - kStockBrushBase];
  }
  creation.className = windowClass->name;
  creation.instanceName = program_invocation_short_name;
  return CreateWindowOfRecord(windowClass->procedure, hWndParent, (dwStyle & WS_POPUP) != 0,
                              windowClass->cursor, creation);
}

HWND CreateLayerWindow(WNDPROC procedure, HWND owner, bool popup, HCURSOR cursor,
                       const WindowCreation& creation) {
  return CreateWindowOfRecord(procedure, owner, popup, cursor, creation);
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  WindowRecord* record = FindWindowRecord(hWnd);
  const WindowSystem* system = ActiveWindowSystem();
  if (record == nullptr || system == nullptr) return FALSE;
  const BOOL wasVisible = record->visible ? TRUE : FALSE;
  if (nCmdShow == SW_HIDE) {
    system->hide(*record);
    record->visible = false;
    return wasVisible;
  }
  if (record->visible) return wasVisible;
  system->show(*record);
  record = FindWindowRecord(hWnd);
  if (record != nullptr) record->visible = true;
  return wasVisible;
}

BOOL DestroyWindow(HWND hWnd) {
  WindowRecord* record = FindWindowRecord(hWnd);
  if (record == nullptr) return FALSE;
  if (record->destroying) return TRUE;
  record->destroying = true;

  // Windows destroys the windows a window owns before the window itself.
  std::vector<HWND> owned;
  for (auto& entry : windowCore.windows) {
    if (entry.second.owner == hWnd) owned.push_back(entry.second.hwnd);
  }
  for (HWND hwnd : owned) DestroyWindow(hwnd);

  SendToWindow(hWnd, WM_DESTROY, 0, 0);

  record = FindWindowRecord(hWnd);
  if (record != nullptr) {
    // A context still current on the window would draw into nothing.
    if (ActiveGlSystem() != nullptr) ActiveGlSystem()->releaseWindow(*record);
    if (ActiveWindowSystem() != nullptr) ActiveWindowSystem()->destroy(*record);
  }
  windowCore.messageQueue.DiscardWindow(hWnd);
  windowCore.windows.erase(reinterpret_cast<uintptr_t>(hWnd));
  return TRUE;
}

int GetSystemMetrics(int nIndex) {
  const WindowSystem* system = ActiveWindowSystem();
  if (system == nullptr || (nIndex != SM_CXSCREEN && nIndex != SM_CYSCREEN)) return 0;
  return nIndex == SM_CXSCREEN ? system->screenWidth() : system->screenHeight();
}

int ShowCursor(BOOL bShow) {
  const bool wasHidden = CursorHidden();
  windowCore.cursorDisplayCounter += bShow != FALSE ? 1 : -1;
  if (wasHidden != CursorHidden() && ActiveWindowSystem() != nullptr) {
    ActiveWindowSystem()->cursorVisibilityChanged();
  }
  return windowCore.cursorDisplayCounter;
}

bool CursorHidden() {
  return windowCore.cursorDisplayCounter < 0;
}

WindowRecord* FindWindowRecord(HWND hwnd) {
  const auto found = windowCore.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return found != windowCore.windows.end() ? &found->second : nullptr;
}

WindowRecord* FindWindowRecordOfDc(HDC dc) {
  if (dc == nullptr) return nullptr;
  for (auto& entry : windowCore.windows) {
    if (entry.second.dc == dc) return &entry.second;
  }
  return nullptr;
}

std::map<uintptr_t, WindowRecord>& WindowRecords() {
  return windowCore.windows;
}

LRESULT SendToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowRecord* record = FindWindowRecord(hwnd);
  if (record == nullptr) return 0;
  return record->procedure(hwnd, message, wParam, lParam);
}
