// Secure mode: restrictions only grow, and restricted checks report their
// execution error at the statement's position.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/secure-mode.h"
#include "engine/script/error-list.h"
#include "engine/script/runtime-services.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

class SecureModeTest : public KrFoundationTest {
 protected:
  // The restrictions are process-wide and the permission calls can only add to them, so each test
  // clears them by writing the globals directly. The error lists must exist before a check can
  // report into them.
  void SetUp() override {
    KrSecurityRestrictions = 0;
    KrSecureMode = 0;
    KrScriptInstallRuntimeServices();
    ASSERT_TRUE(KrErrorListsCreate());
  }
  void TearDown() override {
    KrErrorListsDelete();
    KrFoundationTest::TearDown();
  }
  // Returns the execution errors gathered so far, "" when there are none. The result is copied
  // into a std::string before the automatic value lets go of its text.
  std::string ExecErrors() {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(KrExecErrors->copyAsString(text.out()));
    return KrStringGetCString(text.get());
  }
};

TEST_F(SecureModeTest, RestrictedChecksAddTheirErrorAtTheStatement) {
  // A check takes the statement's line and position and answers whether the action is allowed. The
  // error text is the error number followed by those two, so 679 at 12 and 5 reads "679,12,5".
  struct Case {
    bool (*require)(uint16_t, uint16_t);
    uint32_t category;
    const char *error;
  };
  const Case kCases[] = {
      {KrSecurityRequireDisk, kKrSecurityDisk, "679,12,5"},
      {KrSecurityRequireNetwork, kKrSecurityNetwork, "680,12,5"},
      {KrSecurityRequireProcess, kKrSecurityProcess, "681,12,5"},
      {KrSecurityRequirePrinting, kKrSecurityPrinting, "684,12,5"},
      {KrSecurityRequirePrivacy, kKrSecurityPrivacy, "685,12,5"},
      {KrSecurityRequireApplescript, kKrSecurityApplescript, "696,12,5"},
      {KrSecurityRequireDoAlternate, kKrSecurityDoAlternate, "697,12,5"},
  };
  for (const Case &c : kCases) {
    KrSecurityRestrictions = 0;
    // Errors accumulate in the list, so without clearing it the text would still hold the row
    // before.
    KrExecErrors->clear();
    EXPECT_TRUE(c.require(12, 5));
    EXPECT_EQ(ExecErrors(), "");
    // Restricting just this row's category shows that the check looks at its own bit.
    KrSecurityRestrictions = c.category;
    EXPECT_FALSE(c.require(12, 5));
    EXPECT_EQ(ExecErrors(), c.error);
  }
}

TEST_F(SecureModeTest, PermissionsOnlyEverNarrow) {
  KrSecurityRestrictToPermissions(kKrSecurityDisk);
  EXPECT_TRUE(KrSecurityAllowsDisk());
  EXPECT_FALSE(KrSecurityAllowsNetwork());
  // Asking for disk and network after disk alone does not bring network back: the restrictions of
  // both calls add up, which leaves disk as the only permission.
  KrSecurityRestrictToPermissions(kKrSecurityDisk | kKrSecurityNetwork);
  EXPECT_FALSE(KrSecurityAllowsNetwork()) << "a restriction is never lifted";
  EXPECT_EQ(KrSecurityGetPermissions(), kKrSecurityDisk);
  EXPECT_FALSE(KrSecurityIsSecureMode());
  // 2047 is 0x7FF, the lowest eleven bits, one for each category.
  EXPECT_EQ(KrSecurityGetCategories(), 2047u);
}

TEST_F(SecureModeTest, SecureModeRestrictsEverything) {
  KrSecurityEnterSecureMode();
  EXPECT_TRUE(KrSecurityIsSecureMode());
  EXPECT_EQ(KrSecureMode, 1);
  EXPECT_EQ(KrSecurityGetPermissions(), 0u);
  for (bool (*allows)() : {KrSecurityAllowsDisk, KrSecurityAllowsNetwork, KrSecurityAllowsPrinting,
                           KrSecurityAllowsDoAlternate, KrSecurityAllowsExternal, KrSecurityAllowsExtension,
                           KrSecurityAllowsApplescript})
    EXPECT_FALSE(allows());
  // Entering secure mode must also reach the reporting checks, not just the questions above, and
  // the error carries this call's own 3 and 1.
  EXPECT_FALSE(KrSecurityRequireDisk(3, 1));
  EXPECT_EQ(ExecErrors(), "679,3,1");
  EXPECT_STREQ(kKrSecurityCategoryNames[4], "registryWrite");
}

}  // namespace
