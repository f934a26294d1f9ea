// The own scrollbars of groups and fields: making and removing them, and
// their pointer events: a press on one tracks it until the release, moves
// go to the tracked one, and the owner takes its scroll position from them
// after each step.
#include <new>

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"

namespace {

// The scrollbar exists while its flag is on.
bool Holds(KrControl *owner, KrControl *scrollbar, uint32_t flag, int16_t x, int16_t y) {
  return scrollbar != nullptr && owner->getFlag(flag) && KrRectContainsPoint(scrollbar->getRectangle(), x, y);
}

}  // namespace

bool KrControl::scrollbarMouseMove(int16_t x, int16_t y, KrControl *h_scrollbar, KrControl *v_scrollbar) {
  KrControl *tracked = nullptr;
  if (getExtraFlag(kKrControlStateHScrollbarTracked))
    tracked = h_scrollbar;
  else if (getExtraFlag(kKrControlStateVScrollbarTracked))
    tracked = v_scrollbar;
  if (tracked != nullptr) {
    KrObjectHandle self(this);
    tracked->mouseMove(x, y);
    if (!self.isValid()) return true;
    readScrollbars();
    KrTheScreen->flush();
    setMousePosition(x, y);
    messageWithTwoIntegers(KrNameMouseMove, x, y);
    return true;
  }

  const bool is_group = getType() == kKrObjectTypeGroup;
  const bool on_scrollbar = !getExtraFlag(kKrControlStateSelected) &&
                            (Holds(this, h_scrollbar, kKrControlFlagHScrollbar, x, y) ||
                             Holds(this, v_scrollbar, kKrControlFlagVScrollbar, x, y));
  if (!on_scrollbar || (!is_group && getToolInEffect() != kKrToolBrowse)) {
    if (h_scrollbar != nullptr) h_scrollbar->mouseLeave();
    if (v_scrollbar != nullptr) v_scrollbar->mouseLeave();
    return false;
  }
  setMousePosition(x, y);
  // A group's moves over its scrollbars are the card's.
  KrObject *receiver = this;
  if (is_group) {
    KrStack *stack = getStack();
    receiver = stack != nullptr ? stack->getCurrentCard() : nullptr;
  }
  const bool dragging = KrTheDispatcher != nullptr && KrTheDispatcher->isDragging();
  if (receiver != nullptr) receiver->messageWithTwoIntegers(dragging ? KrNameDragMove : KrNameMouseMove, x, y);
  return true;
}

bool KrControl::scrollbarPress(uint16_t button, bool twice, KrControl *h_scrollbar, KrControl *v_scrollbar) {
  struct Side {
    KrControl *scrollbar;
    uint32_t flag;
    uint32_t tracked;
  };
  const Side sides[] = {{h_scrollbar, kKrControlFlagHScrollbar, kKrControlStateHScrollbarTracked},
                        {v_scrollbar, kKrControlFlagVScrollbar, kKrControlStateVScrollbarTracked}};
  for (const Side &side : sides) {
    if (!Holds(this, side.scrollbar, side.flag, m_mouse_x, m_mouse_y)) continue;
    setExtraFlag(true, side.tracked);
    KrObjectHandle self(this);
    side.scrollbar->mouseMove(m_mouse_x, m_mouse_y);
    if (twice)
      side.scrollbar->mouseDoubleDown(button);
    else
      side.scrollbar->mouseDown(button);
    if (self.isValid()) readScrollbars();
    return true;
  }
  return false;
}

bool KrControl::scrollbarRelease(uint16_t button, bool twice, KrControl *h_scrollbar, KrControl *v_scrollbar) {
  KrControl *scrollbar;
  if (getExtraFlag(kKrControlStateHScrollbarTracked)) {
    setExtraFlag(false, kKrControlStateHScrollbarTracked);
    scrollbar = h_scrollbar;
  } else if (getExtraFlag(kKrControlStateVScrollbarTracked)) {
    setExtraFlag(false, kKrControlStateVScrollbarTracked);
    scrollbar = v_scrollbar;
  } else {
    return false;
  }
  KrObjectHandle self(this);
  if (scrollbar != nullptr) {
    if (twice)
      scrollbar->mouseDoubleUp(button);
    else
      scrollbar->mouseUp(button, false);
  }
  if (self.isValid()) readScrollbars();
  return true;
}

