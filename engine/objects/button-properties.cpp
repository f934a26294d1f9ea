// The button property table, chained to the control table: the style and
// its read-back rules, the flag and state rows, the label, menu and
// accelerator settings, the icons, the hilite and the menu-item rows of
// line chunks; and the formatted size a button's content asks for.
#include <algorithm>
#include <iterator>

#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/image.h"
#include "engine/objects/property-table.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk-object-hooks.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"

namespace {

// The keyword codes of "Interface.ButtonStyle" that are no internal style.
enum : uint32_t {
  kKeywordPopup = 8,
  kKeywordTransparent = 9,
  kKeywordShadow = 10,
  kKeywordOpaque = 11,
};

// What the style setter clears, and sets for each keyword code.
constexpr uint32_t kStyleBits = 0x6E7;
// One row ties a keyword to the flag bits it switches on. Several keywords can lead to the same
// internal style and differ only in their look bits.
struct StyleBits {
  uint32_t keyword;
  uint32_t bits;
};
// Menu and popup have identical bits, so the choice between them isn't stored. Reading the style
// back settles it from the stack instead.
constexpr StyleBits kStyleSettings[] = {
    {kKrButtonStyleStandard, 0xE0000260}, {kKrButtonStyleRoundRect, 0x40000261}, {kKrButtonStyleCheckbox, 0x3},
    {kKrButtonStyleRadio, 0x4},           {kKrButtonStyleMenu, 0x20000265},      {kKeywordPopup, 0x20000265},
    {kKrButtonStyleOval, 0x40000006},     {kKrButtonStyleRectangle, 0xE0000267}, {kKeywordTransparent, 0x200},
    {kKeywordShadow, 0xE00002E0},         {kKeywordOpaque, 0x60000240},
};

// The codes run from 0 to 12 and fit the five bits that SetIconGravity keeps.
const KrEnumTypeInfoRow kGravityRows[] = {
    {"", 0, 0},           {"left", 1, 0},        {"top", 2, 0},           {"right", 3, 0},
    {"bottom", 4, 0},     {"topLeft", 5, 0},     {"topRight", 6, 0},      {"bottomLeft", 7, 0},
    {"bottomRight", 8, 0}, {"center", 9, 0},     {"resize", 10, 0},       {"resizeAspect", 11, 0},
    {"resizeAspectFill", 12, 0},
};
const KrEnumTypeInfo kGravityTypeInfo = {"Interface.ButtonGravity", uint32_t(std::size(kGravityRows)), kGravityRows};

// The set bits of "Interface.AcceleratorModifiers" that fold into the
// stored three.
constexpr uint32_t kModifierCommand = 0x10;
constexpr uint32_t kModifierOption = 0x20;

// The check or radio mark beside a label, and the arrow of an option menu
// (12, widened by half).
constexpr int32_t kOptionArrowSpace = 18;
// The row of tabs is the font's ascent and this much high.
constexpr int32_t kTabRowExtra = 8;

}  // namespace

// The style property's keyword for the internal style and the look bits.
uint32_t KrButton::getStyleKeyword() {
  const KrButtonStyle style = getStyle();
  if (style == kKrButtonStyleMenu) {
    // Both keywords set the same style, so the answer depends on the stack's addressing mode:
    // popup where it is on, menu otherwise or when the button has no stack.
    KrStack *stack = getStack();
    return stack != nullptr && stack->isHCAddressing() ? uint32_t(kKeywordPopup) : uint32_t(kKrButtonStyleMenu);
  }
  if (style != kKrButtonStyleStandard) return style;
  // Transparent, shadow, standard and opaque share one internal style and are told apart by flags.
  // The order matters: a button that isn't opaque reads as transparent even with a shadow, and one
  // with a shadow reads as shadow whether or not it has a border.
  if (!getFlag(kKrObjectFlagOpaque)) return kKeywordTransparent;
  if (getFlag(kKrObjectFlagShadow)) return kKeywordShadow;
  return getFlag(kKrObjectFlagShowBorder) ? uint32_t(kKrButtonStyleStandard) : uint32_t(kKeywordOpaque);
}

void KrButton::setStyleKeyword(uint32_t keyword) {
  const StyleBits *setting = nullptr;
  for (const StyleBits &row : kStyleSettings) {
    if (row.keyword == keyword) setting = &row;
  }
  // A keyword without a row leaves the button as it was, with no error and no redraw.
  if (setting == nullptr) return;
  // The entry field belongs to the old style, so it closes before the bits change. If the new
  // style is a menu again and the mode is still combo box, it is opened afresh below.
  if (m_entry_field != nullptr) closeEntryField();
  // Clearing comes first so that bits of the old style don't mix with the new ones. For example,
  // 0x3 set over 0x4 would otherwise give 0x7.
  setFlag(false, kStyleBits);
  setFlag(true, setting->bits);
  // Choosing the radio style also turns shared hilite off. A later change to another style doesn't
  // turn it back on.
  if (keyword == kKrButtonStyleRadio) setFlag(false, kKrButtonFlagSharedHilite);
  if (keyword == kKrButtonStyleMenu || keyword == kKeywordPopup) {
    // The menu mode outlives a change of style, so a button that becomes a menu again must restore
    // what its mode needs: the entry field or the split tabs.
    if (m_menu_mode == kKrButtonMenuModeComboBox) openEntryField();
    if (m_menu_mode == kKrButtonMenuModeTabbed) splitTabs();
  }
  setLayerAttrsChanged(true);
  redrawIfOpenControl();
}

