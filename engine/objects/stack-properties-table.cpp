// The stack property table, chained to the object table, with the types of
// its rows: the style, decorations, character set, compositor type and
// full-screen mode.
// Rows without a getter or setter hide the object properties a stack does
// not have (showBorder, toolTip ...), so that reading one is error 348.
#include <strings.h>

#include <cstring>
#include <iterator>

#include "engine/objects/card.h"
#include "engine/objects/interface-value-types.h"
#include "engine/objects/property-table.h"
#include "engine/objects/recent-cards.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/runtime/number-format.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// The decorations property's value: the stack's own, or the default.
struct Decorations {
  // 0 means that the stack follows the default and bits says nothing; 1 means that bits is the
  // stack's own choice, even when it is 0.
  uint8_t explicit_decorations;
  uint16_t bits;
};

// Words as they parse (menu brings the title with it), and the bit each
// stands for as it is written back, in writing order.
struct DecorationWord {
  const char *word;
  // Or-ed in when text is read, while written is tested when text is made. They differ where a
  // word implies the title: close parses as 0x11 but is written for 0x10 alone, so close on its
  // own comes back as title,close.
  uint16_t parsed;
  uint16_t written;
};
// Bit 0x200, which the live resizing row reads and sets, has no word here, so it never appears in
// the written list.
const DecorationWord kDecorationWords[] = {
    {"title", 0x1, 0x1},      {"menu", 0x3, 0x2},     {"minimize", 0x5, 0x4},
    {"maximize", 0x9, 0x8},   {"close", 0x11, 0x10},  {"metal", 0x40, 0x40},
    {"system", 0x100, 0x100}, {"noshadow", 0x80, 0x80}, {"forcetaskbar", 0x400, 0x400},
};
// A number stands for its bits as they are.
constexpr uint16_t kDecorationNumber = 0x8000;

// Tries the word default, then a number, then a comma-separated list of words. The storage is
// written only on success, and a list is taken whole or not at all: one unknown word raises the
// error and discards the bits found before it.
bool ParseDecorations(KrExecContext &context, __KrString *text, void *r_storage) {
  Decorations &value = *static_cast<Decorations *>(r_storage);
  if (KrStringIsEqualToCString(text, "default", kKrStringOptionCompareCaseless)) {
    value = {0, 0};
    return true;
  }
  uint16_t number;
  if (KrStringToUInt16(text, number)) {
    // The marker bit makes FormatDecorations write a number again rather than words: 5 becomes
    // 0x8005, which is written as 5 and not as title,minimize.
    value = {1, uint16_t(number | kDecorationNumber)};
    return true;
  }
  char *chars = nullptr;
  uint32_t count = 0;
  if (!KrStringConvertToNative(text, chars, count)) {
    return context.dropErrorAndFail();
  }
  uint16_t bits = 0;
  bool known = true;
  // The bound includes count so that an empty last item is still examined. For "title," count is 6
  // and the second round starts at 6, finds an empty word and is refused; empty text is refused
  // the same way in the first round.
  for (uint32_t start = 0; start <= count && known;) {
    while (start < count && chars[start] == ' ') start += 1;
    uint32_t end = start;
    while (end < count && chars[end] != ',') end += 1;
    known = false;
    for (const DecorationWord &word : kDecorationWords) {
      // The lengths are compared first because the item is not terminated where it ends, and
      // because a prefix would otherwise pass: met would match the first three characters of
      // metal.
      if (std::strlen(word.word) == end - start && strncasecmp(word.word, chars + start, end - start) == 0) {
        bits |= word.parsed;
        known = true;
      }
    }
    // Steps over the comma. After the last item end equals count, so start becomes count + 1 and
    // the loop ends.
    start = end + 1;
  }
  // Freed before the result is looked at, so the error path does not leak the buffer.
  KrMemoryDeallocate(chars);
  if (!known) {
    context.throwError(kKrExecErrorStackDecoration);
    return false;
  }
  value = {1, bits};
  return true;
}

// The counterpart of ParseDecorations. Bits 0x13, which menu,close parses to, come out as
// title,menu,close. Own decorations without any bit that has a word give empty text, which is
// distinct from default.
bool FormatDecorations(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const Decorations &value = *static_cast<const Decorations *>(storage);
  __KrString *text = nullptr;
  bool made;
  if (value.explicit_decorations == 0) {
    made = KrStringCreateWithCString("default", text);
  } else if ((value.bits & kDecorationNumber) != 0) {
    // The mask takes the marker bit off again, so only the number itself is shown.
    made = KrStringFormat(text, "%d", value.bits & 0x7FFF);
  } else {
    made = KrStringCreateMutable(0, text);
    for (const DecorationWord &word : kDecorationWords) {
      // Once an append has failed, the remaining rounds do nothing, and the partial text is
      // released in one place after the loop.
      if (!made || (value.bits & word.written) == 0) continue;
      if (KrStringGetLength(text) != 0) made = KrStringAppendNativeChars(text, ",", 1);
      made = made && KrStringAppendNativeChars(text, word.word, uint32_t(std::strlen(word.word)));
    }
  }
  if (!made) {
    KrValueRelease(text);
    return context.dropErrorAndFail();
  }
  KrExecValueSetFromValue(r_value, text);
  return true;
}

// A Decorations value holds no pointers, so there is nothing to release after a get or a set.
void FreeNothing(KrExecContext &, void *) {}

// The size must stay that of the struct both functions cast their storage to.
const KrCustomTypeInfo kDecorationType = {"Interface.Decoration", sizeof(Decorations), ParseDecorations,
                                          FormatDecorations, FreeNothing};

// Several words share a mode: shadow and roundrect choose the palette mode, dialog and movable the
// modal one. The chosen word itself is therefore not carried by the value that reaches SetStyle.
const KrEnumTypeInfoRow kStyleRows[] = {
    {"modeless", kKrStackModeModeless, 0}, {"palette", kKrStackModePalette, 0}, {"shadow", kKrStackModePalette, 0},
    {"roundrect", kKrStackModePalette, 0}, {"modal", kKrStackModeModal, 0},     {"dialog", kKrStackModeModal, 0},
    {"movable", kKrStackModeModal, 0},     {"sheet", kKrStackModeSheet, 0},     {"drawer", kKrStackModeDrawer, 1},
    {"toplevel", kKrStackModeTopLevel, 0},
};
const KrEnumTypeInfo kStyleType = {"Interface.StackStyle", uint32_t(std::size(kStyleRows)), kStyleRows};

