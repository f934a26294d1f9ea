// The script reader: snippets read into their tokens with classes, texts,
// lines and columns, or into the numbered parse error they must give; the
// look-ups through the keyword and constant tables; backing up and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/script-point.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Runs readers over short texts and compares what comes back as plain strings. Start puts a text
// into a reader, Read drives it to the end or to an error and writes all tokens into one line, and
// ParseErrors renders the shared parse error list, so a table row can hold both expected results.
// That list fills up from read to read, so the table-driven reads clear it first, and the fixture
// creates and deletes it around each test. Tests of positions, copies and look-ups step a reader
// by hand, calling next first where they need a current token.
std::string Utf8Of(__KrString *string) {
  char *bytes = nullptr;
  uint32_t byte_count = 0;
  EXPECT_TRUE(KrStringConvertToUTF8(string, bytes, byte_count));
  std::string text(bytes, byte_count);
  KrMemoryDeallocate(bytes);
  return text;
}

std::string Utf8(const char16_t *units, uint32_t count) {
  KrAutoValue<__KrString> string;
  EXPECT_TRUE(KrStringCreateWithChars(units, count, string.out()));
  return Utf8Of(string.get());
}

std::string ParseErrors() {
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(KrParseErrors->copyAsString(text.out()));
  return Utf8Of(text.get());
}

class ScriptPointTest : public KrFoundationTest {
 protected:
  void SetUp() override { ASSERT_TRUE(KrErrorListsCreate()); }
  void TearDown() override {
    // The error lists go before the base fixture is torn down, the reverse of the order in which
    // they were set up.
    KrErrorListsDelete();
    KrFoundationTest::TearDown();
  }

  // A reader over UTF-16 text, at line 1, column 1.
  void Start(KrScriptPoint &reader, const std::u16string &text) {
    KrAutoValue<__KrString> string;
    ASSERT_TRUE(KrStringCreateWithChars(text.data(), uint32_t(text.size()), string.out()));
    ASSERT_TRUE(reader.initForObjectText(string.get(), nullptr, nullptr));
  }

  // Every token as "class:text@line,column" (the column after the token),
  // "|" for a statement end (skipped to the next), "$" for the end of the
  // text and "!" for an error; tokens separated by blanks.
  std::string Read(const std::u16string &text, bool tag_mode = false, bool escapes = false) {
    KrScriptPoint reader;
    Start(reader, text);
    reader.setTagMode(tag_mode);
    reader.setEscapes(escapes);
    std::string tokens;
    // The limit turns a reader that stops moving forward into a test failure instead of an endless
    // loop. A text of more than 1000 tokens and statement ends would hit it too.
    for (int guard = 0; guard < 1000; ++guard) {
      if (!tokens.empty()) tokens += ' ';
      KrCharClass char_class;
      switch (reader.next(char_class)) {
        case kKrParseStatusNormal:
          tokens += std::to_string(char_class) + ":" + Utf8(reader.getTokenChars(), reader.getTokenLength()) + "@" +
                    std::to_string(reader.getLine()) + "," + std::to_string(reader.getColumn());
          // The class handed out by next and the one the reader keeps must agree for each token.
          EXPECT_EQ(reader.getTokenClass(), char_class);
          continue;
        case kKrParseStatusEndOfLine:
          tokens += "|";
          // Moves past the statement end. With more text after it the loop goes on; otherwise "$"
          // follows the bar at once. An empty line gives a bar of its own, so "b\n\rc" reads as b,
          // two bars, then c on the line after the empty one.
          if (reader.skipToStatementEnd() == kKrParseStatusNormal) continue;
          tokens += " $";
          return tokens;
        case kKrParseStatusEndOfText:
          return tokens + "$";
        default:
          return tokens + "!";
      }
    }
    ADD_FAILURE() << "the reader did not come to an end";
    return tokens;
  }
};

struct Case {
  // The pointer ends at the first zero unit, so texts with a zero inside need the separate
  // ZeroCase table.
  const char16_t *text;
  const char *tokens;
  // The whole error list as ParseErrors writes it; empty means that the read must add no error.
  const char *errors;
};

