// A group's geometry: the rectangle its content shows in, scrolling the
// children behind it, placing the own scrollbars, a new rectangle that
// moves or keeps the children, and the hit test over children and
// scrollbars.
#include <algorithm>

#include "engine/objects/font.h"
#include "engine/objects/group.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/scrollbar.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"

namespace {

// Sizes below zero become 0 before the cast: a width of -5 would otherwise turn into 65531 as
// uint16_t. Callers can subtract names and scrollbars without checking whether the group is too
// small for them.
KrRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {int16_t(x), int16_t(y), uint16_t(std::max(width, 0)), uint16_t(std::max(height, 0))};
}

}  // namespace

int32_t KrGroup::getNameAscent() const { return int32_t(KrFontGetAscent(getFont())); }

// The border comes off last, from what the name and the scrollbars leave. A group at y 10 and 200
// high, with an ascent of 12 and a horizontal scrollbar of 16, has content from y 22 that is 200 -
// 12 - 16 = 172 high before the inset.
KrRectangle KrGroup::getContentRect() const {
  int32_t top = m_rectangle.y, height = m_rectangle.height, width = m_rectangle.width;
  if (getFlag(kKrGroupFlagShowName)) {
    top += getNameAscent();
    height -= getNameAscent();
  }
  if (getFlag(kKrGroupFlagHScrollbar)) height -= m_scrollbar_width;
  if (getFlag(kKrGroupFlagVScrollbar)) width -= m_scrollbar_width;
  KrRectangle content = Rect(m_rectangle.x, top, width, height);
  if (getFlag(kKrObjectFlagShowBorder)) content = KrRectInset(content, int16_t(m_border_width));
  return content;
}

// Climbs until the parent is not a group, so a group nested two deep is cut by both outer
// rectangles.
KrRectangle KrGroup::getClipRect() {
  KrGroup *enclosing = KrAsGroup(getParent());
  return enclosing != nullptr ? KrRectIntersect(m_rectangle, enclosing->getClipRect()) : m_rectangle;
}

bool KrGroup::hasScrollbar() const { return getFlag(kKrGroupFlagHScrollbar | kKrGroupFlagVScrollbar); }

// The bounds shift together with the children, so they stay right without another pass of
// contentBounds, and setScrollbars can read the scroll offset from them.
void KrGroup::moveContent(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  forEachChild([dx, dy](KrControl *child) {
    KrRectangle moved = child->getRectangle();
    moved.x = int16_t(moved.x + dx);
    moved.y = int16_t(moved.y + dy);
    child->setRectangle(moved);
    child->noteChange(kKrPropertyRect);
  });
  m_bounding_rect.x = int16_t(m_bounding_rect.x + dx);
  m_bounding_rect.y = int16_t(m_bounding_rect.y + dy);
}

// Content never starts right of or below the group's top-left corner.
void KrGroup::alignContent() {
  if (!hasScrollbar() || getFlag(kKrGroupFlagBoundingRectLocked)) return;
  // With the group at x 20, bounds at 30 give 10 and the content moves left by 10; bounds at 5
  // give 0, since content that starts further left is merely scrolled.
  const int32_t dx = std::max(0, m_bounding_rect.x - m_rectangle.x);
  const int32_t dy = std::max(0, m_bounding_rect.y - m_rectangle.y);
  moveContent(-dx, -dy);
}

// The offset stays within the content beyond what the group shows, unless
// the axis is unbounded and has no scrollbar.
bool KrGroup::scrollBy(bool vertical, int32_t delta, bool redraw) {
  int32_t &slot = vertical ? m_v_scroll : m_h_scroll;
  int32_t offset = slot + delta;
  const uint32_t scrollbar = vertical ? kKrGroupFlagVScrollbar : kKrGroupFlagHScrollbar;
  const uint32_t unbounded = vertical ? kKrGroupFlagUnboundedVScroll : kKrGroupFlagUnboundedHScroll;
  if (getFlag(scrollbar) || !getFlag(unbounded)) {
    const KrRectangle content = getContentRect();
    const int32_t extent = vertical ? m_bounding_rect.height : m_bounding_rect.width;
    const int32_t shown = vertical ? content.height : content.width;
    // With 500 of content and 200 shown the offset runs from 0 to 300, so 250 plus a delta of 100
    // ends at 300. Content smaller than the view goes to 0, which also keeps extent - shown from
    // becoming a negative limit.
    offset = offset < 0 || extent < shown ? 0 : std::min(offset, extent - shown);
  }
  if (offset == slot) return true;
  const int32_t step = slot - offset;
  slot = offset;
  moveContent(vertical ? 0 : step, vertical ? step : 0);
  // A closed group has its content moved but gets neither redraw nor message. In an open one the
  // message goes out even when redraw is false.
  if (!isOpen()) return true;
  if (redraw) KrTheRedrawHooks.redraw_all(this);
  messageWithInteger(KrNameScrollbarDrag, offset);
  return true;
}

