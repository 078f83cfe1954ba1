// Input as Win32 delivers it, the same for every window system: keys with
// Win32's system-key rules, buttons, the wheel, motion, size changes,
// exposure and close requests as messages.

#include <cstdint>

#include "platform/win32.h"
#include "platform/window_core/keysyms.h"
#include "platform/window_core/window_core.h"
#include "platform/window_core/window_core_state.h"

namespace {

// A run of consecutive keysyms, both ends included, mapped onto consecutive virtual-key codes from
// firstKey on; a lone key has first equal to last.
struct KeyRange {
  uint32_t first;
  uint32_t last;
  WPARAM firstKey;
};

// Win32 virtual-key codes of the keys that have one; any other key still
// arrives, with code 0.
const KeyRange kKeyRanges[] = {
    {kKeysymLowerA, kKeysymLowerZ, 'A'},
    {kKeysymUpperA, kKeysymUpperZ, 'A'},
    {kKeysymDigit0, kKeysymDigit9, '0'},
    {kKeysymF1, kKeysymF24, 0x70},
    {kKeysymKeypad0, kKeysymKeypad9, 0x60},
    {kKeysymBackSpace, kKeysymBackSpace, 0x08},
    {kKeysymTab, kKeysymTab, 0x09},
    {kKeysymReturn, kKeysymReturn, kVkReturn},
    {kKeysymKeypadEnter, kKeysymKeypadEnter, kVkReturn},
    // Both keys of a pair give the one code Win32 has for them (VK_SHIFT,
    // VK_CONTROL, VK_MENU), not codes that count on from it.
    {kKeysymShiftLeft, kKeysymShiftLeft, 0x10},
    {kKeysymShiftRight, kKeysymShiftRight, 0x10},
    {kKeysymControlLeft, kKeysymControlLeft, 0x11},
    {kKeysymControlRight, kKeysymControlRight, 0x11},
    {kKeysymAltLeft, kKeysymAltLeft, 0x12},
    {kKeysymAltRight, kKeysymAltRight, 0x12},
    {kKeysymMetaLeft, kKeysymMetaLeft, 0x12},
    {kKeysymMetaRight, kKeysymMetaRight, 0x12},
    {kKeysymPause, kKeysymPause, 0x13},
    {kKeysymCapsLock, kKeysymCapsLock, 0x14},
    {kKeysymEscape, kKeysymEscape, kVkEscape},
    {kKeysymSpace, kKeysymSpace, kVkSpace},
    {kKeysymPrior, kKeysymPrior, 0x21},
    {kKeysymNext, kKeysymNext, 0x22},
    {kKeysymEnd, kKeysymEnd, 0x23},
    {kKeysymHome, kKeysymHome, 0x24},
    {kKeysymLeft, kKeysymLeft, 0x25},
    {kKeysymUp, kKeysymUp, 0x26},
    {kKeysymRight, kKeysymRight, 0x27},
    {kKeysymDown, kKeysymDown, 0x28},
    {kKeysymPrint, kKeysymPrint, 0x2C},
    {kKeysymInsert, kKeysymInsert, 0x2D},
    {kKeysymDelete, kKeysymDelete, 0x2E},
    {kKeysymSuperLeft, kKeysymSuperLeft, 0x5B},
    {kKeysymSuperRight, kKeysymSuperRight, 0x5C},
    {kKeysymMenu, kKeysymMenu, 0x5D},
    {kKeysymNumLock, kKeysymNumLock, 0x90},
    {kKeysymScrollLock, kKeysymScrollLock, 0x91},
};

// x goes in the low word and y in the high word, each cut to 16 bits so that a negative x cannot
// spill into y: (-1, 2) gives 0x0002FFFF.
LPARAM PackPoint(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xffff) << 16) |
                             static_cast<uint32_t>(x & 0xffff));
}

}  // namespace

// The first matching range decides, and the offset within it carries over: a keysym 3 past
// kKeysymF1 gives 0x70 + 3 = 0x73.
WPARAM VirtualKeyOf(uint32_t keysym) {
  for (const KeyRange& range : kKeyRanges) {
    if (keysym >= range.first && keysym <= range.last) {
      return range.firstKey + static_cast<WPARAM>(keysym - range.first);
    }
  }
  return 0;
}