int32_t KrButton::getFormattedWidth() {
  // A closed button reports 0 and measures nothing, so 0 here doesn't mean that the content is
  // empty.
  if (!isOpen()) return 0;
  if (getStyle() == kKrButtonStyleMenu && m_menu_mode == kKrButtonMenuModeTabbed) return measureTabs();
  int32_t width = 0;
  __KrString *label = getEffectiveLabel();
  const uint32_t length = KrStringGetLength(label);
  // The widest line of the label.
  for (uint32_t start = 0; start < length;) {
    uint32_t end;
    if (!KrStringFirstIndexOfChar(label, '\n', start, kKrStringOptionCompareExact, end)) end = length;
    KrAutoValue<__KrString> line;
    if (KrStringCopySubstring(label, KrRange{start, end - start}, line.out())) {
      KrRectangle box = {0, 0, 0, 0};
      measureText(box, line.get());
      width = std::max<int32_t>(width, box.width);
    }
    start = end + 1;
  }
  // The margins count only when there is a label, so a button showing just an icon asks for the
  // icon's width alone.
  if (length != 0) width += getLeftMargin() + getRightMargin();
  KrImage *shown = m_icons != nullptr ? m_icons->shown.getObject() : nullptr;
  const KrButtonStyle style = getStyle();
  // An icon and a label don't add up: the wider one decides. With a label of 60 and margins of 4
  // the text asks for 68, so an icon 80 wide gives 80. A shown icon also takes the place of the
  // check or radio mark in the sum.
  if (getFlag(kKrButtonFlagShowIcon) && shown != nullptr) {
    width = std::max<int32_t>(width, shown->getRectangle().width);
  } else if (style == kKrButtonStyleCheckbox || style == kKrButtonStyleRadio) {
    width += getMarkWidth() + getLeftMargin();
  }
  if (style == kKrButtonStyleMenu && m_menu_mode == kKrButtonMenuModeOption) width += kOptionArrowSpace;
  // A cascade item asks for a further square at its end, as wide as the item is high. An item 18
  // high therefore adds 18.
  if (m_menu_mode == kKrButtonMenuModeCascade) width += getRectangle().height;
  return width;
}

int32_t KrButton::getFormattedHeight() {
  if (!isOpen()) return 0;
  KrRectangle box = {0, 0, 0, 0};
  // An empty string is measured on purpose: the height rests on the font and the margins, not on
  // the label or its number of lines.
  measureText(box, kKrEmptyString);
  int32_t height = box.height + getTopMargin() + getBottomMargin();
  KrImage *shown = m_icons != nullptr ? m_icons->shown.getObject() : nullptr;
  const KrButtonStyle style = getStyle();
  if (getFlag(kKrButtonFlagShowIcon) && shown != nullptr) {
    height = std::max<int32_t>(height, shown->getRectangle().height);
  } else if (style == kKrButtonStyleCheckbox || style == kKrButtonStyleRadio) {
    // The mark's width serves as its height too. It raises the result only when the text line with
    // its margins is lower than the mark.
    height = std::max<int32_t>(height, getMarkWidth());
  } else if (style == kKrButtonStyleMenu && m_menu_mode == kKrButtonMenuModeTabbed) {
    height += kTabRowExtra;
  }
  return height;
}

