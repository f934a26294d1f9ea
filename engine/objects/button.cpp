// Buttons: construction, copying and destruction, the per-card hilites,
// the icon record, and the operations a button refines for the object
// model (lookups, the theme, accelerators, setters that reach the menu).
#include "engine/objects/button.h"

#include <algorithm>

#include "engine/objects/card.h"
#include "engine/objects/field.h"
#include "engine/objects/group.h"
#include "engine/objects/image.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Fields a button never set are null.
template <typename T>
T *RetainIfSet(T *value) {
  return value != nullptr ? KrValueRetain(value) : nullptr;
}

}  // namespace

KrButton::KrButton() { setFlag(true, kKrButtonFlagsDefault); }

// Strings are shared by taking a reference, while the icon record and the hilite ring are
// duplicated, since each button deletes its own. The entry field, the menu found for the other
// button and its tabs are not taken over.
KrButton::KrButton(const KrButton &other)
    : KrControl(other),
      m_label(RetainIfSet(other.m_label)),
      m_menu_name(RetainIfSet(other.m_menu_name)),
      m_menu_string(RetainIfSet(other.m_menu_string)),
      m_accelerator_text(RetainIfSet(other.m_accelerator_text)),
      m_menu_history(other.m_menu_history),
      m_menu_lines(other.m_menu_lines),
      m_accelerator_key(other.m_accelerator_key),
      m_label_width(other.m_label_width),
      m_family(other.m_family),
      m_menu_mouse_button(other.m_menu_mouse_button),
      m_menu_mode(other.m_menu_mode),
      m_accelerator_modifiers(other.m_accelerator_modifiers),
      m_mnemonic(other.m_mnemonic),
      m_menu_item_kind(other.m_menu_item_kind),
      m_icon_gravity(other.m_icon_gravity),
      m_reports_names(other.m_reports_names) {
  // The shown image is left out: it belongs to the open state of the other button. If the
  // allocation fails, the copy simply has no icon record.
  if (other.m_icons != nullptr && (m_icons = new (std::nothrow) KrButtonIcons) != nullptr) {
    m_icons->armed = other.m_icons->armed;
    m_icons->disabled = other.m_icons->disabled;
    m_icons->hilited = other.m_icons->hilited;
    m_icons->icon = other.m_icons->icon;
    m_icons->visited = other.m_icons->visited;
    m_icons->hover = other.m_icons->hover;
  }
  if (KrCardData *entry = other.m_hilites) {
    do {
      // Appending while walking from the head keeps the order of the ring. An entry that cannot be
      // cloned is left out.
      if (KrCardData *copy = entry->clone()) copy->appendTo(m_hilites);
      entry = static_cast<KrCardData *>(entry->nextNode());
    } while (entry != other.m_hilites);
  }
}

// Closing is repeated until the button no longer reports itself open, and comes first because the
// icons, menu and strings released below are still in use while it is open.
KrButton::~KrButton() {
  while (isOpen()) close();
  // A combo box made while the button was closed still has its entry field.
  closeEntryField();
  delete m_icons;
  freeMenu(true);
  KrValueRelease(m_label);
  KrValueRelease(m_menu_name);
  KrValueRelease(m_menu_string);
  KrValueRelease(m_accelerator_text);
  for (__KrString *tab : m_tabs) KrValueRelease(tab);
  // The null stack stands for no particular one, as in updateAccelerator; key 0 means that no
  // accelerator was set.
  if (m_accelerator_key != 0) KrOpenStacks.removeAccelerator(this, nullptr);
  deleteHilites();
}

// Returns null when memory runs out. Without attach the copy is placed nowhere, and the caller has
// to see to it.
KrControl *KrButton::clone(bool attach, uint32_t placement, bool invisible) {
  auto *copy = new (std::nothrow) KrButton(*this);
  if (copy != nullptr && attach) copy->attach(placement, invisible);
  return copy;
}

// ---- Per-card hilites.

uint32_t KrButton::hiliteCardId(uint32_t card_id) {
  // Turns a card id into the key of a hilite entry. With card 1005 current, a per-card button maps
  // 0 to 1005 and 1007 to 1007, while a button with a shared hilite maps both to 0.
  if (getFlag(kKrButtonFlagSharedHilite)) return 0;
  if (card_id != 0) return card_id;
  KrCard *card = findCardById(0);
  return card != nullptr ? card->getId() : 0;
}