// The numbers are the ones GetCharset stores, 1 when the stack's Mac character set state is on.
// The property row has no setter.
const KrEnumTypeInfoRow kCharsetRows[] = {{"ISO", 0, 1}, {"MacOS", 1, 1}};
const KrEnumTypeInfo kCharsetType = {"Interface.Charset", uint32_t(std::size(kCharsetRows)), kCharsetRows};

// The value 0 has two spellings, empty and none. It is also what GetCompositorType stores for a
// stack that has no tile cache, whatever type the stack itself holds.
const KrEnumTypeInfoRow kCompositorRows[] = {
    {"", 0, 0},           {"none", 0, 1},           {"Software", 1, 0},      {"CoreGraphics", 2, 0},
    {"opengl", 3, 0},     {"Static OpenGL", 4, 0},  {"Dynamic OpenGL", 5, 0},
};
const KrEnumTypeInfo kCompositorType = {"Interface.CompositorType", uint32_t(std::size(kCompositorRows)),
                                        kCompositorRows};

const KrEnumTypeInfoRow kFullscreenModeRows[] = {
    {"", kKrStackFullscreenModeNone, 0},         {"exactfit", kKrStackFullscreenModeExactFit, 0},
    {"letterbox", kKrStackFullscreenModeLetterbox, 0}, {"noborder", kKrStackFullscreenModeNoBorder, 0},
    {"noscale", kKrStackFullscreenModeNoScale, 0},     {"showAll", kKrStackFullscreenModeShowAll, 0},
    {"", 0, 1},
};
const KrEnumTypeInfo kFullscreenModeType = {"Interface.StackFullscreenMode", uint32_t(std::size(kFullscreenModeRows)),
                                            kFullscreenModeRows};

KrPropertyTarget &TargetOf(void *target) { return *static_cast<KrPropertyTarget *>(target); }
// The cast is unchecked, so the getters and setters that use it rely on the target holding a
// stack. Rows of this table must not be used for another kind of object.
KrStack *StackOf(void *target) { return static_cast<KrStack *>(TargetOf(target).object); }

// Flags of the object flags word that change and read alone.
template <uint32_t kFlag>
void GetFlag(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = StackOf(target)->getFlag(kFlag);
}
// The answer of changeFlag is dropped: nothing is redrawn or reopened from here. A flag whose
// change must reach an open window needs a setter of its own, as SetResizable is.
template <uint32_t kFlag>
void SetFlag(KrExecContext &, void *target, void *storage) {
  StackOf(target)->changeFlag(*static_cast<bool *>(storage), kFlag);
}

// Reads the stack's separate flags word, not the object flags that GetFlag reads. The two sets of
// constants are not interchangeable: the kKrStackFlags names belong here, the kKrStackFlag names
// with GetFlag.
template <uint32_t kFlag>
void GetStackFlag(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = (StackOf(target)->getStackFlags() & kFlag) != 0;
}
// Used for the modified mark alone. The full-screen and ignore-mouse-events rows read through
// GetStackFlag but set through a stack method.
template <uint32_t kFlag>
void SetStackFlag(KrExecContext &, void *target, void *storage) {
  StackOf(target)->setStackFlag(*static_cast<bool *>(storage), kFlag);
}

// With SetNothing this makes a property that scripts may set without error but that keeps reading
// true, as the save compressed row does.
void GetTrue(KrExecContext &, void *, void *storage) { *static_cast<bool *>(storage) = true; }
void SetNothing(KrExecContext &, void *, void *) {}

// For properties that answer a fixed number whatever the stack; the rows that use it have no
// setter.
template <uint32_t kValue>
void GetConstant(KrExecContext &, void *, void *storage) {
  *static_cast<uint32_t *>(storage) = kValue;
}

// Numbered among the main stack's substacks; a main stack is 0.
void GetNumber(KrExecContext &, void *target, void *storage) {
  KrStack *stack = StackOf(target);
  uint32_t number = 0;
  KrStack *main = stack->getMainStack();
  // For a main stack this stays null, so the loop is skipped and the number remains 0.
  KrStack *substack = main != stack ? main->getSubstacks() : nullptr;
  if (substack != nullptr) {
    do {
      // Counted before the comparison, so the first substack is 1 and the third is 3. The test
      // against the head of the ring ends the walk after one round.
      number += 1;
      if (substack == stack) break;
      substack = static_cast<KrStack *>(substack->nextNode());
    } while (substack != main->getSubstacks());
  }
  *static_cast<uint32_t *>(storage) = number;
}

// A stack has no layer among controls, so it reads 0 without looking at the target, and its row
// has no setter.
void GetLayer(KrExecContext &, void *, void *storage) { *static_cast<int32_t *>(storage) = 0; }

void GetStyle(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = StackOf(target)->getStyleProp();
}
void SetStyle(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setStyleProp(context, *static_cast<uint32_t *>(storage));
}

// One bit of the decorations as a boolean. The same bit may serve two properties: 0x8 is both the
// zoom box and the maximize box, 0x4 both the collapse box and the minimize box.
template <uint16_t kBit>
void GetDecoration(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = StackOf(target)->getDecorationProp(kBit);
}
// Goes through the stack's method with the context rather than changing the bit here, so the stack
// decides what a changed decoration entails.
template <uint16_t kBit>
void SetDecoration(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setDecorationProp(context, kBit, *static_cast<bool *>(storage));
}

// Dragging by the title bar: any value turns the stack's own decorations
// on and changes no bit.
void SetDraggable(KrExecContext &context, void *target, void *) {
  KrStack *stack = StackOf(target);
  // With its own decorations on, the stack gets its title bit written back as it reads; without
  // them the second half of the test makes the value true. The script's value is not read, hence
  // the unnamed parameter.
  stack->setDecorationProp(context, 0x1, stack->getDecorationProp(0x1) || !stack->getFlag(kKrStackFlagDecorations));
}

