// The group's properties: its flags and radio behaviour, the hilited
// button of its button children, its label, scroll offsets and scrollbar
// settings, background and sharing behaviour, bounding rectangle and update
// locking, the lists of its controls and cards, and the inherited setters
// after which its bounds or its children must follow.
#include <algorithm>

#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/property-table.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/string.h"

namespace {

bool AppendLine(__KrString *list, __KrString *line) {
  // The break goes in front of a line once the list has text, so "12" then "15" gives two lines
  // with no break at the end.
  if (KrStringGetLength(list) != 0 && !KrStringAppendNativeChars(list, "\n", 1)) return false;
  return KrStringAppend(list, line);
}

}  // namespace

// Writes the control's own line first and then, when nested is set, its children's, depth first: a
// group 5 holding 6 and 7 gives 5, 6, 7. A false return leaves the lines made so far in the list.
bool KrAppendControlLines(KrControl *control, bool ids, bool nested, __KrString *list) {
  KrAutoValue<__KrString> line;
  const bool made = ids ? KrStringFormat(line.out(), "%u", control->getId())
                        : control->formatName(kKrNameFormShortName, 0, line.out());
  if (!made || !AppendLine(list, line.get())) return false;
  KrGroup *group = KrAsGroup(control);
  if (!nested || group == nullptr || group->getControls() == nullptr) return true;
  KrControl *child = group->getControls();
  do {
    if (!KrAppendControlLines(child, ids, true, list)) return false;
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != group->getControls());
  return true;
}

void KrGroup::listControls(KrExecContext &context, uint32_t property, uint32_t, __KrString *&r_list) {
  r_list = nullptr;
  const bool ids = property == kKrPropertyControlids || property == kKrPropertyChildcontrolids;
  // Two of the four properties go down into groups within the group; the child ones list direct
  // children only.
  const bool nested = property == kKrPropertyControlids || property == kKrPropertyControlnames;
  KrAutoValue<__KrString> list;
  bool made = KrStringCreateMutable(0, list.out());
  forEachChild([&](KrControl *child) {
    // forEachChild is not stopped from here, so after a failure the remaining children are skipped
    // by this test.
    if (made) made = KrAppendControlLines(child, ids, nested, list.get());
  });
  if (!made) {
    context.dropErrorAndFail();
    return;
  }
  r_list = list.take();
}

void KrGroup::listCards(KrExecContext &context, bool ids, __KrString *&r_list) {
  r_list = nullptr;
  KrAutoValue<__KrString> list;
  if (!KrStringCreateMutable(0, list.out())) {
    context.dropErrorAndFail();
    return;
  }
  KrStack *stack = getStack();
  KrCard *card = stack != nullptr ? stack->getCards() : nullptr;
  if (card != nullptr) {
    do {
      // A shared group may be on several cards, so the stack's whole card ring is checked rather
      // than the parent. With no stack or cards the result is an empty list, not null.
      if (card->hasControlId(m_id)) {
        KrAutoValue<__KrString> line;
        const bool made = ids ? KrStringFormat(line.out(), "%u", card->getId())
                              : card->formatName(kKrNameFormShortName, 0, line.out());
        if (!made || !AppendLine(list.get(), line.get())) {
          context.dropErrorAndFail();
          return;
        }
      }
      card = static_cast<KrCard *>(card->nextNode());
    } while (card != stack->getCards());
  }
  r_list = list.take();
}

void KrGroup::setGroupFlagProp(KrExecContext &, uint32_t flag, bool value) {
  if (changeFlag(value, flag)) redrawIfOpenControl();
}

// Turning radio behaviour on settles the family round the focused child
// and the one under the pointer.
void KrGroup::setRadioBehaviorProp(KrExecContext &, uint32_t part, bool value) {
  if (!changeFlag(value, kKrGroupFlagRadioBehavior)) return;
  // Held by handle because settling the focused child's family can change other buttons, and this
  // child may be gone by the second pass.
  KrObjectHandleOf<KrControl> mouse(m_mouse_control.getObject());
  if (KrControl *focused = m_focused_control.getObject()) applyRadioBehavior(part, focused);
  if (mouse.isValid()) applyRadioBehavior(part, mouse.getObject());
  redrawIfOpenControl();
}

void KrGroup::setShowNameProp(KrExecContext &, bool value) {
  if (!changeFlag(value, kKrGroupFlagShowName)) return;
  m_layer_attrs_changed = 1;
  computeBounds(false);
}

