// Numbers formatted and parsed as python3 formats ("%g") and reads them
// (float()), over the table that arithmetic-number-text.py prints, and the
// round trip of a formatted real back to its very double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/script-lines.h"
#include "script/library/arithmetic.h"

namespace {

// Runs number formatting and parsing against lines printed by a Python script, then against
// integers and lists written out here. Each script line is split into a kind and two fields, and
// the kind sends it to the format check or the parse check. Doubles travel as sixteen hex digits
// of their bits, so comparisons are exact and also tell 0.0 from -0.0.
class ArithmeticNumberTextTest : public KrFoundationTest {};

double FromBits(const std::string &hex) {
  // The digits are read as an integer and copied byte for byte into the double; a numeric
  // conversion would change the bits. 3ff0000000000000 gives 1.0.
  uint64_t bits = std::stoull(hex, nullptr, 16);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Sixteen digits and the terminating null. The zero padding matters, since the result is
  // compared as text with the table's field.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
  return hex;
}

// The table's fields: kind, then two more, split at tabs.
bool Fields(const std::string &line, std::string &r_kind, std::string &r_first, std::string &r_second) {
  size_t one = line.find('\t');
  size_t two = line.find('\t', one + 1);
  // Both searches are judged together. With no first tab, one + 1 wraps to 0 and the second search
  // simply finds nothing either. The second field runs to the end of the line and may be empty.
  if (one == std::string::npos || two == std::string::npos) return false;
  r_kind = line.substr(0, one);
  r_first = line.substr(one + 1, two - one - 1);
  r_second = line.substr(two + 1);
  return true;
}

void CheckFormat(const std::string &hex, const std::string &expected) {
  double real = FromBits(hex);
  __KrNumber *number;
  ASSERT_TRUE(KrNumberCreateWithReal(real, number));
  KrAutoValue<__KrNumber> owned(number);
  KrAutoValue<__KrString> text(KrArithmeticExecFormatNumberAsString(number));
  ASSERT_TRUE(text);
  EXPECT_EQ(KrTestText(*text), expected) << hex;
  // A NaN is checked for its text only and takes no part in the round trip below.
  if (std::isnan(real)) return;
  // The remembered double comes back bit for bit.
  KrAutoValue<> parsed(KrArithmeticExecParseStringAsNumber(*text));
  // The same string object is parsed, not a copy of its characters: "%g" keeps six significant
  // digits, so one third reads 0.333333 and the digits alone could not give the double back.
  ASSERT_EQ(KrValueGetTypeCode(*parsed), kKrValueTypeCodeNumber) << hex;
  EXPECT_EQ(Bits(KrNumberFetchAsReal(static_cast<__KrNumber *>(*parsed))), hex);
}

void CheckParse(const std::string &text, const std::string &expected) {
  KrAutoValue<__KrString> string(KrTestString(text.c_str()));
  // A null pointer is different from kKrNull, so a slot that was left unwritten is not mistaken
  // for the answer to unparsable text.
  __KrValue *result = nullptr;
  KrArithmeticEvalStringParsedAsNumber(*string, result);
  KrAutoValue<> owned(result);
  ASSERT_NE(result, nullptr) << text;
  EXPECT_FALSE(KrErrorIsPending()) << text;
  if (expected == "none") {
    EXPECT_EQ(result, kKrNull) << "'" << text << "'";
    return;
  }
  ASSERT_EQ(KrValueGetTypeCode(result), kKrValueTypeCodeNumber) << "'" << text << "'";
  __KrNumber *number = static_cast<__KrNumber *>(result);
  // Even text such as "12" must give a real, not an integer.
  EXPECT_TRUE(KrNumberIsReal(number)) << text;
  EXPECT_EQ(Bits(KrNumberFetchAsReal(number)), expected) << "'" << text << "'";
}

TEST_F(ArithmeticNumberTextTest, FormatsAndParsesAsPythonDoes) {
  size_t formats = 0, parses = 0;
  size_t lines = KrTestScriptLines(KR_TEST_DIR, "arithmetic-number-text.py", [&](const std::string &line) {
    std::string kind, first, second;
    ASSERT_TRUE(Fields(line, kind, first, second)) << line;
    if (kind == "format") {
      ++formats;
      CheckFormat(first, second);
    } else {
      // Any kind other than "format" is taken as a parse line.
      ++parses;
      CheckParse(first, second);
    }
  });
  // These guard against an empty pass: a script that printed nothing, or only one kind of line,
  // would otherwise leave its checks unrun and the test green.
  EXPECT_GT(lines, 0u);
  EXPECT_GT(formats, 0u);
  EXPECT_GT(parses, 0u);
}

TEST_F(ArithmeticNumberTextTest, IntegersFormatInDecimal) {
  // The least integer is written as a difference because 2147483648 does not fit an int literal.
  // 1234567 has seven digits, so "%g" would turn it into 1.23457e+06; integers must keep every
  // digit.
  const int32_t kCases[] = {0, 5, -5, 1234567, 2147483647, -2147483647 - 1};
  for (int32_t value : kCases) {
    __KrNumber *number;
    ASSERT_TRUE(KrNumberCreateWithInteger(value, number));
    KrAutoValue<__KrNumber> owned(number);
    __KrString *text = nullptr;
    KrArithmeticEvalNumberFormattedAsString(number, text);
    KrAutoValue<__KrString> held(text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(KrTestText(text), std::to_string(value));
  }
}

// Each element parses on its own; a non-string stops the whole list.
TEST_F(ArithmeticNumberTextTest, ListsParseElementByElement) {
  // The three show a plain number, text that is no number and gives null in its place, and a
  // number with spaces around it that still parses.
  KrAutoValue<__KrString> one(KrTestString("1")), x(KrTestString("x")), twelve(KrTestString(" 12 "));
  __KrValue *elements[] = {*one, *x, *twelve};
  KrAutoValue<__KrProperList> list;
  ASSERT_TRUE(KrProperListCreate(elements, 3, list.out()));
  KrAutoValue<> parsed(KrArithmeticExecParseListOfStringAsListOfNumber(*list));
  ASSERT_EQ(KrValueGetTypeCode(*parsed), kKrValueTypeCodeProperList);
  __KrProperList *numbers = static_cast<__KrProperList *>(*parsed);
  ASSERT_EQ(KrProperListGetLength(numbers), 3u);
  EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(KrProperListFetchElementAtIndex(numbers, 0))), 1.0);
  EXPECT_EQ(KrProperListFetchElementAtIndex(numbers, 1), kKrNull);
  EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(KrProperListFetchElementAtIndex(numbers, 2))), 12.0);

  // The first element would parse, but the second is a number and not a string, so the answer is
  // null with an error pending and not a partial list.
  __KrValue *mixed[] = {*one, kKrOne};
  ASSERT_TRUE(KrProperListCreate(mixed, 2, list.out()));
  __KrValue *result = nullptr;
  KrArithmeticEvalListOfStringParsedAsListOfNumber(*list, result);
  KrAutoValue<> held(result);
  EXPECT_EQ(result, kKrNull);
  __KrError *error;
  ASSERT_TRUE(KrErrorCatch(error));
  KrAutoValue<__KrError> caught(error);
  EXPECT_EQ(KrTestText(KrErrorGetMessage(error)), "not a list of string");
}

}  // namespace