// Columns count UTF-16 units and stand after the token: U+1D400 followed by x takes three units
// and ends at column 4. A number token isn't checked for form: ".5x9y" gives ".5x9" and breaks
// only at y. A quoted token leaves out its quotes but counts them, so "x;y" opening at column 3
// ends at column 8. Errors are placed at the start of the token before: in "a\"b" the backslash is
// plain text, the second quote closes the string, and the last quote opens one that never closes,
// reported at column 5, where b starts.
const Case kCases[] = {
    {u"", "$", ""},
    {u"   \t ", "$", ""},
    {u"put 3 into x", "15:put@1,4 8:3@1,6 15:into@1,11 15:x@1,13 $", ""},
    // Comments: two minus signs, a hash, two slashes; a single minus or slash is a token.
    {u"a--b\nc", "15:a@1,2 | 15:c@2,2 $", ""},
    {u"a--b", "15:a@1,2 $", ""},
    {u"a - b", "15:a@1,2 7:-@1,4 15:b@1,6 $", ""},
    {u"a#b\nc", "15:a@1,2 | 15:c@2,2 $", ""},
    {u"a // b\nc", "15:a@1,2 | 15:c@2,2 $", ""},
    {u"a / b", "15:a@1,2 6:/@1,4 15:b@1,6 $", ""},
    {u"a /* x\r\ny */ b", "15:a@1,2 15:b@2,7 $", ""},
    {u"/**/x", "15:x@1,6 $", ""},
    // Continuations: the rest of the line is ignored, the statement goes on.
    {u"put \\ ignored\n  x", "15:put@1,4 15:x@2,4 $", ""},
    {u"a \u00AC\r\nb", "15:a@1,2 15:b@2,2 $", ""},
    {u"a \\", "15:a@1,2 $", ""},
    // Line ends: CR LF is one line, LF CR two, a lone CR one; ; ends a statement.
    {u"a\r\nb\n\rc\rd", "15:a@1,2 | 15:b@2,2 | | 15:c@4,2 | 15:d@5,2 $", ""},
    {u"a;b", "15:a@1,2 | 15:b@1,4 $", ""},
    {u"a \"x;y\" b", "15:a@1,2 17:x;y@1,8 15:b@1,10 $", ""},
    // Numbers.
    {u"1e+5 0x1F 3.14 12abc 1e x", "8:1e+5@1,5 8:0x1F@1,10 8:3.14@1,15 8:12abc@1,21 8:1e@1,24 15:x@1,26 $", ""},
    {u"1.2.3 4E-2", "8:1.2.3@1,6 8:4E-2@1,11 $", ""},
    {u".5x9y", "8:.5x9@1,5 15:y@1,6 $", ""},
    // Words.
    {u"$# $abc it's a_b2 ?x? @w", "15:$#@1,3 15:$abc@1,8 15:it's@1,13 15:a_b2@1,18 15:?x?@1,22 15:@w@1,25 $", ""},
    {u"$#x", "15:$#@1,3 15:x@1,4 $", ""},
    {u"\u00E9t\u00E9 \u03B1\u03B2", "15:\u00E9t\u00E9@1,4 15:\u03B1\u03B2@1,7 $", ""},
    {u"\u0131\u0152", "15:\u0131\u0152@1,3 $", ""},
    // Operators run together; everything else is one character.
    {u"a<>b <= && \u2260 ! ~", "15:a@1,2 6:<>@1,4 15:b@1,5 6:<=@1,8 6:&&@1,11 6:\u2260@1,13 6:!@1,15 6:~@1,17 $", ""},
    {u"f(x, y)[1]{}", "15:f@1,2 9:(@1,3 15:x@1,4 13:,@1,5 15:y@1,7 10:)@1,8 11:[@1,9 8:1@1,10 12:]@1,11 "
                      "18:{@1,12 19:}@1,13 $", ""},
    {u"\u00D7 \u00A4", "0:\u00D7@1,2 0:\u00A4@1,4 $", ""},
    {u"\u00A0x\u00A0", "15:x@1,3 $", ""},
    // Quoted strings.
    {u"\"\" \"a b\"", "17:@1,3 17:a b@1,9 $", ""},
    {u"put \"abc\nx", "15:put@1,4 !", "268,1,1,abc"},
    {u"x \"abc", "15:x@1,2 !", "268,1,1,abc"},
    {u"\"a\\\"b\"", "17:a\\@1,5 15:b@1,6 !", "268,1,5"},
    // Block comments that do not close leave the reader at their start.
    {u"a /* never closed", "15:a@1,2 !", "267,1,1"},
    {u"a\n/* x\n y", "15:a@1,2 | !", "267,2,1"},
    // Outside the Basic Multilingual Plane, and unpaired surrogates.
    {u"\U0001D400x \U0001F600", "15:\U0001D400x@1,4 0:\U0001F600@1,7 $", ""},
    // Control characters other than tab and line ends are word characters.
    {u"a\x01" u"b\x0B", "15:a\x01" "b\x0B@1,5 $", ""},
    // Blanks and words longer than the sixteen units read at once, and words
    // that go on past their ASCII letters and digits.
    {u"                    x", "15:x@1,22 $", ""},
    {u"put abcdefghijklmnopqrstuvwxyz0123 \u00E9", "15:put@1,4 15:abcdefghijklmnopqrstuvwxyz0123@1,35 15:\u00E9@1,37 $",
     ""},
    {u"abcdefghijklmno_pqrstu\u00E9v\u0301w\u4E00 x", "15:abcdefghijklmno_pqrstu\u00E9v\u0301w\u4E00@1,28 15:x@1,30 $", ""},
    {u"go a.b?c it's $x x\u00D0 \u00D0x \u00D7y", "15:go@1,3 15:a.b?c@1,9 15:it's@1,14 15:$x@1,17 15:x\u00D0@1,20 "
     "15:\u00D0x@1,23 0:\u00D7@1,25 15:y@1,26 $", ""},
    {u"alpha\r\nbeta\n\rgamma\rdelta epsilon zeta", "15:alpha@1,6 | 15:beta@2,5 | | 15:gamma@4,6 | 15:delta@5,6 "
     "15:epsilon@5,14 15:zeta@5,19 $", ""},
};

