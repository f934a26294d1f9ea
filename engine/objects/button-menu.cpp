// Buttons: their menus, built from the menu text or found as named stacks.
// A built menu is a tree of hidden panel stacks, one per column, holding
// item buttons; an item with a submenu is a cascade button whose menu is
// the next column. The items of a pulldown register their accelerators for
// the menu's button, which stands for all of them.
#include <algorithm>
#include <new>
#include <vector>

#include "engine/objects/button-menu-text.h"
#include "engine/objects/button.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack-menu.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/theme.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// What every built item is: style rectangle, opaque, threeD, visible,
// traversalOn, autoArm, sharedHilite, showName, showHilite, armBorder.
constexpr uint32_t kItemFlags = 0x20156947;
// A separator: style rectangle, showBorder, threeD, visible, disabled.
constexpr uint32_t kSeparatorFlags = 0x1927;
// Levels are counted from 0, so the deepest is 29. Lines nested further than that open no new
// level and join the column at level 29.
constexpr uint32_t kMaxMenuLevels = 30;
// Theme class of a menu item.
constexpr uint32_t kThemeClassMenuItem = 9;

// Asked both when a separator is made and when its column is placed. The two answers must agree,
// since the placing code knows a separator by its height.
bool IsUnderWindowsTheme() { return KrCurrentTheme != nullptr && KrCurrentTheme->getThemeId() == kKrThemeKindNative; }

// Empty text has no width. A string that can't be created also counts as 0 and clears the error,
// so one bad label leaves its column too narrow instead of stopping the build.
uint16_t TextWidth(KrObject *object, const std::u16string &text) {
  if (text.empty()) return 0;
  KrAutoValue<__KrString> string;
  if (!KrStringCreateWithChars(text.data(), uint32_t(text.size()), string.out())) {
    KrErrorReset();
    return 0;
  }
  KrRectangle box;
  object->measureText(box, *string);
  return box.width;
}

// The text of an item's accelerator as a menu shows it.
std::u16string AcceleratorText(const KrMenuItemSpec &spec) {
  // Modifiers come in a fixed order whatever the spec holds: Control and Shift with the key K give
  // "Ctrl+Shift+K". A named key shows its name and skips the character decoding below.
  std::u16string text;
  if (spec.accelerator_modifiers & kKrAcceleratorControl) text += u"Ctrl+";
  if (spec.accelerator_modifiers & kKrAcceleratorAlt) text += u"Alt+";
  if (spec.accelerator_modifiers & kKrAcceleratorShift) text += u"Shift+";
  if (!spec.key_name.empty()) return text + spec.key_name;
  uint32_t key = spec.accelerator_key;
  // Above the printable range only the characters carried in key symbols
  // count.
  if (key > 126) {
    // Key symbols from 0x1000000 carry a code point in their low bits: 0x10020AC gives 0x20AC.
    // Other keys above 126 have no character to show, so just the modifier prefix is returned.
    if (key < 0x1000000 || key > 0x1FFFFFF) return text;
    key &= 0x1FFFFF;
  }
  // Characters beyond 16 bits need a surrogate pair. For 0x1F600 the remainder is 0xF600, which
  // gives 0xD83D and 0xDE00.
  if (key > 0xFFFF) {
    key -= 0x10000;
    text.push_back(char16_t(0xD800 + (key >> 10)));
    text.push_back(char16_t(0xDC00 + (key & 0x3FF)));
  } else {
    text.push_back(char16_t(key));
  }
  return text;
}

// Every item of the panel, and of the panels its cascades show.
template <typename Visit>
void ForEachItem(KrStack *panel, const Visit &visit) {
  // A missing panel, a panel without a current card and a card without controls all end the walk
  // quietly, so callers may pass a menu that was never built.
  if (panel == nullptr) return;
  KrCard *card = panel->getCurrentCard();
  KrCardControlRef *first = card != nullptr ? card->getControlRefs() : nullptr;
  if (first == nullptr) return;
  KrCardControlRef *entry = first;
  // The control list is a ring, so the walk ends on meeting its first entry again. The test comes
  // last because that entry is also where it starts.
  do {
    if (KrButton *item = KrAsButton(entry->getControl())) {
      visit(item);
      // The submenu is read after the visit, and a parent item is visited before the items below
      // it. The comparison with the panel stops a cascade that shows its own panel from recursing
      // forever.
      KrStack *submenu = item->getMenuStack();
      if (submenu != nullptr && submenu != panel && item->getMenuMode() == kKrButtonMenuModeCascade)
        ForEachItem(submenu, visit);
    }
    entry = static_cast<KrCardControlRef *>(entry->nextNode());
  } while (entry != first);
}

}  // namespace

