// The installer build's start-up failure report shows the reason that what
// failed put into the result, or the one start-up kept, or "unknown reason";
// and the build has no commands or functions of its own.
#include "engine/installer/mode.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/script/variable.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

class StartupMessageTest : public KrFoundationTest {
 protected:
  void SetUp() override { KrModeInstall(); }
  void TearDown() override {
    KrTheModeHooks = kKrDefaultModeHooks;
    KrVariableDestroy(Krresult);
    Krresult = nullptr;
    KrFoundationTest::TearDown();
  }

  static std::string Text(__KrString *string) {
    std::string text(KrStringGetCString(string));
    KrValueRelease(string);
    return text;
  }

  // The report's text, checking its title on the way.
  static std::string Reason() {
    __KrString *title = nullptr;
    __KrString *text = nullptr;
    KrTheModeHooks.getStartupErrorMessage(title, text);
    EXPECT_EQ(Text(title), "Initialization Error");
    return Text(text);
  }
};

TEST_F(StartupMessageTest, TheResultsTextIsTheReason) {
  EXPECT_EQ(Reason(), "unknown reason");
  ASSERT_TRUE(KrVariableCreateWithName(KrNAME("Krresult"), Krresult));
  EXPECT_EQ(Reason(), "unknown reason");
  KrAutoValue<__KrString> reason(KrTestString("no project in this program"));
  ASSERT_TRUE(Krresult->setValue(*reason));
  EXPECT_EQ(Reason(), "no project in this program");
  // A result that is not text gives no reason.
  KrAutoValue<__KrNumber> number;
  ASSERT_TRUE(KrNumberCreateWithInteger(3, number.out()));
  ASSERT_TRUE(Krresult->setValue(*number));
  EXPECT_EQ(Reason(), "unknown reason");
}

// Before the result exists, start-up's own reason (a bad option's message)
// is the report's; a text in the result comes first.
TEST_F(StartupMessageTest, StartupsOwnReasonStandsInForTheResult) {
  KrStartupFailureReason = KrTestString("installer.exe: bad visual id");
  EXPECT_EQ(Reason(), "installer.exe: bad visual id");
  ASSERT_TRUE(KrVariableCreateWithName(KrNAME("Krresult"), Krresult));
  KrAutoValue<__KrString> reason(KrTestString("no project in this program"));
  ASSERT_TRUE(Krresult->setValue(*reason));
  EXPECT_EQ(Reason(), "no project in this program");
  KrValueRelease(KrStartupFailureReason);
  KrStartupFailureReason = nullptr;
}

class InstallerNodesTest : public KrFoundationTest {
 protected:
  void SetUp() override { KrModeInstall(); }
  void TearDown() override {
    KrTheModeHooks = kKrDefaultModeHooks;
    KrFoundationTest::TearDown();
  }
};

// No id, of a command or a function, gets a node of the installer's own.
TEST_F(InstallerNodesTest, NoIdGetsANodeOfTheInstallersOwn) {
  for (uint32_t id = 0; id <= 0xFFFF; ++id) {
    EXPECT_EQ(KrTheModeHooks.createStatement(uint16_t(id)), nullptr) << id;
    EXPECT_EQ(KrTheModeHooks.createFunction(uint16_t(id)), nullptr) << id;
  }
}

}  // namespace
