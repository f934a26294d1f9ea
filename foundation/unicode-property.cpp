// Code point properties: the property-number table over ICU's constants, the
// queries of one code point, their walk over UTF-16 text, and the predicates.
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "foundation/unicode.h"

namespace {

// ICU's constant for each property number, in number order.
const UProperty kIcuProperties[] = {
    UCHAR_ALPHABETIC,
    UCHAR_ASCII_HEX_DIGIT,
    UCHAR_BIDI_CONTROL,
    UCHAR_BIDI_MIRRORED,
    UCHAR_DASH,
    UCHAR_DEFAULT_IGNORABLE_CODE_POINT,
    UCHAR_DEPRECATED,
    UCHAR_DIACRITIC,
    UCHAR_EXTENDER,
    UCHAR_FULL_COMPOSITION_EXCLUSION,
    UCHAR_GRAPHEME_BASE,
    UCHAR_GRAPHEME_EXTEND,
    UCHAR_GRAPHEME_LINK,
    UCHAR_HEX_DIGIT,
    UCHAR_HYPHEN,
    UCHAR_ID_CONTINUE,
    UCHAR_ID_START,
    UCHAR_IDEOGRAPHIC,
    UCHAR_IDS_BINARY_OPERATOR,
    UCHAR_IDS_TRINARY_OPERATOR,
    UCHAR_JOIN_CONTROL,
    UCHAR_LOGICAL_ORDER_EXCEPTION,
    UCHAR_LOWERCASE,
    UCHAR_MATH,
    UCHAR_NONCHARACTER_CODE_POINT,
    UCHAR_QUOTATION_MARK,
    UCHAR_RADICAL,
    UCHAR_SOFT_DOTTED,
    UCHAR_TERMINAL_PUNCTUATION,
    UCHAR_UNIFIED_IDEOGRAPH,
    UCHAR_UPPERCASE,
    UCHAR_WHITE_SPACE,
    UCHAR_XID_CONTINUE,
    UCHAR_XID_START,
    UCHAR_CASE_SENSITIVE,
    UCHAR_S_TERM,
    UCHAR_VARIATION_SELECTOR,
    UCHAR_NFD_INERT,
    UCHAR_NFKD_INERT,
    UCHAR_NFC_INERT,
    UCHAR_NFKC_INERT,
    UCHAR_SEGMENT_STARTER,
    UCHAR_PATTERN_SYNTAX,
    UCHAR_PATTERN_WHITE_SPACE,
    UCHAR_POSIX_ALNUM,
    UCHAR_POSIX_BLANK,
    UCHAR_POSIX_GRAPH,
    UCHAR_POSIX_PRINT,
    UCHAR_POSIX_XDIGIT,
    UCHAR_CASED,
    UCHAR_CASE_IGNORABLE,
    UCHAR_CHANGES_WHEN_LOWERCASED,
    UCHAR_CHANGES_WHEN_UPPERCASED,
    UCHAR_CHANGES_WHEN_TITLECASED,
    UCHAR_CHANGES_WHEN_CASEFOLDED,
    UCHAR_CHANGES_WHEN_CASEMAPPED,
    UCHAR_CHANGES_WHEN_NFKC_CASEFOLDED,
    UCHAR_BIDI_CLASS,
    UCHAR_BLOCK,
    UCHAR_CANONICAL_COMBINING_CLASS,
    UCHAR_DECOMPOSITION_TYPE,
    UCHAR_EAST_ASIAN_WIDTH,
    UCHAR_GENERAL_CATEGORY,
    UCHAR_JOINING_GROUP,
    UCHAR_JOINING_TYPE,
    UCHAR_LINE_BREAK,
    UCHAR_NUMERIC_TYPE,
    UCHAR_SCRIPT,
    UCHAR_HANGUL_SYLLABLE_TYPE,
    UCHAR_NFD_QUICK_CHECK,
    UCHAR_NFKD_QUICK_CHECK,
    UCHAR_NFC_QUICK_CHECK,
    UCHAR_NFKC_QUICK_CHECK,
    UCHAR_LEAD_CANONICAL_COMBINING_CLASS,
    UCHAR_TRAIL_CANONICAL_COMBINING_CLASS,
    UCHAR_GRAPHEME_CLUSTER_BREAK,
    UCHAR_SENTENCE_BREAK,
    UCHAR_WORD_BREAK,
    UCHAR_BIDI_PAIRED_BRACKET_TYPE,
    UCHAR_GENERAL_CATEGORY_MASK,
    UCHAR_NUMERIC_VALUE,
    UCHAR_BIDI_MIRRORING_GLYPH,
    UCHAR_SIMPLE_CASE_FOLDING,
    UCHAR_SIMPLE_LOWERCASE_MAPPING,
    UCHAR_SIMPLE_TITLECASE_MAPPING,
    UCHAR_SIMPLE_UPPERCASE_MAPPING,
    UCHAR_BIDI_PAIRED_BRACKET,
    UCHAR_AGE,
    UCHAR_CASE_FOLDING,
    UCHAR_ISO_COMMENT,
    UCHAR_LOWERCASE_MAPPING,
    UCHAR_NAME,
    UCHAR_TITLECASE_MAPPING,
    UCHAR_UNICODE_1_NAME,
    UCHAR_UPPERCASE_MAPPING,
};
// The count comes from the table itself and bounds the lookup in IcuProperty.
constexpr uint32_t kPropertyCount = std::size(kIcuProperties);
// Catches a row added or dropped, as 95 entries must cover numbers 0 to 94. It can't catch two
// rows swapped, so a new constant has to go in at exactly the index of its number.
static_assert(kPropertyCount == kKrUnicodePropertyUppercaseMapping + 1);

// ICU answers "no property" for UCHAR_INVALID_CODE, so numbers past the table
// need no test of their own at each query.
UProperty IcuProperty(KrUnicodeProperty property) {
  return property < kPropertyCount ? kIcuProperties[property] : UCHAR_INVALID_CODE;
}

// Values above 0x7FFFFFFF turn negative here. ICU's property lookups accept them as out of range,
// but code that encodes UTF-16 must check the range first.
UChar32 IcuCodepoint(uint32_t codepoint) { return static_cast<UChar32>(codepoint); }

bool HasIcuProperty(uint32_t codepoint, UProperty property) {
  return u_hasBinaryProperty(IcuCodepoint(codepoint), property) != 0;
}

// U_GET_GC_MASK yields one bit for the code point's general category, so the mask may join several
// categories and one AND tests them all.
bool IsInCategories(uint32_t codepoint, uint32_t mask) {
  return (U_GET_GC_MASK(IcuCodepoint(codepoint)) & mask) != 0;
}

// Supplies the options argument of u_foldCase, so that folding fits the one-argument signature of
// kCodepointMappings.
UChar32 FoldSimple(UChar32 codepoint) { return u_foldCase(codepoint, U_FOLD_CASE_DEFAULT); }

// Properties 81 to 86, in number order.
UChar32 (*const kCodepointMappings[])(UChar32) = {
    u_charMirror, FoldSimple, u_tolower, u_totitle, u_toupper, u_getBidiPairedBracket,
};

// The string-property result. It is a fixed buffer, never freed, so that the
// pointers a walk over text stores stay valid after the next call.
constexpr int32_t kResultCapacity = 256;
// Units of a case mapping that are kept, not counting the terminating zero.
constexpr int32_t kCaseMappingLimit = 15;
char16_t s_result[kResultCapacity];

using FullMapping = int32_t (*)(UChar *, int32_t, const UChar *, int32_t, UErrorCode *);

// These three wrappers give ICU's case functions the one signature MapCase takes; folding has an
// options argument where the other two have a locale.
int32_t FoldFull(UChar *dest, int32_t capacity, const UChar *source, int32_t length, UErrorCode *status) {
  return u_strFoldCase(dest, capacity, source, length, U_FOLD_CASE_DEFAULT, status);
}
int32_t LowerFull(UChar *dest, int32_t capacity, const UChar *source, int32_t length, UErrorCode *status) {
  return u_strToLower(dest, capacity, source, length, "", status);
}
int32_t UpperFull(UChar *dest, int32_t capacity, const UChar *source, int32_t length, UErrorCode *status) {
  return u_strToUpper(dest, capacity, source, length, "", status);
}

// Encodes the code point as one or two units, maps them in a local buffer and copies the result to
// s_result. U+00DF through UpperFull gives "SS": mapped_length is 2 and the zero goes to index 2.
// The code point must not exceed 0x10FFFF, because U16_APPEND_UNSAFE doesn't check;
// KrUnicodeGetStringProperty does so beforehand.
const char16_t *MapCase(UChar32 codepoint, FullMapping mapping) {
  UChar source[U16_MAX_LENGTH];
  int32_t length = 0;
  U16_APPEND_UNSAFE(source, length, codepoint);
  // No full mapping is longer than three code points, so this never overflows.
  UChar mapped[4 * kCaseMappingLimit];
  UErrorCode status = U_ZERO_ERROR;
  int32_t mapped_length = mapping(mapped, 4 * kCaseMappingLimit, source, length, &status);
  // Nothing has been copied yet, so a failure leaves the previous text in s_result.
  if (U_FAILURE(status)) return nullptr;
  if (mapped_length > kCaseMappingLimit) mapped_length = kCaseMappingLimit;
  std::memcpy(s_result, mapped, mapped_length * sizeof(UChar));
  // The copy takes only mapped_length units, so the zero must be written here, or the tail of a
  // longer earlier result would show.
  s_result[mapped_length] = 0;
  return s_result;
}

// Fetches the name as bytes and widens it unit by unit into s_result. A code point without a name
// has length 0 and gives an empty text, not null.
const char16_t *CharName(UChar32 codepoint, UCharNameChoice choice) {
  char name[kResultCapacity];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = u_charName(codepoint, choice, name, kResultCapacity, &status);
  // An overflow is tolerated because ICU then still reports the full length, and the part that
  // fits is used.
  if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) return nullptr;
  // Leaves room for the zero: a reported length of 256 or more becomes 255.
  if (length >= kResultCapacity) length = kResultCapacity - 1;
  // Character names are ASCII.
  for (int32_t i = 0; i < length; ++i) s_result[i] = static_cast<unsigned char>(name[i]);
  s_result[length] = 0;
  return s_result;
}

