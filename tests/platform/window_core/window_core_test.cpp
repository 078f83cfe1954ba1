// The window core on a window system and a GL system of the test's own, which
// record what the core asks of them: the order of the messages and of the
// backend's steps is the behaviour here, the same for every window system.
// Then input as messages (keys with Win32's system-key rules, buttons, the
// wheel) and Win32's rules about pixel formats and contexts.

#include "platform/window_core/window_core.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/posix/posix_end_signals.h"
#include "platform/win32.h"
#include "platform/window_core/gl_system.h"
#include "platform/window_core/keysyms.h"
#include "tests/support/test_window_class.h"

namespace {

// What happened, in order: messages at a window procedure ("WM_CREATE 1")
// and the backends' steps ("create 1"), windows named by creation number.
std::vector<std::string> events;
// Windows in creation order; the index plus one is the number used in events. Entries stay after
// destruction, so the steps that take a window down can still be named.
std::vector<HWND> made;
bool createFails = false;
// SetUp resets neither this counter nor pumps, so tests compare them with a value read beforehand.
int cursorChanges = 0;
int pumps = 0;
// The size the window system gives a window, in place of the asked one.
int systemWidth = 0;
int systemHeight = 0;

// A handle that isn't in made gives "?", so a step on an unknown window shows up as a mismatch
// instead of passing under a wrong number.
std::string NameOf(HWND hwnd) {
  for (size_t i = 0; i < made.size(); ++i) {
    if (made[i] == hwnd) return std::to_string(i + 1);
  }
  return "?";
}

void Note(const std::string& what, HWND hwnd) {
  events.push_back(what + " " + NameOf(hwnd));
}

// A refusal returns before anything is recorded, which is why a refused creation leaves events
// empty. The handle must enter made before Note runs, or the step would be named "?". Writing the
// size into the record is how this backend overrules the size asked for; with systemWidth at 0 the
// record keeps what it held.
bool Create(WindowRecord& record, const WindowCreation&) {
  if (createFails) return false;
  made.push_back(record.hwnd);
  Note("create", record.hwnd);
  if (systemWidth > 0) {
    record.width = systemWidth;
    record.height = systemHeight;
  }
  return true;
}

// The text differs when the record is already marked visible, so the expected events also prove
// when the core sets that flag.
void Show(WindowRecord& record) {
  Note(record.visible ? "show(visible)" : "show", record.hwnd);
}
void Hide(WindowRecord& record) {
  Note("hide", record.hwnd);
}
void Destroy(WindowRecord& record) {
  Note("destroy", record.hwnd);
}
void Pump() {
  ++pumps;
}
void Wait(int) {}
void CursorChanged() {
  ++cursorChanges;
}
int Width() {
  return 1280;
}
int Height() {
  return 800;
}
int Box(HWND, const char*, const char*, UINT) {
  return IDOK;
}

const WindowSystem kRecordingWindowSystem = {
    .name = "recording",
    .create = Create,
    .show = Show,
    .hide = Hide,
    .destroy = Destroy,
    .pumpEvents = Pump,
    .waitForEvents = Wait,
    .cursorVisibilityChanged = CursorChanged,
    .screenWidth = Width,
    .screenHeight = Height,
    .messageBox = Box,
};

// A GL system with two pixel formats; contexts are numbers.
int glContexts = 0;
int current = 0;

int ChooseFormat(WindowRecord&, const PIXELFORMATDESCRIPTOR&) {
  return 2;
}
// The request is noted before it is answered, so a missing event means that the core refused
// without asking the GL system.
bool SetFormat(WindowRecord& window, int format) {
  Note("setPixelFormat " + std::to_string(format), window.hwnd);
  return format <= 2;
}
// Formats count from 1, and success returns the highest number, 2, whichever format was asked
// about; a number out of range returns 0. A null description is allowed and leaves just that
// answer. The whole structure is filled here, so cutting it to the caller's buffer is left to the
// core.
int DescribeFormat(WindowRecord&, int format, PIXELFORMATDESCRIPTOR* description) {
  if (format < 1 || format > 2) return 0;
  if (description != nullptr) {
    *description = {};
    description->nSize = sizeof *description;
    description->cColorBits = 32;
    description->cDepthBits = static_cast<BYTE>(format == 1 ? 16 : 24);
  }
  return 2;
}
// Counting before the conversion makes the first context 1, so no context looks like a null
// failure. The counter runs on across tests, so an expected event has to read glContexts, not
// assume a number.
void* CreateContext(WindowRecord&) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(++glContexts));
}
// Releasing the current context arrives with a null window and is noted as "-".
bool MakeCurrent(WindowRecord* window, void* context) {
  current = static_cast<int>(reinterpret_cast<uintptr_t>(context));
  events.push_back("makeCurrent " + (window != nullptr ? NameOf(window->hwnd) : std::string("-")));
  return true;
}
void DeleteContext(void* context) {
  events.push_back("deleteContext " + std::to_string(reinterpret_cast<uintptr_t>(context)));
}
bool Swap(WindowRecord& window) {
  Note("swap", window.hwnd);
  return true;
}
void Release(WindowRecord& window) {
  Note("releaseWindow", window.hwnd);
}
void* ProcAddress(const char*) {
  return nullptr;
}
const void* CurrentContext() {
  return nullptr;
}

