// Cards: their control references, the control list and its layers, the
// opening and closing of their controls and the message path through their
// backgrounds. Handlers may delete any object, so every walk that sends a
// message walks handles taken before the first send.
#include "engine/objects/card.h"

#include <vector>

#include "engine/objects/button.h"
#include "engine/objects/field.h"
#include "engine/objects/group.h"
#include "engine/objects/io.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/number-format.h"
#include "engine/runtime/object-services.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/tooltip.h"
#include "engine/script/chunk.h"
#include "foundation/string.h"

namespace {

constexpr uint32_t kThemeClassCard = 21;
constexpr uint32_t kObjectTypeMenu = 51;

using KrControlHandles = std::vector<KrObjectHandleOf<KrControl>>;

// Only a group can be a background, so a button or field listed directly on the card always gives
// false here.
bool IsBackground(KrControl *control) {
  KrGroup *group = KrAsGroup(control);
  return group != nullptr && group->isBackground();
}

// These two results let a message travel on to the next object in the path. Any other result, an
// error included, ends the walk in handleMessage.
bool PassedOrNotHandled(KrExecStatus status) {
  return status == kKrExecStatusPass || status == kKrExecStatusNotHandled;
}

// Whether a control listed on a card is searched for the type under the
// part: the backgrounds hold what is named under 45, everything else what is
// named under 46. Groups asked for as groups are never filtered.
bool InPart(KrControl *control, uint32_t type, uint32_t part) {
  // With a part other than these two, such as 0, nothing is filtered. A field outside any
  // background is therefore found under part 0 and kKrPartCard but not under kKrPartBackground.
  if (type == kKrObjectTypeGroup || (part != kKrPartBackground && part != kKrPartCard)) return true;
  return IsBackground(control) == (part == kKrPartBackground);
}

}  // namespace

void KrCardControlRef::setCard(KrCard *card) { m_card.setObject(card); }

// Handle and id are set together, so that the entry can still find its control by id after the
// handle is cleared. A null control leaves id 0.
void KrCardControlRef::setControl(KrControl *control) {
  m_control.setObject(control);
  m_id = control != nullptr ? control->getId() : 0;
}

// The handle is cleared because it may still lead to the control of the former id; the next use
// looks the new id up.
void KrCardControlRef::setId(uint32_t id) {
  m_id = id;
  m_control.clear();
}

// Resolves the id on first use and keeps the result. The way leads from the card to its parent and
// on to that object's stack; if a link is missing the handle stays empty and a later call tries
// again. An entry of a card without a parent is therefore valid but yields no control.
const KrObjectHandleOf<KrControl> &KrCardControlRef::getControlHandle() {
  if (!m_control.isEmpty()) return m_control;
  KrCard *card = m_card.getObject();
  KrObject *owner = card != nullptr ? card->getParent() : nullptr;
  KrStack *stack = owner != nullptr ? owner->getStack() : nullptr;
  if (stack != nullptr) m_control.setObject(stack->getControlById(kKrObjectTypeControl, m_id));
  return m_control;
}

// An entry whose control cannot be found counts as visited, so that one missing control does not
// stop the visitor's walk over the others.
bool KrCardControlRef::callControl(uint32_t options, uint32_t part, KrObjectVisitor *visitor) {
  KrControl *control = getControl();
  return control == nullptr || control->visit(options, part, visitor);
}

// Only the id is stored with the tag. The control itself is written elsewhere, by saveControls or
// by its other owner.
KrIOStatus KrCardControlRef::save(KrStream *stream) const {
  KrIOStatus status = KrIOWriteUInt8(kRecordTag, stream);
  if (status == kKrIOStatusSuccess) status = KrIOWriteUInt32(m_id, stream);
  return status;
}

// Reads the id alone, because KrCard::load has already consumed the tag to recognise the entry. On
// failure the entry keeps its former id.
KrIOStatus KrCardControlRef::load(KrStream *stream) {
  uint32_t id;
  KrIOStatus status = KrIOReadUInt32(id, stream);
  if (status == kKrIOStatusSuccess) setId(id);
  return status;
}

KrCard::KrCard() { m_flags &= ~kKrObjectFlagShowBorder; }

// Copies the list but not the controls: each new entry gets the same id in the same order with no
// handle, and finds its control through the copy's own stack when it is first needed. Until the
// copy has a parent its entries resolve to nothing.
KrCard::KrCard(const KrCard &other) : KrObject(other) {
  KrCardControlRef *entry = other.m_controls;
  if (entry == nullptr) return;
  do {
    auto *copy = new KrCardControlRef;
    copy->setCard(this);
    copy->setId(entry->getId());
    copy->appendTo(m_controls);
    entry = entry->next();
  } while (entry != other.m_controls);
}

KrCard::~KrCard() {
  // A card going away says nothing to anyone's scripts, nor makes its
  // focused control lose the focus.
  setMessagesAllowed(false);
  m_key_focus = nullptr;
  m_previous_key_focus = nullptr;
  m_mouse_control = nullptr;
  while (m_open_count != 0) close();
  while (m_controls != nullptr) delete m_controls->removeFrom(m_controls);
  while (m_pending_card_data != nullptr) delete m_pending_card_data->removeFrom(m_pending_card_data);
}

KrStack *KrCard::getCardStack() {
  KrObject *owner = getParent();
  return owner != nullptr ? owner->getStack() : nullptr;
}