// Works on a copy placed in r_text, so the source text stays as it was. A request that changes
// nothing still succeeds and hands back an equal copy. False means that copying or editing failed.
bool KrMenuItemEditText(__KrString *text, uint32_t offset, KrMenuItemEdit edit, __KrString *&r_text) {
  if (!KrStringMutableCopy(text, r_text)) return false;
  const uint32_t length = KrStringGetLength(r_text);
  // An offset past the end is brought back to the length, then the loop walks to the start of its
  // line. An offset on a newline belongs to the line which that newline ends.
  uint32_t start = std::min(offset, length);
  while (start > 0 && KrStringGetCharAtIndex(r_text, start - 1) != '\n') start -= 1;
  // Reads past the end give 0, so the tests below need no bounds checks, even on an empty last
  // line.
  auto at = [&](uint32_t index) { return index < length ? KrStringGetCharAtIndex(r_text, index) : char16_t(0); };
  // One parenthesis at the start of the line disables the item. A doubled one doesn't count as the
  // disabling mark.
  const bool disabled = at(start) == '(' && at(start + 1) != '(';
  switch (edit) {
    case kKrMenuItemDisable:
      return disabled || KrStringInsertChar(r_text, start, '(');
    case kKrMenuItemEnable:
      return !disabled || KrStringRemove(r_text, KrRange{start, 1});
    case kKrMenuItemMark:
    case kKrMenuItemUnmark: {
      // The mark follows the parenthesis of a disabled item. In "File\n(!nGrid" with offset 8 the
      // line starts at 5, the exclamation mark is at 6 and the letter at 7, so marking gives
      // "(!cGrid".
      const uint32_t bang = disabled ? start + 1 : start;
      // A line that carries no mark at all is left alone, so marking a plain item succeeds without
      // effect.
      if (at(bang) != '!') return true;
      const char16_t mark = at(bang + 1);
      const bool marking = edit == kKrMenuItemMark;
      char16_t next = mark;
      // Check marks switch between n and c, radio marks between u and r, so an item keeps its
      // kind. Both tests look at the old letter, which keeps the second from undoing the first.
      // Any other letter stays.
      if (mark == (marking ? 'n' : 'c')) next = marking ? 'c' : 'n';
      if (mark == (marking ? 'u' : 'r')) next = marking ? 'r' : 'u';
      if (next == mark) return true;
      return KrStringRemove(r_text, KrRange{bang + 1, 1}) && KrStringInsertChar(r_text, bang + 1, next);
    }
  }
  return true;
}

// The row functions, which reach the button's fields.
struct KrButtonProperties {
  // Valid for rows whose target is a KrPropertyTarget. The line chunk rows receive another target
  // type and must not use this.
  static KrButton *ButtonOf(void *target) {
    return static_cast<KrButton *>(static_cast<KrPropertyTarget *>(target)->object);
  }
  // Null is stored as the empty string, so a field set through here never goes back to null.
  // Fields that were never set can still be null, and the getters allow for that.
  static void Store(__KrString *&x_field, __KrString *value) {
    KrValueAssign(x_field, value != nullptr ? value : kKrEmptyString);
  }

  template <uint32_t kFlag, bool kLayer>
  static void GetFlag(KrExecContext &, void *target, void *storage) {
    *static_cast<bool *>(storage) = ButtonOf(target)->getFlag(kFlag);
  }
  template <uint32_t kFlag, bool kLayer>
  static void SetFlag(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    // Writing the value a flag already has ends here, which spares the layer update and the
    // redraw.
    if (!button->changeFlag(*static_cast<bool *>(storage), kFlag)) return;
    if (kLayer) button->setLayerAttrsChanged(true);
    button->redrawIfOpenControl();
  }
  template <uint32_t kBit>
  static void GetState(KrExecContext &, void *target, void *storage) {
    *static_cast<bool *>(storage) = ButtonOf(target)->getExtraFlag(kBit);
  }
  template <uint32_t kBit>
  static void SetState(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    if (!button->changeExtraFlag(*static_cast<bool *>(storage), kBit)) return;
    // The visited state has its own icon, so the shown icon is chosen again before the redraw.
    if (kBit == kKrButtonStateVisited) button->updateIcon();
    button->redrawIfOpenControl();
  }

  static void GetStyle(KrExecContext &, void *target, void *storage) {
    *static_cast<uint32_t *>(storage) = ButtonOf(target)->getStyleKeyword();
  }
  static void SetStyle(KrExecContext &, void *target, void *storage) {
    ButtonOf(target)->setStyleKeyword(*static_cast<uint32_t *>(storage));
  }

  static void GetLabel(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    // While an entry field is open the user's typing is there and not yet in m_label, so it is
    // fetched first. Otherwise a script would read the old label.
    if (button->m_entry_field != nullptr) button->pullEntryText();
    *static_cast<__KrString **>(storage) = KrValueRetain(button->m_label != nullptr ? button->m_label : kKrEmptyString);
  }
  static void GetEffectiveLabel(KrExecContext &, void *target, void *storage) {
    *static_cast<__KrString **>(storage) = KrValueRetain(ButtonOf(target)->getEffectiveLabel());
  }
  static void SetLabelText(KrButton *button, __KrString *label) {
    label = label != nullptr ? label : kKrEmptyString;
    // An equal label returns early. A button whose label was never set goes on even for an empty
    // one, which turns its null into the empty string.
    if (button->m_label != nullptr && KrStringIsEqualTo(label, button->m_label, kKrStringOptionCompareExact)) return;
    Store(button->m_label, label);
    // An empty label counts as having none, so clearing the text clears the flag too.
    button->setFlag(!KrStringIsEmpty(label), kKrButtonFlagHasLabel);
    button->showInEntryField(label);
    // The mnemonic is taken out and put in again around a label change, so that its registration
    // matches the new text. The plain and the Unicode setter both pass through here.
    button->removeMnemonic();
    button->installMnemonic();
    button->redrawIfOpenControl();
  }
  static void SetLabel(KrExecContext &, void *target, void *storage) {
    SetLabelText(ButtonOf(target), *static_cast<__KrString **>(storage));
  }
  static void GetUnicodeLabel(KrExecContext &context, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    __KrData *&slot = *static_cast<__KrData **>(storage);
    // A failed conversion leaves a null slot rather than an undefined one. The other Unicode
    // getters do the same.
    if (!KrPropertyTextToUtf16(context, button->m_label != nullptr ? button->m_label : kKrEmptyString, slot))
      slot = nullptr;
  }
  static void GetEffectiveUnicodeLabel(KrExecContext &context, void *target, void *storage) {
    __KrData *&slot = *static_cast<__KrData **>(storage);
    if (!KrPropertyTextToUtf16(context, ButtonOf(target)->getEffectiveLabel(), slot)) slot = nullptr;
  }
  static void SetUnicodeLabel(KrExecContext &context, void *target, void *storage) {
    KrAutoValue<__KrString> text;
    // Text that can't be converted leaves the old label in place.
    if (KrPropertyTextFromUtf16(context, *static_cast<__KrData **>(storage), text.out()))
      SetLabelText(ButtonOf(target), text.get());
  }