// Reads the lines into item buttons level by level: a deeper line opens a
// level under the last item, a shallower one closes levels, placing each
// closed column as a panel of its owner.
class KrMenuBuilder : public KrMenuVisitor {
 public:
  KrMenuBuilder(KrButton *button, uint32_t flags, uint8_t mode) : m_button(button), m_flags(flags), m_mode(mode) {}

  // Level 0 belongs to the menu button itself. That is how placeMenuColumn later tells the main
  // panel from a submenu, whose owner is an item.
  void begin() override { m_levels[0] = Level{m_button}; }

  void item(const KrMenuItemSpec &spec) override {
    // Only one level opens per line, however far the depth jumps: a line of depth 3 after one of
    // depth 0 lands on level 1. Without an item to hang the submenu on, the line stays at the
    // current level.
    if (spec.depth > m_level && m_levels[m_level].items != nullptr && m_level + 1 < kMaxMenuLevels) {
      // The items form a ring headed by the first one, so the node before the head is the item
      // added last.
      KrControl *last = static_cast<KrControl *>(m_levels[m_level].items->previousNode());
      m_level += 1;
      m_levels[m_level] = Level{static_cast<KrButton *>(last)};
    }
    while (spec.depth < m_level) closeLevel();
    // Taken only after levels have been opened or closed, since both change which entry of the
    // array is current.
    Level &level = m_levels[m_level];
    auto *item = new (std::nothrow) KrButton;
    if (item == nullptr) return;
    const std::u16string &name = spec.tag;
    __KrName *item_name = nullptr;
    if (KrNameCreateWithChars(name.data(), uint32_t(name.size()), item_name)) {
      item->setName(item_name);
      KrValueRelease(item_name);
    } else {
      KrErrorReset();
    }
    std::u16string label = spec.label;
    // A tab inside a label would upset the measured width, so it counts and shows as a space.
    std::replace(label.begin(), label.end(), u'\t', u' ');
    if (!label.empty() && !KrStringCreateWithChars(label.data(), uint32_t(label.size()), item->m_label))
      KrErrorReset();
    if (item->m_label != nullptr) item->setFlag(true, kKrButtonFlagHasLabel);
    item->m_menu_mouse_button = m_button->m_menu_mouse_button;
    item->m_menu_item_kind = kKrButtonMenuItemEntry;
    item->m_theme_class = kThemeClassMenuItem;
    item->appendTo(level.items);
    const uint16_t text_height = m_button->getTextHeight();
    if (!name.empty() && name[0] == u'-') {
      KrButtonSetFlagsWord(item, kSeparatorFlags);
      item->m_menu_item_kind = kKrButtonMenuItemSeparator;
      uint16_t height = 2;
      // These heights are matched exactly in placeMenuColumn: 1 under the native theme, 2
      // otherwise. Change them in both places, or separators lose their spacing. Ordinary items
      // can't be mistaken for one, being at least 4 high.
      if (IsUnderWindowsTheme()) {
        item->setFlag(false, kKrObjectFlagThreeD);
        height = 1;
      }
      item->setRectangle({0, 0, 0, height});
      // A separator ends a radio group.
      level.family += 1;
      // Leaving here means a separator takes no mark, mnemonic or accelerator and adds nothing to
      // the column's widths.
      return;
    }
    KrButtonSetFlagsWord(item, m_flags);
    item->setRectangle({0, 0, 0, uint16_t(text_height + 4)});
    if (spec.flags & kKrMenuItemDisabled) item->setFlag(true, kKrObjectFlagDisabled);
    if (spec.flags & kKrMenuItemMarked) item->setHiliteForCardId(0, true);
    // Radio items between two separators share a family number. The style bits are replaced while
    // the other flags stay, so a radio item overrides the checkbox style that a marked menu gives
    // its items.
    if (spec.flags & kKrMenuItemRadio) {
      item->m_family = level.family;
      KrButtonSetFlagsWord(item, (item->getFlags() & ~kKrButtonFlagStyle) | kKrButtonStyleRadio);
    }
    // The field holds 8 bits, so a larger position is held at 255 rather than wrapping round to an
    // unrelated character.
    if (m_mode != kKrButtonMenuModeOption) item->m_mnemonic = uint8_t(std::min<uint32_t>(spec.mnemonic, 255));
    std::u16string accelerator;
    // A plain character needs Control or Alt to be an accelerator, as Shift with A is ordinary
    // typing. A key with a name, such as a function key, may stand alone.
    const bool accelerated = spec.accelerator_key != 0 &&
                             ((spec.accelerator_modifiers & (kKrAcceleratorControl | kKrAcceleratorAlt)) != 0 ||
                              !spec.key_name.empty());
    if (m_mode == kKrButtonMenuModePulldown && accelerated) {
      // The key is case-folded for registration and storage, while the shown text is made from the
      // key as the menu text gave it. Registration names the menu button, which is why freeMenu
      // can withdraw all of them through it.
      const uint32_t key = KrKeysymFoldCase(spec.accelerator_key);
      if (!KrOpenStacks.addAccelerator(m_button, m_button->getStack(), key, spec.accelerator_modifiers))
        KrErrorReset();
      item->m_accelerator_key = uint16_t(key);
      item->m_accelerator_modifiers = spec.accelerator_modifiers;
      accelerator = AcceleratorText(spec);
      if (!KrStringCreateWithChars(accelerator.data(), uint32_t(accelerator.size()), item->m_accelerator_text))
        KrErrorReset();
    }
    // Measured with the menu button rather than the new item, and kept per level so that each
    // column gets its own width.
    level.widest_label = std::max(level.widest_label, TextWidth(m_button, label));
    level.widest_accelerator = std::max(level.widest_accelerator, TextWidth(m_button, accelerator));
  }

