// Borrowed character runs: search against std::string's, line splitting and
// character scans.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/runtime/cstring.h"

namespace {

// The cast is needed because std::tolower is undefined for negative values other than EOF, which a
// plain char above 0x7F can be.
std::string Lower(std::string text) {
  for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(CStringViewTest, FindAgreesWithStringFind) {
  // "xcxcardx" has a false start: the 'c' at 1 is followed by 'x', and the match is at 3.
  // "cardcard" is found in "CARDcard" only when case is ignored.
  const char *texts[] = {"Card 1", "the card", "CARDcard", "car", "", "xcxcardx"};
  const char *sought[] = {"card", "Card", "c", "ard", "", "cardcard"};
  for (const char *text : texts) {
    for (const char *part : sought) {
      SCOPED_TRACE(std::string(part) + " in " + text);
      std::string searched(text), wanted(part);
      uint32_t offset = 99;
      // An empty part is never found by the view, whereas std::string finds it at 0, so the
      // expected answer is set to a miss.
      size_t exact = wanted.empty() ? std::string::npos : searched.find(wanted);
      // The view is the part sought and the argument is the text searched, the reverse of
      // std::string::find.
      ASSERT_EQ(KrCStringView(part).find(KrCStringView(text), offset, true), exact != std::string::npos);
      if (exact != std::string::npos) {
        EXPECT_EQ(offset, exact);
      }
      size_t caseless = wanted.empty() ? std::string::npos : Lower(searched).find(Lower(wanted));
      ASSERT_EQ(KrCStringView(part).find(KrCStringView(text), offset, false), caseless != std::string::npos);
      if (caseless != std::string::npos) {
        EXPECT_EQ(offset, caseless);
      }
    }
  }
  uint32_t offset = 99;
  EXPECT_TRUE(KrCStringView("card").find(KrCStringView("Card 1"), offset, false));
  EXPECT_EQ(offset, 0u);
  EXPECT_FALSE(KrCStringView("card").find(KrCStringView("Card 1"), offset, true));
}

TEST(CStringViewTest, ComparesByLengthOnly) {
  const char text[] = "abcABC";
  // Both views lie in one array with no NUL between them, so a comparison that ran past the length
  // would read on into the other's letters.
  KrCStringView lower(text, 3), upper(text + 3, 3);
  EXPECT_FALSE(lower.isEqual(upper));
  EXPECT_TRUE(lower.isEqualCaseless(upper));
  EXPECT_FALSE(lower.isNotEqualCaseless(upper));
  EXPECT_TRUE(lower.isEqual(KrCStringView("abc")));
  EXPECT_FALSE(lower.isEqualCaseless(KrCStringView(text, 4)));
  KrCStringView view;
  KrCStringViewSet(view, nullptr);
  EXPECT_EQ(view.length, 0u);
  KrCStringViewSet(view, "four");
  EXPECT_EQ(view.length, 4u);
  // Room for exactly three characters: the lowercase copy adds no terminator, so its length has to
  // be given when it is read. The clone below does end in a NUL.
  char lowered[3];
  upper.copyLowercase(lowered);
  EXPECT_EQ(std::string(lowered, 3), "abc");
  char *copy = upper.clone();
  EXPECT_STREQ(copy, "ABC");
  KrRawArrayFree(copy);
}

TEST(CStringViewTest, FindCharMovesTheCursorOnlyOnAHit) {
  const char text[] = "ab\ncd";
  KrCStringView view(text, 5);
  uint32_t remaining = 5;
  ASSERT_TRUE(view.findChar(remaining, '\n', false));
  // The cursor stops on the character found, not after it, and remaining still counts it: 5 - 2 =
  // 3. A caller looking for the next one has to step over it first.
  EXPECT_EQ(view.data, text + 2);
  EXPECT_EQ(remaining, 3u);
  ASSERT_FALSE(view.findChar(remaining, 'z', false));
  EXPECT_EQ(view.data, text + 2);
  EXPECT_EQ(remaining, 3u);
  // The unit 0x0A00 contains the byte of a line feed without being one. Only a scan by whole units
  // passes it and stops at byte 4, with 8 - 4 = 4 left.
  const char16_t wide[] = {u'a', 0x0A00, u'\n', u'b'};
  KrCStringView units(reinterpret_cast<const char *>(wide), 8);
  remaining = 8;
  ASSERT_TRUE(units.findChar(remaining, '\n', true));
  EXPECT_EQ(units.data, reinterpret_cast<const char *>(wide + 2));
  EXPECT_EQ(remaining, 4u);
  // An odd final byte holds no whole unit.
  KrCStringView odd(reinterpret_cast<const char *>(wide), 5);
  remaining = 5;
  EXPECT_FALSE(odd.findChar(remaining, '\n', true));
  EXPECT_EQ(remaining, 5u);
}

TEST(CStringViewTest, SplitAtTheFirstOccurrence) {
  KrCStringView head, tail;
  // The separator belongs to neither half, and later ones stay in the tail.
  ASSERT_TRUE(KrCStringView("key=value=x").splitAt('=', head, tail));
  EXPECT_EQ(std::string(head.data, head.length), "key");
  EXPECT_EQ(std::string(tail.data, tail.length), "value=x");
  // A text without the separator still succeeds: the head takes all of it and the tail is empty.
  ASSERT_TRUE(KrCStringView("plain").splitAt('=', head, tail));
  EXPECT_EQ(std::string(head.data, head.length), "plain");
  EXPECT_EQ(tail.length, 0u);
}

std::vector<std::string> Lines(const KrCStringLine *lines, uint16_t count) {
  std::vector<std::string> list;
  for (uint16_t i = 0; i < count; ++i) list.emplace_back(lines[i].data, lines[i].length);
  return list;
}

TEST(CStringViewTest, SplitLinesEndsTheLastLineAtAFinalLineFeed) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A line feed ends a line rather than starting another, so "a\n" is one line and "\n\n" two
  // empty ones. The empty text still counts as one line, and a carriage return stays in its line.
  const Case kCases[] = {
      {"a\nb", {"a", "b"}},
      {"a\n", {"a"}},
      {"\n\n", {"", ""}},
      {"", {""}},
      {"one\n\nthree\n", {"one", "", "three"}},
      {"\r\n", {"\r"}},
  };
  // Starts as null and is then passed on from call to call, each receiving the table left by the
  // one before.
  KrCStringLine *lines = nullptr;
  uint16_t count;
  for (const Case &c : kCases) {
    KrCStringView(c.text.data(), static_cast<uint32_t>(c.text.size())).splitLines(lines, count, false);
    EXPECT_EQ(Lines(lines, count), c.lines) << c.text;
    std::u16string wide(c.text.begin(), c.text.end());
    KrCStringView(reinterpret_cast<const char *>(wide.data()), static_cast<uint32_t>(2 * wide.size()))
        .splitLines(lines, count, true);
    ASSERT_EQ(count, c.lines.size());
    // Line lengths are in bytes also for wide text, so each is twice the number of characters.
    for (uint16_t i = 0; i < count; ++i) EXPECT_EQ(lines[i].length, 2 * c.lines[i].size());
  }
  // A view without data differs from one of an empty text: it gives no lines and a null table.
  KrCStringView().splitLines(lines, count, false);
  EXPECT_EQ(lines, nullptr);
  EXPECT_EQ(count, 0u);
}

// Lines longer than 65,535 bytes keep their length; more lines than the
// 16-bit count holds give no table.
TEST(CStringViewTest, SplitLinesStaysWithinItsCount) {
  std::string long_line(70000, 'x');
  long_line += "\ny";
  KrCStringLine *lines = nullptr;
  uint16_t count;
  KrCStringView(long_line.data(), static_cast<uint32_t>(long_line.size())).splitLines(lines, count, false);
  ASSERT_EQ(count, 2);
  // 70,000 does not fit in 16 bits, where it would wrap to 4,464.
  EXPECT_EQ(lines[0].length, 70000u);
  EXPECT_EQ(lines[1].length, 1u);
  std::string many(65535, '\n');
  KrCStringView(many.data(), static_cast<uint32_t>(many.size())).splitLines(lines, count, false);
  EXPECT_EQ(count, 65535);
  // The text now has 65,536 line feeds and a last line "z", which makes 65,537 lines. A wrapped
  // count would be 1, but the result is 0 and a null table.
  many += "\nz";
  KrCStringView(many.data(), static_cast<uint32_t>(many.size())).splitLines(lines, count, false);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lines, nullptr);
}

}  // namespace