  static void GetLabelWidth(KrExecContext &, void *target, void *storage) {
    *static_cast<uint32_t *>(storage) = ButtonOf(target)->m_label_width;
  }
  static void SetLabelWidth(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    button->m_label_width = uint16_t(*static_cast<uint32_t *>(storage));
    // Zero is the way to switch the fixed label width off, since the flag follows the stored
    // value.
    button->setFlag(button->m_label_width != 0, kKrButtonFlagHasLabelWidth);
    button->redrawIfOpenControl();
  }
  static void GetFamily(KrExecContext &, void *target, void *storage) {
    *static_cast<uint32_t *>(storage) = ButtonOf(target)->m_family;
  }
  static void SetFamily(KrExecContext &, void *target, void *storage) {
    ButtonOf(target)->m_family = uint16_t(*static_cast<uint32_t *>(storage));
  }

  static void GetMenuHistory(KrExecContext &, void *target, void *storage) {
    *static_cast<uint32_t *>(storage) = ButtonOf(target)->m_menu_history;
  }
  static void SetMenuHistory(KrExecContext &, void *target, void *storage) {
    ButtonOf(target)->setMenuHistory(*static_cast<uint32_t *>(storage));
  }
  static void GetMenuLines(KrExecContext &, void *target, void *storage) {
    **static_cast<uint32_t **>(storage) = ButtonOf(target)->m_menu_lines;
  }
  static void SetMenuLines(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    // The setter gets a pointer to the number, or null when the property is emptied. Null clears
    // the flag and puts back 5 lines, so the getter then gives 5.
    const auto *lines = static_cast<const uint32_t *>(storage);
    button->setFlag(lines != nullptr, kKrButtonFlagHasMenuLines);
    button->m_menu_lines = lines != nullptr ? uint16_t(*lines) : 5;
    // Drops a menu already built so that the next use builds it with the new line count. An open
    // menu isn't affected.
    button->freeMenu(false);
  }
  static void GetMenuMouseButton(KrExecContext &, void *target, void *storage) {
    *static_cast<uint32_t *>(storage) = ButtonOf(target)->m_menu_mouse_button;
  }
  static void SetMenuMouseButton(KrExecContext &, void *target, void *storage) {
    ButtonOf(target)->m_menu_mouse_button = uint8_t(*static_cast<uint32_t *>(storage));
  }
  static void GetMenuMode(KrExecContext &, void *target, void *storage) {
    *static_cast<uint32_t *>(storage) = ButtonOf(target)->m_menu_mode;
  }
  static void SetMenuMode(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    // What belongs to the old mode goes before m_menu_mode is written, because the new mode would
    // no longer tell what there was to take down.
    if (button->m_entry_field != nullptr)
      button->closeEntryField();
    else
      button->freeMenu(false);
    button->m_menu_mode = uint8_t(*static_cast<uint32_t *>(storage));
    if (button->m_menu_mode == kKrButtonMenuModeComboBox) button->openEntryField();
    // Tabs are split only when the style is menu. For another style that waits until
    // setStyleKeyword makes the button a menu.
    if (button->m_menu_mode == kKrButtonMenuModeTabbed && button->getStyle() == kKrButtonStyleMenu)
      button->splitTabs();
    button->redrawIfOpenControl();
  }
  static void GetMenuName(KrExecContext &, void *target, void *storage) {
    __KrName *name = ButtonOf(target)->m_menu_name;
    *static_cast<__KrName **>(storage) = KrValueRetain(name != nullptr ? name : kKrEmptyName);
  }
  static void SetMenuName(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    __KrName *name = *static_cast<__KrName **>(storage);
    // Must run while the old name is still set: freeMenu decides by it whether to delete a built
    // panel or merely let go of a named stack.
    button->freeMenu(false);
    KrValueAssign(button->m_menu_name, name != nullptr ? name : kKrEmptyName);
    // The order of the tests matters. findMenu also runs when the name was emptied, so an open
    // button gets its menu built from the text. That build registers its own accelerators, which
    // leaves only named menus to go on.
    if (!button->isOpen() || !button->findMenu(true) || KrNameIsEmpty(button->m_menu_name)) return;
    KrStack *menu = button->getMenuStack();
    KrCard *card = menu != nullptr ? menu->getCurrentCard() : nullptr;
    // The items of a named menu live in another stack, so their accelerators have to be installed
    // for the stack that holds this button.
    if (card != nullptr) card->installAccelerators(button->getStack());
  }

