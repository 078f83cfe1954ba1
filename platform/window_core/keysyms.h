#pragma once

// The keysym values of the keys the window core gives a virtual-key code or
// treats apart (Alt, F10). X and xkbcommon number keysyms alike, so both
// backends hand the core the same values; the core itself includes neither.

#include <cstdint>

constexpr uint32_t kKeysymSpace = 0x0020;
constexpr uint32_t kKeysymDigit0 = 0x0030;
constexpr uint32_t kKeysymDigit9 = 0x0039;
constexpr uint32_t kKeysymUpperA = 0x0041;
constexpr uint32_t kKeysymUpperZ = 0x005a;
constexpr uint32_t kKeysymLowerA = 0x0061;
constexpr uint32_t kKeysymLowerZ = 0x007a;
constexpr uint32_t kKeysymBackSpace = 0xff08;
constexpr uint32_t kKeysymTab = 0xff09;
constexpr uint32_t kKeysymReturn = 0xff0d;
constexpr uint32_t kKeysymPause = 0xff13;
constexpr uint32_t kKeysymScrollLock = 0xff14;
constexpr uint32_t kKeysymEscape = 0xff1b;
constexpr uint32_t kKeysymHome = 0xff50;
constexpr uint32_t kKeysymLeft = 0xff51;
constexpr uint32_t kKeysymUp = 0xff52;
constexpr uint32_t kKeysymRight = 0xff53;
constexpr uint32_t kKeysymDown = 0xff54;
constexpr uint32_t kKeysymPrior = 0xff55;
constexpr uint32_t kKeysymNext = 0xff56;
constexpr uint32_t kKeysymEnd = 0xff57;
constexpr uint32_t kKeysymPrint = 0xff61;
constexpr uint32_t kKeysymInsert = 0xff63;
constexpr uint32_t kKeysymMenu = 0xff67;
constexpr uint32_t kKeysymNumLock = 0xff7f;
constexpr uint32_t kKeysymKeypadEnter = 0xff8d;
constexpr uint32_t kKeysymKeypad0 = 0xffb0;
constexpr uint32_t kKeysymKeypad9 = 0xffb9;
constexpr uint32_t kKeysymF1 = 0xffbe;
constexpr uint32_t kKeysymF10 = 0xffc7;
constexpr uint32_t kKeysymF24 = 0xffd5;
constexpr uint32_t kKeysymShiftLeft = 0xffe1;
constexpr uint32_t kKeysymShiftRight = 0xffe2;
constexpr uint32_t kKeysymControlLeft = 0xffe3;
constexpr uint32_t kKeysymControlRight = 0xffe4;
constexpr uint32_t kKeysymCapsLock = 0xffe5;
constexpr uint32_t kKeysymMetaLeft = 0xffe7;
constexpr uint32_t kKeysymMetaRight = 0xffe8;
constexpr uint32_t kKeysymAltLeft = 0xffe9;
constexpr uint32_t kKeysymAltRight = 0xffea;
constexpr uint32_t kKeysymSuperLeft = 0xffeb;
constexpr uint32_t kKeysymSuperRight = 0xffec;
constexpr uint32_t kKeysymDelete = 0xffff;
