// Script error lists: line format, hints, the first position, the bound on
// lines, the lock, freezing and a thrown text's trace.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/interface.h"
#include "engine/runtime/tests/display-fake.h"
#include "engine/script/error-list.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// The list as text. A null C string is turned into "", because building a std::string from null is
// undefined.
std::string Text(const KrErrorList &list) {
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(list.copyAsString(text.out()));
  const char *chars = KrStringGetCString(text.get());
  return chars != nullptr ? chars : "";
}

class ErrorListTest : public KrFoundationTest {};

TEST_F(ErrorListTest, LinesHoldNumberLineColumnAndTheHintsFirstLine) {
  KrErrorList list;
  list.add(241, 3, 5);
  list.addWithCString(219, 4, 1, "mouseUp");
  // The largest 32-bit number must come out unsigned and not as -1. A position of 0,0 is written
  // like any other.
  list.addWithNumber(7, 0, 0, 4294967295u);
  KrAutoValue<__KrString> two_lines(KrTestString("first\nsecond"));
  // Two kinds of line end cut a hint short, \n here and \r below. Uncut, the rest of the hint
  // would look like another error line.
  list.addWithValue(100, 9, 2, two_lines.get());
  KrAutoValue<__KrString> cr(KrTestString("before\rafter"));
  list.addWithValue(101, 9, 3, cr.get());
  EXPECT_EQ(Text(list), "241,3,5\n219,4,1,mouseUp\n7,0,0,4294967295\n100,9,2,first\n101,9,3,before");
  EXPECT_EQ(list.getCount(), 5u);
}

TEST_F(ErrorListTest, HintValuesOfEveryKind) {
  KrAutoValue<__KrNumber> integer, real, whole_real;
  ASSERT_TRUE(KrNumberCreateWithInteger(-12, integer.out()));
  ASSERT_TRUE(KrNumberCreateWithReal(2.5, real.out()));
  ASSERT_TRUE(KrNumberCreateWithReal(3.0, whole_real.out()));
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrDataCreateWithBytes(reinterpret_cast<const unsigned char *>("bytes"), 5, data.out()));
  // A hint that has no text, whether null, an empty array, an empty string or no value at all,
  // leaves out its comma too: "1,1,1" and not "1,1,1,".
  struct Case {
    __KrValue *hint;
    const char *line;
  };
  const Case kCases[] = {
      {kKrTrue, "1,1,1,true"},         {kKrFalse, "1,1,1,false"},     {integer.get(), "1,1,1,-12"},
      {real.get(), "1,1,1,2.5"},        {whole_real.get(), "1,1,1,3"}, {KrNAME("aName"), "1,1,1,aName"},
      {data.get(), "1,1,1,bytes"},      {kKrNull, "1,1,1"},            {kKrEmptyArray, "1,1,1"},
      {kKrEmptyString, "1,1,1"},        {nullptr, "1,1,1"},
  };
  for (const Case &c : kCases) {
    // A new list for each hint, so the text is exactly one line.
    KrErrorList list;
    list.addWithValue(1, 1, 1, c.hint);
    EXPECT_EQ(Text(list), c.line);
  }
}

TEST_F(ErrorListTest, TheFirstPositionIsTheFirstErrorWithALine) {
  KrErrorList list;
  uint16_t line, column;
  list.add(1, 0, 7);
  list.getFirstPosition(line, column);
  EXPECT_EQ(line, 0u);
  list.add(2, 12, 4);
  // Later errors do not move the position: 12,4 stays although 20,1 follows.
  list.add(3, 20, 1);
  list.getFirstPosition(line, column);
  EXPECT_EQ(line, 12u);
  EXPECT_EQ(column, 4u);
  list.clear();
  list.getFirstPosition(line, column);
  EXPECT_EQ(line, 0u);
  EXPECT_EQ(Text(list), "");
}

TEST_F(ErrorListTest, AListHoldsAtMost1025Lines) {
  KrErrorList list;
  for (int i = 0; i < 1100; ++i) list.add(static_cast<uint16_t>(i), 1, 1);
  // 1100 errors go in and those numbered 0 to 1024 stay. The bound drops the newest ones, so the
  // first cause of a failure is kept.
  EXPECT_EQ(list.getCount(), 1025u);
  const std::string text = Text(list);
  // 1025 lines have 1024 separators, as there is no line end after the last.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1024);
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "1024,1,1");
}