// Looks through the circular list for the entry of exactly this id; 0 is not resolved here, so
// callers that mean the current card go through hiliteCardId first. The entry stays owned by the
// ring.
KrCardData *KrButton::findHilite(uint32_t card_id, bool create) {
  if (KrCardData *entry = m_hilites) {
    do {
      if (entry->getId() == card_id) {
        // A found entry becomes the head, which makes repeated lookups short. It also means that a
        // lookup can change m_hilites, so code walking the ring with the head as its end mark must
        // not call this inside the loop.
        entry->moveToFront(m_hilites);
        return entry;
      }
      entry = static_cast<KrCardData *>(entry->nextNode());
    } while (entry != m_hilites);
  }
  if (!create) return nullptr;
  auto *entry = new (std::nothrow) KrCardData(card_id);
  if (entry == nullptr) return nullptr;
  // setCardData matches entries by owner as well as by card, so a new entry needs the button's id
  // from the start.
  entry->setOwnerId(getId());
  entry->insertAsFirst(m_hilites);
  return entry;
}

void KrButton::deleteHilites() {
  while (m_hilites != nullptr) delete m_hilites->removeFrom(m_hilites);
}

bool KrButton::getHiliteForCard(uint32_t card_id) {
  // Asking creates the entry when the card has none yet, so even a query can lengthen the ring.
  // Without memory for it the answer is false.
  KrCardData *entry = findHilite(hiliteCardId(card_id), true);
  return entry != nullptr && entry->getHilite();
}

// The value is 0 for off, 1 for hilited and 2 for mixed. The entry keeps just on or off, so 2 is
// stored as on, and the mixed look lives in the state flags alone. The result tells whether those
// flags changed, not whether the stored value did.
bool KrButton::setHiliteForCard(uint32_t card_id, uint8_t value) {
  KrCard *current = findCardById(0);
  const uint32_t current_id = current != nullptr ? current->getId() : 0;
  // The state flags describe the card being shown, so storing a hilite for another card must leave
  // them alone.
  const bool concerns_current = getFlag(kKrButtonFlagSharedHilite) || card_id == 0 || card_id == current_id;
  KrCardData *entry = findHilite(hiliteCardId(card_id), true);
  if (entry == nullptr) return false;
  const bool stored_changed = entry->getHilite() != (value != 0);
  entry->setHilite(value != 0);
  const uint32_t old_state = getStateFlags();
  if (isOpen() && concerns_current) {
    setExtraFlag(value == 1, kKrButtonStateHilited);
    setExtraFlag(value == 2, kKrButtonStateMixed);
  }
  // Going from 1 to 2 changes the state flags but not the stored value: the result is true, yet no
  // property change is noted.
  if (stored_changed) noteChange(kKrPropertyHighlight);
  return getStateFlags() != old_state;
}

void KrButton::setHiliteForCardId(uint32_t card_id, bool hilited) {
  // A hilite set for a card that is not shown leaves the state as it was and so causes no redraw.
  if (setHiliteForCard(card_id, hilited ? 1 : 0)) redrawIfOpenControl();
}

// Unlike hiliteCardId, this takes card id 0 as it stands, without turning it into the current
// card. The owner is written again on each call, so that an entry made under an earlier id of the
// button still matches.
KrCardData *KrButton::getCardData(uint32_t card_id, bool create) {
  KrCardData *entry = findHilite(getFlag(kKrButtonFlagSharedHilite) ? 0 : card_id, create);
  if (entry != nullptr) entry->setOwnerId(getId());
  return entry;
}

// The ring is the caller's and may hold the data of several controls. The first entry with this
// button's id and the given card is used, and its hilite is copied, so nothing in the ring changes
// hands.
void KrButton::setCardData(KrCardData *ring, uint32_t card_id) {
  const KrCardData *given = nullptr;
  if (KrCardData *data = ring) {
    do {
      if (data->getOwnerId() == getId() && data->getId() == card_id) given = data;
      data = static_cast<KrCardData *>(data->nextNode());
    } while (given == nullptr && data != ring);
  }
  if (given == nullptr) return;
  KrCardData *entry = findHilite(getFlag(kKrButtonFlagSharedHilite) ? 0 : card_id, true);
  if (entry == nullptr) return;
  entry->setHilite(given->getHilite());
  if (!isOpen()) return;
  // The data may have been for a card other than the one shown, so the state is taken from the
  // current card's entry instead of from the one just written.
  KrCardData *shown = findHilite(hiliteCardId(0), true);
  setExtraFlag(shown != nullptr && shown->getHilite(), kKrButtonStateHilited);
  // Entries hold no mixed value, so a mixed look cannot outlive new data.
  setExtraFlag(false, kKrButtonStateMixed);
  redrawIfOpenControl();
}

