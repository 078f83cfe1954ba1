/*
 * Opens a connection of its own to the X server, separate from that of the program under test, and
 * sends input, reads windows or counts drawing over it. Calls that send input or change a window
 * end in a round trip, so the server has processed the request when they return, though the
 * program under test may not have reacted yet. A window that vanishes yields an empty, zero or
 * false answer, because one process-wide error handler drops errors on these connections. Drawing
 * is counted from damage events: WatchDrawing must succeed first, StartCountingDrawings sets the
 * zero point, and DrawingsCounted collects what has arrived since.
 */
#include "tests/support/x_test_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <set>

namespace {

Display* AsDisplay(void* display) {
  return static_cast<Display*>(display);
}

// The windows a test client looks at belong to other programs, which may
// destroy them at any moment: an error on a test client's connection is a
// window that has gone, and its call answers as for nothing found. Errors on
// other connections go to the handler that was there before.
std::set<Display*> testDisplays;
XErrorHandler otherHandler = nullptr;
// Xlib has one error handler for the whole process, so it is installed once, by the first client
// that opens. A second installation would get IgnoreTestClientErrors back as the previous handler,
// and it would then call itself without end for errors on other connections.
bool handlerInstalled = false;

int IgnoreTestClientErrors(Display* display, XErrorEvent* error) {
  if (testDisplays.count(display) != 0) return 0;
  return otherHandler != nullptr ? otherHandler(display, error) : 0;
}

}  // namespace

// Connects to the display named by the DISPLAY environment variable. On failure display_ stays
// null; the other methods pass it to Xlib unchecked, so a test has to ask IsOpen first.
XTestClient::XTestClient() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return;
  display_ = d;
  testDisplays.insert(d);
  if (!handlerInstalled) {
    otherHandler = XSetErrorHandler(IgnoreTestClientErrors);
    handlerInstalled = true;
  }
}

XTestClient::~XTestClient() {
  if (display_ == nullptr) return;
  // Closing frees the damage object too, if its window has not taken it along.
  XCloseDisplay(AsDisplay(display_));
  // Erased only after closing: XCloseDisplay still syncs with the server, and an error that
  // arrives then must find the connection in the set to be ignored. The pointer serves only as a
  // key here and is not followed.
  testDisplays.erase(AsDisplay(display_));
}

void XTestClient::Sync() const {
  // False keeps the events already queued; True would throw away damage reports that have not been
  // counted yet.
  XSync(AsDisplay(display_), False);
}

void XTestClient::PressKey(const char* keysym) {
  Display* d = AsDisplay(display_);
  // The name becomes a keysym and then the key that carries it. No modifier is pressed along with
  // it, so "A" and "a" press the same key. The last argument is a delay in milliseconds;
  // CurrentTime is 0, which means at once.
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(keysym)), True, CurrentTime);
  Sync();
}

void XTestClient::ReleaseKey(const char* keysym) {
  Display* d = AsDisplay(display_);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(keysym)), False, CurrentTime);
  Sync();
}

void XTestClient::TapKey(const char* keysym) {
  PressKey(keysym);
  ReleaseKey(keysym);
}

void XTestClient::PressButton(unsigned button) {
  XTestFakeButtonEvent(AsDisplay(display_), button, True, CurrentTime);
  Sync();
}

void XTestClient::ReleaseButton(unsigned button) {
  XTestFakeButtonEvent(AsDisplay(display_), button, False, CurrentTime);
  Sync();
}

void XTestClient::MovePointer(int x, int y) {
  // The second argument is the screen number, and the position is absolute on that screen.
  XTestFakeMotionEvent(AsDisplay(display_), 0, x, y, CurrentTime);
  Sync();
}

XTestClient::Geometry XTestClient::ScreenSize() const {
  Display* d = AsDisplay(display_);
  Geometry size;
  size.width = DisplayWidth(d, DefaultScreen(d));
  size.height = DisplayHeight(d, DefaultScreen(d));
  return size;
}

