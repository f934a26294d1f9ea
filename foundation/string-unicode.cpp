// Grapheme cluster boundaries of a string, for the operations that must not
// split a character: each boundary is the pairwise cluster rule of the
// Unicode services between neighbouring code points.
#include <unicode/utf16.h>

#include "foundation/string-private.h"

uint32_t KrStringNextBoundary(__KrString *string, uint32_t index) {
  KrStringCell *cell = KrStringContent(string);
  if (KrStringIsTrivial(string)) return index + 1 < cell->length ? index + 1 : 0xFFFFFFFFu;
  uint32_t i = index;
  UChar32 previous;
  U16_NEXT(cell->units, i, cell->length, previous);
  while (i < cell->length) {
    uint32_t at = i;
    UChar32 next;
    U16_NEXT(cell->units, i, cell->length, next);
    if (KrUnicodeIsGraphemeClusterBoundary(static_cast<uint32_t>(previous), static_cast<uint32_t>(next))) return at;
    previous = next;
  }
  return 0xFFFFFFFFu;
}
