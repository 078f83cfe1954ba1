/*
 * Acts as an X client of its own for the tests: it makes and changes host windows, inspects the
 * window tree, copies pixels, and counts drawings and input. Everything runs over the one
 * connection the constructor opens, which must have succeeded before other methods are called.
 * Events selected on that connection collect in Xlib's queue until Pump turns them into counters,
 * which the waiting and counting methods read. Methods that change a window end in a round trip,
 * so the server has carried out the change when they return.
 */
#include "tests/host/host_window_client.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include "tests/host/child_process.h"

namespace {

Display* AsDisplay(void* display) {
  return static_cast<Display*>(display);
}

// Windows the test looks at may vanish at any moment (that is what some
// tests do); a request on one that has gone is no failure of the test.
int IgnoreError(Display*, XErrorEvent*) {
  // Xlib ignores the value. Returning at all is what counts, because the default handler would end
  // the process.
  return 0;
}

constexpr long kInputMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | PointerMotionHintMask | Button1MotionMask |
                            Button2MotionMask | Button3MotionMask | Button4MotionMask |
                            Button5MotionMask | ButtonMotionMask;

// Appends the descendants of `window`, not the window itself, each one ahead of its own children.
// A window that vanishes during the walk fails its query and merely contributes no children.
void CollectTree(Display* d, Window window, std::vector<Window>* out) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    out->push_back(children[i]);
    CollectTree(d, children[i], out);
  }
  if (children != nullptr) XFree(children);
}

}  // namespace

HostWindowClient::HostWindowClient(const std::string& displayName) {
  // The handler belongs to the whole process, not to this connection, and stays in place after
  // this object is destroyed.
  XSetErrorHandler(IgnoreError);
  display_ = XOpenDisplay(displayName.c_str());
  if (display_ == nullptr) return;
  int errorBase = 0;
  if (!XDamageQueryExtension(AsDisplay(display_), &damageEventBase_, &errorBase)) {
    // Marks DAMAGE as absent: WatchDrawing refuses to start, and Pump compares with -1 + 0, a type
    // no event has.
    damageEventBase_ = -1;
  }
}

HostWindowClient::~HostWindowClient() {
  if (display_ != nullptr) XCloseDisplay(AsDisplay(display_));
}

void HostWindowClient::Sync() const {
  // False keeps the queued events. The round trip also brings in errors of earlier requests, so
  // they reach the handler here.
  XSync(AsDisplay(display_), False);
}

unsigned long HostWindowClient::CreateHost(int x, int y, int width, int height,
                                           uint32_t background) {
  Display* d = AsDisplay(display_);
  const Window window =
      XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, 0, background);
  XSetWindowAttributes attributes = {};
  // Set before mapping, so that a window manager leaves position, size and parent alone.
  attributes.override_redirect = True;
  XChangeWindowAttributes(d, window, CWOverrideRedirect, &attributes);
  XDefineCursor(d, window, XCreateFontCursor(d, XC_crosshair));
  // Selected before the map request; otherwise the MapNotify awaited below might never be sent to
  // this client.
  XSelectInput(d, window, StructureNotifyMask);
  XMapWindow(d, window);
  const long long deadline = NowMilliseconds() + 10000;
  XEvent event;
  // A check that finds nothing flushes the output buffer, which is what sends the map request.
  // After ten seconds the wait ends and the id is returned all the same.
  while (NowMilliseconds() < deadline && !XCheckTypedWindowEvent(d, window, MapNotify, &event)) {
    PauseMilliseconds(5);
  }
  return window;
}

unsigned long HostWindowClient::CreateInputOnly() {
  Display* d = AsDisplay(display_);
  XSetWindowAttributes attributes = {};
  // An InputOnly window must have depth 0 and border 0. It has no pixels, and it is left unmapped.
  const Window window = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, InputOnly,
                                      CopyFromParent, 0, &attributes);
  Sync();
  return window;
}

unsigned long HostWindowClient::GoneWindowId() {
  Display* d = AsDisplay(display_);
  const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  // The id was valid once, and after the round trip the server no longer knows it, so another
  // client can be handed it at once.
  XDestroyWindow(d, window);
  Sync();
  return window;
}