TEST_F(ScriptPointTest, SnippetsReadIntoTheirTokensOrErrors) {
  for (const Case &c : kCases) {
    const std::u16string text = c.text;
    SCOPED_TRACE(Utf8(text.data(), uint32_t(text.size())));
    // Errors add up in the shared list, so without this a failing snippet would also show in the
    // comparisons of the snippets after it.
    KrParseErrors->clear();
    EXPECT_EQ(Read(text), c.tokens);
    EXPECT_EQ(ParseErrors(), c.errors);
  }
}

// The same snippets with blanks after them, so that every token has many
// units after it. Nothing changes but the hint of a string that runs to the
// end, which takes the blanks too.
TEST_F(ScriptPointTest, SnippetsReadTheSameFarFromTheTextsEnd) {
  // Cuts the text at its third comma, which comes before the hint: "268,1,1,abc" becomes
  // "268,1,1". With only two commas, or an empty text, the last search finds nothing and the text
  // stays whole. Both sides go through it, since "268,1,5" has no hint in the table but gets one
  // made of blanks here.
  const auto without_hint = [](std::string errors) {
    const size_t hint = errors.find(',', errors.find(',', errors.find(',') + 1) + 1);
    return hint == std::string::npos ? errors : errors.substr(0, hint);
  };
  for (const Case &c : kCases) {
    // Forty blanks are more than the sixteen units read at once, so this reaches the block reading
    // that a short text near its end can't.
    const std::u16string text = std::u16string(c.text) + std::u16string(40, u' ');
    SCOPED_TRACE(Utf8(text.data(), uint32_t(text.size())));
    KrParseErrors->clear();
    EXPECT_EQ(Read(text), c.tokens);
    EXPECT_EQ(without_hint(ParseErrors()), without_hint(c.errors));
  }
}

TEST_F(ScriptPointTest, AZeroUnitInsideTheTextEndsIt) {
  // The explicit length keeps the zero and what follows it in the string; built from the bare
  // literal, the text would be only "ab".
  const std::u16string text(u"ab\0cd", 5);
  EXPECT_EQ(Read(text), "15:ab@1,3 $");
  KrScriptPoint reader;
  Start(reader, text);
  EXPECT_EQ(reader.getLength(), 2u);

  // Nothing after the zero is seen, not even by a look ahead: a comment
  // start, a string or a statement split across it is no such thing.
  struct ZeroCase {
    // Held as a string with its length, because a pointer would lose everything from the zero on.
    std::u16string text;
    const char *tokens;
    const char *errors;
  };
  // Each zero splits something that would read differently if joined. Without it the first text
  // would hold two minus signs and so a comment; with it the single minus stays an operator. In
  // "12e\0+5" the sign can't join the number, which ends as 12e at column 4. In the fifth text the
  // line end lies behind the zero, so no bar appears.
  const ZeroCase kZeroCases[] = {
      {std::u16string(u"a -\0- b", 7), "15:a@1,2 7:-@1,4 $", ""},
      {std::u16string(u"a /\0* b */", 10), "15:a@1,2 6:/@1,4 $", ""},
      {std::u16string(u"put \"ab\0cd\"", 11), "15:put@1,4 !", "268,1,1,ab"},
      {std::u16string(u"/* ab\0 */ x", 11), "!", "267,1,1"},
      {std::u16string(u"x # ab\0\ny", 9), "15:x@1,2 $", ""},
      {std::u16string(u"12e\0+5", 6), "8:12e@1,4 $", ""},
      {std::u16string(u"put abcdefghij\0klmnopqrstuvwxyz", 31), "15:put@1,4 15:abcdefghij@1,15 $", ""},
      {std::u16string(u"put \"ab\0cd\" and more text", 25), "15:put@1,4 !", "268,1,1,ab"},
  };
  for (const ZeroCase &c : kZeroCases) {
    SCOPED_TRACE(c.tokens);
    KrParseErrors->clear();
    EXPECT_EQ(Read(c.text), c.tokens);
    EXPECT_EQ(ParseErrors(), c.errors);
  }
}