// Finds the first hilited button for the card and its place among the button children, counted
// from 1: with the second of three buttons hilited the number is 2. No card or no hilited button
// gives null and 0.
KrButton *KrGroup::hilitedButton(uint32_t part, uint32_t &r_number) {
  r_number = 0;
  KrCard *card = findCardById(part);
  if (card == nullptr) return nullptr;
  KrButton *found = nullptr;
  uint32_t number = 0;
  forEachChild([&](KrControl *child) {
    KrButton *button = KrAsButton(child);
    if (found != nullptr || button == nullptr) return;
    number += 1;
    // A button held down by the pointer is still counted but not accepted, since its hilite may be
    // only that of the press.
    const bool pressed = child == m_mouse_control.getObject() && m_mouse_pressed != 0;
    if (!pressed && button->getHiliteForCard(card->getId())) found = button;
  });
  if (found != nullptr) r_number = number;
  return found;
}

// Sets the hilite of every button child, on where the match holds and off elsewhere, whether or
// not the group has radio behaviour. A match that holds for none therefore clears them all, and
// one that holds for several hilites each of those.
template <typename Match>
void KrGroup::hiliteButtons(uint32_t part, Match match) {
  KrCard *card = findCardById(part);
  if (card == nullptr) return;
  uint32_t number = 0;
  forEachChild([&](KrControl *child) {
    KrButton *button = KrAsButton(child);
    if (button == nullptr) return;
    number += 1;
    button->setHiliteForCardId(card->getId(), match(button, number));
  });
}

void KrGroup::getHilitedButton(KrExecContext &, uint32_t part, uint32_t &r_number) { hilitedButton(part, r_number); }

void KrGroup::setHilitedButton(KrExecContext &, uint32_t part, uint32_t number) {
  // Places start at 1, so 0 or a number past the last button clears every hilite.
  hiliteButtons(part, [number](KrButton *, uint32_t index) { return index == number; });
}

void KrGroup::getHilitedButtonId(KrExecContext &, uint32_t part, uint32_t &r_id) {
  uint32_t number;
  KrButton *button = hilitedButton(part, number);
  r_id = button != nullptr ? button->getId() : 0;
}

void KrGroup::setHilitedButtonId(KrExecContext &, uint32_t part, uint32_t id) {
  hiliteButtons(part, [id](KrButton *button, uint32_t) { return button->getId() == id; });
}

void KrGroup::getHilitedButtonName(KrExecContext &context, uint32_t part, __KrString *&r_name) {
  r_name = nullptr;
  uint32_t number;
  KrButton *button = hilitedButton(part, number);
  if (button != nullptr && !button->formatName(kKrNameFormShortName, 0, r_name)) context.dropErrorAndFail();
}

void KrGroup::setHilitedButtonName(KrExecContext &, uint32_t part, __KrString *name) {
  hiliteButtons(part, [name](KrButton *button, uint32_t) {
    // Case is ignored. Unnamed buttons do not match, and a null name matches nothing.
    return name != nullptr && button->getName() != nullptr &&
           KrStringIsEqualTo(KrNameGetString(button->getName()), name, kKrStringOptionCompareCaseless);
  });
}

void KrGroup::setLabelProp(KrExecContext &, __KrString *label) {
  // A null label is stored as the empty string, and the group is still marked as having a label.
  if (label == nullptr) label = kKrEmptyString;
  if (label != m_label) KrValueAssign(m_label, label);
  setFlag(true, kKrGroupFlagHasLabel);
  redrawIfOpenControl();
}

void KrGroup::getUnicodeLabelProp(KrExecContext &context, __KrData *&r_data) {
  KrPropertyTextToUtf16(context, m_label, r_data);
}

void KrGroup::setUnicodeLabelProp(KrExecContext &context, __KrData *data) {
  KrAutoValue<__KrString> label;
  if (!KrPropertyTextFromUtf16(context, data, label.out())) return;
  if (m_label != nullptr && KrStringIsEqualTo(m_label, label.get(), kKrStringOptionCompareExact)) return;
  KrValueAssign(m_label, label.get());
}

