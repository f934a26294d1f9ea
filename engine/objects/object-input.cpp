// What an object does with a key that no class took: the family of key
// messages ("rawKeyDown", the named keys, "commandKeyDown", "keyDown"...)
// sent to the object itself, and, when no handler takes them, the defaults:
// tab moves the focus, accelerators of the open stacks fire, control with
// C, V, X or Z sends the editing keys' messages, and an open menu is served.
//
// Any handler may delete the object: every step after a send first makes
// sure it is still there, and a deleted object counts as having taken the
// key.
#include <string>

#include "engine/objects/object-classes.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/string.h"

namespace {

// One message of a named key: the first row with the key whose modifier
// (0 for any) is held gives the message; a row without a message sends
// none. The arrow keys carry their direction.
struct NamedKey {
  uint32_t key;
  uint16_t modifier;
  __KrName **message;
  const char *argument;
};

const NamedKey kNamedKeys[] = {
    {kKrKeyBackSpace, kKrModifierOption, &KrNameUndoKey, nullptr},
    {kKrKeyBackSpace, 0, &KrNameBackspaceKey, nullptr},
    {kKrKeyTab, 0, &KrNameTabKey, nullptr},
    {kKrKeyReturn, 0, &KrNameReturnKey, nullptr},
    {kKrKeyEscape, 0, &KrNameEscapeKey, nullptr},
    {kKrKeyLeft, 0, &KrNameArrowKey, "left"},
    {kKrKeyUp, 0, &KrNameArrowKey, "up"},
    {kKrKeyRight, 0, &KrNameArrowKey, "right"},
    {kKrKeyDown, 0, &KrNameArrowKey, "down"},
    {kKrKeyInsert, kKrModifierControl, &KrNameCopyKey, nullptr},
    {kKrKeyInsert, kKrModifierShift, &KrNamePasteKey, nullptr},
    {kKrKeyInsert, 0, nullptr, nullptr},
    {kKrKeyKeypadEnter, 0, &KrNameEnterKey, nullptr},
    {kKrKeyDelete, kKrModifierShift, &KrNameCutKey, nullptr},
    {kKrKeyDelete, 0, &KrNameDeleteKey, nullptr},
    {kKrKeyCopy, 0, &KrNameCopyKey, nullptr},
    {kKrKeyCut, 0, &KrNameCutKey, nullptr},
    {kKrKeyPaste, 0, &KrNamePasteKey, nullptr},
    {kKrKeyUndo, 0, &KrNameUndoKey, nullptr},
    {kKrKeyHelp, 0, &KrNameHelp, nullptr},
};

// Control with these letters (either case) sends the editing keys' messages.
struct ControlKey {
  uint32_t letter;
  __KrName **message;
};

const ControlKey kControlKeys[] = {
    {'c', &KrNameCopyKey},
    {'v', &KrNamePasteKey},
    {'x', &KrNameCutKey},
    {'z', &KrNameUndoKey},
};

const NamedKey *FindNamedKey(uint32_t key) {
  for (const NamedKey &row : kNamedKeys)
    if (row.key == key && (row.modifier == 0 || (KrModifierState & row.modifier) != 0)) return &row;
  return nullptr;
}

bool Handled(KrExecStatus status) { return status == kKrExecStatusNormal; }

// A parameter that cannot be made (memory ran out) drops the key.
bool DropKey() {
  KrErrorReset();
  return false;
}

bool IsArrowKey(uint32_t key) { return key >= kKrKeyLeft && key <= kKrKeyDown; }

// The parameter of "commandKeyDown" and "optionKeyDown": the code in decimal
// for the keys that have no character of their own, the character of the
// low byte with control, else the text typed.
bool MakeModifiedKeyParameter(__KrString *text, uint32_t key, __KrString *&r_parameter) {
  if (key >= 256 && key < (1u << 24) && (key < kKrKeyKeypadFirst || key >= kKrKeyF1))
    return KrStringCreateWithCString(std::to_string(key).c_str(), r_parameter);
  if ((KrModifierState & kKrModifierControl) != 0) {
    const char16_t unit = char16_t(key & 0xFF);
    return KrStringCreateWithChars(&unit, 1, r_parameter);
  }
  r_parameter = KrValueRetain(text);
  return true;
}

}  // namespace