bool KrControl::scrollbarMouseDown(uint16_t button, KrControl *h_scrollbar, KrControl *v_scrollbar) {
  return scrollbarPress(button, false, h_scrollbar, v_scrollbar);
}

bool KrControl::scrollbarDoubleDown(uint16_t button, KrControl *h_scrollbar, KrControl *v_scrollbar) {
  return scrollbarPress(button, true, h_scrollbar, v_scrollbar);
}

bool KrControl::scrollbarMouseUp(uint16_t button, KrControl *h_scrollbar, KrControl *v_scrollbar) {
  return scrollbarRelease(button, false, h_scrollbar, v_scrollbar);
}

bool KrControl::scrollbarDoubleUp(uint16_t button, KrControl *h_scrollbar, KrControl *v_scrollbar) {
  return scrollbarRelease(button, true, h_scrollbar, v_scrollbar);
}

KrControl *KrTemplateScrollbar = nullptr;

namespace {

// A copy of the template scrollbar (a plain one without it), owned by the
// control: not in the tab order, hearing no messages, redrawn through the
// control, three-D and enabled as the control is. A field is told of its
// scrollbar's changes; a group reads its scrollbars after each step.
KrControl *MakeOwnScrollbar(KrControl *owner) {
  KrScrollbar *made = KrTemplateScrollbar != nullptr && KrTemplateScrollbar->getType() == kKrObjectTypeScrollbar
                          ? new (std::nothrow) KrScrollbar(*static_cast<KrScrollbar *>(KrTemplateScrollbar))
                          : new (std::nothrow) KrScrollbar;
  if (made == nullptr) return nullptr;
  made->setParent(owner);
  made->setFlag(false, kKrObjectFlagTraversalOn);
  made->setFlag(owner->getFlag(kKrObjectFlagThreeD), kKrObjectFlagThreeD);
  made->setFlag(owner->getFlag(kKrObjectFlagDisabled), kKrObjectFlagDisabled);
  made->setMessagesAllowed(false);
  made->setEmbedded(true);
  if (owner->getType() == kKrObjectTypeField) made->setOwner(owner);
  return made;
}

}  // namespace

// A horizontal scrollbar is wider than high: its width is made its height
// plus one, which also tells it which way it runs.
void KrControl::makeOwnScrollbar(KrExecStatus &r_status, bool vertical, KrControl *&x_scrollbar, uint16_t &x_width) {
  r_status = kKrExecStatusNormal;
  const uint32_t flag = vertical ? kKrControlFlagVScrollbar : kKrControlFlagHScrollbar;
  if (getFlag(flag)) {
    if (x_scrollbar == nullptr) x_scrollbar = MakeOwnScrollbar(this);
    if (x_scrollbar == nullptr) {
      r_status = kKrExecStatusError;
      return;
    }
    if (isOpen()) {
      if (vertical)
        vScroll(0, true);
      else
        hScroll(0, true);
      x_scrollbar->open();
      KrRectangle rectangle = x_scrollbar->getRectangle();
      // A scrollbar without a size takes the control's scrollbar width.
      if (vertical) {
        if (rectangle.width == 0) rectangle.width = x_width;
        x_width = rectangle.width;
      } else {
        if (rectangle.height == 0) rectangle.height = x_width;
        x_width = rectangle.height;
        rectangle.width = uint16_t(rectangle.height + 1);
      }
      x_scrollbar->setRectangle(rectangle);
      layoutScrollbars();
    }
  } else if (x_scrollbar != nullptr) {
    KrControl *gone = x_scrollbar;
    x_scrollbar = nullptr;
    if (gone->isOpen()) gone->close();
    delete gone;
    if (isOpen()) layoutScrollbars();
  }
  m_layer_attrs_changed = 1;
}

void KrControl::makeHScrollbar(KrExecStatus &r_status, KrControl *&x_scrollbar, uint16_t &x_width) {
  makeOwnScrollbar(r_status, false, x_scrollbar, x_width);
}

void KrControl::makeVScrollbar(KrExecStatus &r_status, KrControl *&x_scrollbar, uint16_t &x_width) {
  makeOwnScrollbar(r_status, true, x_scrollbar, x_width);
}

void KrControl::setScrollbarWidth(uint16_t &x_width, uint16_t width) {
  if (width == x_width) return;
  x_width = width;
  layoutScrollbars();
}
