// Unicode operations of the strings domain: normal forms by name, the
// properties of one code point by their Unicode names, and the direction of
// a text.
#include "engine/exec/strings-private.h"
#include "engine/exec/strings.h"
#include "engine/script/exec-errors.h"
#include "foundation/number.h"
#include "foundation/string-index.h"
#include "foundation/string.h"
#include "foundation/unicode.h"

namespace {

// Answers three questions about text by looking names up in fixed tables and passing the work to
// the foundation's Unicode calls. A normal form is found by name in one table, and its row carries
// the function to run. A code point property goes through three steps that must run in order: the
// string is reduced to one code point, the name to a property number, and the number decides what
// kind of value is built. The direction of a text needs no table. Nothing here keeps state between
// calls.
struct NormalForm {
  const char *name;
  // Returns false on failure and otherwise gives the normalised text as a new reference, which
  // goes straight to the caller of the evaluation.
  bool (*normalize)(__KrString *, __KrString *&);
};

// The search walks these rows and calls the function of the matching one, so a further form needs
// only a further row. The whole name must match, so "nfc" picks the first row and "NFKC" never
// stops at "NFC".
const NormalForm kNormalForms[] = {
    {"NFC", KrStringNormalizedCopyNFC},
    {"NFD", KrStringNormalizedCopyNFD},
    {"NFKC", KrStringNormalizedCopyNFKC},
    {"NFKD", KrStringNormalizedCopyNFKD},
};

// One row of the name lookup. The search compares the name alone and takes the number from the
// same row, so the order of the rows has no effect on the result as long as no two names are equal
// without regard to case.
struct NamedProperty {
  KrUnicodeProperty property;
  const char *name;
};

// In property order; Ideographic (17) has no name here. Names are compared
// caselessly, so the upper-case ones need no other spelling.
const NamedProperty kProperties[] = {
    {kKrUnicodePropertyAlphabetic, "Alphabetic"},
    {kKrUnicodePropertyAsciiHexDigit, "ASCII Hex Digit"},
    {kKrUnicodePropertyBidiControl, "Bidi Control"},
    {kKrUnicodePropertyBidiMirrored, "Bidi Mirrored"},
    {kKrUnicodePropertyDash, "Dash"},
    {kKrUnicodePropertyDefaultIgnorableCodePoint, "Default Ignorable Codepoint"},
    {kKrUnicodePropertyDeprecated, "Deprecated"},
    {kKrUnicodePropertyDiacritic, "Diacritic"},
    {kKrUnicodePropertyExtender, "Extender"},
    {kKrUnicodePropertyFullCompositionExclusion, "Full Composition Exclusion"},
    {kKrUnicodePropertyGraphemeBase, "Grapheme Base"},
    {kKrUnicodePropertyGraphemeExtend, "Grapheme Extend"},
    {kKrUnicodePropertyGraphemeLink, "Grapheme Link"},
    {kKrUnicodePropertyHexDigit, "Hex Digit"},
    {kKrUnicodePropertyHyphen, "Hyphen"},
    {kKrUnicodePropertyIdContinue, "ID Continue"},
    {kKrUnicodePropertyIdStart, "ID Start"},
    {kKrUnicodePropertyIdsBinaryOperator, "IDS Binary Operator"},
    {kKrUnicodePropertyIdsTrinaryOperator, "IDS Trinary Operator"},
    {kKrUnicodePropertyJoinControl, "Join Control"},
    {kKrUnicodePropertyLogicalOrderException, "Logical Order Exception"},
    {kKrUnicodePropertyLowercase, "Lowercase"},
    {kKrUnicodePropertyMath, "Math"},
    {kKrUnicodePropertyNoncharacterCodePoint, "Noncharacter Codepoint"},
    {kKrUnicodePropertyQuotationMark, "Quotation Mark"},
    {kKrUnicodePropertyRadical, "Radical"},
    {kKrUnicodePropertySoftDotted, "Soft Dotted"},
    {kKrUnicodePropertyTerminalPunctuation, "Terminal Punctuation"},
    {kKrUnicodePropertyUnifiedIdeograph, "Unified Ideograph"},
    {kKrUnicodePropertyUppercase, "Uppercase"},
    {kKrUnicodePropertyWhiteSpace, "White Space"},
    {kKrUnicodePropertyXidContinue, "XID Continue"},
    {kKrUnicodePropertyXidStart, "XID Start"},
    {kKrUnicodePropertyCaseSensitive, "CASE SENSITIVE"},
    {kKrUnicodePropertySTerm, "STerm"},
    {kKrUnicodePropertyVariationSelector, "Variation Selector"},
    {kKrUnicodePropertyNfdInert, "NFD INERT"},
    {kKrUnicodePropertyNfkdInert, "NFKD INERT"},
    {kKrUnicodePropertyNfcInert, "NFC INERT"},
    {kKrUnicodePropertyNfkcInert, "NFKC INERT"},
    {kKrUnicodePropertySegmentStarter, "SEGMENT STARTER"},
    {kKrUnicodePropertyPatternSyntax, "Pattern Syntax"},
    {kKrUnicodePropertyPatternWhiteSpace, "Pattern White Space"},
    {kKrUnicodePropertyPosixAlnum, "POSIX ALNUM"},
    {kKrUnicodePropertyPosixBlank, "POSIX BLANK"},
    {kKrUnicodePropertyPosixGraph, "POSIX GRAPH"},
    {kKrUnicodePropertyPosixPrint, "POSIX PRINT"},
    {kKrUnicodePropertyPosixHexDigit, "POSIX HEX DIGIT"},
    {kKrUnicodePropertyCased, "Cased"},
    {kKrUnicodePropertyCaseIgnorable, "Case Ignorable"},
    {kKrUnicodePropertyChangesWhenLowercased, "Changes When Lowercased"},
    {kKrUnicodePropertyChangesWhenUppercased, "Changes When Uppercased"},
    {kKrUnicodePropertyChangesWhenTitlecased, "Changes When Titlecased"},
    {kKrUnicodePropertyChangesWhenCasefolded, "Changes When Casefolded"},
    {kKrUnicodePropertyChangesWhenCasemapped, "Changes When Casemapped"},
    {kKrUnicodePropertyChangesWhenNfkcCasefolded, "Changes When NFKC Casefolded"},
    {kKrUnicodePropertyBidiClass, "Bidi Class"},
    {kKrUnicodePropertyBlock, "Block"},
    {kKrUnicodePropertyCanonicalCombiningClass, "Canonical Combining Class"},
    {kKrUnicodePropertyDecompositionType, "Decomposition Type"},
    {kKrUnicodePropertyEastAsianWidth, "East Asian Width"},
    {kKrUnicodePropertyGeneralCategory, "General Category"},
    {kKrUnicodePropertyJoiningGroup, "Joining Group"},
    {kKrUnicodePropertyJoiningType, "Joining Type"},
    {kKrUnicodePropertyLineBreak, "Line Break"},
    {kKrUnicodePropertyNumericType, "Numeric Type"},
    {kKrUnicodePropertyScript, "Script"},
    {kKrUnicodePropertyHangulSyllableType, "Hangul Syllable Type"},
    {kKrUnicodePropertyNfdQuickCheck, "NFD Quick Check"},
    {kKrUnicodePropertyNfkdQuickCheck, "NFKD Quick Check"},
    {kKrUnicodePropertyNfcQuickCheck, "NFC Quick Check"},
    {kKrUnicodePropertyNfkcQuickCheck, "NFKC Quick Check"},
    {kKrUnicodePropertyLeadCanonicalCombiningClass, "LEAD CANONICAL COMBINING CLASS"},
    {kKrUnicodePropertyTrailCanonicalCombiningClass, "TRAIL CANONICAL COMBINING CLASS"},
    {kKrUnicodePropertyGraphemeClusterBreak, "Grapheme Cluster Break"},
    {kKrUnicodePropertySentenceBreak, "Sentence Break"},
    {kKrUnicodePropertyWordBreak, "Word Break"},
    {kKrUnicodePropertyBidiPairedBracketType, "Bidi Paired Bracket Type"},
    {kKrUnicodePropertyGeneralCategoryMask, "GENERAL CATEGORY MASK"},
    {kKrUnicodePropertyNumericValue, "Numeric Value"},
    {kKrUnicodePropertyBidiMirroringGlyph, "Bidi Mirroring Glyph"},
    {kKrUnicodePropertySimpleCaseFolding, "Simple Case Folding"},
    {kKrUnicodePropertySimpleLowercaseMapping, "Simple Lowercase Mapping"},
    {kKrUnicodePropertySimpleTitlecaseMapping, "Simple Titlecase Mapping"},
    {kKrUnicodePropertySimpleUppercaseMapping, "Simple Uppercase Mapping"},
    {kKrUnicodePropertyBidiPairedBracket, "Bidi Paired Bracket"},
    {kKrUnicodePropertyAge, "Age"},
    {kKrUnicodePropertyCaseFolding, "Case Folding"},
    {kKrUnicodePropertyIsoComment, "ISO Comment"},
    {kKrUnicodePropertyLowercaseMapping, "Lowercase Mapping"},
    {kKrUnicodePropertyName, "Name"},
    {kKrUnicodePropertyTitlecaseMapping, "Titlecase Mapping"},
    {kKrUnicodePropertyUnicode1Name, "Unicode 1 Name"},
    {kKrUnicodePropertyUppercaseMapping, "Uppercase Mapping"},
};

// The code point of a string of one unit or of one surrogate pair.
bool OneCodepoint(__KrString *string, uint32_t &r_codepoint) {
  // The length counts UTF-16 units, not characters: a letter followed by a combining mark has
  // length 2 but is no surrogate pair, so it is refused.
  const uint32_t length = KrStringGetLength(string);
  if (length == 1) {
    // A single unit is taken as it stands, with no test for a surrogate half, so a lone U+D834
    // yields 0xD834.
    r_codepoint = KrStringGetCharAtIndex(string, 0);
    return true;
  }
  // The empty string also ends here, since its length is neither 1 nor 2. The length is tested
  // first, so the pair test only sees strings that have two units.
  if (length != 2 || !KrStringIsValidSurrogatePair(string, 0)) return false;
  // Joins the two halves into one number: D834 and DD1E give 0x10000 + (0x34 << 10) + 0x11E =
  // 0x1D11E.
  r_codepoint = KrStringSurrogatesToCodepoint(KrStringGetCharAtIndex(string, 0), KrStringGetCharAtIndex(string, 1));
  return true;
}

// Turns a property name into its number by a linear search; r_property is written only on a match.
// For example, "white_space" becomes "white space", which equals "White Space" without regard to
// case.
bool FindProperty(__KrString *name, KrUnicodeProperty &r_property) {
  KrAutoValue<__KrString> spaced;
  // The underscores are replaced in a mutable copy, which is released on return, so the caller's
  // name stays as it was.
  if (!KrStringMutableCopy(name, spaced.out()) ||
      !KrStringFindAndReplaceChar(spaced.get(), '_', ' ', kKrStringOptionCompareExact))
    return false;
  for (const NamedProperty &row : kProperties) {
    if (KrStringIsEqualToCString(spaced.get(), row.name, kKrStringOptionCompareCaselessNonliteral)) {
      r_property = row.property;
      return true;
    }
  }
  return false;
}

// The value by the kind of the property: a boolean, a value name (its number
// when it has none), the numeric value, a mapped code point as a string, or
// a string (empty where the foundation has none).
bool PropertyValue(uint32_t codepoint, KrUnicodeProperty property, __KrValue *&r_value) {
  // The tests down this function form a ladder over the numeric order of the property enumeration:
  // booleans first, then enumerated values, the numeric value, code point mappings, and strings
  // last. Each test relies on the ones above having returned or taken their range, so neither the
  // order of the tests nor the order of the enumeration can change alone.
  if (property <= kKrUnicodePropertyChangesWhenNfkcCasefolded) {
    // The shared boolean constants are retained so that the caller owns a reference here just as
    // it does for the newly made values.
    r_value = KrValueRetain(KrUnicodeGetBinaryProperty(codepoint, property) ? kKrTrue : kKrFalse);
    return true;
  }
  bool made;
  // Both pointers start null and each branch below fills at most one of them; that is how the end
  // of the function tells which kind of value was made.
  __KrNumber *number = nullptr;
  __KrString *string = nullptr;
  if (property <= kKrUnicodePropertyGeneralCategoryMask) {
    const int32_t value = KrUnicodeGetIntegerProperty(codepoint, property);
    // The value is looked up together with its property, because the same number means different
    // things under different properties. A null name is expected and leads to the plain number.
    const char *name = KrUnicodeGetPropertyValueName(property, value);
    made = name != nullptr ? KrStringCreateWithCString(name, string) : KrNumberCreateWithInteger(value, number);
  } else if (property == kKrUnicodePropertyNumericValue) {
    // Made as a real because numeric values can be fractions: U+00BD, one half, has the value 0.5.
    made = KrNumberCreateWithReal(KrUnicodeGetNumericValue(codepoint, property), number);
  } else if (property <= kKrUnicodePropertyBidiPairedBracket) {
    // One code point as four bytes of UTF-32 in host order.
    const uint32_t mapped = static_cast<uint32_t>(KrUnicodeGetCodepointProperty(codepoint, property));
    // The simple uppercase mapping of U+0061 is 0x41, whose four bytes become the string "A". The
    // answer is text, not a number.
    made = KrStringCreateWithBytes(&mapped, sizeof mapped, kKrStringEncodingUTF32, false, string);
  } else {
    // A null text is replaced by an empty literal before the string is made, so the property
    // answers empty instead of failing.
    const char16_t *text = KrUnicodeGetStringProperty(codepoint, property);
    made = KrStringCreateWithWString(text != nullptr ? text : u"", string);
  }
  // On failure r_value is left unset, and the caller must not use it.
  if (!made) return false;
  r_value = number != nullptr ? static_cast<__KrValue *>(number) : string;
  return true;
}

}  // namespace

