// MessageBoxA as a modal X11 dialog (the X11 window system's messageBox): the text in lines, the
// caption as the title, one OK button. Return, Space, Escape, a click on OK or the window manager's
// close button dismiss it; meanwhile the thread's messages are dispatched. In an embedded run, and
// without a display, the caption and the text go to standard error instead. Tests and tools find
// the dialog by its WM_CLASS instance name "lumora-message-box" and read its text from the
// _LUMORA_MESSAGE_TEXT property and the OK button's rectangle (x, y, width,
// height in the dialog) from _LUMORA_OK_BUTTON.

#include "platform/x11/x11_message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/posix/posix_messages.h"
#include "platform/win32.h"
#include "platform/window_core/message_box_look.h"
#include "platform/window_core/window_core.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_host_window.h"
#include "platform/x11/x11_state.h"
#include "platform/x11/x11_window.h"

struct X11MessageBox {
  HWND hwnd = nullptr;
  std::vector<std::string> lines;
  std::string caption;
  XFontStruct* font = nullptr;
  bool fontLoaded = false;
  GC gc = nullptr;
  int ascent = 10;
  int lineHeight = 13;
  int width = 0;
  int height = 0;
  // Drawn by the box itself when no window manager frames it.
  int titleHeight = 0;
  int buttonX = 0;
  int buttonY = 0;
  int buttonWidth = 0;
  int buttonHeight = 0;
  bool buttonHeld = false;
  bool done = false;
};

