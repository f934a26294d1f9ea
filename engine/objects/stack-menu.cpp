// A stack in its role as a menu: building one from a ring of item
// controls, the point an option menu puts over its button, the frame and
// scroll arrows of a long menu, the items that answer accelerator keys,
// the objects that use the stack as their menu, and the accelerators of the
// items installed for the button's stack.
#include <algorithm>
#include <new>

#include "engine/objects/object-classes.h"
#include "engine/objects/stack-menu.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/theme.h"
#include "engine/script/keyword-table.h"
#include "foundation/name.h"
#include "foundation/string.h"

// The functions below call entries without testing them first, so they rely on a table having been
// installed, at the least the one KrObjectsStackMenuHooksNone returns.
KrStackMenuHooks KrTheStackMenuHooks = {};
KR_WIRING_TABLE(KrTheStackMenuHooks, KrStackMenuHooks);

KrStackMenuHooks KrObjectsStackMenuHooksNone() {
  // The lambdas fill the table by position, so their order must follow the members of
  // KrStackMenuHooks; a new entry goes at the same place in both.
  return {[](KrButton *) -> __KrString * { return nullptr; },
          [](KrButton *) { return false; },
          [](KrButton *, uint32_t &r_key, uint16_t &r_modifiers) {
            // A zero key means no accelerator: findAccelerator skips such an item even when it is
            // asked for key 0.
            r_key = 0;
            r_modifiers = 0;
          },
          [](KrField *, __KrString *&r_text, uint16_t &r_line) {
            r_text = nullptr;
            r_line = 0;
            return false;
          },
          [](uint32_t, uint32_t &) { return false; },
          [](KrStack *, KrDrawingContext *, KrRectangle, bool) { return false; },
          [](KrDrawingContext *, KrRectangle) {},
          [](KrDrawingContext *, const KrPoint *, uint16_t) {}};
}
KrObjectHandleOf<KrGroup> KrDefaultMenubar;
KrObjectHandleOf<KrGroup> KrCurrentMenubar;

bool KrStackMenuItemReportsName(KrControl *item) {
  // An item that is not a button, such as a field, answers false and so is reported by its label
  // rule.
  KrButton *button = KrAsButton(item);
  return button != nullptr && KrTheStackMenuHooks.button_reports_name(button);
}

__KrString *KrStackMenuItemText(KrControl *item, bool by_name) {
  __KrString *name = KrNameGetString(item->getName());
  KrButton *button = KrAsButton(item);
  __KrString *label = button != nullptr ? KrTheStackMenuHooks.button_label(button) : nullptr;
  // With name "open" and label "Open File", by_name gives "open" and otherwise "Open File". Either
  // way the caller receives a reference of its own to release.
  if ((by_name && !KrStringIsEmpty(name)) || label == nullptr || KrStringIsEmpty(label)) return KrValueRetain(name);
  return KrValueRetain(label);
}

KrGroup *KrStackGetMenubarInForce() {
  KrGroup *current = KrCurrentMenubar.getObject();
  return current != nullptr ? current : KrDefaultMenubar.getObject();
}

namespace {

// The strips at the top and bottom of a scrolled menu where the arrows are
// drawn.
constexpr int16_t kArrowStrip = 16;

uint32_t ThemeKind() { return KrCurrentTheme != nullptr ? KrCurrentTheme->getThemeId() : 0; }

bool ThemeFollowsMacintosh() {
  return KrCurrentTheme != nullptr && KrCurrentTheme->getLookAndFeel() == kKrLookAndFeelMacintosh;
}

// A failure is dropped together with its pending error, so a property that cannot be set costs the
// menu some of its look but does not stop it being built.
void SetText(KrObject *object, uint32_t property, const char *text) {
  KrAutoValue<__KrString> value;
  if (!KrStringCreateWithCString(text, value.out()) || !object->trySetStringProp(property, *value)) KrErrorReset();
}

}  // namespace

