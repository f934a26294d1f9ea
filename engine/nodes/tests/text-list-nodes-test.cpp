// binaryEncode, binaryDecode, format, matchText and matchChunk run from
// scripts: the bytes made (read back as hex), the variables filled and left
// alone, the backslash inside the quoted literals of format and the match
// functions, and each parse and execution error.
#include "engine/nodes/tests/nodes-script-fixture.h"

namespace {

class TextListNodesTest : public KrNodesScriptTest {
 protected:
  struct Case {
    const char *lines;
    const char *outcome;
  };
  // The value, or "parse" or "error" and every number recorded, innermost
  // first.
  std::string outcome(const std::string &lines) {
    const std::string text = run(lines);
    const size_t colon = text.find(": ");
    if (colon == std::string::npos || (text.rfind("parse", 0) != 0 && text.rfind("error", 0) != 0)) return text;
    std::string numbers = text.substr(0, colon);
    for (size_t line = colon + 2; line < text.size(); line = text.find('\n', line) + 1) {
      numbers += " " + text.substr(line, text.find(',', line) - line);
      if (text.find('\n', line) == std::string::npos) break;
    }
    return numbers;
  }
  template <size_t kCount>
  void expectAll(const Case (&cases)[kCount]) {
    for (const Case &test : cases) EXPECT_EQ(outcome(test.lines), test.outcome) << test.lines;
  }
};

TEST_F(TextListNodesTest, BinaryEncodeMakesTheBytes) {
  const Case kCases[] = {
      {"get binaryDecode(\"H*\", binaryEncode(\"a5\", \"abc\"), h)\nreturn h", "6162630000"},
      {"get binaryDecode(\"H*\", binaryEncode(\"A5\", \"abc\"), h)\nreturn h", "6162632020"},
      {"get binaryDecode(\"H*\", binaryEncode(\"n\", 258), h)\nreturn h", "0102"},
      {"get binaryDecode(\"H*\", binaryEncode(\"s\", 258), h)\nreturn h", "0201"},
      {"get binaryDecode(\"H*\", binaryEncode(\"N\", -1), h)\nreturn h", "ffffffff"},
      {"get binaryDecode(\"H*\", binaryEncode(\"b4B4\", 1011, 1011), h)\nreturn h", "0db0"},
      {"get binaryDecode(\"H*\", binaryEncode(\"H3h3\", \"abc\", \"abc\"), h)\nreturn h", "abc0ba0c"},
      {"get binaryDecode(\"H*\", binaryEncode(\"u{utf16}6U{utf16}6\", \"ab\", \"ab\"), h)\nreturn h",
       "610062000000610062002000"},
      {"get binaryDecode(\"H*\", binaryEncode(\"n*\", 1, 2), h)\nreturn h", "0001"},
      // The values evaluate first to last, the format as text.
      {"put 3 into n\nget binaryDecode(\"H*\", binaryEncode(\"C\" & n, n, n + 1, n * 2), h)\nreturn h", "030406"},
  };
  expectAll(kCases);
}

TEST_F(TextListNodesTest, BinaryDecodeSetsOnlyTheFieldsDecoded) {
  const char kUnset[] = "put \"-\" into a\nput \"-\" into b\nput \"-\" into c\n";
  const Case kCases[] = {
      {"return binaryDecode(\"x2n\", binaryEncode(\"H*\", \"ffff0102\"), a, b) & \"|\" & a & \"|\" & b", "1|-|258"},
      {"return binaryDecode(\"a5C\", binaryEncode(\"a3\", \"abc\"), a, b) & \"|\" & a & \"|\" & b", "1|-|97"},
      {"return binaryDecode(\"A5\", binaryEncode(\"A5\", \"abc\"), a) & \"|\" & a", "1|abc"},
      {"return binaryDecode(\"n2\", binaryEncode(\"n2\", 7, -2), a, b) & \"|\" & a & \"|\" & b", "2|7|-2"},
      // A variable past the fields keeps its value; so do all on a failure.
      {"return binaryDecode(\"C\", binaryEncode(\"C\", 9), a, b) & \"|\" & a & \"|\" & b", "1|9|-"},
      {"try\nget binaryDecode(\"Cq\", binaryEncode(\"C2\", 1, 2), a, b)\ncatch e\nend try\nreturn a", "-"},
      // Array elements are containers too.
      {"get binaryDecode(\"CC\", binaryEncode(\"C2\", 4, 5), t[1], t[\"k\"])\nreturn t[1] + t[\"k\"]", "9"},
      {"return binaryDecode(\"C\", empty, a) & \"|\" & a", "0|-"},
  };
  for (const Case &test : kCases) EXPECT_EQ(outcome(kUnset + std::string(test.lines)), test.outcome) << test.lines;
}

TEST_F(TextListNodesTest, FormatAndMatchReadBackslashesInLiterals) {
  const Case kCases[] = {
      {"return format(\"%d-%s\", 5, \"x\")", "5-x"},
      {"return format(\"say \\\"hi\\\"\")", "say \"hi\""},
      {"return format(\"%5.2f|%x\", 3.14159, 255)", " 3.14|ff"},
      {"return matchText(\"key=value\", \"(\\w+)=(\\w+)\", k, v) & \"|\" & k & \"|\" & v", "true|key|value"},
      {"return matchText(\"say \" & quote & \"hi\" & quote, \"\\\"(\\w+)\\\"\", w) & \"|\" & w", "true|hi"},
      {"return matchChunk(\"hello world\", \"(wor)\", s, e) & \"|\" & s & \"|\" & e", "true|7|9"},
      // No match leaves the containers as they were.
      {"put \"keep\" into k\nreturn matchText(\"abc\", \"(x)\", k) & \"|\" & k", "false|keep"},
      // Data is matched byte for byte: 0x80 is U+0080, not the native euro.
      {"return matchText(binaryEncode(\"C\", 128), \"^\\x{80}$\")", "true"},
      {"return matchText(binaryEncode(\"C\", 128), \"\\x{20AC}\")", "false"},
      // The mode ends with the list: a later literal ends at its quote.
      {"return format(\"a\\\\\") & \"\\\"", "a\\\\"},
  };
  expectAll(kCases);
}

TEST_F(TextListNodesTest, ParseErrors) {
  const Case kCases[] = {
      {"return binaryEncode()", "parse 29"},
      {"return binaryEncode", "parse 124 29"},
      {"return binaryDecode()", "parse 28"},
      {"return format()", "parse 140"},
      {"return the format of \"x\"", "parse 124 140"},
      {"return matchText(\"a\")", "parse 237"},
  };
  for (const Case &test : kCases) EXPECT_EQ(outcome(test.lines).rfind(test.outcome, 0), 0u) << test.lines;
}

TEST_F(TextListNodesTest, ExecutionErrors) {
  const Case kCases[] = {
      {"return binaryEncode(\"n\", \"abc\")", "error 49"},
      {"return binaryEncode(\"n2\", 1)", "error 50"},
      {"return binaryEncode(\"u{nonsense}\", 1)", "error"},
      {"return binaryDecode(\"C\")", "error 47"},
      {"return binaryDecode(\"Cq\", binaryEncode(\"C2\", 1, 2), a, b)", "error 46"},
      {"return binaryDecode(\"C\", \"a\", \"literal\")", "error 45"},
      {"return binaryDecode(\"C\", \"a\")", "error 45"},
      {"return format(\"%d\")", "error 218"},
      {"return matchText(\"ab\", \"(a)\", \"literal\")", "error 299"},
      {"return matchText(\"a\", \"(\")", "error 301"},
  };
  for (const Case &test : kCases) EXPECT_EQ(outcome(test.lines).rfind(test.outcome, 0), 0u) << test.lines;
}

}  // namespace