// The shadow shows unless the stack's own decorations say noshadow.
void GetShadow(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = !StackOf(target)->getDecorationProp(0x80);
}
// Inverted like the getter, since bit 0x80 means no shadow: setting the shadow to false sets the
// bit.
void SetShadow(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setDecorationProp(context, 0x80, !*static_cast<bool *>(storage));
}

void GetDecorations(KrExecContext &, void *target, void *storage) {
  KrStack *stack = StackOf(target);
  // Without the flag the bits are stored as 0 rather than as the stack holds them;
  // FormatDecorations then writes default and does not look at them.
  const bool own = stack->getFlag(kKrStackFlagDecorations);
  *static_cast<Decorations *>(storage) = {uint8_t(own), own ? uint16_t(stack->getDecorations()) : uint16_t(0)};
}
void SetDecorations(KrExecContext &context, void *target, void *storage) {
  const Decorations &value = *static_cast<const Decorations *>(storage);
  // Both parts are passed on, because bits of 0 alone could not tell a return to the default from
  // own decorations with everything off.
  StackOf(target)->setDecorationsProp(context, value.explicit_decorations != 0, value.bits);
}

// The resizable flag changes how the window is made.
void SetResizable(KrExecContext &, void *target, void *storage) {
  KrStack *stack = StackOf(target);
  // The window is made again only when changeFlag reports true and the stack is open. A closed
  // stack just keeps the flag, which applies when its window is next made.
  if (stack->changeFlag(*static_cast<bool *>(storage), kKrStackFlagResizable) && stack->isOpen())
    stack->reopenWindow();
}

// One body for the four limits: <false, true>, for example, is the maximum width. The 16-bit limit
// is widened because the storage of a UInt16 row is a uint32_t here, as in the other getters of
// that kind.
template <bool kHeight, bool kMaximum>
void GetSizeLimit(KrExecContext &, void *target, void *storage) {
  KrStack *stack = StackOf(target);
  uint16_t value = kHeight ? (kMaximum ? stack->getMaxHeight() : stack->getMinHeight())
                           : (kMaximum ? stack->getMaxWidth() : stack->getMinWidth());
  *static_cast<uint32_t *>(storage) = value;
}
// Narrows the 32-bit storage back to the 16 bits that the stack's limits have. The two template
// flags go on as ordinary arguments, so one stack method serves all four rows.
template <bool kHeight, bool kMaximum>
void SetSizeLimit(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setSizeLimitProp(context, kHeight, kMaximum, uint16_t(*static_cast<uint32_t *>(storage)));
}

void GetTitle(KrExecContext &, void *target, void *storage) {
  // The title is retained because the string stored here becomes the caller's own reference. A
  // stack without a title stores null, not an empty string.
  __KrString *title = StackOf(target)->getTitle();
  *static_cast<__KrString **>(storage) = title != nullptr ? KrValueRetain(title) : nullptr;
}
void SetTitle(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setTitleProp(context, *static_cast<__KrString **>(storage));
}
void GetUnicodeTitle(KrExecContext &context, void *target, void *storage) {
  // The storage is handed over as the method's out parameter, so the stack's method fills the slot
  // itself.
  StackOf(target)->getUnicodeTitleProp(context, *static_cast<__KrData **>(storage));
}
void SetUnicodeTitle(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setUnicodeTitleProp(context, *static_cast<__KrData **>(storage));
}

// Stores a string the stack goes on owning: the added reference is the caller's to release. Null
// stays null and is left for the caller to read as no value.
void StoreRetained(__KrString *text, void *storage) {
  *static_cast<__KrString **>(storage) = text != nullptr ? KrValueRetain(text) : nullptr;
}

void GetFileName(KrExecContext &, void *target, void *storage) { StoreRetained(StackOf(target)->getFileName(), storage); }
// The file a stack is saved in is its main stack's, so a substack reads that name here even when
// it has one of its own. For a main stack both forms of the property read the same.
void GetEffectiveFileName(KrExecContext &, void *target, void *storage) {
  StoreRetained(StackOf(target)->getMainStack()->getFileName(), storage);
}
void SetFileName(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setFileNameProp(context, *static_cast<__KrString **>(storage));
}

void GetExternals(KrExecContext &, void *target, void *storage) { StoreRetained(StackOf(target)->getExternals(), storage); }
void SetExternals(KrExecContext &, void *target, void *storage) {
  __KrString *text = *static_cast<__KrString **>(storage);
  // Null becomes the empty string here, so setting nothing and setting empty text have the same
  // effect.
  StackOf(target)->setExternals(text != nullptr ? text : kKrEmptyString);
}

void GetMenubar(KrExecContext &, void *target, void *storage) {
  __KrName *name = StackOf(target)->getMenubar();
  StoreRetained(name != nullptr ? KrNameGetString(name) : nullptr, storage);
}
void SetMenubar(KrExecContext &context, void *target, void *storage) {
  __KrString *text = *static_cast<__KrString **>(storage);
  KrAutoValue<__KrName> name;
  // A null text makes the empty name, so the menu bar can be cleared by setting it to nothing.
  if (!KrNameCreate(text != nullptr ? text : kKrEmptyString, name.out())) {
    context.dropErrorAndFail();
    return;
  }
  KrStack *stack = StackOf(target);
  __KrName *old = stack->getMenubar();
  // A name that differs only in case counts as the same, so the stack keeps the old spelling and
  // setMenubar is not called.
  if (old != nullptr && KrNameIsEqualToCaseless(old, name.get())) return;
  stack->setMenubar(name.get());
}

void GetStackFiles(KrExecContext &context, void *target, void *storage) {
  // False means that the text could not be made, which is turned into a failure of the running
  // command. The setter below handles a refused text the same way.
  if (!StackOf(target)->getStackFiles(*static_cast<__KrString **>(storage))) context.dropErrorAndFail();
}
void SetStackFiles(KrExecContext &context, void *target, void *storage) {
  __KrString *text = *static_cast<__KrString **>(storage);
  if (!StackOf(target)->setStackFiles(text != nullptr ? text : kKrEmptyString)) context.dropErrorAndFail();
}