void HostWindowClient::Resize(unsigned long window, int width, int height) {
  XResizeWindow(AsDisplay(display_), window, static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  Sync();
}

void HostWindowClient::Destroy(unsigned long window) {
  XDestroyWindow(AsDisplay(display_), window);
  Sync();
}

void HostWindowClient::Focus(unsigned long window) {
  // The server refuses focus for a window that is not viewable; that error is swallowed and the
  // focus stays where it was.
  XSetInputFocus(AsDisplay(display_), window, RevertToParent, CurrentTime);
  Sync();
}

void HostWindowClient::MarkVirtualRoot(unsigned long window) {
  Display* d = AsDisplay(display_);
  const Window self = window;
  // The property's value is the window's own id. Xlib takes format 32 data as an array of long,
  // whatever the size of long, so a Window can be passed directly.
  XChangeProperty(d, window, XInternAtom(d, "__SWM_VROOT", False), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&self), 1);
  Sync();
}

unsigned long HostWindowClient::Root() const {
  return DefaultRootWindow(AsDisplay(display_));
}

unsigned long HostWindowClient::ParentOf(unsigned long window) const {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  // Gives 0 for a window that has gone, and also for the root, whose parent is None.
  if (!XQueryTree(AsDisplay(display_), window, &root, &parent, &children, &count)) return 0;
  if (children != nullptr) XFree(children);
  return parent;
}

// Direct children only, in stacking order from bottom to top; empty both for a childless window
// and for one that has gone.
std::vector<unsigned long> HostWindowClient::ChildrenOf(unsigned long window) const {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<unsigned long> found;
  if (!XQueryTree(AsDisplay(display_), window, &root, &parent, &children, &count)) return found;
  found.assign(children, children + count);
  if (children != nullptr) XFree(children);
  return found;
}

unsigned long HostWindowClient::WindowOfProcess(pid_t pid, unsigned long top) const {
  Display* d = AsDisplay(display_);
  std::vector<Window> all;
  // `top` itself is not examined. Since parents precede their children in the list, the outermost
  // matching window on a branch wins.
  CollectTree(d, top != 0 ? top : DefaultRootWindow(d), &all);
  const Atom property = XInternAtom(d, "_NET_WM_PID", False);
  for (Window window : all) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool match = false;
    // A missing property still answers Success, but with format 0 and no items, hence the further
    // checks. Format 32 data arrives as long, so it is read as one.
    if (XGetWindowProperty(d, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        format == 32 && items == 1) {
      match = *reinterpret_cast<const long*>(data) == static_cast<long>(pid);
    }
    if (data != nullptr) XFree(data);
    if (match) return window;
  }
  return 0;
}

size_t HostWindowClient::WindowCount() const {
  Display* d = AsDisplay(display_);
  std::vector<Window> all;
  CollectTree(d, DefaultRootWindow(d), &all);
  return all.size();
}

// On failure the outputs are left untouched. The size excludes the border.
bool HostWindowClient::SizeOf(unsigned long window, int* width, int* height) const {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(AsDisplay(display_), window, &attributes)) return false;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

int HostWindowClient::SamplesOf(unsigned long window) const {
  Display* d = AsDisplay(display_);
  XWindowAttributes attributes;
  // -1 means no answer: the window has gone, or no framebuffer configuration carries its visual. 0
  // means a visual without multisampling.
  if (!XGetWindowAttributes(d, window, &attributes) || attributes.visual == nullptr) return -1;
  const VisualID visual = XVisualIDFromVisual(attributes.visual);
  int count = 0;
  GLXFBConfig* configs = glXGetFBConfigs(d, XScreenNumberOfScreen(attributes.screen), &count);
  int samples = -1;
  for (int i = 0; i < count && samples < 0; ++i) {
    int id = 0;
    if (glXGetFBConfigAttrib(d, configs[i], GLX_VISUAL_ID, &id) != Success ||
        static_cast<VisualID>(id) != visual) {
      continue;
    }
    int buffers = 0;
    int perPixel = 0;
    glXGetFBConfigAttrib(d, configs[i], GLX_SAMPLE_BUFFERS, &buffers);
    glXGetFBConfigAttrib(d, configs[i], GLX_SAMPLES, &perPixel);
    // With one sample buffer and 4 samples this gives 4; without buffers it gives 0. Either value
    // ends the loop, so the first configuration with the visual decides.
    samples = buffers > 0 ? perPixel : 0;
  }
  if (configs != nullptr) XFree(configs);
  return samples;
}

bool HostWindowClient::IsOverrideRedirect(unsigned long window) const {
  XWindowAttributes attributes;
  return XGetWindowAttributes(AsDisplay(display_), window, &attributes) &&
         attributes.override_redirect;
}

void HostWindowClient::SelectInput(unsigned long window) {
  // Replaces this client's whole earlier selection on the window. Only one client at a time may
  // select ButtonPress there; a second one's request fails as a whole, and silently here.
  XSelectInput(AsDisplay(display_), window,
               StructureNotifyMask | KeyPressMask | ButtonPressMask | PointerMotionMask);
  Sync();
}