// A shared hilite keeps just the entry with id 0. Otherwise an entry stays if its card is found in
// the stack and carries the control; with no stack, every entry of a per-card button goes.
void KrButton::removeUnusedCardData() {
  const bool shared = getFlag(kKrButtonFlagSharedHilite);
  // A button in a group is placed on cards through its outermost group.
  KrObject *placed = this;
  while (placed->getParent() != nullptr && placed->getParent()->getType() == kKrObjectTypeGroup)
    placed = placed->getParent();
  KrStack *stack = getStack();
  // Entries are gathered first and deleted afterwards, because deleting one during the walk would
  // destroy the node whose successor is needed, or the head that ends the loop.
  std::vector<KrCardData *> unused;
  if (KrCardData *entry = m_hilites) {
    do {
      KrCard *card = shared || stack == nullptr ? nullptr : stack->findCardById(entry->getId());
      if (shared ? entry->getId() != 0 : card == nullptr || !card->hasControlId(placed->getId()))
        unused.push_back(entry);
      entry = static_cast<KrCardData *>(entry->nextNode());
    } while (entry != m_hilites);
  }
  for (KrCardData *entry : unused) delete entry->removeFrom(m_hilites);
}

// Reduces the ring to its head, the entry findHilite last found or made if nothing has reordered
// the ring since. A per-card button's entry is then given the id of the stack's current card, or 0
// without one.
void KrButton::collapseCardData(KrStack *stack) {
  if (m_hilites == nullptr) return;
  while (!m_hilites->isAlone()) {
    auto *second = static_cast<KrCardData *>(m_hilites->nextNode());
    delete second->removeFrom(m_hilites);
  }
  if (!getFlag(kKrButtonFlagSharedHilite)) {
    KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
    m_hilites->setId(card != nullptr ? card->getId() : 0);
  }
}

// ---- Icons and the label.

bool KrButton::setIconId(uint32_t KrButtonIcons::*slot, uint32_t id) {
  // A missing record counts as all zeros, so setting 0 on a button without icons allocates
  // nothing. False means that nothing changed, which includes running out of memory.
  if ((m_icons != nullptr ? m_icons->*slot : 0) == id) return false;
  if (m_icons == nullptr && (m_icons = new (std::nothrow) KrButtonIcons) == nullptr) return false;
  m_icons->*slot = id;
  const KrButtonIcons &icons = *m_icons;
  // The record exists only while some id is set. If icon is the one id left and it is set to 0,
  // the record goes and both icon flags are cleared.
  if (icons.armed == 0 && icons.disabled == 0 && icons.hilited == 0 && icons.icon == 0 && icons.visited == 0 &&
      icons.hover == 0) {
    // Closed before the record is deleted, as the record holds the reference to the shown image.
    if (KrImage *shown = icons.shown.getObject(); shown != nullptr && isOpen()) shown->close();
    delete m_icons;
    m_icons = nullptr;
    setFlag(false, kKrButtonFlagHasIcons | kKrButtonFlagShowIcon);
  } else {
    // Setting any slot, even hover alone, also turns on the showing of icons.
    setFlag(true, kKrButtonFlagHasIcons | kKrButtonFlagShowIcon);
    updateIcon();
  }
  return true;
}

// The text typed into a combo box is fetched first, so the label is up to date. Without a label
// the name is shown. The string is returned without an extra reference, so a caller that keeps it
// past a change of the button must retain it.
__KrString *KrButton::getEffectiveLabel() {
  if (m_entry_field != nullptr) pullEntryText();
  if (getFlag(kKrButtonFlagHasLabel) && m_label != nullptr) return m_label;
  return KrNameGetString(getName());
}

// ---- What the button refines of the object model.

void KrButton::removeStackReference(KrStack *stack) {
  // Stacks other than the one this button uses as its menu are no concern of it.
  if (stack == nullptr || m_menu.getObject() != stack) return;
  if (KrMenuOwner.getObject() == this) KrMenuOwner.clear();
  KrValueRelease(m_menu_name);
  // Set to null because the destructor releases the name again.
  m_menu_name = nullptr;
  m_menu.clear();
}