// Handles to the controls of the entries, bottom first, taken before
// messages can change the list.
KrControlHandles KrCard::snapshotControls() {
  KrControlHandles controls;
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return controls;
  do {
    // Entries whose control cannot be found are left out, so positions in the result need not
    // match positions in the list.
    if (KrControl *control = entry->getControl()) controls.emplace_back(control);
    entry = entry->next();
  } while (entry != m_controls);
  return controls;
}

// Part 0 stands for every card. A card that is not the one asked for returns true, which skips it
// without ending the walk.
bool KrCard::visit(uint32_t options, uint32_t part, KrObjectVisitor *visitor) {
  if (part != 0 && part != m_id) return true;
  return KrObject::visit(options, part, visitor);
}

// Returns false as soon as one control's visit does, which tells the caller to stop as well.
bool KrCard::visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) {
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return true;
  do {
    if (!entry->callControl(options, part, visitor)) return false;
    entry = entry->next();
  } while (entry != m_controls);
  return true;
}

// Controls are resolved first, so that entries whose control is gone are dropped before anything
// is opened. The card itself opens before its controls, and each control gets this card as its
// parent before its own open runs. The result is the card's open count.
uint32_t KrCard::open() {
  refreshControls();
  const uint32_t count = KrObject::open();
  KrCardControlRef *entry = m_controls;
  if (entry != nullptr) {
    do {
      if (KrControl *control = entry->getControl()) {
        control->setParent(this);
        control->open();
        // A shared group last shown by another card may have taken that
        // card's fonts.
        if (KrIsSharedGroup(control) && control->getOpenCount() > 1 && control->recomputeFonts(m_font, false))
          control->parentPropertyChanged();
      }
      entry = entry->next();
    } while (entry != m_controls);
  }
  // Taken after the controls have opened, so that a default button set while they open counts as
  // the initial one.
  m_initial_default_button = m_default_button;
  m_previous_key_focus = nullptr;
  m_key_focus = nullptr;
  m_mouse_control = nullptr;
  m_mouse_is_down = 0;
  return count;
}

// Undoes one open: the focus leaves first, then the card closes, then its controls. On a card that
// is not open it does nothing and returns 0.
uint32_t KrCard::close() {
  if (m_open_count == 0) return 0;
  KrStack *stack = getCardStack();
  // The focus is taken out only when there is no stack or its mode is at most kKrStackModeSheet.
  // This happens while the card still counts as open, before KrObject::close.
  if (stack == nullptr || stack->getMode() <= kKrStackModeSheet) {
    KrObjectHandle self(this);
    focusOut();
    if (!self.isValid() || m_open_count == 0) return m_open_count;
  }
  const uint32_t count = KrObject::close();
  KrCardControlRef *entry = m_controls;
  if (entry != nullptr) {
    do {
      if (KrControl *control = entry->getControl()) control->close();
      entry = entry->next();
    } while (entry != m_controls);
  }
  // The handles are dropped only at the last close. While another open remains, the entries keep
  // their controls resolved; afterwards they hold ids, which the next open resolves again.
  if (count == 0) releaseControls();
  m_default_button.clear();
  m_initial_default_button.clear();
  KrTheTooltip->forgetCard(this);
  return count;
}

// The message goes to the card's own handler, then to its backgrounds from the top down, then to
// the parent, and moves on only while the status is pass or not handled. With a null passing
// object only the card's own handler is tried.
KrExecStatus KrCard::handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) {
  const bool closed = !isOpen();
  if (closed) {
    KrMessagePathCache::event();
    refreshControls();
  }
  // Any handler below may delete this card, so the handle is checked before members are touched
  // again.
  KrObjectHandle self(this);
  KrExecStatus status = handleSelf(kind, name, parameters);
  if (passing != nullptr && m_controls != nullptr && PassedOrNotHandled(status) && self.isValid()) {
    KrControlHandles backgrounds;
    // A group may become a background without the walks hearing of it, so
    // a card holding one is walked whole every time.
    bool holds_group = false;
    // In the ring the entry before the first is the topmost one, so the walk starts there and goes
    // down.
    KrCardControlRef *entry = m_controls->previous();
    do {
      KrControl *control = entry->getControl();
      // The object the message comes from is left out, as it has had its turn. Without this a
      // background that passes a message to the card would get it a second time.
      if (control != nullptr && control != passing && KrAsGroup(control) != nullptr) {
        holds_group = true;
        if (IsBackground(control)) backgrounds.emplace_back(control);
      }
      entry = entry->previous();
    } while (entry != m_controls->previous());
    if (holds_group) KrMessagePathCache::event();
    bool passed = false;
    for (const KrObjectHandleOf<KrControl> &background : backgrounds) {
      KrControl *group = background.getObject();
      // A handler of a background higher up may have deleted this one.
      if (group == nullptr) continue;
      status = group->handleMessage(kind, name, parameters, nullptr);
      // Remembered because a later background can overwrite the status. If the first passes and
      // the second does not handle the message, status ends as not handled, and the flag turns it
      // back into pass below.
      if (status == kKrExecStatusPass) passed = true;
      if (!PassedOrNotHandled(status)) break;
    }
    if (closed && self.isValid()) releaseControls();
    if (passed && PassedOrNotHandled(status)) status = kKrExecStatusPass;
  }
  if (passing != nullptr && self.isValid() && hasLiveParent() && PassedOrNotHandled(status)) {
    KrMessagePathCache::hop(getParent(), this);
    const KrExecStatus after = getParent()->handleMessage(kind, name, parameters, this);
    // A pass from this level survives a parent that does not handle the message: pass then not
    // handled gives pass. In the other cases the parent's answer counts, so pass then normal gives
    // normal.
    status = status == kKrExecStatusPass && after == kKrExecStatusNotHandled ? kKrExecStatusPass : after;
  }
  // The error object is set only if none is recorded yet, so an object deeper in the path that
  // already reported the error keeps its place.
  if (status == kKrExecStatusError && !KrErrorObject.isValid() && self.isValid()) KrErrorObject.set(this);
  return status;
}