void GetMainStack(KrExecContext &context, void *target, void *storage) {
  // A main stack answers its own short name, since getMainStack then gives the stack itself;
  // GetOwner is the property that tells the two cases apart.
  if (!StackOf(target)->getMainStack()->formatName(kKrNameFormShortName, 0, *static_cast<__KrString **>(storage)))
    context.dropErrorAndFail();
}

void GetSubstacks(KrExecContext &context, void *target, void *storage) {
  KrStack *stack = StackOf(target);
  // Held by an owner that releases it, so the early returns below drop a partly built list without
  // storing it.
  KrAutoValue<__KrString> list;
  if (!KrStringCreateMutable(0, list.out())) {
    context.dropErrorAndFail();
    return;
  }
  KrStack *substack = stack->getSubstacks();
  if (substack != nullptr) {
    do {
      KrAutoValue<__KrString> name;
      // The line break goes before each name but the first, so the list has no trailing one. Two
      // substacks A and B give A, a line break, then B.
      if (!substack->formatName(kKrNameFormShortName, 0, name.out()) ||
          (KrStringGetLength(list.get()) != 0 && !KrStringAppendNativeChars(list.get(), "\n", 1)) ||
          !KrStringAppend(list.get(), name.get())) {
        context.dropErrorAndFail();
        return;
      }
      // The substacks form a ring; coming back to the first one ends the walk. The null test above
      // is needed because the loop body runs before the condition is checked.
      substack = static_cast<KrStack *>(substack->nextNode());
    } while (substack != stack->getSubstacks());
  }
  *static_cast<__KrString **>(storage) = list.take();
}
void SetSubstacks(KrExecContext &context, void *target, void *storage) {
  KrStack *stack = StackOf(target);
  // A substack cannot have substacks, so this is refused before the names are looked at.
  if (!stack->isMainStack()) {
    context.throwError(kKrExecErrorStackNotMain);
    return;
  }
  __KrString *names = *static_cast<__KrString **>(storage);
  // Only the status is set here, with no error thrown from this function, unlike the refusal
  // above.
  if (!stack->setSubstacks(names != nullptr ? names : kKrEmptyString)) context.setStatus(kKrExecStatusError);
}

// Lists the cards by id or by name; the flag is the only difference between the two card rows.
template <bool kIds>
void GetCards(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->listCards(context, kIds, *static_cast<__KrString **>(storage));
}
// Lists the groups by id or by name, for the background rows with kShared false and for the shared
// group rows with it true.
template <bool kShared, bool kIds>
void GetGroups(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->listGroups(context, kShared, kIds, *static_cast<__KrString **>(storage));
}

void GetCurrentCard(KrExecContext &context, void *target, void *storage) {
  __KrString *&r_name = *static_cast<__KrString **>(storage);
  // Cleared first, so a stack without a current card reads as no value rather than leaving the
  // slot unset.
  r_name = nullptr;
  KrCard *card = StackOf(target)->getCurrentCard();
  if (card != nullptr && !card->formatName(kKrNameFormShortName, 0, r_name)) context.dropErrorAndFail();
}
void SetCurrentCard(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setCurrentCardProp(context, *static_cast<__KrString **>(storage));
}

// Reads whether a background is being edited at this moment. After setting true it may still be
// false, as a stack without any group starts no editing.
void GetEditBackground(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = StackOf(target)->hasEditedBackground();
}

void GetMode(KrExecContext &, void *target, void *storage) {
  *static_cast<int32_t *>(storage) = int32_t(StackOf(target)->getMode());
}

void GetIcon(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = StackOf(target)->getIconId();
}
// A closed stack does not take an icon.
void SetIcon(KrExecContext &, void *target, void *storage) {
  KrStack *stack = StackOf(target);
  if (stack->isOpen()) stack->setIconId(*static_cast<uint32_t *>(storage));
}

// Read-only: its row has no setter. The same scroll makes the card area taller when a card is
// shown.
void GetScroll(KrExecContext &, void *target, void *storage) {
  *static_cast<int32_t *>(storage) = StackOf(target)->getVScroll();
}

void GetCharset(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = StackOf(target)->getExtraFlag(kKrStackStateMacCharset) ? 1 : 0;
}

void GetEditMenus(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = StackOf(target)->getExtraFlag(kKrStackStateEditMenus);
}
void SetEditMenus(KrExecContext &, void *target, void *storage) {
  StackOf(target)->setExtraFlag(*static_cast<bool *>(storage), kKrStackStateEditMenus);
}

// The screen lock belongs to the engine, not to a stack, so the target is unused and any stack
// gives the same answer.
void GetLockScreen(KrExecContext &, void *, void *storage) {
  *static_cast<bool *>(storage) = KrRedrawIsScreenLocked();
}
// Each set to true takes a lock and each set to false gives one back, without a look at the
// present state. Setting true twice is therefore two calls to the lock, not one.
void SetLockScreen(KrExecContext &, void *, void *storage) {
  if (*static_cast<bool *>(storage))
    KrRedrawLockScreen();
  else
    KrRedrawUnlockScreen();
}

// Settings that follow the engine's (0, read as empty), are on (1) or off
// (2), as optional booleans.
void StoreSetting(uint32_t setting, void *storage) {
  // When an optional value is read, the storage holds a pointer to a boolean that the caller
  // provides. The value is written through it, and setting the pointer itself to null says that
  // the property is empty. So 2 stores false, while 0 stores no value at all.
  bool *&slot = *static_cast<bool **>(storage);
  if (setting == 0)
    slot = nullptr;
  else
    *slot = setting == 1;
}
// The other direction has one pointer less: the storage is itself the boolean's address, or null
// for empty. Null gives 0, true 1 and false 2, the reverse of StoreSetting.
uint32_t SettingOf(const void *storage) {
  const bool *value = static_cast<const bool *>(storage);
  return value == nullptr ? 0 : *value ? 1 : 2;
}

