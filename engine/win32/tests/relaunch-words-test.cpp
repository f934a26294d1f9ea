// The relaunch request's words over the bytes a second start sends.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "engine/win32/relaunch-words.h"

namespace {

// Runs the splitter over the line's bytes and collects its words through the context pointer. The
// extra bytes are an 'x' after the last whole unit.
std::vector<std::u16string> Split(const std::u16string &line, uint32_t extra_byte = 0) {
  std::vector<std::u16string> words;
  std::vector<char> bytes(line.size() * sizeof(char16_t) + extra_byte, 'x');
  if (!line.empty()) std::memcpy(bytes.data(), line.data(), line.size() * sizeof(char16_t));
  EXPECT_TRUE(KrRelaunchSplitWords(
      bytes.data(), uint32_t(bytes.size()),
      [](const char16_t *units, uint32_t count, void *context) {
        // The units come with a count, so the word is built from both and doesn't rely on a
        // terminator.
        static_cast<std::vector<std::u16string> *>(context)->emplace_back(units, count);
        return true;
      },
      &words));
  return words;
}

TEST(RelaunchWordsTest, WordsAreSplitAtWhiteSpaceAndQuotesKeepThemTogether) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> words;
  };
  // Beyond plain splitting, the cases fix that an empty pair of quotes gives no word, an unclosed
  // quote runs to the end, a quote inside a word is an ordinary character, and backslashes come
  // out as slashes.
  const Case kCases[] = {
      {u"", {}},
      {u"   ", {}},
      {u"setup.exe -q", {u"setup.exe", u"-q"}},
      {u"a  b\t\r\nc", {u"a", u"b", u"c"}},
      {u"\"two words\" x", {u"two words", u"x"}},
      {u"\"\" x \"\"", {u"x"}},
      {u"\"open to the end", {u"open to the end"}},
      {u"C:\\Program Files\\a \"D:\\b c\"", {u"C:/Program", u"Files/a", u"D:/b c"}},
      {u"a\u3000b\u00A0c\u2028d", {u"a", u"b", u"c", u"d"}},
      {u"mid\"quote x", {u"mid\"quote", u"x"}},
  };
  for (const Case &c : kCases) EXPECT_EQ(Split(c.line), c.words);
}

TEST(RelaunchWordsTest, AnOddLastByteIsNoUnit) {
  // Five bytes make two units, and the fifth is dropped.
  EXPECT_EQ(Split(u"ab", 1), (std::vector<std::u16string>{u"ab"}));
}

TEST(RelaunchWordsTest, TheCallbackStopsTheSplit) {
  const std::u16string line = u"one two three";
  int heard = 0;
  // The callback answers true for the first word (1 < 2) and false for the second, so "three" is
  // never delivered and the split itself returns false.
  EXPECT_FALSE(KrRelaunchSplitWords(
      line.data(), uint32_t(line.size() * sizeof(char16_t)),
      [](const char16_t *, uint32_t, void *context) { return ++*static_cast<int *>(context) < 2; }, &heard));
  EXPECT_EQ(heard, 2);
}

}  // namespace
