// Strings: immutable or mutable runs of UTF-16 code units, stored as native
// (single-byte) characters whenever every unit fits.
#pragma once

#include <cstdarg>

#include "foundation/value.h"

// Comparison options shared by comparison, search, hashing and splitting.
enum KrStringOptions : uint32_t {
  kKrStringOptionCompareExact = 0,
  kKrStringOptionCompareNonliteral = 1,
  kKrStringOptionCompareCaseless = 2,
  kKrStringOptionCompareCaselessNonliteral = 3,
};

// Constants made by KrStringInitialize; each is a native immutable string.
extern __KrString *kKrEmptyString;
extern __KrString *kKrTrueString;
extern __KrString *kKrFalseString;
extern __KrString *kKrMixedString;
extern __KrString *kKrCommaString;
extern __KrString *kKrLineEndString;
extern __KrString *kKrTabString;
extern __KrString *kKrNulString;

// The interned constant string of a native literal. Each use site makes its
// string once per foundation run and keeps it; the caller does not release it.
struct KrStaticString {
  __KrString *string;
  uint32_t generation;
};
__KrString *KrStaticStringGet(KrStaticString &x_slot, const char *literal);
#define KrSTR(literal)                         \
  ([]() -> __KrString * {                      \
    static KrStaticString s_static_string;     \
    return KrStaticStringGet(s_static_string, literal); \
  }())

// Creation. Empty results are kKrEmptyString retained.
[[nodiscard]] bool KrStringCreateWithChars(const char16_t *chars, uint32_t count, __KrString *&r_string);
[[nodiscard]] bool KrStringCreateUnicodeWithChars(const char16_t *chars, uint32_t count, __KrString *&r_string);
[[nodiscard]] bool KrStringCreateWithWString(const char16_t *wstring, __KrString *&r_string);
[[nodiscard]] bool KrStringCreateWithNativeChars(const char *chars, uint32_t count, __KrString *&r_string);
[[nodiscard]] bool KrStringCreateWithCString(const char *cstring, __KrString *&r_string);
// An OLE string: UTF-16 units preceded by a u32 byte count (null is empty).
[[nodiscard]] bool KrStringCreateWithBSTR(const char16_t *bstr, __KrString *&r_string);
[[nodiscard]] bool KrStringCreateWithPascalString(const unsigned char *pstring, __KrString *&r_string);
[[nodiscard]] bool KrStringCreateWithStrings(__KrString *&r_string, __KrString *a, __KrString *b);
[[nodiscard]] bool KrStringCreateWithStringsAndSeparator(__KrString *&r_string, char16_t separator, __KrString *a,
                                                         __KrString *b);
[[nodiscard]] bool KrStringCreateMutable(uint32_t initial_capacity, __KrString *&r_string);

// Creation taking over a buffer of the foundation's allocator: freed (or kept
// as the storage) on success, left to the caller on failure.
[[nodiscard]] bool KrStringCreateWithCharsAndRelease(char16_t *chars, uint32_t count, __KrString *&r_string);
[[nodiscard]] bool KrStringCreateWithWStringAndRelease(char16_t *wstring, __KrString *&r_string);
[[nodiscard]] bool KrStringCreateWithCStringAndRelease(char *cstring, __KrString *&r_string);
[[nodiscard]] bool KrStringCreateWithNativeCharsAndRelease(char *chars, uint32_t count, __KrString *&r_string);
[[nodiscard]] bool KrStringCreateWithNativeCharBufferAndRelease(char *buffer, uint32_t count, uint32_t buffer_size,
                                                                __KrString *&r_string);

// Copying.
[[nodiscard]] bool KrStringCopy(__KrString *string, __KrString *&r_copy);
[[nodiscard]] bool KrStringCopyAndRelease(__KrString *string, __KrString *&r_copy);
[[nodiscard]] bool KrStringMutableCopy(__KrString *string, __KrString *&r_copy);
[[nodiscard]] bool KrStringMutableCopyAndRelease(__KrString *string, __KrString *&r_copy);
[[nodiscard]] bool KrStringCopySubstring(__KrString *string, KrRange range, __KrString *&r_copy);
[[nodiscard]] bool KrStringCopySubstringAndRelease(__KrString *string, KrRange range, __KrString *&r_copy);
[[nodiscard]] bool KrStringMutableCopySubstring(__KrString *string, KrRange range, __KrString *&r_copy);
[[nodiscard]] bool KrStringMutableCopySubstringAndRelease(__KrString *string, KrRange range, __KrString *&r_copy);
[[nodiscard]] bool KrStringCopyReversed(__KrString *string, __KrString *&r_copy);
[[nodiscard]] bool KrStringNativeCopy(__KrString *string, __KrString *&r_copy);
[[nodiscard]] bool KrStringUnicodeCopy(__KrString *string, __KrString *&r_copy);

