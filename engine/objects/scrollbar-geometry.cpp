// Where a scrollbar's pieces lie, shared by its drawing and its mouse
// handling: the bar's thickness and rectangle, the thumb of a value, the
// theme part the bar is drawn as and the record the theme draws it from.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/objects/scrollbar.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/theme.h"
#include "foundation/string.h"

namespace {

// A bar thinner than this is drawn by the theme as spin arrows.
constexpr int32_t kMinimumThickness = 10;
// The thumb of a scale along its bar, and a fixed-size scrollbar thumb.
constexpr int32_t kScaleThumbLength = 30;
constexpr int32_t kFixedThumbLength = 17;
// The shortest proportional thumb outside the Macintosh look.
constexpr int32_t kMinimumThumb = 8;
// The theme's rectangle kind of a thumb.
constexpr uint32_t kThumbRectKind = 10;
// Digits a vertical bar leaves room for when it shows the default range.
constexpr int32_t kDefaultDigits = 5;
// The Windows 95 scale thumb is 11 wide at a bar 26 high.
constexpr int32_t kWin95ScaleHeight = 26;
constexpr int32_t kWin95ScaleWidth = 11;

bool MacPlain() { return KrLookAndFeel == kKrLookAndFeelMacintosh && KrCurrentTheme == nullptr; }

KrRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  // The sizes are unsigned 16-bit numbers, so a negative one is cut to 0; -1 would otherwise turn
  // into 65535.
  return {int16_t(x), int16_t(y), uint16_t(std::max(0, width)), uint16_t(std::max(0, height))};
}

}  // namespace

// The answer depends on the rectangle as well as the theme, since getThemePart picks the part by
// size. Resizing can therefore switch a bar between the themed and the plain paths.
bool KrScrollbar::isThemed() { return KrCurrentTheme != nullptr && KrCurrentTheme->isWidgetSupported(getThemePart()); }

uint32_t KrScrollbar::getThemePart() {
  if (isProgress()) return kKrThemePartProgressBar;
  if (isScale()) return kKrThemePartSlider;
  const int32_t width = m_rectangle.width, height = m_rectangle.height;
  // Upright bars less than three times as high as wide count as small too: 20 by 50 gives 50 / 20
  // = 2 and spin arrows, while 20 by 60 gives 3 and a scrollbar. The test for a width of 0 must
  // come before the division.
  const bool small = (height < width && height < kMinimumThickness) ||
                     (width < height && (width == 0 || height / width < 3)) || width < kMinimumThickness;
  return small ? kKrThemePartSpinArrows : kKrThemePartScrollbar;
}

// Must run again whenever the size, format, range texts or showValue change, because getBarRect
// reads the stored m_bar_size without checking it.
void KrScrollbar::computeBarSize() {
  const bool horizontal = m_rectangle.height < m_rectangle.width;
  if (!getFlag(kKrScrollbarFlagShowValue)) {
    m_bar_size = horizontal ? m_rectangle.height : m_rectangle.width;
    return;
  }
  if (horizontal) {
    m_bar_size = KrLookAndFeel == kKrLookAndFeelMotif
                     ? uint16_t(std::max(0, int32_t(m_rectangle.height) - int32_t(getTextHeight())))
                     : m_rectangle.height;
    return;
  }
  // Room is kept for the longest of the format's width and the two range texts, and for at least
  // one digit.
  int32_t digits = std::max<int32_t>(m_format_width, 1);
  digits = std::max<int32_t>(digits, int32_t(KrStringGetLength(m_start_text != nullptr ? m_start_text : kKrEmptyString)));
  digits = std::max<int32_t>(digits, m_end_text == nullptr || KrStringIsEmpty(m_end_text)
                                         ? kDefaultDigits
                                         : int32_t(KrStringGetLength(m_end_text)));
  // If the string can't be made, this width stays 0, no room is taken and the bar keeps its full
  // width.
  KrRectangle zero = {0, 0, 0, 0};
  KrAutoValue<__KrString> text;
  if (KrStringCreateWithCString("0", text.out())) measureText(zero, text.get());
  const int32_t room = digits * zero.width;
  const int32_t width = m_rectangle.width != 0 ? m_rectangle.width : 1;
  // The bar gets what the digits leave, reduced again in the same proportion. At a width of 100
  // with 5 digits of 6, room is 30 and the bar is 100 - 30 - 70 * 30 / 100 = 49.
  m_bar_size = uint16_t(std::max(0, width - room - ((width - room) * room / width)));
}

