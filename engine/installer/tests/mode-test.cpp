// The installer build's start-up failure report shows the reason that what
// failed put into the result, or the one start-up kept, or "unknown reason";
// the build has no commands or functions of its own; and its answers to the
// feature questions and the environment, resources, krEncrypt,
// restricted-name and random-event hooks.
#include "engine/installer/mode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/objects/plain-mode-hooks.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/program.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"
#include "engine/script/variable.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

class StartupMessageTest : public KrFoundationTest {
 protected:
  void SetUp() override { KrModeInstall(); }
  void TearDown() override {
    KrTheModeHooks = KrObjectsPlainModeHooks();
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
  // Nor does an empty text.
  ASSERT_TRUE(Krresult->setValue(kKrEmptyString));
  EXPECT_EQ(Reason(), "unknown reason");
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
    KrTheModeHooks = KrObjectsPlainModeHooks();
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

class InstallerAnswersTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrModeInstall();
    KrTheSystem = KrSystemNone();
  }
  void TearDown() override {
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrNoUserInterface = 0;
    KrTheSystem = KrSystemNone();
    KrFoundationTest::TearDown();
  }
};

TEST_F(InstallerAnswersTest, TheEnvironmentSaysWhetherThereIsAUserInterface) {
  for (uint8_t no_user_interface : {0, 1}) {
    KrNoUserInterface = no_user_interface;
    __KrString *environment = nullptr;
    KrModeGetEnvironment(environment);
    EXPECT_EQ(KrStringGetCString(environment),
              std::string(no_user_interface != 0 ? "installer command line" : "installer"));
    KrValueRelease(environment);
  }
}

// The system names the folder of the resources; the installer answers none
// when there is no system yet or it names none.
class ResourcesSystem : public KrSystemInterface {
 public:
  const char *folder = "";
  bool getSpecialFolder(__KrString *name, __KrString *&r_path) override {
    EXPECT_STREQ(KrStringGetCString(name), "resources");
    return KrStringCreateWithCString(folder, r_path);
  }
  bool pathFromNative(__KrString *native, __KrString *&r_path) override {
    r_path = KrValueRetain(native);
    return true;
  }
};

TEST_F(InstallerAnswersTest, TheResourcesFolderIsTheSystemsOwn) {
  __KrString *path = nullptr;
  EXPECT_FALSE(KrModeGetResourcesFolder(path));
  ResourcesSystem system;
  KrTheSystem = &system;
  EXPECT_FALSE(KrModeGetResourcesFolder(path));
  system.folder = "C:/Program Files/Setup";
  ASSERT_TRUE(KrModeGetResourcesFolder(path));
  EXPECT_STREQ(KrStringGetCString(path), "C:/Program Files/Setup");
  KrValueRelease(path);
}

// The features the installer has and has not: local windows with pixel
// scaling, the command line's arguments and environment as globals; no home
// stack on the message path, no stacks opened from the command line, no
// stack-file corruption check and no legacy array flag.
TEST_F(InstallerAnswersTest, TheInstallerAnswersItsFeatureQuestions) {
  struct Case {
    const char *hook;
    bool (*ask)();
    bool answer;
  };
  const Case kCases[] = {
      {"hasLocalWindows", KrModeHasLocalWindows, true},
      {"usesPixelScaling", KrModeUsesPixelScaling, true},
      {"setsProcessDpiAware", KrModeSetsProcessDpiAware, true},
      {"exposesArgumentZero", KrModeExposesArgumentZero, true},
      {"keepsCommandArguments", KrModeKeepsCommandArguments, true},
      {"exposesEnvironment", KrModeExposesEnvironment, true},
      {"homeStackIntercepts", KrModeHomeStackIntercepts, false},
      {"opensCommandLineStacks", KrModeOpensCommandLineStacks, false},
      {"checksStackCorruption", KrModeChecksStackCorruption, false},
      {"arrayStreamFlag", KrModeArrayStreamFlag, false},
      {"getArrayStreamState", KrModeGetArrayStreamState, false},
  };
  for (const Case &test : kCases) EXPECT_EQ(test.ask(), test.answer) << test.hook;
  // Templates (id 0) keep their scripts uncompiled until used.
  EXPECT_FALSE(KrModeScriptSetCheck(0));
  EXPECT_TRUE(KrModeScriptSetCheck(1002));
  KrModeSystemReady = false;
  KrModeNoteSystemReady();
  EXPECT_TRUE(KrModeSystemReady);
}

// Texts of a stack file are exactly their count of UTF-8 bytes; a count
// the stream cannot hold fails without allocating it.
TEST_F(InstallerAnswersTest, StackFileTextsAreTheirCountOfUtf8Bytes) {
  struct Case {
    const char *bytes;
    uint32_t count;
    const char *text;  // null when the read fails
  };
  const Case kCases[] = {
      {"caf\xC3\xA9 au lait", 5, "caf\xC3\xA9"},
      {"", 0, ""},
      {"short", 6, nullptr},
      {"short", 0xFFFFFFF0u, nullptr},
  };
  for (const Case &test : kCases) {
    KrStream *stream = KrMemoryStreamCreateWithData(test.bytes, uint32_t(std::strlen(test.bytes)));
    __KrString *text = nullptr;
    const int32_t status = KrModeStreamReadString(text, test.count, stream);
    KrStreamClose(stream);
    if (test.text == nullptr) {
      EXPECT_EQ(status, kKrIOStatusError) << test.bytes;
      KrErrorReset();
      continue;
    }
    ASSERT_EQ(status, kKrIOStatusSuccess) << test.bytes;
    char *utf8 = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(KrStringConvertToUTF8(text, utf8, length));
    EXPECT_EQ(std::string(utf8, length), test.text);
    KrMemoryDeallocate(utf8);
    KrValueRelease(text);
  }
}

TEST_F(InstallerAnswersTest, TheInstallerRefusesWhatItDoesNotOffer) {
  KrAutoValue<__KrString> text(KrTestString("secret"));
  __KrString *encrypted = nullptr;
  EXPECT_FALSE(KrModeEncryptValue(*text, encrypted));
  EXPECT_EQ(encrypted, nullptr);
  KrAutoValue<__KrString> host(KrTestString("example.com"));
  EXPECT_FALSE(KrModeAllowsRestrictedUrl(*host));
  EXPECT_FALSE(KrModeSeedsRandomFromEvents());
}

}  // namespace
