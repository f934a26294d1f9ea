// The grapheme cluster rule between two code points, the word boundary rule
// over the word-break classes, and the character tables of text layout:
// combining marks, scripts written without spaces, line-break restrictions
// and word-break classes, each searched by bisection.
#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>

#include "foundation/unicode.h"

namespace {

bool IsBreakAlways(int32_t value) { return value == U_GCB_CONTROL || value == U_GCB_CR || value == U_GCB_LF; }

}  // namespace

bool KrUnicodeIsGraphemeClusterBoundary(uint32_t before, uint32_t after) {
  int32_t x = u_getIntPropertyValue(static_cast<UChar32>(before), UCHAR_GRAPHEME_CLUSTER_BREAK);
  int32_t y = u_getIntPropertyValue(static_cast<UChar32>(after), UCHAR_GRAPHEME_CLUSTER_BREAK);
  if (IsBreakAlways(x) || IsBreakAlways(y)) return true;
  if (x == U_GCB_L && (y == U_GCB_L || y == U_GCB_V || y == U_GCB_LV || y == U_GCB_LVT)) return false;
  if ((x == U_GCB_LV || x == U_GCB_V) && (y == U_GCB_V || y == U_GCB_T)) return false;
  if ((x == U_GCB_LVT || x == U_GCB_T) && y == U_GCB_T) return false;
  if (x == U_GCB_REGIONAL_INDICATOR && y == U_GCB_REGIONAL_INDICATOR) return false;
  if (y == U_GCB_EXTEND || y == U_GCB_SPACING_MARK) return false;
  return x != U_GCB_PREPEND;
}
