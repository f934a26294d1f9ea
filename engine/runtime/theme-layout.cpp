// The layouts of a native theme's composite widgets. A bar is worked out
// along its length and across its thickness, whichever way it lies, and
// only turned into a rectangle at the end.
#include "engine/runtime/theme-layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// A computed position as an integer; what no pixel can be (a range that
// divides by nearly nothing, not a number) comes out at an end or 0.
int32_t ToPixels(double value) {
  // std::clamp would hand a NaN straight back, and converting that to an integer is undefined.
  // Infinities end at plus or minus 1e9, which leaves room in 32 bits for the offsets added later.
  if (std::isnan(value)) return 0;
  return int32_t(std::clamp(value, -1e9, 1e9));
}

// Positions are signed and sizes unsigned, and both stop at their limits instead of wrapping: a
// position of 40000 becomes 32767, a size of -5 becomes 0.
int16_t Clamp16(int32_t value) { return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }
uint16_t ClampSize(int32_t value) { return uint16_t(std::clamp<int32_t>(value, 0, UINT16_MAX)); }

// A bar's rectangle seen along and across.
struct Axis {
  bool vertical;
  int32_t along;
  int32_t across;
  int32_t length;
  int32_t thickness;

  // A vertical bar {10, 20, 16, 100} gets along 20, across 10, length 100 and thickness 16; a
  // horizontal one keeps x and width as its along and length.
  Axis(KrRectangle r, bool is_vertical)
      : vertical(is_vertical),
        along(is_vertical ? r.y : r.x),
        across(is_vertical ? r.x : r.y),
        length(is_vertical ? r.height : r.width),
        thickness(is_vertical ? r.width : r.height) {}

  // Offsets from the bar's start along it and across it.
  KrRectangle make(int32_t start, int32_t size, int32_t cross_start, int32_t cross_size) const {
    // Callers may pass a size of zero or less for a piece that has no room; it becomes the
    // all-zero rectangle, which hit testing skips.
    if (size <= 0 || cross_size <= 0) return {0, 0, 0, 0};
    const int16_t a = Clamp16(along + start), c = Clamp16(across + cross_start);
    return vertical ? KrRectangle{c, a, ClampSize(cross_size), ClampSize(size)}
                    : KrRectangle{a, c, ClampSize(size), ClampSize(cross_size)};
  }
  KrRectangle span(int32_t start, int32_t size) const { return make(start, size, 0, thickness); }
};

// Fills the tracks either side of a thumb at start, size long, within the
// track from track_start, track_length long.
void PlaceThumb(KrThemeBarLayout &layout, const Axis &axis, int32_t track_start, int32_t track_length,
                int32_t start, int32_t size, KrRectangle thumb) {
  // start counts from the beginning of the track, not of the bar. With a track from 16 that is 68
  // long, a thumb at 10 and 20 long leaves 16 to 26 before it and 38 pixels from 46 after it. The
  // thumb comes in ready made because a slider's may be narrower than the bar.
  layout.pieces[kKrThemePieceTrackBefore] = axis.span(track_start, start);
  layout.pieces[kKrThemePieceThumb] = thumb;
  layout.pieces[kKrThemePieceTrackAfter] = axis.span(track_start + start + size, track_length - start - size);
}

}  // namespace

