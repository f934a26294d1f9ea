// Unicode character services over ICU: code point properties and predicates,
// case mapping, folding and normalisation of UTF-16 text, and ICU's start-up.
// ICU's own headers stay out of this one so that the Win32 side can include it.
#pragma once

#include "foundation/base.h"

// Property numbers of the property queries, each mapped to ICU's constant.
enum KrUnicodeProperty : uint32_t {
  // Boolean properties.
  kKrUnicodePropertyAlphabetic = 0,
  kKrUnicodePropertyAsciiHexDigit = 1,
  kKrUnicodePropertyBidiControl = 2,
  kKrUnicodePropertyBidiMirrored = 3,
  kKrUnicodePropertyDash = 4,
  kKrUnicodePropertyDefaultIgnorableCodePoint = 5,
  kKrUnicodePropertyDeprecated = 6,
  kKrUnicodePropertyDiacritic = 7,
  kKrUnicodePropertyExtender = 8,
  kKrUnicodePropertyFullCompositionExclusion = 9,
  kKrUnicodePropertyGraphemeBase = 10,
  kKrUnicodePropertyGraphemeExtend = 11,
  kKrUnicodePropertyGraphemeLink = 12,
  kKrUnicodePropertyHexDigit = 13,
  kKrUnicodePropertyHyphen = 14,
  kKrUnicodePropertyIdContinue = 15,
  kKrUnicodePropertyIdStart = 16,
  kKrUnicodePropertyIdeographic = 17,
  kKrUnicodePropertyIdsBinaryOperator = 18,
  kKrUnicodePropertyIdsTrinaryOperator = 19,
  kKrUnicodePropertyJoinControl = 20,
  kKrUnicodePropertyLogicalOrderException = 21,
  kKrUnicodePropertyLowercase = 22,
  kKrUnicodePropertyMath = 23,
  kKrUnicodePropertyNoncharacterCodePoint = 24,
  kKrUnicodePropertyQuotationMark = 25,
  kKrUnicodePropertyRadical = 26,
  kKrUnicodePropertySoftDotted = 27,
  kKrUnicodePropertyTerminalPunctuation = 28,
  kKrUnicodePropertyUnifiedIdeograph = 29,
  kKrUnicodePropertyUppercase = 30,
  kKrUnicodePropertyWhiteSpace = 31,
  kKrUnicodePropertyXidContinue = 32,
  kKrUnicodePropertyXidStart = 33,
  kKrUnicodePropertyCaseSensitive = 34,
  kKrUnicodePropertySTerm = 35,
  kKrUnicodePropertyVariationSelector = 36,
  kKrUnicodePropertyNfdInert = 37,
  kKrUnicodePropertyNfkdInert = 38,
  kKrUnicodePropertyNfcInert = 39,
  kKrUnicodePropertyNfkcInert = 40,
  kKrUnicodePropertySegmentStarter = 41,
  kKrUnicodePropertyPatternSyntax = 42,
  kKrUnicodePropertyPatternWhiteSpace = 43,
  kKrUnicodePropertyPosixAlnum = 44,
  kKrUnicodePropertyPosixBlank = 45,
  kKrUnicodePropertyPosixGraph = 46,
  kKrUnicodePropertyPosixPrint = 47,
  kKrUnicodePropertyPosixHexDigit = 48,
  kKrUnicodePropertyCased = 49,
  kKrUnicodePropertyCaseIgnorable = 50,
  kKrUnicodePropertyChangesWhenLowercased = 51,
  kKrUnicodePropertyChangesWhenUppercased = 52,
  kKrUnicodePropertyChangesWhenTitlecased = 53,
  kKrUnicodePropertyChangesWhenCasefolded = 54,
  kKrUnicodePropertyChangesWhenCasemapped = 55,
  kKrUnicodePropertyChangesWhenNfkcCasefolded = 56,
  // Enumerated properties.
  kKrUnicodePropertyBidiClass = 57,
  kKrUnicodePropertyBlock = 58,
  kKrUnicodePropertyCanonicalCombiningClass = 59,
  kKrUnicodePropertyDecompositionType = 60,
  kKrUnicodePropertyEastAsianWidth = 61,
  kKrUnicodePropertyGeneralCategory = 62,
  kKrUnicodePropertyJoiningGroup = 63,
  kKrUnicodePropertyJoiningType = 64,
  kKrUnicodePropertyLineBreak = 65,
  kKrUnicodePropertyNumericType = 66,
  kKrUnicodePropertyScript = 67,
  kKrUnicodePropertyHangulSyllableType = 68,
  kKrUnicodePropertyNfdQuickCheck = 69,
  kKrUnicodePropertyNfkdQuickCheck = 70,
  kKrUnicodePropertyNfcQuickCheck = 71,
  kKrUnicodePropertyNfkcQuickCheck = 72,
  kKrUnicodePropertyLeadCanonicalCombiningClass = 73,
  kKrUnicodePropertyTrailCanonicalCombiningClass = 74,
  kKrUnicodePropertyGraphemeClusterBreak = 75,
  kKrUnicodePropertySentenceBreak = 76,
  kKrUnicodePropertyWordBreak = 77,
  kKrUnicodePropertyBidiPairedBracketType = 78,
  // A bit mask of the general category.
  kKrUnicodePropertyGeneralCategoryMask = 79,
  // A double.
  kKrUnicodePropertyNumericValue = 80,
  // Code points.
  kKrUnicodePropertyBidiMirroringGlyph = 81,
  kKrUnicodePropertySimpleCaseFolding = 82,
  kKrUnicodePropertySimpleLowercaseMapping = 83,
  kKrUnicodePropertySimpleTitlecaseMapping = 84,
  kKrUnicodePropertySimpleUppercaseMapping = 85,
  kKrUnicodePropertyBidiPairedBracket = 86,
  kKrUnicodePropertyAge = 87,
  // Strings.
  kKrUnicodePropertyCaseFolding = 88,
  kKrUnicodePropertyIsoComment = 89,
  kKrUnicodePropertyLowercaseMapping = 90,
  kKrUnicodePropertyName = 91,
  kKrUnicodePropertyTitlecaseMapping = 92,
  kKrUnicodePropertyUnicode1Name = 93,
  kKrUnicodePropertyUppercaseMapping = 94,
};