// altAlone and keysDown carry state from one call to the next, so presses and releases must come
// through here in the order they happened.
void QueueKey(HWND hwnd, uint32_t keysym, uint32_t scanCode, bool press, bool altHeld,
              bool controlHeld) {
  const bool altKey = keysym == kKeysymAltLeft || keysym == kKeysymAltRight ||
                      keysym == kKeysymMetaLeft || keysym == kKeysymMetaRight;
  altHeld = altHeld || altKey;
  if (altKey && press) windowCore.altAlone = true;
  if (!altKey && press) windowCore.altAlone = false;
  // When another key was pressed while Alt was down, Alt's release goes out as a plain WM_KEYUP
  // without the Alt flag; a lone Alt tap without Control ends in WM_SYSKEYUP.
  if (altKey && !press && !windowCore.altAlone) altHeld = false;
  // Control turns an Alt combination back into plain key messages; F10 is a system key with or
  // without Alt.
  const bool system = (altHeld && !controlHeld) || keysym == kKeysymF10;

  const uint32_t code = scanCode & 0xff;
  // Repeat count 1 in the low word, scan code in bits 16 to 23: code 0x1E gives 0x001E0001.
  LPARAM lParam = 1 | (static_cast<LPARAM>(code) << 16);
  if (altHeld) lParam |= kKeyAltHeld;
  // Bit 30 says the key was down before: set on a release and on a repeated press. It must be read
  // before keysDown is updated below.
  if (windowCore.keysDown[code] || !press) lParam |= LPARAM{1} << 30;
  if (!press) lParam |= LPARAM{1} << 31;
  windowCore.keysDown[code] = press;

  UINT message = press ? WM_KEYDOWN : WM_KEYUP;
  if (system) message = press ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  QueueInput(hwnd, message, VirtualKeyOf(keysym), lParam);
}

void QueueButton(HWND hwnd, int button, bool press, WPARAM keys, int x, int y) {
  const LPARAM at = PackPoint(x, y);
  switch (button) {
    case 1:
      // The key state sent includes this event: the button's bit is set on press and cleared on
      // release, whatever the caller passed.
      keys = press ? keys | kMkLButton : keys & ~kMkLButton;
      QueueInput(hwnd, press ? WM_LBUTTONDOWN : WM_LBUTTONUP, keys, at);
      return;
    case 2:
      keys = press ? keys | kMkMButton : keys & ~kMkMButton;
      QueueInput(hwnd, press ? WM_MBUTTONDOWN : WM_MBUTTONUP, keys, at);
      return;
    case 3:
      keys = press ? keys | kMkRButton : keys & ~kMkRButton;
      QueueInput(hwnd, press ? WM_RBUTTONDOWN : WM_RBUTTONUP, keys, at);
      return;
    case 4:
    case 5:
    case 6:
    case 7: {
      // A wheel step counts on its press alone; answering the release too would scroll twice.
      if (!press) return;
      const int delta = button == 4 || button == 7 ? kWheelDelta : -kWheelDelta;
      // Through uint16_t a negative delta fills just the high word, -120 becoming 0xFF88, instead
      // of sign-extending through a wider WPARAM.
      const WPARAM wheel = (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | keys;
      QueueInput(hwnd, button <= 5 ? kWmMouseWheel : kWmMouseHWheel, wheel, at);
      return;
    }
    case 8:
    case 9: {
      const WPARAM which = button == 8 ? 1 : 2;
      QueueInput(hwnd, press ? kWmXButtonDown : kWmXButtonUp, (which << 16) | keys, at);
      return;
    }
    default:
      return;
  }
}

void QueueMotion(HWND hwnd, WPARAM keys, int x, int y) {
  QueueInput(hwnd, WM_MOUSEMOVE, keys, PackPoint(x, y));
}

void QueueResize(HWND hwnd, int width, int height) {
  WindowRecord* record = FindWindowRecord(hwnd);
  // A size equal to the recorded one sends nothing; otherwise the record already holds the new
  // size when WM_SIZE is handled.
  if (record == nullptr || (record->width == width && record->height == height)) return;
  record->width = width;
  record->height = height;
  QueueInput(hwnd, WM_SIZE, SIZE_RESTORED, PackPoint(width, height));
}

// Exposures collapse: while a paint message for the window waits in the queue, another adds
// nothing.
void QueuePaint(HWND hwnd) {
  if (!QueueContains(hwnd, kWmPaint)) QueueInput(hwnd, kWmPaint, 0, 0);
}

// Posted as the end requests are, not queued as input.
void QueueClose(HWND hwnd) {
  PostToQueue(hwnd, WM_CLOSE, 0, 0);
}