void KrStack::setupAsMenu(KrControl *items, uint16_t width, uint16_t height) {
  m_scrolling_menu = 1;
  setMessagesAllowed(false);
  setFlag(false, kKrStackFlagResizable);
  // Minimum, maximum and current size are made equal, which pins the menu to the size given.
  m_rectangle.width = m_min_width = m_max_width = width;
  m_rectangle.height = m_min_height = m_max_height = height;
  m_controls = items;

  // A new card becomes the only card.
  KrCard *card = new (std::nothrow) KrCard;
  // Tested before the old cards are taken off, so a failed allocation leaves the stack with the
  // cards it had.
  if (card == nullptr) return;
  while (m_cards != nullptr) {
    KrCard *old = m_cards->removeFrom(m_cards);
    old->removeReferences();
    old->scheduleDeletion();
  }
  card->setParent(this);
  card->appendTo(m_cards);
  m_current_card.setObject(card);
  card->setMessagesAllowed(false);
  SetText(card, kKrPropertyShowborder, "true");
  SetText(this, kKrPropertyColors, "");

  const bool field_first = items != nullptr && items->getType() == kKrObjectTypeField;
  const bool macintosh = KrLookAndFeel == kKrLookAndFeelMacintosh;
  const bool native = ThemeKind() == kKrThemeKindNative;
  // A menu starting with a field gets the one-pixel flat border except under Motif, where it keeps
  // the card's own border unless the theme is native or follows the Macintosh.
  if ((field_first && KrLookAndFeel != kKrLookAndFeelMotif) || macintosh || ThemeFollowsMacintosh() || native) {
    SetText(card, kKrPropertyBorderwidth, "1");
    if (macintosh || ThemeFollowsMacintosh() || field_first || native) SetText(card, kKrPropertyThreed, "false");
  }
  // Under the native theme a menu takes the theme's menu colours for each
  // of its owner's colours the owner leaves unset.
  if (!field_first && native) {
    // The second number is the index theme_menu_color expects: 2 background, 3 border, 0 text, 1
    // hilite.
    static constexpr struct {
      uint32_t slot;
      uint32_t theme;
    } kMenuColors[] = {{kKrColorBack, 2}, {kKrColorBorder, 3}, {kKrColorFore, 0}, {kKrColorHilite, 1}};
    KrObject *owner = getParent();
    for (const auto &entry : kMenuColors) {
      uint16_t position;
      uint32_t pixel;
      // A colour the owner has set is left alone here, so that the owner's choice wins over the
      // theme's.
      if (owner != nullptr && owner->getColorSlot(entry.slot, position)) continue;
      if (KrTheStackMenuHooks.theme_menu_color(entry.theme, pixel) && !setPixelValue(entry.slot, pixel))
        KrErrorReset();
    }
  }

  resizeCurrentCard();
  if (KrControl *item = items) {
    do {
      item->setId(newObjectId());
      item->setMessagesAllowed(false);
      card->appendControl(item);
      // The walk follows the items' own ring after each has been appended, so appendControl must
      // leave those links intact.
      item = static_cast<KrControl *>(item->nextNode());
    } while (item != items);
  }
}

// Items count from 1 among the buttons of the shown card; 0, a number past the last button, or a
// stack without a card takes the fallback.
void KrStack::setMenuItemOffset(uint32_t item, int16_t fallback) {
  KrCard *card = shownCard();
  KrControl *button = card != nullptr && item != 0 ? card->getChildByNumber(item, kKrObjectTypeButton, 0) : nullptr;
  if (button == nullptr) {
    m_menu_item_offset = fallback;
    return;
  }
  const KrRectangle rectangle = button->getRectangle();
  // The offset is the item's vertical middle: y 40 and height 21 give 40 + 10 = 50.
  m_menu_item_offset = int16_t(rectangle.y + rectangle.height / 2);
}

// On return x_dirty is the part left for the card's contents, without the frame and the arrow
// strips. A null context draws nothing but still trims the rectangle.
void KrStack::drawMenuScrollArrows(KrDrawingContext *context, KrRectangle &x_dirty) {
  const bool native = ThemeKind() == kKrThemeKindNative;
  const int32_t width = m_rectangle.width;
  const int32_t height = m_rectangle.height;
  const KrRectangle whole = {0, 0, m_rectangle.width, m_rectangle.height};
  if (!native) {
    // The frame: the card is drawn 2 pixels inside it.
    if (context != nullptr) draw3dBorder(context, whole, 0, 2);
    x_dirty = KrRectIntersect(x_dirty, KrRectInset(whole, 2));
  }
  if (!isScrollingMenu()) return;
  const int32_t dirty_top = x_dirty.y;
  // Summed in 32 bits, since y plus height can exceed what a 16-bit coordinate holds.
  const int32_t dirty_bottom = int32_t(x_dirty.y) + x_dirty.height;
  const int16_t inset = native ? 1 : 2;
  const auto strip = [&](bool up) {
    const int32_t top = up ? 0 : height - kArrowStrip;
    const KrRectangle area = {0, int16_t(top), uint16_t(width), uint16_t(kArrowStrip)};
    if (context == nullptr) return;
    // The theme only replaces the background of the strip; the triangle is drawn over it in both
    // cases.
    if (!KrTheStackMenuHooks.theme_draw_scroll_strip(this, context, area, up)) {
      setForeground(context, kKrColorBack, false, false, false);
      // The inset keeps the fill off the border. In a menu 100 wide and 200 high with inset 2, the
      // top fill is 96 by 14 from y 2, and the bottom one runs from 184 to 198.
      const KrRectangle inside = {inset, int16_t(top + (up ? inset : 0)), uint16_t(std::max(0, width - 2 * inset)),
                                  uint16_t(kArrowStrip - inset)};
      KrTheStackMenuHooks.fill_rect(context, inside);
    }
    setForeground(context, kKrColorFore, false, false, false);
    const int16_t middle = int16_t(width / 2);
    // The tip points at the nearer edge: at width 100 and height 200 the upper arrow is (50,4),
    // (55,9), (45,9) and the lower (50,196), (55,191), (45,191).
    const KrPoint triangle[3] = {
        {middle, int16_t(up ? 4 : height - 4)},
        {int16_t(middle + 5), int16_t(up ? 9 : height - 9)},
        {int16_t(middle - 5), int16_t(up ? 9 : height - 9)},
    };
    KrTheStackMenuHooks.fill_polygon(context, triangle, 3);
  };
  int32_t top = dirty_top;
  int32_t bottom = dirty_bottom;
  if (m_menu_scroll != 0 && dirty_top < kArrowStrip) {
    strip(true);
    top = kArrowStrip;
  }
  // Contents still extend below the window when scroll plus menu height passes its height. With
  // height 200 and contents of 400, a scroll of -100 gives 300 and an arrow; -200 gives 200 and
  // none.
  if (height < int32_t(m_menu_scroll) + m_menu_height && dirty_bottom > height - kArrowStrip) {
    strip(false);
    bottom = height - kArrowStrip;
  }
  x_dirty.y = int16_t(top);
  // A dirty area lying wholly inside a strip would come out negative: 2 to 10 under the top arrow
  // gives 10 - 16, so the height is held at 0.
  x_dirty.height = uint16_t(std::max(0, bottom - top));
}

