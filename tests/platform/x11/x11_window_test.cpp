// The layer's windows and messages on a real X server: the order of
// WM_CREATE, WM_SIZE and WM_DESTROY, posting and dispatching, the
// full-screen popup with its grabs, X input as Win32 messages, the cursor
// counter, and the modal message box over a grabbing window.

#include <gtest/gtest.h>

#include <ios>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/support/layer_pump.h"
#include "tests/support/test_window_class.h"
#include "tests/support/x_test_client.h"

// The first swap's step of platform/x11/x11_window.h, whose Xlib macros
// would clash with the test framework's names.
void X11MapAtFirstFrame(HWND hwnd);

namespace {

// Win32 leaves the numbers from here up to the window class, so the tests can post kWmUser + n
// without meeting a system message.
constexpr UINT kWmUser = 0x0400;
constexpr UINT kWmMouseWheel = 0x020A;
// Used on both sides: the window class is registered under it, and the client looks for the
// layer's X windows by the same name.
const char kClassName[] = "LayerTestWindow";

// One message as the procedure received it. `duringCreate` tells whether CreateWindowExA was still
// running, which the order of messages alone cannot show.
struct Record {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool duringCreate;
};

// At file scope because a window procedure is a plain function with no fixture to reach. It
// outlives each test, so SetUp and TearDown empty it, and tests empty it midway to look only at
// what follows.
std::vector<Record> records;
bool creating = false;
// What a test's window procedure does beyond recording; true if it handled
// the message with `*result`.
bool (*hook)(HWND, UINT, WPARAM, LPARAM, LRESULT* result) = nullptr;

// Records before the hook runs, so a message the hook handles is still seen, and messages sent
// from inside the hook come after the one that caused them. The hook's result counts only if it
// returns true; otherwise the default handling answers.
LRESULT CALLBACK RecordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  records.push_back({message, wParam, lParam, creating});
  LRESULT result = 0;
  if (hook != nullptr && hook(hwnd, message, wParam, lParam, &result)) return result;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::vector<UINT> Messages() {
  std::vector<UINT> messages;
  for (const Record& r : records) messages.push_back(r.message);
  return messages;
}

// Searches everything since the last clear, so a test must empty `records` before the action it
// wants to observe, or an older message will satisfy it.
bool Recorded(UINT message) {
  for (const Record& r : records) {
    if (r.message == message) return true;
  }
  return false;
}

// What a failed wait saw: the messages recorded so far.
std::string RecordedMessages() {
  std::ostringstream text;
  // The count is written before std::hex takes hold, so it is decimal and the message numbers
  // after it are hexadecimal.
  text << records.size() << " messages recorded:" << std::hex;
  for (const Record& r : records) text << " 0x" << r.message;
  return text.str();
}

// Pumps until the procedure has seen `message`.
testing::AssertionResult PumpUntilRecorded(UINT message) {
  std::ostringstream what;
  what << "message 0x" << std::hex << message;
  return PumpUntil(
      what.str(), [message] { return Recorded(message); }, RecordedMessages);
}

// Two closed ranges, keys and mouse, the second ending at the message the sideways wheel gives.
// Anything else inside them counts as input too, so an unexpected message there fails a case
// instead of being passed over.
bool IsInput(UINT message) {
  return (message >= WM_KEYDOWN && message <= WM_SYSKEYUP) ||
         (message >= WM_MOUSEMOVE && message <= 0x020E);
}

// The mouse and key messages recorded, with wParam for keys.
struct Input {
  UINT message;
  WPARAM key;
  bool operator==(const Input& other) const { return message == other.message && key == other.key; }
};

// For mouse messages the key is set to 0, because their wParam carries button state;
// PointerMessagesCarryClientCoordinatesAndButtons checks that separately.
std::vector<Input> InputRecorded() {
  std::vector<Input> input;
  for (const Record& r : records) {
    if (!IsInput(r.message)) continue;
    const bool key = r.message >= WM_KEYDOWN && r.message <= WM_SYSKEYUP;
    input.push_back({r.message, key ? r.wParam : 0});
  }
  return input;
}

// Ends with std::dec because GoogleTest goes on writing to the same stream.
void PrintTo(const Input& input, std::ostream* out) {
  *out << "{0x" << std::hex << input.message << ", 0x" << input.key << std::dec << "}";
}

// The lParam of WM_SIZE: width in the low 16 bits, height in the high ones. 320x200 gives
// 0x00C80140. The shift is done unsigned, so a height of 32768 or more does not overflow a signed
// int.
LPARAM Size(int width, int height) {
  return static_cast<LPARAM>((static_cast<uint32_t>(height) << 16) | static_cast<uint32_t>(width));
}

// The tests work the layer from two sides: Win32 calls from within, and `client` to cause input
// and to read what the X server shows.
class X11WindowTest : public testing::Test {
 protected:
  // Once per process: the fixture's suites share the class.
  static void SetUpTestSuite() {
    ASSERT_TRUE(RegisterTestWindowClass({kClassName, RecordingProcedure, true, true}));
  }

