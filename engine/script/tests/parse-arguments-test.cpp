// The argument lists that commands and functions share: call arguments,
// user function argument lists, built-in function forms, chunk lists,
// modifier keys and delays, with the errors of each.
#include "engine/script/chunk.h"
#include "engine/script/tests/expression-fixture.h"

namespace {

// Runs short script texts through the argument parsers and checks the status, the nodes handed
// back, the first error code and the next token left in the reader. start() points the fixture's
// reader at a text, a parser consumes part of it, and rest() goes on from where that parser
// stopped, so it has to be called after the parse. Errors gather in the global KrParseErrors,
// which table loops clear before a case whose error code they compare.
class ParseArgumentsTest : public KrExpressionTest {
 protected:
  void start(const char *text) {
    KrAutoValue<__KrString> string(KrTestString(text));
    ASSERT_TRUE(m_reader.initForObjectText(string.get(), nullptr, nullptr));
  }
  // The next token left for the caller, or "" at a line end.
  std::string rest() {
    // Any status but normal gives "", so a line end and a token that can't be read look the same
    // to the caller.
    KrCharClass token_class;
    if (m_reader.next(token_class) != kKrParseStatusNormal) return "";
    return KrTestText(m_reader.getTokenString());
  }
  // Keeps what stands before the first comma. Without a comma find() answers npos and substr()
  // takes the whole text, so an empty error text stays empty.
  std::string firstCode() {
    const std::string first = firstError(*KrParseErrors);
    return first.substr(0, first.find(','));
  }
};

TEST_F(ParseArgumentsTest, FunctionArgumentFormsTakeTheirCountOrFail) {
  struct Case {
    const char *text;
    // False rows hold a parenthesised list, true rows the prefix form, where a word such as "of"
    // leads to a single operand.
    bool the_read;
    // Both bounds are inclusive: "(1, 2)" still parses with most at 2.
    uint32_t least;
    uint32_t most;
    bool parses;
    uint32_t count;
    const char *code;  // the first error, "" for none
  };
  // Missing the bounds and breaking the syntax differ. Three arguments against a most of 2 fail
  // without recording an error, while an eighth argument records 125, as the unclosed "(1" does.
  // An empty prefix form is accepted when least is 0, but once "of" has been read an operand must
  // follow, hence 114 for "of )".
  const Case kCases[] = {
      {"(1, 2)", false, 0, 2, true, 2, ""},
      {"()", false, 0, 0, true, 0, ""},
      {"(1)", false, 0, 7, true, 1, ""},
      {"(1, 2, 3, 4, 5, 6, 7)", false, 7, 7, true, 7, ""},
      {"(1, 2, 3, 4, 5, 6, 7, 8)", false, 0, 7, false, 0, "125"},
      {"(1", false, 0, 2, false, 0, "125"},
      {"1)", false, 0, 2, false, 0, "124"},
      {"(1 2)", false, 0, 2, false, 0, "126"},
      {"(1, 2, 3)", false, 1, 2, false, 0, ""},
      {"()", false, 1, 1, false, 0, ""},
      {"of 4 & 5", true, 1, 1, true, 1, ""},
      {"on \"x\"", true, 0, 1, true, 1, ""},
      {"", true, 1, 1, false, 0, "123"},
      {"", true, 0, 1, true, 0, ""},
      {"of )", true, 0, 1, false, 0, "114"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.text);
    KrParseErrors->clear();
    start(test.text);
    // Zeroed so that a null entry means no argument. The count of non-null entries must then be 0
    // for failing rows, which shows that a failed parse leaves no nodes in the array.
    KrExpression *arguments[KrExpression::kMostArguments] = {};
    KrExpression node;
    const bool parsed =
        node.parseArgumentRange(m_reader, test.the_read, test.least, test.most, arguments) == kKrParseStatusNormal;
    EXPECT_EQ(parsed, test.parses);
    uint32_t count = 0;
    for (KrExpression *argument : arguments) count += argument != nullptr;
    EXPECT_EQ(count, test.count);
    EXPECT_EQ(firstCode(), test.code) << errors(*KrParseErrors);
    // The test owns the parsed nodes. The checks above are EXPECTs, so this is reached for failing
    // rows too.
    KrExpression::releaseArguments(arguments, KrExpression::kMostArguments);
  }
  // The operand of the prefix form is one factor.
  start("of 4 & 5");
  KrExpression *operand = nullptr;
  KrExpression node;
  ASSERT_EQ(node.parseOneArgument(m_reader, operand, true), kKrParseStatusNormal);
  // Had the operand been a full expression, it would have taken "4 & 5" and left nothing.
  EXPECT_EQ(rest(), "&");
  delete operand;
}

TEST_F(ParseArgumentsTest, CommandArgumentsRunToTheLineEndOrElse) {
  struct Case {
    const char *text;
    bool parses;
    uint32_t count;
    const char *rest;
    const char *code;
  };
  // "two" & 3 is one argument, so the second row counts 2, and the line end hides "next". An
  // "else" stops the list, even an empty one, and stays unread. A comma must be followed by an
  // argument (394), and a second argument needs a comma (396).
  const Case kCases[] = {
      {"", true, 0, "", ""},
      {"1, \"two\" & 3\nnext", true, 2, "", ""},
      {"1, 2 else 3", true, 2, "else", ""},
      {"else 3", true, 0, "else", ""},
      {"1,", false, 0, "", "394"},
      {"1 2", false, 0, "", "396"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.text);
    KrParseErrors->clear();
    start(test.text);
    KrParameter *first = nullptr;
    EXPECT_EQ(KrParseCommandArguments(m_reader, first) == kKrParseStatusNormal, test.parses);
    uint32_t count = 0;
    for (KrParameter *parameter = first; parameter != nullptr; parameter = parameter->getNext()) ++count;
    // For "1," this expects 0, so the argument already read must not be handed back after the
    // failure.
    EXPECT_EQ(count, test.count);
    if (test.parses) {
      EXPECT_EQ(rest(), test.rest);
    }
    EXPECT_EQ(firstCode(), test.code) << errors(*KrParseErrors);
    KrParameterListDelete(first);
  }
}

TEST_F(ParseArgumentsTest, AFunctionCallsTrailingCommaPassesAnEmptyArgument) {
  // The same trailing comma that fails in a command with 394 here yields a second parameter whose
  // argument is null.
  start("(1,)");
  KrParameter *first = nullptr;
  KrExpression node;
  ASSERT_EQ(node.parseParameterList(m_reader, first), kKrParseStatusNormal);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->getNext(), nullptr);
  EXPECT_NE(first->getArgument(), nullptr);
  EXPECT_EQ(first->getNext()->getArgument(), nullptr);
  EXPECT_EQ(first->getNext()->getNext(), nullptr);
  KrParameterListDelete(first);
}

