#pragma once

// A second X client for tests: it drives the server's input through the XTest
// extension and looks at windows, properties, pixels and the cursor from the
// outside, as another program would. It names no X type, so that a test can
// include it beside the system's headers.

#include <cstdint>
#include <string>
#include <vector>

class XTestClient {
 public:
  XTestClient();
  ~XTestClient();
  XTestClient(const XTestClient&) = delete;
  XTestClient& operator=(const XTestClient&) = delete;

  bool IsOpen() const { return display_ != nullptr; }

  // Input through XTest, as from real devices; each call waits until the
  // server has taken it. Keys are X keysyms ("Return", "a", "F10", "Alt_L").
  void PressKey(const char* keysym);
  void ReleaseKey(const char* keysym);
  void TapKey(const char* keysym);
  void PressButton(unsigned button);
  void ReleaseButton(unsigned button);
  void MovePointer(int x, int y);

  struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };
  Geometry ScreenSize() const;

  // Top-level windows that are shown and whose WM_CLASS instance or class
  // name is `name`.
  std::vector<unsigned long> ShownWindowsOfClass(const char* name) const;
  Geometry RootGeometry(unsigned long window) const;
  bool IsOverrideRedirect(unsigned long window) const;
  // A text property as its bytes; `exists` tells an empty one from none.
  std::string TextProperty(unsigned long window, const char* property, bool* exists) const;
  std::vector<long> CardinalProperty(unsigned long window, const char* property) const;
  // 0xRRGGBB of one pixel of a window.
  uint32_t PixelAt(unsigned long window, int x, int y) const;
  // The number of distinct colours within a window's rectangle.
  size_t ColourCount(unsigned long window, int x, int y, int width, int height) const;

  // Whether the cursor the server shows has no visible pixel.
  bool CursorIsInvisible() const;
  // Whether another client holds the keyboard grab: this client cannot take it.
  bool KeyboardIsGrabbedByAnother() const;
  // Holds the pointer grab, as a program with a menu open does, and lets it
  // go again; false if another client holds it.
  bool GrabPointer();
  void UngrabPointer();
  // Asks a window to close as a window manager does (WM_DELETE_WINDOW).
  void RequestClose(unsigned long window);
  void Resize(unsigned long window, int width, int height);

  // Draws one pixel of 0xRRGGBB into a true-colour window, as if its owner
  // had; the owner is not told.
  void FillPixel(unsigned long window, int x, int y, uint32_t colour);
  // Clears a rectangle of a window to its background and sends its owner
  // the exposure, which asks it to paint.
  void SendExposure(unsigned long window, int x, int y, int width, int height);

  // Counts the drawing requests that reach `window` (DAMAGE): each frame a
  // program presents is one. False if the server lacks the extension.
  bool WatchDrawing(unsigned long window);
  // Starts the count afresh once the server has taken every request this
  // client sent: what is counted from here was drawn after them.
  void StartCountingDrawings();
  // The drawing requests counted since then, as far as they have arrived.
  int64_t DrawingsCounted();

 private:
  void Sync() const;
  // Adds the drawing reports among the events that have arrived.
  void TakeDrawingReports();
  void* display_ = nullptr;  // Display*
  unsigned long damage_ = 0;
  int damageEventBase_ = 0;
  int64_t drawings_ = 0;
};