TEST_F(ScriptPointTest, UnpairedSurrogatesAreCodePointsOfTheirOwn) {
  // The last two units are a low surrogate followed by a high one, which is the wrong order for a
  // pair, so they must come out as two tokens. The low one also ends the word a before it.
  const std::u16string text = {0xD800, u' ', u'a', 0xDC00, 0xDBFF};
  KrScriptPoint reader;
  Start(reader, text);
  struct Token {
    KrCharClass char_class;
    // The reader's position in units after the token, not where the token starts.
    uint32_t position;
    uint32_t length;
  };
  const Token kTokens[] = {{kKrCharClassOther, 1, 1}, {kKrCharClassWord, 3, 1}, {kKrCharClassOther, 4, 1},
                           {kKrCharClassOther, 5, 1}};
  for (const Token &token : kTokens) {
    KrCharClass char_class;
    ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
    EXPECT_EQ(char_class, token.char_class);
    EXPECT_EQ(reader.getPosition(), token.position);
    EXPECT_EQ(reader.getTokenLength(), token.length);
  }
  KrCharClass char_class;
  EXPECT_EQ(reader.next(char_class), kKrParseStatusEndOfText);
}

TEST_F(ScriptPointTest, EscapesLetAContinuationTakeTheNextCharacter) {
  // With escapes on, the backslash keeps the quote after it from closing the string, and the
  // backslash itself stays in the token's text. In the second text it has nothing to take, so the
  // string never closes and the read fails.
  EXPECT_EQ(Read(u"\"a\\\"b\" c", false, true), "17:a\\\"b@1,7 15:c@1,9 $");
  EXPECT_EQ(Read(u"\"a\\", false, true), "!");
}

TEST_F(ScriptPointTest, TagModeReadsTheTextOutsideTagsAsOneToken) {
  // A text token takes in the opening tag after it when it counts columns: nine units of text and
  // the five of "<?qiv" end at column 15. The closing "?>" ends a statement, and the line end
  // right behind it isn't part of the next text token.
  EXPECT_EQ(Read(u"<p>hi</p><?qiv put 1 ?>\nafter<?bx x", true),
            "20:<p>hi</p>@1,15 15:put@1,19 8:1@1,21 | 20:after@2,10 15:x@2,12 $");
  // An opening tag inside an HTML comment is plain text, so the token runs on to "<?brindlex".
  EXPECT_EQ(Read(u"<!-- <?qiv --> <?brindlex a", true), "20:<!-- <?qiv --> @1,26 15:a@1,28 $");
  // No text stands before the tag, so no text token comes out. A question mark without ">" after
  // it doesn't close the tag and stays in the word.
  EXPECT_EQ(Read(u"<?qiv a?b", true), "15:a?b@1,10 $");
}

TEST_F(ScriptPointTest, OverlongLinesAndTokensKeepTheirPositionsAtTheLimit) {
  // 70000 units are more than a column can hold (65535) on each of the three stretches: a word, a
  // run of blanks and an open string. The token's length isn't limited in that way and stays
  // exact.
  std::u16string text(70000, u'a');
  text += u" b\n" + std::u16string(70000, u' ') + u"c \"" + std::u16string(70000, u'd');
  KrScriptPoint reader;
  Start(reader, text);
  KrCharClass char_class;
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  EXPECT_EQ(reader.getTokenLength(), 70000u);
  EXPECT_EQ(reader.getColumn(), UINT16_MAX);
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  EXPECT_EQ(reader.getColumn(), UINT16_MAX);
  ASSERT_EQ(reader.nextAcrossLines(char_class), kKrParseStatusNormal);
  EXPECT_EQ(reader.getLine(), 2);
  EXPECT_EQ(reader.getColumn(), UINT16_MAX);
  EXPECT_EQ(reader.next(char_class), kKrParseStatusError);
  // Only the number and line are compared; the column and the very long hint are left out.
  EXPECT_EQ(ParseErrors().substr(0, 6), "268,2,");
}

TEST_F(ScriptPointTest, LinesStopAtTheirLargestValue) {
  std::u16string text;
  for (int line = 0; line < 40000; ++line) text += u"\n";
  text += u"x";
  KrScriptPoint reader;
  Start(reader, text);
  KrCharClass char_class;
  ASSERT_EQ(reader.nextAcrossLines(char_class), kKrParseStatusNormal);
  EXPECT_EQ(reader.getLine(), INT16_MAX);
}

TEST_F(ScriptPointTest, BackupUndoesOneOrTwoTokens) {
  KrScriptPoint reader;
  Start(reader, u"put  x into y");
  KrCharClass char_class;
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  // The comparison ignores case; the text has "into".
  EXPECT_TRUE(reader.tokenIs("INTO"));
  EXPECT_EQ(reader.getColumn(), 12);
  // Goes back to the start of the token, not to the end of the one before: "into" covers columns 8
  // to 11, so the column falls from 12 to 8. The token is emptied. The second call reaches the
  // start of x at column 6, and reading on from there gives the same tokens again.
  reader.backup();
  EXPECT_TRUE(reader.tokenIsEmpty());
  EXPECT_EQ(reader.getColumn(), 8);
  reader.backup();
  EXPECT_EQ(reader.getColumn(), 6);
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  EXPECT_TRUE(reader.tokenIs("x"));
  EXPECT_EQ(reader.getColumn(), 7);
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  EXPECT_TRUE(reader.tokenIs("into"));
}