  void end(bool any_named) override {
    for (;;) {
      // Read before closing, because closeLevel steps down from level 1 to 0 but stays at 0.
      // Testing afterwards would leave the main panel unplaced.
      const bool last = m_level == 0;
      closeLevel();
      if (last) break;
    }
    // Must follow the loop: it walks the finished panels, which hang on the button only once level
    // 0 is closed.
    m_button->setReportsNames(any_named);
  }

 private:
  struct Level {
    KrButton *owner = nullptr;
    KrControl *items = nullptr;
    uint16_t widest_label = 0;
    uint16_t widest_accelerator = 0;
    uint16_t family = 1;
  };

  // Places the current level's column as its owner's panel and steps up.
  void closeLevel() {
    // The column is placed before stepping up, while its owner and widths are still at hand.
    // Clearing the items keeps a column from being placed twice.
    Level &level = m_levels[m_level];
    const bool check_marks = (m_flags & kKrButtonFlagStyle) == kKrButtonStyleCheckbox;
    if (level.items != nullptr)
      m_button->placeMenuColumn(level.owner, level.items, level.widest_label, level.widest_accelerator, check_marks);
    level.items = nullptr;
    if (m_level == 0) return;
    m_level -= 1;
    Level &parent = m_levels[m_level];
    // An item that opens a submenu asks for 16 more than its name's width in the parent column, so
    // a name 50 wide counts as 66.
    parent.widest_label = std::max<uint16_t>(
        parent.widest_label, uint16_t(TextWidth(m_button, KrMenuTextUnits(KrNameGetString(level.owner->getName()))) + 16));
  }

  KrButton *m_button;
  uint32_t m_flags;
  uint8_t m_mode;
  uint32_t m_level = 0;
  Level m_levels[kMaxMenuLevels];
};

