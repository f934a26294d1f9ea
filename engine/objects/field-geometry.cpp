// A field's geometry: the rectangle its text shows in, the space its text
// has inside the border, shadow and scrollbars, and where paragraph
// coordinates lie in the window. Every operation that goes between window
// and paragraph coordinates uses these.
#include <algorithm>

#include "engine/objects/field.h"
#include "engine/objects/scrollbar.h"

namespace {

KrRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {int16_t(x), int16_t(y), uint16_t(std::max(width, 0)), uint16_t(std::max(height, 0))};
}

// A size that does not fit the coordinate range means there is no room.
int32_t SizeOrZero(int32_t size) { return size >= 1 && size <= 65534 ? size : 0; }

}  // namespace

int32_t KrField::getHScrollbarHeight() const {
  if (!getFlag(kKrControlFlagHScrollbar)) return 0;
  return m_h_scrollbar != nullptr ? m_h_scrollbar->getRectangle().height : m_scrollbar_width;
}

int32_t KrField::getVScrollbarWidth() const {
  if (!getFlag(kKrControlFlagVScrollbar)) return 0;
  return m_v_scrollbar != nullptr ? m_v_scrollbar->getRectangle().width : m_scrollbar_width;
}

int32_t KrField::getShadowWidth() const { return getFlag(kKrObjectFlagShadow) ? getShadowOffset() : 0; }

KrRectangle KrField::getTextRect() const {
  const KrRectangle r = getRectangle();
  const int32_t border = getBorderWidth();
  int32_t width = int32_t(r.width) - 2 * border, height = int32_t(r.height) - 2 * border;
  const int32_t shadow = getShadowWidth();
  if (shadow < width && shadow < height) {
    width -= shadow;
    height -= shadow;
  }
  // The scrollbar's own edge stands in for the text rectangle's.
  if (getFlag(kKrControlFlagHScrollbar) && height > m_scrollbar_width) height -= getHScrollbarHeight() - 1;
  if (getFlag(kKrControlFlagVScrollbar) && width > m_scrollbar_width) width -= getVScrollbarWidth() - 1;
  return Rect(r.x + border, r.y + border, width, height);
}

int32_t KrField::getContentWidth() const {
  const int32_t border = getBorderWidth();
  int32_t width = getRectangle().width;
  if (border != 0) width += 4 - 2 * border;
  return SizeOrZero(width - getShadowWidth() - getVScrollbarWidth());
}

int32_t KrField::getContentHeight() const {
  const int32_t height = int32_t(getRectangle().height) - 2 * getBorderWidth();
  return SizeOrZero(height - getShadowWidth() - getHScrollbarHeight());
}

int32_t KrField::getWrapWidth() const {
  return std::max(getContentWidth() - m_left_margin - m_right_margin, 1);
}

int32_t KrField::getTextLeft() const {
  return getRectangle().x + m_left_margin + getBorderWidth() - m_h_scroll - 2;
}

int32_t KrField::getTextTop() const { return getRectangle().y + getBorderWidth() - 6; }
