// Evaluating, counting, putting into and deleting chunks of a variable's
// text: every chunk type, ranges past the end, negative numbers, ordinals,
// padding of lines and items, delimiters taken in by deletes, and the errors
// of chunks that name nothing usable.
#include <string>

#include "engine/runtime/number-format.h"
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/tests/chunk-fixture.h"
#include "engine/script/var-ref.h"

namespace {

// Runs chunk expressions against the text of one global variable, mostly from tables of cases. The
// usual path is parseOverVariable, which stores the text, parses the expression and binds the
// parsed chunk to the variable; the test then evaluates, counts, sets or erases through m_chunk.
// Table loops make a fresh KrExecContext for each entry, so an error or setting in one context
// does not carry into the next. Later tests parse sources of their own, to reach errors, objects
// and element keys.
__KrString *MakeText(const char16_t *units) {
  uint32_t count = 0;
  while (units[count] != 0) ++count;
  __KrString *text = nullptr;
  EXPECT_TRUE(KrStringCreateWithChars(units, count, text));
  return text;
}

// Goes by the string's length, where MakeText stops at the first zero unit. The result is sized
// beforehand because KrStringGetChars writes straight into it.
std::u16string Units(__KrString *text) {
  std::u16string units(KrStringGetLength(text), u'\0');
  KrStringGetChars(text, {0, uint32_t(units.size())}, units.data());
  return units;
}

std::string Utf8(const std::u16string &units) {
  std::string bytes;
  for (char16_t unit : units) {
    if (unit < 0x80) {
      bytes += char(unit);
    } else {
      bytes += "\\u" + std::to_string(unsigned(unit));
    }
  }
  return bytes;
}

class ChunkEvalTest : public KrChunkTest {
 protected:
  void SetUp() override {
    KrChunkTest::SetUp();
    KrAutoValue<__KrName> name;
    // The 17 is the length of the name without its terminator, and must change with it.
    ASSERT_TRUE(KrNameCreateWithNativeChars("chunkTestVariable", 17, name.out()));
    ASSERT_TRUE(KrVariableEnsureGlobal(name.get(), m_variable));
  }
  // Parses the chunk expression over a placeholder and makes the variable,
  // holding the text, its source.
  bool parseOverVariable(const char *expression, const char16_t *text) {
    KrAutoValue<__KrString> value(MakeText(text));
    EXPECT_TRUE(m_variable->setValue(value.get()));
    // For "word 2" the source is: word 2 of "placeholder". The literal only gives the parser
    // something to take a chunk of; bindVariable puts the variable in its place, so the literal's
    // own text does not count. The binding needs a parsed m_chunk, hence the early return before
    // it.
    const std::string source = std::string(expression) + " of \"placeholder\"";
    if (!parseChunkOrFail(source.c_str())) return false;
    m_chunk->bindVariable(m_variable->newVarRef());
    return true;
  }

  // The chunk's value as text; the empty string on failure (see r_ok).
  std::u16string evaluate(KrExecContext &context, bool &r_ok) {
    KrExecValue value;
    m_chunk->eval(context, value);
    // An empty result alone does not show a failure: word 5 of "a b c" is empty too, with r_ok
    // true.
    r_ok = !context.hasError();
    if (!r_ok) return u"";
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(context.convertToString(KrExecValueGetValueInPlace(value), text.out()));
    // The value is released only after the conversion has read it in place; the text made from it
    // has its own holder.
    KrExecValueRelease(value);
    return Units(text.get());
  }

  // Reads the whole variable and not through the chunk, so padding, delimiters and the text around
  // the chunk show in the result. It has its own context, so settings or errors of the context
  // under test play no part.
  std::u16string variableText() {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(context.convertToString(m_variable->getValue(), text.out()));
    return Units(text.get());
  }