// Binds each mapping or name choice to a plain function of one code point, the form
// kStringProperties stores.
const char16_t *FoldFullResult(UChar32 codepoint) { return MapCase(codepoint, FoldFull); }
const char16_t *LowerFullResult(UChar32 codepoint) { return MapCase(codepoint, LowerFull); }
const char16_t *UpperFullResult(UChar32 codepoint) { return MapCase(codepoint, UpperFull); }
const char16_t *NameResult(UChar32 codepoint) { return CharName(codepoint, U_UNICODE_CHAR_NAME); }
const char16_t *Unicode1NameResult(UChar32 codepoint) { return CharName(codepoint, U_UNICODE_10_CHAR_NAME); }

// Properties 88 to 94, in number order; ISO comment and title case have none.
const char16_t *(*const kStringProperties[])(UChar32) = {
    FoldFullResult, nullptr, LowerFullResult, NameResult, nullptr, Unicode1NameResult, UpperFullResult,
};

// One value of each result kind; false when it does not fit the element.
bool BinaryValue(uint32_t codepoint, KrUnicodeProperty property, bool &r_value) {
  r_value = KrUnicodeGetBinaryProperty(codepoint, property);
  return true;
}

// Integer properties narrowed to the element type, refused rather than truncated. The general
// category mask of a decimal digit is 1 << 9 = 512, which fails for uint8_t but fits uint16_t.
template <typename T>
bool IntegerValue(uint32_t codepoint, KrUnicodeProperty property, T &r_value) {
  // Held in 64 bits so that the maximum of uint32_t can be compared without a sign change.
  int64_t value = KrUnicodeGetIntegerProperty(codepoint, property);
  if (value < 0 || value > static_cast<int64_t>(std::numeric_limits<T>::max())) return false;
  r_value = static_cast<T>(value);
  return true;
}