TEST_F(ScriptPointTest, CopiesAndAssignedReadersSaveAReadingPoint) {
  KrScriptPoint reader;
  Start(reader, u"a b c");
  KrCharClass char_class;
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  // Compares addresses: the token as a name and the token as a string must share one string
  // object.
  EXPECT_EQ(KrNameGetString(reader.getToken()), reader.getTokenString());

  KrScriptPoint saved;
  saved.initCopy(reader);
  // A copy takes the token's text but not its class, so code that needs the class must keep it or
  // read the token again.
  EXPECT_EQ(saved.getTokenClass(), kKrCharClassOther);
  EXPECT_TRUE(saved.tokenIs("a"));
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  EXPECT_TRUE(reader.tokenIs("c"));

  // Takes the reader back to where the copy was made, undoing two reads: column 2, just after a.
  reader.assign(saved);
  EXPECT_TRUE(reader.tokenIs("a"));
  EXPECT_EQ(reader.getColumn(), 2);
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  EXPECT_TRUE(reader.tokenIs("b"));
  // The copy reads on by itself after the original is gone.
  reader.destroy();
  ASSERT_EQ(saved.next(char_class), kKrParseStatusNormal);
  EXPECT_TRUE(saved.tokenIs("b"));
}

TEST_F(ScriptPointTest, ReadersOverDataAndText) {
  // Data without its zero unit is read from a copy that has one.
  const char16_t units[] = {u'o', u'n', u' ', u'x'};
  KrAutoValue<__KrData> data;
  // sizeof counts the four units and no ending zero, so this data isn't terminated.
  ASSERT_TRUE(KrDataCreateWithBytes(units, sizeof(units), data.out()));
  KrScriptPoint reader;
  ASSERT_TRUE(reader.initForScript(data.get(), nullptr, nullptr));
  EXPECT_EQ(reader.getLength(), 4u);
  EXPECT_EQ(reader.getLine(), 1);
  KrCharClass char_class;
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  EXPECT_TRUE(reader.tokenIs("on"));
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  EXPECT_TRUE(reader.tokenIs("x"));
  EXPECT_EQ(reader.next(char_class), kKrParseStatusEndOfText);

  // Mutable data is copied, so that changing it leaves the reader's text alone.
  KrAutoValue<__KrData> open;
  // This data does end in a zero unit, so it could be read in place; being mutable, it has to be
  // copied all the same.
  ASSERT_TRUE(KrDataCreateMutable(0, open.out()));
  const char16_t terminated[] = {u'a', 0};
  ASSERT_TRUE(KrDataAppendBytes(open.get(), terminated, sizeof(terminated)));
  KrScriptPoint copied;
  ASSERT_TRUE(copied.initForScript(open.get(), nullptr, nullptr));
  const char16_t other[] = {u'b', 0};
  ASSERT_TRUE(KrDataAppendBytes(open.get(), other, sizeof(other)));
  // Changes the first byte of the data after the reader was set up. A reader still looking at
  // these bytes would no longer read a.
  KrDataGetBytePtr(open.get())[0] = 'z';
  ASSERT_EQ(copied.next(char_class), kKrParseStatusNormal);
  EXPECT_TRUE(copied.tokenIs("a"));

  KrAutoValue<__KrString> text(KrTestString("go"));
  KrScriptPoint plain;
  ASSERT_TRUE(plain.initWithText(text.get()));
  EXPECT_EQ(plain.getLine(), 0);
  EXPECT_EQ(plain.getColumn(), 0);
  ASSERT_EQ(plain.next(char_class), kKrParseStatusNormal);
  EXPECT_EQ(plain.getColumn(), 2);

  KrScriptPoint empty;
  ASSERT_TRUE(empty.initForScript(kKrEmptyData, nullptr, nullptr));
  EXPECT_EQ(empty.next(char_class), kKrParseStatusEndOfText);
}

TEST_F(ScriptPointTest, ReadersForAContextTakeItsObjectHandlerListAndHandler) {
  // Made-up addresses that are only stored and compared. Nothing called in this test may follow
  // them.
  KrObject *object = reinterpret_cast<KrObject *>(0x10);
  KrScriptHandlerList *handler_list = reinterpret_cast<KrScriptHandlerList *>(0x20);
  KrScriptHandler *handler = reinterpret_cast<KrScriptHandler *>(0x30);
  KrExecContext context(object, handler_list, handler);
  KrAutoValue<__KrString> text(KrTestString("x + 1"));
  KrScriptPoint reader;
  ASSERT_TRUE(reader.initForContext(context, text.get()));
  EXPECT_EQ(reader.getObject(), object);
  EXPECT_EQ(reader.getHandlerList(), handler_list);
  EXPECT_EQ(reader.getHandler(), handler);
  EXPECT_EQ(reader.getLine(), 0);
  EXPECT_EQ(reader.getColumn(), 0);
  KrScriptPoint copy;
  copy.initCopy(reader);
  EXPECT_EQ(copy.getHandler(), handler);
  KrScriptPoint empty;
  // Has no text, so the first read ends at once, but it still carries the context's handler list.
  ASSERT_TRUE(empty.initEmptyForContext(context));
  EXPECT_EQ(empty.getHandlerList(), handler_list);
  KrCharClass char_class;
  EXPECT_EQ(empty.next(char_class), kKrParseStatusEndOfText);
}