// The control list.

KrCardControlRef *KrCard::linkControl(KrControl *control, KrCardControlRef *before, bool first) {
  auto *entry = new KrCardControlRef;
  entry->setCard(this);
  entry->setControl(control);
  // The first flag wins over before; with neither, the control goes on top. Inserting at the
  // bottom needs its own case because in a ring the place before the first entry is also the place
  // after the last.
  if (first) {
    entry->insertAsFirst(m_controls);
  } else if (before != nullptr) {
    entry->insertBefore(before);
  } else {
    entry->appendTo(m_controls);
  }
  // The order matters: the entry must hold its control for takeBackRoles to recognise it, and must
  // stand in the list for tellLayerAdded to find its neighbours.
  control->setParent(this);
  takeBackRoles(entry);
  tellLayerAdded(entry);
  return entry;
}

// The neighbours in drawing order, for the compositor.
void KrCard::tellLayerAdded(KrCardControlRef *entry) {
  // The list is a ring, so the ends are tested against m_controls. With A, B, C from the bottom,
  // A's previous entry is C, yet A has nothing below it and null is reported.
  KrControl *below = entry != m_controls ? entry->previous()->getControl() : nullptr;
  KrControl *above = entry->next() != m_controls ? entry->next()->getControl() : nullptr;
  KrTheRedrawHooks.layer_added(this, entry->getControl(), below, above);
}

// Must run while the entry is still linked, since the neighbours are read from it. Every caller
// reports first and unlinks afterwards.
void KrCard::tellLayerRemoved(KrCardControlRef *entry) {
  KrControl *below = entry != m_controls ? entry->previous()->getControl() : nullptr;
  KrControl *above = entry->next() != m_controls ? entry->next()->getControl() : nullptr;
  KrTheRedrawHooks.layer_removed(this, entry->getControl(), below, above);
}

// The focus and pointer roles are plain pointers to entries, so they must be cleared before an
// entry is deleted or they would dangle.
void KrCard::clearRoles(KrCardControlRef *entry) {
  if (m_key_focus == entry) m_key_focus = nullptr;
  if (m_previous_key_focus == entry) m_previous_key_focus = nullptr;
  if (m_mouse_control == entry) {
    m_mouse_control = nullptr;
    m_mouse_is_down = 0;
  }
}

// Deletes the entry only; the control it referred to lives on.
void KrCard::deleteEntry(KrCardControlRef *entry) {
  clearRoles(entry);
  delete entry->removeFrom(m_controls);
}

// The control is linked first, so that it opens with this card as its parent. On a closed card it
// stays as it is until the card opens.
KrCardControlRef *KrCard::appendControl(KrControl *control) {
  KrCardControlRef *entry = linkControl(control, nullptr, false);
  if (isOpen()) control->open();
  return entry;
}

// Takes the control off the card without deleting it, and returns false if the card does not list
// it. With clear_roles false its focus and pointer roles wait for the next entry of the same
// control; otherwise they end here.
bool KrCard::removeControl(KrControl *control, bool clear_roles) {
  KrCardControlRef *entry = m_controls != nullptr ? getControlRef(control) : nullptr;
  if (entry == nullptr) return false;
  if (!clear_roles) setRolesAside(entry);
  tellLayerRemoved(entry);
  deleteEntry(entry);
  // The open card had opened the control, so one close matches it. The stack then becomes the
  // parent, as the control is no longer on the card.
  if (isOpen()) {
    control->close();
    control->setParent(getCardStack());
  }
  return true;
}

// The focus and pointer roles of an entry that goes while its control is
// to come back (a relayer, or an edit taking the control out and putting it
// in again) wait for the control's next entry, so that no role points at a
// deleted entry meanwhile.
void KrCard::setRolesAside(KrCardControlRef *entry) {
  // There is room for one control's roles at a time; setting aside another's forgets those still
  // waiting.
  m_removed_roles = 0;
  m_removed_control.setObject(entry->getControl());
  if (m_key_focus == entry) {
    m_removed_roles |= kRoleKeyFocus;
    m_key_focus = nullptr;
  }
  if (m_previous_key_focus == entry) {
    m_removed_roles |= kRolePreviousKeyFocus;
    m_previous_key_focus = nullptr;
  }
  if (m_mouse_control == entry) {
    m_removed_roles |= kRoleMouseControl;
    m_mouse_control = nullptr;
  }
}

void KrCard::takeBackRoles(KrCardControlRef *entry) {
  // Linking some other control meanwhile leaves the waiting roles alone. Only an entry for the
  // very control they were taken from receives them.
  if (m_removed_roles == 0 || m_removed_control.getObject() != entry->getControl()) return;
  if (m_removed_roles & kRoleKeyFocus) m_key_focus = entry;
  if (m_removed_roles & kRolePreviousKeyFocus) m_previous_key_focus = entry;
  if (m_removed_roles & kRoleMouseControl) m_mouse_control = entry;
  dropRolesAside();
}