// Tests; an indirect string answers for its target.
[[nodiscard]] bool KrStringIsMutable(__KrString *string);
[[nodiscard]] bool KrStringIsEmpty(__KrString *string);
[[nodiscard]] bool KrStringIsInteger(__KrString *string);
[[nodiscard]] bool KrStringIsNative(__KrString *string);
[[nodiscard]] bool KrStringCanBeNative(__KrString *string);
[[nodiscard]] bool KrStringIsBasic(__KrString *string);
[[nodiscard]] bool KrStringIsTrivial(__KrString *string);
[[nodiscard]] bool KrStringCantBeEqualToNative(__KrString *string, KrStringOptions options);

// Access. Index arguments of the single-unit accessors are not validated.
uint32_t KrStringGetLength(__KrString *string);
const char16_t *KrStringGetCharPtr(__KrString *string);
const char *KrStringGetNativeCharPtr(__KrString *string);
const char *KrStringGetNativeCharPtrAndLength(__KrString *string, uint32_t &r_length);
const char *KrStringGetCString(__KrString *string);
char16_t KrStringGetCharAtIndex(__KrString *string, uint32_t index);
char KrStringGetNativeCharAtIndex(__KrString *string, uint32_t index);
uint32_t KrStringGetCodepointAtIndex(__KrString *string, uint32_t index);
uint32_t KrStringGetChars(__KrString *string, KrRange range, char16_t *r_chars);
uint32_t KrStringGetNativeChars(__KrString *string, KrRange range, char *r_chars);

// Storage representation and the numeric cache.
[[nodiscard]] bool KrStringNativize(__KrString *string);
[[nodiscard]] bool KrStringSetNumericValue(__KrString *string, double value);
[[nodiscard]] bool KrStringGetNumericValue(__KrString *string, double &r_value);

// Comparison and hashing.
[[nodiscard]] bool KrStringIsEqualTo(__KrString *a, __KrString *b, KrStringOptions options);
uint32_t KrStringHash(__KrString *string, KrStringOptions options);

// Appending to a mutable string.
[[nodiscard]] bool KrStringAppend(__KrString *string, __KrString *suffix);
[[nodiscard]] bool KrStringAppendChars(__KrString *string, const char16_t *chars, uint32_t count);
[[nodiscard]] bool KrStringAppendNativeChars(__KrString *string, const char *chars, uint32_t count);

// Changing a mutable string in place. Indexes are clamped to the length and
// ranges to their string; only memory can fail. A code point past U+10FFFF
// is added as U+FFFD.
[[nodiscard]] bool KrStringAppendSubstring(__KrString *string, __KrString *suffix, KrRange range);
[[nodiscard]] bool KrStringAppendChar(__KrString *string, char16_t unit);
[[nodiscard]] bool KrStringAppendNativeChar(__KrString *string, char native);
[[nodiscard]] bool KrStringAppendCodepoint(__KrString *string, uint32_t codepoint);
[[nodiscard]] bool KrStringPrepend(__KrString *string, __KrString *prefix);
[[nodiscard]] bool KrStringPrependSubstring(__KrString *string, __KrString *prefix, KrRange range);
[[nodiscard]] bool KrStringPrependChars(__KrString *string, const char16_t *chars, uint32_t count);
[[nodiscard]] bool KrStringPrependNativeChars(__KrString *string, const char *chars, uint32_t count);
[[nodiscard]] bool KrStringPrependChar(__KrString *string, char16_t unit);
[[nodiscard]] bool KrStringPrependNativeChar(__KrString *string, char native);
[[nodiscard]] bool KrStringPrependCodepoint(__KrString *string, uint32_t codepoint);
[[nodiscard]] bool KrStringInsert(__KrString *string, uint32_t index, __KrString *other);
[[nodiscard]] bool KrStringInsertSubstring(__KrString *string, uint32_t index, __KrString *other, KrRange range);
[[nodiscard]] bool KrStringInsertChars(__KrString *string, uint32_t index, const char16_t *chars, uint32_t count);
[[nodiscard]] bool KrStringInsertNativeChars(__KrString *string, uint32_t index, const char *chars, uint32_t count);
[[nodiscard]] bool KrStringInsertChar(__KrString *string, uint32_t index, char16_t unit);
[[nodiscard]] bool KrStringInsertNativeChar(__KrString *string, uint32_t index, char native);
[[nodiscard]] bool KrStringInsertCodepoint(__KrString *string, uint32_t index, uint32_t codepoint);
[[nodiscard]] bool KrStringReplace(__KrString *string, KrRange range, __KrString *replacement);
[[nodiscard]] bool KrStringRemove(__KrString *string, KrRange range);
// Keeps only the range.
[[nodiscard]] bool KrStringSubstring(__KrString *string, KrRange range);
// Inserts count copies of pad at the index; a null pad inserts count spaces.
[[nodiscard]] bool KrStringPad(__KrString *string, uint32_t index, uint32_t count, __KrString *pad);
// Every non-overlapping occurrence of pattern under the options; an empty
// pattern changes nothing.
[[nodiscard]] bool KrStringFindAndReplace(__KrString *string, __KrString *pattern, __KrString *replacement,
                                          KrStringOptions options);