long HostWindowClient::EventMaskOfAll(unsigned long window) const {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(AsDisplay(display_), window, &attributes)) return 0;
  // The union of what all clients have selected, this one included, so a test's own SelectInput
  // shows up in it too.
  return attributes.all_event_masks;
}

bool HostWindowClient::HoldsInput(long mask) {
  return (mask & kInputMask) != 0;
}

Picture HostWindowClient::Capture(unsigned long window) const {
  Picture picture;
  int width = 0;
  int height = 0;
  if (!SizeOf(window, &width, &height)) return picture;
  XImage* image = XGetImage(AsDisplay(display_), window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // Reading fails for an unmapped window, or one that shrank after its size was taken. The picture
  // then stays empty, as its size is set only below.
  if (image == nullptr) return picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rows follow each other from the top: at width 640, pixel (3, 2) is at 2 * 640 + 3 = 1283.
      // The mask drops bits above the 24 of colour.
      picture.pixels[static_cast<size_t>(y) * width + x] =
          static_cast<uint32_t>(XGetPixel(image, x, y) & 0xffffff);
    }
  }
  XDestroyImage(image);
  return picture;
}

bool HostWindowClient::WatchDrawing(unsigned long window) {
  if (damageEventBase_ < 0) return false;
  Display* d = AsDisplay(display_);
  // One window is watched at a time; a new watch ends the previous one.
  if (damage_ != 0) XDamageDestroy(d, damage_);
  // Reports only when the damaged region turns from empty to non-empty, so drawings that come
  // before Pump empties it again count as one.
  damage_ = XDamageCreate(d, window, XDamageReportNonEmpty);
  Sync();
  return damage_ != 0;
}

// Takes what has arrived without blocking; events of other kinds are dropped. Only the first
// created child is kept until WaitForChildCreated clears it.
void HostWindowClient::Pump() {
  Display* d = AsDisplay(display_);
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == damageEventBase_ + XDamageNotify) {
      ++drawingsSeen_;
      // Emptied again, so that the next drawing reports anew.
      XDamageSubtract(d, damage_, None, None);
    } else if (event.type == KeyPress) {
      ++keyPresses_;
    } else if (event.type == ButtonPress) {
      ++buttonPresses_;
    } else if (event.type == CreateNotify && createdChild_ == 0) {
      createdChild_ = event.xcreatewindow.window;
    }
  }
}

bool HostWindowClient::WaitForFreshDrawings(int count, int timeoutMilliseconds) {
  Display* d = AsDisplay(display_);
  if (damage_ == 0) return false;
  // Whatever was reported before the round trip may predate what the test
  // did before calling; it is dropped.
  Sync();
  Pump();
  // Empties the region even if no report was pending, so that the next drawing makes a new one.
  // The second round trip then clears out reports sent before this took effect.
  XDamageSubtract(d, damage_, None, None);
  Sync();
  Pump();
  drawingsSeen_ = 0;
  const long long deadline = NowMilliseconds() + timeoutMilliseconds;
  while (drawingsSeen_ < count && NowMilliseconds() < deadline) {
    pollfd readable = {ConnectionNumber(d), POLLIN, 0};
    XFlush(d);
    // Sleeps at most 50 ms at a time, so the deadline is noticed even if nothing is drawn.
    poll(&readable, 1, 50);
    Pump();
  }
  return drawingsSeen_ >= count;
}

int HostWindowClient::KeyPressesSeen() {
  // The round trip brings in presses the server has already sent. The count is a running total,
  // and needs SelectInput on the window beforehand.
  Sync();
  Pump();
  return keyPresses_;
}

int HostWindowClient::ButtonPressesSeen() {
  Sync();
  Pump();
  return buttonPresses_;
}

unsigned long HostWindowClient::WaitForChildCreated(unsigned long host, int timeoutMilliseconds) {
  Display* d = AsDisplay(display_);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, host, &attributes)) return 0;
  // Added to the present mask, since a selection replaces the old one. Children created earlier
  // are not announced, so the wait must begin before the child appears.
  XSelectInput(d, host, attributes.your_event_mask | SubstructureNotifyMask);
  createdChild_ = 0;
  Sync();
  const long long deadline = NowMilliseconds() + timeoutMilliseconds;
  while (createdChild_ == 0 && NowMilliseconds() < deadline) {
    pollfd readable = {ConnectionNumber(d), POLLIN, 0};
    // The round trip may already have queued the event inside Xlib, where poll cannot see it; the
    // short limit lets Pump find it soon.
    poll(&readable, 1, 20);
    Pump();
  }
  return createdChild_;
}