template <typename T>
bool NumericValue(uint32_t codepoint, KrUnicodeProperty property, T &r_value) {
  // As a float, ICU's -123456789 rounds to -123456792, so compare float elements with the
  // converted constant.
  r_value = static_cast<T>(KrUnicodeGetNumericValue(codepoint, property));
  return true;
}

bool CodepointValue(uint32_t codepoint, KrUnicodeProperty property, int32_t &r_value) {
  // A property without a code point mapping stores -1 and doesn't stop the walk.
  r_value = KrUnicodeGetCodepointProperty(codepoint, property);
  return true;
}

bool StringValue(uint32_t codepoint, KrUnicodeProperty property, const char16_t *&r_value) {
  // Stores the address of the shared buffer, or null, not a copy of the text.
  r_value = KrUnicodeGetStringProperty(codepoint, property);
  return true;
}

// Every unit of a code point, both halves of a surrogate pair, gets its value.
template <typename T, bool (*Value)(uint32_t, KrUnicodeProperty, T &)>
bool FillValues(const char16_t *units, uint32_t count, KrUnicodeProperty property, void *r_values) {
  // The caller's array must really hold T; the position in kFillers ties T to the result kind.
  T *values = static_cast<T *>(r_values);
  uint32_t index = 0;
  while (index < count) {
    uint32_t start = index;
    UChar32 codepoint;
    // Advances index by one unit, or by two for a valid pair, and never reads past count. A lone
    // surrogate comes out as its own value.
    U16_NEXT(units, index, count, codepoint);
    T value;
    // Stops before any unit of this code point is written.
    if (!Value(static_cast<uint32_t>(codepoint), property, value)) return false;
    // For the units 0061 D835 DC00 the first pass writes element 0; the second runs from 1 to 3
    // and writes elements 1 and 2 alike.
    for (uint32_t unit = start; unit < index; ++unit) values[unit] = value;
  }
  return true;
}

