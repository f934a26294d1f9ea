// The strings domain: the bodies of the text functions that convert
// characters and numbers, measure and case text, and code it (base64, gzip,
// byte tables, URL coding, text encodings, normalisation, code point
// properties and direction).
//
// Every operation takes the context first and answers whether it succeeded;
// results are new references owned by the caller. A failure leaves the
// context in the error state, with the numbered error the operation names
// recorded, or with none so that the calling node records its own.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

// The comparison options of the context: 0 exact, 1 form-insensitive, 2
// caseless, 3 both.
using KrStringCompareOptions = KrStringOptions;

// The encoding code of a text-encoding name, reduced to its lower-cased ASCII
// letters and digits (a 0 only right after a kept digit); false when the
// reduced name is not one of the table's.
bool KrStringsEncodingFromName(__KrString *name, KrStringEncoding &r_encoding);

// Every byte through the fixed tables between ISO 8859-1 and Mac Roman
// bytes; the two are not inverse for every byte.
bool KrDataConvertIsoToMac(__KrData *data, __KrData *&r_data);
bool KrDataConvertMacToIso(__KrData *data, __KrData *&r_data);

// Characters and numbers. numToChar answers a one-character native string of
// the low 8 bits, or with useUnicode two bytes of data, the low 16 bits low
// byte first; charToNum answers a number, or the empty string for a value
// whose data is empty.
bool KrStringsEvalNumToChar(KrExecContext &context, uint32_t value, __KrValue *&r_result);
// "?" from 256 on.
bool KrStringsEvalNumToNativeChar(KrExecContext &context, uint32_t value, __KrString *&r_result);
// U+FFFD from 0x110000 on.
bool KrStringsEvalNumToCodepoint(KrExecContext &context, uint32_t value, __KrString *&r_result);
bool KrStringsEvalNumToByte(KrExecContext &context, int32_t value, __KrData *&r_result);
// 4294967295 with useUnicode when the data has one byte only.
bool KrStringsEvalCharToNum(KrExecContext &context, __KrValue *value, __KrValue *&r_result);
// 0 for the empty string; fails for more than one character.
bool KrStringsEvalNativeCharToNum(KrExecContext &context, __KrString *string, uint32_t &r_result);
// 0 for the empty string; fails unless one unit or one surrogate pair.
bool KrStringsEvalCodepointToNum(KrExecContext &context, __KrString *string, uint32_t &r_result);
// 0 for the empty string; error 667 for more than one character.
bool KrStringsEvalByteToNum(KrExecContext &context, __KrString *string, uint32_t &r_result);

// Length in chars (grapheme clusters), and case in the user's locale.
bool KrStringsEvalLength(KrExecContext &context, __KrString *string, uint32_t &r_length);
bool KrStringsEvalToLower(KrExecContext &context, __KrString *string, __KrString *&r_result);
bool KrStringsEvalToUpper(KrExecContext &context, __KrString *string, __KrString *&r_result);

// Codings. Compress fails with 115; decompress with 141 for data that does
// not begin like a gzip member, 142 when it does not inflate.
bool KrStringsEvalBase64Encode(KrExecContext &context, __KrData *data, __KrString *&r_result);
bool KrStringsEvalBase64Decode(KrExecContext &context, __KrString *string, __KrData *&r_result);
bool KrStringsEvalCompress(KrExecContext &context, __KrData *data, __KrData *&r_result);
bool KrStringsEvalDecompress(KrExecContext &context, __KrData *data, __KrData *&r_result);
bool KrStringsEvalIsoToMac(KrExecContext &context, __KrData *data, __KrData *&r_result);
bool KrStringsEvalMacToIso(KrExecContext &context, __KrData *data, __KrData *&r_result);
// Over the string's native bytes; the results are native text.
bool KrStringsEvalUrlEncode(KrExecContext &context, __KrString *string, __KrString *&r_result);
bool KrStringsEvalUrlDecode(KrExecContext &context, __KrString *string, __KrString *&r_result);

// Text encodings by name: textEncode fails with 836 for a name not in the
// table and 837 when the string cannot be encoded; textDecode with 833 and
// 834.
bool KrStringsEvalTextEncode(KrExecContext &context, __KrString *encoding, __KrString *string, __KrData *&r_result);
bool KrStringsEvalTextDecode(KrExecContext &context, __KrString *encoding, __KrData *data, __KrString *&r_result);
// UTF-16 in host order, and the bytes of a language's charset to UTF-16 and
// back (unicode and w are UTF-16 itself, utf8 UTF-8, an unknown name the
// native charset).
bool KrStringsEvalUniEncode(KrExecContext &context, __KrString *string, __KrData *&r_result);
bool KrStringsEvalUniDecode(KrExecContext &context, __KrData *data, __KrString *&r_result);
bool KrStringsEvalUniEncodeLanguage(KrExecContext &context, __KrData *data, __KrName *language, __KrData *&r_result);
bool KrStringsEvalUniDecodeLanguage(KrExecContext &context, __KrData *data, __KrName *language, __KrData *&r_result);

// Unicode: normal form by name (NFC, NFD, NFKC or NFKD, caselessly; 838
// otherwise); a property of one code point by its Unicode name, underscores
// standing for spaces (840 when the string is not one code point, 841 for
// an unknown name), answered as a boolean, a name, a number or a string;
// "ltr" or "rtl" by the first strong character.
bool KrStringsEvalNormalizeText(KrExecContext &context, __KrString *string, __KrString *form, __KrString *&r_result);
bool KrStringsEvalCodepointProperty(KrExecContext &context, __KrString *string, __KrString *property,
                                    __KrValue *&r_result);
bool KrStringsEvalBidiDirection(KrExecContext &context, __KrString *string, __KrString *&r_result);
