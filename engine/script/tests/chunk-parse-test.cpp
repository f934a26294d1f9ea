// Parsing chunk expressions: the components each text gives, outermost
// first, with their selectors and the source, and the numbered errors with
// their lines and columns for texts that are no chunk.
#include <string>

#include "engine/script/chunk.h"
#include "engine/script/tests/chunk-fixture.h"

namespace {

// The text follows the list's own order, one "kind type:selector" entry for each component. A
// nonzero qualifier is added after a slash: "card button 1" gives "control50:28/46", where 46 is
// the number a card has as a type. A null list gives an empty string.
std::string Components(const char *kind, const KrChunkComponent *list) {
  std::string text;
  for (; list != nullptr; list = list->next) {
    text += std::string(text.empty() ? "" : " ") + kind + std::to_string(list->type) + ":" +
            std::to_string(list->selector);
    if (list->qualifier != 0) text += "/" + std::to_string(list->qualifier);
  }
  return text;
}

// The chunk as "stack41:28 card46:28 control50:28 line61:28 ... src=3",
// objects outermost first, then text from line inwards.
std::string Describe(const KrChunk &chunk) {
  std::string text;
  // Empty parts are dropped before the separator is added, so a kind of component the chunk lacks
  // leaves no double space in the string compared.
  auto add = [&text](const std::string &part) {
    if (!part.empty()) text += (text.empty() ? "" : " ") + part;
  };
  add(Components("url", chunk.getUrl()));
  add(Components("stack", chunk.getStacks()));
  add(Components("bg", chunk.getBackground()));
  add(Components("card", chunk.getCard()));
  add(Components("group", chunk.getGroups()));
  add(Components("control", chunk.getControls()));
  add(Components("element", chunk.getElements()));
  // This relies on the text types being consecutive numbers from line (61) to byte (71), larger
  // ones first. "char 2 of word 3" therefore comes out as "65:28 68:28", the word before the char,
  // though the text names the char first.
  for (KrChunkType type = kKrChunkLine; type <= kKrChunkByte; ++type) add(Components("", chunk.getTextComponent(type)));
  if (chunk.isMarked()) add("marked");
  add("src=" + std::to_string(chunk.getSourceKind()));
  if (chunk.getSource() != nullptr) add("expr");
  return text;
}

class ChunkParseTest : public KrChunkTest {
 protected:
  // The last error, the chunk's own after those of the expressions inside
  // it, without its hint.
  static std::string lastError(const KrErrorList &list) {
    std::string text = errors(list);
    // The final line break has to go first, or the search below would find it and return an empty
    // last line.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // With a single error there is no line break left: rfind gives npos, and adding 1 wraps it to
    // 0, so the whole text is taken.
    std::string last = text.substr(text.rfind('\n') + 1);
    size_t commas = 0;
    for (size_t i = 0; i < last.size(); i++) {
      // The cut is at the third comma, after number, line and column. A line with fewer commas is
      // returned whole below.
      if (last[i] == ',' && ++commas == 3) return last.substr(0, i);
    }
    return last;
  }

};

// Errors are at the start of the token before the one the parse stopped at.
struct ParseCase {
  const char *text;
  bool destination;
  const char *structure;  // the description, or the first error without its hint
};

// Selector 28 covers a plain number and a name alike ("button 1", "button \"OK\""), 27 an id and
// 29 a range. As an example of an error position, "word 1 of char 2 of \"x\"" stops at "char", so
// the error is at the "of" before it, column 8.
const ParseCase kParses[] = {
    {"char 2 of word 3 of \"a b c\"", false, "65:28 68:28 src=3 expr"},
    {"item 1 of sentence 3 of paragraph 1 of line 2 of \"x\"", false, "61:28 62:28 63:28 64:28 src=3 expr"},
    {"codepoint 3 of token 2 of trueword 1 of \"x\"", false, "66:28 67:28 69:28 src=3 expr"},
    {"byte 2 of codeunit 1 of \"x\"", false, "70:28 71:28 src=3 expr"},
    {"the last word of \"x\"", false, "65:21 src=3 expr"},
    {"the middle char of any item of \"x\"", false, "64:25 68:24 src=3 expr"},
    {"line 1 to 3 of \"x\"", false, "61:29 src=3 expr"},
    {"line -2 to -1 of \"x\"", false, "61:29 src=3 expr"},
    {"button 1", false, "control50:28 src=0"},
    {"button id 5", false, "control50:27 src=0"},
    {"button \"OK\"", false, "control50:28 src=0"},
    {"card button 1", false, "control50:28/46 src=0"},
    {"bg field 2 of card 3", false, "card46:28 control60:28/45 src=0"},
    {"card 2", false, "card46:28 src=0"},
    {"stack \"a\" of stack \"b\"", false, "stack41:28 stack41:28 src=0"},
    {"group 1 of group 2", false, "group48:28 group48:28 src=0"},
    {"the second marked card", false, "card46:12 marked src=0"},
    {"url \"file:x\"", false, "url30:28 src=0"},
    {"alias \"x\"", false, "src=0"},
    {"the clickline", false, "src=25"},
    {"the target()", false, "src=6"},
    {"me", false, "src=4"},
    {"this me", false, "src=27"},
    {"the owner of button 1", false, "src=26 expr"},
    {"word 1 of line 2 of me", false, "61:28 65:28 src=4"},
    {"button 1 into", false, "control50:28 src=0"},
    {"line 1 of -5", false, "61:28 src=0 expr"},

    {"word 1 of char 2 of \"x\"", false, "37,1,8"},
    {"line 1 of line 2 of \"x\"", false, "37,1,8"},
    {"line 2", false, "41,1,1"},
    {"", false, "41,1,1"},
    {"first line to 3 of \"x\"", false, "39,1,7"},
    {"buttons 1", false, "41,1,1"},
    {"line 2 into x", false, "38,1,6"},
    {"line 1 of me of \"x\"", false, "35,1,14"},
    {"me \"x\"", false, "src=4"},
    {"word 1 of (", false, "36,1,8"},
    {"the target(", false, "36,1,5"},
    {"line of \"x\"", false, "43,1,1"},
    {"line 1 to of \"x\"", false, "42,1,8"},
    {"owner button 1", false, "297,1,1"},
    {"owner of line 2", false, "290,1,10"},
    {"button 1 of 5", false, "41,1,10"},
    {"line 2 of v", true, "44,1,8"},
    {"line 2 of the v", true, "44,1,11"},
};

TEST_F(ChunkParseTest, ComponentsSelectorsAndErrors) {
  for (const ParseCase &entry : kParses) {
    SCOPED_TRACE(entry.text);
    // The error list is shared by all rows, and parseChunk doesn't empty it; errors left from an
    // earlier row could otherwise be taken for this row's.
    KrParseErrors->clear();
    const KrParseStatus status = parseChunk(entry.text, entry.destination);
    // The status decides how the expected string is read. A row that expects an error but parses
    // still fails, since its description can't equal "37,1,8".
    if (status == kKrParseStatusNormal) {
      EXPECT_EQ(Describe(*m_chunk), entry.structure);
    } else {
      EXPECT_EQ(status, kKrParseStatusError);
      EXPECT_EQ(lastError(*KrParseErrors), entry.structure);
    }
  }
}

// A chunk ends where its object components end, leaving the rest of the
// line to the caller.
TEST_F(ChunkParseTest, ObjectChunkLeavesTheRest) {
  ASSERT_EQ(parseChunk("field 1 into x", false), kKrParseStatusNormal);
  KrCharClass token_class;
  // The same reader goes on from where the chunk stopped, so this must come before any other
  // parseChunk, which would start it on a new text.
  ASSERT_EQ(m_reader.next(token_class), kKrParseStatusNormal);
  EXPECT_TRUE(m_reader.tokenIs("into"));
}

struct PredicateCase {
  const char *text;
  KrChunkType innermost;
  bool line_only;
  bool text_or_function;
};

// An innermost type of 0 means no text component. "the clickline" has none, yet counts as text and
// as line only, while "the clickfield" is neither.
const PredicateCase kPredicates[] = {
    {"char 2 of line 1 of \"x\"", kKrChunkChar, false, true},
    {"word 2 of item 1 of \"x\"", kKrChunkItem, false, true},
    {"line 3 of \"x\"", kKrChunkLine, true, true},
    {"the clickline", 0, true, true},
    {"the clickfield", 0, false, false},
    {"byte 1 of \"x\"", kKrChunkByte, false, true},
    {"button 1", 0, false, false},
};

TEST_F(ChunkParseTest, WhatAChunkIsMadeOf) {
  for (const PredicateCase &entry : kPredicates) {
    SCOPED_TRACE(entry.text);
    // The checks below need a chunk that parsed, so a failure here ends the test and skips the
    // remaining rows.
    ASSERT_EQ(parseChunk(entry.text, false), kKrParseStatusNormal);
    EXPECT_EQ(m_chunk->getInnermostTextType(), entry.innermost);
    EXPECT_EQ(m_chunk->isLineOnly(), entry.line_only);
    EXPECT_EQ(m_chunk->isTextFunctionOrText(), entry.text_or_function);
  }
}

TEST(ChunkTypes, MapOntoTextChunkKinds) {
  struct Case {
    KrChunkType type;
    uint32_t kind;
  };
  // The kinds aren't simply the type less 61: word is type 65 but kind 5, and trueword is type 66
  // but kind 4. A type that isn't text, such as button, gives 0, the same as line.
  const Case cases[] = {{kKrChunkLine, 0},      {kKrChunkParagraph, 1}, {kKrChunkSentence, 2}, {kKrChunkItem, 3},
                        {kKrChunkTrueWord, 4},  {kKrChunkWord, 5},      {kKrChunkToken, 6},    {kKrChunkChar, 7},
                        {kKrChunkCodepoint, 8}, {kKrChunkCodeunit, 9},  {kKrChunkByte, 10},    {kKrChunkButton, 0}};
  for (const Case &entry : cases) EXPECT_EQ(KrChunkKindForType(entry.type), entry.kind) << entry.type;
}

TEST(ChunkSelectors, Classes) {
  // The pairs sit at the edges of the ranges: 7 and 8 fall in different classes, 25 is the last to
  // give 26, and 27 and 28 give themselves. 26 and the values tested from 29 up give 73.
  const uint32_t cases[][2] = {{0, 0},   {1, 8},   {7, 8},   {8, 26},  {11, 26}, {25, 26},
                               {27, 27}, {28, 28}, {26, 73}, {29, 73}, {72, 73}};
  for (const auto &entry : cases) EXPECT_EQ(KrChunkSelectorClass(entry[0]), entry[1]) << entry[0];
}

}  // namespace
