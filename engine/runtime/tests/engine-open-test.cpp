#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/engine-shutdown.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/net-sockets-hooks.h"
#include "engine/runtime/number-format.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/theme.h"
#include "engine/runtime/tests/display-fake.h"
#include "engine/runtime/tests/native-theme-stand-in.h"
#include "engine/runtime/tests/random-source-stub.h"
#include "engine/runtime/tests/upper-layers-stand-in.h"
#include "engine/runtime/tooltip.h"
#include "engine/script/error-list.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"
#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// The project loader in these tests: opens nothing, or fails with its reason
// in the result.
const char *s_project_failure = nullptr;

// Returns 0 to let the open go on. Otherwise the reason goes into Krresult and the code is 1, or 2
// if the reason could not be stored; code 1 makes KrEngineOpen fail.
int32_t LoadProject(KrDispatch *) {
  if (s_project_failure == nullptr) return 0;
  KrAutoValue<__KrString> reason(KrTestString(s_project_failure));
  return Krresult->setValue(*reason) ? 1 : 2;
}

class EngineOpenTest : public KrFoundationTest {
 protected:
  KrFakeClock system;

  void SetUp() override {
    KrTestInstallUpperLayerStandIns();
    KrScriptInstallRuntimeServices();
    KrTheModeHooks.loadProject = LoadProject;
    KrTheSystem = &system;
    KrNamesInitialize();
    KrNoUserInterface = 1;
    KrSecureMode = 0;
    KrSecurityRestrictions = 0;
  }
  void TearDown() override {
    // A test that did not shut the engine down leaves the names made.
    KrNamesFinalize();
    // Hooks and flags are process globals, so what a test changed here would carry over into the
    // next one.
    KrTheModeHooks = kKrDefaultModeHooks;
    KrSecureMode = 0;
    KrSecurityRestrictions = 0;
    KrNoUserInterface = 0;
    KrTheSystem = KrSystemNone();
    for (__KrString *string : m_strings) KrValueRelease(string);
    KrFoundationTest::TearDown();
  }

  // Opens with a module path and these environment entries.
  bool Open(std::initializer_list<const char *> entries) {
    m_environment.clear();
    for (const char *entry : entries) m_environment.push_back(Keep(entry));
    // KrEngineOpen gets no count for the environment; the null entry marks its end.
    m_environment.push_back(nullptr);
    __KrString *arguments[] = {Keep("C:/engine/installer.exe"), Keep("one")};
    return KrEngineOpen(2, arguments, m_environment.data());
  }

  // The fixture owns the string and the caller only borrows it. It lives until TearDown, so
  // pointers handed to the engine stay valid through the test.
  __KrString *Keep(const char *text) {
    m_strings.push_back(KrTestString(text));
    return m_strings.back();
  }

