// Moments written and read in the date forms, checked against python3's
// time module for the same instants in several time zones, and the English
// names against its calendar module.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/exec/dates.h"
#include "engine/exec/tests/time-zone.h"
#include "foundation/proper-list.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Chosen at edges of the calendar, in UTC: the epoch, 29 February 2000, a March day when New York
// already has summer time and Berlin does not, 1 July 2024, the last second of 2024, the largest
// signed 32-bit count, and the start of 2100, which needs more than 32 bits.
const double kInstants[] = {0, 951782400, 1710374400, 1719792000, 1735689599, 2147483647, 4102444800};
// Kolkata and Adelaide are offset by a half hour, which catches code that counts in whole hours,
// and Adelaide has its summer time in January.
const char *const kZones[] = {"UTC", "America/New_York", "Europe/Berlin", "Asia/Kolkata", "Australia/Adelaide"};

// The lines python3 prints for the command, run in the zone.
std::vector<std::string> Python(const std::string &zone, const std::string &program) {
  // The program sits between single quotes for the shell, so it must not contain one itself. TZ is
  // set for the child alone; the test's own zone is switched separately.
  const std::string command = "TZ=" + zone + " python3 -c '" + program + "'";
  FILE *pipe = popen(command.c_str(), "r");
  std::vector<std::string> lines;
  // No lines come back if the command cannot be started, so callers check the count before they
  // index.
  if (pipe == nullptr) return lines;
  // A line of more than 511 characters would come back in pieces and upset the count; the programs
  // here print far shorter ones.
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  pclose(pipe);
  return lines;
}

// Per instant: the long date, the long 12-hour time, the internet date and
// the date items, as the English table writes them.
std::string Forms() {
  std::string instants;
  // The cast gives "0" rather than "0.000000". Python accepts the comma left after the last
  // number.
  for (double seconds : kInstants) instants += std::to_string(int64_t(seconds)) + ",";
  // Each instant prints four lines, in the order the test picks them up. The day goes through
  // str() because %d would pad it with a zero. (hour + 11) % 12 + 1 turns 0 into 12, 12 into 12
  // and 13 into 1. Python counts weekdays from Monday as 0, so (wday + 1) % 7 + 1 makes Monday 2
  // and Sunday 1.
  return "import time\n"
         "for s in [" + instants + "]:\n"
         "  t = time.localtime(s)\n"
         "  print(time.strftime(\"%A, %B \", t) + str(t.tm_mday) + \", \" + str(t.tm_year))\n"
         "  print(str((t.tm_hour + 11) % 12 + 1) + time.strftime(\":%M:%S %p\", t))\n"
         "  print(time.strftime(\"%a, \", t) + str(t.tm_mday) + time.strftime(\" %b %Y %H:%M:%S %z\", t))\n"
         "  print(\",\".join(str(x) for x in (t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,"
         " (t.tm_wday + 1) % 7 + 1)))\n";
}

class DatesPythonTest : public KrFoundationTest {
 protected:
  // Takes two source forms, because a date and a time in one text are read by one form each; 0
  // means there is no second.
  std::string convert(const std::string &text, uint32_t from, uint32_t from_second, uint32_t to,
                      uint32_t to_second = 0) {
    KrAutoValue<__KrString> value(KrTestString(text.c_str()));
    const uint32_t from_forms[2] = {from, from_second};
    const uint32_t to_forms[2] = {to, to_second};
    KrAutoValue<__KrString> converted;
    if (!KrDatesExecConvert(context, *value, from_forms, to_forms, converted.out())) return "invalid";
    return KrTestText(*converted);
  }

  KrExecContext context{nullptr, nullptr, nullptr};
  KrTestTimeZone zone{"UTC"};
};