namespace {

X11MessageBox* FindBox(HWND hwnd) {
  for (X11MessageBox* box : x11Layer.openBoxes) {
    if (box->hwnd == hwnd) return box;
  }
  return nullptr;
}

int TextWidth(const X11MessageBox& box, const std::string& text) {
  const int length = static_cast<int>(std::min<size_t>(text.size(), 0x7fff));
  if (box.font == nullptr) return length * 6;
  return XTextWidth(box.font, text.data(), length);
}

void DrawText(Display* display, Window window, const X11MessageBox& box, int x, int baseline,
              const std::string& text) {
  const int length = static_cast<int>(std::min<size_t>(text.size(), 0x7fff));
  XDrawString(display, window, box.gc, x, baseline, text.data(), length);
}

void LoadFont(Display* display, X11MessageBox& box) {
  box.font = XLoadQueryFont(display, "fixed");
  box.fontLoaded = box.font != nullptr;
  // Every server has a default font, which a new GC draws with.
  if (box.font == nullptr) {
    box.font = XQueryFont(display, XGContextFromGC(DefaultGC(display, DefaultScreen(display))));
  }
  if (box.font != nullptr) {
    box.ascent = box.font->ascent;
    box.lineHeight = std::max(1, box.font->ascent + box.font->descent);
  }
}

// Sizes the box to its text, within the primary monitor; a text too large
// for it is cut off at the edges.
void Lay(X11MessageBox& box, bool drawsTitle) {
  const X11Monitor monitor = X11PrimaryMonitor();
  int textWidth = kMessageBoxMinimumTextWidth;
  for (const std::string& line : box.lines) textWidth = std::max(textWidth, TextWidth(box, line));
  box.buttonWidth = std::max(kMessageBoxMinimumButtonWidth,
                             TextWidth(box, kMessageBoxButtonText) + 2 * kMessageBoxMargin);
  box.buttonHeight = box.lineHeight + 12;
  box.titleHeight = drawsTitle ? box.lineHeight + 10 : 0;
  const long textHeight = static_cast<long>(box.lines.size()) * box.lineHeight;
  const long height = box.titleHeight + kMessageBoxMargin + textHeight + kMessageBoxMargin +
                      box.buttonHeight + kMessageBoxMargin;
  box.width = std::max(1, std::min(std::max(textWidth, box.buttonWidth) + 2 * kMessageBoxMargin,
                                   std::max(1, monitor.width)));
  box.height = static_cast<int>(
      std::max(1L, std::min(height, static_cast<long>(std::max(1, monitor.height)))));
  box.buttonX = (box.width - box.buttonWidth) / 2;
  box.buttonY = box.height - kMessageBoxMargin - box.buttonHeight;
}

void Paint(X11MessageBox& box) {
  Display* display = X11OpenedDisplay();
  const X11Window* record = X11FindWindow(box.hwnd);
  if (display == nullptr || record == nullptr || box.gc == nullptr) return;
  const Window window = record->window;
  XSetForeground(display, box.gc, X11PixelOf(kMessageBoxFaceColour));
  XFillRectangle(display, window, box.gc, 0, 0, static_cast<unsigned>(box.width),
                 static_cast<unsigned>(box.height));
  if (box.titleHeight > 0) {
    XSetForeground(display, box.gc, X11PixelOf(kMessageBoxTitleColour));
    XFillRectangle(display, window, box.gc, 0, 0, static_cast<unsigned>(box.width),
                   static_cast<unsigned>(box.titleHeight));
    XSetForeground(display, box.gc, X11PixelOf(kMessageBoxTitleTextColour));
    DrawText(display, window, box, 8, (box.titleHeight - box.lineHeight) / 2 + box.ascent,
             box.caption);
  }
  XSetForeground(display, box.gc, X11PixelOf(kMessageBoxTextColour));
  int baseline = box.titleHeight + kMessageBoxMargin + box.ascent;
  for (const std::string& line : box.lines) {
    if (baseline - box.ascent > box.buttonY) break;
    DrawText(display, window, box, kMessageBoxMargin, baseline, line);
    baseline += box.lineHeight;
  }
  XSetForeground(display, box.gc, X11PixelOf(kMessageBoxButtonColour));
  XFillRectangle(display, window, box.gc, box.buttonX, box.buttonY,
                 static_cast<unsigned>(box.buttonWidth), static_cast<unsigned>(box.buttonHeight));
  XSetForeground(display, box.gc, X11PixelOf(kMessageBoxButtonEdgeColour));
  XDrawRectangle(display, window, box.gc, box.buttonX, box.buttonY,
                 static_cast<unsigned>(box.buttonWidth - 1),
                 static_cast<unsigned>(box.buttonHeight - 1));
  XSetForeground(display, box.gc, X11PixelOf(kMessageBoxTextColour));
  DrawText(display, window, box,
           box.buttonX + (box.buttonWidth - TextWidth(box, kMessageBoxButtonText)) / 2,
           box.buttonY + (box.buttonHeight - box.lineHeight) / 2 + box.ascent,
           kMessageBoxButtonText);
  XFlush(display);
}

bool OnButton(const X11MessageBox& box, LPARAM lParam) {
  const int x = static_cast<int16_t>(LOWORD(lParam));
  const int y = static_cast<int16_t>(HIWORD(lParam));
  return x >= box.buttonX && x < box.buttonX + box.buttonWidth && y >= box.buttonY &&
         y < box.buttonY + box.buttonHeight;
}

LRESULT CALLBACK BoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  X11MessageBox* box = FindBox(hwnd);
  if (box == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case kWmPaint:
      Paint(*box);
      return 0;
    case WM_KEYDOWN:
      if (wParam == kVkReturn || wParam == kVkSpace || wParam == kVkEscape) box->done = true;
      return 0;
    case WM_LBUTTONDOWN:
      box->buttonHeld = OnButton(*box, lParam);
      return 0;
    case WM_LBUTTONUP:
      // A button acts when it is released over itself, having been pressed there.
      if (box->buttonHeld && OnButton(*box, lParam)) box->done = true;
      box->buttonHeld = false;
      return 0;
    case WM_CLOSE:
      box->done = true;
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void DescribeBox(Display* display, Window window, const X11MessageBox& box, const char* text,
                 bool managed) {
  const std::string allText = text;
  XChangeProperty(display, window, X11Atom("_LUMORA_MESSAGE_TEXT"), X11Atom("UTF8_STRING"), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(allText.data()),
                  static_cast<int>(allText.size()));
  const long button[4] = {box.buttonX, box.buttonY, box.buttonWidth, box.buttonHeight};
  XChangeProperty(display, window, X11Atom("_LUMORA_OK_BUTTON"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(button), 4);
  const Atom dialog = X11Atom("_NET_WM_WINDOW_TYPE_DIALOG");
  XChangeProperty(display, window, X11Atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialog), 1);
  if (managed) {
    XSizeHints hints = {};
    hints.flags = USPosition | USSize | PMinSize | PMaxSize;
    long supplied = 0;
    XGetWMNormalHints(display, window, &hints, &supplied);
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = hints.max_width = box.width;
    hints.min_height = hints.max_height = box.height;
    XSetWMNormalHints(display, window, &hints);
  }
}

// Dispatches the thread's messages until the box is done. A WM_QUIT ends the
// box too; it is posted again for the caller's own loop, as Win32's modal
// loops do; so does the box window's destruction by someone else.
void RunModalLoop(X11MessageBox& box) {
  bool quit = false;
  int quitCode = 0;
  while (!box.done && !quit) {
    MSG message;
    while (!box.done && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = true;
        quitCode = static_cast<int>(message.wParam);
        break;
      }
      DispatchMessageA(&message);
    }
    if (FindWindowRecord(box.hwnd) == nullptr) break;
    if (!box.done && !quit) X11WaitForEvents(-1);
  }
  if (quit) PostQuitMessage(quitCode);
}

}  // namespace