std::vector<unsigned long> XTestClient::ShownWindowsOfClass(const char* name) const {
  Display* d = AsDisplay(display_);
  std::vector<unsigned long> found;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // Only direct children of the root are listed, from the bottom of the stacking order to the top,
  // and the result keeps that order. A window that a window manager has put inside a frame is not
  // among them.
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable) {
      continue;
    }
    XClassHint hint = {};
    if (!XGetClassHint(d, children[i], &hint)) continue;
    const std::string instance = hint.res_name != nullptr ? hint.res_name : "";
    const std::string className = hint.res_class != nullptr ? hint.res_class : "";
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    if (instance == name || className == name) found.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The attributes hold a position relative to the parent, so the window's own corner (0, 0) is
// translated to the root instead. A window that has gone gives all zeros.
XTestClient::Geometry XTestClient::RootGeometry(unsigned long window) const {
  Display* d = AsDisplay(display_);
  Geometry geometry;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, window, &attributes)) return geometry;
  Window child = 0;
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &geometry.x, &geometry.y, &child);
  geometry.width = attributes.width;
  geometry.height = attributes.height;
  return geometry;
}

bool XTestClient::IsOverrideRedirect(unsigned long window) const {
  XWindowAttributes attributes;
  return XGetWindowAttributes(AsDisplay(display_), window, &attributes) &&
         attributes.override_redirect;
}

std::string XTestClient::TextProperty(unsigned long window, const char* property,
                                      bool* exists) const {
  Display* d = AsDisplay(display_);
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  *exists = false;
  // The length counts units of 4 bytes, so up to 4 MiB are read. Any type is accepted, which
  // covers both STRING and UTF8_STRING; a missing property comes back as Success with type None.
  if (XGetWindowProperty(d, window, XInternAtom(d, property, False), 0, 1 << 20, False,
                         AnyPropertyType, &type, &format, &items, &after, &data) != Success) {
    return "";
  }
  std::string text;
  if (type != None && format == 8) {
    *exists = true;
    // Assigned by length, so zero bytes inside the value survive, as in WM_CLASS, which holds two
    // zero-terminated strings.
    text.assign(reinterpret_cast<const char*>(data), items);
  }
  if (data != nullptr) XFree(data);
  return text;
}

std::vector<long> XTestClient::CardinalProperty(unsigned long window, const char* property) const {
  Display* d = AsDisplay(display_);
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(d, window, XInternAtom(d, property, False), 0, 64, False, XA_CARDINAL,
                         &type, &format, &items, &after, &data) == Success &&
      format == 32) {
    // Xlib hands out items of format 32 as an array of long, even where long has 64 bits; reading
    // them as 32-bit integers would split each value in two.
    const long* numbers = reinterpret_cast<const long*>(data);
    values.assign(numbers, numbers + items);
  }
  if (data != nullptr) XFree(data);
  return values;
}

uint32_t XTestClient::PixelAt(unsigned long window, int x, int y) const {
  Display* d = AsDisplay(display_);
  XImage* image = XGetImage(d, window, x, y, 1, 1, AllPlanes, ZPixmap);
  // A window that is gone or not viewable, or a point outside it, gives 0, which a test cannot
  // tell from black.
  if (image == nullptr) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Keeps the low 24 bits: in a window of depth 32, 0xff102030 becomes 0x102030.
  return static_cast<uint32_t>(pixel & 0xffffff);
}

size_t XTestClient::ColourCount(unsigned long window, int x, int y, int width, int height) const {
  Display* d = AsDisplay(display_);
  XImage* image = XGetImage(d, window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // 0 means the image could not be read; one that was read holds at least one colour.
  if (image == nullptr) return 0;
  std::set<unsigned long> colours;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) colours.insert(XGetPixel(image, column, row));
  }
  XDestroyImage(image);
  return colours.size();
}

bool XTestClient::CursorIsInvisible() const {
  XFixesCursorImage* cursor = XFixesGetCursorImage(AsDisplay(display_));
  if (cursor == nullptr) return false;
  bool invisible = true;
  for (unsigned long i = 0; i < static_cast<unsigned long>(cursor->width) * cursor->height; ++i) {
    // Each pixel is ARGB with alpha in bits 24 to 31, so one pixel with any alpha at all makes the
    // cursor visible.
    if ((cursor->pixels[i] >> 24) != 0) invisible = false;
  }
  XFree(cursor);
  return invisible;
}

