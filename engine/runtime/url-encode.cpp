// URL encoding of text, as folder listings and the URL functions give names,
// and its decoding.
#include "engine/runtime/url.h"

#include "foundation/data-filter.h"

bool KrStringUrlEncode(__KrString *string, bool utf8, __KrString *&r_string) {
  return KrFiltersUrlEncodeAs(string, utf8 ? kKrStringEncodingUTF8 : kKrStringEncodingNative, r_string);
}

bool KrStringUrlDecode(__KrString *string, bool utf8, __KrString *&r_string) {
  return KrFiltersUrlDecodeAs(string, utf8 ? kKrStringEncodingUTF8 : kKrStringEncodingNative, r_string);
}