[[nodiscard]] bool KrStringFindAndReplaceChar(__KrString *string, uint32_t from, uint32_t to, KrStringOptions options);

// Formatting: printf directives plus "%@" (any value) and "%*@" (a KrRange
// pointer, then a value: only that range of the value's text).
[[nodiscard]] bool KrStringFormat(__KrString *&r_string, const char *format, ...);
[[nodiscard]] bool KrStringFormatV(__KrString *&r_string, const char *format, va_list args);
[[nodiscard]] bool KrStringAppendFormat(__KrString *string, const char *format, ...);
[[nodiscard]] bool KrStringAppendFormatV(__KrString *string, const char *format, va_list args);

// The native code page (Windows-1252) and UTF-8 against UTF-16.
char16_t KrNativeCharToUnicode(char native);
void KrNativeCharsToUnicode(const char *chars, uint32_t count, char16_t *r_units);
char16_t KrUnicodeMapFromNative(char native);
[[nodiscard]] bool KrUnicodeCharToNative(char16_t unit, char &r_native);
char KrUnicodeCharToNativeLossy(char16_t unit);
[[nodiscard]] bool KrUnicodeCharsToNative(const char16_t *units, uint32_t count, char *r_chars, uint32_t &r_count,
                                          char replacement);
[[nodiscard]] bool KrUnicodeMapToNative(uint32_t codepoint, char &r_native);
size_t KrUtf8DecodeBytes(const unsigned char *bytes, size_t count, void *r_buffer, size_t buffer_size);
size_t KrUtf8ToUtf16(const unsigned char *bytes, size_t count, char16_t *r_units, size_t capacity);
size_t KrUtf16EncodeBytes(const void *units, size_t byte_count, unsigned char *r_buffer, size_t buffer_size);
size_t KrUtf16ToUtf8(const char16_t *units, size_t count, unsigned char *r_buffer, size_t buffer_size);

// Component life, called from KrInitialize and KrFinalize.
[[nodiscard]] bool KrStringInitialize();
void KrStringFinalize();

// Encodings and conversions. The flag after the encoding (whether the bytes
// are an external representation) is accepted and ignored. Unsupported
// encodings (2, 3, above 10) fail with no error pending. Buffers handed back
// come from KrMemoryAllocate, carry one zero element past their count and
// belong to the caller.
enum KrStringEncoding : uint32_t {
  kKrStringEncodingASCII = 0,
  kKrStringEncodingNative = 1,
  kKrStringEncodingUTF8 = 4,
  kKrStringEncodingUTF16LE = 5,
  kKrStringEncodingUTF16BE = 6,
  kKrStringEncodingUTF32LE = 7,
  kKrStringEncodingUTF32BE = 8,
  kKrStringEncodingUTF16 = 9,
  kKrStringEncodingUTF32 = 10,
};

[[nodiscard]] bool KrStringCreateWithBytes(const void *bytes, uint32_t byte_count, KrStringEncoding encoding,
                                           bool is_external, __KrString *&r_string);
// Takes over a buffer of the foundation's allocator on success.
[[nodiscard]] bool KrStringCreateWithBytesAndRelease(void *bytes, uint32_t byte_count, KrStringEncoding encoding,
                                                     bool is_external, __KrString *&r_string);