// A closed group keeps its offset.
void KrGroup::setHScrollProp(KrExecContext &context, int32_t offset) {
  if (!isOpen()) return;
  // The scroll call takes a distance: going to 30 from 10 passes 20. The scrollbars are brought
  // into step only after it succeeds.
  if (!hScroll(offset - m_h_scroll, true)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  setScrollbars();
}

void KrGroup::setVScrollProp(KrExecContext &context, int32_t offset) {
  if (!isOpen()) return;
  if (!vScroll(offset - m_v_scroll, true)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  setScrollbars();
}

// Bounding the axis again brings the offset back into range.
void KrGroup::setUnboundedScrollProp(KrExecContext &, bool vertical, bool value) {
  const bool changed =
      changeFlag(value, vertical ? kKrGroupFlagUnboundedVScroll : kKrGroupFlagUnboundedHScroll);
  // Runs even if the flag already had this value; the distance of 0 moves nothing by itself and
  // serves to have the range applied.
  if (isOpen() && !value) {
    if (vertical)
      vScroll(0, true);
    else
      hScroll(0, true);
  }
  if (changed) redrawIfOpenControl();
}

void KrGroup::setScrollbarFlagProp(KrExecContext &context, bool vertical, bool value) {
  if (!changeFlag(value, vertical ? kKrGroupFlagVScrollbar : kKrGroupFlagHScrollbar)) return;
  KrExecStatus status;
  if (vertical)
    makeVScrollbar(status, m_v_scrollbar, m_scrollbar_width);
  else
    makeHScrollbar(status, m_h_scrollbar, m_scrollbar_width);
  if (status == kKrExecStatusError) {
    // Flipped back so that the property keeps its old value when the scrollbar could not be
    // updated.
    changeFlag(!value, vertical ? kKrGroupFlagVScrollbar : kKrGroupFlagHScrollbar);
    context.dropErrorAndFail();
    return;
  }
  alignContent();
  redrawIfOpenControl();
}

void KrGroup::setScrollbarWidthProp(KrExecContext &, uint16_t width) {
  if (width == m_scrollbar_width) return;
  setScrollbarWidth(m_scrollbar_width, width);
  redrawIfOpenControl();
}

bool KrGroup::isNested() const { return KrAsGroup(getParent()) != nullptr; }

void KrGroup::setBackgroundBehaviorProp(KrExecContext &context, bool value) {
  // Both flags are compared at the end, because turning the behaviour on can change either; only a
  // real change redraws.
  const uint32_t saved = m_flags & (kKrGroupFlagGroupOnly | kKrGroupFlagShared);
  if (value) {
    KrStack *stack = getStack();
    if (isNested() || (stack != nullptr && stack->hasEditedBackground())) {
      context.throwError(kKrExecErrorRemoveNested);
      return;
    }
    // A background group must also be shared, but turning the behaviour off leaves the shared flag
    // as it is.
    setFlag(true, kKrGroupFlagShared);
  }
  setFlag(!value, kKrGroupFlagGroupOnly);
  if ((m_flags & (kKrGroupFlagGroupOnly | kKrGroupFlagShared)) != saved) redrawIfOpenControl();
}

// Only a group placed on cards counts as shared.
bool KrGroup::getSharedBehaviorProp() const {
  if (!isShared()) return false;
  const KrObject *parent = getParent();
  // Having no parent counts as well as a card does; a shared group inside another group reads as
  // false.
  return parent == nullptr || parent->getType() == kKrObjectTypeCard;
}

void KrGroup::setSharedBehaviorProp(KrExecContext &context, bool value) {
  KrStack *stack = getStack();
  if (value) {
    if (isNested() || (stack != nullptr && stack->hasEditedBackground())) {
      context.throwError(kKrExecErrorRemoveNested);
      return;
    }
    setFlag(true, kKrGroupFlagShared);
    return;
  }
  // The cards holding the group are counted, and sharing can be turned off only at exactly one;
  // none or several raise the error and leave the flag as it was.
  uint32_t cards = 0;
  KrCard *card = stack != nullptr ? stack->getCards() : nullptr;
  if (card != nullptr) {
    do {
      if (card->hasControlId(m_id)) cards += 1;
      card = static_cast<KrCard *>(card->nextNode());
    } while (card != stack->getCards());
  }
  if (cards != 1) {
    context.throwError(kKrExecErrorGroupCantUnshare);
    return;
  }
  setFlag(false, kKrGroupFlagShared);
}

void KrGroup::setBoundingRectProp(KrExecContext &, const KrRectangle *rectangle) {
  // Null means no fixed rectangle: the lock is cleared before the bounds are computed afresh.
  if (rectangle == nullptr) {
    setFlag(false, kKrGroupFlagBoundingRectLocked);
    computeBounds(false);
    return;
  }
  const bool changed = !sameRect(*rectangle, m_bounding_rect);
  if (changed) {
    m_bounding_rect = *rectangle;
    setScrollbars();
  }
  // Locked even when the rectangle equals the current one, so a computed rectangle can be frozen
  // by setting it to itself.
  setFlag(true, kKrGroupFlagBoundingRectLocked);
  if (changed) redrawIfOpenControl();
}

void KrGroup::setBackSizeProp(KrExecContext &, KrPoint size) {
  // Copied before the change, as the hook is passed the old rectangle. Only the size changes; the
  // position stays.
  const KrRectangle old_rectangle = m_rectangle;
  m_rectangle.width = uint16_t(size.x);
  m_rectangle.height = uint16_t(size.y);
  KrTheRedrawHooks.rect_changed(this, old_rectangle, true);
}

void KrGroup::setLockUpdatesProp(KrExecContext &, bool value) {
  m_group_flags = value ? m_group_flags | kKrGroupLockUpdates : m_group_flags & ~kKrGroupLockUpdates;
  // Turning the lock on changes just the bit; turning it off computes the bounds at once.
  if (!value) computeBounds(true);
}

void KrGroup::setClipsToRectProp(KrExecContext &, bool value) {
  m_group_flags = value ? m_group_flags | kKrGroupClipsToRect : m_group_flags & ~kKrGroupClipsToRect;
  computeBounds(true);
}

void KrGroup::propagateDisabled(KrExecContext &context, uint32_t part, bool value) {
  // The screen stays locked over the whole loop, so the children do not show their changes one by
  // one.
  KrTheRedrawHooks.lock_screen();
  forEachChild([&](KrControl *child) {
    child->setDisabledProp(context, part, value);
    child->noteChange(value ? kKrPropertyDisabled : kKrPropertyEnabled);
  });
  for (KrControl *scrollbar : {m_h_scrollbar, m_v_scrollbar}) {
    if (scrollbar == nullptr) continue;
    // The scrollbars are separate members and may be missing. They take the group's current flags,
    // so setDisabledProp must change its own flag before coming here.
    for (uint32_t flag : {uint32_t(kKrObjectFlagThreeD), uint32_t(kKrObjectFlagOpaque), uint32_t(kKrObjectFlagDisabled)})
      scrollbar->setFlag(getFlag(flag), flag);
  }
  KrTheRedrawHooks.unlock_screen();
}

// Called after the base setter has stored the margin, since the flag is worked out from the
// margins as they now are.
void KrGroup::marginsChanged() {
  setFlag(!hasDefaultMargins(), kKrGroupFlagMarginsDiffer);
  computeBounds(false);
  setScrollbars();
}

void KrGroup::setTextHeightProp(KrExecContext &context, uint32_t height) {
  KrObject::setTextHeightProp(context, height);
  setScrollbars();
}

void KrGroup::setTextSizeProp(KrExecContext &context, uint32_t size) {
  KrObject::setTextSizeProp(context, size);
  computeBounds(false);
}

void KrGroup::setBorderWidthProp(KrExecContext &context, uint32_t width) {
  KrObject::setBorderWidthProp(context, width);
  computeBounds(false);
}

void KrGroup::setShowBorderProp(KrExecContext &context, bool value) {
  KrControl::setShowBorderProp(context, value);
  computeBounds(false);
}

void KrGroup::setOpaqueProp(KrExecContext &, bool value) {
  if (!changeFlag(value, kKrObjectFlagOpaque)) return;
  boundsChanged(false, false);
  redrawIfOpenControl();
  m_layer_attrs_changed = 1;
}

void KrGroup::setEnabledProp(KrExecContext &context, uint32_t part, bool enabled) {
  // Both properties share one flag, so enabling takes the same path with the value turned round.
  setDisabledProp(context, part, !enabled);
}

void KrGroup::setDisabledProp(KrExecContext &context, uint32_t part, bool disabled) {
  // An unchanged flag stops here, so disabling a group twice does not override a child that was
  // enabled by itself in between.
  if (!changeFlag(disabled, kKrObjectFlagDisabled)) return;
  propagateDisabled(context, part, disabled);
  redrawIfOpenControl();
}

void KrGroup::setLeftMarginProp(KrExecContext &context, int16_t margin) {
  KrControl::setLeftMarginProp(context, margin);
  marginsChanged();
}

void KrGroup::setRightMarginProp(KrExecContext &context, int16_t margin) {
  KrControl::setRightMarginProp(context, margin);
  marginsChanged();
}

void KrGroup::setTopMarginProp(KrExecContext &context, int16_t margin) {
  KrControl::setTopMarginProp(context, margin);
  marginsChanged();
}

void KrGroup::setBottomMarginProp(KrExecContext &context, int16_t margin) {
  KrControl::setBottomMarginProp(context, margin);
  marginsChanged();
}

// The margins are stored in one call, so bounds and scrollbars are worked out once and not per
// side.
void KrGroup::setMarginsProp(KrExecContext &context, const KrControlMargins &margins) {
  KrControl::setMarginsProp(context, margins);
  marginsChanged();
}
