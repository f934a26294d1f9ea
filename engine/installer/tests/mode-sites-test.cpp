// The engine's sites whose behaviour the installer's answers change: the
// project's main stack is never saved, a default stack that hears
// "relaunch" is offered to a running instance, do runs no other language,
// and the environment says whether there is a user interface.
#include <gtest/gtest.h>

#include <string>

#include "engine/exec/engine-commands.h"
#include "engine/exec/engine-functions.h"
#include "engine/installer/mode.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/script-services.h"
#include "engine/script/exec-context.h"
#include "engine/script/runtime-services.h"

namespace {

class InstallerSitesTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    KrScriptInstallRuntimeServices();
    KrModeInstall();
  }
  void TearDown() override {
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrDefaultStack.clear();
    KrTheScriptServices = kKrNoScriptServices;
    delete context;
    KrNavigationTest::TearDown();
  }

  static std::string result() {
    __KrValue *value = Krresult->getValue();
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "";
    return KrStringGetCString(reinterpret_cast<__KrString *>(value));
  }
  static std::string errors() {
    std::string text = KrTestErrorListText(KrExecErrors);
    KrExecErrors->clear();
    return text;
  }

  KrExecContext *context = new KrExecContext(nullptr, nullptr, nullptr);
};

// The first main stack is the project's: neither form of save writes it,
// and the reason is in the result. Any other stack may be saved.
TEST_F(InstallerSitesTest, TheProjectsMainStackIsNeverSaved) {
  KrStack *project = stackOf("Setup", "a");
  KrStack *notes = stackOf("Notes", "a");
  KrAutoValue<__KrString> path(KrTestString("/nonexistent-folder/setup.kr"));
  struct Case {
    const char *form;
    KrIOStatus (*save)(KrDispatch *dispatcher, KrStack *stack, __KrString *path);
  };
  const Case kCases[] = {
      {"stack file", [](KrDispatch *root, KrStack *saved, __KrString *to) { return root->saveStack(saved, to, -1); }},
      {"script-only stack",
       [](KrDispatch *root, KrStack *saved, __KrString *to) { return root->saveScriptOnlyStack(saved, to); }},
  };
  for (const Case &test : kCases) {
    EXPECT_EQ(test.save(dispatcher, project, *path), kKrIOStatusError) << test.form;
    EXPECT_EQ(result(), "can't save into installer") << test.form;
    Krresult->clear();
  }
  EXPECT_EQ(KrModeCheckStackSave(notes, *path), 0);
  EXPECT_EQ(KrModeCheckStackSave(nullptr, *path), 0);
  EXPECT_EQ(result(), "");
}

// The handler may be the default stack's own or a behaviour's; the name
// offered is the default stack's.
TEST_F(InstallerSitesTest, TheRelaunchHandOverIsOfferedWhenTheDefaultStackHearsIt) {
  __KrString *name = nullptr;
  EXPECT_FALSE(KrModeHandleRelaunch(name)) << "no default stack";
  KrDefaultStack.setObject(stack);
  setScript(stack, "on startUp\nend startUp\n");
  EXPECT_FALSE(KrModeHandleRelaunch(name));
  EXPECT_EQ(name, nullptr);

  setScript(stack, "on relaunch\n  pass relaunch\nend relaunch\n");
  ASSERT_TRUE(KrModeHandleRelaunch(name));
  EXPECT_EQ(KrTestText(name), "Main");
  KrValueRelease(name);
  name = nullptr;

  setScript(stack, "");
  setScript(behaviour, "on relaunch\nend relaunch\n");
  useBehaviour(stack, 1);
  ASSERT_TRUE(KrModeHandleRelaunch(name));
  EXPECT_EQ(KrTestText(name), "Main");
  KrValueRelease(name);
}

TEST_F(InstallerSitesTest, DoRunsNoOtherLanguage) {
  context->setLineAndColumn(6, 4);
  KrEngineExecDoAsAlternateLanguage(*context, KrSTR("x = 1"), KrSTR("vbscript"));
  EXPECT_EQ(context->getStatus(), kKrExecStatusError);
  EXPECT_EQ(errors(), "702,6,4");
  EXPECT_EQ(result(), "") << "the system was never asked";
}

TEST_F(InstallerSitesTest, TheEnvironmentSaysWhetherThereIsAUserInterface) {
  struct Case {
    uint8_t no_user_interface;
    const char *environment;
  };
  const Case kCases[] = {{0, "installer"}, {1, "installer command line"}};
  for (const Case &test : kCases) {
    KrNoUserInterface = test.no_user_interface;
    __KrName *environment = nullptr;
    ASSERT_TRUE(KrEngineEvalEnvironment(*context, environment));
    EXPECT_EQ(KrTestText(KrNameGetString(environment)), test.environment);
    KrValueRelease(environment);
  }
}

}  // namespace