// Without a native theme: a frame of 2 (1 under the Macintosh look), the
// menu button's own margins, separators 2 high with 2 pixels either side.
bool KrButton::placeMenuColumn(KrButton *owner, KrControl *items, uint16_t widest_label,
                               uint16_t widest_accelerator, bool check_marks) {
  const bool themed = IsUnderWindowsTheme();
  const int32_t frame = themed ? 3 : KrLookAndFeel == kKrLookAndFeelMacintosh ? 1 : 2;
  const int32_t left = themed ? 17 : getLeftMargin();
  const int32_t right = themed ? 17 : getRightMargin();
  const int32_t separator_height = themed ? 1 : 2;
  const int32_t separator_space = themed ? 4 : 2;
  // With labels 80 wide, accelerators 40 and margins of 4, this gives 80 + 40 + 12 + 8 = 140.
  // Check marks add 4 + 13 and make it 157. Under the native theme the margins of 17 give 166.
  int32_t width = widest_label + widest_accelerator + 12 + left + right;
  if (check_marks && !themed) width += getLeftMargin() + 13;
  if (getMenuMode() == kKrButtonMenuModeOption && KrLookAndFeel == kKrLookAndFeelMacintosh && !themed)
    width = std::max<int32_t>(width, int32_t(getRectangle().width) - getRectangle().height - 12);
  int32_t y = frame;
  KrControl *item = items;
  // Example without a theme, with a frame of 2 and items 18 high: the first item sits at 2, a
  // separator after it at 22, and the next item at 26, which ends at 44. The panel is then 46
  // high.
  do {
    KrRectangle rectangle = item->getRectangle();
    const bool separator = rectangle.height == separator_height;
    if (separator) y += separator_space;
    item->setRectangle({int16_t(frame), int16_t(y), uint16_t(width), rectangle.height});
    y += rectangle.height;
    if (separator) y += separator_space;
    item = static_cast<KrControl *>(item->nextNode());
  } while (item != items);

  KrStack *panel;
  if (!KrModeCreateStack(panel)) return false;
  panel->setParent(owner);
  const uint16_t panel_width = uint16_t(2 * frame + width);
  const uint16_t panel_height = uint16_t(y + frame);
  panel->setupAsMenu(items, panel_width, panel_height);
  panel->setMenuHeight(panel_height);
  if (KrTheDispatcher != nullptr) KrTheDispatcher->addMenuPanel(panel);
  // The button's own panel is recorded with the button as its user. A submenu instead turns its
  // owner item into a cascade button, the mode that ForEachItem and freeMenu look for.
  if (owner == this) {
    m_menu.setObject(panel);
    if (!panel->addMenuUser(this)) KrErrorReset();
    return true;
  }
  owner->m_menu.setObject(panel);
  KrButtonSetFlagsWord(owner, (owner->getFlags() & ~kKrButtonFlagStyle) | kKrButtonStyleMenu);
  owner->m_menu_mode = kKrButtonMenuModeCascade;
  if (check_marks) owner->m_left_margin = int16_t(owner->m_left_margin + getLeftMargin() + 13);
  return true;
}

void KrButton::setReportsNames(bool reports) {
  m_reports_names = reports;
  ForEachItem(getMenuStack(), [reports](KrButton *item) { item->m_reports_names = reports; });
}

void KrButtonSetFlagsWord(KrObject *object, uint32_t flags) {
  // Clearing the complement first makes the word replace the old flags instead of adding to them.
  object->setFlag(false, ~flags);
  object->setFlag(true, flags);
}

