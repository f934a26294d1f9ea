// The interface operations that simulate the user's input for scripts:
// beep, click, drag, type and focus. The simulated input goes to the
// default stack as the window procedure would give it; the modifier state,
// the mouse and the buttons held are saved before and put back after, and
// the screen says it is simulating input meanwhile.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"
#include "foundation/foundation.h"

class KrControl;
class KrExecContext;

// The screen beeps count times, waiting half a second between two beeps;
// an abort of that wait is error 624.
void KrInterfaceExecBeep(KrExecContext &context, uint32_t count);

// A press and release of the mouse button (1 the primary) at the location
// of the default stack, with the modifier bits (kKrModifierShift ...) held:
// error 102 when the default stack is not open in a window, 98 when the
// wait between press and release was aborted.
void KrInterfaceExecClick(KrExecContext &context, uint32_t button, KrPoint location, uint16_t modifiers);

// The button pressed at the start, the mouse moved to the end at the
// dragspeed (pixels a second; 0 jumps) in steps of the syncrate, and
// released there; an aborted step is error 171.
void KrInterfaceExecDrag(KrExecContext &context, uint32_t button, KrPoint start, KrPoint end, uint16_t modifiers);

// Each character of the text pressed and released on the default stack,
// one every typingrate milliseconds; an abort is error 604.
void KrInterfaceExecType(KrExecContext &context, __KrString *text, uint16_t modifiers);

// The card of the stack with the keyboard focus loses it; or the control
// takes it, which it must allow by its traversal (else error 213).
void KrInterfaceExecFocusOnNothing(KrExecContext &context);
void KrInterfaceExecFocusOnObject(KrExecContext &context, KrControl *control);

// The key code and character text of one character as simulated typing
// presses it: control characters and 255 as 0xFF00 plus the character with
// no text (line feed as the return key), printable Latin-1 as itself, and
// the others as their Windows-1252 byte or 0x1000000 plus the code point.
// False when the text cannot be made.
bool KrInterfaceTypedKey(uint32_t codepoint, uint32_t &r_key_code, __KrString *&r_text);