using Filler = bool (*)(const char16_t *, uint32_t, KrUnicodeProperty, void *);

// Indexed by KrUnicodeResultKind.
const Filler kFillers[] = {
    FillValues<bool, BinaryValue>,
    FillValues<uint8_t, IntegerValue<uint8_t>>,
    FillValues<uint16_t, IntegerValue<uint16_t>>,
    FillValues<uint32_t, IntegerValue<uint32_t>>,
    FillValues<float, NumericValue<float>>,
    FillValues<double, NumericValue<double>>,
    FillValues<int32_t, CodepointValue>,
    FillValues<const char16_t *, StringValue>,
};

}  // namespace

bool KrUnicodeGetBinaryProperty(uint32_t codepoint, KrUnicodeProperty property) {
  return HasIcuProperty(codepoint, IcuProperty(property));
}

// ICU also answers boolean properties here, as 0 or 1, and the general category mask, so the
// integer result kinds work for those too.
int32_t KrUnicodeGetIntegerProperty(uint32_t codepoint, KrUnicodeProperty property) {
  return u_getIntPropertyValue(IcuCodepoint(codepoint), IcuProperty(property));
}

// The string belongs to ICU and must not be freed.
const char *KrUnicodeGetPropertyValueName(KrUnicodeProperty property, int32_t value) {
  return u_getPropertyValueName(IcuProperty(property), value, U_LONG_PROPERTY_NAME);
}

double KrUnicodeGetNumericValue(uint32_t codepoint, KrUnicodeProperty property) {
  // u_getNumericValue takes no property, so this test alone keeps other numbers from getting a
  // numeric value.
  if (property != kKrUnicodePropertyNumericValue) return std::numeric_limits<double>::quiet_NaN();
  return u_getNumericValue(IcuCodepoint(codepoint));
}

int32_t KrUnicodeGetCodepointProperty(uint32_t codepoint, KrUnicodeProperty property) {
  // Numbers below the first wrap around to large indexes.
  uint32_t index = property - kKrUnicodePropertyBidiMirroringGlyph;
  // Property 83 gives index 2, u_tolower. Property 80 wraps to 4294967295 and property 87 gives 6,
  // so both answer -1.
  if (index >= std::size(kCodepointMappings)) return -1;
  return kCodepointMappings[index](IcuCodepoint(codepoint));
}