TEST_F(DatesPythonTest, FormsAgreeWithPythonInEachZone) {
  for (const char *zone_name : kZones) {
    const std::vector<std::string> lines = Python(zone_name, Forms());
    // Seven instants of four lines make 28. The test stops here if python3 is missing or fails,
    // before the indexing below.
    ASSERT_EQ(lines.size(), std::size(kInstants) * 4) << zone_name;
    // Switches the zone of this process to the one the lines were printed in; the conversions
    // below read and write local time.
    KrTestTimeZone::use(zone_name);
    for (size_t i = 0; i < std::size(kInstants); ++i) {
      const std::string seconds = std::to_string(int64_t(kInstants[i]));
      const std::string &long_date = lines[i * 4], &long_time = lines[i * 4 + 1];
      const std::string &internet = lines[i * 4 + 2], &items = lines[i * 4 + 3];
      const std::string where = std::string(zone_name) + " " + seconds;
      EXPECT_EQ(convert(seconds, kKrDateFormSeconds, 0, kKrDateFormLongDate), long_date) << where;
      EXPECT_EQ(convert(seconds, kKrDateFormSeconds, 0, kKrDateFormLongTime), long_time) << where;
      EXPECT_EQ(convert(seconds, kKrDateFormSeconds, 0, kKrDateFormInternetDate), internet) << where;
      EXPECT_EQ(convert(seconds, kKrDateFormSeconds, 0, kKrDateFormDateItems), items) << where;
      // And python's texts read back as the same instant.
      EXPECT_EQ(convert(internet, kKrDateFormNone, 0, kKrDateFormSeconds), seconds) << where;
      EXPECT_EQ(convert(items, kKrDateFormDateItems, 0, kKrDateFormSeconds), seconds) << where;
      // Unlike the internet date, this text and the date items carry no offset, so they are read
      // in the current zone. An instant added to the list should not fall in the hour that repeats
      // when summer time ends, for its local time would name two instants.
      EXPECT_EQ(convert(long_date + " " + long_time, kKrDateFormLongDate, kKrDateFormLongTime, kKrDateFormSeconds),
                seconds)
          << where;
      EXPECT_EQ(convert(long_date + " " + long_time, kKrDateFormNone, 0, kKrDateFormSeconds), seconds) << where;
    }
  }
}

TEST_F(DatesPythonTest, EnglishNamesAreThoseOfPythonsCalendar) {
  // The month lists have an empty entry at 0, which [1:] skips. The day lists start on Monday, so
  // the last entry is moved to the front to begin with Sunday, as the engine does.
  const std::vector<std::string> lines =
      Python("UTC", "import calendar\n"
                    "print(\"\\n\".join(calendar.month_name[1:]))\n"
                    "print(\"\\n\".join(calendar.month_abbr[1:]))\n"
                    "days = list(calendar.day_name)\n"
                    "print(\"\\n\".join(days[6:] + days[:6]))\n"
                    "abbr = list(calendar.day_abbr)\n"
                    "print(\"\\n\".join(abbr[6:] + abbr[:6]))\n");
  ASSERT_EQ(lines.size(), 38u);
  auto joined = [&](size_t first, size_t count) {
    std::string text;
    for (size_t i = first; i < first + count; ++i) text += (i == first ? "" : "\n") + lines[i];
    return text;
  };
  struct Case {
    bool months;
    uint32_t selector;
    std::string expected;
  };
  // Selector 0 gives full names, 2 short ones and 1 plain numbers; 1000 + 3 gives the full English
  // names. The context has no useSystemDate set, so the unmarked selectors are English too.
  const Case kCases[] = {
      {true, 0, joined(0, 12)},
      {true, 2, joined(12, 12)},
      {true, 1000 + 3, joined(0, 12)},
      {true, 1, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"},
      {false, 0, joined(24, 7)},
      {false, 2, joined(31, 7)},
      {false, 1, "1\n2\n3\n4\n5\n6\n7"},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(test.months ? KrDatesGetMonthNames(context, test.selector, text.out())
                            : KrDatesGetWeekdayNames(context, test.selector, text.out()));
    EXPECT_EQ(KrTestText(*text), test.expected) << test.months << " " << test.selector;
  }
}

}  // namespace