void KrScrollbar::getBarRect(KrRectangle &r_rectangle) {
  r_rectangle = m_rectangle;
  if (!getFlag(kKrScrollbarFlagShowValue)) return;
  // An upright bar stays at the left edge with the value's room to its right. In Motif a level bar
  // sits at the bottom with the room above it, and in the other looks it keeps the whole
  // rectangle.
  if (m_rectangle.width < m_rectangle.height) {
    r_rectangle.width = m_bar_size;
  } else if (KrLookAndFeel == kKrLookAndFeelMotif) {
    r_rectangle.y = int16_t(m_rectangle.y + m_rectangle.height - m_bar_size);
    r_rectangle.height = m_bar_size;
  }
}

void KrScrollbar::getThumbRect(KrRectangle &r_rectangle, double value) {
  if (isThemed()) {
    KrThemeWidgetRecord info = {getThemePart(), 0, 0, 0, nullptr, this};
    getThemeInfo(info);
    info.sub_part = kKrScrollbarHotThumb;
    // Must follow getThemeInfo, which fills m_values with the current position and points the
    // record at it. Replacing the position here asks the theme about another value without moving
    // the scrollbar; the next getThemeInfo puts the real one back.
    m_values.position = value;
    r_rectangle = {0, 0, 0, 0};
    KrCurrentTheme->getWidgetRect(info, kThumbRectKind, m_rectangle, r_rectangle);
    return;
  }
  KrRectangle r;
  getBarRect(r);
  const bool vertical = isVertical();
  const bool horizontal_scale = isScale() && !vertical;
  if (getFlag(kKrObjectFlagShowBorder) && !(horizontal_scale && KrLookAndFeel != kKrLookAndFeelMotif)) {
    const int16_t border = MacPlain() ? 1 : int16_t(m_border_width);
    r = KrRectInset(r, border);
  }
  const double range = m_end_value - m_start_value;
  const double size = std::fabs(range);
  const int32_t origin = vertical ? r.y : r.x;
  const int32_t length = vertical ? r.height : r.width;
  const int32_t thickness = vertical ? r.width : r.height;
  // The thumb as a start and length along the bar, placed back in r.
  auto place = [&](int32_t start, int32_t extent) {
    r_rectangle = vertical ? Rect(r.x, start, r.width, extent) : Rect(start, r.y, extent, r.height);
  };
  // Dividing by the signed range also serves reversed ranges: from 100 down to 0, the value 75
  // gives -25 / -100 = 0.25. An empty range puts the thumb at the start.
  const double fraction = range == 0 ? 0 : (value - m_start_value) / range;
  if (isScale() || isProgress()) {
    if (vertical) {
      place(origin + int32_t((length - kScaleThumbLength) * fraction), kScaleThumbLength);
      return;
    }
    int32_t track_start = r.x, track = length, thumb = kScaleThumbLength, top = r.y, height = r.height;
    // Motif keeps the defaults set above: a thumb of kScaleThumbLength over the full height.
    if (KrLookAndFeel == kKrLookAndFeelMotif) {
    } else if (MacPlain()) {
      thumb = 15;
      height = 16;
      track_start += 7;
      track -= 11;
    } else {
      // Thin bars shrink the thumb in proportion: at a thickness of 13 it is 13 * 11 / 26 = 5 wide
      // and 13 - 6 = 7 high.
      thumb = thickness < kWin95ScaleHeight ? thickness * kWin95ScaleWidth / kWin95ScaleHeight : kWin95ScaleWidth;
      height = std::min(thickness, kWin95ScaleHeight) - 6;
    }
    r_rectangle = Rect(track_start + int32_t((track - thumb) * fraction), top, thumb, height);
    return;
  }
  // A plain scrollbar: no thumb on a bar not three times as long as thick.
  const int32_t control_length = vertical ? m_rectangle.height : m_rectangle.width;
  const int32_t control_thickness = vertical ? m_rectangle.width : m_rectangle.height;
  if (m_thumb_size == 0 || control_length <= 3 * control_thickness) {
    place(origin + thickness, 0);
    return;
  }
  if (KrProportionalThumbs) {
    const int32_t track = length - 2 * thickness + 1;
    // An empty range would divide by zero below, and a thumb as large as the range has nowhere to
    // go, so both fill the track.
    if (range == 0 || m_thumb_size == size) {
      place(origin + thickness, track - 1);
      return;
    }
    // On a bar at 0, 200 long and 17 thick, the track is 167. With values 0 to 100, a thumb of 20
    // at 50 starts at 17 + 83 = 100 and is 33 long.
    int32_t start = origin + thickness + int32_t((value - m_start_value) * track / range);
    int32_t extent = int32_t(track * m_thumb_size / size);
    const int32_t minimum = MacPlain() ? thickness : kMinimumThumb;
    if (extent < minimum) {
      // Lengthening a short thumb must not push it over the far arrow, so it is moved back in
      // proportion to its place. On that same bar a thumb of 2 at 98 is 3 long from 180; grown to
      // 8 it moves back 5 to 175 and ends at 183, where the arrow begins. At 0 it hardly moves.
      start -= int32_t((value + m_thumb_size - m_start_value) * (minimum - extent) / size);
      start = std::max(start, origin + thickness);
      extent = minimum;
    }
    place(start, extent);
    return;
  }
  // The last position is the thumb size short of the end, so the range is shortened towards zero
  // whichever way it runs. For 0 to 100 and a thumb of 20, the value 40 is 40 / 80, half of the
  // travel.
  const double span = range < 0 ? range + m_thumb_size : range - m_thumb_size;
  const int32_t travel = length - 2 * thickness - kFixedThumbLength;
  place(origin + thickness + (span == 0 ? 0 : int32_t(travel * (value - m_start_value) / span)), kFixedThumbLength);
}