  static void GetAcceleratorText(KrExecContext &, void *target, void *storage) {
    __KrString *text = ButtonOf(target)->m_accelerator_text;
    *static_cast<__KrString **>(storage) = KrValueRetain(text != nullptr ? text : kKrEmptyString);
  }
  static void SetAcceleratorText(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    __KrString *text = *static_cast<__KrString **>(storage);
    text = text != nullptr ? text : kKrEmptyString;
    __KrString *old = button->m_accelerator_text != nullptr ? button->m_accelerator_text : kKrEmptyString;
    // Null and empty are the same here, so emptying an accelerator text that was never set causes
    // no redraw.
    if (KrStringIsEqualTo(text, old, kKrStringOptionCompareExact)) return;
    Store(button->m_accelerator_text, text);
    button->redrawIfOpenControl();
  }
  static void GetUnicodeAcceleratorText(KrExecContext &context, void *target, void *storage) {
    __KrString *text = ButtonOf(target)->m_accelerator_text;
    __KrData *&slot = *static_cast<__KrData **>(storage);
    if (!KrPropertyTextToUtf16(context, text != nullptr ? text : kKrEmptyString, slot)) slot = nullptr;
  }
  static void GetAcceleratorKey(KrExecContext &, void *target, void *storage) {
    // Keys below 256 read back as the single character, so 65 gives "A". Larger ones read back as
    // a key name if they have one. No key, or a key without a name, leaves the slot null.
    const uint16_t key = ButtonOf(target)->m_accelerator_key;
    __KrString *&slot = *static_cast<__KrString **>(storage);
    slot = nullptr;
    if (key != 0 && key < 256) {
      const char one = char(key);
      if (!KrStringCreateWithNativeChars(&one, 1, slot)) slot = nullptr;
    } else if (const char *name = key != 0 ? KrMenuKeysymToKeyName(key) : nullptr) {
      if (!KrStringCreateWithCString(name, slot)) slot = nullptr;
    }
  }
  static void SetAcceleratorKey(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    __KrString *text = *static_cast<__KrString **>(storage);
    uint32_t key = 0;
    if (text != nullptr && !KrStringIsEmpty(text)) {
      // The first character is the fallback and a known key name replaces it. "A" gives 65, and so
      // does a longer text that starts with A but names no key. Empty text gives 0, which removes
      // the key.
      key = KrStringGetCharAtIndex(text, 0);
      if (KrStringGetLength(text) > 1) {
        if (const uint32_t keysym = KrMenuKeyNameToKeysym(text)) key = keysym;
      }
    }
    button->m_accelerator_key = uint16_t(key);
    button->updateAccelerator();
  }
  static void GetAcceleratorModifiers(KrExecContext &, void *target, void *storage) {
    *static_cast<uint32_t *>(storage) = ButtonOf(target)->m_accelerator_modifiers;
  }
  static void SetAcceleratorModifiers(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    uint32_t bits = *static_cast<uint32_t *>(storage);
    // Command is stored as Control and Option as Alt, so a script that sets Command reads Control
    // back. Folding comes before the mask, which would otherwise drop both bits.
    if ((bits & kModifierCommand) != 0) bits |= kKrAcceleratorControl;
    if ((bits & kModifierOption) != 0) bits |= kKrAcceleratorAlt;
    button->m_accelerator_modifiers = uint8_t(bits & (kKrAcceleratorShift | kKrAcceleratorControl | kKrAcceleratorAlt));
    // The registration depends on the key and the modifiers together, so each of the two setters
    // refreshes it.
    button->updateAccelerator();
  }
  static void GetMnemonic(KrExecContext &, void *target, void *storage) {
    *static_cast<uint32_t *>(storage) = ButtonOf(target)->m_mnemonic;
  }
  static void SetMnemonic(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    // Removed before the field changes, so that the removal still finds the old value, and
    // installed once the new one is in place.
    button->removeMnemonic();
    button->m_mnemonic = uint8_t(*static_cast<uint32_t *>(storage));
    button->installMnemonic();
    button->redrawIfOpenControl();
  }

  template <bool kHeight>
  static void GetFormatted(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    *static_cast<int32_t *>(storage) = kHeight ? button->getFormattedHeight() : button->getFormattedWidth();
  }