  // Gives different words for no value and for a value of another type, so an expected "" matches
  // a real empty string and not an absent one.
  static std::string Text(__KrValue *value) {
    if (value == nullptr) return "(none)";
    if (KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "(not text)";
    return KrTestText(static_cast<__KrString *>(value));
  }

  static std::string Global(const char *name) {
    KrAutoValue<__KrName> key;
    EXPECT_TRUE(KrNameCreateWithNativeChars(name, static_cast<uint32_t>(std::strlen(name)), key.out()));
    // Find looks without creating, so asking for a missing global leaves it missing.
    KrVariable *variable = KrVariableFindGlobal(*key);
    return variable != nullptr ? Text(variable->getExecValue().valueref) : "(none)";
  }

  static std::string Environment(const char *name) {
    KrAutoValue<__KrName> key;
    EXPECT_TRUE(KrNameCreateWithNativeChars(name, static_cast<uint32_t>(std::strlen(name)), key.out()));
    __KrValue *value = nullptr;
    if (KrEnvironment == nullptr || !KrArrayFetchValue(KrEnvironment, true, *key, value)) return "(none)";
    return Text(value);
  }

 private:
  std::vector<__KrString *> m_strings;
  std::vector<__KrString *> m_environment;
};

TEST_F(EngineOpenTest, EnvironmentBecomesArrayAndDollarGlobals) {
  // The first of two equal names wins, so PATH is "a". An entry splits at its first equals sign:
  // "=C:=C:\x" has an empty name and the value "C:=C:\x". Names that start with a digit or a hash
  // or contain a space reach the array but get no global. "LONELY" has no equals sign and gets an
  // empty array entry without a global, while "EMPTY=" gets an empty global.
  ASSERT_TRUE(Open({"PATH=a", "PATH=b", "=C:=C:\\x", "1ABC=1", "#X=2", "A B=3", "LONELY", "EMPTY="}));
  EXPECT_EQ(Global("$PATH"), "a");
  EXPECT_EQ(Environment("PATH"), "a");
  EXPECT_EQ(Environment(""), "C:=C:\\x");
  EXPECT_EQ(Environment("1ABC"), "1");
  EXPECT_EQ(Global("$1ABC"), "(none)");
  EXPECT_EQ(Environment("#X"), "2");
  EXPECT_EQ(Global("$#X"), "(none)");
  EXPECT_EQ(Environment("A B"), "3");
  EXPECT_EQ(Global("$A B"), "(none)");
  EXPECT_EQ(Environment("LONELY"), "");
  EXPECT_EQ(Global("$LONELY"), "(none)");
  EXPECT_EQ(Global("$EMPTY"), "");
  EXPECT_FALSE(KrArrayIsMutable(KrEnvironment));
  EXPECT_EQ(KrEngineShutdown(), KrExitCode);
  EXPECT_EQ(KrEnvironment, nullptr);
}

TEST_F(EngineOpenTest, NoFilesVariableTurnsSecureModeOnUnlessItBeginsWithZero) {
  struct Case {
    const char *entry;
    bool secure;
  };
  // The variable's name is matched by case, and the first character of its value decides: "07"
  // leaves secure mode off, an empty value turns it on.
  const Case kCases[] = {
      {"KrNOFILES=0", false}, {"KrNOFILES=07", false}, {"KrNOFILES=", true},
      {"KrNOFILES=1", true},  {"krnofiles=1", false},  {"OTHER=1", false},
  };
  for (const Case &item : kCases) {
    // "krnofiles=1" follows a row that turned secure mode on, so each row has to start from off to
    // show its own effect.
    KrSecureMode = 0;
    KrSecurityRestrictions = 0;
    ASSERT_TRUE(Open({item.entry})) << item.entry;
    EXPECT_EQ(KrSecureMode, item.secure ? 1 : 0) << item.entry;
    EXPECT_EQ(KrSecurityRestrictions, item.secure ? kKrSecurityAllCategories : 0u) << item.entry;
    KrEngineShutdown();
    // Shutdown dropped the predefined names, and the next row's Open needs them again.
    KrNamesInitialize();
  }
}

TEST_F(EngineOpenTest, OpenMakesResultsDisplayAndCommandArguments) {
  ASSERT_TRUE(Open({}));
  ASSERT_NE(Krresult, nullptr);
  EXPECT_EQ(KrTestText(KrNameGetString(Krresult->getName())), "Krresult");
  ASSERT_NE(Krurlresult, nullptr);
  ASSERT_NE(Krdialogdata, nullptr);
  EXPECT_NE(KrParseErrors, nullptr);
  EXPECT_NE(KrExecErrors, nullptr);
  EXPECT_NE(KrMessageBoxVariable, nullptr);
  EXPECT_NE(KrEachVariable, nullptr);
  EXPECT_NE(KrTheScreen.get(), KrHeadlessScreenGet()) << "the engine's own display";
  EXPECT_EQ(KrTestText(KrCommandName), "C:/engine/installer.exe");
  __KrValue *first = nullptr;
  // Index 1 holds the first word after the module path, which is kept apart in KrCommandName.
  ASSERT_TRUE(KrArrayFetchValueAtIndex(KrCommandArguments, 1, first));
  EXPECT_EQ(Text(first), "one");
  // A value other than the default 0 shows that shutdown returns KrExitCode itself.
  KrExitCode = 3;
  EXPECT_EQ(KrEngineShutdown(), 3);
  KrExitCode = 0;
  EXPECT_EQ(KrTheScreen.get(), KrHeadlessScreenGet()) << "the installed screen again";
  EXPECT_EQ(Krresult, nullptr);
  EXPECT_EQ(KrParseErrors, nullptr);
  EXPECT_EQ(KrNameShutDown, nullptr);
}

TEST_F(EngineOpenTest, OpenSeedsTheRandomGeneratorAndFillsTheQuarterCircle) {
  // Cleared first, so the 32767 found later must have been written by this Open.
  KrQuarterCircleTable[90][0] = 0;
  KrRandomSeed = 0;
  ASSERT_TRUE(Open({}));
  EXPECT_EQ(KrQuarterCircleTable[0][0], 0);
  EXPECT_EQ(KrQuarterCircleTable[90][0], 32767);
  EXPECT_EQ(KrQuarterCircleTable[90][1], 32767);
  EXPECT_NE(KrRandomSeed, 0u);
  KrEngineShutdown();
}

// A platform theme that loads, and counts how often one was made and gone.
int s_themes_alive = 0;
class CountedTheme : public KrTestNativeTheme {
 public:
  CountedTheme() { s_themes_alive += 1; }
  // A theme deleted through its base pointer still lowers the count, so 0 after shutdown means it
  // was really destroyed.
  ~CountedTheme() override { s_themes_alive -= 1; }
};
KrTheme *CreateCountedTheme() { return new CountedTheme; }

// The dialogs are the system's only where the display has them; the
// platform's theme is current from open to shutdown.
TEST_F(EngineOpenTest, OpenTakesTheSelectorsFromTheDisplayAndMakesTheTheme) {
  // Start values that differ from the expected ones, so the checks after Open see a change.
  KrSystemFileSelector = KrSystemColorSelector = KrSystemPrintSelector = 1;
  KrLookAndFeel = 2;
  KrThePlatformThemeCreate = CreateCountedTheme;
  ASSERT_TRUE(Open({}));
  EXPECT_EQ(KrSystemFileSelector + KrSystemColorSelector + KrSystemPrintSelector, 0);
  EXPECT_NE(KrCurrentTheme, nullptr);
  EXPECT_EQ(KrLookAndFeel, 5);
  EXPECT_EQ(s_themes_alive, 1);
  KrEngineShutdown();
  EXPECT_EQ(KrCurrentTheme, nullptr);
  EXPECT_EQ(s_themes_alive, 0);
  // TearDown does not reset this hook, so the test does.
  KrThePlatformThemeCreate = nullptr;
}

TEST_F(EngineOpenTest, AProjectThatDoesNotOpenFailsOpenWithItsReasonInTheResult) {
  s_project_failure = "no project in this program";
  bool opened = Open({});
  // Cleared before the first check, because a failing ASSERT returns at once and would leave later
  // tests with a project that does not open.
  s_project_failure = nullptr;
  EXPECT_FALSE(opened);
  // After a failed open Krresult still exists to carry the reason, and shutdown is still called to
  // take down what was made.
  ASSERT_NE(Krresult, nullptr);
  EXPECT_EQ(Text(Krresult->getExecValue().valueref), "no project in this program");
  KrEngineShutdown();
}

// Shutdown's steps as the layers above see them: each is noted with whether
// messages still reached scripts when it ran.
std::vector<std::string> s_steps;
// Adds " (locked)" when KrLockMessages is set at that moment, so the log shows both the order and
// where the lock begins.
void Note(const char *step) { s_steps.push_back(std::string(step) + (KrLockMessages != 0 ? " (locked)" : "")); }

class StepsSystem : public KrFakeClock {
 public:
  void killAllProcesses() override { Note("kill processes"); }
};

class StepsTooltip final : public KrTooltip {
 public:
  void mouseMoved(int16_t, int16_t, KrObject *) override {}
  void forgetCard(KrObject *) override {}
  void close() override {}
  void clearTip() override {}
  void finalize() override { Note("tooltip"); }
};


TEST_F(EngineOpenTest, ShutdownClosesTheStacksWhileScriptsRunThenTakesTheRestDown) {
  StepsSystem steps_system;
  KrTheSystem = &steps_system;
  KrTheSocketHooks.finalize = [] { Note("sockets"); };
  KrTheDomainCachesRelease = [] { Note("files"); };
  KrThePrinterHooks.close = [] { Note("printer"); };
  KrTheEngineShutdownHooks = {
      [] { Note("fonts"); },        [] { Note("stacks"); },   [] { Note("selection"); },
      [] { Note("kept objects"); }, [] { Note("security"); }, [] { Note("effects"); },
  };
  StepsTooltip tooltip;
  KrTheTooltip = &tooltip;
  // With the lock off before opening, a step noted as locked was locked by the engine.
  KrLockMessages = 0;
  ASSERT_TRUE(Open({}));
  // Anything the hooks noted during Open is dropped, leaving shutdown's steps alone.
  s_steps.clear();
  KrEngineShutdown();
  KrLockMessages = 0;
  KrTheTooltip = KrTooltipNone();
  // The tooltip's stack goes with the objects, before the screen and the
  // printer it may have a window and fonts on.
  const std::vector<std::string> expected = {
      "fonts",          "stacks",           "selection",          "kill processes (locked)",
      "files (locked)", "sockets (locked)", "kept objects (locked)", "tooltip (locked)", "printer (locked)",
      "security (locked)", "effects (locked)",
  };
  // Fonts, stacks and selection come before the lock; from killing the processes onward no step
  // runs with messages unlocked.
  EXPECT_EQ(s_steps, expected);
}

}  // namespace