  // A failed assertion here skips the test's body, while TearDown still runs and finds `made`
  // empty.
  void SetUp() override {
    ASSERT_TRUE(client.IsOpen()) << "run under with-xvfb.sh";
    records.clear();
    hook = nullptr;
  }

  // The hook goes first so that a test's lambda does not answer the WM_DESTROY sent here. The
  // records are emptied last, since both destroying and dispatching add to them.
  void TearDown() override {
    hook = nullptr;
    for (HWND hwnd : made) DestroyWindow(hwnd);
    // The next test sees neither these windows nor their events.
    DispatchEverythingSent();
    records.clear();
  }

  // `creating` is true for just the length of the call, which is what marks a record as made
  // during creation. A refused window gives null and is not kept for TearDown.
  HWND Create(int x, int y, int width, int height, DWORD style = WS_POPUP) {
    creating = true;
    const HWND hwnd = CreateWindowExA(0, kClassName, "layer test", style, x, y, width, height,
                                      nullptr, nullptr, nullptr, nullptr);
    creating = false;
    if (hwnd != nullptr) made.push_back(hwnd);
    return hwnd;
  }

  // A shown window over the whole primary monitor, as the saver makes it,
  // once it presents its first frame.
  HWND CreateFullScreen() {
    const HWND hwnd = Create(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (hwnd != nullptr) ShowWindow(hwnd, SW_SHOW);
    // ShowWindow alone leaves a full-screen window off the screen and the keyboard free; this call
    // takes the place of the first swap, so that input reaches the window.
    X11MapAtFirstFrame(hwnd);
    return hwnd;
  }

  // The X id of the single shown window of the test class. It is 0 both when none is shown and
  // when there are several, so it suits only tests with one window up.
  unsigned long XWindowOf() const {
    const std::vector<unsigned long> shown = client.ShownWindowsOfClass(kClassName);
    return shown.size() == 1 ? shown[0] : 0;
  }

  XTestClient client;
  // Windows TearDown has to destroy. A test whose window is already gone empties the list itself.
  std::vector<HWND> made;
};

// The hook shows the window from inside WM_CREATE, so the order must hold even when the procedure
// acts on a window still being made.
TEST_F(X11WindowTest, CreationSendsCreateAndThenTheSizeBeforeItReturns) {
  hook = [](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_CREATE) ShowWindow(hwnd, SW_SHOW);
    return false;
  };
  const HWND hwnd = Create(10, 20, 320, 200);
  ASSERT_NE(hwnd, nullptr);
  // Stops the test before the two records are indexed.
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0].message, static_cast<UINT>(WM_CREATE));
  EXPECT_TRUE(records[0].duringCreate);
  EXPECT_EQ(records[1].message, static_cast<UINT>(WM_SIZE));
  EXPECT_TRUE(records[1].duringCreate);
  EXPECT_EQ(records[1].wParam, static_cast<WPARAM>(SIZE_RESTORED));
  EXPECT_EQ(records[1].lParam, Size(320, 200));

  // The window is where it was asked to be, and no second size follows.
  const XTestClient::Geometry geometry = client.RootGeometry(XWindowOf());
  EXPECT_EQ(geometry.x, 10);
  EXPECT_EQ(geometry.y, 20);
  EXPECT_EQ(geometry.width, 320);
  EXPECT_EQ(geometry.height, 200);
  // Drops the size sent during creation, so a WM_SIZE found below could only come from the events
  // dispatched here.
  records.clear();
  DispatchEverythingSent();
  EXPECT_FALSE(Recorded(WM_SIZE));
}

// Answering WM_CREATE with -1 refuses the window: the caller gets null and the procedure sees
// WM_DESTROY, with no WM_SIZE between.
TEST_F(X11WindowTest, CreationRefusedByTheProcedureDestroysTheWindow) {
  hook = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    *result = -1;
    // The -1 is written for each message but used only for WM_CREATE; the WM_DESTROY that follows
    // gets the default handling.
    return message == WM_CREATE;
  };
  EXPECT_EQ(Create(0, 0, 100, 100), nullptr);
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
}