void KrCard::dropRolesAside() {
  if (m_removed_roles & kRoleMouseControl) m_mouse_is_down = 0;
  m_removed_roles = 0;
  m_removed_control.clear();
}

// Null is accepted and finds nothing, which lets callers pass an absent neighbour and read the
// result as no anchor.
KrCardControlRef *KrCard::getControlRef(KrControl *control) {
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr || control == nullptr) return nullptr;
  do {
    if (entry->getControl() == control) return entry;
    entry = entry->next();
  } while (entry != m_controls);
  return nullptr;
}

// Puts the control directly below before, or on top when before is null or not on this card. The
// stack takes the control first and linkControl runs last, so this card ends up as the parent.
void KrCard::insertControl(KrControl *control, KrControl *before) {
  KrCardControlRef *anchor = getControlRef(before);
  KrStack *stack = getCardStack();
  if (stack != nullptr) stack->appendControl(control);
  linkControl(control, anchor != nullptr && anchor != m_controls ? anchor : nullptr,
              anchor != nullptr && anchor == m_controls);
}

void KrCard::extractControl(KrControl *control) {
  KrCardControlRef *entry = getControlRef(control);
  if (entry == nullptr) return;
  // Reported before the entry is unlinked, while its neighbours can still be read.
  tellLayerRemoved(entry);
  // The caller puts the control back.
  setRolesAside(entry);
  // No role points at the entry any more, as setRolesAside has just cleared them, so it can be
  // deleted directly.
  delete entry->removeFrom(m_controls);
  if (KrStack *stack = getCardStack()) stack->removeControl(control);
}

// Moves the existing entry rather than making a new one, so the focus and pointer roles stay valid
// and the control is neither closed nor reopened. A before that is null or not on this card means
// the top.
void KrCard::moveControlBefore(KrControl *control, KrControl *before) {
  if (control == before) return;
  KrCardControlRef *entry = getControlRef(control);
  if (entry == nullptr) return;
  KrCardControlRef *anchor = getControlRef(before);
  // Already directly below before, or already on top.
  if (anchor != nullptr && entry->next() == anchor && anchor != m_controls) return;
  // For the top entry next() wraps to the first, which is how the top is recognised. The test
  // above excludes the first entry for the same reason: the top entry's next() is the first
  // without lying below it.
  if (anchor == nullptr && entry->next() == m_controls) return;
  tellLayerRemoved(entry);
  // Unlinking can change which entry is first, so the anchor is compared with m_controls only
  // afterwards. With A, B, C, moving A before C makes B the first; C is not, and the result is B,
  // A, C.
  entry->removeFrom(m_controls);
  if (anchor == nullptr) {
    entry->appendTo(m_controls);
  } else if (anchor == m_controls) {
    entry->insertAsFirst(m_controls);
  } else {
    entry->insertBefore(anchor);
  }
  tellLayerAdded(entry);
}

// Looks every control up anew by id and deletes the entries that find none. Callers must not keep
// entry pointers across this call.
void KrCard::refreshControls() {
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return;
  uint32_t count = 0;
  do {
    count += 1;
    entry = entry->next();
  } while (entry != m_controls);
  // The entries are counted beforehand because deleting the first one moves m_controls, which
  // could then no longer mark the end of the round. For the same reason next is read before the
  // entry may be deleted.
  for (; count != 0; --count) {
    KrCardControlRef *next = entry->next();
    entry->clearControl();
    if (entry->getControl() == nullptr) deleteEntry(entry);
    entry = next;
  }
}

// Drops the handles but keeps entries, ids and order, so the controls can be resolved again at any
// time.
void KrCard::releaseControls() {
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return;
  do {
    entry->clearControl();
    entry = entry->next();
  } while (entry != m_controls);
}

KrCardControlRef *KrCard::resolveAllControls() {
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return nullptr;
  do {
    // Called for its effect: asking for the control fills the entry's handle.
    entry->getControl();
    entry = entry->next();
  } while (entry != m_controls);
  return m_controls;
}

// Compares stored ids and resolves nothing, so it also works on a closed card whose entries hold
// no controls.
KrCardControlRef *KrCard::findEntryById(uint32_t id) {
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return nullptr;
  do {
    if (entry->getId() == id) return entry;
    entry = entry->next();
  } while (entry != m_controls);
  return nullptr;
}

bool KrCard::hasControlId(uint32_t id) { return findEntryById(id) != nullptr; }

// Setting the id also drops the handle, so the stack must know the control under its new id by the
// time the entry is next used.
void KrCard::changeControlId(uint32_t old_id, uint32_t new_id) {
  if (KrCardControlRef *entry = findEntryById(old_id)) entry->setId(new_id);
}

// Clears only the roles that lead to this control; its entry stays in the list.
void KrCard::forgetControl(KrControl *control) {
  auto refers = [control](KrCardControlRef *entry) {
    return entry != nullptr && entry->getControlHandle().getObject() == control;
  };
  if (refers(m_key_focus)) m_key_focus = nullptr;
  if (refers(m_previous_key_focus)) m_previous_key_focus = nullptr;
  if (refers(m_mouse_control)) {
    m_mouse_control = nullptr;
    m_mouse_is_down = 0;
  }
}

// Hands the roles from one entry to another. A null new entry gives them up, and the pressed state
// goes with the pointer role.
void KrCard::replaceControlRef(KrCardControlRef *old_entry, KrCardControlRef *new_entry) {
  if (m_key_focus == old_entry) m_key_focus = new_entry;
  if (m_previous_key_focus == old_entry) m_previous_key_focus = new_entry;
  if (m_mouse_control == old_entry) {
    m_mouse_control = new_entry;
    if (new_entry == nullptr) m_mouse_is_down = 0;
  }
}