// Searches depth first, entering an item's submenu before going on to the next item. The text is a
// new reference in every case, and an empty one means nothing was found.
void KrStack::findAccelerator(uint32_t key, __KrString *&r_text, bool &r_disabled) {
  r_text = KrValueRetain(kKrEmptyString);
  r_disabled = false;
  if (m_controls == nullptr) return;
  // Only shift, control and alt make part of an accelerator: Caps Lock and
  // the like held down leave the item reachable.
  const uint16_t held = uint16_t(KrModifierState & (kKrModifierShift | kKrModifierControl | kKrModifierOption));
  // The first item decides for the whole menu whether items are reported by name.
  const bool by_name = KrStackMenuItemReportsName(m_controls);
  KrControl *control = m_controls;
  do {
    KrButton *item = KrAsButton(control);
    // Advances before any test, so that each continue below still moves the walk on and reaches
    // the end check.
    control = static_cast<KrControl *>(control->nextNode());
    if (item == nullptr) continue;
    uint32_t item_key = 0;
    uint16_t modifiers = 0;
    KrTheStackMenuHooks.button_accelerator(item, item_key, modifiers);
    // The modifiers must match exactly: an item on Control alone is not found while Control and
    // Shift are held.
    if (item_key != 0 && item_key == key && modifiers == held) {
      KrValueRelease(r_text);
      r_text = KrStackMenuItemText(item, by_name);
      r_disabled = item->getFlag(kKrObjectFlagDisabled);
      return;
    }
    KrStack *submenu = KrTheObjectMenuHooks.cascade_menu(item);
    // A button whose submenu is this very stack would make the search call itself without end.
    if (submenu == nullptr || submenu == this) continue;
    KrAutoValue<__KrString> found;
    bool disabled = false;
    submenu->findAccelerator(key, found.out(), disabled);
    if (KrStringIsEmpty(*found)) continue;
    KrAutoValue<__KrString> cascade(KrStackMenuItemText(item, by_name));
    KrValueRelease(r_text);
    // The path is built from the inside out: "Copy" found in the submenu of "Edit" becomes
    // "Edit|Copy", and each further level puts its own item in front.
    if (!KrStringFormat(r_text, "%@|%@", *cascade, *found)) {
      KrErrorReset();
      // The earlier reference is already released, so a failed format has to put a valid one back
      // for the caller to release.
      r_text = KrValueRetain(kKrEmptyString);
    }
    r_disabled = disabled;
    return;
  } while (control != m_controls);
}

// A user added twice gets two entries, and removeMenuUser takes away one per call. If memory runs
// out, the old array stays in place and the answer is false.
bool KrStack::addMenuUser(KrObject *user) {
  auto *grown = new (std::nothrow) KrObjectHandle[m_menu_user_count + 1u];
  if (grown == nullptr) return false;
  for (uint16_t index = 0; index < m_menu_user_count; ++index) grown[index] = m_menu_users[index];
  grown[m_menu_user_count].setObject(user);
  delete[] m_menu_users;
  m_menu_users = grown;
  m_menu_user_count += 1;
  return true;
}

void KrStack::removeMenuUser(KrObject *user) {
  for (uint16_t index = 0; index < m_menu_user_count; ++index) {
    if (m_menu_users[index].getObject() != user) continue;
    // Closing the gap keeps the order: removing a from a, b, c leaves b, c, c, and the spare last
    // handle is then cleared while the array keeps its size.
    for (uint16_t rest = index; rest + 1 < m_menu_user_count; ++rest) m_menu_users[rest] = m_menu_users[rest + 1];
    m_menu_user_count -= 1;
    m_menu_users[m_menu_user_count].clear();
    return;
  }
}

void KrStack::installAccelerators(KrStack *owner) {
  if (KrCard *card = shownCard()) card->installAccelerators(owner);
}

void KrStack::removeAccelerators(KrStack *owner) {
  // Acts on the card shown at the time of the call, so entries are found again only if that is
  // still the card they were installed from.
  if (KrCard *card = shownCard()) card->removeAccelerators(owner);
}