TEST_F(ScriptPointTest, ErrorsWithoutErrorListsStillFailTheRead) {
  // With the lists gone an error can't be recorded, yet next must still report it by its status.
  // They are created again at the end because TearDown deletes them.
  KrErrorListsDelete();
  for (const char16_t *text : {u"\"open", u"/* open"}) {
    KrScriptPoint reader;
    Start(reader, text);
    KrCharClass char_class;
    EXPECT_EQ(reader.next(char_class), kKrParseStatusError);
  }
  ASSERT_TRUE(KrErrorListsCreate());
}

TEST_F(ScriptPointTest, StepsOverCodePoints) {
  KrScriptPoint reader;
  Start(reader, u"a\U0001F600b");
  EXPECT_EQ(reader.getCodepoint(), u'a');
  // The peeks count in code points, while positions count in units: U+1F600 fills units 1 and 2,
  // so b is two code points ahead but at position 3. Looking past the end gives 0.
  EXPECT_EQ(reader.peek(), 0x1F600u);
  EXPECT_EQ(reader.peekAt(2), u'b');
  EXPECT_EQ(reader.peekAt(3), 0u);
  EXPECT_EQ(reader.peekAt(9), 0u);
  reader.advance(2);
  EXPECT_EQ(reader.getPosition(), 3u);
  EXPECT_EQ(reader.getCodepoint(), u'b');
  // Steps and positions beyond the end stop at the text's length of 4, where the code point reads
  // as 0.
  reader.advance(5);
  EXPECT_EQ(reader.getPosition(), 4u);
  EXPECT_EQ(reader.getCodepoint(), 0u);
  reader.setPosition(100);
  EXPECT_EQ(reader.getPosition(), 4u);
  reader.setPosition(1);
  EXPECT_EQ(reader.getCodepoint(), 0x1F600u);
}

TEST_F(ScriptPointTest, CharacterClasses) {
  struct ClassCase {
    uint32_t codepoint;
    KrCharClass char_class;
  };
  // Rows sit on the edges of ranges, such as 0xFB02 (a word character) beside 0xFB03 (not one).
  // The minus has a class apart from the other operators, since two of them start a comment, and
  // the dot counts as a number, which lets ".5" begin one.
  const ClassCase kClasses[] = {
      {0, kKrCharClassEndOfText},    {'\n', kKrCharClassLineEnd},       {'\r', kKrCharClassLineEnd},
      {'\t', kKrCharClassBlank},      {0xA0, kKrCharClassBlank},         {'#', kKrCharClassComment},
      {'|', kKrCharClassOperator},    {'-', kKrCharClassMinus},          {'.', kKrCharClassNumber},
      {';', kKrCharClassSeparator},   {'\\', kKrCharClassContinuation},  {0xA8, kKrCharClassContinuation},
      {'"', kKrCharClassQuote},       {'?', kKrCharClassQuestion},       {0x7F, kKrCharClassWord},
      {0x85, kKrCharClassOther},      {0xD7, kKrCharClassOther},         {0xFF, kKrCharClassWord},
      {0xAA, kKrCharClassWord},       {0x2264, kKrCharClassOperator},    {0x2265, kKrCharClassOperator},
      {0x20AC, kKrCharClassWord},     {0xFB02, kKrCharClassWord},        {0xFB03, kKrCharClassOther},
      {0x0130, kKrCharClassOther},    {0x1F600, kKrCharClassOther},      {0xD800, kKrCharClassOther},
  };
  for (const ClassCase &c : kClasses) EXPECT_EQ(KrScriptPoint::classOf(c.codepoint), c.char_class) << c.codepoint;
  // Goes through the whole Unicode range, surrogates included, to show that class number 1 is
  // never given to a character.
  for (uint32_t codepoint = 0; codepoint < 0x110000; ++codepoint)
    EXPECT_NE(KrScriptPoint::classOf(codepoint), 1u) << codepoint;
}