// The base stores the new rectangle before the entry field is placed by it. A menu already found
// is freed and found again to follow the new size; a button without one does not start looking.
void KrButton::applyRect(KrRectangle rectangle) {
  KrControl::applyRect(rectangle);
  placeEntryField();
  if (m_menu.isValid()) {
    freeMenu(false);
    findMenu(true);
  }
}

bool KrButton::imageChanged(KrImage *image, bool deleting) {
  if (m_icons == nullptr || image == nullptr || m_icons->shown.getObject() != image) return false;
  // Cleared before the redraw, so that drawing does not reach an image about to go.
  if (deleting) m_icons->shown.clear();
  redrawIfOpenControl();
  return true;
}

void KrButton::setNameProp(KrExecContext &context, __KrString *name) {
  KrControl::setNameProp(context, name);
  // After an error the mnemonic is left as installed.
  if (context.hasError()) return;
  // The name may be the text shown, so its underlined letter moves with it.
  removeMnemonic();
  installMnemonic();
}

namespace {

// After a change of the font or of enabled: the icon and the menu follow,
// and a button of the menu bar has the bar shown again.
void AfterLookSetter(KrButton *button) {
  // The menu is freed before findMenu runs, so that the search starts afresh instead of keeping
  // the menu with the old look.
  button->updateIcon();
  button->freeMenu(false);
  button->findMenu(true);
  button->noteMenubarChange();
}

}  // namespace

// The text setters and setDisabledProp share one order: the base checks and stores the value, an
// error ends the call, then the entry field of a combo box gets the same value, and last the icon
// and menu are refreshed.
void KrButton::setTextHeightProp(KrExecContext &context, uint32_t height) {
  KrControl::setTextHeightProp(context, height);
  if (context.hasError()) return;
  if (m_entry_field != nullptr) m_entry_field->setTextHeightProp(context, height);
  AfterLookSetter(this);
}

void KrButton::setTextFontProp(KrExecContext &context, __KrString *font) {
  KrControl::setTextFontProp(context, font);
  if (context.hasError()) return;
  if (m_entry_field != nullptr) m_entry_field->setTextFontProp(context, font);
  AfterLookSetter(this);
}

void KrButton::setTextSizeProp(KrExecContext &context, uint32_t size) {
  KrControl::setTextSizeProp(context, size);
  if (context.hasError()) return;
  if (m_entry_field != nullptr) m_entry_field->setTextSizeProp(context, size);
  AfterLookSetter(this);
}

void KrButton::setTextStyleProp(KrExecContext &context, uint16_t style) {
  KrControl::setTextStyleProp(context, style);
  if (context.hasError()) return;
  if (m_entry_field != nullptr) m_entry_field->setTextStyleProp(context, style);
  AfterLookSetter(this);
}

void KrButton::setDisabledProp(KrExecContext &context, uint32_t part, bool disabled) {
  KrControl::setDisabledProp(context, part, disabled);
  if (context.hasError()) return;
  if (m_entry_field != nullptr) m_entry_field->setDisabledProp(context, part, disabled);
  AfterLookSetter(this);
}

void KrButton::setShowBorderProp(KrExecContext &context, bool value) {
  KrControl::setShowBorderProp(context, value);
  redrawIfOpenControl();
}

void KrButton::setCantSelectProp(KrExecContext &context, bool value) {
  if (m_entry_field != nullptr) m_entry_field->setCantSelectProp(context, value);
  KrControl::setCantSelectProp(context, value);
}

void KrButton::setMarginsProp(KrExecContext &context, const KrControlMargins &margins) {
  KrControl::setMarginsProp(context, margins);
  if (m_entry_field != nullptr) m_entry_field->setMarginsProp(context, margins);
}

namespace {

// Theme classes a button answers as.
enum : uint32_t {
  kThemePushButton = 1,
  kThemeCheckbox = 2,
  kThemeRadioButton = 3,
  kThemeTabs = 5,
  kThemeMenuItem = 9,
  kThemeOptionMenu = 11,
  kThemePulldown = 12,
  kThemeComboBox = 13,
  kThemePopup = 14,
};

// The theme state bits a button adds to the object's: default button, and
// pressed while the first mouse button is down.
constexpr uint32_t kThemeStateDefault = 0x40;
constexpr uint32_t kThemeStatePressedDown = 0x20;

// The object type "menu" of lookups: pulldown menu buttons.
constexpr uint32_t kObjectTypeMenu = 51;

// Lookups by number and by name and the counting all ask here, so they agree on which buttons
// belong to a type. A menu style button in another mode, such as option, counts as a button but
// not as a menu.
bool CountsAs(KrButton *button, uint32_t type) {
  if (type == kKrObjectTypeControl || type == kKrObjectTypeButton) return true;
  return type == kObjectTypeMenu && button->getStyle() == kKrButtonStyleMenu &&
         button->getMenuMode() == kKrButtonMenuModePulldown;
}

}  // namespace