const char16_t *KrUnicodeGetStringProperty(uint32_t codepoint, KrUnicodeProperty property) {
  uint32_t index = property - kKrUnicodePropertyCaseFolding;
  if (index >= std::size(kStringProperties)) return nullptr;
  // The empty slots, such as index 1 for property 89, must be caught before the call. The range
  // test protects the unchecked encoding in MapCase.
  if (kStringProperties[index] == nullptr || codepoint > UCHAR_MAX_VALUE) return nullptr;
  return kStringProperties[index](IcuCodepoint(codepoint));
}

// The kind picks both the query and the element size. It isn't checked against the property: a
// boolean kind with an enumerated property fills the array with false and answers true. A count of
// 0 writes nothing and succeeds.
bool KrUnicodeGetPropertyOfChars(const char16_t *units, uint32_t count, KrUnicodeProperty property,
                                 KrUnicodeResultKind kind, void *r_values) {
  // The kind is unsigned, so one comparison rejects every number outside the table.
  if (kind >= std::size(kFillers)) return false;
  return kFillers[kind](units, count, property, r_values);
}

// The predicates name ICU's constants directly and don't go through the property-number table.
bool KrUnicodeIsAlphabetic(uint32_t codepoint) { return HasIcuProperty(codepoint, UCHAR_ALPHABETIC); }
bool KrUnicodeIsLowercase(uint32_t codepoint) { return HasIcuProperty(codepoint, UCHAR_LOWERCASE); }
bool KrUnicodeIsUppercase(uint32_t codepoint) { return HasIcuProperty(codepoint, UCHAR_UPPERCASE); }
// Category Lt holds digraphs such as U+01C5, not ordinary capitals.
bool KrUnicodeIsTitlecase(uint32_t codepoint) { return IsInCategories(codepoint, U_GC_LT_MASK); }
bool KrUnicodeIsWhitespace(uint32_t codepoint) {
  // Word chunks ask this of every character they pass: ASCII needs no lookup.
  if (codepoint < 0x80) return codepoint == ' ' || (codepoint >= '\t' && codepoint <= '\r');
  return HasIcuProperty(codepoint, UCHAR_WHITE_SPACE);
}
// Symbols are not punctuation: '_' answers true, '$' false.
bool KrUnicodeIsPunctuation(uint32_t codepoint) { return IsInCategories(codepoint, U_GC_P_MASK); }
// Decimal digits of any script, such as U+0663, but not superscripts such as U+00B2.
bool KrUnicodeIsDigit(uint32_t codepoint) { return IsInCategories(codepoint, U_GC_ND_MASK); }
// Wider than the Hex_Digit property: decimal digits of other scripts count as well.
bool KrUnicodeIsHexDigit(uint32_t codepoint) { return HasIcuProperty(codepoint, UCHAR_POSIX_XDIGIT); }
bool KrUnicodeIsAlphanumeric(uint32_t codepoint) { return HasIcuProperty(codepoint, UCHAR_POSIX_ALNUM); }
// Tab and space separators only, so a line feed is whitespace but not blank.
bool KrUnicodeIsBlank(uint32_t codepoint) { return HasIcuProperty(codepoint, UCHAR_POSIX_BLANK); }
// Category Cc only; format characters such as U+200D answer false.
bool KrUnicodeIsControl(uint32_t codepoint) { return IsInCategories(codepoint, U_GC_CC_MASK); }
bool KrUnicodeIsGraphic(uint32_t codepoint) { return HasIcuProperty(codepoint, UCHAR_POSIX_GRAPH); }
// Differs from the graphic test by the space separators: ' ' is printable but not graphic, and tab
// is neither.
bool KrUnicodeIsPrintable(uint32_t codepoint) { return HasIcuProperty(codepoint, UCHAR_POSIX_PRINT); }
// '_' and digits can continue an identifier but not start one under these properties, so a syntax
// that allows a leading '_' must test for it separately.
bool KrUnicodeIsIdentifierStart(uint32_t codepoint) { return HasIcuProperty(codepoint, UCHAR_ID_START); }
bool KrUnicodeIsIdentifierContinue(uint32_t codepoint) { return HasIcuProperty(codepoint, UCHAR_ID_CONTINUE); }
