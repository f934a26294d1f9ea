// Grapheme cluster boundaries of a string, for the operations that must not
// split a character: the index mapping's stepping between clusters.
#include "foundation/string-index.h"
#include "foundation/string-private.h"

uint32_t KrStringNextBoundary(__KrString *string, uint32_t index) {
  return KrStringNextGraphemeBoundary(string, index);
}