void KrScrollbar::getThemeInfo(KrThemeWidgetRecord &r_info) {
  // The part is saved and put back around the base class call, so the caller's choice stands
  // whatever that call writes.
  const uint32_t part = r_info.part;
  KrControl::getThemeInfo(r_info);
  r_info.part = part;
  uint32_t state = 0;
  if (isInactive()) state |= kKrThemeStateDisabled;
  if (getExtraFlag(kKrControlStateMouseDown) && !getExtraFlag(kKrControlStateSelected)) state |= kKrThemeStatePressed;
  if (getExtraFlag(kKrScrollbarStateHilited)) state |= 0x4;
  if (getExtraFlag(kKrControlStateFocused)) state |= 0x20;
  uint32_t sub_part = m_hot_part;
  if (getExtraFlag(kKrScrollbarStateDragging)) {
    sub_part = kKrScrollbarHotThumb;
  } else if (getExtraFlag(kKrControlStateMouseDown) && KrScrollbarMode != kKrScrollbarPartNone) {
    // Indexed by KrScrollbarMode, so its order must follow the part constants: none, the two ends,
    // the two arrows, the two page areas. A mode past the table falls back to the part under the
    // pointer.
    static constexpr uint8_t kPressedPart[] = {0,
                                               kKrScrollbarHotThumb,
                                               kKrScrollbarHotThumb,
                                               kKrScrollbarHotUpArrow,
                                               kKrScrollbarHotDownArrow,
                                               kKrScrollbarHotPageUp,
                                               kKrScrollbarHotPageDown};
    sub_part = KrScrollbarMode < std::size(kPressedPart) ? kPressedPart[KrScrollbarMode] : m_hot_part;
  }
  if (sub_part != 0) state |= 0x10;
  if (m_hot_part != 0 && !getExtraFlag(kKrControlStateSelected)) state |= 0x40;
  r_info.state = state;
  r_info.sub_part = sub_part;
  r_info.extra_flags = (getFlag(kKrScrollbarFlagShowValue) ? 0x2000u : 0u) | (isVertical() ? 0x4000u : 0u);
  r_info.extra_code = 1;
  // The values live in the scrollbar, not in a local, because the record keeps a pointer to them
  // after this returns. A record is therefore only good while the scrollbar exists, and
  // getThumbRect changes the values it sees.
  m_values = {m_start_value, m_position, m_end_value, m_thumb_size, m_page_increment, m_line_increment};
  r_info.data = &m_values;
}