// The element type KrUnicodeGetPropertyOfChars writes, one element per unit.
enum KrUnicodeResultKind : uint32_t {
  kKrUnicodeResultBool = 0,       // bool: the boolean property
  kKrUnicodeResultUInt8 = 1,      // uint8_t: the integer property
  kKrUnicodeResultUInt16 = 2,     // uint16_t: the integer property
  kKrUnicodeResultUInt32 = 3,     // uint32_t: the integer property
  kKrUnicodeResultFloat = 4,      // float: the numeric value
  kKrUnicodeResultDouble = 5,     // double: the numeric value
  kKrUnicodeResultCodepoint = 6,  // int32_t: KrUnicodeGetCodepointProperty
  kKrUnicodeResultString = 7,     // const char16_t *: KrUnicodeGetStringProperty
};

// Property queries. They never fail; a property number of the wrong kind
// answers false, 0, NaN, -1 or none as each says. Code points above 0x10FFFF
// and lone surrogates get ICU's answers for them.
[[nodiscard]] bool KrUnicodeGetBinaryProperty(uint32_t codepoint, KrUnicodeProperty property);
int32_t KrUnicodeGetIntegerProperty(uint32_t codepoint, KrUnicodeProperty property);
// ICU's long name of an enumerated value, or null when the value has none.
const char *KrUnicodeGetPropertyValueName(KrUnicodeProperty property, int32_t value);
// The numeric value for kKrUnicodePropertyNumericValue (ICU's -123456789 for a
// character without one), NaN for any other property.
double KrUnicodeGetNumericValue(uint32_t codepoint, KrUnicodeProperty property);
// The mapped code point for properties 81 to 86, -1 for any other.
int32_t KrUnicodeGetCodepointProperty(uint32_t codepoint, KrUnicodeProperty property);
// A zero-terminated text in one shared buffer that the next call overwrites:
// full case folding, lower and upper case (root locale, at most 15 units), the
// name and the Unicode 1 name (at most 255 characters; empty when there is
// none). Null for other properties and for code points above 0x10FFFF.
const char16_t *KrUnicodeGetStringProperty(uint32_t codepoint, KrUnicodeProperty property);
// Writes the property of every code point at the index of each of its units
// into r_values (count elements of the kind's type). False, with no error
// pending, when an integer value does not fit the kind or the kind is unknown;
// the elements written before stay.
[[nodiscard]] bool KrUnicodeGetPropertyOfChars(const char16_t *units, uint32_t count, KrUnicodeProperty property,
                                               KrUnicodeResultKind kind, void *r_values);

