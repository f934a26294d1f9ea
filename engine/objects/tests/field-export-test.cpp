// The export walker seen through a callback that logs what it is told, and
// the plain, list-labelled and formatted text made on it, over rings with
// styled blocks, list paragraphs, soft line breaks and ranges that start
// and end inside paragraphs.
#include "engine/objects/field-export.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/objects/tests/field-export-fixture.h"

namespace {

// Runs the export code on small made-up fields and compares the result with short expected
// strings. Table-driven tests show a row's paragraphs on the fixture's field, export a
// start-to-end range and print the row's name on a mismatch. Walk tests pass through
// Log::callback, which turns each event into characters, so one string checks the order, the
// splitting and the numbering together. Text tests ask three exporters for the same range. The
// paragraphs have to be shown before an export, because both kinds read what the field holds for
// card 0. The label test at the end needs no field.
constexpr uint32_t kDisc = kKrListStyleDisc;
constexpr uint32_t kDecimal = kKrListStyleDecimal;
constexpr uint32_t kLatin = kKrListStyleLowerLatin;
constexpr uint32_t kRoman = kKrListStyleUpperRoman;
constexpr uint32_t kSkip = kKrListStyleSkip;

// "<" a paragraph begins (followed by its list number when numbers are
// kept, and "!" when it has attributes), ">" it ends, "/" a soft line
// break, and "[text]" a piece, "*" inside when it has character style.
struct Log {
  std::string text;
  // The same flags given to the walk, so that the callback writes a list number only when numbers
  // were asked for.
  uint32_t flags;
  // Counts down the events still accepted; a negative value means no limit.
  int stop_after = -1;