TEST_F(ScriptPointTest, WordsResolveThroughTheTables) {
  struct LookupCase {
    const char16_t *text;
    uint32_t table;
    KrParseStatus status;
    KrTokenType type;
    uint16_t id;
  };
  // Words match whole and without regard to case: CONTAINS is found, contain isn't. The quoted
  // "is" has the same text as the bare word once its quotes are gone, so the look-up must go by
  // the token's class as well. Table 99 doesn't exist and gives no match. Type and id in the rows
  // without a match are fillers that aren't compared.
  const LookupCase kLookups[] = {
      {u"CONTAINS", 8, kKrParseStatusNormal, kKrTokenTypeBinaryOperator, kKrOperatorContains},
      {u"contain", 8, kKrParseStatusNoMatch, kKrTokenTypeWord, 0},
      {u"\"is\"", 8, kKrParseStatusNoMatch, kKrTokenTypeWord, 0},
      {u"\u2260", 8, kKrParseStatusNormal, kKrTokenTypeBinaryOperator, kKrOperatorNotEqual},
      {u"\u2264", 8, kKrParseStatusNormal, kKrTokenTypeBinaryOperator, kKrOperatorLessOrEqual},
      {u"\u2265", 8, kKrParseStatusNormal, kKrTokenTypeBinaryOperator, kKrOperatorGreaterOrEqual},
      {u"\u00AD", 8, kKrParseStatusNormal, kKrTokenTypeBinaryOperator, kKrOperatorNotEqual},
      {u"<>", 8, kKrParseStatusNormal, kKrTokenTypeBinaryOperator, kKrOperatorNotEqual},
      {u"Put", 3, kKrParseStatusNormal, kKrTokenTypeCommand, kKrCommandPut},
      {u"p\u00FCt", 3, kKrParseStatusNoMatch, kKrTokenTypeWord, 0},
      {u"put", 99, kKrParseStatusNoMatch, kKrTokenTypeWord, 0},
  };
  for (const LookupCase &c : kLookups) {
    SCOPED_TRACE(Utf8(c.text, uint32_t(std::u16string(c.text).size())));
    KrScriptPoint reader;
    Start(reader, c.text);
    KrCharClass char_class;
    ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
    const KrKeywordEntry *entry = nullptr;
    ASSERT_EQ(reader.lookup(c.table, entry), c.status);
    // Without a match the entry isn't set, so it must not be read.
    if (c.status != kKrParseStatusNormal) continue;
    EXPECT_EQ(entry->type, c.type);
    EXPECT_EQ(entry->id, c.id);
  }
  // A token longer than every row matches none.
  KrScriptPoint reader;
  Start(reader, std::u16string(100000, u'a'));
  KrCharClass char_class;
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  const KrKeywordEntry *entry = nullptr;
  EXPECT_EQ(reader.lookup(8, entry), kKrParseStatusNoMatch);
  uint32_t index = 0;
  EXPECT_EQ(reader.findConstant(index), kKrParseStatusNoMatch);
}

TEST_F(ScriptPointTest, SkipTokenKeepsOnlyTheExpectedKeyword) {
  KrScriptPoint reader;
  Start(reader, u"into x \"into\" to");
  // A token that doesn't fit is put back, so the position is 0 again and the next call sees the
  // same word. The call after it has the right type but the wrong preposition, which also fails;
  // only the exact pair moves the reader on.
  EXPECT_EQ(reader.skipToken(8, kKrTokenTypeTo), kKrParseStatusNoMatch);
  EXPECT_EQ(reader.getPosition(), 0u);
  EXPECT_EQ(reader.skipToken(8, kKrTokenTypePreposition, kKrPrepositionAfter), kKrParseStatusNoMatch);
  EXPECT_EQ(reader.skipToken(8, kKrTokenTypePreposition, kKrPrepositionInto), kKrParseStatusNormal);
  EXPECT_EQ(reader.skipToken(8, kKrTokenTypePreposition), kKrParseStatusNoMatch);
  KrCharClass char_class;
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  EXPECT_TRUE(reader.tokenIs("x"));
  // The quoted "into" isn't a keyword. The next read returns it as a quote token, which shows that
  // it was put back.
  EXPECT_EQ(reader.skipToken(8, kKrTokenTypePreposition), kKrParseStatusNoMatch);
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  EXPECT_EQ(char_class, kKrCharClassQuote);
  EXPECT_EQ(reader.skipToken(8, kKrTokenTypeTo), kKrParseStatusNormal);
  // At the end of the text the answer is the end status rather than a missing match, so callers
  // have to expect both.
  EXPECT_EQ(reader.skipToken(8, kKrTokenTypeTo), kKrParseStatusEndOfText);
}

TEST_F(ScriptPointTest, ConstantsAndSelfNamedConstants) {
  struct ConstantCase {
    const char16_t *text;
    bool found;
    bool self_named;
  };
  // A constant is found in any case, but counts as self-named only in its exact spelling: up
  // passes both checks, UP only the first. Being a constant isn't enough, as pi and return show,
  // and a quoted "up" is no constant at all.
  const ConstantCase kConstants[] = {
      {u"up", true, true},      {u"UP", true, false},    {u"done", true, true}, {u"true", true, true},
      {u"True", true, false},   {u"infinity", true, true}, {u"pi", true, false}, {u"return", true, false},
      {u"\"up\"", false, false}, {u"upp", false, false},  {u"empty", true, false},
  };
  for (const ConstantCase &c : kConstants) {
    SCOPED_TRACE(Utf8(c.text, uint32_t(std::u16string(c.text).size())));
    KrScriptPoint reader;
    Start(reader, c.text);
    KrCharClass char_class;
    ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
    uint32_t index = 0;
    EXPECT_EQ(reader.findConstant(index), c.found ? kKrParseStatusNormal : kKrParseStatusNoMatch);
    EXPECT_EQ(reader.isSelfNamedConstant(), c.self_named);
  }
}

