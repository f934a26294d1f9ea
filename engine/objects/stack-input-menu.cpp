// What a stack does as a menu for its input: scrolling a menu taller than
// its window (by the pointer on the strips at its edges, through the
// "internal" timer, and to keep the focused item in view), the item chosen
// by a release or a key, its mnemonics, and the menu bar that follows the
// focused stack.
#include <algorithm>

#include "engine/objects/object-classes.h"
#include "engine/objects/stack-menu.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// The strips at the top and bottom of a scrolling menu where the pointer
// scrolls it, and the margin the focused item keeps from either edge.
constexpr int32_t kTopStrip = 8;
constexpr int32_t kBottomStrip = 16;
constexpr int32_t kItemMargin = 16;

// The scroll directions: the items move down (the pointer on the top strip,
// or above the menu) or up (the bottom strip, or below).
enum : uint8_t {
  kScrollNone = 0,
  kScrollDownFromStrip = 3,
  kScrollUpFromStrip = 4,
  kScrollDownFromOutside = 5,
  kScrollUpFromOutside = 6,
};

// Where the pointer is said to be while the menu scrolls, far outside every
// item, so that none is highlighted.
constexpr int16_t kNoItemPoint = int16_t(-32767);

bool MovesDown(uint8_t direction) {
  return direction == kScrollDownFromStrip || direction == kScrollDownFromOutside;
}

// An item's number among the card's controls.
uint16_t ItemNumber(KrCard *card, KrControl *control) {
  uint16_t number = 0;
  card->countControls(kKrObjectTypeControl, 0, control, number, false);
  return number;
}

// The field's selected line and its number in place of the answer so far,
// when it has one.
void ReadFieldSelection(KrField *field, __KrString *&x_text, uint16_t &x_number) {
  __KrString *selected = nullptr;
  uint16_t line = 0;
  if (!KrTheStackMenuHooks.field_selection(field, selected, line)) return;
  KrValueRelease(x_text);
  x_text = selected;
  x_number = line;
}

}  // namespace

void KrStack::scrollMenu(int32_t distance, bool update_layers) {
  if (distance == 0) return;
  if (KrControl *control = m_controls) {
    do {
      KrRectangle moved = control->getRectangle();
      moved.y = int16_t(moved.y + distance);
      control->setRectangle(moved);
      control = static_cast<KrControl *>(control->nextNode());
    } while (control != m_controls);
  }
  m_menu_scroll = int16_t(m_menu_scroll + distance);
  if (update_layers) updateControlLayers();
}

void KrStack::scrollFocusedItemIntoView() {
  KrCard *card = shownCard();
  KrControl *focused = card != nullptr ? card->getFocusedControl() : nullptr;
  if (focused == nullptr) return;
  const int32_t height = m_rectangle.height;
  KrRectangle item = focused->getRectangle();
  const int32_t items_bottom = int32_t(m_menu_scroll) + m_menu_height;
  if (height < items_bottom && item.y + item.height > height - kItemMargin)
    scrollMenu(std::max(height - item.y - item.height - kItemMargin, height - items_bottom), true);
  item = focused->getRectangle();
  if (m_menu_scroll != 0 && item.y < kItemMargin) scrollMenu(std::min(kItemMargin - item.y, -int32_t(m_menu_scroll)), true);
}

// On the strip at the top of a scrolled menu, or above it, the items move
// down; on the strip at the bottom of a menu with items below, or below it,
// they move up. The first step is taken at once; the pointer then points at
// no item. Leaving the strips stops the scrolling.
bool KrStack::scrollMenuByPointer(int16_t &x_x, int16_t &x_y) {
  const int32_t height = m_rectangle.height;
  if (!isScrollingMenu() || (height >= m_menu_height && m_menu_scroll == 0)) return false;
  bool over = x_x >= 0 && x_x < m_rectangle.width;
  if (!over) {
    KrCard *card = shownCard();
    KrControl *control = card != nullptr ? card->getMouseControl() : nullptr;
    over = control != nullptr && !control->getExtraFlag(kKrControlStateHScrollbarTracked);
  }
  uint8_t direction = kScrollNone;
  if (over && m_menu_scroll < 0 && x_y < kTopStrip)
    direction = x_y < 0 ? kScrollDownFromOutside : kScrollDownFromStrip;
  else if (over && height < int32_t(m_menu_scroll) + m_menu_height && x_y > height - kBottomStrip)
    direction = x_y >= height ? kScrollUpFromOutside : kScrollUpFromStrip;
  if (direction == kScrollNone) {
    if (m_menu_scroll_direction != kScrollNone) {
      KrTheScreen->cancelMessages(this, KrNameInternal, nullptr);
      m_menu_scroll_direction = kScrollNone;
    }
    return false;
  }
  if (direction != m_menu_scroll_direction) {
    m_menu_scroll_direction = direction;
    scrollMenuStep();
  }
  x_x = kNoItemPoint;
  x_y = kNoItemPoint;
  return true;
}