int X11ShowMessageBox(HWND owner, const char* text, const char* caption, UINT) {
  text = text != nullptr ? text : "";
  // Win32's title for a box without a caption.
  caption = caption != nullptr ? caption : "Error";
  Display* display = X11Display();
  // Inside a host window nobody could dismiss a box (a locker holds the
  // input), so the text goes where the daemons log their savers' output.
  // Once the host has gone, it would speak only of what the loss caused.
  if (display == nullptr || X11Embedded()) {
    if (x11Layer.hostLost) return IDOK;
    if (*caption != '\0') PrintLayerMessage("%s", caption);
    PrintLayerMessage("%s", text);
    return IDOK;
  }

  // A saver still waiting for its first frame shows now, black, so that the
  // box has it behind it as it always has.
  X11MapEveryWindowAwaitingItsFrame();
  // Over a window that holds the grabs (the full-screen saver) the box has to
  // take them and stay above it, so it is a popup drawing its own title.
  const HWND grabbing = X11GrabbingWindow();
  const bool managed = grabbing == nullptr;

  X11MessageBox box;
  box.lines = SplitMessageLines(text);
  box.caption = caption;
  LoadFont(display, box);
  Lay(box, !managed);

  const X11Monitor monitor = X11PrimaryMonitor();
  WindowCreation creation;
  creation.title = caption;
  creation.x = (monitor.width - box.width) / 2;
  creation.y = (monitor.height - box.height) / 2;
  creation.width = box.width;
  creation.height = box.height;
  creation.hasBackground = true;
  creation.background = kMessageBoxFaceColour;
  creation.instanceName = "lumora-message-box";
  creation.className = "Lumora";
  const HWND boxOwner = FindWindowRecord(owner) != nullptr ? owner : nullptr;

  x11Layer.openBoxes.push_back(&box);
  box.hwnd = CreateLayerWindow(BoxProcedure, boxOwner, !managed, ArrowCursorHandle(), creation);
  if (box.hwnd != nullptr) {
    WindowRecord* ownerRecord = FindWindowRecord(boxOwner);
    const bool ownerWasDisabled = ownerRecord != nullptr && ownerRecord->disabled;
    if (ownerRecord != nullptr) ownerRecord->disabled = true;

    const Window window = X11FindWindow(box.hwnd)->window;
    // The GC is made for the box window, whose depth may not be the root's.
    box.gc = XCreateGC(display, window, 0, nullptr);
    if (box.fontLoaded) XSetFont(display, box.gc, box.font->fid);
    DescribeBox(display, window, box, text, managed);
    ShowWindow(box.hwnd, SW_SHOW);
    if (grabbing != nullptr) X11TakeGrabs(box.hwnd);
    RunModalLoop(box);
    DestroyWindow(box.hwnd);

    if (WindowRecord* stillOwner = FindWindowRecord(boxOwner)) {
      stillOwner->disabled = ownerWasDisabled;
    }
    if (X11FindWindow(grabbing) != nullptr) X11TakeGrabs(grabbing);
  }
  x11Layer.openBoxes.erase(std::find(x11Layer.openBoxes.begin(), x11Layer.openBoxes.end(), &box));

  if (box.fontLoaded) {
    XFreeFont(display, box.font);
  } else if (box.font != nullptr) {
    XFreeFontInfo(nullptr, box.font, 1);
  }
  if (box.gc != nullptr) XFreeGC(display, box.gc);
  XFlush(display);
  return IDOK;
}
