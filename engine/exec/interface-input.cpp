// beep, type and focus: the keyboard side of simulated input, and the
// beeps. Typing presses and releases each character on the default stack at
// the typing rate, so that the stack's own key handling (fields, buttons,
// the scripts' keyDown handlers) sees what a user's typing would give.
#include "engine/exec/interface-input.h"

#include "engine/exec/interface-input-private.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/string.h"

namespace {

constexpr double kBeepInterval = 0.5;
// Code points typed as their Windows-1252 byte, when it has one, or as
// 0x1000000 plus the code point.
constexpr uint32_t kUnicodeKeyBase = 0x1000000;
constexpr uint32_t kControlKeyBase = 0xFF00;

bool IsTypedAsItself(uint32_t codepoint) {
  return (codepoint >= 32 && codepoint <= 127) || (codepoint >= 160 && codepoint <= 254);
}

}  // namespace

void KrInterfaceExecBeep(KrExecContext &context, uint32_t count) {
  for (uint32_t index = 0; index < count; ++index) {
    KrTheScreen->beep();
    if (index + 1 == count) break;
    if (KrTheScreen->wait(kBeepInterval, false, false)) {
      context.throwError(kKrExecErrorBeepAborted);
      return;
    }
  }
}

bool KrInterfaceTypedKey(uint32_t codepoint, uint32_t &r_key_code, __KrString *&r_text) {
  if (codepoint < 32 || codepoint == 255) {
    r_key_code = codepoint == '\n' ? uint32_t(kKrKeyReturn) : kControlKeyBase + codepoint;
    r_text = KrValueRetain(kKrEmptyString);
    return true;
  }
  char native;
  if (IsTypedAsItself(codepoint))
    r_key_code = codepoint;
  else if (KrUnicodeMapToNative(codepoint, native))
    r_key_code = static_cast<unsigned char>(native);
  else
    r_key_code = kUnicodeKeyBase + codepoint;
  char16_t units[2];
  uint32_t length = 1;
  if (codepoint > 0xFFFF) {
    units[0] = char16_t(0xD800 + ((codepoint - 0x10000) >> 10));
    units[1] = char16_t(0xDC00 + ((codepoint - 0x10000) & 0x3FF));
    length = 2;
  } else {
    units[0] = char16_t(codepoint);
  }
  return KrStringCreateWithChars(units, length, r_text);
}

// The position in the text is a full 32-bit index, so texts of any length
// are typed whole. A handler that deletes the stack ends the typing.
void KrInterfaceExecType(KrExecContext &context, __KrString *text, uint16_t modifiers) {
  KrObjectHandleOf<KrStack> stack(KrDefaultStack.getObject());
  if (!stack.isValid()) return;
  KrSimulatedInput simulated(modifiers, false);
  stack->focusIn();
  double due = KrSystemGetCurrentTime();
  const uint32_t length = KrStringGetLength(text);
  for (uint32_t index = 0; index < length && stack.isValid();) {
    const uint32_t codepoint = KrStringGetCodepointAtIndex(text, index);
    index += codepoint > 0xFFFF ? 2 : 1;
    uint32_t key_code;
    KrAutoValue<__KrString> typed;
    if (!KrInterfaceTypedKey(codepoint, key_code, typed.out())) {
      KrErrorReset();
      context.throwError(kKrExecErrorOutOfMemory);
      return;
    }
    stack->keyDown(typed.get(), key_code);
    if (!stack.isValid()) break;
    stack->keyUp(typed.get(), key_code);
    if (index >= length) break;
    due += KrTypingRate / 1000.0;
    const double now = KrSystemGetCurrentTime();
    if (due > now && KrTheScreen->wait(due - now, false, false)) {
      context.throwError(kKrExecErrorTypeAborted);
      return;
    }
  }
}

void KrInterfaceExecFocusOnNothing(KrExecContext &) {
  KrObject *focused = KrFocusedStack.get();
  if (focused == nullptr || focused->getType() != kKrObjectTypeStack) return;
  if (KrCard *card = static_cast<KrStack *>(focused)->getCurrentCard()) card->focusOut();
}

void KrInterfaceExecFocusOnObject(KrExecContext &context, KrControl *control) {
  if (!control->getFlag(kKrObjectFlagTraversalOn)) {
    context.throwError(kKrExecErrorFocusNotTraversable);
    return;
  }
  if (KrStack *stack = control->getStack()) stack->setKeyFocus(control);
}
