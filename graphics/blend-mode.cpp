// The library's blend codes onto Cairo's operators, and image filters onto
// Cairo's filters.
#include "graphics/paint-private.h"

namespace {

// Indexed by blend code. "copy" draws as source over, and both "plus" codes
// add.
const cairo_operator_t kOperators[] = {
    CAIRO_OPERATOR_CLEAR,     CAIRO_OPERATOR_OVER,        CAIRO_OPERATOR_OVER,          CAIRO_OPERATOR_IN,
    CAIRO_OPERATOR_OUT,       CAIRO_OPERATOR_ATOP,        CAIRO_OPERATOR_DEST_OVER,     CAIRO_OPERATOR_DEST_IN,
    CAIRO_OPERATOR_DEST_OUT,  CAIRO_OPERATOR_DEST_ATOP,   CAIRO_OPERATOR_XOR,           CAIRO_OPERATOR_ADD,
    CAIRO_OPERATOR_ADD,       CAIRO_OPERATOR_MULTIPLY,    CAIRO_OPERATOR_SCREEN,        CAIRO_OPERATOR_OVERLAY,
    CAIRO_OPERATOR_DARKEN,    CAIRO_OPERATOR_LIGHTEN,     CAIRO_OPERATOR_COLOR_DODGE,   CAIRO_OPERATOR_COLOR_BURN,
    CAIRO_OPERATOR_SOFT_LIGHT, CAIRO_OPERATOR_HARD_LIGHT, CAIRO_OPERATOR_DIFFERENCE,    CAIRO_OPERATOR_EXCLUSION,
    CAIRO_OPERATOR_HSL_HUE,   CAIRO_OPERATOR_HSL_SATURATION, CAIRO_OPERATOR_HSL_COLOR, CAIRO_OPERATOR_HSL_LUMINOSITY,
};

}  // namespace

// The table's order is the meaning of the codes, so an entry put in or taken out in the middle
// shifts all that follow: 13 is multiply now. The bound comes from the table's size, 28 entries,
// and a code outside 0 to 27 draws as source over.
cairo_operator_t KrGBlendModeToCairoOperator(int32_t blend_mode) {
  if (blend_mode < 0 || blend_mode >= int32_t(sizeof(kOperators) / sizeof(kOperators[0]))) return CAIRO_OPERATOR_OVER;
  return kOperators[blend_mode];
}

// A code that matches none of the three cases, unknown ones included, samples the nearest pixel
// without smoothing, so callers need not check the code first.
cairo_filter_t KrGImageFilterToCairoFilter(int32_t filter) {
  switch (filter) {
    case kKrGImageFilterLow: return CAIRO_FILTER_BILINEAR;
    case kKrGImageFilterMedium: return CAIRO_FILTER_GOOD;
    case kKrGImageFilterHigh: return CAIRO_FILTER_BEST;
    default: return CAIRO_FILTER_NEAREST;
  }
}