void KrCard::forgetDefaultButton(KrButton *button) {
  if (m_default_button.getObject() == button) m_default_button.clear();
  if (m_initial_default_button.getObject() == button) m_initial_default_button.clear();
}

KrControl *KrCard::getFocusedControl() {
  // A focused group is followed down to the control focused inside it, through nested groups. If a
  // group on the way has no focused control, the result is null rather than the group.
  KrControl *control = m_key_focus != nullptr ? m_key_focus->getControl() : nullptr;
  while (KrGroup *group = KrAsGroup(control)) control = group->getFocusedControl();
  return control;
}

// Background id 0 accepts any card. Otherwise the id only has to be among the card's entries;
// whether that control is a background is not checked.
bool KrCard::matchesFilter(uint32_t background_id, bool marked_only) {
  if (marked_only && !isMarked()) return false;
  return background_id == 0 || hasControlId(background_id);
}

KrCard *KrCard::matchesName(uint32_t type, __KrString *name) {
  return type == kKrObjectTypeCard && KrObjectNameMatches(name, type, m_name) ? this : nullptr;
}

// The alternative id counts only when the caller asks for it, and the current id matches in either
// case.
KrCard *KrCard::matchesId(uint32_t type, uint32_t id, bool alternative) {
  if (type != kKrObjectTypeCard) return nullptr;
  return id == m_id || (alternative && id == m_alt_id) ? this : nullptr;
}

// Finding controls.

uint32_t KrCard::resolvePart(uint32_t type, uint32_t part) {
  // Only an unspecified part is filled in. A part given by the caller stays, and a search for any
  // control or for a menu covers the whole card.
  if (part != 0 || type == kKrObjectTypeControl || type == kObjectTypeMenu) return part;
  KrStack *stack = getCardStack();
  if (stack == nullptr || !stack->isHCAddressing()) return part;
  // In a stack with this addressing, a field without a part is looked for in the backgrounds,
  // while a button without one is looked for on the card.
  return type == kKrObjectTypeField ? kKrPartBackground : kKrPartCard;
}

template <typename Find>
KrControl *KrCard::findInEntries(uint32_t type, uint32_t part, Find find) {
  // A closed card's handles may be empty or outdated, so they are looked up again before the
  // search.
  if (!isOpen()) refreshControls();
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return nullptr;
  do {
    KrControl *control = entry->getControl();
    if (control != nullptr && InPart(control, type, part)) {
      // A shared group may last have been shown by another card.
      if (control->getOpenCount() == 0) control->setParent(this);
      if (KrControl *found = find(control)) {
        KrObject *owner = found->getParent();
        // The control found may still have the stack as its parent; it gets this card, so that its
        // owner is the card it was found through.
        if (owner != nullptr && owner->getType() == kKrObjectTypeStack) found->setParent(this);
        return found;
      }
    }
    entry = entry->next();
  } while (entry != m_controls);
  return nullptr;
}

// Counts the controls of a type from the bottom up and returns true when it stops at up_to, with
// r_count as counted so far. With a null up_to, or one that is not found, r_count ends as the full
// count.
bool KrCard::countControls(uint32_t type, uint32_t part, KrControl *up_to, uint16_t &r_count, bool hc_addressing) {
  const bool closed = !isOpen();
  if (closed) refreshControls();
  if (hc_addressing) part = resolvePart(type, part);
  r_count = 0;
  bool reached = false;
  KrCardControlRef *entry = m_controls;
  if (entry != nullptr) {
    do {
      KrControl *control = entry->getControl();
      // The part is tested first because the control's own count adds to r_count; a control
      // outside the part must not contribute.
      if (control != nullptr && InPart(control, type, part) && control->countControls(type, up_to, r_count)) {
        reached = true;
        break;
      }
      entry = entry->next();
    } while (entry != m_controls);
  }
  // A card that was closed before the count goes back to holding ids only.
  if (closed) releaseControls();
  return reached;
}

KrControl *KrCard::findByNumberIn(uint32_t number, uint32_t type, uint32_t part) {
  // Numbers start at 1 and the upper limit is 65536, since number - 1 must fit 16 bits: 65536
  // becomes 65535. Types up to kKrObjectTypeCardMax are refused.
  if (number < 1 || number > UINT16_MAX + 1u || type <= kKrObjectTypeCardMax) return nullptr;
  // One count serves the whole walk: it is captured by reference, so it is not started again at
  // each entry.
  uint16_t count = uint16_t(number - 1);
  return findInEntries(type, part, [&](KrControl *control) { return control->findByNumber(type, count); });
}

KrControl *KrCard::getChildByNumber(uint32_t number, uint32_t type, uint32_t part) {
  return findByNumberIn(number, type, resolvePart(type, part));
}

KrControl *KrCard::getChildByOrdinal(uint32_t selector, uint32_t type, uint32_t part) {
  uint32_t index;
  if (selector >= kKrChunkSelectorFirst && selector <= kKrChunkSelectorTenth) {
    // First gives index 0 and tenth index 9. Nothing is counted here; if there are too few
    // controls the search by number finds none.
    index = selector - kKrChunkSelectorFirst;
  } else {
    uint16_t count = 0;
    // Counted with the same part rule that getChildByNumber applies below; otherwise the index
    // could refer to a different set of controls.
    countControls(type, part, nullptr, count, true);
    if (selector == kKrChunkSelectorLast) {
      if (count == 0) return nullptr;
      index = count - 1u;
    } else if (selector == kKrChunkSelectorMiddle) {
      // With 5 controls the index is 2, the third control. With 4 it is also 2, so the upper of
      // the two middle ones is taken.
      index = count / 2u;
    } else if (selector == kKrChunkSelectorAny) {
      index = KrRandomInteger(count);
    } else {
      return nullptr;
    }
  }
  return getChildByNumber(index + 1, type, part);
}