bool KrGroup::hScroll(int32_t delta, bool redraw) { return scrollBy(false, delta, redraw); }

bool KrGroup::vScroll(int32_t delta, bool redraw) { return scrollBy(true, delta, redraw); }

// The two bars overlap by one pixel in the corner.
void KrGroup::layoutScrollbars() {
  KrRectangle r = m_rectangle;
  if (getFlag(kKrObjectFlagShowBorder)) r = KrRectInset(r, int16_t(m_border_width));
  if (getFlag(kKrGroupFlagShowName)) {
    const int32_t half = getTextHeight() / 2;
    r = Rect(r.x, r.y + half, r.width, int32_t(r.height) - half);
  }
  const int32_t width = m_scrollbar_width;
  if (m_h_scrollbar != nullptr) {
    // With 16 pixel bars in a borderless group at x 0 and 200 wide, the horizontal bar is 185 wide
    // and ends at column 184, where the vertical bar starts.
    const int32_t shorter = m_v_scrollbar != nullptr ? width - 1 : 0;
    m_h_scrollbar->setRectangle(Rect(r.x, r.y + r.height - width, int32_t(r.width) - shorter, width));
  }
  if (m_v_scrollbar != nullptr) {
    const int32_t shorter = m_h_scrollbar != nullptr ? width - 1 : 0;
    m_v_scrollbar->setRectangle(Rect(r.x + r.width - width, r.y, width, int32_t(r.height) - shorter));
  }
  setScrollbars();
}

namespace {

KrScrollbar *OwnScrollbar(KrControl *control) {
  return control != nullptr && control->getType() == kKrObjectTypeScrollbar ? static_cast<KrScrollbar *>(control)
                                                                            : nullptr;
}

}  // namespace

// The offset of an axis with a scrollbar is what the view shows of the
// content past its start. The view leaves out the name strip and the
// scrollbars, not the border.
void KrGroup::setScrollbars() {
  if (!hasScrollbar() && m_bounding_rect.width == 0) return;
  const bool h = getFlag(kKrGroupFlagHScrollbar), v = getFlag(kKrGroupFlagVScrollbar);
  const int32_t name = getFlag(kKrGroupFlagShowName) ? getNameAscent() : 0;
  const int32_t left = m_rectangle.x, top = m_rectangle.y + name;
  const int32_t width = int32_t(m_rectangle.width) - (v ? m_scrollbar_width : 0);
  const int32_t height = int32_t(m_rectangle.height) - name - (h ? m_scrollbar_width : 0);
  const double line = getTextHeight() != 0 ? getTextHeight() : 8;
  if (h) {
    // Positions decide and the stored offset follows: with the group at x 20 and the bounds at -30
    // the offset is 50. For 500 of content in a view of 200 the end value is 50 + max(200, -30 +
    // 500 - 20) = 500. The max keeps the end at least one view past the offset.
    m_h_scroll = std::max(0, left - m_bounding_rect.x);
    if (KrScrollbar *bar = OwnScrollbar(m_h_scrollbar))
      bar->setValues(m_h_scroll, width, line,
                     m_h_scroll + std::max(width, m_bounding_rect.x + int32_t(m_bounding_rect.width) - left));
  }
  if (v) {
    m_v_scroll = std::max(0, top - m_bounding_rect.y);
    if (KrScrollbar *bar = OwnScrollbar(m_v_scrollbar))
      bar->setValues(m_v_scroll, height, line,
                     m_v_scroll + std::max(height, m_bounding_rect.y + int32_t(m_bounding_rect.height) - top));
  }
}