TEST_F(ErrorListTest, TheLockAndFreezingStopAdds) {
  KrErrorList list;
  KrErrorLock = 1;
  list.add(1, 1, 1);
  list.addWithCString(2, 1, 1, "x");
  // Unlocked before the checks. Errors added under the lock are lost and not held back for later.
  KrErrorLock = 0;
  EXPECT_EQ(Text(list), "");
  EXPECT_EQ(list.getCount(), 0u);

  KrAutoValue<__KrString> thrown(KrTestString("thrown value"));
  // The second argument freezes the list, so the errors added below change neither the text nor
  // its first line.
  list.setText(thrown.get(), true);
  list.add(3, 1, 1);
  list.addWithNumber(4, 1, 1, 9);
  EXPECT_EQ(Text(list), "thrown value");
  EXPECT_TRUE(list.isFrozen());
  // Clearing also ends the freeze, and the next error is recorded as usual.
  list.clear();
  list.add(5, 2, 2);
  EXPECT_EQ(Text(list), "5,2,2");
}

// A thrown text stands for itself; the levels the error then leaves are kept
// apart, for a report of where it came from, and go with the next clear.
TEST_F(ErrorListTest, AThrownTextKeepsTheThrowsPositionAndATraceApart) {
  KrErrorList list;
  // This earlier error is there to be replaced: it appears neither in the text nor in the trace
  // below.
  list.add(9, 2, 2);
  KrAutoValue<__KrString> thrown(KrTestString("setup failed"));
  list.setThrownText(thrown.get(), 6, 5);
  // After the throw an added error goes to the trace and not to the text, and does not move the
  // position from 6,5.
  list.add(241, 5, 3);
  list.addWithCString(573, 2, 3, "doSetup");
  EXPECT_EQ(Text(list), "setup failed");
  uint16_t line, column;
  list.getFirstPosition(line, column);
  EXPECT_EQ(line, 6u);
  EXPECT_EQ(column, 5u);
  KrAutoValue<__KrString> report;
  ASSERT_TRUE(list.copyWithTrace(report.out()));
  // The thrown text comes first, then the levels in the order in which they were added.
  EXPECT_STREQ(KrStringGetCString(report.get()), "setup failed\n241,5,3\n573,2,3,doSetup");
  list.clear();
  list.add(5, 2, 2);
  ASSERT_TRUE(list.copyWithTrace(report.out()));
  // After the clear, an ordinary error has no trace behind it, so the report is the same as the
  // plain text.
  EXPECT_STREQ(KrStringGetCString(report.get()), "5,2,2");
}

TEST_F(ErrorListTest, TheTwoGlobalListsComeAndGo) {
  ASSERT_TRUE(KrErrorListsCreate());
  ASSERT_NE(KrParseErrors, nullptr);
  ASSERT_NE(KrExecErrors, nullptr);
  KrExecErrors->add(679, 3, 9);
  EXPECT_EQ(Text(*KrExecErrors), "679,3,9");
  KrErrorListsDelete();
  // The global is null after deletion, so a stale pointer cannot be mistaken for a live list.
  EXPECT_EQ(KrExecErrors, nullptr);
}

// The error object belongs to the pending execution error: clearing the
// execution list lets go of it, clearing the parse list does not.
TEST_F(ErrorListTest, ClearingTheExecutionErrorsEmptiesTheErrorObject) {
  KrRecordingServices objects;
  // The recording services count references on the fake object, which shows below that the error
  // object lets go of it and is not just marked empty.
  KrTheObjectServices = &objects;
  KrFakeObject failing{"failing"};
  ASSERT_TRUE(KrErrorListsCreate());
  KrErrorObject.set(KrRecordingServices::Object(failing));
  KrParseErrors->add(1, 1, 1);
  KrParseErrors->clear();
  // The parse list is of the same class, yet clearing it must leave the error object alone.
  EXPECT_EQ(KrErrorObject.get(), KrRecordingServices::Object(failing));

  KrExecErrors->add(219, 4, 2);
  KrExecErrors->clear();
  EXPECT_TRUE(KrErrorObject.isEmpty());
  EXPECT_EQ(failing.references, 0);
  EXPECT_EQ(Text(*KrExecErrors), "");
  uint16_t line, column;
  KrExecErrors->getFirstPosition(line, column);
  EXPECT_EQ(line, 0u);
  EXPECT_EQ(KrExecErrors->getCount(), 0u);

  // The lists are deleted while the services are still installed, since clearing an execution list
  // may have to release an object through them.
  KrErrorListsDelete();
  KrTheObjectServices = nullptr;
}

}  // namespace