TEST_F(ScriptPointTest, ConstantsBecomeLiteralsOfTheirValues) {
  struct ValueCase {
    const char16_t *text;
    KrValueTypeCode type;
    // Null marks a row that expects a number; otherwise the number is a filler and isn't compared.
    const char *name;
    double number;
  };
  const ValueCase kValues[] = {
      {u"pi", kKrValueTypeCodeNumber, nullptr, 3.141592653589793},
      {u"Scrollbarfactor", kKrValueTypeCodeNumber, nullptr, 65535},
      {u"infinity", kKrValueTypeCodeNumber, nullptr, HUGE_VAL},
      {u"crlf", kKrValueTypeCodeName, "\r\n", 0},
      {u"eof", kKrValueTypeCodeName, "\x04", 0},
      {u"quote", kKrValueTypeCodeName, "\"", 0},
      {u"up", kKrValueTypeCodeName, "up", 0},
  };
  for (const ValueCase &c : kValues) {
    SCOPED_TRACE(Utf8(c.text, uint32_t(std::u16string(c.text).size())));
    KrScriptPoint reader;
    Start(reader, c.text);
    KrCharClass char_class;
    ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
    KrExpression *node = nullptr;
    ASSERT_EQ(reader.lookupConstant(node), kKrParseStatusNormal);
    // The cast relies on lookupConstant making a literal node for each constant. The caller owns
    // that node and deletes it below.
    __KrValue *value = static_cast<KrLiteral *>(node)->getValue();
    EXPECT_EQ(KrValueGetTypeCode(value), c.type);
    EXPECT_NE(value->flags & kKrValueFlagInterned, 0u);
    if (c.name != nullptr) {
      EXPECT_TRUE(KrStringIsEqualToCString(KrNameGetString(static_cast<__KrName *>(value)), c.name,
                                           kKrStringOptionCompareExact));
    } else {
      EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(value)), c.number);
    }
    delete node;
  }

  struct SpecialCase {
    const char16_t *text;
    KrParseStatus status;
  };
  // The checks after the loop pick values by row number, 2 to 5, so new rows belong at the end.
  // The first two rows find no constant and leave their values null.
  const SpecialCase kSpecials[] = {{u"\"pi\"", kKrParseStatusNoMatch}, {u"pie", kKrParseStatusNoMatch},
                                   {u"null", kKrParseStatusNormal},    {u"empty", kKrParseStatusNormal},
                                   {u"TRUE", kKrParseStatusNormal},    {u"false", kKrParseStatusNormal}};
  __KrValue *values[std::size(kSpecials)] = {};
  for (size_t i = 0; i < std::size(kSpecials); ++i) {
    KrScriptPoint reader;
    Start(reader, kSpecials[i].text);
    KrCharClass char_class;
    ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
    KrExpression *node = nullptr;
    ASSERT_EQ(reader.lookupConstant(node), kSpecials[i].status);
    if (node == nullptr) continue;
    // Retained because the value must outlive the literal, which is deleted on the next line; the
    // loop at the end of the test gives it back.
    values[i] = KrValueRetain(static_cast<KrLiteral *>(node)->getValue());
    delete node;
  }
  ASSERT_EQ(KrValueGetTypeCode(values[2]), kKrValueTypeCodeName);
  __KrString *nul = KrNameGetString(static_cast<__KrName *>(values[2]));
  // The constant null is a name holding one zero unit, which is not the same as an empty string.
  ASSERT_EQ(KrStringGetLength(nul), 1u);
  EXPECT_EQ(KrStringGetCharAtIndex(nul, 0), 0);
  // Must be the shared empty string itself, not an equal one: the addresses are compared.
  EXPECT_EQ(values[3], static_cast<__KrValue *>(kKrEmptyString));
  EXPECT_EQ(values[4], kKrTrue);
  EXPECT_EQ(values[5], kKrFalse);
  for (__KrValue *value : values) KrValueRelease(value);
}

TEST_F(ScriptPointTest, ErrorsAtTheReaderGoBackToTheTokenBeforeAndHonourTheLock) {
  KrScriptPoint reader;
  Start(reader, u"put   xyz into");
  KrCharClass char_class;
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  ASSERT_EQ(reader.next(char_class), kKrParseStatusNormal);
  // The hint is the current token, xyz, but the place is the start of the token before it: put at
  // column 1, not xyz at column 7.
  KrParseErrors->addAtScriptPoint(117, reader);
  // While the lock is above zero errors are dropped, so 118 never reaches the list. It is a count,
  // raised and lowered by one, and must be lowered again or later errors would be lost as well.
  KrErrorLock += 1;
  KrParseErrors->addAtScriptPoint(118, reader);
  KrErrorLock -= 1;
  EXPECT_EQ(ParseErrors(), "117,1,1,xyz");
}

}  // namespace
