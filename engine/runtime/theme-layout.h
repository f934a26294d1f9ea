// Where a native theme puts the pieces of its composite widgets: the arrows,
// tracks and thumb of a scrollbar and a slider, and the fill of a progress
// bar. Plain arithmetic over the control's rectangle, shared by the theme's
// drawing, measuring and hit testing.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"

// The range a scrollbar, slider or progress bar hands the theme; the first
// four doubles of the control's values record.
struct KrThemeRange {
  double minimum;
  double value;
  double maximum;
  double page;
};

// The pieces of a bar by their part codes.
enum : uint32_t {
  kKrThemePieceNone = 0,
  kKrThemePieceDecrement = 2,
  kKrThemePieceIncrement = 3,
  kKrThemePieceTrackBefore = 4,
  kKrThemePieceTrackAfter = 5,
  kKrThemePieceThumb = 6,
};

struct KrThemeBarLayout {
  // Indexed by part code, 2 to 6; an empty piece has no width or height.
  KrRectangle pieces[7];
  // A bar shorter than twice its thickness: only two halves, one per arrow.
  bool halves;
  const KrRectangle &piece(uint32_t part) const { return pieces[part]; }
};

// The scrollbar layout. range is null for a bar without range data;
// min_thumb is the theme's thumb length along the bar; proportional follows
// the proportionalthumbs setting.
KrThemeBarLayout KrThemeLayoutScrollbar(KrRectangle rectangle, bool vertical, const KrThemeRange *range,
                                        bool enabled, int32_t min_thumb, bool proportional);
// The slider layout: thumb is the thumb's size (along, across the bar).
KrThemeBarLayout KrThemeLayoutSlider(KrRectangle rectangle, bool vertical, const KrThemeRange &range,
                                     int32_t thumb_along, int32_t thumb_across);
// The slider's track of the given thickness, stretched along the control
// and centred across it, as the thumb is.
KrRectangle KrThemeSliderTrack(KrRectangle rectangle, bool vertical, int32_t thickness);
// The piece under a point, checked from the increment arrow back to the
// decrement arrow; kKrThemePieceNone when there is none.
uint32_t KrThemeHitTestBar(const KrThemeBarLayout &layout, int16_t x, int16_t y);
// The part of a progress bar's content rectangle its value fills: from the
// left, or from the bottom of a vertical bar; empty when the range is.
KrRectangle KrThemeProgressFill(KrRectangle content, bool vertical, const KrThemeRange &range);
// The button square of a spin field or an edit box with a button: height - 2
// on each side at the right edge, inside a border of 1; the text area is the
// rest of the rectangle inset by 1.
KrRectangle KrThemeSpinButton(KrRectangle rectangle);
KrRectangle KrThemeSpinTextArea(KrRectangle rectangle);

// A tab item's destination and clip from its rectangle, its selected state
// and the tab-edge option bits (13 to 15).
struct KrThemeTabPlacement {
  KrRectangle destination;
  KrRectangle clip;
};
KrThemeTabPlacement KrThemePlaceTabItem(KrRectangle rectangle, bool selected, uint32_t options);

// The native theme's measures of tabs and menus by code; 0 for a code it
// does not know.
int32_t KrThemeNativeMetric(uint32_t code);
// The menu colour used when the system sets none: "red,green,blue" for
// indexes 0 to 3 (text, highlight, background, button shadow), else null.
const char *KrThemeDefaultMenuColor(uint32_t index);