// Neither posting nor taking a message from the queue calls the procedure; `records` stays empty
// until DispatchMessageA.
TEST_F(X11WindowTest, PostedMessagesWaitForDispatchAndCloseDestroysAtOnce) {
  const HWND hwnd = Create(0, 0, 100, 100);
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  records.clear();

  ASSERT_TRUE(PostMessageA(hwnd, kWmUser + 1, 11, 12));
  EXPECT_TRUE(records.empty());
  MSG message;
  // The filter's lower and upper bounds are equal, so messages left over from showing the window
  // cannot be taken in place of the posted one.
  ASSERT_TRUE(PeekMessageA(&message, hwnd, kWmUser + 1, kWmUser + 1, PM_REMOVE));
  EXPECT_EQ(message.hwnd, hwnd);
  EXPECT_EQ(message.wParam, 11u);
  EXPECT_EQ(message.lParam, 12);
  EXPECT_TRUE(records.empty());
  DispatchMessageA(&message);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, kWmUser + 1);

  // Default handling of WM_CLOSE destroys the window, which sends WM_DESTROY
  // before DefWindowProcA returns; what was queued for the window goes too.
  PostMessageA(hwnd, kWmUser + 2, 0, 0);
  records.clear();
  // Called directly, not through the procedure, so WM_CLOSE itself is not recorded and WM_DESTROY
  // stands alone.
  DefWindowProcA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(Messages(), std::vector<UINT>{WM_DESTROY});
  EXPECT_FALSE(PostMessageA(hwnd, kWmUser + 3, 0, 0));
  // Other messages may still be queued, so this passes on an empty queue or on a different first
  // message.
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) &&
               message.message == kWmUser + 2);
  EXPECT_FALSE(DestroyWindow(hwnd));
  made.clear();
  // The server may handle the destruction later than the Win32 call returns, so the client's view
  // is polled, not read once.
  EXPECT_TRUE(PumpUntil(
      "the window to go", [&] { return client.ShownWindowsOfClass(kClassName).empty(); },
      [&] { return std::to_string(client.ShownWindowsOfClass(kClassName).size()) + " shown"; }));
}

// The quit is posted between two messages and still arrives after both: it waits until the posted
// ones are taken.
TEST_F(X11WindowTest, QuitComesAfterThePostedMessagesWithItsCode) {
  const HWND hwnd = Create(0, 0, 50, 50);
  ASSERT_NE(hwnd, nullptr);
  PostMessageA(hwnd, kWmUser + 1, 0, 0);
  PostQuitMessage(5);
  PostMessageA(nullptr, kWmUser + 2, 0, 0);
  std::vector<UINT> order;
  MSG message;
  WPARAM code = 0;
  // Runs past WM_QUIT until the queue is empty, so a quit delivered twice would show in `order`.
  // Messages that are not the test's own are left out of it.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message >= kWmUser || message.message == WM_QUIT) order.push_back(message.message);
    if (message.message == WM_QUIT) code = message.wParam;
  }
  EXPECT_EQ(order, (std::vector<UINT>{kWmUser + 1, kWmUser + 2, WM_QUIT}));
  EXPECT_EQ(code, 5u);
}

TEST_F(X11WindowTest, FullScreenPopupCoversThePrimaryMonitorAndTakesTheInput) {
  // Comparing the primary monitor's metrics with the X screen's size holds only on a server whose
  // primary monitor fills the screen.
  const XTestClient::Geometry screen = client.ScreenSize();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height);

  // Shown, it waits for its first frame: nothing of it is on the screen and
  // nothing is taken from the user until then.
  const HWND hwnd = Create(0, 0, screen.width, screen.height);
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  DispatchEverythingSent();
  EXPECT_EQ(XWindowOf(), 0u);
  EXPECT_FALSE(client.KeyboardIsGrabbedByAnother());

  X11MapAtFirstFrame(hwnd);
  const unsigned long window = XWindowOf();
  ASSERT_NE(window, 0u);
  const XTestClient::Geometry geometry = client.RootGeometry(window);
  EXPECT_EQ(geometry.x, 0);
  EXPECT_EQ(geometry.y, 0);
  EXPECT_EQ(geometry.width, screen.width);
  EXPECT_EQ(geometry.height, screen.height);
  // Override-redirect keeps the window manager from placing or decorating the window, so the layer
  // has to take the keyboard by a grab.
  EXPECT_TRUE(client.IsOverrideRedirect(window));
  EXPECT_TRUE(client.KeyboardIsGrabbedByAnother());
  bool exists = false;
  EXPECT_EQ(client.TextProperty(window, "WM_NAME", &exists), "layer test");
}

