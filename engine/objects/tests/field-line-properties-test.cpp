// The tab-stop and tab-alignment lists of fields and paragraphs as text:
// widths accumulated into positions and back, refusals with their error,
// and the alignment type that writes "justify" but will not read it.
#include <string>
#include <vector>

#include "engine/objects/field-properties.h"
#include "engine/script/error-list.h"
#include "engine/script/keyword-table.h"
#include "engine/script/tests/exec-test-text.h"

namespace {

class FieldTabListsTest : public KrFoundationTest {
 protected:
  // The parser reports refusals into the global error lists, so they must exist before any test
  // reads text.
  void SetUp() override { ASSERT_TRUE(KrErrorListsCreate()); }
  void TearDown() override {
    KrErrorListsDelete();
    KrFoundationTest::TearDown();
  }
};

TEST_F(FieldTabListsTest, TabStopTextReadsPositionsOrWidthsAndWritesThemBack) {
  // The property decides both how the text is read and how the stops are written back; the stops
  // themselves are positions in either case.
  struct Case {
    uint32_t property;
    const char *text;
    std::vector<uint16_t> stops;  // empty with error for a refusal
    bool error;
    const char *written;  // the stops written back under the same property
  };
  // Widths add up, so 20,30 is stored as 20 and 50 and written back as the differences. Among
  // positions, an entry below the one before counts as a width: 100,40 gives 100 + 40 = 140. Stops
  // are 16 bits, so 65535 is accepted, but widths of 65535 and 1 add up to 65536 and are refused.
  // Empty text is no error, just no stops.
  const Case kCases[] = {
      {kKrPropertyTabstops, "10,20,30", {10, 20, 30}, false, "10,20,30"},
      {kKrPropertyTabstops, "100,40", {100, 140}, false, "100,140"},
      {kKrPropertyTabwidths, "20,30", {20, 50}, false, "20,30"},
      {kKrPropertyTabwidths, "10,20,30", {10, 30, 60}, false, "10,20,30"},
      {kKrPropertyTabstops, "", {}, false, ""},
      {kKrPropertyTabstops, "65535", {65535}, false, "65535"},
      {kKrPropertyTabstops, "10,x", {}, true, nullptr},
      {kKrPropertyTabstops, "-5", {}, true, nullptr},
      {kKrPropertyTabwidths, "65535,1", {}, true, nullptr},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.text);
    // The list is shared by all rows, so it is emptied for the check below to see this row's error
    // alone.
    KrExecErrors->clear();
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> text(KrTestString(test.text));
    uint16_t *stops = nullptr;
    // A value no row expects, which shows that the parser writes the count even when it refuses.
    uint32_t count = 99;
    const bool read = KrFieldParseTabStops(context, test.property, *text, stops, count);
    EXPECT_EQ(read, !test.error);
    if (test.error) {
      // Only the error code at the start of the entry is compared, not the rest.
      EXPECT_EQ(KrTestExecErrors().substr(0, 4), "204,");
      EXPECT_EQ(stops, nullptr);
      EXPECT_EQ(count, 0u);
      continue;
    }
    EXPECT_EQ(std::vector<uint16_t>(stops, stops + count), test.stops);
    __KrString *written = nullptr;
    ASSERT_TRUE(KrFieldFormatTabStops(test.property, stops, count, written));
    EXPECT_EQ(KrTestText(written), test.written);
    KrValueRelease(written);
    // The caller owns both results: the string is released and the array of stops freed.
    KrMemoryDeleteArray(stops);
  }
}

TEST_F(FieldTabListsTest, TabAlignmentsReadThreeNamesCaselesslyAndWriteFour) {
  struct Case {
    const char *text;
    const char *formatted;  // "error" for a refusal
  };
  // Names match in any case but are written in lower case. Empty text is an empty list, while an
  // empty entry between two commas is refused.
  const Case kCases[] = {
      {"left,center,right", "left,center,right"},
      {"RIGHT,Center", "right,center"},
      {"", ""},
      {"justify", "error"},
      {"left,middle", "error"},
      {"left,,right", "error"},
  };
  const KrCustomTypeInfo &type = kKrFieldTabAlignmentsTypeInfo;
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.text);
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> text(KrTestString(test.text));
    KrFieldTabAlignments list;
    if (!type.parse(context, *text, &list)) {
      EXPECT_STREQ(test.formatted, "error");
      EXPECT_TRUE(context.hasError());
      continue;
    }
    KrExecValue value;
    ASSERT_TRUE(type.format(context, &list, value));
    EXPECT_EQ(KrTestText(static_cast<__KrString *>(value.valueref)), test.formatted);
    KrValueRelease(value.valueref);
    // Frees the list that the parser allocated; the lists built by hand below point at local
    // arrays and must not be passed to it.
    type.free(context, &list);
  }

  // What a paragraph stores may be justify, which is written but not read.
  uint32_t stored[] = {3, 0};
  // Two entries: code 3 is written as justify and code 0 as left.
  KrFieldTabAlignments justify = {2, stored};
  KrExecContext context(nullptr, nullptr, nullptr);
  KrExecValue value;
  ASSERT_TRUE(type.format(context, &justify, value));
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(value.valueref)), "justify,left");
  KrValueRelease(value.valueref);
  // The four names use codes 0 to 3, so 4 has no name and formatting must fail.
  uint32_t unknown[] = {4};
  KrFieldTabAlignments bad = {1, unknown};
  EXPECT_FALSE(type.format(context, &bad, value));
}

}  // namespace