uint32_t KrButton::getThemeControlType() {
  // A theme class set on the object overrides whatever the style would give.
  if (getThemeClass() != 0) return getThemeClass();
  const KrButtonStyle style = getStyle();
  if (style == kKrButtonStyleCheckbox) return kThemeCheckbox;
  if (style == kKrButtonStyleRadio) return kThemeRadioButton;
  // The menu mode matters only for menu style buttons and for those serving as menu items; any
  // other style that reaches this point is a push button.
  if (style != kKrButtonStyleMenu && m_menu_item_kind == kKrButtonMenuItemNone) return kThemePushButton;
  switch (m_menu_mode) {
    case kKrButtonMenuModeTabbed:
      return kThemeTabs;
    case kKrButtonMenuModePulldown:
      return kThemePulldown;
    case kKrButtonMenuModePopup:
      return kThemePopup;
    case kKrButtonMenuModeOption:
      return kThemeOptionMenu;
    case kKrButtonMenuModeComboBox:
      return kThemeComboBox;
    default:
      return kThemeMenuItem;
  }
}

uint32_t KrButton::getThemeControlState() {
  uint32_t state = KrControl::getThemeControlState();
  if (getFlag(kKrButtonFlagDefault)) state |= kThemeStateDefault;
  if ((state & kKrObjectThemeStatePressed) != 0 && (KrButtonState & 0x2) != 0) state |= kThemeStatePressedDown;
  return state;
}

// The count is zero-based and runs down across the controls searched. Starting at 2, the first two
// matching buttons leave 1 and then 0, and the third is returned. The decrement then wraps the
// count to 65535, so the search must end at the first result.
KrControl *KrButton::findByNumber(uint32_t type, uint16_t &x_count) {
  if (!CountsAs(this, type)) return nullptr;
  return x_count-- == 0 ? this : nullptr;
}

KrControl *KrButton::findByName(uint32_t type, __KrString *name) {
  return CountsAs(this, type) && KrObjectNameMatches(name, type, getName()) ? this : nullptr;
}

// The button counts itself before it answers, so the total includes stop_at. True tells the caller
// to stop there.
bool KrButton::countControls(uint32_t type, KrControl *stop_at, uint16_t &x_count) {
  if (CountsAs(this, type)) x_count += 1;
  return stop_at == this;
}

// A hidden button is not hit unless invisible objects are being shown.
bool KrButton::intersectsRect(KrRectangle rectangle) {
  if (!getFlag(kKrObjectFlagVisible) && !showInvisibles()) return false;
  KrRectangle own = getRectangle();
  // A tab panel is clicked through everywhere but its row of tabs.
  if (getStyle() == kKrButtonStyleMenu && m_menu_mode == kKrButtonMenuModeTabbed &&
      getToolInEffect() != kKrToolPointer) {
    KrRectangle box = {0, 0, 0, 0};
    measureText(box, kKrEmptyString);
    // The row's height comes from the measured box plus 8, never more than the button. A box.y of
    // -14 gives 22 for a button 200 high, but 15 for one only 15 high.
    own.height = uint16_t(std::clamp<int32_t>(-box.y + 8, 0, own.height));
  }
  const KrRectangle overlap = KrRectIntersect(rectangle, own);
  return overlap.width != 0 && overlap.height != 0;
}

void KrButton::installAccelerators(KrStack *stack) {
  if (m_accelerator_key != 0) KrOpenStacks.addAccelerator(this, stack, m_accelerator_key, m_accelerator_modifiers);
}

void KrButton::removeAccelerators(KrStack *stack) {
  if (m_accelerator_key != 0) KrOpenStacks.removeAccelerator(this, stack);
}

// Dropping a key goes through here: once the key is 0, removeAccelerators does nothing, while this
// still removes the entry, for no particular stack.
void KrButton::updateAccelerator() {
  if (m_accelerator_key != 0)
    KrOpenStacks.changeAccelerator(this, m_accelerator_key, m_accelerator_modifiers);
  else
    KrOpenStacks.removeAccelerator(this, nullptr);
}

KrStack *KrButton::getMenuStack() const { return m_menu.getObject(); }