// The stack's id cache answers first for a control whose nearest card is
// this one; a control found in the entries joins the cache.
KrControl *KrCard::getChildById(uint32_t id, uint32_t type, uint32_t part) {
  const uint32_t resolved = resolvePart(type, part);
  KrStack *stack = getCardStack();
  if (KrObject *cached = stack != nullptr ? stack->lookupCachedId(id) : nullptr) {
    const uint32_t cached_type = cached->getType();
    // The part is that of the control the card lists: the outermost group.
    KrObject *top = cached;
    KrObject *owner = cached->getParent();
    // Climbs out of all groups. At the end owner is the first object that is not a control, which
    // must be this card for the cached answer to count.
    while (owner != nullptr && KrObjectTypeIsControl(owner->getType())) {
      top = owner;
      owner = owner->getParent();
    }
    if (KrObjectTypeIsControl(cached_type) && (type == kKrObjectTypeControl || cached_type == type) && owner == this &&
        InPart(static_cast<KrControl *>(top), type, resolved))
      return static_cast<KrControl *>(cached);
  }
  KrControl *found =
      findInEntries(type, resolved, [&](KrControl *control) { return control->findById(type, id, true); });
  if (found != nullptr) {
    // The search can also return a control whose current id differs from the one asked for. Such a
    // control is not put in the cache.
    if (stack != nullptr && found->getId() == id) stack->cacheObject(found);
    return found;
  }
  // While a background is edited the stack shows a card of its own that
  // stands for this one.
  KrCard *editing = stack != nullptr && stack->hasEditedBackground() ? stack->getCurrentCard() : nullptr;
  if (editing != nullptr && editing != this && editing->getId() == m_id) return editing->getChildById(id, type, part);
  return nullptr;
}

KrControl *KrCard::getChildByName(__KrString *name, uint32_t type, uint32_t part) {
  uint32_t number;
  // A name that reads as a number up to 65535 is taken as a number: "3" gives the third control
  // even if another is named "3", and "0" finds nothing. Larger numbers are searched for as names.
  if (KrStringToInt32(name, number) && number <= UINT16_MAX) return getChildByNumber(number, type, part);
  return findInEntries(type, resolvePart(type, part),
                       [&](KrControl *control) { return control->findByName(type, name); });
}

KrControl *KrCard::getChild(uint32_t selector, __KrString *value, uint32_t type, uint32_t part) {
  // Relies on the ordinal selectors, from first to any, having consecutive values.
  if (selector >= kKrChunkSelectorFirst && selector <= kKrChunkSelectorAny)
    return getChildByOrdinal(selector, type, part);
  if (selector == kKrChunkSelectorById) {
    uint32_t id;
    // A value that is missing or does not read as a number finds nothing; it is not tried as a
    // name.
    return value != nullptr && KrStringToInt32(value, id) ? getChildById(id, type, part) : nullptr;
  }
  if (selector == kKrChunkSelectorByExpression && value != nullptr) return getChildByName(value, type, part);
  return nullptr;
}

// Layer 1 is the bottom. Part 0 goes straight to the search without resolvePart, so the numbering
// covers backgrounds and card controls alike whatever the stack's addressing.
KrControl *KrCard::getControlAtLayer(uint32_t layer) { return findByNumberIn(layer, kKrObjectTypeControl, 0); }

KrObject *KrCard::findObjectAt(int16_t x, int16_t y) {
  if (m_controls == nullptr) return this;
  // Starts at the top, so that where controls overlap the uppermost one is found. The card itself
  // is the answer when no control is hit.
  KrCardControlRef *entry = m_controls->previous();
  do {
    KrControl *control = entry->getControl();
    if (KrObject *found = control != nullptr ? control->findObjectAt(x, y) : nullptr) return found;
    entry = entry->previous();
  } while (entry != m_controls->previous());
  return this;
}

// Uses part 0 without the stack's addressing, as getControlAtLayer does. A control that is not on
// the card gives the count of all controls, not 0.
uint16_t KrCard::layerOf(KrControl *control) {
  uint16_t count = 0;
  countControls(kKrObjectTypeControl, 0, control, count, false);
  return count;
}

