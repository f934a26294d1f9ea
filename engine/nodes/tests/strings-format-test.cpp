// format against the C library's printf, its escapes and its errors; merge
// evaluating its markers in the context of a compiled script's object, whose
// handlers the markers call.
#include <cstdarg>
#include <cstdio>

#include "engine/exec/strings-format.h"
#include "engine/nodes/nodes.h"
#include "engine/script/tests/handler-fixture.h"

namespace {

class StringsFormatTest : public KrHandlerTest {
 protected:
  void SetUp() override {
    KrHandlerTest::SetUp();
    KrNodesInstall();
  }

  // format's output for the values given as script texts, or "error: " and
  // the execution errors.
  static std::string format(const char *pattern, std::vector<const char *> values) {
    KrExecErrors->clear();
    // held owns the strings and slots only borrows their pointers, so held has to outlive the
    // call. Every value is a text, which means that %d given "42" also goes through the conversion
    // from text to number.
    std::vector<KrAutoValue<__KrString>> held(values.size());
    std::vector<__KrValue *> slots;
    for (size_t index = 0; index < values.size(); ++index) {
      held[index].reset(KrTestString(values[index]));
      slots.push_back(held[index].get());
    }
    KrAutoValue<__KrString> text(KrTestString(pattern));
    KrExecContext context(nullptr, nullptr, nullptr);
    __KrString *made = nullptr;
    const bool formatted = KrStringsEvalFormat(context, text.get(), slots.data(), uint32_t(slots.size()), made);
    // Taking ownership before the checks releases the text on both return paths below.
    KrAutoValue<__KrString> output(made);
    // The return value and the context have to agree: true exactly when no error was raised, and a
    // failure leaves made null.
    EXPECT_EQ(formatted, !context.hasError()) << pattern;
    if (context.hasError()) {
      EXPECT_EQ(made, nullptr);
      return "error: " + execErrors();
    }
    // The length is passed along because a result can hold NUL characters, as the escape cases do.
    return made != nullptr ? std::string(KrStringGetNativeCharPtr(made), KrStringGetLength(made)) : "no result";
  }
};

// Runs vsnprintf twice, first without a buffer to learn the length and then to write. For "%5d"
// with 42 the count is 5, the buffer gets 6 for the closing NUL, and the last resize cuts that off
// again.
std::string Printf(const char *pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list again;
  // The first vsnprintf uses up args, so the second needs a copy taken before it.
  va_copy(again, args);
  const int count = vsnprintf(nullptr, 0, pattern, args);
  std::string text(size_t(count) + 1, '\0');
  vsnprintf(text.data(), text.size(), pattern, again);
  va_end(again);
  va_end(args);
  text.resize(size_t(count));
  return text;
}

TEST_F(StringsFormatTest, ConversionsAgreeWithPrintf) {
  struct Case {
    const char *pattern;
    std::vector<const char *> values;
    std::string expected;
  };
  // Both columns must carry the same numbers, once as text and once as C arguments. The %hd row
  // wraps 70000 to 70000 - 65536 = 4464. The %ld row expects the output of a plain %d because
  // Printf is handed ints there. The last row uses the largest width accepted, 1048576.
  const Case kCases[] = {
      {"%d", {"42"}, Printf("%d", 42)},
      {"%5d|%-5d|%05d", {"42", "42", "-42"}, Printf("%5d|%-5d|%05d", 42, 42, -42)},
      {"%+d % d %i", {"42", "42", "-7"}, Printf("%+d % d %i", 42, 42, -7)},
      {"%.3d %8.4d", {"7", "-12"}, Printf("%.3d %8.4d", 7, -12)},
      {"%u", {"-1"}, Printf("%u", -1)},
      {"%x %X %#x %#X", {"255", "255", "255", "3054"}, Printf("%x %X %#x %#X", 255, 255, 255, 3054)},
      {"%o %#o", {"8", "8"}, Printf("%o %#o", 8, 8)},
      {"%hd %hu", {"70000", "-1"}, Printf("%hd %hu", short(70000), (unsigned short)-1)},
      {"%ld %lx", {"5", "31"}, Printf("%d %x", 5, 31)},
      {"%c%c", {"72", "105"}, Printf("%c%c", 72, 105)},
      {"%e %E %.2e", {"12345.678", "0.00042", "-1.5"}, Printf("%e %E %.2e", 12345.678, 0.00042, -1.5)},
      {"%f %.2f %10.3f|%-10.3f|", {"3.14159", "3.14159", "2.71828", "2.71828"},
       Printf("%f %.2f %10.3f|%-10.3f|", 3.14159, 3.14159, 2.71828, 2.71828)},
      {"%+.1f %010.2f %.0f", {"2.25", "-3.5", "2.5"}, Printf("%+.1f %010.2f %.0f", 2.25, -3.5, 2.5)},
      {"%g %G %#g %g", {"0.0001234", "1e20", "2", "100000"}, Printf("%g %G %#g %g", 0.0001234, 1e20, 2.0, 100000.0)},
      {"%s|%5s|%05s", {"abc", "abc", "ab"}, Printf("%s|%5s|%05s", "abc", "abc", "ab")},
      {"%*d|%*s", {"6", "42", "5", "ab"}, Printf("%*d|%*s", 6, 42, 5, "ab")},
      {"%.*f|%*.*f", {"2", "3.14159", "9", "3", "2.5"}, Printf("%.*f|%*.*f", 2, 3.14159, 9, 3, 2.5)},
      {"%-*d|", {"4", "7"}, Printf("%-*d|", 4, 7)},
      {"100%% of %d%%", {"3"}, Printf("100%% of %d%%", 3)},
      {"%d-%s-%.1f", {"1", "x", "2.25"}, Printf("%d-%s-%.1f", 1, "x", 2.25)},
      // Values left over are not used.
      {"%d", {"1", "2", "3"}, Printf("%d", 1)},
      {"no conversion", {"1"}, Printf("no conversion")},
      {"%1048576d|", {"1"}, Printf("%1048576d|", 1)},
  };
  // Comparing inside EXPECT_TRUE keeps a failure from printing both texts, one of which is over a
  // million characters long.
  for (const Case &test : kCases) EXPECT_TRUE(format(test.pattern, test.values) == test.expected) << test.pattern;
}

TEST_F(StringsFormatTest, EscapesBecomeOneCharacterEach) {
  struct Case {
    const char *pattern;
    std::string expected;
  };
  // \x takes at most two hex digits, so \x4Az is J and then z; an octal escape takes at most
  // three, so \0619 is 1 and then 9. A character after \x that is no hex digit is swallowed: \x4g|
  // gives 4 and the bar. \777 is 511, of which the low eight bits remain, 255. An unknown escape
  // such as \q gives a NUL, hence the expected texts with an explicit length.
  const Case kCases[] = {
      {"a\\tb", "a\tb"},
      {"\\a\\b\\f\\n\\r\\v", "\a\b\f\n\r\v"},
      {"\\\"\\'\\?\\\\", "\"'?\\"},
      {"\\x41\\x4a\\x4Az", "AJJz"},
      {"\\101\\0619", "A19"},
      {"\\x4g|", "\x04|"},
      {"\\q|\\xz|", std::string("\0|\0|", 4)},
      {"\\777", "\xFF"},
      // A backslash that ends the text stands for itself; an x there gives 0.
      {"ab\\", "ab\\"},
      {"ab\\x", std::string("ab\0", 3)},
  };
  for (const Case &test : kCases) EXPECT_EQ(format(test.pattern, {}), test.expected) << test.pattern;
}

// Padding of a text comes first whatever the flags, and counts grapheme
// clusters; text outside the native range passes through.
TEST_F(StringsFormatTest, TextIsPaddedBeforeItByCharacters) {
  EXPECT_EQ(format("*%5s*", {"abc"}), "*  abc*");
  EXPECT_EQ(format("*%-5s*", {"abc"}), "*  abc*");
  // Neither a width below the length nor a precision shortens a text; printf would cut the second
  // one to "ab".
  EXPECT_EQ(format("*%2s*", {"abc"}), "*abc*");
  EXPECT_EQ(format("*%.2s*", {"abc"}), "*abc*");

  const char16_t pattern_units[] = u"\u4e2d%3s\u00e9";
  // An e and a combining accent are two units but one cluster, so a width of 3 adds two spaces.
  // The expected text then has 1 + 2 + 2 + 1 = 6 units.
  const char16_t text_units[] = u"e\u0301";
  KrAutoValue<__KrString> pattern;
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrStringCreateWithChars(pattern_units, 5, pattern.out()));
  ASSERT_TRUE(KrStringCreateWithChars(text_units, 2, text.out()));
  __KrValue *values[] = {text.get()};
  KrExecContext context(nullptr, nullptr, nullptr);
  __KrString *made = nullptr;
  EXPECT_TRUE(KrStringsEvalFormat(context, pattern.get(), values, 1, made));
  KrAutoValue<__KrString> output(made);
  ASSERT_NE(made, nullptr);
  const char16_t expected[] = u"\u4e2d  e\u0301\u00e9";
  KrAutoValue<__KrString> wanted;
  ASSERT_TRUE(KrStringCreateWithChars(expected, 6, wanted.out()));
  EXPECT_TRUE(KrStringIsEqualTo(made, wanted.get(), kKrStringOptionCompareExact));
}