// `act` is a plain function pointer, so the lambdas cannot capture and get the client as an
// argument. `expected` is the complete list in order, not a subset.
struct InputCase {
  const char* what;
  void (*act)(XTestClient& client);
  std::vector<Input> expected;
};

void PrintTo(const InputCase& c, std::ostream* out) {
  *out << c.what;
}

// Adds a parameter to the window fixture, so its SetUp, TearDown and helpers serve these cases
// too.
class X11InputTest : public X11WindowTest, public testing::WithParamInterface<InputCase> {};

TEST_P(X11InputTest, XInputBecomesTheseMessages) {
  const InputCase& c = GetParam();
  ASSERT_NE(CreateFullScreen(), nullptr);
  // Starts each case with the pointer at a known place; the messages from this move and from
  // showing the window are thrown away before the case acts.
  client.MovePointer(5, 5);
  DispatchEverythingSent();
  records.clear();
  c.act(client);
  // Everything the input caused is in, so no message the case lacks is on its way.
  DispatchEverythingSent();
  EXPECT_EQ(InputRecorded(), c.expected) << c.what;
}

// The key values are Win32 virtual key codes, such as 0x12 for Alt and 0x11 for Ctrl. Letters use
// their capital's character code, so the key "a" gives 'A'.
INSTANTIATE_TEST_SUITE_P(
    Devices, X11InputTest,
    testing::Values(
        InputCase{"a letter key",
                  [](XTestClient& c) { c.TapKey("a"); },
                  {{WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}}},
        InputCase{"Escape",
                  [](XTestClient& c) { c.TapKey("Escape"); },
                  {{WM_KEYDOWN, 0x1B}, {WM_KEYUP, 0x1B}}},
        InputCase{"F10 is a system key",
                  [](XTestClient& c) { c.TapKey("F10"); },
                  {{WM_SYSKEYDOWN, 0x79}, {WM_SYSKEYUP, 0x79}}},
        InputCase{
            "a key with Alt held is a system key; Alt's own release is not",
            [](XTestClient& c) {
              // The key tapped while Alt is down makes Alt's own release an ordinary WM_KEYUP; in
              // the next case, with nothing tapped between, it is WM_SYSKEYUP.
              c.PressKey("Alt_L");
              c.TapKey("x");
              c.ReleaseKey("Alt_L");
            },
            {{WM_SYSKEYDOWN, 0x12}, {WM_SYSKEYDOWN, 'X'}, {WM_SYSKEYUP, 'X'}, {WM_KEYUP, 0x12}}},
        InputCase{"Alt alone",
                  [](XTestClient& c) { c.TapKey("Alt_L"); },
                  {{WM_SYSKEYDOWN, 0x12}, {WM_SYSKEYUP, 0x12}}},
        InputCase{"Ctrl with Alt (AltGr) gives ordinary keys",
                  [](XTestClient& c) {
                    // Ctrl has to go down before Alt: pressed first, Alt would arrive as
                    // WM_SYSKEYDOWN, as it does in the cases above.
                    c.PressKey("Control_L");
                    c.PressKey("Alt_L");
                    c.TapKey("x");
                    c.ReleaseKey("Alt_L");
                    c.ReleaseKey("Control_L");
                  },
                  {{WM_KEYDOWN, 0x11},
                   {WM_KEYDOWN, 0x12},
                   {WM_KEYDOWN, 'X'},
                   {WM_KEYUP, 'X'},
                   {WM_KEYUP, 0x12},
                   {WM_KEYUP, 0x11}}},
        InputCase{"the left button",
                  [](XTestClient& c) {
                    c.PressButton(1);
                    c.ReleaseButton(1);
                  },
                  {{WM_LBUTTONDOWN, 0}, {WM_LBUTTONUP, 0}}},
        InputCase{"the middle button",
                  [](XTestClient& c) {
                    // X counts the middle button as 2 and the right one as 3.
                    c.PressButton(2);
                    c.ReleaseButton(2);
                  },
                  {{WM_MBUTTONDOWN, 0}, {WM_MBUTTONUP, 0}}},
        InputCase{"the right button",
                  [](XTestClient& c) {
                    c.PressButton(3);
                    c.ReleaseButton(3);
                  },
                  {{WM_RBUTTONDOWN, 0}, {WM_RBUTTONUP, 0}}},
        InputCase{"wheel steps are no button presses",
                  [](XTestClient& c) {
                    // X reports a wheel step as a press and a release of button 4 or 5. Two
                    // presses and two releases give two messages, so a step must count once, not
                    // twice.
                    for (unsigned button = 4; button <= 5; ++button) {
                      c.PressButton(button);
                      c.ReleaseButton(button);
                    }
                  },
                  {{kWmMouseWheel, 0}, {kWmMouseWheel, 0}}},
        InputCase{"sideways wheel steps neither",
                  [](XTestClient& c) {
                    // Buttons 6 and 7 follow the same rule: one message for each press and release
                    // pair.
                    for (unsigned button = 6; button <= 7; ++button) {
                      c.PressButton(button);
                      c.ReleaseButton(button);
                    }
                  },
                  {{0x020E, 0}, {0x020E, 0}}},
        InputCase{"each pointer move",
                  [](XTestClient& c) {
                    // Moves of a single pixel, sent without pumping between them, must not be
                    // merged into one.
                    c.MovePointer(40, 30);
                    c.MovePointer(41, 30);
                    c.MovePointer(41, 31);
                  },
                  {{WM_MOUSEMOVE, 0}, {WM_MOUSEMOVE, 0}, {WM_MOUSEMOVE, 0}}}));