  // The card's default button shows the ring; the redraw covers the ring
  // as it was before the change.
  static void SetDefault(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    const bool value = *static_cast<bool *>(storage);
    // The flag is changed first and stays changed even when the rest is skipped. Nothing more
    // happens if it had that value already, if the button is closed, or if the ring already
    // matches.
    if (!button->changeFlag(value, kKrButtonFlagDefault) || !button->isOpen() || button->showsDefault() == value)
      return;
    // Taken before setDefault, because the margin may differ once the ring comes or goes. The
    // redraw below needs the old extent to wipe a ring that disappears.
    const uint16_t margin = button->getDrawMargin();
    if (KrCard *card = button->findCardById(0)) {
      // The card keeps track of its default button, so it is told before the button changes its
      // own look. A button that isn't on a card skips this.
      if (value)
        card->setDefaultButton(button);
      else
        card->forgetDefaultButton(button);
    }
    button->setDefault(value);
    button->layerRedrawOutset(int16_t(margin));
  }

  static void GetText(KrExecContext &, void *target, void *storage) {
    __KrString *text = ButtonOf(target)->m_menu_string;
    *static_cast<__KrString **>(storage) = KrValueRetain(text != nullptr ? text : kKrEmptyString);
  }
  static void SetText(KrExecContext &context, void *target, void *storage) {
    __KrString *text = *static_cast<__KrString **>(storage);
    // The text of a button is its menu text. A null value empties it, and a refusal by setText
    // reaches the script as a property error.
    if (!ButtonOf(target)->setText(text != nullptr ? text : kKrEmptyString)) context.throwError(kKrExecErrorSetProperty);
  }
  static void GetUnicodeText(KrExecContext &context, void *target, void *storage) {
    __KrString *text = ButtonOf(target)->m_menu_string;
    __KrData *&slot = *static_cast<__KrData **>(storage);
    if (!KrPropertyTextToUtf16(context, text != nullptr ? text : kKrEmptyString, slot)) slot = nullptr;
  }
  static void SetUnicodeText(KrExecContext &context, void *target, void *storage) {
    KrAutoValue<__KrString> text;
    // Returns without throwing here, unlike a failure of setText, and leaves the old menu text as
    // it was.
    if (!KrPropertyTextFromUtf16(context, *static_cast<__KrData **>(storage), text.out())) return;
    if (!ButtonOf(target)->setText(text.get())) context.throwError(kKrExecErrorSetProperty);
  }

  static void GetIconGravity(KrExecContext &, void *target, void *storage) {
    *static_cast<uint32_t *>(storage) = ButtonOf(target)->m_icon_gravity;
  }
  static void SetIconGravity(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    // Only the low five bits are kept, so a stored value lies between 0 and 31.
    button->m_icon_gravity = uint8_t(*static_cast<uint32_t *>(storage) & 0x1F);
    button->redrawIfOpenControl();
  }

  // An icon is an image id, or the name of an image, which is looked up
  // now (0 when there is none).
  template <uint32_t KrButtonIcons::*kSlot>
  static void GetIcon(KrExecContext &, void *target, void *storage) {
    // A button that never had an icon has no icon record. All its icon properties then read "0".
    const KrButtonIcons *icons = ButtonOf(target)->m_icons;
    __KrString *&slot = *static_cast<__KrString **>(storage);
    if (!KrStringFormat(slot, "%d", int(icons != nullptr ? icons->*kSlot : 0))) slot = nullptr;
  }
  template <uint32_t KrButtonIcons::*kSlot>
  static void SetIcon(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    __KrString *text = *static_cast<__KrString **>(storage);
    text = text != nullptr ? text : kKrEmptyString;
    uint32_t id = 0;
    KrAutoValue<__KrNumber> number;
    // A number is tried first, so an image whose name is all digits can't be reached by that name.
    // Empty text and unknown names both give 0. The id is stored and not the name, so renaming the
    // image later has no effect on the button.
    if (KrNumberParseInteger(text, number.out())) {
      id = uint32_t(KrNumberFetchAsInteger(number.get()));
    } else if (!KrStringIsEmpty(text)) {
      KrImage *image = button->findImageByName(text);
      id = image != nullptr ? image->getId() : 0;
    }
    if (button->setIconId(kSlot, id)) button->redrawIfOpenControl();
  }

