// The predefined names exist after start-up and are the uniqued names of
// their texts.
#include <gtest/gtest.h>

#include "engine/runtime/predefined-names.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

class PredefinedNamesTest : public KrFoundationTest {
 protected:
  void SetUp() override { KrNamesInitialize(); }
  // The names go first and the base class's state after them.
  void TearDown() override {
    KrNamesFinalize();
    KrFoundationTest::TearDown();
  }
};

TEST_F(PredefinedNamesTest, EveryRowHoldsTheNameOfItsText) {
  struct Case {
    __KrName **global;
    const char *text;
  };
  const Case kCases[] = {
      {&KrNameShutDown, "shutDown"},         {&KrNameMouseUp, "mouseUp"},
      {&KrNameWindowsBitmap, "windows bitmap"}, {&KrNameParenDefault, "(Default)"},
      {&KrNameVersionNumber, "9.6.0"},       {&KrNameAsterisk, "*"},
      {&KrNameMainStacksChanged, "_mainStacksChanged"}, {&KrNameBoldItalic, "bold-italic"},
      {&KrNameMsg, "msg"},                   {&KrNameParenSystem, "(System)"},
  };
  for (const Case &c : kCases) {
    // A null global ends the test here, because the next line reads through it.
    ASSERT_NE(*c.global, nullptr) << c.text;
    EXPECT_STREQ(KrStringGetCString(KrNameGetString(*c.global)), c.text);
  }
}

TEST_F(PredefinedNamesTest, RepeatedTextsShareOneNameAndMatchCaselessly) {
  // Two globals whose rows carry the same text hold the same pointer, so names can be compared by
  // address.
  EXPECT_EQ(KrNameWin32, KrNameWin32Platform);
  __KrName *lower;
  // Uniquing respects case, so "mouseup" becomes a name of its own, and only the caseless
  // comparison matches it with "mouseUp". The new name is a reference this test must release.
  ASSERT_TRUE(KrNameCreateWithNativeChars("mouseup", 7, lower));
  EXPECT_NE(lower, KrNameMouseUp);
  EXPECT_TRUE(KrNameIsEqualToCaseless(lower, KrNameMouseUp));
  KrValueRelease(lower);
}

TEST_F(PredefinedNamesTest, FinalizingEmptiesTheGlobals) {
  KrNamesFinalize();
  EXPECT_EQ(KrNameShutDown, nullptr);
  EXPECT_EQ(KrNameParenSystem, nullptr);
  // TearDown finalizes the names once more, so they have to exist again by then.
  KrNamesInitialize();
}

}  // namespace
