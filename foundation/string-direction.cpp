// Whether a string reads left to right, for callers that pick a layout
// direction from the text alone.
#include "foundation/bidi.h"
#include "foundation/string.h"

bool KrStringResolvesLeftToRight(__KrString *string) {
  if (KrStringCanBeNative(string)) return true;
  return KrBidiFirstStrongDirection(string, 0) == kKrBidiDirectionLeftToRight;
}