  static void GetHilite(KrExecContext &, void *target, void *storage) {
    // The part picks the card whose hilite is meant, since a button without shared hilite can
    // differ from card to card.
    const uint32_t part = static_cast<KrPropertyTarget *>(target)->part;
    *static_cast<uint32_t *>(storage) = ButtonOf(target)->getHiliteForCard(part) ? 1 : 0;
  }
  static void SetHilite(KrExecContext &, void *target, void *storage) {
    KrButton *button = ButtonOf(target);
    const uint32_t part = static_cast<KrPropertyTarget *>(target)->part;
    const uint32_t value = *static_cast<uint32_t *>(storage);
    // When setHiliteForCard returns false the siblings, the icon and the redraw are all skipped.
    if (!button->setHiliteForCard(part, uint8_t(value))) return;
    // Only switching on concerns the siblings: the enclosing group, if there is one, applies its
    // radio behaviour, then the family is reset. Switching off leaves both alone, so a group can
    // end up with no button hilited.
    if (value != 0) {
      if (KrGroup *group = KrAsGroup(button->getParent())) group->applyRadioBehavior(part, button);
      button->resetFamily();
    }
    // The hilited state has its own icon, so the choice is made again in either direction.
    button->updateIcon();
    button->redrawIfOpenControl();
  }

  // The menu-item rows of a line chunk: the line is the one the marked run
  // starts in, and the menu is built again from the edited text.
  template <KrMenuItemEdit kIfTrue, KrMenuItemEdit kIfFalse>
  static void SetMenuItem(KrExecContext &context, void *target, void *storage) {
    // Line chunks come with a text target, which also carries the marked run. Hence the cast of
    // its own instead of ButtonOf.
    const auto *chunk = static_cast<const KrPropertyTextTarget *>(target);
    KrButton *button = static_cast<KrButton *>(chunk->object);
    __KrString *text = chunk->mark->getText();
    // A mark without a text of its own refers to the button's menu text.
    if (text == nullptr) text = button->m_menu_string != nullptr ? button->m_menu_string : kKrEmptyString;
    KrAutoValue<__KrString> edited;
    // The two edits are template arguments, so disabled and enabled share this setter with the
    // pair swapped: setting disabled to false and enabled to true both take the parenthesis away.
    const KrMenuItemEdit edit = *static_cast<bool *>(storage) ? kIfTrue : kIfFalse;
    if (!KrMenuItemEditText(text, chunk->mark->getRange().offset, edit, edited.out()) ||
        !button->setText(edited.get()))
      context.throwError(kKrExecErrorSetProperty);
  }
};

