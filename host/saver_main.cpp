// The executable's entry: the command-line mode switch, the screensaver's
// start-up and its frame loop. Compiled into the executable itself, so that
// the Windows C runtime finds WinMain.

#include "host/module_folder.h"
#include "host/render_frame.h"
#include "host/saver_mode.h"
#include "host/saver_state.h"
#include "host/saver_window.h"
#include "host/scene_assembly.h"
#include "platform/gl.h"
#include "platform/path.h"
#include "platform/win32.h"

namespace {

constexpr DWORD kModulePathSize = 256;

// Makes the executable's folder the working directory, so that the data
// folder beside it is found by its relative paths.
void EnterModuleFolder() {
  char modulePath[kModulePathSize];
  const DWORD length = GetModuleFileNameA(nullptr, modulePath, kModulePathSize);
  // A path that did not fit comes back cut short (and older Windows leave it
  // unterminated): its folder could be the wrong one, so the working
  // directory is left as it is, as it is for a path without a separator.
  if (length == 0 || length >= kModulePathSize) return;
  modulePath[length] = '\0';
  if (CutToFolder(modulePath, kPathSeparator)) SetCurrentDirectoryA(modulePath);
}

bool RegisterSaverClass(HINSTANCE hInstance) {
  WNDCLASSA windowClass = {};
  windowClass.style = 0;
  windowClass.lpfnWndProc = SaverWndProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = hInstance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = kSaverWindowClass;
  return RegisterClassA(&windowClass) != 0;
}

int RunScreensaver(HINSTANCE hInstance) {
  EnterModuleFolder();
  if (!RegisterSaverClass(hInstance)) return 0;
  const HWND window =
      CreateWindowExA(0, kSaverWindowClass, "Lumora", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                      0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                      nullptr, hInstance, nullptr);
  // Without a window no destruction handler would ever set quitRequested,
  // and the loop below would never end.
  if (window == nullptr) return 0;

  ShowCursor(FALSE);
  MSG message = {};
  for (;;) {
    if (saverState.renderingEnabled) RenderFrame();
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
      DispatchMessageA(&message);
    }
    if (saverState.quitRequested) break;
  }
  ShowCursor(TRUE);
  return static_cast<int>(message.wParam);
}

}  // namespace

void RenderFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SceneFrameWork();
  SwapBuffers(saverState.hdc);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int) {
  switch (ChooseSaverMode(lpCmdLine)) {
    case SaverMode::kConfigure:
      MessageBoxA(nullptr, "No configuration available", "", MB_OK);
      return 0;
    case SaverMode::kScreensaver:
      return RunScreensaver(hInstance);
    case SaverMode::kExit:
      break;
  }
  return 0;
}
