// URL shape tests.
#include "engine/runtime/url.h"

namespace {

const char *const kFetchedSchemes[] = {"http://", "https://", "ftp://"};

bool IsAsciiAlphanumeric(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9');
}

}  // namespace

bool KrPathIsUrl(__KrString *text) {
  for (const char *scheme : kFetchedSchemes)
    if (KrStringBeginsWithCString(text, scheme, kKrStringOptionCompareCaselessNonliteral)) return true;
  return false;
}

uint32_t KrUrlSchemeScan(__KrString *text) {
  uint32_t length = KrStringGetLength(text);
  uint32_t index = 0;
  while (index < length) {
    char16_t unit = KrStringGetCharAtIndex(text, index);
    if (!IsAsciiAlphanumeric(unit) && unit != u'+' && unit != u'-' && unit != u'.') break;
    index++;
  }
  return index;
}

bool KrStringIsUrl(__KrString *text) {
  uint32_t length = KrStringGetLength(text);
  // Guards the read at 0 and is stricter than the scan, which also takes '+', '-' and '.' as a
  // first character: "-a:b" is refused here.
  if (length == 0 || !IsAsciiAlphanumeric(KrStringGetCharAtIndex(text, 0))) return false;
  uint32_t scheme = KrUrlSchemeScan(text);
  // Must come before the read at scheme, which would lie past the end here. For "ab:", scheme is 2
  // and length 3, so scheme + 1 < length fails; "ab:c" passes.
  if (scheme == length) return true;
  return KrStringGetCharAtIndex(text, scheme) == u':' && scheme >= 2 && scheme + 1 < length;
}