namespace {

using P = KrButtonProperties;

using KrObjectPropertyRows::Row;
using KrObjectPropertyRows::Plain;
using KrObjectPropertyRows::Effective;

// A set-only row of line chunks of the button's text.
constexpr KrPropertyInfo LineRow(uint32_t id, KrPropertySetter setter) {
  // The null getter makes the row write-only. The chunk mode keeps it apart from the row of the
  // same property for the whole button, as highlight has both.
  return {id, 0, kKrPropertyTypeBool, nullptr, nullptr, setter, 0, 0, kKrPropertyChunkModeLines};
}

// kLayer is set for flags whose change must also mark the layer attributes as changed, such as
// those for borders, icon and name. The other flags need only a redraw.
template <uint32_t kFlag, bool kLayer = false>
constexpr KrPropertyInfo FlagRow(uint32_t id) {
  return Row(id, kKrPropertyTypeBool, P::GetFlag<kFlag, kLayer>, P::SetFlag<kFlag, kLayer>);
}

// Label and Unicode label each have two rows: the plain one reads what was set, while the
// effective one is read-only and gives what the button really shows. The formatted sizes and the
// Unicode accelerator text have no setter either.
const KrPropertyInfo kButtonRows[] = {
    Row(kKrPropertyStyle, kKrPropertyTypeEnum, P::GetStyle, P::SetStyle, &kKrButtonStyleTypeInfo),
    FlagRow<kKrButtonFlagAutoArm>(kKrPropertyAutoarm),
    FlagRow<kKrButtonFlagAutoHilite>(kKrPropertyAutohilight),
    FlagRow<kKrButtonFlagArmBorder, true>(kKrPropertyArmborder),
    FlagRow<kKrButtonFlagArmFill>(kKrPropertyArmfill),
    FlagRow<kKrButtonFlagHiliteBorder, true>(kKrPropertyHiliteborder),
    FlagRow<kKrButtonFlagHiliteFill>(kKrPropertyHilitefill),
    FlagRow<kKrButtonFlagShowHilite>(kKrPropertyShowhilite),
    Row(kKrPropertyArm, kKrPropertyTypeBool, P::GetState<kKrButtonStateArmed>, P::SetState<kKrButtonStateArmed>),
    FlagRow<kKrButtonFlagSharedHilite>(kKrPropertySharedhilite),
    FlagRow<kKrButtonFlagShowIcon, true>(kKrPropertyShowicon),
    FlagRow<kKrButtonFlagShowName, true>(kKrPropertyShowname),
    Plain(kKrPropertyLabel, kKrPropertyTypeString, P::GetLabel, P::SetLabel),
    Effective(kKrPropertyLabel, kKrPropertyTypeString, P::GetEffectiveLabel, nullptr),
    Plain(kKrPropertyUnicodelabel, kKrPropertyTypeBinaryString, P::GetUnicodeLabel, P::SetUnicodeLabel),
    Effective(kKrPropertyUnicodelabel, kKrPropertyTypeBinaryString, P::GetEffectiveUnicodeLabel, nullptr),
    Row(kKrPropertyLabelwidth, kKrPropertyTypeUInt16, P::GetLabelWidth, P::SetLabelWidth),
    Row(kKrPropertyFamily, kKrPropertyTypeUInt16, P::GetFamily, P::SetFamily),
    Row(kKrPropertyVisited, kKrPropertyTypeBool, P::GetState<kKrButtonStateVisited>,
        P::SetState<kKrButtonStateVisited>),
    Row(kKrPropertyMenuhistory, kKrPropertyTypeUInt16, P::GetMenuHistory, P::SetMenuHistory),
    Row(kKrPropertyMenulines, kKrPropertyTypeOptionalUInt16, P::GetMenuLines, P::SetMenuLines),
    Row(kKrPropertyMenumousebutton, kKrPropertyTypeUInt16, P::GetMenuMouseButton, P::SetMenuMouseButton),
    Row(kKrPropertyMenumode, kKrPropertyTypeEnum, P::GetMenuMode, P::SetMenuMode, &kKrButtonMenuModeTypeInfo),
    Row(kKrPropertyMenuname, kKrPropertyTypeName, P::GetMenuName, P::SetMenuName),
    Row(kKrPropertyAcceleratortext, kKrPropertyTypeString, P::GetAcceleratorText, P::SetAcceleratorText),
    Row(kKrPropertyUnicodeacceleratortext, kKrPropertyTypeBinaryString, P::GetUnicodeAcceleratorText),
    Row(kKrPropertyAcceleratorkey, kKrPropertyTypeString, P::GetAcceleratorKey, P::SetAcceleratorKey),
    Row(kKrPropertyAcceleratormodifiers, kKrPropertyTypeSet, P::GetAcceleratorModifiers, P::SetAcceleratorModifiers,
        &kKrAcceleratorModifiersTypeInfo),
    Row(kKrPropertyMnemonic, kKrPropertyTypeUInt16, P::GetMnemonic, P::SetMnemonic),
    Row(kKrPropertyFormattedwidth, kKrPropertyTypeInt16, P::GetFormatted<false>),
    Row(kKrPropertyFormattedheight, kKrPropertyTypeInt16, P::GetFormatted<true>),
    Row(kKrPropertyDefault, kKrPropertyTypeBool, P::GetFlag<kKrButtonFlagDefault, false>, P::SetDefault),
    Row(kKrPropertyText, kKrPropertyTypeString, P::GetText, P::SetText),
    Row(kKrPropertyUnicodetext, kKrPropertyTypeBinaryString, P::GetUnicodeText, P::SetUnicodeText),
    Row(kKrPropertyIcongravity, kKrPropertyTypeEnum, P::GetIconGravity, P::SetIconGravity, &kGravityTypeInfo),
    Row(kKrPropertyIcon, kKrPropertyTypeString, P::GetIcon<&KrButtonIcons::icon>, P::SetIcon<&KrButtonIcons::icon>),
    Row(kKrPropertyArmedicon, kKrPropertyTypeString, P::GetIcon<&KrButtonIcons::armed>,
        P::SetIcon<&KrButtonIcons::armed>),
    Row(kKrPropertyDisabledicon, kKrPropertyTypeString, P::GetIcon<&KrButtonIcons::disabled>,
        P::SetIcon<&KrButtonIcons::disabled>),
    Row(kKrPropertyHilitedicon, kKrPropertyTypeString, P::GetIcon<&KrButtonIcons::hilited>,
        P::SetIcon<&KrButtonIcons::hilited>),
    Row(kKrPropertyVisitedicon, kKrPropertyTypeString, P::GetIcon<&KrButtonIcons::visited>,
        P::SetIcon<&KrButtonIcons::visited>),
    Row(kKrPropertyHovericon, kKrPropertyTypeString, P::GetIcon<&KrButtonIcons::hover>,
        P::SetIcon<&KrButtonIcons::hover>),
    Row(kKrPropertyHighlight, kKrPropertyTypeCustom, P::GetHilite, P::SetHilite, &kKrTriStateTypeInfo),
    LineRow(kKrPropertyHighlight, P::SetMenuItem<kKrMenuItemMark, kKrMenuItemUnmark>),
    LineRow(kKrPropertyDisabled, P::SetMenuItem<kKrMenuItemDisable, kKrMenuItemEnable>),
    LineRow(kKrPropertyEnabled, P::SetMenuItem<kKrMenuItemEnable, kKrMenuItemDisable>),
};

// The first entry links to the control table, so properties without a row here are looked for
// there. The count comes from the array, so a new row needs no other change.
const KrPropertyTable kButtonPropertyTable = {&kKrControlPropertyTable, uint32_t(std::size(kButtonRows)),
                                              kButtonRows};

}  // namespace

const KrPropertyTable *KrButton::getPropertyTable() { return &kButtonPropertyTable; }
