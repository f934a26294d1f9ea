// The clock and the date forms as scripts read them: the functions, their
// property forms with adjectives, twelveHourTime, and the convert command's
// two forms.
#include <regex.h>

#include <cmath>
#include <ctime>

#include "engine/exec/dates.h"
#include "engine/exec/tests/time-zone.h"
#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/runtime/engine-globals.h"

namespace {

// Runs short scripts through the fixture and compares what they return with the C library's clock,
// with fixed texts or with patterns. The zone member puts the tests in New York time, so both the
// dates that today computes and literals such as 1704085200 hold wherever the tests run.
// KrTwelveHourTime is a global that a script here changes; SetUp saves it and TearDown puts it
// back. The last test runs no script and calls the two date evaluators directly with a context of
// its own.
class DateFunctionNodesTest : public KrNodesScriptTest {
 protected:
  void SetUp() override {
    KrNodesScriptTest::SetUp();
    m_twelve = KrTwelveHourTime;
  }
  void TearDown() override {
    // TimesFollowTwelveHourTime leaves the global at 0; without this line a later test would start
    // with 24-hour times.
    KrTwelveHourTime = m_twelve;
    KrNodesScriptTest::TearDown();
  }
  // Today in the C library's words.
  static std::string today(const char *format) {
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // strftime leaves the buffer's contents undefined when the text does not fit. The longest form
    // asked for here is like "Wednesday, September 30, 2026", 29 characters and a NUL.
    char buffer[64];
    strftime(buffer, sizeof buffer, format, &local);
    return buffer;
  }
  // POSIX's matcher, whose compiled form GCC's sanitizer build does not
  // take for uninitialised as it does std::regex's.
  static bool matches(const std::string &text, const std::string &pattern) {
    regex_t compiled;
    // The brackets keep a pattern's own alternatives between the anchors, so the whole text has to
    // match. A pattern that does not compile counts as no match, and there is then nothing to
    // free.
    if (regcomp(&compiled, ("^(" + pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB) != 0) return false;
    const bool matched = regexec(&compiled, text.c_str(), 0, nullptr, 0) == 0;
    regfree(&compiled);
    return matched;
  }

  // The offset that today gives for %z goes into a pattern unescaped. New York's -0500 or -0400 is
  // plain text there, where a leading plus would be an operator.
  KrTestTimeZone zone{"America/New_York"};
  uint8_t m_twelve = 1;
};

TEST_F(DateFunctionNodesTest, TheClockInThreeUnitsAgrees) {
  // In a script && joins two texts with a space, so the answer is eight words, one for each check,
  // and a failure shows which was false. The clocks are read one after another, hence the
  // tolerance of 2 seconds once ticks are divided by 60 and milliseconds by 1000.
  const std::string got = run(
      "put the seconds into s\n"
      "put ticks() into t\n"
      "put the milliseconds into m\n"
      "put the long seconds into ls\n"
      "put the long ticks into lt\n"
      "return (abs(t / 60 - s) < 2) && (abs(m / 1000 - s) < 2) && (abs(lt / 60 - ls) < 2) && "
      "(s mod 1 = 0) && (t mod 1 = 0) && (m mod 1 = 0) && (ls mod 1 <> 0) && (ls - s < 2)");
  EXPECT_EQ(got, "true true true true true true true true");
  const double seconds = std::stod(run("return the secs"));
  EXPECT_NEAR(seconds, double(time(nullptr)), 2);
}

TEST_F(DateFunctionNodesTest, CallFormsOfTheNoParameterFunctions) {
  struct Case {
    const char *expression;
    // Null means that the form parses; otherwise the number the error list has to begin with.
    const char *parse_error;
  };
  const Case kCases[] = {
      {"ticks()", nullptr},         {"the ticks", nullptr},       {"ticks(1)", "141"},
      {"date()", nullptr},          {"the monthnames", nullptr},  {"weekdaynames(2)", "141"},
      {"the millisecs", nullptr},   {"dateformat(\"x\")", "141"}, {"seconds()", nullptr},
  };
  for (const Case &test : kCases) {
    const std::string got = run(std::string("return ") + test.expression);
    // A form that parses is checked only for the absence of a parse error, as the clock's answers
    // vary. For the others the prefix and the number are compared: 7 characters of "parse: " and 3
    // of "141".
    if (test.parse_error == nullptr)
      EXPECT_EQ(got.find("parse: "), std::string::npos) << test.expression << ": " << got;
    else
      EXPECT_EQ(got.substr(0, 7 + strlen(test.parse_error)), "parse: " + std::string(test.parse_error))
          << test.expression << ": " << got;
  }
}

TEST_F(DateFunctionNodesTest, DatesAndNamesInTheirForms) {
  struct Case {
    const char *expression;
    std::string expected;
  };
  // The engine's own formats drop a leading zero with %#d, while the C library's calls in today
  // write %-d for the same thing.
  const Case kCases[] = {
      {"the date", today("%-m/%-d/%y")},
      {"date()", today("%-m/%-d/%y")},
      {"the short date", today("%-m/%-d/%y")},
      {"the abbreviated date", today("%a, %b %-d, %Y")},
      {"the long date", today("%A, %B %-d, %Y")},
      {"the long english date", today("%A, %B %-d, %Y")},
      {"the system date", today("%-m/%-d/%y")},
      {"line 3 of the monthnames", "March"},
      {"line 3 of the abbreviated monthnames", "Mar"},
      {"the short monthnames", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"},
      {"line 1 of weekdaynames()", "Sunday"},
      {"line 7 of the abbrev weekdaynames", "Sat"},
      {"the number of lines of the weekdaynames", "7"},
      {"the dateformat", "%#m/%#d/%y"},
      {"the long dateformat", "%A, %B %#d, %#Y"},
      {"the abbreviated english dateformat", "%a, %b %#d, %#Y"},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(run(std::string("return ") + test.expression), test.expected) << test.expression;
  // The internet date carries the zone's offset.
  EXPECT_TRUE(matches(run("return the internet date"),
                      today("%a, %-d %b %Y") + " [0-9][0-9]:[0-9][0-9]:[0-9][0-9] " + today("%z")));
}

TEST_F(DateFunctionNodesTest, TimesFollowTwelveHourTime) {
  EXPECT_EQ(run("return the twelvehourtime"), "true");
  EXPECT_TRUE(matches(run("return the time"), "(1[0-2]|[1-9]):[0-5][0-9] (AM|PM)"));
  EXPECT_TRUE(matches(run("return time()"), "(1[0-2]|[1-9]):[0-5][0-9] (AM|PM)"));
  EXPECT_TRUE(matches(run("return the long time"), "(1[0-2]|[1-9]):[0-5][0-9]:[0-5][0-9] (AM|PM)"));
  // The setting is a global and outlasts the script that sets it, so the separate runs below see
  // the 24-hour clock.
  EXPECT_EQ(run("set the twelvehourtime to false\nreturn the twelvehourtime"), "false");
  EXPECT_EQ(KrTwelveHourTime, 0);
  EXPECT_TRUE(matches(run("return the time"), "[0-2][0-9]:[0-5][0-9]"));
  EXPECT_TRUE(matches(run("return the long time"), "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"));
}

TEST_F(DateFunctionNodesTest, ConvertContainersAndExpressions) {
  struct Case {
    const char *script;
    const char *expected;
  };
  // A container that cannot be converted keeps its text and the result says why; an expression's
  // answer goes into it. Midnight of 1 January 2024 is 1704067200 in UTC, and New York's five
  // hours add 18000 to make 1704085200. The last of the dateitems is the weekday counted from
  // Sunday as 1, so Monday is 2.
  const Case kCases[] = {
      {"put \"soon\" into x\nconvert x to seconds\nreturn x & \"|\" & the result", "soon|invalid date"},
      {"put \"1/1/24\" into x\nconvert x to dateitems\nreturn x & \"|\" & the result", "2024,1,1,0,0,0,2|"},
      {"put \"1/1/24\" into x\nconvert x from short date to seconds\nreturn x & \"|\" & the result",
       "1704085200|"},
      {"put \"x 1/1/24 y\" into x\nconvert word 2 of x to long date\nreturn x", "x Monday, January 1, 2024 y"},
      {"convert \"1/1/24\" to long english date and long time\nreturn it", "Monday, January 1, 2024 12:00:00 AM"},
      {"convert \"later\" to long date\nreturn it & \"|\" & the result", "later|invalid date"},
      {"put 0 into x\nconvert x from seconds to internet date\nreturn x", "Wed, 31 Dec 1969 19:00:00 -0500"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.script), test.expected) << test.script;
}

// is a date reads as convert does to seconds, and leaves the result alone.
TEST_F(DateFunctionNodesTest, IsADateReadsAnyFormAndKeepsTheResult) {
  struct Case {
    const char *text;
    bool date;
  };
  // A bare number is read as seconds, so "0" is a date while "-1" is not. Words after a good date
  // spoil it, and so does a day the month lacks, as in 2/30/24.
  const Case kCases[] = {
      {"3/14/24", true},  {"Thursday, March 14, 2024", true}, {"1710374400", true}, {"0", true},
      {"2024,3,14,9,30,0,5", true}, {"Thu, 14 Mar 2024 01:00:00 +0100", true}, {"9:30 PM", true},
      {"soon", false},    {"", false},  {"-1", false},  {"3/14/24 soon", false}, {"2/30/24", false},
  };
  KrExecContext context(nullptr, nullptr, nullptr);
  for (const Case &test : kCases) {
    // Set anew for each case, so that a change made by one text cannot carry over to the next.
    context.setTheResultToCString("kept");
    KrAutoValue<__KrString> value(KrTestString(test.text));
    // Both start out as the wrong answer, so an evaluator that returns without writing its answer
    // fails the checks below.
    bool is = !test.date, is_not = test.date;
    // Text that is no date is still an answer: the call succeeds and the status stays normal.
    ASSERT_TRUE(KrDatesEvalIsADate(context, *value, is)) << test.text;
    ASSERT_TRUE(KrDatesEvalIsNotADate(context, *value, is_not)) << test.text;
    EXPECT_EQ(is, test.date) << test.text;
    EXPECT_EQ(is_not, !test.date) << test.text;
    EXPECT_EQ(result(), "kept") << test.text;
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal) << test.text;
  }
}

}  // namespace