KrThemeBarLayout KrThemeLayoutScrollbar(KrRectangle rectangle, bool vertical, const KrThemeRange *range,
                                        bool enabled, int32_t min_thumb, bool proportional) {
  KrThemeBarLayout layout = {};
  const Axis axis(rectangle, vertical);
  const int32_t t = axis.thickness, l = axis.length;
  if (l < 2 * t) {
    layout.halves = true;
    layout.pieces[kKrThemePieceDecrement] = axis.span(0, l / 2);
    // The second half takes the odd pixel: a length of 21 splits into 10 and 11.
    layout.pieces[kKrThemePieceIncrement] = axis.span(l / 2, l - l / 2);
    return layout;
  }
  layout.pieces[kKrThemePieceDecrement] = axis.span(0, t);
  layout.pieces[kKrThemePieceIncrement] = axis.span(l - t, t);
  const int32_t r = l - 2 * t;
  // Without a usable range there is no thumb, and the whole track is reported as the piece before
  // it. Equal ends must leave here, since the extent is a divisor below.
  if (range == nullptr || !enabled || range->maximum == range->minimum) {
    layout.pieces[kKrThemePieceTrackBefore] = axis.span(t, r);
    return layout;
  }
  // The extent is negative when maximum is below minimum; the offset of a value between them is
  // then negative too, so their quotient stays positive.
  const double extent = range->maximum - range->minimum;
  const double offset = range->value - range->minimum;
  // The length is rounded up and the start down, so that the thumb meets the end of the track when
  // value is maximum - page. For a track of 68, a range of 0 to 100 and a page of 10, the length
  // is 7 and the start at 90 is 61.
  const int32_t proportional_length = ToPixels(std::ceil(range->page * r / extent));
  int32_t size, start;
  if (proportional && proportional_length >= min_thumb) {
    size = proportional_length;
    start = ToPixels(std::floor(offset * r / extent));
  } else {
    // A thumb of fixed length moves over r - size pixels while the value moves over the extent
    // less one page. With r 68, size 20, a range of 0 to 100, a page of 10 and value 45, start is
    // 45 * 48 / 90 = 24.
    size = min_thumb;
    const double travel = extent < 0 ? extent + range->page : extent - range->page;
    // A page as large as the range leaves the thumb nowhere to go.
    start = travel == 0 ? 0 : ToPixels(std::floor(offset * (r - size) / travel));
  }
  // A thumb that does not fit is left out. This must come before the clamp of start, whose upper
  // bound r - size may not be negative.
  if (r < size || size <= 0) {
    layout.pieces[kKrThemePieceTrackBefore] = axis.span(t, r);
    return layout;
  }
  // A value outside the range keeps the thumb at the end of the track.
  start = std::clamp(start, 0, r - size);
  PlaceThumb(layout, axis, t, r, start, size, axis.span(t + start, size));
  return layout;
}

KrThemeBarLayout KrThemeLayoutSlider(KrRectangle rectangle, bool vertical, const KrThemeRange &range,
                                     int32_t thumb_along, int32_t thumb_across) {
  KrThemeBarLayout layout = {};
  // An empty range leaves all pieces empty, so a hit test on this layout finds nothing.
  if (range.maximum == range.minimum) return layout;
  const Axis axis(rectangle, vertical);
  // Limiting the thumb to the bar keeps travel at zero or more, which the clamp of start needs.
  const int32_t size = std::clamp(thumb_along, 0, axis.length);
  const int32_t cross = std::clamp(thumb_across, 0, axis.thickness);
  const int32_t travel = axis.length - size;
  // The page plays no part here: on a bar of 100 with a thumb of 10 and a range of 0 to 50, value
  // 20 starts the thumb at 20 * 90 / 50 = 36.
  int32_t start = ToPixels(std::floor((range.value - range.minimum) * travel / (range.maximum - range.minimum)));
  start = std::clamp(start, 0, travel);
  // The track pieces cover the full thickness but the thumb only its own, centred. A point beside
  // a narrow thumb, level with it along the bar, is therefore in no piece.
  PlaceThumb(layout, axis, 0, axis.length, start, size,
             axis.make(start, size, (axis.thickness - cross) / 2, cross));
  return layout;
}

KrRectangle KrThemeSliderTrack(KrRectangle rectangle, bool vertical, int32_t thickness) {
  const Axis axis(rectangle, vertical);
  return axis.make(0, axis.length, (axis.thickness - thickness) / 2, thickness);
}

uint32_t KrThemeHitTestBar(const KrThemeBarLayout &layout, int16_t x, int16_t y) {
  static constexpr uint32_t kOrder[] = {kKrThemePieceIncrement, kKrThemePieceTrackAfter, kKrThemePieceThumb,
                                        kKrThemePieceTrackBefore, kKrThemePieceDecrement};
  for (uint32_t part : kOrder) {
    const KrRectangle &piece = layout.piece(part);
    // Missing pieces lie at 0, 0 without a size, so they are passed over before the point is
    // tested.
    if (piece.width != 0 && piece.height != 0 && KrRectContainsPoint(piece, x, y)) return part;
  }
  return kKrThemePieceNone;
}