// Predicates of one code point.
[[nodiscard]] bool KrUnicodeIsAlphabetic(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsLowercase(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsUppercase(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsTitlecase(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsWhitespace(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsPunctuation(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsDigit(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsHexDigit(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsAlphanumeric(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsBlank(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsControl(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsGraphic(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsPrintable(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsIdentifierStart(uint32_t codepoint);
[[nodiscard]] bool KrUnicodeIsIdentifierContinue(uint32_t codepoint);

// Mappings of UTF-16 text. Each hands back a new buffer of the foundation's
// allocator (KrMemoryDeallocate frees it) holding r_count units and a
// terminating zero that is not counted. On failure nothing is handed back and
// an error is pending. The locale is an ICU locale identifier ("en_US", "tr",
// "lt"); null or empty is the root locale.
[[nodiscard]] bool KrUnicodeLowercase(const char *locale, const char16_t *units, uint32_t count, char16_t *&r_units,
                                      uint32_t &r_count);
[[nodiscard]] bool KrUnicodeUppercase(const char *locale, const char16_t *units, uint32_t count, char16_t *&r_units,
                                      uint32_t &r_count);
// Words are found by ICU's default word break rules for the locale.
[[nodiscard]] bool KrUnicodeTitlecase(const char *locale, const char16_t *units, uint32_t count, char16_t *&r_units,
                                      uint32_t &r_count);
// Each code point replaced by its simple lower-case mapping, one for one.
[[nodiscard]] bool KrUnicodeFold(const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count);
[[nodiscard]] bool KrUnicodeNormalizeNFC(const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count);
[[nodiscard]] bool KrUnicodeNormalizeNFD(const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count);
[[nodiscard]] bool KrUnicodeNormalizeNFKC(const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count);
[[nodiscard]] bool KrUnicodeNormalizeNFKD(const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count);
// Whether the text is already in the form; false also when ICU fails.
[[nodiscard]] bool KrUnicodeIsNormalizedNFC(const char16_t *units, uint32_t count);
[[nodiscard]] bool KrUnicodeIsNormalizedNFD(const char16_t *units, uint32_t count);
[[nodiscard]] bool KrUnicodeIsNormalizedNFKC(const char16_t *units, uint32_t count);
[[nodiscard]] bool KrUnicodeIsNormalizedNFKD(const char16_t *units, uint32_t count);

// Component life: the first step of KrInitialize, before any other component,
// so a failure leaves no error value (none can be made yet).
[[nodiscard]] bool KrUnicodeInitialize();
void KrUnicodeFinalize();

// Comparison, search, hashing and wildcard matching of texts under the
// comparison options. A text is (chars, count, native): count native bytes
// when native is set, count UTF-16 units otherwise; every offset and length
// reported counts units of the text handed in. Each walks its texts through
// the filter chains of foundation/text-filter.h, built without allocating,
// so none of them fails but the wildcard match, which answers false with the
// out-of-memory error pending when it cannot hold the code points. Under
// normalisation a match begins and ends only at the edge of a cluster or
// inside a cluster that NFC leaves alone.
#include "foundation/string.h"

// The difference of the first differing code points (a's minus b's); when
// one text runs out first, 1 if a has code points left, -1 if b has.
int32_t KrUnicodeCompare(const void *a, uint32_t a_count, bool a_native, const void *b, uint32_t b_count,
                         bool b_native, KrStringOptions options);
// The units of a and of b covered by their longest common prefix (suffix) of
// code points; both 0 when either text is empty.
void KrUnicodeSharedPrefix(const void *a, uint32_t a_count, bool a_native, const void *b, uint32_t b_count,
                           bool b_native, KrStringOptions options, uint32_t &r_matched_a, uint32_t &r_matched_b);
void KrUnicodeSharedSuffix(const void *a, uint32_t a_count, bool a_native, const void *b, uint32_t b_count,
                           bool b_native, KrStringOptions options, uint32_t &r_matched_a, uint32_t &r_matched_b);
// Whether the whole prefix (suffix) matches; r_matched, when given, is the
// units of the text it covers.
[[nodiscard]] bool KrUnicodeBeginsWith(const void *text, uint32_t count, bool native, const void *prefix,
                                       uint32_t prefix_count, bool prefix_native, KrStringOptions options,
                                       uint32_t *r_matched);
[[nodiscard]] bool KrUnicodeEndsWith(const void *text, uint32_t count, bool native, const void *suffix,
                                     uint32_t suffix_count, bool suffix_native, KrStringOptions options,
                                     uint32_t *r_matched);
// The first (last) occurrence of the needle; false when either is empty.
[[nodiscard]] bool KrUnicodeFirstIndexOf(const void *text, uint32_t count, bool native, const void *needle,
                                         uint32_t needle_count, bool needle_native, KrStringOptions options,
                                         uint32_t &r_offset);
[[nodiscard]] bool KrUnicodeLastIndexOf(const void *text, uint32_t count, bool native, const void *needle,
                                        uint32_t needle_count, bool needle_native, KrStringOptions options,
                                        uint32_t &r_offset);
[[nodiscard]] bool KrUnicodeContains(const void *text, uint32_t count, bool native, const void *needle,
                                     uint32_t needle_count, bool needle_native, KrStringOptions options);
// The first (last) code point of UTF-16 units equal to the given one.
[[nodiscard]] bool KrUnicodeFirstIndexOfChar(const char16_t *units, uint32_t count, uint32_t codepoint,
                                             KrStringOptions options, uint32_t &r_offset);
[[nodiscard]] bool KrUnicodeLastIndexOfChar(const char16_t *units, uint32_t count, uint32_t codepoint,
                                            KrStringOptions options, uint32_t &r_offset);
// The first place where the whole delimiter matches, as {offset, units of
// the text covered}.
[[nodiscard]] bool KrUnicodeFind(const void *text, uint32_t count, bool native, const void *delimiter,
                                 uint32_t delimiter_count, bool delimiter_native, KrStringOptions options,
                                 KrRange &r_range);
// FNV-1a over the code points the chain yields, each as its UTF-16 units,
// low byte first.
uint32_t KrUnicodeHash(const char16_t *units, uint32_t count, KrStringOptions options);
// Whether the text matches the pattern: '*' any run, '?' one code point,
// '[...]' a set ("[!...]" negated, "a-z" ranges), a zero code point the end.
[[nodiscard]] bool KrUnicodeWildcardMatch(const void *text, uint32_t count, bool native, const void *pattern,
                                          uint32_t pattern_count, bool pattern_native, KrStringOptions options);

// Grapheme clusters and the character tables of text layout.
[[nodiscard]] bool KrUnicodeIsGraphemeClusterBoundary(uint32_t before, uint32_t after);
[[nodiscard]] bool KrUnicodeIsCombiningMark(uint32_t codepoint);
// Scripts written without spaces between words.
[[nodiscard]] bool KrUnicodeIsSpacelessScript(uint32_t codepoint);
// 0 none, 1 no break before the code point, 2 no break after it, 3 neither.
uint32_t KrUnicodeGetLineBreakRestriction(uint32_t codepoint);
// Word-break classes of KrUnicodeGetWordBreakClass.
enum KrUnicodeWordBreakClass : uint32_t {
  kKrUnicodeWordBreakOther = 0,
  kKrUnicodeWordBreakKatakana = 1,
  kKrUnicodeWordBreakALetter = 2,
  kKrUnicodeWordBreakMidLetter = 3,
  kKrUnicodeWordBreakMidNum = 4,
  kKrUnicodeWordBreakMidNumLet = 5,
  kKrUnicodeWordBreakNumeric = 6,
  kKrUnicodeWordBreakExtendNumLet = 7,
};
KrUnicodeWordBreakClass KrUnicodeGetWordBreakClass(uint32_t codepoint);
// Whether words break between b and c, with a before b and d after c.
[[nodiscard]] bool KrUnicodeIsWordBoundary(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