TEST_F(StringsFormatTest, MissingAndUnconvertibleValuesAreError218) {
  struct Case {
    const char *pattern;
    std::vector<const char *> values;
    const char *errors;
  };
  // The text after the zeros is the value that would not convert; it is absent when a value is
  // missing or the pattern itself is bad. With "%*d" and only "7", the 7 is used as the width and
  // nothing is left for the d. A starred width is also refused by its size when negative, as
  // -2000000 shows.
  const Case kCases[] = {
      {"%d", {}, "218,0,0"},
      {"%d", {"abc"}, "218,0,0,abc"},
      {"%f", {"1.5.2"}, "218,0,0,1.5.2"},
      {"%*d", {"7"}, "218,0,0"},
      {"%*d", {"wide", "7"}, "218,0,0,wide"},
      {"%q", {"1"}, "218,0,0"},
      {"ends in %", {"1"}, "218,0,0"},
      {"%d %s", {"1"}, "218,0,0"},
      // Widths and precisions beyond a mebibyte are refused.
      {"%1048577d", {"1"}, "218,0,0"},
      {"%.99999999999f", {"1"}, "218,0,0"},
      {"%*d", {"-2000000", "1"}, "218,0,0,-2000000"},
      {"%.*f", {"1048577", "1"}, "218,0,0,1048577"},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(format(test.pattern, test.values), std::string("error: ") + test.errors) << test.pattern;
}

class StringsMergeTest : public StringsFormatTest {
 protected:
  std::string merge(const char *text) {
    KrExecErrors->clear();
    KrParseErrors->clear();
    // The markers find double, marker and setResult through this object and handler list, so a
    // test has to call compile() before merge().
    KrExecContext context(KrTestObjectOf(m_list), m_list, nullptr);
    KrAutoValue<__KrString> source(KrTestString(text));
    __KrString *made = nullptr;
    const bool merged_ok = KrStringsEvalMerge(context, source.get(), made);
    KrAutoValue<__KrString> merged(made);
    EXPECT_EQ(merged_ok, !context.hasError()) << text;
    // A marker that fails must leave no trace in either error list, not even one that does not
    // parse, such as [[1 +]].
    EXPECT_EQ(execErrors(), "") << text;
    EXPECT_EQ(parseErrors(), "") << text;
    if (context.hasError()) return "error";
    return made != nullptr ? KrTestText(made) : "no result";
  }
};

const char kMergeScript[] =
    "function double n\n"
    "  return n * 2\n"
    "end double\n"
    "function marker\n"
    "  return \"[[1+1]]\"\n"
    "end marker\n"
    "command setResult n\n"
    "  return \"set \" & n\n"
    "end setResult\n";

TEST_F(StringsMergeTest, MarkersAreReplacedByTheirValues) {
  ASSERT_TRUE(compile(kMergeScript)) << parseErrors();
  struct Case {
    const char *text;
    const char *merged;
  };
  const Case kCases[] = {
      {"", ""},
      {"a [[1+1]] b", "a 2 b"},
      {"[[double(21)]][[\"x\" & \"y\"]]", "42xy"},
      {"[[ item 2 of \"a,[b],c\" ]]", "[b]"},
      {"<? setResult 5 ?>!", "set 5!"},
      {"[[]]<?" "?>|", "|"},
      // Inserted text is not scanned again.
      {"[[marker()]]", "[[1+1]]"},
      // Failing markers stay as they were written.
      {"a [[1 +]] b", "a [[1 +]] b"},
      {"[[noSuchHandler()]] [[3]]", "[[noSuchHandler()]] 3"},
      {"<? noSuchCommand ?>", "<? noSuchCommand ?>"},
      // Markers without an end leave the rest as it is.
      {"<? setResult 5", "<? setResult 5"},
      {"a [[1+1] b [[2]]", "a [[1+1] b 2"},
      {"[[", "[["},
  };
  for (const Case &test : kCases) EXPECT_EQ(merge(test.text), test.merged) << test.text;
}

// The statements' result is taken for the marker and then emptied.
TEST_F(StringsMergeTest, StatementsLeaveTheResultEmpty) {
  ASSERT_TRUE(compile(kMergeScript)) << parseErrors();
  // Each marker has to show its own value; the second must not see what the first one left behind.
  EXPECT_EQ(merge("<?setResult 1?>,<?setResult 2?>"), "set 1,set 2");
  EXPECT_EQ(result(), "");
}

}  // namespace