void GetShowInvisibles(KrExecContext &, void *target, void *storage) {
  StoreSetting(uint32_t(StackOf(target)->getShowInvisiblesSetting()), storage);
}
// What applies in the end, always on or off, so it is a plain boolean and needs no third state.
void GetEffectiveShowInvisibles(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = StackOf(target)->getShowInvisibles();
}
void SetShowInvisibles(KrExecContext &, void *target, void *storage) {
  StackOf(target)->setShowInvisiblesSetting(int32_t(SettingOf(storage)));
}

void GetScriptOnly(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = StackOf(target)->isScriptOnly();
}
void SetScriptOnly(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setScriptOnlyProp(context, *static_cast<bool *>(storage));
}

void GetMinStackFileVersion(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->getMinStackFileVersionProp(context, *static_cast<__KrString **>(storage));
}

void GetScaleFactor(KrExecContext &, void *target, void *storage) {
  *static_cast<double *>(storage) = StackOf(target)->getScaleFactor();
}
void SetScaleFactor(KrExecContext &context, void *target, void *storage) {
  const double factor = *static_cast<double *>(storage);
  // Written as a negated test so that NaN is refused along with zero and negative factors; factor
  // <= 0 would be false for NaN and let it through.
  if (!(factor > 0)) {
    context.throwError(kKrExecErrorStackScaleFactor);
    return;
  }
  StackOf(target)->setScaleFactor(float(factor));
}

// Answers whether the stack has a tile cache now, not a remembered setting. The compositor
// properties below depend on the same cache.
void GetAcceleratedRendering(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = StackOf(target)->hasTileCache();
}
void SetAcceleratedRendering(KrExecContext &, void *target, void *storage) {
  StackOf(target)->setAcceleratedRendering(*static_cast<bool *>(storage));
}

void GetCompositorType(KrExecContext &, void *target, void *storage) {
  // The stack's own type is given only while there is a tile cache, so type 0 is read whenever
  // accelerated rendering reads false.
  KrStack *stack = StackOf(target);
  *static_cast<uint32_t *>(storage) = stack->hasTileCache() ? stack->getCompositorType() : 0;
}
// The stack may refuse a type, and only then is there an error.
void SetCompositorType(KrExecContext &context, void *target, void *storage) {
  if (!StackOf(target)->setCompositorType(*static_cast<uint32_t *>(storage)))
    context.throwError(kKrExecErrorStackCompositorType);
}

// Without a tile cache there is no tile size or cache limit to read.
template <bool kTileSize>
void GetCompositorSetting(KrExecContext &, void *target, void *storage) {
  // An optional number works as in StoreSetting: written through the caller's pointer, or the
  // pointer made null for empty. The caller's number must not be written when the pointer is
  // cleared.
  uint32_t *&slot = *static_cast<uint32_t **>(storage);
  KrStack *stack = StackOf(target);
  if (!stack->hasTileCache())
    slot = nullptr;
  else
    *slot = kTileSize ? stack->getCompositorTileSize() : stack->getCompositorCacheLimit();
}
void SetCompositorTileSize(KrExecContext &context, void *target, void *storage) {
  const uint32_t *value = static_cast<const uint32_t *>(storage);
  // Empty can be read from this property but not set: null stands for it and has to be caught
  // before the value is dereferenced.
  if (value == nullptr) return context.throwError(kKrExecErrorStackEmptyValue);
  // Sizes the stack does not accept come back as false and become an error; the cache limit below
  // has no such check.
  if (!StackOf(target)->setCompositorTileSize(*value)) context.throwError(kKrExecErrorStackTileSize);
}
void SetCompositorCacheLimit(KrExecContext &context, void *target, void *storage) {
  const uint32_t *value = static_cast<const uint32_t *>(storage);
  if (value == nullptr) return context.throwError(kKrExecErrorStackEmptyValue);
  StackOf(target)->setCompositorCacheLimit(*value);
}

// Window properties.
template <void (KrStack::*kSetter)(KrExecContext &, bool)>
void SetBool(KrExecContext &context, void *target, void *storage) {
  (StackOf(target)->*kSetter)(context, *static_cast<bool *>(storage));
}

void GetFullscreenMode(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = StackOf(target)->getFullscreenMode();
}
void SetFullscreenMode(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setFullscreenModeProp(context, *static_cast<uint32_t *>(storage));
}

void GetIconic(KrExecContext &, void *target, void *storage) { *static_cast<bool *>(storage) = StackOf(target)->isIconic(); }

void GetWindowShape(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = StackOf(target)->getWindowShapeId();
}
// The shape is given by an id, and the method gets the context so that it can report a failure
// itself.
void SetWindowShape(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setWindowShapeProp(context, *static_cast<uint32_t *>(storage));
}

void GetWindowId(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = StackOf(target)->getWindowIdProp();
}
void GetScreen(KrExecContext &, void *target, void *storage) {
  *static_cast<int32_t *>(storage) = int32_t(StackOf(target)->getScreenProp());
}

// Effectively deferred only with a tile cache to defer into.
template <bool kEffective>
void GetDeferScreenUpdates(KrExecContext &, void *target, void *storage) {
  // The plain form gives the setting as it was made, even while no tile cache exists. With the
  // setting on and no cache, the plain form reads true and the effective one false.
  KrStack *stack = StackOf(target);
  *static_cast<bool *>(storage) = stack->getDeferScreenUpdates() && (!kEffective || stack->hasTileCache());
}
void SetDeferScreenUpdates(KrExecContext &, void *target, void *storage) {
  StackOf(target)->setDeferScreenUpdates(*static_cast<bool *>(storage));
}

void GetDocumentFilename(KrExecContext &, void *target, void *storage) {
  StoreRetained(StackOf(target)->getDocumentFilename(), storage);
}
void SetDocumentFilename(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setDocumentFilenameProp(context, *static_cast<__KrString **>(storage));
}

// Link colours: 0 link, 1 hilite, 2 visited.
template <uint32_t kWhich, bool kEffective>
void GetLinkColor(KrExecContext &context, void *target, void *storage) {
  // With kEffective false a stack without link colours of its own reads empty; with it true the
  // engine's colour is given instead.
  StackOf(target)->getLinkColorProp(context, kWhich, kEffective, *static_cast<KrInterfaceNamedColor *>(storage));
}
// There is no effective variant to set. Setting any of the three to empty drops the stack's whole
// record, so the other two colours and the underlining follow the engine again as well.
template <uint32_t kWhich>
void SetLinkColor(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setLinkColorProp(context, kWhich, *static_cast<const KrInterfaceNamedColor *>(storage));
}