// With create false nothing new is built from the text, though a named stack is still looked up
// and tabs are still split. The result tells whether a menu stack is attached, so it can be false
// for a tabbed button that has text.
bool KrButton::findMenu(bool create) {
  if (m_menu_name != nullptr && !KrNameIsEmpty(m_menu_name)) {
    if (m_menu.isValid()) return true;
    // Holds errors back during the search, since a name that matches no stack is an ordinary
    // result here. The button's own stack is asked first, so a menu there wins over one of the
    // same name elsewhere.
    KrErrorLockHold quiet;
    KrStack *own = getStack();
    KrStack *found = own != nullptr ? own->findStackByName(m_menu_name) : nullptr;
    if (found == nullptr && KrTheDispatcher != nullptr) found = KrTheDispatcher->findStackByName(m_menu_name);
    if (found != nullptr) {
      m_menu.setObject(found);
      if (!found->addMenuUser(this)) KrErrorReset();
    }
  } else if (getStyle() == kKrButtonStyleMenu && m_menu_string != nullptr && !KrStringIsEmpty(m_menu_string)) {
    if (getMenuMode() == kKrButtonMenuModeTabbed) {
      splitTabs();
    } else if (getMenuMode() == kKrButtonMenuModeComboBox ||
               (getMenuMode() == kKrButtonMenuModeOption && KrLookAndFeel == kKrLookAndFeelWindows95)) {
      if (create && !buildListMenu()) KrErrorReset();
    } else if (!m_menu.isValid() && create) {
      // A disabled button passes its disabled state on to every ordinary item it builds.
      uint32_t flags = kItemFlags | (getFlags() & kKrObjectFlagDisabled);
      // One marked line gives every item room for a mark.
      const std::u16string chars = KrMenuTextUnits(m_menu_string);
      const uint32_t length = uint32_t(chars.size());
      for (uint32_t at = 0; at < length;) {
        // Tested only at the start of a line, so "a!b" doesn't count, while "!cGrid" and the
        // disabled "(!cGrid" do. One match settles the style for the whole menu.
        if (chars[at] == u'!' || (chars[at] == u'(' && at + 1 < length && chars[at + 1] == u'!')) {
          flags = (flags & ~kKrButtonFlagStyle) | kKrButtonStyleCheckbox;
          break;
        }
        while (at < length && chars[at] != u'\n') at += 1;
        at += 1;
      }
      KrMenuBuilder builder(this, flags, getMenuMode());
      KrMenuParser(m_menu_string, builder, getMenuMode());
      splitTabs();
      for (__KrString *tab : m_tabs) KrValueRelease(tab);
      m_tabs.clear();
    }
  }
  return m_menu.isValid();
}

void KrButton::freeMenu(bool force) {
  KrStack *menu = getMenuStack();
  // An open menu is left alone, whatever force says.
  if (menu == nullptr || menu->isOpen()) return;
  if (m_menu_name == nullptr || KrNameIsEmpty(m_menu_name)) {
    // Items with submenus have no menu text of their own, so their panels are freed only when the
    // caller forces it.
    if (!force && (m_menu_string == nullptr || KrStringIsEmpty(m_menu_string))) return;
    // The submenus of its cascade items go with it.
    std::vector<KrButton *> cascades;
    // Collected first and freed afterwards, so that the walk doesn't run over panels being taken
    // down. The stack test keeps just the direct cascades, as each of them frees the levels below
    // it.
    ForEachItem(menu, [&cascades, menu](KrButton *item) {
      if (item->getMenuMode() == kKrButtonMenuModeCascade && item->getStack() == menu) cascades.push_back(item);
    });
    for (KrButton *item : cascades) item->freeMenu(true);
    menu->close();
    if (KrTheDispatcher != nullptr) KrTheDispatcher->removeMenuPanel(menu);
    KrOpenStacks.removeAccelerator(this, nullptr);
    menu->removeMenuUser(this);
    menu->scheduleDeletion();
  } else {
    // A named menu is a stack with a life of its own: the button withdraws its accelerators and
    // its use of it but doesn't delete it.
    menu->removeAccelerators(getStack());
    menu->removeMenuUser(this);
  }
  // Lets the next findMenu look the stack up or build the panels again.
  m_menu.clear();
}

void KrButton::splitTabs() {
  for (__KrString *tab : m_tabs) KrValueRelease(tab);
  m_tabs.clear();
  const std::u16string chars = KrMenuTextUnits(m_menu_string);
  const uint32_t length = uint32_t(chars.size());
  // "A\n\nB" gives three tabs with an empty one in the middle, while "A\n" gives one, because a
  // final newline opens no further tab. If a string can't be created, the tabs made so far stay.
  for (uint32_t start = 0; start < length;) {
    uint32_t stop = start;
    while (stop < length && chars[stop] != u'\n') stop += 1;
    __KrString *tab = nullptr;
    if (!KrStringCreateWithChars(chars.data() + start, stop - start, tab)) {
      KrErrorReset();
      return;
    }
    // The list owns this reference. It is released at the top of the next split.
    m_tabs.push_back(tab);
    start = stop + 1;
  }
}

bool KrButton::isMenuPanelOpen() {
  KrStack *menu = getMenuStack();
  return menu != nullptr && menu->isOpen();
}

