// The engine's key symbols, which the platform layer translates key presses
// into and the objects' key handling compares against, and the bits of
// KrModifierState.
#pragma once

#include <cstdint>

enum : uint32_t {
  kKrKeySpace = 0x20,
  kKrKeyBackSpace = 0xFF08,
  kKrKeyTab = 0xFF09,
  kKrKeyReturn = 0xFF0D,
  kKrKeyEscape = 0xFF1B,
  kKrKeyHome = 0xFF50,
  kKrKeyLeft = 0xFF51,
  kKrKeyUp = 0xFF52,
  kKrKeyRight = 0xFF53,
  kKrKeyDown = 0xFF54,
  kKrKeyPageUp = 0xFF55,
  kKrKeyPageDown = 0xFF56,
  kKrKeyEnd = 0xFF57,
  kKrKeyInsert = 0xFF63,
  // The keypad's own keys begin here; keypad Enter is one.
  kKrKeyKeypadFirst = 0xFF80,
  kKrKeyKeypadEnter = 0xFF8D,
  // F1 to F35.
  kKrKeyF1 = 0xFFBE,
  kKrKeyF35 = 0xFFE0,
  kKrKeyDelete = 0xFFFF,
  // The editing keys of keyboards that have them.
  kKrKeyCopy = 0x1004FF02,
  kKrKeyCut = 0x1004FF03,
  kKrKeyPaste = 0x1004FF04,
  kKrKeyUndo = 0x1004FF65,
  kKrKeyHelp = 0x1004FF6A,
};

enum : uint16_t {
  kKrModifierShift = 0x1,
  kKrModifierControl = 0x2,
  // Option, or alt.
  kKrModifierOption = 0x4,
  kKrModifierCapsLock = 0x80,
};