void GetUnderlineLinks(KrExecContext &, void *target, void *storage) {
  // Reached through the kKrPropertyShowgroups rows. The setting is 0 without a record, else 1 for
  // on and 2 for off, which StoreSetting turns into empty, true and false.
  StoreSetting(StackOf(target)->getUnderlineLinksSetting(), storage);
}
void GetEffectiveUnderlineLinks(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = StackOf(target)->getEffectiveUnderlineLinks();
}
// Empty arrives as 0 and removes the link record with its colours. True or false first makes a
// record from the engine's settings if there is none, so the stack's colours are fixed from then
// on.
void SetUnderlineLinks(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setUnderlineLinksProp(context, SettingOf(storage));
}

// Structure.
template <uint32_t kForm>
void GetRecentCards(KrExecContext &context, void *target, void *storage) {
  // The list is kept for the whole engine and is asked here for this stack. The back list row
  // takes short names, the recent cards row long ids.
  if (!KrRecentCards.getList(context, StackOf(target), kForm, *static_cast<__KrString **>(storage))) context.dropErrorAndFail();
}

// A substack is owned by its main stack; a main stack by no stack.
void GetOwner(KrExecContext &context, void *target, void *storage) {
  __KrString *&r_text = *static_cast<__KrString **>(storage);
  // Stays null for a main stack, which is how having no owner reads.
  r_text = nullptr;
  KrStack *stack = StackOf(target);
  KrStack *main = stack->getMainStack();
  if (main != stack && !main->formatName(kKrNameFormLongId, 0, r_text)) context.dropErrorAndFail();
}

void SetMainStack(KrExecContext &context, void *target, void *storage) {
  // May fail for several reasons, such as an unknown stack or a target that is itself a substack;
  // the method throws those errors, so there is no result to check here.
  StackOf(target)->setMainStackProp(context, *static_cast<__KrString **>(storage));
}

// Commands (1) or functions (2) of the loaded externals, or the externals
// themselves (0).
template <uint32_t kKind>
void GetExternalNames(KrExecContext &context, void *target, void *storage) {
  __KrString *&r_names = *static_cast<__KrString **>(storage);
  r_names = nullptr;
  KrStack *stack = StackOf(target);
  // The kind doubles as the argument that selects commands or functions, so 1 and 2 must keep
  // their meaning in listExternalHandlers.
  const bool listed = kKind == 0 ? stack->listExternalPackages(r_names) : stack->listExternalHandlers(kKind, r_names);
  if (!listed) context.dropErrorAndFail();
}

// Reads as empty data whether or not a password is set, and without looking at the target. The
// given password is not kept, so there is nothing to read back.
void GetPassword(KrExecContext &, void *, void *storage) {
  *static_cast<__KrValue **>(storage) = KrValueRetain(kKrEmptyData);
}
void GetPasskey(KrExecContext &, void *target, void *storage) {
  __KrValue *&r_value = *static_cast<__KrValue **>(storage);
  // Answers whether the stack is unlocked, as a true or false value, and not the passkey that was
  // given.
  r_value = KrValueRetain(StackOf(target)->isUnlocked() ? kKrTrue : kKrFalse);
}
// Null or empty data removes the password. Any other value is stored as a derived key with a new
// salt, and the stack stays unlocked for the script that set it.
void SetPassword(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setPasswordProp(context, *static_cast<__KrValue **>(storage));
}
// Has no effect on a stack without a password. A passkey that does not match raises no error but
// leaves the stack locked, even if it was unlocked before, so a script has to read the property to
// learn the outcome.
void SetPasskey(KrExecContext &context, void *target, void *storage) {
  StackOf(target)->setPasskeyProp(context, *static_cast<__KrValue **>(storage));
}

constexpr uint32_t kObject = kKrPropertyChunkModeObject;

using KrObjectPropertyRows::Row;
using KrObjectPropertyRows::Plain;
// Makes the row for the effective form of a property, which stands next to a Plain row with the
// same id. It takes no setter, since what applies in the end is derived; a script sets the plain
// form.
constexpr KrPropertyInfo Effective(uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter,
                                   const void *type_info = nullptr) {
  return {id, 1, kind, type_info, getter, nullptr, 1, 0, kObject};
}
// Getter and setter get the same flag from one template argument, so a row cannot read one flag
// and set another.
template <uint32_t kFlag>
constexpr KrPropertyInfo FlagRow(uint32_t id) {
  return Row(id, kKrPropertyTypeBool, GetFlag<kFlag>, SetFlag<kFlag>);
}
// Uses Plain, not Row, because the effective form has a row of its own under the same id. The type
// info lets a value carry a colour together with its name.
template <uint32_t kWhich>
constexpr KrPropertyInfo LinkColorRow(uint32_t id) {
  return Plain(id, kKrPropertyTypeCustom, GetLinkColor<kWhich, false>, SetLinkColor<kWhich>,
               &kKrInterfaceNamedColorTypeInfo);
}
// The partner of LinkColorRow; kWhich has to match in both, or the effective colour would be that
// of another kind of link.
template <uint32_t kWhich>
constexpr KrPropertyInfo EffectiveLinkColorRow(uint32_t id) {
  return Effective(id, kKrPropertyTypeCustom, GetLinkColor<kWhich, true>, &kKrInterfaceNamedColorTypeInfo);
}
// For decoration bits that read as they are stored. The shadow is inverted and dragging ignores
// its value, so those two have rows with their own functions.
template <uint16_t kBit>
constexpr KrPropertyInfo DecorationRow(uint32_t id) {
  return Row(id, kKrPropertyTypeBool, GetDecoration<kBit>, SetDecoration<kBit>);
}

// Named here because FlagRow takes it like the kKrStackFlag constants: it is tested and changed in
// the object flags word.
constexpr uint32_t kCantAbort = 0x10000;