[[nodiscard]] bool KrStringDecode(__KrData *data, KrStringEncoding encoding, bool is_external, __KrString *&r_string);
[[nodiscard]] bool KrStringDecodeAndRelease(__KrData *data, KrStringEncoding encoding, bool is_external,
                                            __KrString *&r_string);
// One UTF-16 unit per byte (U+0000 to U+00FF), always stored as UTF-16.
[[nodiscard]] bool KrStringCreateWithDataAsLatin1(__KrData *data, bool is_external, __KrString *&r_string);

[[nodiscard]] bool KrStringConvertToBytes(__KrString *string, KrStringEncoding encoding, bool is_external,
                                          unsigned char *&r_bytes, uint32_t &r_byte_count);
[[nodiscard]] bool KrStringEncode(__KrString *string, KrStringEncoding encoding, bool is_external, __KrData *&r_data);
[[nodiscard]] bool KrStringEncodeAndRelease(__KrString *string, KrStringEncoding encoding, bool is_external,
                                            __KrData *&r_data);
// Native and ASCII forms write '?' for what they cannot represent.
[[nodiscard]] bool KrStringConvertToAscii(__KrString *string, char *&r_chars, uint32_t &r_count);
[[nodiscard]] bool KrStringConvertToNative(__KrString *string, char *&r_chars, uint32_t &r_count);
[[nodiscard]] bool KrStringNormalizeAndConvertToNative(__KrString *string, char *&r_chars, uint32_t &r_count);
[[nodiscard]] bool KrStringConvertToUnicode(__KrString *string, char16_t *&r_units, uint32_t &r_count);
[[nodiscard]] bool KrStringConvertToUTF8(__KrString *string, char *&r_bytes, uint32_t &r_byte_count);
[[nodiscard]] bool KrStringConvertToUTF8String(__KrString *string, char *&r_bytes);
// Fails with no error pending on a high surrogate followed by anything but a
// low one (a high surrogate as the last unit is copied).
[[nodiscard]] bool KrStringConvertToUTF32(__KrString *string, uint32_t *&r_codepoints, uint32_t &r_count);

// Platform text forms.
[[nodiscard]] bool KrStringConvertToCString(__KrString *string, char *&r_text);
[[nodiscard]] bool KrStringNormalizeAndConvertToCString(__KrString *string, char *&r_text);
[[nodiscard]] bool KrStringConvertToWString(__KrString *string, char16_t *&r_units);
// An OLE string of the units before the first zero unit, laid out as
// KrStringCreateWithBSTR reads it; freed with KrStringFreeBSTR.
[[nodiscard]] bool KrStringConvertToBSTR(__KrString *string, char16_t *&r_bstr);
void KrStringFreeBSTR(char16_t *bstr);
// The units before the first zero unit in the console's code page (UTF-8 on
// this side); the count leaves out the terminating zero. Widens the string's
// storage.
[[nodiscard]] bool KrStringConvertToSysString(__KrString *string, char *&r_bytes, uint32_t &r_byte_count);

// Ordering and search.
// Ranges are clamped to their string; results count UTF-16 units of the
// string. A native operand meeting a UTF-16 one that cannot be native text is
// answered at once.
[[nodiscard]] bool KrStringIsEqualToNativeChars(__KrString *string, const char *chars, uint32_t count,
                                                KrStringOptions options);
[[nodiscard]] bool KrStringSubstringIsEqualToNativeChars(__KrString *string, KrRange range, const char *chars,
                                                         uint32_t count, KrStringOptions options);
[[nodiscard]] bool KrStringIsEqualToCString(__KrString *string, const char *text, KrStringOptions options);
[[nodiscard]] bool KrStringSubstringIsEqualToCString(__KrString *string, KrRange range, const char *text,
                                                     KrStringOptions options);
[[nodiscard]] bool KrStringSubstringIsEqualTo(__KrString *string, KrRange range, __KrString *other,
                                              KrStringOptions options);
[[nodiscard]] bool KrStringSubstringIsEqualToSubstring(__KrString *a, KrRange range_a, __KrString *b, KrRange range_b,
                                                       KrStringOptions options);
// Negative, 0 or positive as a orders before, with or after b.
int32_t KrStringCompareTo(__KrString *a, __KrString *b, KrStringOptions options);
// On success r_matched (when given) is the number of units of the string that
// the prefix or suffix covers.
[[nodiscard]] bool KrStringBeginsWith(__KrString *string, __KrString *prefix, KrStringOptions options,
                                      uint32_t *r_matched);
