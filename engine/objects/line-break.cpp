// Where a line may break. Latin text breaks only before runs of white
// space, so the spaces after a line's last word stay on that line; scripts
// written without spaces break between any two characters, except around
// the punctuation that must not start or end a line.
#include "engine/objects/line.h"
#include "foundation/unicode.h"

namespace {

enum : uint32_t {
  kNoBreakBefore = 1,
  kNoBreakAfter = 2,
};

bool BreaksAnywhere(uint32_t codepoint) { return codepoint > 0x0E00 && KrUnicodeIsSpacelessScript(codepoint); }

}  // namespace

bool KrTextCanBreakBetweenUnicode(uint32_t before, uint32_t after) {
  before &= 0xFFFF;
  after &= 0xFFFF;
  if (KrUnicodeIsWhitespace(before)) {
    if (KrUnicodeIsWhitespace(after)) return false;
  } else if (after != 0xA0 && KrUnicodeIsWhitespace(after)) {
    return true;
  }
  if (!BreaksAnywhere(before) && !BreaksAnywhere(after)) return false;
  return (KrUnicodeGetLineBreakRestriction(before) & kNoBreakAfter) == 0 &&
         (KrUnicodeGetLineBreakRestriction(after) & kNoBreakBefore) == 0;
}