  KrVariable *m_variable = nullptr;
};

// A chunk of a text, and the chunk's value or the text after a change.
struct TextCase {
  const char16_t *before;
  const char *expression;
  const char16_t *result;
};

// Sentences and truewords as ICU's en_US break iterators divide them.
const TextCase kEvals[] = {
    {u"a b c", "word 2", u"b"},
    {u"a b c", "word -1", u"c"},
    {u"a b c", "word -3", u"a"},
    {u"a b c", "word 0", u""},
    {u"a b c", "word 5", u""},
    {u"a b c", "word 2 to 3", u"b c"},
    {u"a b c", "word 2 to 9", u"b c"},
    {u"a b c", "word 3 to 1", u""},
    {u"a \"b c\" d", "word 2", u"\"b c\""},
    {u"one\ntwo\nthree", "line 2", u"two"},
    {u"one\ntwo\nthree", "line -1", u"three"},
    {u"one\ntwo\nthree", "line 2 to -1", u"two\nthree"},
    {u"one\ntwo\nthree", "line -2 to -1", u"two\nthree"},
    {u"one\ntwo\nthree", "line 5", u""},
    {u"one\ntwo\nthree", "line 0", u""},
    {u"one\ntwo\n", "line -1", u"two"},
    {u"a,b,,d", "item 3", u""},
    {u"a,b,,d", "item 4", u"d"},
    {u"a,b,,d", "item 2 to 3", u"b,"},
    {u"a,b,,d", "item -1", u"d"},
    {u"p\n\nq", "paragraph 3", u"q"},
    {u"Hi there. How are you? Fine.", "sentence 2", u"How are you? "},
    {u"Hi there. How are you? Fine.", "sentence -1", u"Fine."},
    {u"it's a dog-eat-dog world", "trueword 1", u"it's"},
    {u"it's a dog-eat-dog world", "trueword 3", u"dog"},
    {u"put x into y", "token 2", u"x"},
    {u"a \"b c\" d", "token 2", u"b c"},
    {u"x+1 -- note\ny", "token -1", u"y"},
    {u"x+1", "token 2", u"+"},
    {u"a \"b", "token 2", u""},
    {u"a\u00E9b", "char 2", u"\u00E9"},
    {u"ae\u0301b", "char 2", u"e\u0301"},
    {u"ae\u0301b", "char 3", u"b"},
    {u"ae\u0301b", "codepoint 3", u"\u0301"},
    {u"a\U0001F600b", "codepoint 2", u"\U0001F600"},
    {u"a\U0001F600b", "char 3", u"b"},
    {u"a\U0001F600b", "codeunit 3", u"\xDE00"},
    {u"abc", "codeunit -1", u"c"},
    {u"abc", "char 2 to 3", u"bc"},
    {u"abc", "char 4", u""},
    {u"abc", "byte 2", u"b"},
    {u"abc", "byte 2 to 5", u"bc"},
    {u"a b c d e", "the first word", u"a"},
    {u"a b c d e", "the third word", u"c"},
    {u"a b c d e", "the tenth word", u""},
    {u"a b c d e", "the last word", u"e"},
    {u"a b c d e", "the middle word", u"c"},
    {u"a b c d", "the middle word", u"c"},
    {u"one two\nthree four five\nsix", "word 2 of line 2", u"four"},
    {u"one two\nthree four five\nsix", "char 2 of word -1 of line 2", u"i"},
    {u"one two\nthree four five\nsix", "the last char of line 1", u"o"},
    {u"a,b c,d", "word 2 of item 2", u"c"},
};

TEST_F(ChunkEvalTest, ChunksOfText) {
  for (const TextCase &entry : kEvals) {
    SCOPED_TRACE(std::string(entry.expression) + " of " + Utf8(entry.before));
    ASSERT_TRUE(parseOverVariable(entry.expression, entry.before));
    KrExecContext context(nullptr, nullptr, nullptr);
    bool ok;
    const std::u16string value = evaluate(context, ok);
    EXPECT_TRUE(ok) << errors(*KrExecErrors);
    EXPECT_EQ(Utf8(value), Utf8(entry.result));
  }
}

// "any" draws from the engine's generator: for seed 12345 the 48-bit
// generator of the drand48 family gives 2, 5, 2, 4 out of 5.
TEST_F(ChunkEvalTest, AnyChunkFollowsTheSeed) {
  ASSERT_TRUE(parseOverVariable("any word", u"a b c d e"));
  // Setting the seed does nothing for the draws until KrRandomReseed runs. Both come after the
  // parse and right before the loop, since any other draw in between would shift the sequence.
  KrRandomSeed = 12345;
  KrRandomReseed();
  KrExecContext context(nullptr, nullptr, nullptr);
  std::u16string drawn;
  for (int i = 0; i < 4; ++i) {
    bool ok;
    // The chunk is parsed once but draws again at each evaluation: words 2, 5, 2 and 4 of "a b c d
    // e" join to "bebd".
    drawn += evaluate(context, ok);
    EXPECT_TRUE(ok);
  }
  EXPECT_EQ(Utf8(drawn), "bebd");
}

// The delimiter is set after the parse, so it has to be looked up when the chunk is evaluated.
// Split at semicolons item 2 is "b,c"; split at the comma it would be "c;d".
TEST_F(ChunkEvalTest, ItemsFollowTheItemDelimiter) {
  ASSERT_TRUE(parseOverVariable("item 2", u"a;b,c;d"));
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> semicolon(KrTestString(";"));
  context.setItemDelimiter(semicolon.get());
  bool ok;
  EXPECT_EQ(Utf8(evaluate(context, ok)), "b,c");
}

struct CountCase {
  const char16_t *text;
  KrChunkType type;
  uint32_t count;
};

// A delimiter at the very end closes the last chunk and starts no new one, so "a,b," has two
// items, while "a,,b" has three with an empty one in the middle. A comment adds no tokens: "put x
// into y -- why" has four. The hyphens split truewords, so dog-eat-dog counts as three of the six.
const CountCase kCounts[] = {
    {u"a b c", kKrChunkWord, 3},
    {u"", kKrChunkWord, 0},
    {u"a\nb\n", kKrChunkLine, 2},
    {u"a\n\nb", kKrChunkLine, 3},
    {u"a,,b", kKrChunkItem, 3},
    {u"a,b,", kKrChunkItem, 2},
    {u"ae\u0301b", kKrChunkChar, 3},
    {u"ae\u0301b", kKrChunkCodepoint, 4},
    {u"ae\u0301b", kKrChunkCodeunit, 4},
    {u"a\U0001F600", kKrChunkCodepoint, 2},
    {u"a\U0001F600", kKrChunkCodeunit, 3},
    {u"abcd", kKrChunkByte, 4},
    {u"put x into y -- why", kKrChunkToken, 4},
    {u"Hi there. How are you? Fine.", kKrChunkSentence, 3},
    {u"it's a dog-eat-dog world", kKrChunkTrueWord, 6},
};

// The number of chunks of the whole variable, as "the number of" asks it.
TEST_F(ChunkEvalTest, NumberOfChunks) {
  for (const CountCase &entry : kCounts) {
    SCOPED_TRACE(Utf8(entry.text) + " type " + std::to_string(entry.type));
    KrAutoValue<__KrString> value(MakeText(entry.text));
    ASSERT_TRUE(m_variable->setValue(value.get()));
    // The source is the bare literal, with no chunk expression before it, so that the count covers
    // the whole variable. parseOverVariable cannot be used here, as it puts " of " before the
    // literal.
    ASSERT_TRUE(parseChunkOrFail("\"placeholder\""));
    m_chunk->bindVariable(m_variable->newVarRef());
    KrExecContext context(nullptr, nullptr, nullptr);
    // No entry expects 99, so a call that leaves the count unset is caught.
    uint32_t count = 99;
    EXPECT_TRUE(m_chunk->countChunks(context, entry.type, 0, count));
    EXPECT_EQ(count, entry.count);
  }
}

TEST_F(ChunkEvalTest, NumberOfWordsInsideALine) {
  ASSERT_TRUE(parseOverVariable("line 2", u"a\nb c d\ne"));
  KrExecContext context(nullptr, nullptr, nullptr);
  uint32_t count = 0;
  EXPECT_TRUE(m_chunk->countChunks(context, kKrChunkWord, 0, count));
  EXPECT_EQ(count, 3u);
}

struct PutCase {
  const char16_t *before;
  KrChunkPutMode mode;
  const char *expression;
  const char *value;
  const char16_t *after;
};

const PutCase kPuts[] = {
    {u"a b c", kKrChunkPutModeInto, "word 2", "X", u"a X c"},
    {u"a b c", kKrChunkPutModeBefore, "word 2", "X", u"a Xb c"},
    {u"a b c", kKrChunkPutModeAfter, "word 2", "X", u"a bX c"},
    {u"a b c", kKrChunkPutModeInto, "word -1", "X", u"a b X"},
    {u"one\ntwo", kKrChunkPutModeInto, "line 5", "X", u"one\ntwo\n\n\nX"},
    {u"one", kKrChunkPutModeInto, "paragraph 3", "X", u"oneX"},
    {u"one\ntwo\n", kKrChunkPutModeInto, "line 3", "X", u"one\ntwo\nX"},
    {u"", kKrChunkPutModeInto, "line 3", "X", u"\n\nX"},
    {u"a,b", kKrChunkPutModeInto, "item 4", "X", u"a,b,,X"},
    {u"", kKrChunkPutModeInto, "item 2", "X", u",X"},
    {u"one\ntwo\nthree", kKrChunkPutModeInto, "line 3 to 1", "X", u"one\ntwo\nXthree"},
    {u"one\ntwo\nthree", kKrChunkPutModeInto, "line 2 to 3", "X", u"one\nX"},
    {u"one two\nthree four five\nsix", kKrChunkPutModeInto, "word 2 of line 2", "X", u"one two\nthree X five\nsix"},
    {u"a\nb", kKrChunkPutModeInto, "word 1 of line 4", "X", u"a\nb\n\nX"},
    {u"a + b", kKrChunkPutModeInto, "token 2", "-", u"a - b"},
    {u"abc", kKrChunkPutModeInto, "char 2", "XY", u"aXYc"},
    {u"abc", kKrChunkPutModeAfter, "char -1", "X", u"abcX"},
    {u"abc", kKrChunkPutModeBefore, "the first char", "X", u"Xabc"},
    {u"ae\u0301b", kKrChunkPutModeInto, "char 2", "X", u"aXb"},
    {u"abc", kKrChunkPutModeInto, "codeunit 2 to 3", "X", u"aX"},
    {u"abc", kKrChunkPutModeInto, "byte 1", "X", u"Xbc"},
};

TEST_F(ChunkEvalTest, PutIntoBeforeAndAfter) {
  for (const PutCase &entry : kPuts) {
    SCOPED_TRACE(std::string(entry.expression) + " of " + Utf8(entry.before));
    ASSERT_TRUE(parseOverVariable(entry.expression, entry.before));
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> value(KrTestString(entry.value));
    EXPECT_TRUE(m_chunk->set(context, entry.mode, value.get(), false)) << errors(*KrExecErrors);
    EXPECT_EQ(Utf8(variableText()), Utf8(entry.after));
  }
}

const TextCase kDeletes[] = {
    {u"one\ntwo\nthree", "line 2", u"one\nthree"},
    {u"one\ntwo\nthree", "line 1", u"two\nthree"},
    {u"one\ntwo\nthree", "line 3", u"one\ntwo"},
    {u"one\ntwo\nthree", "line 2 to 3", u"one"},
    {u"one\ntwo\nthree", "line 7", u"one\ntwo\nthree"},
    {u"a,b,c", "item 2", u"a,c"},
    {u"a,b,c", "item -1", u"a,b"},
    {u"a b c", "word 2", u"a c"},
    {u"a b c", "word 3", u"a b"},
    {u"abc", "char 2", u"ac"},
    {u"one two\nthree", "word 1 of line 2", u"one two\n"},
    {u"one two\nthree", "word 2 of line 1", u"one\nthree"},
};

TEST_F(ChunkEvalTest, DeleteTakesInTheDelimiter) {
  for (const TextCase &entry : kDeletes) {
    SCOPED_TRACE(std::string(entry.expression) + " of " + Utf8(entry.before));
    ASSERT_TRUE(parseOverVariable(entry.expression, entry.before));
    KrExecContext context(nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_chunk->erase(context)) << errors(*KrExecErrors);
    EXPECT_EQ(Utf8(variableText()), Utf8(entry.result));
  }
}

// Errors innermost first, each at the position of the running statement.
struct ErrorCase {
  const char *expression;
  // False for sources that bring their own object or url; they are parsed as they stand, without
  // the placeholder and the variable.
  bool over_variable;
  // One error to a line, each as code, line and column.
  const char *errors;
};

// The contexts have no running statement, so most positions are 0,0. The url entry's first error
// has a place of its own: 1,10 is the plus sign, the tenth character of the source.
const ErrorCase kErrors[] = {
    {"word \"abc\"", true, "71,0,0\n83,0,0"},
    {"word 1 to \"abc\"", true, "70,0,0\n83,0,0"},
    {"recent word", true, "810,0,0\n83,0,0"},
    {"next line", true, "810,0,0\n83,0,0"},
    {"element 1", true, "94,0,0"},
    {"field 1", false, "77,0,0"},
    {"line 2 of me", false, "77,0,0"},
    {"the target", false, "92,0,0"},
    {"url (\"a\" + 1)", false, "394,1,10\n239,0,0\n79,0,0"},
};

TEST_F(ChunkEvalTest, ChunksThatCannotBeEvaluated) {
  for (const ErrorCase &entry : kErrors) {
    SCOPED_TRACE(entry.expression);
    // The list is shared by all entries and grows with each error, so without this an entry would
    // be compared with the errors of those before it too.
    KrExecErrors->clear();
    // The parse has to succeed for each entry; the failure is expected only from the evaluation.
    ASSERT_TRUE(entry.over_variable ? parseOverVariable(entry.expression, u"a b c") : parseChunkOrFail(entry.expression));
    KrExecContext context(nullptr, nullptr, nullptr);
    bool ok;
    evaluate(context, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(errors(*KrExecErrors), entry.errors);
  }
}

// A put into a chunk of text that names an object reads the text as a
// chunk; text that names none is error 69 with the text.
TEST_F(ChunkEvalTest, TextThatNamesNoObject) {
  // The first text reads as a chunk but its field is not found, the second does not parse at all.
  // Both must end in the same single error, with the text as its hint.
  const char *const sources[] = {"line 1 of \"field 1\"", "line 1 of \"not a chunk (\""};
  const char *const hints[] = {"field 1", "not a chunk ("};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(sources[i]);
    KrExecErrors->clear();
    ASSERT_TRUE(parseChunkOrFail(sources[i]));
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> value(KrTestString("X"));
    EXPECT_FALSE(m_chunk->set(context, kKrChunkPutModeInto, value.get(), false));
    EXPECT_EQ(errors(*KrExecErrors), std::string("69,0,0,") + hints[i]);
    // Parsing the text during the put must leave nothing in the parse error list, even for the
    // text with the open bracket.
    EXPECT_EQ(KrParseErrors->getCount(), 0);
  }
}

// A mark over a whole object holds no text: narrowing it fails, no crash.
TEST_F(ChunkEvalTest, WholeObjectMarkHasNoChunks) {
  const uint32_t selectors[] = {kKrChunkSelectorFirst, kKrChunkSelectorMiddle, kKrChunkSelectorAny};
  for (uint32_t selector : selectors) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrTextMark mark;
    // Setting a null value gives the mark without text that the test needs. The context is new for
    // each selector, so the error seen below comes from that selector alone.
    mark.setAndRelease(nullptr);
    KrStringsMarkTextChunkByOrdinal(context, kKrChunkLine, selector, true, false, false, mark);
    EXPECT_TRUE(context.hasError());
  }
}