// Relayering takes the control out and puts it back where the layer falls.
// With relayerGroupedControls on, a layer next to a grouped control moves
// the control into that group; with it off, a layer inside a group puts the
// control below the group, or above it right after its last child.
bool KrCard::relayer(KrControl *control, uint32_t new_layer) {
  // Clamped rather than cut to 16 bits: 70000 becomes 65535, a high layer, where a plain cast
  // would give 4464.
  const uint16_t layer = new_layer > UINT16_MAX ? UINT16_MAX : uint16_t(new_layer);
  KrObject *old_parent = control->getParent();
  KrGroup *old_group = KrAsGroup(old_parent);
  if (!isOpen()) return false;
  if (KrRelayerGroupedControls == 0 && old_group != nullptr) return false;
  // A control on another card is refused. One that belongs to the stack or has no parent is
  // accepted, and this is how it gets onto the card.
  if (old_parent != nullptr && old_parent != this && old_parent->getType() == kKrObjectTypeCard) return false;
  KrStack *stack = getCardStack();

  KrTheRedrawHooks.lock_screen();
  // The extra open keeps the control open while it is out of every list;
  // taking it out closes it once.
  control->open();
  if (old_group != nullptr) {
    old_group->removeControl(control, false);
  } else {
    if (old_parent == this) removeControl(control, false);
    if (stack != nullptr) stack->removeControl(control);
  }
  KrTheRedrawHooks.unlock_screen();

  // Looked up after the control is out, so layers are counted without it. With A, B, C on layers 1
  // to 3, moving A to 3 leaves B on 1 and C on 2; the anchor is C, and A lands above it on layer
  // 3.
  KrControl *anchor = layer < 2 ? nullptr : getControlAtLayer(layer - 1u);
  KrGroup *anchor_group = KrAsGroup(anchor != nullptr ? anchor->getParent() : nullptr);
  KrObject *new_parent = this;
  if (KrRelayerGroupedControls != 0 && anchor != nullptr && (KrAsGroup(anchor) != nullptr || anchor_group != nullptr)) {
    KrGroup *group = KrAsGroup(anchor);
    if (group != nullptr) {
      // The anchor is a group, so the control becomes its lowest child.
      group->insertControl(control, group->getControls());
    } else {
      group = anchor_group;
      // The children form a ring too. If the next node is the group's first child, the anchor was
      // the last one, and null adds the control at the end.
      KrControl *above = static_cast<KrControl *>(anchor->nextNode());
      group->insertControl(control, above != group->getControls() ? above : nullptr);
    }
    new_parent = group;
    // The roles stay with the group's own focus and pointer.
    if (old_parent == this) dropRolesAside();
  } else {
    KrCardControlRef *before = nullptr;
    bool first = false;
    if (anchor == nullptr) {
      // No anchor has two causes. Layer 0 or 1 means the bottom; a higher layer lies beyond the
      // controls present, and the control goes on top.
      first = layer < 2;
    } else {
      // The top-level entry holding the anchor.
      KrControl *top = anchor;
      bool inside_group = false;
      // Climbs through nested groups to the control that this card lists, since only that one has
      // an entry here.
      while (top->getParent() != nullptr && top->getParent() != this && KrAsGroup(top->getParent()) != nullptr) {
        top = static_cast<KrControl *>(top->getParent());
        inside_group = true;
      }
      KrCardControlRef *top_entry = getControlRef(top);
      KrCardControlRef *after = top_entry != nullptr ? top_entry->next() : nullptr;
      bool below = false;
      if (inside_group && top_entry != nullptr) {
        const bool last = after == m_controls;
        // Say a group on layer 1 has children on 2 and 3, and the next control is on 4. Layer 3 is
        // less than 4, so it falls inside the group and the control goes below it. Layer 4 is not,
        // so the control goes between the group and the next control.
        below = last || layer < layerOf(after->getControl());
      }
      if (top_entry == nullptr) {
        before = nullptr;
      } else if (below) {
        // A group that is the card's first entry needs the first flag, as linkControl would not
        // make the new entry the bottom one through before.
        first = top_entry == m_controls;
        before = first ? nullptr : top_entry;
      } else {
        before = after != m_controls ? after : nullptr;
      }
    }
    // The stack takes the control back before it is linked, so that linkControl has the last word
    // on its parent.
    if (stack != nullptr) stack->appendControl(control);
    // The roles of the entry taken out come back with the new one.
    linkControl(control, before, first);
  }
  if (old_group != nullptr && old_group != new_parent) old_group->forgetControl(control);
  KrObjectHandle self(this);
  control->layerChanged();
  // The card may be gone after the notification. The move itself was done, so the result is still
  // true.
  if (!self.isValid()) return true;
  KrObject *mouse_stack = KrTheObjectServices->getMouseStack();
  if (stack != nullptr && mouse_stack == stack) {
    // The pointer may now be over a different control although the mouse has not moved, so a move
    // to the same place is played through the card.
    if (KrRectContainsPoint(control->getRectangle(), KrMouseX, KrMouseY)) mouseMove(KrMouseX, KrMouseY);
  }
  return true;
}

// Backgrounds and the control messages of groups.

bool KrCard::sendBackgroundMessages(bool open, bool before_open, KrCard *other) {
  KrControlHandles backgrounds;
  for (KrObjectHandleOf<KrControl> &control : snapshotControls()) {
    // A background that the other card also lists is skipped. Going between two cards that share
    // it therefore sends it neither close nor open messages.
    if (IsBackground(control.getObject()) && (other == nullptr || !other->hasControlId(control->getId())))
      backgrounds.push_back(control);
  }
  KrObjectHandle self(this);
  for (const KrObjectHandleOf<KrControl> &background : backgrounds) {
    KrGroup *group = static_cast<KrGroup *>(background.getObject());
    if (group == nullptr || !self.isValid()) continue;
    // Read before any message is sent, because the group may be deleted by a handler while the id
    // is still needed for the card's message.
    const int32_t id = int32_t(group->getId());
    KrExecStatus status;
    if (open) {
      // Opening goes from the outside in: the card's background message, the group's own message,
      // then the groups inside it. Closing below runs the other way round.
      status = messageWithInteger(before_open ? KrNamePreOpenBackground : KrNameOpenBackground, id);
      if (status != kKrExecStatusError && background.isValid())
        status = background->sendIfHandled(before_open ? kKrObjectHandlesPreOpenControl : kKrObjectHandlesOpenControl,
                                           before_open ? KrNamePreOpenControl : KrNameOpenControl);
      if (status != kKrExecStatusError && background.isValid() &&
          !static_cast<KrGroup *>(background.getObject())->sendOpenControls(before_open))
        return false;
    } else {
      status = group->sendCloseControls() ? kKrExecStatusNormal : kKrExecStatusError;
      if (status != kKrExecStatusError && background.isValid())
        status = background->sendIfHandled(kKrObjectHandlesCloseControl, KrNameCloseControl);
      if (status != kKrExecStatusError && self.isValid()) status = messageWithInteger(KrNameCloseBackground, id);
    }
    // An error ends the whole round, and the remaining backgrounds get no message.
    if (status == kKrExecStatusError) return false;
  }
  return true;
}