KrRectangle KrThemeProgressFill(KrRectangle content, bool vertical, const KrThemeRange &range) {
  // A reversed range works as well: from 100 down to 0, value 25 gives -75 / -100, a fill of three
  // quarters.
  const double extent = range.maximum - range.minimum;
  if (extent == 0 || content.width == 0 || content.height == 0) return {0, 0, 0, 0};
  // A value that is not a number fills nothing, as one below the range does.
  const double ratio = (range.value - range.minimum) / extent;
  const double fraction = std::isnan(ratio) ? 0.0 : std::clamp(ratio, 0.0, 1.0);
  KrRectangle fill = content;
  if (vertical) {
    // The height has to be set before y, which is worked out from it to keep the bottom edge in
    // place. A quarter of a content 50 high at y 10 is 12 high at y 48.
    fill.height = uint16_t(std::floor(fraction * content.height));
    fill.y = Clamp16(content.y + content.height - fill.height);
  } else {
    fill.width = uint16_t(std::floor(fraction * content.width));
  }
  return fill;
}

KrRectangle KrThemeSpinButton(KrRectangle rectangle) {
  const int32_t side = std::max(int32_t(rectangle.height) - 2, 0);
  // For {10, 5, 100, 22} the side is 20 and the button starts at 89, ending one pixel short of the
  // right edge at 110.
  return {Clamp16(rectangle.x + rectangle.width - 1 - side), Clamp16(rectangle.y + 1), ClampSize(side),
          ClampSize(side)};
}

KrRectangle KrThemeSpinTextArea(KrRectangle rectangle) {
  const int32_t side = std::max(int32_t(rectangle.height) - 2, 0);
  // The width gives up the button and both borders. In the same rectangle the text runs from 11
  // for 78 pixels and ends at 89, where the button begins.
  return {Clamp16(rectangle.x + 1), Clamp16(rectangle.y + 1), ClampSize(rectangle.width - 2 - side),
          ClampSize(rectangle.height - 2)};
}

KrThemeTabPlacement KrThemePlaceTabItem(KrRectangle rectangle, bool selected, uint32_t options) {
  constexpr uint32_t kLeftEdge = 0x2000, kRightEdge = 0x4000, kSelectedEdge = 0x8000;
  KrThemeTabPlacement placement = {rectangle, rectangle};
  KrRectangle &destination = placement.destination;
  // The tab grows two pixels to the left and one down, but its clip keeps the old height: {10, 0,
  // 50, 20} is drawn to {8, 0, 52, 21} and clipped to {8, 0, 52, 20}.
  if (selected && (options & kSelectedEdge) != 0) {
    destination = {Clamp16(rectangle.x - 2), rectangle.y, ClampSize(rectangle.width + 2),
                   ClampSize(rectangle.height + 1)};
    placement.clip = {destination.x, destination.y, destination.width, rectangle.height};
  } else if (!selected) {
    placement.clip.height = ClampSize(rectangle.height - 1);
  }
  // The clip is already settled and does not follow this widening. With the left bit alone x moves
  // back by 2 and the right edge stays; with the right bit, alone or with the left, x stays and
  // the right edge moves out.
  if ((options & (kLeftEdge | kRightEdge)) != 0) {
    destination.width = ClampSize(destination.width + 2);
    if ((options & kRightEdge) == 0) destination.x = Clamp16(destination.x - 2);
  }
  return placement;
}

int32_t KrThemeNativeMetric(uint32_t code) {
  struct Metric {
    uint32_t code;
    int32_t value;
  };
  // The -1 entries are real answers, distinct from the 0 of an unlisted code: 5 gives -1 and 6
  // gives 0.
  static constexpr Metric kMetrics[] = {{0, -1}, {1, 12}, {2, 11}, {3, 2}, {4, 2}, {5, -1}, {12, 20}};
  for (const Metric &metric : kMetrics)
    if (metric.code == code) return metric.value;
  return 0;
}

const char *KrThemeDefaultMenuColor(uint32_t index) {
  static constexpr const char *kDefaults[] = {"0,0,0", "255,0,0", "255,255,0", "155,155,155"};
  // The strings are static, so the caller must not free the result; index 4 and above give null.
  return index < std::size(kDefaults) ? kDefaults[index] : nullptr;
}