// Property errors are recorded at the chunk's own line and column.
TEST_F(ChunkEvalTest, ObjectForProperty) {
  const char *const chunks[] = {"button 1", "line 1 of me"};
  const char *const expected[] = {"77,1,1", "90,1,1"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(chunks[i]);
    KrExecErrors->clear();
    ASSERT_TRUE(parseChunkOrFail(chunks[i]));
    KrExecContext context(nullptr, nullptr, nullptr);
    KrChunkObjectRef object;
    EXPECT_FALSE(m_chunk->getObjectForProperty(context, object));
    EXPECT_EQ(errors(*KrExecErrors), expected[i]);
  }
}

// Element keys outermost first; an array's elements in their order.
TEST_F(ChunkEvalTest, ElementKeys) {
  ASSERT_TRUE(parseChunkOrFail("element \"a\" of element \"b\" of me"));
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrProperList> keys;
  // This succeeds although evaluating a line of me fails with 77 in such a context: the keys are
  // worked out without the object they apply to.
  ASSERT_TRUE(m_chunk->evalElements(context, keys.out()));
  // The loop below fetches two elements by index, so a list of another length has to stop the test
  // here.
  ASSERT_EQ(KrProperListGetLength(keys.get()), 2u);
  std::string joined;
  for (uint32_t i = 0; i < 2; ++i) {
    KrAutoValue<__KrString> key;
    ASSERT_TRUE(context.convertToString(KrProperListFetchElementAtIndex(keys.get(), i), key.out()));
    joined += KrStringGetCString(key.get());
  }
  // The source names "a" first, but "b" is the key applied to me first, so it leads the list.
  EXPECT_EQ(joined, "ba");
}

TEST_F(ChunkEvalTest, PutIntoElementsOrObjects) {
  const char *const targets[] = {"element 1 of \"x\"", "button 1"};
  // An element of a literal and a missing button fail with different codes, and each records just
  // one error, with nothing added by the put around it.
  const char *const expected[] = {"97,0,0", "77,0,0"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(targets[i]);
    KrExecErrors->clear();
    ASSERT_TRUE(parseChunkOrFail(targets[i]));
    KrExecContext context(nullptr, nullptr, nullptr);
    EXPECT_FALSE(m_chunk->set(context, kKrChunkPutModeInto, kKrEmptyString, false));
    EXPECT_EQ(errors(*KrExecErrors), expected[i]);
  }
}

}  // namespace
