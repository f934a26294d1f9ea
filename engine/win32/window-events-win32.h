// The translation of a stack window's Windows messages into the root
// dispatcher's window events: moves and sizes, focus, the close box, keys
// and characters, the pointer and the mouse buttons. A stack window's
// handle is the window the dispatcher is given.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/runtime/display.h"

// What the pump that delivered a message says about it: whether the engine
// can act on it now (when not, input is held back on the screen's ring),
// whether it came from the system's queue, the key phase (0 a press, 1 a
// release, 2 none) and the engine key code of the key message it came
// from; the procedure reports back an allowed abort key and whether it
// handled and consumed the message. A message that arrives outside any
// pump meets a state whose fields are all zero: it is held back and taken
// as replayed.
struct KrPumpState {
  bool dispatching;
  bool abort;
  bool consumed;
  bool handled;
  bool from_system;
  uint32_t key_phase;
  uint32_t key_code;
};
extern KrPumpState *KrWin32CurrentPumpState;

// The pointer is grabbed: a press started a capture that a menu or a drag
// holds on to.
extern bool KrWin32PointerGrabbed;

// The mouse buttons held down as the window messages say: bit 0 left, bit 1
// middle, bit 2 right.
extern uint16_t KrMouseButtonsDown;

// Whether the application is the active one, as WM_ACTIVATEAPP last said.
extern bool KrAppActive;

// The longest time between a double click's release and the next press
// (milliseconds, the system's double-click time once the screen is open)
// and how far apart the two may be in either direction (pixels) for the
// press to make a triple click.
extern uint16_t KrDoubleTime;
extern uint16_t KrDoubleDelta;

// Holds input back on the screen's ring while the current pump (none
// counts as one) does not dispatch; true when it did.
bool KrWin32DeferInput(HWND window, UINT message, WPARAM wparam, LPARAM lparam, uint32_t key_code);

// Whether an abort key may stop the running handler: interrupts are
// allowed and the default stack does not forbid aborting.
bool KrWin32AbortAllowed();

// A mouse message's point (screen pixels in its lparam) in the screen's
// logical units.
KrPoint KrWin32LogicalMousePoint(KrScreen &screen, LPARAM lparam);

// Offers a stack window's message to the dispatcher; true, with the
// procedure's answer, when the message was one of its window events, false
// when it goes to the default handling.
bool KrWin32StackWindowEvent(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT &r_result);

// Delivers one message as the engine's pump does, under the pump state: a
// key press or release is translated, and the character it produced,
// taken from the queue at once, reaches the window in its place carrying
// the key's code. A stack window's procedure is called directly while
// dispatching; everything else is dispatched.
void KrWin32PumpDeliver(const MSG &message, KrPumpState &x_state);

// The engine key code of a virtual key (with the key message's flags),
// and the modifier state read from the keyboard into KrModifierState.
uint32_t KrWin32TranslateKey(WPARAM virtual_key, LPARAM flags);

// Enables or disables a stack's window for input.
void KrWin32EnableStackWindow(HWND window, bool enable);
