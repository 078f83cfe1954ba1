#pragma once

// The test as the program that hosts the saver: an X client that makes host
// windows as a screensaver daemon does, looks at the window tree and pixels
// from outside, sees the saver's drawing through the Damage extension, and
// changes or destroys the host. It names no X type, so that a test can
// include it beside anything else.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// The contents of a window, 0xRRGGBB per pixel, rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class HostWindowClient {
 public:
  explicit HostWindowClient(const std::string& displayName);
  ~HostWindowClient();
  HostWindowClient(const HostWindowClient&) = delete;
  HostWindowClient& operator=(const HostWindowClient&) = delete;

  bool IsOpen() const { return display_ != nullptr; }

  // A shown top-level window filled with `background` (0xRRGGBB) that shows
  // a crosshair cursor. It selects no input at first.
  unsigned long CreateHost(int x, int y, int width, int height, uint32_t background);
  // Selects key presses, button presses and motion on the window, as a
  // daemon does on its own.
  void SelectInput(unsigned long window);
  unsigned long CreateInputOnly();
  // An id that named a window of this client, which is gone now.
  unsigned long GoneWindowId();
  void Resize(unsigned long window, int width, int height);
  void Destroy(unsigned long window);
  // Gives the window the keyboard focus.
  void Focus(unsigned long window);
  // Names the window the virtual root in its own __SWM_VROOT property, as
  // window managers with a virtual root do.
  void MarkVirtualRoot(unsigned long window);

  unsigned long Root() const;
  // 0 when the window is gone.
  unsigned long ParentOf(unsigned long window) const;
  std::vector<unsigned long> ChildrenOf(unsigned long window) const;
  // The window whose _NET_WM_PID is `pid`, anywhere below `top` (the root
  // when 0); 0 if none.
  unsigned long WindowOfProcess(pid_t pid, unsigned long top = 0) const;
  // Every window below the root, at any depth.
  size_t WindowCount() const;
  bool SizeOf(unsigned long window, int* width, int* height) const;
  bool IsOverrideRedirect(unsigned long window) const;
  // The samples a pixel of the GLX configuration of the window's visual (0
  // for one); -1 when the window is gone or GLX describes no configuration
  // of its visual.
  int SamplesOf(unsigned long window) const;
  // The events that any client selects on the window.
  long EventMaskOfAll(unsigned long window) const;
  // Whether the mask holds any keyboard, button or pointer-motion event.
  static bool HoldsInput(long mask);

  Picture Capture(unsigned long window) const;

  // Starts counting the drawings into the window.
  bool WatchDrawing(unsigned long window);
  // After a round trip, forgets the drawings so far and waits for `count`
  // more; false if they do not come in time.
  bool WaitForFreshDrawings(int count, int timeoutMilliseconds);
  // Key presses and button presses the host windows have received so far.
  int KeyPressesSeen();
  int ButtonPressesSeen();

  // Waits until a window is made inside `host`, and answers it (0 if none
  // came in time).
  unsigned long WaitForChildCreated(unsigned long host, int timeoutMilliseconds);

  void Sync() const;

 private:
  void Pump();
  void* display_ = nullptr;  // Display*
  unsigned long damage_ = 0;
  int damageEventBase_ = 0;
  int drawingsSeen_ = 0;
  int keyPresses_ = 0;
  int buttonPresses_ = 0;
  unsigned long createdChild_ = 0;
};