// The window starts at 0,0, so client and screen coordinates agree. The move comes before the
// press and must carry no button, while the press carries 0x0002 for the right one.
TEST_F(X11WindowTest, PointerMessagesCarryClientCoordinatesAndButtons) {
  ASSERT_NE(CreateFullScreen(), nullptr);
  client.MovePointer(5, 5);
  DispatchEverythingSent();
  records.clear();
  client.MovePointer(123, 45);
  client.PressButton(3);
  ASSERT_TRUE(PumpUntilRecorded(WM_RBUTTONDOWN));
  client.ReleaseButton(3);
  ASSERT_TRUE(PumpUntilRecorded(WM_RBUTTONUP));
  for (const Record& r : records) {
    if (r.message != WM_MOUSEMOVE && r.message != WM_RBUTTONDOWN) continue;
    // x is in the low word and y in the high one: 123 and 45 make an lParam of 0x002D007B.
    EXPECT_EQ(LOWORD(r.lParam), 123);
    EXPECT_EQ(HIWORD(r.lParam), 45);
    EXPECT_EQ(r.wParam, r.message == WM_RBUTTONDOWN ? WPARAM{0x0002} : WPARAM{0});
  }
}

// No hook is set, so the key reaches DefWindowProcA, which must turn it into WM_CLOSE and then
// destroy the window.
TEST_F(X11WindowTest, AltF4GetsTheDefaultHandlingThatCloses) {
  const HWND hwnd = CreateFullScreen();
  ASSERT_NE(hwnd, nullptr);
  records.clear();
  client.PressKey("Alt_L");
  client.TapKey("F4");
  client.ReleaseKey("Alt_L");
  ASSERT_TRUE(PumpUntilRecorded(WM_DESTROY));
  EXPECT_TRUE(Recorded(WM_CLOSE));
  made.clear();
}

TEST_F(X11WindowTest, ResizingAndTheWindowManagersCloseBecomeMessages) {
  const HWND hwnd = Create(0, 0, 200, 100);
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  // A window smaller than the monitor is on the screen once ShowWindow returns, with no wait for a
  // first frame.
  const unsigned long window = XWindowOf();
  ASSERT_NE(window, 0u);
  records.clear();
  client.Resize(window, 300, 150);
  ASSERT_TRUE(PumpUntilRecorded(WM_SIZE));
  // Checks each WM_SIZE recorded, so a late one with the old 200x100 would fail even beside a
  // right one.
  for (const Record& r : records) {
    if (r.message == WM_SIZE) {
      EXPECT_EQ(r.lParam, Size(300, 150));
    }
  }
  // Closing goes through the default handling: the window is destroyed.
  client.RequestClose(window);
  ASSERT_TRUE(PumpUntilRecorded(WM_DESTROY));
  EXPECT_TRUE(Recorded(WM_CLOSE));
  made.clear();
}