const GlSystem kRecordingGlSystem = {
    .name = "recording",
    .choosePixelFormat = ChooseFormat,
    .setPixelFormat = SetFormat,
    .describePixelFormat = DescribeFormat,
    .createContext = CreateContext,
    .makeCurrent = MakeCurrent,
    .deleteContext = DeleteContext,
    .swapBuffers = Swap,
    .releaseWindow = Release,
    .procAddress = ProcAddress,
    .currentContext = CurrentContext,
};

constexpr UINT kWmUser = 0x0400;
const char kClassName[] = "CoreTestWindow";
// The answer to WM_CREATE; -1 makes the procedure refuse the window, as in Win32.
LRESULT createAnswer = 0;

// Messages outside this list give null and are not recorded, so the expected event lists need to
// name these four alone.
const char* MessageName(UINT message) {
  switch (message) {
    case WM_CREATE:
      return "WM_CREATE";
    case WM_SIZE:
      return "WM_SIZE";
    case WM_DESTROY:
      return "WM_DESTROY";
    case WM_CLOSE:
      return "WM_CLOSE";
    default:
      return nullptr;
  }
}

// The note comes before the answer, so a refused creation still shows its WM_CREATE. WM_SIZE packs
// the width in the low word of lParam and the height in the high word, which gives a text such as
// "WM_SIZE(1024x768) 1".
LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const char* name = MessageName(message)) {
    std::string text = name;
    if (message == WM_SIZE) {
      text += "(" + std::to_string(LOWORD(lParam)) + "x" + std::to_string(HIWORD(lParam)) + ")";
    }
    Note(text, hwnd);
  }
  if (message == WM_CREATE) return createAnswer;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class WindowCoreTest : public testing::Test {
 protected:
  // The two backends go in before any window is made, since creation already calls them.
  void SetUp() override {
    UseWindowSystem(&kRecordingWindowSystem);
    UseGlSystem(&kRecordingGlSystem);
    ASSERT_TRUE(RegisterTestWindowClass({kClassName, Procedure}));
    events.clear();
    made.clear();
    createFails = false;
    createAnswer = 0;
    systemWidth = 0;
    systemHeight = 0;
  }
  void TearDown() override {
    // An owner takes its owned windows with it, so a later entry may already be gone;
    // DestroyWindow then just returns false. The queue is emptied afterwards because all tests in
    // the process share it, and a leftover would appear in the next one.
    for (HWND hwnd : made) DestroyWindow(hwnd);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // With WS_POPUP the parent argument names an owner, not a parent, so the new window is owned and
  // is destroyed along with it.
  static HWND Make(HWND owner = nullptr, int width = 640, int height = 480) {
    return CreateWindowExA(0, kClassName, "core", WS_POPUP, 0, 0, width, height, owner, nullptr,
                           nullptr, nullptr);
  }
};

using Events = std::vector<std::string>;

TEST_F(WindowCoreTest, CreationAsksTheWindowSystemThenSendsCreateAndItsSize) {
  systemWidth = 1024;
  systemHeight = 768;
  const HWND hwnd = Make();
  ASSERT_NE(hwnd, nullptr);
  // WM_SIZE carries the size the window system gave, not the one asked for.
  EXPECT_EQ(events, (Events{"create 1", "WM_CREATE 1", "WM_SIZE(1024x768) 1"}));
}

TEST_F(WindowCoreTest, CreationRefusedByTheWindowSystemOrTheProcedureLeavesNoWindow) {
  createFails = true;
  EXPECT_EQ(Make(), nullptr);
  EXPECT_TRUE(events.empty());
  createFails = false;

  createAnswer = -1;
  const HWND refused = Make();
  EXPECT_EQ(refused, nullptr);
  // A refusal by the procedure undoes the creation through the steps of an ordinary destruction,
  // and WM_SIZE is never sent.
  EXPECT_EQ(events,
            (Events{"create 1", "WM_CREATE 1", "WM_DESTROY 1", "releaseWindow 1", "destroy 1"}));
  // Create stored the handle before the refusal, so the test can check that the record is gone
  // although Make returned null.
  EXPECT_EQ(FindWindowRecord(made[0]), nullptr);
}

TEST_F(WindowCoreTest, DestructionTakesOwnedWindowsFirstAndDropsTheirMessages) {
  const HWND owner = Make();
  const HWND owned = Make(owner);
  ASSERT_NE(owned, nullptr);
  PostMessageA(owned, kWmUser, 0, 0);
  PostMessageA(owner, kWmUser, 0, 0);
  events.clear();
  EXPECT_TRUE(DestroyWindow(owner));
  // The owned window is finished completely before its owner starts. Within each window the
  // procedure hears of it first, then the GL system lets go, and the window system destroys last,
  // so GL is released while the native window still exists.
  EXPECT_EQ(events, (Events{"WM_DESTROY 2", "releaseWindow 2", "destroy 2", "WM_DESTROY 1",
                            "releaseWindow 1", "destroy 1"}));
  MSG message;
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  // A handle whose window has gone is refused, both for a second destruction and for posting.
  EXPECT_FALSE(DestroyWindow(owner));
  EXPECT_FALSE(PostMessageA(owner, kWmUser, 0, 0));
}

TEST_F(WindowCoreTest, ShowingAsksOnceAndHidingAlwaysAsks) {
  const HWND hwnd = Make();
  events.clear();
  // ShowWindow returns whether the window was visible before the call, so the four answers are
  // false, true, true, false. The second SW_SHOW adds no event, while the second SW_HIDE does.
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
  EXPECT_TRUE(ShowWindow(hwnd, SW_SHOW));
  EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
  EXPECT_FALSE(ShowWindow(hwnd, SW_HIDE));
  // The record is marked visible only after the window system has shown it.
  EXPECT_EQ(events, (Events{"show 1", "hide 1", "hide 1"}));
}

// In a process of its own, since the end request lasts for the run. The
// child's exit code names the first check that failed.
TEST_F(WindowCoreTest, PeekingPumpsTheWindowSystemAndEndSignalsCloseTheBoxBeforeItsOwner) {
  // The end signals must be installed before raise, since SIGTERM would otherwise end the child by
  // default. Disabling the saver puts it in the state of an owner behind a modal box, which is
  // what holds back its WM_CLOSE. Enabling it again after the box is destroyed lets the next peek
  // deliver that message.
  EXPECT_EXIT(
      {
        if (!InstallEndSignals()) _exit(1);
        const HWND saver = Make();
        const HWND box = Make(saver);
        FindWindowRecord(saver)->disabled = true;
        const int pumpsBefore = pumps;
        raise(SIGTERM);
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) _exit(2);
        if (pumps == pumpsBefore) _exit(3);
        if (message.hwnd != box || message.message != WM_CLOSE) _exit(4);
        // The owner is asked once the box has gone and it is enabled again.
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) _exit(5);
        DestroyWindow(box);
        FindWindowRecord(saver)->disabled = false;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) _exit(6);
        if (message.hwnd != saver || message.message != WM_CLOSE) _exit(7);
        // Each window is asked once.
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) _exit(8);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(WindowCoreTest, TheCursorCounterTellsTheWindowSystemWhenItCrossesZero) {
  // The counter starts at 0 and goes -1, -2, -1, 0. The window system is told just at the first
  // step, when the cursor becomes hidden, and at the last, when it becomes visible again, hence
  // two changes for four calls. Ending at 0 matters because the counter outlives the test.
  const int before = cursorChanges;
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_TRUE(CursorHidden());
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(cursorChanges, before + 1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_FALSE(CursorHidden());
  EXPECT_EQ(cursorChanges, before + 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
}

TEST_F(WindowCoreTest, PixelFormatsAndContextsKeepWin32sRules) {
  const HWND hwnd = Make();
  const HDC dc = GetDC(hwnd);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDC(hwnd), dc);
  PIXELFORMATDESCRIPTOR wanted = {};
  EXPECT_EQ(ChoosePixelFormat(dc, &wanted), 2);
  // No context and no swap before the pixel format is set.
  EXPECT_EQ(wglCreateContext(dc), nullptr);
  EXPECT_FALSE(SwapBuffers(dc));

  // At most the bytes the caller's buffer holds are written.
  PIXELFORMATDESCRIPTOR described;
  // The fill pattern marks bytes that nobody wrote. A buffer size of 2 covers nSize alone, so that
  // field arrives while cDepthBits must still read 0xab.
  std::memset(&described, 0xab, sizeof described);
  EXPECT_EQ(DescribePixelFormat(dc, 2, 2, &described), 2);
  EXPECT_EQ(described.nSize, sizeof described);
  EXPECT_EQ(described.cDepthBits, 0xab);
  EXPECT_EQ(DescribePixelFormat(dc, 3, sizeof described, &described), 0);

  events.clear();
  EXPECT_TRUE(SetPixelFormat(dc, 2, nullptr));
  // Set once: the same format again is fine, another one is refused unasked.
  EXPECT_TRUE(SetPixelFormat(dc, 2, nullptr));
  // Format 1 is one the GL system would accept, so this refusal can come only from the core.
  EXPECT_FALSE(SetPixelFormat(dc, 1, nullptr));
  const HGLRC context = wglCreateContext(dc);
  ASSERT_NE(context, nullptr);
  EXPECT_TRUE(wglMakeCurrent(dc, context));
  EXPECT_TRUE(SwapBuffers(dc));
  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_TRUE(wglDeleteContext(context));
  // The first deletion ends the handle's life, so deleting it again or making it current fails in
  // the core. The expected events therefore hold one deleteContext and no further makeCurrent.
  EXPECT_FALSE(wglDeleteContext(context));
  EXPECT_FALSE(wglMakeCurrent(dc, context));
  EXPECT_EQ(events, (Events{"setPixelFormat 2 1", "makeCurrent 1", "swap 1", "makeCurrent -",
                            "deleteContext " + std::to_string(glContexts)}));

  // A context is made current only on a device context of its pixel format.
  const HWND other = Make();
  const HDC otherDc = GetDC(other);
  ASSERT_TRUE(SetPixelFormat(otherDc, 1, nullptr));
  // This context has format 2 from dc, while otherDc was given format 1. The empty events
  // afterwards show that the mismatch was caught without asking the GL system.
  const HGLRC second = wglCreateContext(dc);
  events.clear();
  EXPECT_FALSE(wglMakeCurrent(otherDc, second));
  EXPECT_TRUE(events.empty());
  wglDeleteContext(second);
  EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
  // A device context can be released only through its own window; otherDc belongs to the other
  // one, so the answer is 0.
  EXPECT_EQ(ReleaseDC(hwnd, otherDc), 0);
}

// Input: each case is a sequence of events on one window and the messages
// the queue then holds.
struct Sent {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The window is left out of the comparison, since each case sends its input to a single one.
bool operator==(const Sent& a, const Sent& b) {
  return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

void PrintTo(const Sent& s, std::ostream* out) {
  *out << std::hex << "{0x" << s.message << ", 0x" << s.wParam << ", 0x" << s.lParam << "}";
}

struct Key {
  uint32_t keysym;
  // The evdev code; each case's keys have codes of their own, so that no
  // case sees another's keys as held.
  uint32_t scanCode;
  bool press;
  // Both modifier flags give the state before the event: alt's own press carries false and its
  // release true.
  bool alt;
  bool control;
};

struct KeyCase {
  const char* name;
  std::vector<Key> keys;
  std::vector<Sent> messages;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

// Bit 30 of a key message's lParam says that the key was already down, which marks a held key's
// repeats and is also set on each release.
constexpr LPARAM kRepeat = LPARAM{1} << 30;

// The low word is the repeat count, 1 here, and the scan code starts at bit 16: Down(30) is
// 0x1E0001.
constexpr LPARAM Down(uint32_t scanCode) {
  return 1 | (static_cast<LPARAM>(scanCode) << 16);
}

// A release sets bit 30, for the key was down, and bit 31, for it is going up: Up(30) is
// 0xC01E0001.
constexpr LPARAM Up(uint32_t scanCode) {
  return Down(scanCode) | kRepeat | (LPARAM{1} << 31);
}

// Takes messages off the queue without dispatching them, so the window procedure never sees them.
// Tests also call it right after Make, to discard whatever creation queued.
std::vector<Sent> Drain() {
  std::vector<Sent> sent;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    sent.push_back({message.message, message.wParam, message.lParam});
  }
  return sent;
}

class KeyTest : public WindowCoreTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, BecomeWin32sKeyMessages) {
  const HWND hwnd = Make();
  Drain();
  for (const Key& key : GetParam().keys) {
    QueueKey(hwnd, key.keysym, key.scanCode, key.press, key.alt, key.control);
  }
  EXPECT_EQ(Drain(), GetParam().messages);
}

// Alt's release depends on what happened while it was held. Alone it ends as WM_SYSKEYUP with the
// alt bit; after Z was pressed under it, it ends as a plain WM_KEYUP without the bit. Control with
// alt turns the system key back into WM_KEYDOWN, yet the alt bit stays. F10 is the reverse: a
// system key with no alt bit.
INSTANTIATE_TEST_SUITE_P(Sequences, KeyTest,
                         testing::Values(KeyCase{"PressHoldRelease",
                                                 {{kKeysymLowerA, 30, true, false, false},
                                                  {kKeysymLowerA, 30, true, false, false},
                                                  {kKeysymLowerA, 30, false, false, false}},
                                                 {{WM_KEYDOWN, 'A', Down(30)},
                                                  {WM_KEYDOWN, 'A', Down(30) | kRepeat},
                                                  {WM_KEYUP, 'A', Up(30)}}},
                                         KeyCase{"AltAloneIsASystemKeyBothWays",
                                                 {{kKeysymAltLeft, 56, true, false, false},
                                                  {kKeysymAltLeft, 56, false, true, false}},
                                                 {{WM_SYSKEYDOWN, 0x12, Down(56) | kKeyAltHeld},
                                                  {WM_SYSKEYUP, 0x12, Up(56) | kKeyAltHeld}}},
                                         KeyCase{"AltWithAKeyLeavesAPlainRelease",
                                                 {{kKeysymAltRight, 100, true, false, false},
                                                  {kKeysymLowerZ, 44, true, true, false},
                                                  {kKeysymLowerZ, 44, false, true, false},
                                                  {kKeysymAltRight, 100, false, true, false}},
                                                 {{WM_SYSKEYDOWN, 0x12, Down(100) | kKeyAltHeld},
                                                  {WM_SYSKEYDOWN, 'Z', Down(44) | kKeyAltHeld},
                                                  {WM_SYSKEYUP, 'Z', Up(44) | kKeyAltHeld},
                                                  {WM_KEYUP, 0x12, Up(100)}}},
                                         KeyCase{"ControlWithAltIsAltGr",
                                                 {{kKeysymLowerA + 16, 16, true, true, true}},
                                                 {{WM_KEYDOWN, 'Q', Down(16) | kKeyAltHeld}}},
                                         KeyCase{"F10IsASystemKey",
                                                 {{kKeysymF10, 68, true, false, false}},
                                                 {{WM_SYSKEYDOWN, 0x79, Down(68)}}},
                                         KeyCase{"AKeyWithoutAVirtualKeyStillArrives",
                                                 {{0x1008ff13, 115, true, false, false}},
                                                 {{WM_KEYDOWN, 0, Down(115)}}}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(VirtualKeyOfTest, GivesWin32sCodes) {
  EXPECT_EQ(VirtualKeyOf(kKeysymUpperA), static_cast<WPARAM>('A'));
  EXPECT_EQ(VirtualKeyOf(kKeysymDigit9), static_cast<WPARAM>('9'));
  EXPECT_EQ(VirtualKeyOf(kKeysymF24), 0x87u);
  EXPECT_EQ(VirtualKeyOf(kKeysymKeypad9), 0x69u);
  EXPECT_EQ(VirtualKeyOf(kKeysymKeypadEnter), kVkReturn);
  EXPECT_EQ(VirtualKeyOf(kKeysymEscape), kVkEscape);
  EXPECT_EQ(VirtualKeyOf(kKeysymSuperRight), 0x5Cu);
  EXPECT_EQ(VirtualKeyOf(kKeysymDelete), 0x2Eu);
  // Both keys of a pair give the pair's one code.
  EXPECT_EQ(VirtualKeyOf(kKeysymShiftRight), 0x10u);
  EXPECT_EQ(VirtualKeyOf(kKeysymControlRight), 0x11u);
  EXPECT_EQ(VirtualKeyOf(kKeysymAltRight), 0x12u);
  EXPECT_EQ(VirtualKeyOf(kKeysymMetaRight), 0x12u);
  // A character with no virtual key gives 0. KeyTest's last case shows that such a key is still
  // queued, with 0 as its wParam.
  EXPECT_EQ(VirtualKeyOf(0x00e9), 0u);
}

// Each coordinate is cut to 16 bits, so a negative x can't spill into y's half: At(-5, 7) is
// 0x7FFFB.
LPARAM At(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xffff) << 16) |
                             static_cast<uint32_t>(x & 0xffff));
}

// The delta passes through uint16_t, so a negative one keeps to its own 16 bits: -120 becomes
// 0xFF88 in the high word, above the key flags.
WPARAM Wheel(int delta, WPARAM keys) {
  return (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | keys;
}

TEST_F(WindowCoreTest, ButtonsTheWheelMotionSizeAndPaintBecomeMessages) {
  const HWND hwnd = Make();
  Drain();
  // The key state passed in is the one before the event. A press adds its own button to it, so
  // shift becomes shift with left, and a release takes the button out again.
  QueueButton(hwnd, 1, true, kMkShift, 10, 20);
  QueueButton(hwnd, 1, false, kMkShift | kMkLButton, 10, 20);
  QueueButton(hwnd, 3, true, 0, -5, 7);
  // Buttons 4 to 6 stand for wheel steps: the press gives one message of a full step and the
  // release of button 4 gives none. Button 9 is an extra button instead, numbered 2 in the high
  // word.
  QueueButton(hwnd, 4, true, 0, 100, 200);
  QueueButton(hwnd, 4, false, 0, 100, 200);
  QueueButton(hwnd, 5, true, kMkControl, 100, 200);
  QueueButton(hwnd, 6, true, 0, 1, 2);
  QueueButton(hwnd, 9, true, 0, 3, 4);
  QueueMotion(hwnd, kMkLButton, 30, 40);
  QueueResize(hwnd, 640, 480);  // the size it has
  QueueResize(hwnd, 800, 600);
  // Two paint requests leave a single message, since a pending paint covers the later one.
  QueuePaint(hwnd);
  QueuePaint(hwnd);
  EXPECT_EQ(Drain(), (std::vector<Sent>{
                         {WM_LBUTTONDOWN, kMkShift | kMkLButton, At(10, 20)},
                         {WM_LBUTTONUP, kMkShift, At(10, 20)},
                         {WM_RBUTTONDOWN, kMkRButton, At(-5, 7)},
                         {kWmMouseWheel, Wheel(kWheelDelta, 0), At(100, 200)},
                         {kWmMouseWheel, Wheel(-kWheelDelta, kMkControl), At(100, 200)},
                         {kWmMouseHWheel, Wheel(-kWheelDelta, 0), At(1, 2)},
                         {kWmXButtonDown, WPARAM{2} << 16, At(3, 4)},
                         {WM_MOUSEMOVE, kMkLButton, At(30, 40)},
                         {WM_SIZE, SIZE_RESTORED, At(800, 600)},
                         {kWmPaint, 0, 0},
                     }));
  // Drain dispatched nothing, so the record's new width doesn't depend on the procedure handling
  // WM_SIZE.
  EXPECT_EQ(FindWindowRecord(hwnd)->width, 800);
}

}  // namespace