[[nodiscard]] bool KrStringBeginsWithCString(__KrString *string, const char *text, KrStringOptions options);
[[nodiscard]] bool KrStringEndsWith(__KrString *string, __KrString *suffix, KrStringOptions options,
                                    uint32_t *r_matched);
[[nodiscard]] bool KrStringEndsWithCString(__KrString *string, const char *text, KrStringOptions options);
// True when the whole of other matched the start (end) of the range;
// r_matched is the units of the range matched.
[[nodiscard]] bool KrStringSharedPrefix(__KrString *string, KrRange range, __KrString *other, KrStringOptions options,
                                        uint32_t &r_matched);
[[nodiscard]] bool KrStringSharedSuffix(__KrString *string, KrRange range, __KrString *other, KrStringOptions options,
                                        uint32_t &r_matched);
// Whether the range matches the pattern: '*' any run, '?' any character,
// '[...]' a set with ranges "a-z", negated by a leading '!'.
[[nodiscard]] bool KrStringWildcardMatch(__KrString *string, KrRange range, __KrString *pattern,
                                         KrStringOptions options);
// Searches. Indexes count units from the start of the string; a null or
// empty needle is never found. First searches run from after to the end,
// last searches over the units before before.
[[nodiscard]] bool KrStringContains(__KrString *string, __KrString *needle, KrStringOptions options);
[[nodiscard]] bool KrStringSubstringContains(__KrString *string, KrRange range, __KrString *needle,
                                             KrStringOptions options);
[[nodiscard]] bool KrStringFirstIndexOf(__KrString *string, __KrString *needle, uint32_t after, KrStringOptions options,
                                        uint32_t &r_index);
[[nodiscard]] bool KrStringFirstIndexOfStringInRange(__KrString *string, __KrString *needle, KrRange range,
                                                     KrStringOptions options, uint32_t &r_index);
[[nodiscard]] bool KrStringLastIndexOf(__KrString *string, __KrString *needle, uint32_t before, KrStringOptions options,
                                       uint32_t &r_index);
[[nodiscard]] bool KrStringLastIndexOfStringInRange(__KrString *string, __KrString *needle, KrRange range,
                                                    KrStringOptions options, uint32_t &r_index);
[[nodiscard]] bool KrStringFirstIndexOfChar(__KrString *string, uint32_t codepoint, uint32_t after,
                                            KrStringOptions options, uint32_t &r_index);
[[nodiscard]] bool KrStringFirstIndexOfCharInRange(__KrString *string, uint32_t codepoint, KrRange range,
                                                   KrStringOptions options, uint32_t &r_index);
[[nodiscard]] bool KrStringLastIndexOfChar(__KrString *string, uint32_t codepoint, uint32_t before,
                                           KrStringOptions options, uint32_t &r_index);
// r_range is the first match, in units of the string. A needle of one unit
// below 'A' is matched exactly whatever the options.
[[nodiscard]] bool KrStringFind(__KrString *string, KrRange range, __KrString *needle, KrStringOptions options,
                                KrRange &r_range);
// Non-overlapping matches.
uint32_t KrStringCount(__KrString *string, KrRange range, __KrString *needle, KrStringOptions options);
uint32_t KrStringCountChar(__KrString *string, KrRange range, uint32_t codepoint, KrStringOptions options);

// Code pages.
// Mac OS Roman and ISO 8859-15 against Unicode. Each answers for the whole
// set, its ASCII part (and for ISO 8859-15 its Latin-1 part) included; false
// when the set lacks the character.
uint32_t KrUnicodeMapFromMacRoman(char byte);
[[nodiscard]] bool KrUnicodeMapToMacRoman(uint32_t codepoint, char &r_byte);
[[nodiscard]] bool KrUnicodeMapToIso885915(uint32_t codepoint, char &r_byte);
// The byte of the letter that a base letter and one combining mark
// precompose to in an 8-bit set; false when the set has none.
[[nodiscard]] bool KrUnicodeComposeToNative(uint32_t base, uint32_t mark, char &r_byte);
[[nodiscard]] bool KrUnicodeComposeToMacRoman(uint32_t base, uint32_t mark, char &r_byte);
[[nodiscard]] bool KrUnicodeComposeToIso885915(uint32_t base, uint32_t mark, char &r_byte);