// Tests by trying to take the grab, and gives it back at once if that worked. Other refusals, such
// as a frozen keyboard, answer false. A successful try briefly takes the keyboard, which can send
// focus events to the focused window.
bool XTestClient::KeyboardIsGrabbedByAnother() const {
  Display* d = AsDisplay(display_);
  const int result =
      XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
  Sync();
  return result == AlreadyGrabbed;
}

// Until UngrabPointer, button presses are reported to this client alone, even over other windows.
bool XTestClient::GrabPointer() {
  Display* d = AsDisplay(display_);
  const int result = XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
  Sync();
  return result == GrabSuccess;
}

void XTestClient::UngrabPointer() {
  XUngrabPointer(AsDisplay(display_), CurrentTime);
  Sync();
}

void XTestClient::RequestClose(unsigned long window) {
  Display* d = AsDisplay(display_);
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the message to the client that created the
  // window. The return says nothing about whether that program has closed it.
  XSendEvent(d, window, False, NoEventMask, &event);
  Sync();
}

void XTestClient::Resize(unsigned long window, int width, int height) {
  XResizeWindow(AsDisplay(display_), window, static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  Sync();
}

void XTestClient::FillPixel(unsigned long window, int x, int y, uint32_t colour) {
  Display* d = AsDisplay(display_);
  // A GC of the window itself, whose depth may not be the root's.
  GC gc = XCreateGC(d, window, 0, nullptr);
  // The number is used directly as the pixel value, without a colormap lookup, which is why the
  // window must be true-colour.
  XSetForeground(d, gc, colour);
  XFillRectangle(d, window, gc, x, y, 1, 1);
  XFreeGC(d, gc);
  Sync();
}

void XTestClient::SendExposure(unsigned long window, int x, int y, int width, int height) {
  // The final True asks for the Expose events. A width or height of 0 reaches to the window's
  // right or bottom edge.
  XClearArea(AsDisplay(display_), window, x, y, static_cast<unsigned>(width),
             static_cast<unsigned>(height), True);
  Sync();
}

bool XTestClient::WatchDrawing(unsigned long window) {
  Display* d = AsDisplay(display_);
  int errorBase = 0;
  int major = 1;
  int minor = 1;
  if (!XDamageQueryExtension(d, &damageEventBase_, &errorBase) ||
      !XDamageQueryVersion(d, &major, &minor)) {
    return false;
  }
  // Raw rectangles: a report for every drawing request, each a burst of
  // rectangles whose last has `more` clear; no repair is needed. A window
  // watched before keeps its own damage object until it goes; the reports
  // name the object they are for.
  damage_ = XDamageCreate(d, window, XDamageReportRawRectangles);
  StartCountingDrawings();
  return true;
}

void XTestClient::TakeDrawingReports() {
  Display* d = AsDisplay(display_);
  // XPending does not block, so the loop ends once the queue is empty. Events other than the
  // watched reports are discarded.
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    // Before WatchDrawing has succeeded there is no damage object and the event base may be unset,
    // so nothing may be matched against it.
    if (damage_ == 0 || event.type != damageEventBase_ + XDamageNotify) continue;
    const XDamageNotifyEvent& report = reinterpret_cast<const XDamageNotifyEvent&>(event);
    // A request reported as three rectangles arrives with `more` set, set, clear, and adds one to
    // the count.
    if (report.damage == damage_ && !report.more) ++drawings_;
  }
}

void XTestClient::StartCountingDrawings() {
  // The reports of what the server did before answering arrive before its
  // answer, and are dropped with the count.
  Sync();
  TakeDrawingReports();
  drawings_ = 0;
}

int64_t XTestClient::DrawingsCounted() {
  // Makes no round trip, so a test waiting for a frame has to ask repeatedly. The total runs on
  // between calls.
  TakeDrawingReports();
  return drawings_;
}