// Each call returns the counter after its change, and the pointer shows from 0 up. Two hides
// therefore need two shows: at -1 on the way back it is still invisible.
TEST_F(X11WindowTest, ShowCursorKeepsTheCounterAndHidesThePointerWhileBelowZero) {
  ASSERT_NE(CreateFullScreen(), nullptr);
  // The pointer has to be over the window for the window's cursor to be the one the client sees.
  client.MovePointer(300, 300);
  DispatchEverythingSent();
  ASSERT_FALSE(client.CursorIsInvisible());
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_TRUE(client.CursorIsInvisible());
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_TRUE(client.CursorIsInvisible());
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_FALSE(client.CursorIsInvisible());
  EXPECT_EQ(ShowCursor(TRUE), 1);
  // Also brings the counter back to 0, where the test found it.
  EXPECT_EQ(ShowCursor(FALSE), 0);
}

// The box is modal: the test acts from inside it, through a message posted
// before it opened, which its loop dispatches.
XTestClient* boxClient = nullptr;
// What the hook saw while the box was open, kept at file scope because the hook cannot capture.
// The test checks it once MessageBoxA has returned.
struct BoxSeen {
  size_t boxes = 0;
  bool popup = false;
  bool keyboardTaken = false;
  std::string title;
  std::string text;
  std::vector<long> button;
} boxSeen;

TEST_F(X11WindowTest, MessageBoxOverAGrabbingWindowTakesTheKeyboardAndDispatchesMessages) {
  const HWND hwnd = CreateFullScreen();
  ASSERT_NE(hwnd, nullptr);
  boxClient = &client;
  boxSeen = BoxSeen();
  hook = [](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
    // Other messages keep their default handling while the box is open.
    if (message != kWmUser + 7) return false;
    const std::vector<unsigned long> boxes = boxClient->ShownWindowsOfClass("lumora-message-box");
    boxSeen.boxes = boxes.size();
    // The properties are read only if there is exactly one box; otherwise the fields keep their
    // defaults and the expectations below fail.
    if (boxes.size() == 1) {
      bool exists = false;
      boxSeen.popup = boxClient->IsOverrideRedirect(boxes[0]);
      boxSeen.title = boxClient->TextProperty(boxes[0], "WM_NAME", &exists);
      boxSeen.text = boxClient->TextProperty(boxes[0], "_LUMORA_MESSAGE_TEXT", &exists);
      boxSeen.button = boxClient->CardinalProperty(boxes[0], "_LUMORA_OK_BUTTON");
    }
    boxSeen.keyboardTaken = boxClient->KeyboardIsGrabbedByAnother();
    // Closes the box. MessageBoxA returns only once the box ends, so without this key the test
    // would hang.
    boxClient->TapKey("Return");
    return true;
  };
  // Has to be posted before the box opens, since the next call does not return until the box is
  // closed.
  PostMessageA(hwnd, kWmUser + 7, 0, 0);
  EXPECT_EQ(MessageBoxA(hwnd, "first line\nsecond line", "Error", MB_OK), IDOK);
  EXPECT_EQ(boxSeen.boxes, 1u);
  EXPECT_TRUE(boxSeen.popup);
  EXPECT_TRUE(boxSeen.keyboardTaken);
  EXPECT_EQ(boxSeen.title, "Error");
  EXPECT_EQ(boxSeen.text, "first line\nsecond line");
  EXPECT_EQ(boxSeen.button.size(), 4u);

  // The box is gone, and the full-screen window has the input back.
  DispatchEverythingSent();
  EXPECT_TRUE(client.ShownWindowsOfClass("lumora-message-box").empty());
  EXPECT_TRUE(client.KeyboardIsGrabbedByAnother());
  // A key seen after this shows that input really reaches the window again, beyond the grab being
  // held.
  records.clear();
  client.TapKey("b");
  EXPECT_TRUE(PumpUntilRecorded(WM_KEYDOWN));
  hook = nullptr;
}

// The quit is already waiting when the box opens, so the box ends with no key pressed and answers
// IDOK. It must post the quit again with the same code, or the program's own loop would never
// learn of it.
TEST_F(X11WindowTest, MessageBoxEndsOnQuitAndPostsTheQuitAgain) {
  const HWND hwnd = Create(0, 0, 50, 50);
  ASSERT_NE(hwnd, nullptr);
  PostQuitMessage(9);
  EXPECT_EQ(MessageBoxA(nullptr, "text", nullptr, MB_OK), IDOK);
  MSG message;
  bool quit = false;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Keeps the verdict on the last WM_QUIT taken, so a later one with another code would turn it
    // false.
    if (message.message == WM_QUIT) quit = message.wParam == 9;
  }
  EXPECT_TRUE(quit);
}

}  // namespace
