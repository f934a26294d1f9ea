// The shapes of URLs: the schemes the engine fetches itself, and the general
// "scheme:rest" form.
#pragma once

#include "foundation/string.h"

// Begins with "http://", "https://" or "ftp://", caselessly.
bool KrPathIsUrl(__KrString *text);
// A scheme of two or more characters followed by ':' and something, or a text
// of scheme characters only; so a drive path such as C:/x is not a URL.
bool KrStringIsUrl(__KrString *text);
// The length of the run of scheme characters (letters, digits, '+', '-', '.')
// at the start of the text.
uint32_t KrUrlSchemeScan(__KrString *text);

// URL encoding of the string's native bytes, or its UTF-8 bytes with the
// flag: letters, digits and * - . _ stay, a space becomes '+', a line feed
// "%0D%0A", and every other byte '%' and two upper-case hexadecimal digits.
bool KrStringUrlEncode(__KrString *string, bool utf8, __KrString *&r_string);
// The decoding: '+' a space, '%' and two hexadecimal digits a byte (a digit
// of neither case counts as 0; a decoded carriage return is dropped), a
// carriage return, alone or before a line feed, one line feed; the bytes are
// read as native text, or as UTF-8 with the flag.
bool KrStringUrlDecode(__KrString *string, bool utf8, __KrString *&r_string);
