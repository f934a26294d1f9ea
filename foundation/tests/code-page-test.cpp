// Mac OS Roman and ISO 8859-15 against ICU's converters byte by byte and
// unit by unit, and the composition tables against ICU's canonical
// decompositions of every byte of each set.
#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unorm2.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>

#include "foundation/string.h"

namespace {

using MapTo = bool (*)(uint32_t, char &);
using ComposeTo = bool (*)(uint32_t, uint32_t, char &);

// One row drives both parameterized tests: icu_name opens the ICU converter that serves as the
// reference, and the two function pointers are what is measured against it.
struct CodePage {
  const char *icu_name;
  MapTo map_to;
  // Takes the base first and the mark second, and answers false when the set has no character for
  // the pair.
  ComposeTo compose_to;
  // The number of letters of the set that decompose into a base and a mark.
  size_t compositions;
};

// Fits the 16-bit lookup to the 32-bit MapTo signature. The range check has to come before the
// cast, which would otherwise turn U+1F600 into U+F600 and look up the wrong unit.
bool MapToNative(uint32_t codepoint, char &r_byte) {
  return codepoint <= 0xFFFF && KrUnicodeCharToNative(static_cast<char16_t>(codepoint), r_byte);
}

// The counts stand apart from ICU's tables, so a reference that decomposes fewer letters than
// expected fails the size check instead of quietly shrinking the test.
const CodePage kCodePages[] = {
    {"windows-1252", MapToNative, KrUnicodeComposeToNative, 58},
    {"macintosh", KrUnicodeMapToMacRoman, KrUnicodeComposeToMacRoman, 53},
    {"ISO-8859-15", KrUnicodeMapToIso885915, KrUnicodeComposeToIso885915, 58},
};

class CodePageTest : public ::testing::TestWithParam<CodePage> {
 protected:
  void SetUp() override {
    UErrorCode status = U_ZERO_ERROR;
    converter_ = ucnv_open(GetParam().icu_name, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    status = U_ZERO_ERROR;
    // ICU's default callbacks write a substitute for what they cannot convert. The STOP callbacks
    // give a failing status instead, which ToUnicode and FromUnicode turn into false.
    ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  void TearDown() override { ucnv_close(converter_); }

  // The code point ICU reads for a byte, or none when the byte is unassigned.
  bool ToUnicode(int byte, UChar &r_unit) {
    char in = static_cast<char>(byte);
    UErrorCode status = U_ZERO_ERROR;
    // The buffer has room for one unit and no terminator. ICU reports that as a warning, which
    // U_SUCCESS accepts, while a result of two units would overflow and count as failure.
    int32_t length = ucnv_toUChars(converter_, &r_unit, 1, &in, 1, &status);
    return U_SUCCESS(status) && length == 1;
  }

  bool FromUnicode(UChar unit, char &r_byte) {
    char out[4];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter_);
    int32_t length = ucnv_fromUChars(converter_, out, 4, &unit, 1, &status);
    if (U_FAILURE(status) || length != 1) return false;
    r_byte = out[0];
    return true;
  }

  UConverter *converter_ = nullptr;
};

TEST_P(CodePageTest, EveryUnitMapsAsIcuSays) {
  for (uint32_t code = 0; code < 0x10000; ++code) {
    // A lone surrogate is half of a pair and no character, so there is no mapping to compare.
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    char icu_byte = 0;
    bool icu_has = FromUnicode(static_cast<UChar>(code), icu_byte);
    char byte = 0;
    // Whether a mapping exists is settled first, because the two bytes mean something only when
    // there is one.
    ASSERT_EQ(GetParam().map_to(code, byte), icu_has) << "U+" << std::hex << code;
    if (icu_has) {
      EXPECT_EQ(byte, icu_byte) << "U+" << std::hex << code;
    }
  }
  char byte;
  EXPECT_FALSE(GetParam().map_to(0x1F600, byte));
}

// Derives the expected pairs by decomposing each assigned byte, then checks both ways: each
// expected pair composes to its byte, and the other pairs in the scanned range are refused.
TEST_P(CodePageTest, CompositionsAreTheLettersIcuDecomposes) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2 *nfd = unorm2_getNFDInstance(&status);
  ASSERT_TRUE(U_SUCCESS(status));
  std::map<std::pair<uint32_t, uint32_t>, char> expected;
  for (int byte = 0; byte < 256; ++byte) {
    UChar unit;
    if (!ToUnicode(byte, unit)) continue;
    UChar decomposed[8];
    status = U_ZERO_ERROR;
    int32_t length = unorm2_normalize(nfd, &unit, 1, decomposed, 8, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    // Two units are a base and a mark: E9 in windows-1252 becomes 'e' and U+0301. A character that
    // does not decompose comes back as one unit and is left out.
    if (length == 2) expected[{decomposed[0], decomposed[1]}] = static_cast<char>(byte);
  }
  EXPECT_EQ(expected.size(), GetParam().compositions);
  for (const auto &[pair, byte] : expected) {
    char composed = 0;
    ASSERT_TRUE(GetParam().compose_to(pair.first, pair.second, composed)) << pair.first << " + " << pair.second;
    EXPECT_EQ(composed, byte);
  }
  for (uint32_t base = 0; base < 0x180; ++base) {
    for (uint32_t mark = 0x300; mark < 0x370; ++mark) {
      char composed;
      if (expected.count({base, mark}) == 0) {
        EXPECT_FALSE(GetParam().compose_to(base, mark, composed)) << base << " + " << mark;
      }
    }
  }
  char composed;
  // Cut to 16 bits, 0x10041 would be 'A' and 0x10301 would be U+0301, and both would then form a
  // letter with their partner. The refusals show that the whole value counts.
  EXPECT_FALSE(GetParam().compose_to(0x10041, 0x301, composed));
  EXPECT_FALSE(GetParam().compose_to('e', 0x10301, composed));
}

INSTANTIATE_TEST_SUITE_P(Sets, CodePageTest, ::testing::ValuesIn(kCodePages),
                         [](const ::testing::TestParamInfo<CodePage> &info) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so windows-1252 becomes windows1252.
                           std::string name;
                           for (const char *c = info.param.icu_name; *c != 0; ++c)
                             if (isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST(MacRoman, EveryByteReadsAsIcuSays) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter *converter = ucnv_open("macintosh", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  for (int byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    UChar unit;
    status = U_ZERO_ERROR;
    // Requiring one unit for each byte also shows that this set leaves no byte unassigned.
    ASSERT_EQ(ucnv_toUChars(converter, &unit, 1, &in, 1, &status), 1);
    EXPECT_EQ(KrUnicodeMapFromMacRoman(in), unit) << "byte " << byte;
  }
  ucnv_close(converter);
}

TEST(MacRoman, KeepsTheEuroAndTheAppleLogo) {
  EXPECT_EQ(KrUnicodeMapFromMacRoman(static_cast<char>(0xDB)), 0x20ACu);
  EXPECT_EQ(KrUnicodeMapFromMacRoman(static_cast<char>(0xF0)), 0xF8FFu);
  char byte;
  // Composition is not limited to letters: an equals sign with the overlay U+0338 is the not-equal
  // sign.
  ASSERT_TRUE(KrUnicodeComposeToMacRoman('=', 0x338, byte));
  EXPECT_EQ(byte, static_cast<char>(0xAD));
}

}  // namespace