  static bool callback(void *context, KrFieldExportEvent event, KrFieldExportRecord &record) {
    Log &log = *static_cast<Log *>(context);
    switch (event) {
      case kKrFieldExportBeginParagraph:
        log.text += '<';
        if (log.flags & kKrFieldExportListNumbers) log.text += std::to_string(record.list_number);
        if (record.has_paragraph_style) log.text += '!';
        break;
      case kKrFieldExportEndParagraph:
        log.text += '>';
        break;
      case kKrFieldExportLineBreak:
        log.text += '/';
        break;
      case kKrFieldExportNativeText:
      case kKrFieldExportUnicodeText:
        log.text += '[';
        if (record.has_character_style) log.text += '*';
        // The record gives a piece as a start and length within its text, so only that slice is
        // logged, not the whole paragraph.
        log.text += KrTestUtf8(record.text, {uint32_t(record.piece_start), uint32_t(record.piece_length)});
        log.text += ']';
        break;
    }
    // The event is logged before this decision, so the one that stops the walk still shows. With
    // stop_after 2 the first event leaves 1 and goes on, the second leaves 0 and returns false.
    return log.stop_after < 0 || --log.stop_after > 0;
  }
};

class FieldExportWalkTest : public KrFieldExportTest {
 protected:
  // Returns the log and hands the walk's own result back through r_result, for the tests that need
  // to tell a stopped walk from a finished one.
  std::string walk(uint32_t flags, int32_t start, int32_t end, int stop_after = -1, bool *r_result = nullptr) {
    Log log{{}, flags, stop_after};
    const bool result = field->exportParagraphs(flags, field->getParagraphsForCard(0), start, end, Log::callback, &log);
    if (r_result != nullptr) *r_result = result;
    return log.text;
  }
};

constexpr uint32_t kPlain = kKrFieldExportParagraphs | kKrFieldExportText;
constexpr uint32_t kStyled = kPlain | kKrFieldExportCharacterStyle;
// Leaves character style out, so pieces here carry no "*", and asks for paragraph style, so list
// paragraphs show "!".
constexpr uint32_t kNumbered = kPlain | kKrFieldExportListNumbers | kKrFieldExportParagraphStyle;

struct WalkCase {
  const char *name;
  // In the text, "|" separates blocks and ":b" styles the block before it. The optional values
  // after it are list style, depth and the number to start from.
  std::vector<KrTestExportParagraph> paragraphs;
  uint32_t flags;
  // Offsets run over the whole field, and each paragraph's separator takes one. INT32_MAX as the
  // end means up to the last paragraph.
  int32_t start;
  int32_t end;
  const char *expected;
};

// With "hello" at 0 to 5 and its separator at 5, "world" starts at 6. So 2 to 8 gives "llo" and
// "wo", while 0 to 6 takes in the separator and enters the second paragraph without text, hence
// the empty "<>". In the lists "one", "two", "three" the third item starts at 8, so 9 is already
// inside it.
const WalkCase kWalkCases[] = {
    {"whole text, styles split pieces", {{"ab:b|cd|ef:b"}, {"gh"}}, kStyled, 0, INT32_MAX, "<[*ab][cd][*ef]><[gh]>"},
    {"without styles a paragraph is one piece", {{"ab:b|cd|ef:b"}, {"gh"}}, kPlain, 0, INT32_MAX, "<[abcdef]><[gh]>"},
    {"equal blocks merge", {{"ab:b|cd:b|e"}}, kStyled, 0, INT32_MAX, "<[*abcd][e]>"},
    {"empty blocks are skipped", {{"ab:b||cd:b"}}, kStyled, 0, INT32_MAX, "<[*abcd]>"},
    {"range inside paragraphs", {{"hello"}, {"world"}, {"again"}}, kPlain, 2, 8, "<[llo]><[wo]>"},
    {"range inside one styled block", {{"ab|cdef:b|gh"}}, kStyled, 3, 5, "<[*de]>"},
    {"range ending at a paragraph end", {{"hello"}, {"world"}}, kPlain, 0, 5, "<[hello]>"},
    {"range taking the separator", {{"hello"}, {"world"}}, kPlain, 0, 6, "<[hello]><>"},
    {"empty range, no attributes", {{"hello"}, {"world"}}, kPlain, 7, 7, ""},
    {"empty range, attributes", {{"hello"}, {"world", kDisc}}, kNumbered, 7, 7, "<0!>"},
    {"numbers from the start",
     {{"a", kDecimal}, {"b", kDecimal}, {"c", kDecimal}},
     kNumbered,
     0,
     INT32_MAX,
     "<1![a]><2![b]><3![c]>"},
    {"start at a paragraph counts those before",
     {{"one", kDecimal}, {"two", kDecimal}, {"three", kDecimal}},
     kNumbered,
     8,
     INT32_MAX,
     "<3![three]>"},
    {"start inside a paragraph leaves its number 0",
     {{"one", kDecimal}, {"two", kDecimal}, {"three", kDecimal}},
     kNumbered,
     9,
     INT32_MAX,
     "<0![hree]>"},
    {"explicit index",
     {{"a", kDecimal, 1, 7}, {"b", kDecimal}, {"c", kDecimal}},
     kNumbered,
     0,
     INT32_MAX,
     "<7![a]><8![b]><9![c]>"},
    {"a bullet does not restart the count",
     {{"a", kDecimal}, {"b", kDisc}, {"c", kDecimal}},
     kNumbered,
     0,
     INT32_MAX,
     "<1![a]><0![b]><2![c]>"},
    {"a new numbered style restarts it",
     {{"a", kDecimal}, {"b", kDecimal}, {"c", kLatin}},
     kNumbered,
     0,
     INT32_MAX,
     "<1![a]><2![b]><1![c]>"},
    {"a plain paragraph ends the list",
     {{"a", kDecimal}, {"b"}, {"c", kDecimal}},
     kNumbered,
     0,
     INT32_MAX,
     "<1![a]><0[b]><1![c]>"},
    {"deeper counts start over once forgotten",
     {{"a", kDecimal}, {"b", kDecimal, 2}, {"c", kDecimal, 2}, {"d", kDecimal}, {"e", kDecimal, 2}},
     kNumbered,
     0,
     INT32_MAX,
     "<1![a]><1![b]><2![c]><2![d]><1![e]>"},
    {"skip is not counted",
     {{"a", kRoman}, {"b", kSkip}, {"c", kRoman}},
     kNumbered,
     0,
     INT32_MAX,
     "<1![a]><0![b]><2![c]>"},
};

TEST_F(FieldExportWalkTest, ReportsParagraphsPiecesAndNumbers) {
  for (const WalkCase &test : kWalkCases) {
    show(test.paragraphs);
    EXPECT_EQ(walk(test.flags, test.start, test.end), test.expected) << test.name;
  }
}

TEST_F(FieldExportWalkTest, StopsWhenTheCallbackSaysSo) {
  show({{"ab:b|cd"}, {"ef"}});
  // Starts as true so that the false checked below must come from the stopped walk; the second
  // walk then has to set it back.
  bool result = true;
  EXPECT_EQ(walk(kStyled, 0, INT32_MAX, 2, &result), "<[*ab]");
  EXPECT_FALSE(result);
  EXPECT_EQ(walk(kStyled, 0, INT32_MAX, -1, &result), "<[*ab][cd]><[ef]>");
  EXPECT_TRUE(result);
}

// A vertical tab ends a laid-out line: the line event replaces it, and
// without line events it stays in the text.
TEST_F(FieldExportWalkTest, ReportsSoftLineBreaks) {
  // The tab is at offset 2 and "d" at 4, so the walk from 4 below starts past the break and logs
  // no "/" for the first paragraph. In "gh" the tab comes last, and its "/" still precedes the
  // ">".
  showLaidOut({{"ab\v|cd:b|ef"}, {"gh\v"}});
  const uint32_t lines = kStyled | kKrFieldExportLineBreaks;
  EXPECT_EQ(walk(lines, 0, INT32_MAX), "<[ab]/[*cd][ef]><[gh]/>");
  EXPECT_EQ(walk(kPlain, 0, INT32_MAX), "<[ab\vcdef]><[gh\v]>");
  EXPECT_EQ(walk(lines, 4, INT32_MAX), "<[*d][ef]><[gh]/>");
}

// ---- The text exporters.

class FieldExportTextTest : public KrFieldExportTest {
 protected:
  enum Form { kText, kPlainText, kFormatted };
  std::string exported(Form form, int32_t start, int32_t end) {
    KrAutoValue<__KrString> text;
    bool done = false;
    switch (form) {
      case kText:
        done = field->exportText(0, start, end, text.out());
        break;
      case kPlainText:
        done = field->exportPlainText(0, start, end, text.out());
        break;
      case kFormatted:
        done = field->exportFormattedText(0, start, end, text.out());
        break;
    }
    // Reports a failed export by itself, since the empty string returned for it would otherwise
    // match the row that expects empty text.
    EXPECT_TRUE(done);
    return done ? KrTestUtf8Of(text.get()) : std::string();
  }
};

struct TextCase {
  const char *name;
  std::vector<KrTestExportParagraph> paragraphs;
  int32_t start;
  int32_t end;
  const char *text;
  const char *plain;
  // Equals plain in each row of the table, as none of them holds a soft line break; the laid-out
  // test further down shows where the two differ.
  const char *formatted;
};

// Separators stand between paragraphs only, so no result ends in a newline. Depth 2 puts one tab
// before the marker, and a skip item has no marker but keeps the tab that follows it. The roman
// item sets its own start of 4 and so reads "IV.".
const TextCase kTextCases[] = {
    {"plain paragraphs", {{"ab:b|cd"}, {""}, {"ef"}}, 0, INT32_MAX, "abcd\n\nef", "abcd\n\nef", "abcd\n\nef"},
    {"numbered list",
     {{"one", kDecimal}, {"two", kDecimal}, {"three", kDecimal}},
     0,
     INT32_MAX,
     "one\ntwo\nthree",
     "1.\tone\n2.\ttwo\n3.\tthree",
     "1.\tone\n2.\ttwo\n3.\tthree"},
    {"from the third item",
     {{"one", kDecimal}, {"two", kDecimal}, {"three", kDecimal}},
     8,
     INT32_MAX,
     "three",
     "3.\tthree",
     "3.\tthree"},
    {"from inside the third item",
     {{"one", kDecimal}, {"two", kDecimal}, {"three", kDecimal}},
     9,
     INT32_MAX,
     "hree",
     "0.\three",
     "0.\three"},
    {"latin at depth 2",
     {{"x", kLatin, 2}, {"y", kLatin, 2}, {"z", kLatin, 2}},
     0,
     INT32_MAX,
     "x\ny\nz",
     "\ta.\tx\n\tb.\ty\n\tc.\tz",
     "\ta.\tx\n\tb.\ty\n\tc.\tz"},
    {"bullets, roman and skip",
     {{"a", kDisc}, {"b", kKrListStyleCircle, 2}, {"c", kKrListStyleSquare, 3}, {"d", kRoman, 1, 4}, {"e", kSkip}},
     0,
     INT32_MAX,
     "a\nb\nc\nd\ne",
     "\u2022\ta\n\t\u25E6\tb\n\t\t\u25AA\tc\nIV.\td\n\te",
     "\u2022\ta\n\t\u25E6\tb\n\t\t\u25AA\tc\nIV.\td\n\te"},
    {"range ending at a paragraph end", {{"hello"}, {"world"}}, 0, 5, "hello", "hello", "hello"},
    {"empty range", {{"hello"}, {"world"}}, 3, 3, "", "", ""},
};

TEST_F(FieldExportTextTest, ExportsPlainLabelledAndFormattedText) {
  for (const TextCase &test : kTextCases) {
    show(test.paragraphs);
    EXPECT_EQ(exported(kText, test.start, test.end), test.text) << test.name;
    EXPECT_EQ(exported(kPlainText, test.start, test.end), test.plain) << test.name;
    EXPECT_EQ(exported(kFormatted, test.start, test.end), test.formatted) << test.name;
  }
}

// A wrapped list item at depth 2: its continuation lines line up after the
// label; the unformatted forms keep the vertical tab.
TEST_F(FieldExportTextTest, FormattedTextBreaksLaidOutLines) {
  // The depth 2 label is a tab, a bullet and a tab, so continuation lines get two tabs. The second
  // paragraph is in no list, and its continuation gets none.
  showLaidOut({{"first\vsecond\vthird", kDisc, 2}, {"plain\vtext"}});
  EXPECT_EQ(exported(kFormatted, 0, INT32_MAX), "\t\u2022\tfirst\n\t\tsecond\n\t\tthird\nplain\ntext");
  EXPECT_EQ(exported(kPlainText, 0, INT32_MAX), "\t\u2022\tfirst\vsecond\vthird\nplain\vtext");
  EXPECT_EQ(exported(kText, 0, INT32_MAX), "first\vsecond\vthird\nplain\vtext");
}

TEST(FieldAppendListLabel, WritesTabsMarkerAndNumber) {
  struct Case {
    // Counts from zero, unlike the depth in the tables above: index 2 writes two leading tabs.
    uint32_t depth_index;
    uint32_t style;
    int32_t number;
    const char *expected;
  };
  // Letters go on in pairs after "z": 27 is "aa", so 28 is "ab". Roman 9999 stops at "MMMM", and
  // depth index 20 gives fewer than twenty tabs, so both are capped. Bullets and skip ignore the
  // number, as the 5 in the skip row shows.
  const Case cases[] = {
      {0, kDecimal, 3, "3.\t"},
      {0, kLatin, 3, "c.\t"},
      {0, kLatin, 28, "ab.\t"},
      {0, kKrListStyleUpperLatin, 26, "Z.\t"},
      {0, kKrListStyleLowerRoman, 1994, "mcmxciv.\t"},
      {0, kRoman, 9999, "MMMM.\t"},
      {2, kKrListStyleSquare, 0, "\t\t\u25AA\t"},
      {1, kSkip, 5, "\t\t"},
      {20, kDisc, 0, "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\u2022\t"},
  };
  for (const Case &test : cases) {
    KrAutoValue<__KrString> text;
    // The label is appended, so each case needs a fresh mutable string; a shared one would still
    // hold the labels of earlier cases.
    ASSERT_TRUE(KrStringMutableCopy(kKrEmptyString, text.out()));
    ASSERT_TRUE(KrFieldAppendListLabel(text.get(), test.depth_index, test.style, test.number));
    EXPECT_EQ(KrTestUtf8Of(text.get()), test.expected) << test.style << " " << test.number;
  }
}

}  // namespace