TEST_F(ParseArgumentsTest, ChunkListsJoinReferencesWithAnd) {
  // The "and" after the quoted source starts a second chunk instead of extending the expression,
  // and "to" is left for the caller.
  start("line 1 of \"a\" and word 2 of \"b c\" to x");
  KrChunk *first = nullptr;
  ASSERT_EQ(KrParseChunkList(m_reader, first, false), kKrParseStatusNormal) << errors(*KrParseErrors);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->getNext(), nullptr);
  EXPECT_EQ(first->getNext()->getNext(), nullptr);
  EXPECT_EQ(rest(), "to");
  KrChunkListDelete(first);
  for (const char *text : {"line 1 of \"a\" and", "line 1 of \"a\" then"}) {
    SCOPED_TRACE(text);
    KrParseErrors->clear();
    start(text);
    EXPECT_EQ(KrParseChunkList(m_reader, first, false), kKrParseStatusError);
    // One good chunk precedes the fault in both texts, yet the failed parse must hand back null
    // and not a partial list.
    EXPECT_EQ(first, nullptr);
    // After the chunk's own error, if any.
    const std::string code = std::string(text).find(" and") != std::string::npos ? "391," : "398,";
    // The newline put in front lets a code match on the first line as on later ones, and keeps
    // "391," from matching the tail of a longer number.
    EXPECT_NE(("\n" + errors(*KrParseErrors)).find("\n" + code), std::string::npos) << errors(*KrParseErrors);
  }
}

TEST_F(ParseArgumentsTest, ModifierKeysAndDelaysReadTheirWords) {
  struct Keys {
    const char *text;
    uint16_t bits;
    const char *code;
  };
  // shiftkey alone gives 1, ctrlkey 2 and optionKey 4, and the three keys of the first row combine
  // to 7. Keys read before an error stay in bits: "shiftkey, bogus" fails with 393 but leaves 1.
  // At least one key is required, so empty text fails with 397.
  const Keys kKeys[] = {
      {"shiftkey, cmdkey, altkey", 7, ""}, {"ctrlkey else", 2, ""},   {"optionKey", 4, ""},
      {"shiftkey, bogus", 1, "393"},      {"", 0, "397"},           {"shiftkey bogus", 1, "396"},
  };
  for (const Keys &test : kKeys) {
    SCOPED_TRACE(test.text);
    KrParseErrors->clear();
    start(test.text);
    uint16_t bits = 0;
    // An empty code doubles as the mark of a row that should parse.
    EXPECT_EQ(KrParseModifierKeys(m_reader, bits) == kKrParseStatusNormal, *test.code == '\0');
    EXPECT_EQ(bits, test.bits);
    EXPECT_EQ(firstCode(), test.code);
  }
  struct Delay {
    const char *text;
    bool has_delay;
    KrDelayUnit unit;
    const char *rest;
  };
  // Without a unit word the delay counts in ticks, and a word that is no unit, such as "apples",
  // stays unread.
  const Delay kDelays[] = {
      {"in 5 seconds", true, kKrDelayUnitSeconds, ""},
      {"in 3 millisecs now", true, kKrDelayUnitMilliseconds, "now"},
      {"in 2", true, kKrDelayUnitTicks, ""},
      {"in 2 apples", true, kKrDelayUnitTicks, "apples"},
      {"now", false, kKrDelayUnitTicks, "now"},
  };
  for (const Delay &test : kDelays) {
    SCOPED_TRACE(test.text);
    start(test.text);
    KrExpression *delay = nullptr;
    // Starts unset, so the parser has to write it even when there is no delay: the "now" row
    // expects ticks.
    KrDelayUnit unit;
    ASSERT_EQ(KrParseDelay(m_reader, delay, unit), kKrParseStatusNormal);
    EXPECT_EQ(delay != nullptr, test.has_delay);
    EXPECT_EQ(unit, test.unit);
    EXPECT_EQ(rest(), test.rest);
    delete delay;
  }
  KrParseErrors->clear();
  start("in");
  KrExpression *delay = nullptr;
  KrDelayUnit unit;
  EXPECT_EQ(KrParseDelay(m_reader, delay, unit), kKrParseStatusError);
  // Two errors are recorded in order, 114 for the missing expression and 392 on a later line.
  EXPECT_EQ(firstError(*KrParseErrors).substr(0, 4), "114,");
  EXPECT_NE(errors(*KrParseErrors).find("\n392,"), std::string::npos);
}

}  // namespace