// A row's kind must agree with the type its functions cast the storage to, which the compiler
// cannot check through void pointers: the UInt16 and Enum rows use uint32_t, the Int16 rows
// int32_t, the String rows a string pointer, and the optional kinds a pointer that may be null. A
// row with a getter but no setter is read-only.
const KrPropertyInfo kStackRows[] = {
    Row(kKrPropertyFullscreen, kKrPropertyTypeBool, GetStackFlag<kKrStackFlagsFullscreen>,
        SetBool<&KrStack::setFullscreenProp>),
    Row(kKrPropertyNum, kKrPropertyTypeUInt16, GetNumber),
    Row(kKrPropertyLayer, kKrPropertyTypeInt16, GetLayer),
    Plain(kKrPropertyFilename, kKrPropertyTypeString, GetFileName, SetFileName),
    Effective(kKrPropertyFilename, kKrPropertyTypeString, GetEffectiveFileName),
    Row(kKrPropertySavecompressed, kKrPropertyTypeBool, GetTrue, SetNothing),
    FlagRow<kCantAbort>(kKrPropertyCantabort),
    FlagRow<kKrStackFlagCantDelete>(kKrPropertyCantdelete),
    Row(kKrPropertyStyle, kKrPropertyTypeEnum, GetStyle, SetStyle, &kStyleType),
    Row(kKrPropertyCantmodify, kKrPropertyTypeBool, GetFlag<kKrStackFlagCantModify>,
        SetBool<&KrStack::setCantModifyProp>),
    FlagRow<kKrStackFlagDestroyStack>(kKrPropertyDestroystack),
    FlagRow<kKrStackFlagDestroyWindow>(kKrPropertyDestroywindow),
    FlagRow<kKrStackFlagDynamicPaths>(kKrPropertyDynamicpaths),
    FlagRow<kKrStackFlagAlwaysBuffer>(kKrPropertyAlwaysbuffer),
    Row(kKrPropertyLabel, kKrPropertyTypeString, GetTitle, SetTitle),
    Row(kKrPropertyUnicodelabel, kKrPropertyTypeBinaryString, GetUnicodeTitle, SetUnicodeTitle),
    DecorationRow<0x10>(kKrPropertyClosebox),
    DecorationRow<0x8>(kKrPropertyZoombox),
    Row(kKrPropertyDraggable, kKrPropertyTypeBool, GetDecoration<0x1>, SetDraggable),
    DecorationRow<0x4>(kKrPropertyCollapsebox),
    DecorationRow<0x200>(kKrPropertyLiveresizing),
    DecorationRow<0x100>(kKrPropertySystemwindow),
    DecorationRow<0x40>(kKrPropertyMetal),
    Row(kKrPropertyShadow, kKrPropertyTypeBool, GetShadow, SetShadow),
    Row(kKrPropertyResizable, kKrPropertyTypeBool, GetFlag<kKrStackFlagResizable>, SetResizable),
    DecorationRow<0x8>(kKrPropertyMaximizebox),
    DecorationRow<0x4>(kKrPropertyMinimizebox),
    Row(kKrPropertyMinwidth, kKrPropertyTypeUInt16, GetSizeLimit<false, false>, SetSizeLimit<false, false>),
    Row(kKrPropertyMaxwidth, kKrPropertyTypeUInt16, GetSizeLimit<false, true>, SetSizeLimit<false, true>),
    Row(kKrPropertyMinheight, kKrPropertyTypeUInt16, GetSizeLimit<true, false>, SetSizeLimit<true, false>),
    Row(kKrPropertyMaxheight, kKrPropertyTypeUInt16, GetSizeLimit<true, true>, SetSizeLimit<true, true>),
    Row(kKrPropertyBacklist, kKrPropertyTypeString, GetRecentCards<kKrNameFormShortName>),
    Row(kKrPropertyRecentcards, kKrPropertyTypeString, GetRecentCards<kKrNameFormLongId>),
    Row(kKrPropertyIconic, kKrPropertyTypeBool, GetIconic, SetBool<&KrStack::setIconicProp>),
    Row(kKrPropertyStartupiconic, kKrPropertyTypeBool, GetFlag<kKrStackFlagStartUpIconic>,
        SetBool<&KrStack::setStartUpIconicProp>),
    Row(kKrPropertyIcon, kKrPropertyTypeUInt16, GetIcon, SetIcon),
    Row(kKrPropertyOwner, kKrPropertyTypeString, GetOwner),
    Row(kKrPropertyMainstack, kKrPropertyTypeString, GetMainStack, SetMainStack),
    Row(kKrPropertySubstacks, kKrPropertyTypeString, GetSubstacks, SetSubstacks),
    Row(kKrPropertyBackgroundnames, kKrPropertyTypeString, GetGroups<false, false>),
    Row(kKrPropertyBackgroundids, kKrPropertyTypeString, GetGroups<false, true>),
    Row(kKrPropertySharedgroupnames, kKrPropertyTypeString, GetGroups<true, false>),
    Row(kKrPropertySharedgroupids, kKrPropertyTypeString, GetGroups<true, true>),
    Row(kKrPropertyCardids, kKrPropertyTypeString, GetCards<true>),
    Row(kKrPropertyCardnames, kKrPropertyTypeString, GetCards<false>),
    Row(kKrPropertyEditbackground, kKrPropertyTypeBool, GetEditBackground, SetBool<&KrStack::setEditBackgroundProp>),
    Row(kKrPropertyExternals, kKrPropertyTypeString, GetExternals, SetExternals),
    Row(kKrPropertyExternalcommands, kKrPropertyTypeString, GetExternalNames<1>),
    Row(kKrPropertyExternalfunctions, kKrPropertyTypeString, GetExternalNames<2>),
    Row(kKrPropertyExternalpackages, kKrPropertyTypeString, GetExternalNames<0>),
    Row(kKrPropertyMode, kKrPropertyTypeInt16, GetMode),
    FlagRow<kKrStackFlagWindowManagerPlace>(kKrPropertyWindowmanagerplace),
    Row(kKrPropertyWindowid, kKrPropertyTypeUInt16, GetWindowId),
    Row(kKrPropertyPixmapid, kKrPropertyTypeUInt16, GetConstant<0>),
    FlagRow<kKrStackFlagHCAddressing>(kKrPropertyHcaddressing),
    Row(kKrPropertyHcstack, kKrPropertyTypeBool, GetFlag<kKrStackFlagHCStack>),
    Row(kKrPropertySize, kKrPropertyTypeUInt16, GetConstant<10000>),
    Row(kKrPropertyFreesize, kKrPropertyTypeUInt16, GetConstant<0>),
    Row(kKrPropertyLockscreen, kKrPropertyTypeBool, GetLockScreen, SetLockScreen),
    Row(kKrPropertyStackfiles, kKrPropertyTypeString, GetStackFiles, SetStackFiles),
    Row(kKrPropertyMenubar, kKrPropertyTypeString, GetMenubar, SetMenubar),
    Row(kKrPropertyEditmenus, kKrPropertyTypeBool, GetEditMenus, SetEditMenus),
    Row(kKrPropertyScroll, kKrPropertyTypeInt32, GetScroll),
    Row(kKrPropertyCharset, kKrPropertyTypeEnum, GetCharset, nullptr, &kCharsetType),
    FlagRow<kKrStackFlagFormatForPrinting>(kKrPropertyFormatforprinting),
    LinkColorRow<0>(kKrPropertyLinkcolor),
    EffectiveLinkColorRow<0>(kKrPropertyLinkcolor),
    LinkColorRow<1>(kKrPropertyLinkhilitecolor),
    EffectiveLinkColorRow<1>(kKrPropertyLinkhilitecolor),
    LinkColorRow<2>(kKrPropertyLinkvisitedcolor),
    EffectiveLinkColorRow<2>(kKrPropertyLinkvisitedcolor),
    Plain(kKrPropertyShowgroups, kKrPropertyTypeOptionalBool, GetUnderlineLinks, SetUnderlineLinks),
    Effective(kKrPropertyShowgroups, kKrPropertyTypeBool, GetEffectiveUnderlineLinks),
    Row(kKrPropertyWindowshape, kKrPropertyTypeUInt32, GetWindowShape, SetWindowShape),
    Row(kKrPropertyScreen, kKrPropertyTypeInt16, GetScreen),
    Row(kKrPropertyCurrentcard, kKrPropertyTypeString, GetCurrentCard, SetCurrentCard),
    Row(kKrPropertyModifiedmark, kKrPropertyTypeBool, GetStackFlag<kKrStackFlagsModifiedMark>,
        SetStackFlag<kKrStackFlagsModifiedMark>),
    Row(kKrPropertyAcceleratedrendering, kKrPropertyTypeBool, GetAcceleratedRendering, SetAcceleratedRendering),
    Row(kKrPropertyCompositortype, kKrPropertyTypeEnum, GetCompositorType, SetCompositorType, &kCompositorType),
    Row(kKrPropertyCompositorcachelimit, kKrPropertyTypeOptionalUInt32, GetCompositorSetting<false>,
        SetCompositorCacheLimit),
    Row(kKrPropertyCompositortilesize, kKrPropertyTypeOptionalUInt32, GetCompositorSetting<true>,
        SetCompositorTileSize),
    Plain(kKrPropertyDeferscreenupdates, kKrPropertyTypeBool, GetDeferScreenUpdates<false>, SetDeferScreenUpdates),
    Effective(kKrPropertyDeferscreenupdates, kKrPropertyTypeBool, GetDeferScreenUpdates<true>),
    Row(kKrPropertyIgnoremouseevents, kKrPropertyTypeBool, GetStackFlag<kKrStackFlagsIgnoreMouseEvents>,
        SetBool<&KrStack::setIgnoreMouseEventsProp>),
    Row(kKrPropertyDecorations, kKrPropertyTypeCustom, GetDecorations, SetDecorations, &kDecorationType),
    // Object properties a stack does not have.
    Row(kKrPropertyShowborder, kKrPropertyTypeAny),
    Row(kKrPropertyBorderwidth, kKrPropertyTypeAny),
    Row(kKrPropertyEnabled, kKrPropertyTypeAny),
    Row(kKrPropertyDisabled, kKrPropertyTypeAny),
    Row(kKrPropertyThreed, kKrPropertyTypeAny),
    Row(kKrPropertyLocked, kKrPropertyTypeAny),
    Row(kKrPropertyTooltip, kKrPropertyTypeAny),
    Row(kKrPropertyUnicodetooltip, kKrPropertyTypeAny),
    Row(kKrPropertyFullscreenmode, kKrPropertyTypeEnum, GetFullscreenMode, SetFullscreenMode, &kFullscreenModeType),
    Row(kKrPropertyPasskey, kKrPropertyTypeAny, GetPasskey, SetPasskey),
    Row(kKrPropertyPassword, kKrPropertyTypeAny, GetPassword, SetPassword),
    Row(kKrPropertyScalefactor, kKrPropertyTypeDouble, GetScaleFactor, SetScaleFactor),
    Row(kKrPropertyScriptonly, kKrPropertyTypeBool, GetScriptOnly, SetScriptOnly),
    Row(kKrPropertyDocumentfilename, kKrPropertyTypeString, GetDocumentFilename, SetDocumentFilename),
    Plain(kKrPropertyShowinvisibles, kKrPropertyTypeOptionalBool, GetShowInvisibles, SetShowInvisibles),
    Effective(kKrPropertyShowinvisibles, kKrPropertyTypeBool, GetEffectiveShowInvisibles),
    Row(kKrPropertyMinstackfileversion, kKrPropertyTypeString, GetMinStackFileVersion),
};

// The first member is the table this one continues, which supplies the properties that have no row
// here. The row count is taken from the array, so a new row needs no other change.
const KrPropertyTable kStackPropertyTable = {&kKrObjectPropertyTable, uint32_t(std::size(kStackRows)), kStackRows};

}  // namespace

// The table is a constant with static lifetime, so the pointer stays valid and is shared by all
// stacks; callers must not free it.
const KrPropertyTable *KrStack::getPropertyTable() { return &kStackPropertyTable; }
