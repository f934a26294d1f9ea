// "Interface.FieldRanges": lines of two integers read and written back,
// any bad line refusing the whole text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/objects/field-properties.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/script/error-list.h"

namespace {

// Builds the error lists before each test and empties the execution list afterwards, so that
// errors from refused lines in one test are gone before the next.
class FieldRangesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(KrErrorListsCreate()); }
  void TearDown() override { KrExecErrors->clear(); }

  // The pairs read from the text, or none with parsed false.
  std::vector<std::pair<int32_t, int32_t>> parse(const char *text, bool &r_parsed) {
    KrAutoValue<__KrString> string(KrTestUtf8String(text));
    // The zero count and null pointer give the loop and the free below defined values even when
    // the parse returns false without writing a pair.
    KrFieldRanges ranges = {0, nullptr};
    r_parsed = kKrFieldRangesTypeInfo.parse(context, string.get(), &ranges);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    // The pairs are copied out here because the free on the next line ends the life of the parsed
    // array.
    for (uint32_t i = 0; i < ranges.count; i++) pairs.emplace_back(ranges.ranges[i].from, ranges.ranges[i].to);
    kKrFieldRangesTypeInfo.free(context, &ranges);
    return pairs;
  }

  KrExecContext context{nullptr, nullptr, nullptr};
};

TEST_F(FieldRangesTest, LinesOfPairsAreReadAndEmptyLinesSkipped) {
  struct Case {
    const char *text;
    std::vector<std::pair<int32_t, int32_t>> pairs;
  };
  // A blank line between pairs and a final break add no pair: "1,3\n\n8,9\n" gives two. The
  // extreme pair covers both ends of the int32_t range.
  const Case kCases[] = {
      {"", {}},
      {"\n\n", {}},
      {"1,3", {{1, 3}}},
      {"1,3\n\n8,9\n", {{1, 3}, {8, 9}}},
      {" 4 , 5 ", {{4, 5}}},
      {"-2147483648,2147483647", {{INT32_MIN, INT32_MAX}}},
      {"+7,-7", {{7, -7}}},
  };
  for (const Case &c : kCases) {
    bool parsed;
    EXPECT_EQ(parse(c.text, parsed), c.pairs) << c.text;
    EXPECT_TRUE(parsed) << c.text;
  }
}

TEST_F(FieldRangesTest, AnyBadLineRefusesTheText) {
  for (const char *text : {"1", "1,", ",2", "1,2,3", "1,2 x", "a,b", "1;2", "1,3\n4", "2147483648,1", "1,2\n1.5,2",
                           "- 1,2"}) {
    bool parsed;
    // Pairs read before the bad line must not come through either: "1,3\n4" has a good first line
    // and still gives none.
    EXPECT_TRUE(parse(text, parsed).empty()) << text;
    EXPECT_FALSE(parsed) << text;
    EXPECT_TRUE(context.hasError()) << text;
    // The context lasts for the whole loop, so without this reset the error of one text would
    // satisfy hasError() for the next.
    context.setStatus(kKrExecStatusNormal);
  }
}

TEST_F(FieldRangesTest, PairsAreWrittenOneALineWithoutAFinalBreak) {
  KrFieldRange pairs[] = {{1, 3}, {-2, 40}};
  struct Case {
    uint32_t count;
    const char *text;
  };
  for (const Case &c : {Case{0, ""}, Case{1, "1,3"}, Case{2, "1,3\n-2,40"}}) {
    // The count alone varies. Both pairs stay in the array, so the 0 and 1 cases also check that
    // nothing beyond the count is written.
    KrFieldRanges ranges = {c.count, pairs};
    KrExecValue value;
    ASSERT_TRUE(kKrFieldRangesTypeInfo.format(context, &ranges, value));
    ASSERT_EQ(value.type, kKrExecValueTypeString);
    __KrString *text = static_cast<__KrString *>(value.valueref);
    EXPECT_EQ(KrTestUtf8(text, {0, KrStringGetLength(text)}), c.text);
    KrExecValueRelease(value);
  }
}

}  // namespace