bool KrObject::keyDown(__KrString *text, uint32_t key) {
  if (text == nullptr) text = kKrEmptyString;
  KrObjectHandle self(this);
  if (Handled(messageWithInteger(KrNameRawKeyDown, int32_t(key))) || !self.isValid()) return true;

  if (key >= kKrKeyF1 && key <= kKrKeyF35) {
    if (Handled(messageWithInteger(KrNameFunctionKey, int32_t(key - kKrKeyF1 + 1))) || !self.isValid()) return true;
    if (key == kKrKeyF1 && (Handled(messageWithString(KrNameHelp, text)) || !self.isValid())) return true;
  }

  const uint16_t modifiers = KrModifierState;
  if (const NamedKey *row = FindNamedKey(key)) {
    if (row->message != nullptr) {
      KrExecStatus status;
      if (row->argument != nullptr) {
        KrAutoValue<__KrString> argument;
        if (!KrStringCreateWithCString(row->argument, argument.out())) return DropKey();
        status = messageWithString(*row->message, argument.get());
      } else {
        status = message(*row->message, nullptr, true, false, false);
      }
      if (Handled(status) || !self.isValid()) return true;
    }
    // The stack decides whether the focus may move at all (a cantModify
    // stack keeps it); then its current card moves it.
    KrStack *stack = key == kKrKeyTab ? getStack() : nullptr;
    if (stack != nullptr) {
      if ((modifiers & kKrModifierShift) != 0)
        stack->focusPrevious(false);
      else
        stack->focusNext(false);
      if (!self.isValid()) return true;
    }
  } else {
    KrAutoValue<__KrString> parameter;
    if (!MakeModifiedKeyParameter(text, key, parameter.out())) return DropKey();
    KrExecStatus status = kKrExecStatusNotHandled;
    if ((modifiers & kKrModifierControl) != 0)
      status = messageWithString(KrNameCommandKeyDown, parameter.get());
    else if ((modifiers & kKrModifierOption) != 0)
      status = messageWithString(KrNameOptionKeyDown, parameter.get());
    else if (!KrStringIsEmpty(text))
      status = messageWithString(KrNameKeyDown, text);
    if (Handled(status) || !self.isValid()) return true;
  }

  if ((key > 255 || (modifiers & (kKrModifierControl | kKrModifierOption)) != 0) && KrOpenStacks.handleAccelerator(key))
    return true;
  if (!self.isValid()) return true;

  if (!KrEmacsKeyBindings && (modifiers & kKrModifierControl) != 0) {
    const uint32_t letter = KrKeysymFoldCase(key);
    for (const ControlKey &row : kControlKeys) {
      if (row.letter != letter) continue;
      if (Handled(message(*row.message, nullptr, true, false, false)) || !self.isValid()) return true;
      break;
    }
  }

  if (!getExtraFlag(kKrObjectStateMenuOpen)) return false;
  return menuKeyDown(text, key);
}

bool KrObject::keyUp(__KrString *text, uint32_t key) {
  if (text == nullptr) text = kKrEmptyString;
  KrObjectHandle self(this);
  if (Handled(messageWithInteger(KrNameRawKeyUp, int32_t(key))) || !self.isValid()) return true;
  if (KrStringGetLength(text) == 0 || IsArrowKey(key)) return false;
  const char16_t first = KrStringGetCharAtIndex(text, 0);
  if (first < 0x20 || first == 0x7F) return false;
  return Handled(messageWithString(KrNameKeyUp, text));
}
