// The translation of a stack window's Windows messages into the root
// dispatcher's window events: moves and sizes, focus, the close box, keys
// and characters, the pointer and the mouse buttons. A stack window's
// handle is the window the dispatcher is given.
#pragma once

#include <windows.h>

#include <cstdint>

// What the pump that delivered a message says about it: whether the engine
// can act on it now, whether it came from the system's queue, the key phase
// (0 a press, 1 a release, 2 none) and the engine key code of the key
// message it came from; the procedure reports back whether it handled and
// consumed the message. A message that arrives outside a pump is taken as
// dispatched from the system with no key phase.
struct KrWin32PumpState {
  bool dispatching;
  bool abort;
  bool consumed;
  bool handled;
  bool from_system;
  uint8_t key_phase;
  uint32_t key_code;
};
extern KrWin32PumpState *KrWin32CurrentPumpState;

// The pointer is grabbed: a press started a capture that a menu or a drag
// holds on to.
extern bool KrWin32PointerGrabbed;

// Offers a stack window's message to the dispatcher; true, with the
// procedure's answer, when the message was one of its window events, false
// when it goes to the default handling.
bool KrWin32StackWindowEvent(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT &r_result);

// Delivers one message as the engine's pump does: a key press or release
// is translated, and the character it produced, taken from the queue at
// once, reaches the window in its place carrying the key's code.
void KrWin32PumpMessage(const MSG &message);

// The engine key code of a virtual key (with the key message's flags),
// and the modifier state read from the keyboard into KrModifierState.
uint32_t KrWin32TranslateKey(WPARAM virtual_key, LPARAM flags);

// Enables or disables a stack's window for input.
void KrWin32EnableStackWindow(HWND window, bool enable);