// Runs the function of the row whose name matches. A form that matches no row raises the numbered
// error, while a matched form whose normalisation fails records no number of its own.
bool KrStringsEvalNormalizeText(KrExecContext &context, __KrString *string, __KrString *form, __KrString *&r_result) {
  for (const NormalForm &row : kNormalForms)
    if (KrStringIsEqualToCString(form, row.name, kKrStringOptionCompareCaseless))
      return row.normalize(string, r_result) || context.dropErrorAndFail();
  return KrStringsThrow(context, kKrExecErrorNormalizeTextForm);
}

// The string is checked before the name, so when both are wrong the error about the string is the
// one raised. The two locals have no value until their lookup succeeds, which is why each failure
// returns at once.
bool KrStringsEvalCodepointProperty(KrExecContext &context, __KrString *string, __KrString *property,
                                    __KrValue *&r_result) {
  uint32_t codepoint;
  if (!OneCodepoint(string, codepoint)) return KrStringsThrow(context, kKrExecErrorCodepointPropertyChar);
  KrUnicodeProperty number;
  if (!FindProperty(property, number)) return KrStringsThrow(context, kKrExecErrorCodepointPropertyName);
  // A failure here comes from making the value, not from the arguments, so the foundation's error
  // is dropped and the context fails without a numbered error.
  return PropertyValue(codepoint, number, r_result) || context.dropErrorAndFail();
}

bool KrStringsEvalBidiDirection(KrExecContext &context, __KrString *string, __KrString *&r_result) {
  // There are just two answers: whatever does not resolve left to right is "rtl".
  const char *direction = KrStringResolvesLeftToRight(string) ? "ltr" : "rtl";
  return KrStringCreateWithCString(direction, r_result) || context.dropErrorAndFail();
}
