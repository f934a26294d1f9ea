// Data filters: base64 text, gzip members and form-URL text. Each answers a
// success flag without raising an error of its own, so that callers report
// failures in their own words; only exhausted memory leaves an error pending.
#pragma once

#include "foundation/string.h"
#include "foundation/value.h"

[[nodiscard]] bool KrFiltersBase64Encode(__KrData *data, __KrString *&r_string);
// Characters outside the alphabet are skipped; the first padded group ends
// the text, and missing padding is accepted.
[[nodiscard]] bool KrFiltersBase64Decode(__KrString *string, __KrData *&r_data);

// One gzip member: a 10-byte header, raw deflate, CRC-32 and length.
[[nodiscard]] bool KrFiltersCompress(__KrData *data, __KrData *&r_data);
// Whether the data begins like a gzip member.
[[nodiscard]] bool KrFiltersIsCompressed(__KrData *data);
// The bytes of one gzip member or of several in a row. Truncated or corrupt
// members, a CRC or length that does not match, and bytes after the last
// member fail.
[[nodiscard]] bool KrFiltersDecompress(__KrData *data, __KrData *&r_data);

// Form-URL text ("a b" is "a+b", other bytes outside letters, digits and
// "*-._" as "%XX") and back.
[[nodiscard]] bool KrFiltersUrlEncode(__KrString *string, __KrString *&r_string);
[[nodiscard]] bool KrFiltersUrlDecode(__KrString *string, __KrString *&r_string);
// The encoding of the string's bytes in the given encoding (UTF-8 above), and
// the decoding whose bytes are read in it.
[[nodiscard]] bool KrFiltersUrlEncodeAs(__KrString *string, KrStringEncoding encoding, __KrString *&r_string);
[[nodiscard]] bool KrFiltersUrlDecodeAs(__KrString *string, KrStringEncoding encoding, __KrString *&r_string);