// hScroll and vScroll take a change, not a position: a thumb at 120 with the offset at 50 scrolls
// by 70.
void KrGroup::readScrollbars() {
  if (KrScrollbar *bar = OwnScrollbar(m_h_scrollbar); bar != nullptr && getFlag(kKrGroupFlagHScrollbar))
    hScroll(int32_t(bar->getThumbPosition()) - m_h_scroll, true);
  if (KrScrollbar *bar = OwnScrollbar(m_v_scrollbar); bar != nullptr && getFlag(kKrGroupFlagVScrollbar))
    vScroll(int32_t(bar->getThumbPosition()) - m_v_scroll, true);
}

void KrGroup::applyRect(KrRectangle rectangle) {
  const KrRectangle old = m_rectangle;
  const bool resized = old.width != rectangle.width || old.height != rectangle.height;
  if (m_controls == nullptr) {
    m_rectangle = rectangle;
    layoutScrollbars();
  } else if (getExtraFlag(kKrControlStateResizing) ||
             (old.x + old.width == rectangle.x + rectangle.width && old.y + old.height == rectangle.y + rectangle.height)) {
    // Only the top-left corner moves: the content stays where it is on
    // the screen, so the view starts that much further into it.
    if (hasScrollbar()) {
      // If the left edge goes from 20 to 35 with the right edge fixed, 15 more pixels of content
      // are hidden. On an axis with a scrollbar layoutScrollbars then derives the offset again
      // from the positions; on the other axis this sum stands.
      m_h_scroll += rectangle.x - old.x;
      m_v_scroll += rectangle.y - old.y;
    }
    m_rectangle = rectangle;
    layoutScrollbars();
    alignContent();
  } else {
    // The content moves with the group, scrolled back to the origin while
    // it moves and with redraws held off.
    const uint32_t open_count = m_open_count;
    // At zero scrollBy takes the group for closed and returns before its message; the false passed
    // to it holds back just the redraw.
    m_open_count = 0;
    const int32_t h = m_h_scroll, v = m_v_scroll;
    hScroll(-h, false);
    vScroll(-v, false);
    m_rectangle = rectangle;
    moveContent(rectangle.x - old.x, rectangle.y - old.y);
    layoutScrollbars();
    // The old offset is limited by the new size: at 300 with 500 of content, a view grown from 200
    // to 350 allows 150.
    hScroll(h, false);
    vScroll(v, false);
    m_open_count = open_count;
    // layoutScrollbars gave the bars the values of the unscrolled content, so they are set once
    // more for the final offsets.
    setScrollbars();
  }
  if (resized && !getExtraFlag(kKrGroupStateResizeSent)) {
    KrObjectHandle self(this);
    // The flag keeps a handler that resizes the group from setting off the same message again. The
    // handler may also delete the group, hence the handle: the flag is cleared only on a group
    // that still exists.
    setExtraFlag(true, kKrGroupStateResizeSent);
    sendIfHandled(kKrObjectHandlesResizeControl, KrNameResizeControl);
    if (self.isValid()) setExtraFlag(false, kKrGroupStateResizeSent);
  }
}

bool KrGroup::intersectsRect(KrRectangle rectangle) {
  if (!getFlag(kKrObjectFlagVisible) && !showInvisibles()) return false;
  if (!KrControl::intersectsRect(rectangle)) return false;
  for (KrControl *scrollbar : {m_h_scrollbar, m_v_scrollbar}) {
    if (scrollbar == nullptr) continue;
    const KrRectangle overlap = KrRectIntersect(rectangle, scrollbar->getRectangle());
    if (overlap.width != 0 && overlap.height != 0) return true;
  }
  // An empty group has no child to be met, so its rectangle alone counts, except in the browse
  // tool.
  if (m_controls == nullptr) return getToolInEffect() != kKrToolBrowse;
  bool meets = false;
  forEachChild([&](KrControl *child) { meets = meets || child->intersectsRect(rectangle); });
  return meets;
}