bool KrCard::sendOpenBackgrounds(bool before_open, KrCard *other) {
  return sendBackgroundMessages(true, before_open, other);
}

bool KrCard::sendCloseBackgrounds(KrCard *other) { return sendBackgroundMessages(false, false, other); }

bool KrCard::sendOpenControls(bool before_open) {
  for (const KrObjectHandleOf<KrControl> &control : snapshotControls()) {
    KrGroup *group = KrAsGroup(control.getObject());
    // Backgrounds are left out here because sendBackgroundMessages sends their messages.
    if (group == nullptr || group->isBackground()) continue;
    if (group->sendIfHandled(before_open ? kKrObjectHandlesPreOpenControl : kKrObjectHandlesOpenControl,
                             before_open ? KrNamePreOpenControl : KrNameOpenControl) == kKrExecStatusError)
      return false;
    // Fetched again from the handle, since the group's own handler may have deleted it.
    group = KrAsGroup(control.getObject());
    if (group != nullptr && !group->sendOpenControls(before_open)) return false;
  }
  return true;
}

bool KrCard::sendCloseControls() {
  KrControlHandles controls = snapshotControls();
  // The reverse of sendOpenControls: from the top down, and within each group its inner groups
  // before the group itself.
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    KrGroup *group = KrAsGroup(it->getObject());
    if (group == nullptr || group->isBackground()) continue;
    if (!group->sendCloseControls()) return false;
    group = KrAsGroup(it->getObject());
    if (group != nullptr && group->sendIfHandled(kKrObjectHandlesCloseControl, KrNameCloseControl) == kKrExecStatusError)
      return false;
  }
  return true;
}

// Forwarded changes.

void KrCard::parentPropertyChanged() {
  forEachControl([](KrControl *control) { control->parentPropertyChanged(); });
}

void KrCard::toolChanged(uint32_t tool) {
  forEachControl([tool](KrControl *control) { control->toolChanged(tool); });
}

void KrCard::transformChanged() {
  forEachControl([](KrControl *control) { control->transformChanged(); });
}

void KrCard::attachNativeLayer() {
  forEachControl([](KrControl *control) { control->attachNativeLayer(); });
}

void KrCard::detachNativeLayer() {
  forEachControl([](KrControl *control) { control->detachNativeLayer(); });
}

namespace {

// Tells every control of a tree that the card's viewport changed.
class KrViewportVisitor : public KrObjectVisitor {
 public:
  explicit KrViewportVisitor(KrRectangle rectangle) : m_rectangle(rectangle) {}
  bool onControl(KrControl *control) override {
    control->viewportGeometryChanged(m_rectangle);
    return true;
  }

 private:
  KrRectangle m_rectangle;
};

}  // namespace

void KrCard::geometryChanged(KrRectangle old_rectangle) {
  KrObject::geometryChanged(old_rectangle);
  KrViewportVisitor visitor(old_rectangle);
  // Part 0 and the option to visit children take the visitor through the whole tree. The rectangle
  // it hands on is the one from before the change.
  visitChildren(kKrVisitChildren, 0, &visitor);
}

bool KrCard::recomputeFonts(KrFont *parent_font, bool force) {
  // If the card's own fonts did not change, the controls are not asked. Otherwise the result tells
  // whether any control changed, not whether the card did.
  if (!KrObject::recomputeFonts(parent_font, force)) return false;
  bool changed = false;
  // The call stands before the or on purpose: the other way round, the first control that changed
  // would keep all later ones from being recomputed.
  forEachControl([&](KrControl *control) { changed = control->recomputeFonts(m_font, force) || changed; });
  return changed;
}

// A theme class set on the card itself takes precedence; 0 means none is set.
uint32_t KrCard::getThemeControlType() { return m_theme_class != 0 ? m_theme_class : kThemeClassCard; }

void KrCard::installAccelerators(KrStack *stack) {
  // A closed card holds no resolved controls, so they are looked up for this call and released
  // again at the end. On an open card they stay resolved.
  refreshControls();
  forEachControl([stack](KrControl *control) { control->installAccelerators(stack); });
  if (!isOpen()) releaseControls();
}

void KrCard::removeAccelerators(KrStack *stack) {
  refreshControls();
  forEachControl([stack](KrControl *control) { control->removeAccelerators(stack); });
  if (!isOpen()) releaseControls();
}

void KrCard::setSize(uint16_t width, uint16_t height) {
  // The origin is put at 0,0, so a position the rectangle had before is not kept.
  const KrRectangle rectangle = {0, 0, width, height};
  applyRect(rectangle);
  geometryChanged(rectangle);
}