// Line endings.
enum KrStringLineEnding : uint32_t {
  kKrStringLineEndingLF = 0,
  kKrStringLineEndingCR = 1,
  kKrStringLineEndingCRLF = 2,
};
// Which Unicode separators become line breaks too: U+2029 (paragraph) becomes
// a line ending, U+2028 (line) a vertical tab.
enum KrStringSeparatorFlags : uint32_t {
  kKrStringSeparatorParagraph = 1,
  kKrStringSeparatorLine = 2,
};
// Every CR LF, lone CR and LF becomes the target ending; r_detected (when not
// null) is the form of the first ending in the source, LF when it has none.
[[nodiscard]] bool KrStringNormalizeLineEndings(__KrString *string, KrStringLineEnding target, uint32_t separators,
                                                __KrString *&r_string, KrStringLineEnding *r_detected);

// Case. Native text maps character for character through the Windows-1252
// tables (0xDF and 0xB5 have no native capital); UTF-16 text is folded code
// point for code point to simple lower case, and gets the locale's full
// mappings for lower and upper case (a null locale is the root locale).
struct KrLocale;
char KrNativeCharLowercase(char native);
char KrNativeCharUppercase(char native);
// Folds only under the caseless options (2 and 3).
[[nodiscard]] bool KrStringFold(__KrString *string, KrStringOptions options);
[[nodiscard]] bool KrStringLowercase(__KrString *string, KrLocale *locale);
[[nodiscard]] bool KrStringUppercase(__KrString *string, KrLocale *locale);

// Normal forms as new immutable strings, stored natively when they can be;
// the source is left as it is.
[[nodiscard]] bool KrStringNormalizedCopyNFC(__KrString *string, __KrString *&r_string);
[[nodiscard]] bool KrStringNormalizedCopyNFD(__KrString *string, __KrString *&r_string);
[[nodiscard]] bool KrStringNormalizedCopyNFKC(__KrString *string, __KrString *&r_string);
[[nodiscard]] bool KrStringNormalizedCopyNFKD(__KrString *string, __KrString *&r_string);

// False only when the first strong character of UTF-16 text that cannot be
// native is right-to-left.
[[nodiscard]] bool KrStringResolvesLeftToRight(__KrString *string);

// Splitting and delimited chunks. Chunks are the runs between occurrences of
// a delimiter found under the options: two delimiters in a row enclose an
// empty chunk, a delimiter at the very end starts none, and an empty
// delimiter is never found.
// Elements go under the keys 1, 2, ...; with a key delimiter each element is
// split at its first one into an exact key and its value (the whole element
// and an empty value without it), a later key replacing an earlier one.
[[nodiscard]] bool KrStringSplit(__KrString *string, __KrString *delimiter, __KrString *key_delimiter,
                                 KrStringOptions options, __KrArray *&r_array);
[[nodiscard]] bool KrStringSplitByDelimiter(__KrString *string, __KrString *delimiter, KrStringOptions options,
                                            __KrProperList *&r_list);
// Head and tail around the first occurrence of the character (the whole
// string and empty without one), or around the unit at the index; the
// character or unit itself belongs to neither.
[[nodiscard]] bool KrStringDivideAtChar(__KrString *string, uint32_t codepoint, KrStringOptions options,
                                        __KrString *&r_head, __KrString *&r_tail);
[[nodiscard]] bool KrStringDivideAtIndex(__KrString *string, uint32_t index, __KrString *&r_head, __KrString *&r_tail);
// The ranges of the chunks (an empty string has one, (0, 0)) in an array of
// KrMemoryNewArray that the caller frees with KrMemoryDeleteArray.
[[nodiscard]] bool KrStringBreakIntoChunks(__KrString *string, char delimiter, KrStringOptions options,
                                           KrRange *&r_ranges, uint32_t &r_count);
// The zero-based number of the chunk of the range holding the first needle
// after skip delimiters, with the match and the delimiters around it (empty
// ranges at the range's start and end when there are none); false for an
// empty needle or when there is no match.
[[nodiscard]] bool KrStringDelimitedOffset(__KrString *string, KrRange range, __KrString *needle, __KrString *delimiter,
                                           uint32_t skip, KrStringOptions options, uint32_t &r_index, KrRange *r_found,
                                           KrRange *r_before, KrRange *r_after);
// The span of count chunks of the range after skip delimiters: (end, 0)
// when the range has fewer delimiters, an empty run where the chunks would
// begin for a count of 0.
[[nodiscard]] bool KrStringForwardDelimitedRegion(__KrString *string, KrRange range, __KrString *delimiter,
                                                  uint32_t skip, uint32_t count, KrStringOptions options,
                                                  KrRange &r_region);