// One step: by the height of the first item, or what is left to scroll,
// which ends the scrolling. The next step follows sooner while the pointer
// is outside the menu.
void KrStack::scrollMenuStep() {
  const uint8_t direction = m_menu_scroll_direction;
  if (direction == kScrollNone) return;
  const int32_t step = m_controls != nullptr ? m_controls->getRectangle().height : 0;
  const int32_t left = MovesDown(direction) ? -int32_t(m_menu_scroll)
                                            : int32_t(m_menu_scroll) + m_menu_height - m_rectangle.height;
  const int32_t distance = std::max(0, std::min(step, left));
  if (step <= 0 || left <= step) m_menu_scroll_direction = kScrollNone;
  scrollMenu(MovesDown(direction) ? distance : -distance, true);
  if (m_menu_scroll_direction == kScrollNone) return;
  const bool outside = direction == kScrollDownFromOutside || direction == kScrollUpFromOutside;
  if (!KrTheScreen->addTimer(this, KrNameInternal, outside ? KrMenuScrollOutsideRate : KrMenuScrollEdgeRate))
    KrErrorReset();
}

void KrStack::menuFocusReport(uint16_t button, __KrString *&r_text, uint16_t &r_number) {
  r_text = KrValueRetain(kKrEmptyString);
  r_number = 0;
  KrCard *card = shownCard();
  if (card == nullptr) return;
  KrControl *item = card->getMouseControl();
  if (item == nullptr) item = card->getFocusedControl();
  if (item != nullptr && item->getType() == kKrObjectTypeField) {
    ReadFieldSelection(static_cast<KrField *>(item), r_text, r_number);
  } else if (item != nullptr && item->getType() == kKrObjectTypeButton &&
             KrTheObjectMenuHooks.cascade_menu(item) == nullptr) {
    KrValueRelease(r_text);
    r_text = KrStackMenuItemText(item, KrStackMenuItemReportsName(item));
    r_number = ItemNumber(card, item);
  }
  card->mouseUp(button, false);
}

void KrStack::menuChosenItem(__KrString *text, uint32_t key, __KrString *&r_text, uint16_t &r_number) {
  r_text = KrValueRetain(kKrEmptyString);
  r_number = 0;
  KrCard *card = shownCard();
  if (card == nullptr) return;
  KrControl *first = m_controls;
  if (first != nullptr && first->getType() == kKrObjectTypeField) {
    // A list menu: the chosen item is the list's selected line.
    ReadFieldSelection(static_cast<KrField *>(first), r_text, r_number);
    card->keyDown(text, key);
    return;
  }
  if (!m_scrolling_menu) {
    card->keyDown(text, key);
    return;
  }
  if (KrControl *item = card->getFocusedControl()) {
    KrValueRelease(r_text);
    r_text = KrStackMenuItemText(item, KrStackMenuItemReportsName(item));
    r_number = ItemNumber(card, item);
  }
  KrObjectHandleOf<KrCard> held(card);
  card->keyDown(text, key);
  if (held.isValid()) held->focusOut();
}

bool KrStack::addMnemonic(KrControl *control, uint32_t key) {
  uint32_t count = m_mnemonic_count;
  if (!KrMemoryResizeArray(count + 1, m_mnemonics, count)) return false;
  m_mnemonics[m_mnemonic_count++] = {KrKeysymFoldCase(key), control};
  return true;
}

void KrStack::removeMnemonic(KrControl *control) {
  for (uint16_t index = 0; index < m_mnemonic_count; ++index) {
    if (m_mnemonics[index].control != control) continue;
    std::copy(m_mnemonics + index + 1, m_mnemonics + m_mnemonic_count, m_mnemonics + index);
    m_mnemonic_count -= 1;
    return;
  }
}

KrControl *KrStack::findMnemonic(uint32_t key) {
  const uint32_t folded = KrKeysymFoldCase(key);
  for (uint16_t index = 0; index < m_mnemonic_count; ++index)
    if (m_mnemonics[index].key == folded) return m_mnemonics[index].control;
  return nullptr;
}

void KrStack::updateMenubar() {
  if (!isOpen() || !getExtraFlag(kKrStackStateFocused) || KrLockMenus) return;
  const uint32_t mode = getMode();
  const bool own_menus_edited =
      getExtraFlag(kKrStackStateEditMenus) && mode < kKrStackModePulldown && mode != kKrStackModePalette;
  const bool default_shown = KrCurrentTool != kKrToolBrowse && KrDefaultMenubar.isValid();
  KrGroup *shown = nullptr;
  if (m_menubar != nullptr && !KrNameIsEmpty(m_menubar) && !own_menus_edited && !default_shown)
    shown = KrAsGroup(getObjectByName(kKrObjectTypeGroup, KrNameGetString(m_menubar)));
  KrCurrentMenubar.setObject(shown);
  KrTheScreen->updateMenubar();
}
