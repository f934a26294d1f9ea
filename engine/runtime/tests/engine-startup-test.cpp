// Engine start-up: the command-line options and their failure messages, the
// "$n" globals, the defaults it puts back and where the engine lives; and the
// list of globals, caseless, with "$" globals bound to the process environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/runtime/cstring.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/path.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/random-source-stub.h"
#include "engine/runtime/tests/upper-layers-stand-in.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"
#include "foundation/proper-list.h"
#include "foundation/system.h"
#include "foundation/tests/foundation-fixture.h"
#include "graphics/text.h"

// The system object of these tests reads the real process environment.
class EnvironmentSystem : public KrSystemInterface {
 public:
  // An unset variable gives false and leaves r_value untouched. One that is set but empty gives
  // true and an empty string.
  bool getEnvironmentVariable(__KrString *name, __KrString *&r_value) override {
    const char *value = std::getenv(KrStringGetCString(name));
    return value != nullptr && KrStringCreateWithCString(value, r_value);
  }
};

KrSystemInterface *CreateEnvironmentSystem() {
  // One static object serves every call and lives until the program ends, so callers do not own
  // what they get.
  static EnvironmentSystem system;
  return &system;
}

// The system layer finds modules only on Windows; here the engine's module is
// one at a fixed path.
bool KrSLibraryCreateWithAddress(const void *, __KrSLibrary *&r_library) {
  // Reports success with a null library. KrSLibraryCopyPath below ignores the handle, so null is
  // enough.
  r_library = nullptr;
  return true;
}

bool KrSLibraryCopyPath(__KrSLibrary *, __KrString *&r_path) {
  // Differs from the module path that Start passes as the first argument, so a test can tell which
  // of the two a global came from.
  return KrStringCreateWithCString("C:/Program Files/Kr/installer.exe", r_path);
}

namespace {

// A null string and a failed conversion both give empty text. The buffer starts as null and is
// released on each path, including the one where no conversion ran.
std::string Utf8(__KrString *string) {
  char *bytes = nullptr;
  std::string text;
  if (string != nullptr && KrStringConvertToUTF8String(string, bytes)) text = bytes;
  KrMemoryDeallocate(bytes);
  return text;
}

class EngineStartupTest : public KrFoundationTest {
 protected:
  // Installs the factory only; the system object itself is made on the way through
  // KrEngineInitialize, which each test reaches by calling Start.
  void SetUp() override {
    KrTestInstallUpperLayerStandIns();
    KrScriptInstallRuntimeServices();
    KrTheSystemInterfaceFactory = CreateEnvironmentSystem;
  }
  void TearDown() override {
    KrEngineShutdown();
    for (__KrString *argument : m_arguments) KrValueRelease(argument);
    KrFoundationTest::TearDown();
  }

  // Starts the engine with a module path and these arguments; the message
  // written to standard error goes to r_error.
  bool Start(std::initializer_list<const char *> words, std::string *r_error = nullptr) {
    // The last start's words are replaced, so one test can start the engine several times. The new
    // strings stay in m_arguments because the engine receives bare pointers to them.
    for (__KrString *argument : m_arguments) KrValueRelease(argument);
    m_arguments.clear();
    m_arguments.push_back(KrTestString("C:/engine/installer.exe"));
    for (const char *word : words) m_arguments.push_back(KrTestString(word));
    // Just the closing null: the engine gets no environment entries here, and "$" globals take
    // their values from EnvironmentSystem instead.
    __KrString *environment[] = {nullptr};
    // Each start follows a shutdown, which also drops the predefined names.
    KrEngineShutdown();
    // The capture covers KrEngineInitialize alone, so nothing the shutdown above writes can get
    // into the message that is compared.
    testing::internal::CaptureStderr();
    bool started = KrEngineInitialize(static_cast<int32_t>(m_arguments.size()), m_arguments.data(), environment);
    std::string error = testing::internal::GetCapturedStderr();
    if (r_error != nullptr) *r_error = error;
    return started;
  }

  // Returns a borrowed value that the variable still holds. Null means either that there is no
  // such global or that it holds no value reference; the lookup does not create one.
  __KrValue *Global(const char *name) {
    KrAutoValue<__KrName> key;
    EXPECT_TRUE(KrNameCreateWithNativeChars(name, static_cast<uint32_t>(std::strlen(name)), key.out()));
    KrVariable *variable = KrVariableFindGlobal(*key);
    return variable != nullptr ? variable->getExecValue().valueref : nullptr;
  }

  // A number, such as the one in "$#", also gives "(none)", so this is for text globals.
  std::string GlobalText(const char *name) {
    __KrValue *value = Global(name);
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "(none)";
    return Utf8(static_cast<__KrString *>(value));
  }

  std::vector<__KrString *> m_arguments;
};

TEST_F(EngineStartupTest, OptionsAreTakenOutAndPlainArgumentsBecomeDollarGlobals) {
  // The four words shrink to two arguments, "a.txt" and "b", numbered without gaps where the
  // options stood. "$#" counts the module path as well and is therefore 3, while "$3" does not
  // exist.
  ASSERT_TRUE(Start({"-ui", "a.txt", "-f", "b"}));
  EXPECT_EQ(GlobalText("$0"), "C:/engine/installer.exe");
  EXPECT_EQ(GlobalText("$1"), "a.txt");
  EXPECT_EQ(GlobalText("$2"), "b");
  EXPECT_EQ(Global("$3"), nullptr);
  __KrValue *count = Global("$#");
  ASSERT_NE(count, nullptr);
  ASSERT_EQ(KrValueGetTypeCode(count), kKrValueTypeCodeNumber);
  EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(count)), 3.0);
  EXPECT_EQ(KrNoUserInterface, 1);
  EXPECT_EQ(KrSecureMode, 1);
  EXPECT_EQ(KrSecurityRestrictions, 2047u);
  ASSERT_EQ(KrCommandLineArgCount, 3);
  EXPECT_EQ(Utf8(KrCommandLineArgs[2]), "b");

  KrAutoValue<__KrProperList> plain;
  ASSERT_TRUE(KrSCommandLineGetArguments(plain.out()));
  // The plain list leaves out the module path, so it has 2 elements where KrCommandLineArgCount is
  // 3. Its indexes start at 0, which puts "b" at 1.
  ASSERT_EQ(KrProperListGetLength(*plain), 2u);
  EXPECT_EQ(Utf8(static_cast<__KrString *>(KrProperListFetchElementAtIndex(*plain, 1))), "b");
  KrAutoValue<__KrString> name;
  ASSERT_TRUE(KrSCommandLineGetName(name.out()));
  EXPECT_EQ(Utf8(*name), "C:/engine/installer.exe");
}

TEST_F(EngineStartupTest, ABadOptionFailsWithItsMessageOnStandardError) {
  struct Case {
    std::initializer_list<const char *> words;
    const char *message;
  };
  // A display name may be neither absent nor begin with a dash, so "-x" after "-display" is
  // refused and not read as an option. A visual id must be a number to its end: "12a" fails, and
  // so does "-12". The second row shows that options are also looked for after a plain argument.
  const Case kCases[] = {
      {{"-display"}, "%s: bad display name\n"},
      {{"a", "-display", "-x"}, "%s: bad display name\n"},
      {{"-d", "-"}, "%s: bad display name\n"},
      {{"-geometry"}, "%s: bad geometry\n"},
      {{"-v", "12a"}, "%s: bad visual id\n"},
      {{"-visualid", "-12"}, "%s: bad visual id\n"},
      {{"-v"}, "%s: bad visual id\n"},
  };
  for (const Case &c : kCases) {
    std::string error;
    EXPECT_FALSE(Start(c.words, &error)) << *c.words.begin();
    // The engine path is known even though the start failed, because each message begins with it.
    std::string path = Utf8(KrEnginePath);
    ASSERT_FALSE(path.empty());
    std::string expected = c.message;
    // Puts the path in place of the two characters "%s", as the engine's own formatting does.
    expected.replace(expected.find("%s"), 2, path);
    EXPECT_EQ(error, expected) << *c.words.begin();
    // Kept for the failure report, which has no result to read it from.
    EXPECT_EQ(Utf8(KrStartupFailureReason) + "\n", expected) << *c.words.begin();
  }
  // A start that succeeds also clears the reason left by the last failed one.
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(KrStartupFailureReason, nullptr);
}

// Wherever "-h" stands, start-up writes the usage text instead of starting.
TEST_F(EngineStartupTest, HelpWritesTheUsageAndFails) {
  // The second list has the option between two plain words, so its position does not matter.
  for (std::initializer_list<const char *> words : {std::initializer_list<const char *>{"-h"}, {"a.txt", "-h", "b"}}) {
    std::string error;
    EXPECT_FALSE(Start(words, &error));
    std::string path = Utf8(KrEnginePath);
    EXPECT_NE(error.find("9.6.0"), std::string::npos) << error;
    EXPECT_NE(error.find("\n\t\t\t        Usage: " + path + " [-d[isplay] displayname] \n"), std::string::npos) << error;
    const std::string last = "\n\t\t\t        [stackname(s) | argument(s)]\n";
    // Must hold before the next line: with a shorter text the unsigned subtraction would wrap and
    // substr would throw.
    ASSERT_GT(error.size(), last.size());
    EXPECT_EQ(error.substr(error.size() - last.size()), last);
    // The stored reason is the usage text without its final line break, the same relation as for
    // the option errors.
    EXPECT_EQ(Utf8(KrStartupFailureReason) + "\n", error);
  }
}

TEST_F(EngineStartupTest, OptionsSetTheirGlobals) {
  std::string error;
  // "-geometry" takes the next word whatever it is, so "-x" is used up as its value. That is why
  // KrXftEnabled stays 1 and no "$1" appears, although "-x" on its own turns Xft off below.
  ASSERT_TRUE(Start({"-geometry", "-x", "-display", ":0.1", "-visualid", "42"}, &error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(KrXftEnabled, 1);
  EXPECT_EQ(Global("$1"), nullptr);
  ASSERT_NE(KrDisplayName, nullptr);
  EXPECT_STREQ(KrDisplayName, ":0.1");
  EXPECT_EQ(KrVisualId, 42);

  // Short spellings. "-s" and "+s" set two separate flags, so giving both leaves both at 1 and
  // neither cancels the other.
  ASSERT_TRUE(Start({"-m", "-n", "-x", "-s", "+s"}));
  EXPECT_EQ(KrUseMemoryMappedFiles, 0);
  EXPECT_EQ(KrNoPixmaps, 1);
  EXPECT_EQ(KrXftEnabled, 0);
  EXPECT_EQ(KrSharedMemoryOff, 1);
  EXPECT_EQ(KrSharedMemoryOn, 1);
  EXPECT_EQ(KrNoUserInterface, 0);
  EXPECT_EQ(KrSecureMode, 0);

  // The long spellings must have the same effect as the short ones, and "-u" the same as "-ui".
  ASSERT_TRUE(Start({"-mmap", "-nopixmaps", "-xftoff", "-sharedoff", "+sharedon", "-files", "-u"}));
  EXPECT_EQ(KrUseMemoryMappedFiles, 0);
  EXPECT_EQ(KrNoPixmaps, 1);
  EXPECT_EQ(KrXftEnabled, 0);
  EXPECT_EQ(KrSharedMemoryOff, 1);
  EXPECT_EQ(KrSharedMemoryOn, 1);
  EXPECT_EQ(KrSecurityRestrictions, kKrSecurityAllCategories);
  EXPECT_EQ(KrNoUserInterface, 1);
}

TEST_F(EngineStartupTest, WordsThatAreNoOptionsArriveAsArguments) {
  std::string error;
  // An option is matched by its exact spelling and case. These words fall through without an error
  // and keep their dash as arguments; the 7 of them and the module path make 8.
  ASSERT_TRUE(Start({"-i", "-p", "-w", "-H", "-UI", "-Files", "--ui"}, &error));
  EXPECT_EQ(error, "");
  const char *const kExpected[][2] = {{"$1", "-i"},     {"$2", "-p"},     {"$3", "-w"},    {"$4", "-H"},
                                      {"$5", "-UI"},    {"$6", "-Files"}, {"$7", "--ui"}};
  for (const auto &row : kExpected) EXPECT_EQ(GlobalText(row[0]), row[1]);
  EXPECT_EQ(KrNoUserInterface, 0);
  EXPECT_EQ(KrSecureMode, 0);
  EXPECT_EQ(KrArgumentCount, 8);
}

TEST_F(EngineStartupTest, StartingPutsTheDefaultsBack) {
  // The first start moves the option globals away from their defaults, and the lines below do the
  // same for settings that have no option here. The second start then has something to undo.
  ASSERT_TRUE(Start({"-m", "-ui", "-f", "-x", "-d", ":1", "plain"}));
  KrBlinkRate = 1;
  KrIdleRate = 1;
  KrSetRecursionLimit(1);
  KrLinkVisitedColor = KrColor{1, 2, 3};
  KrExitCode = 5;
  // No options this time, so a value still changed afterwards would have leaked from the earlier
  // start.
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(KrUseMemoryMappedFiles, 1);
  EXPECT_EQ(KrNoUserInterface, 0);
  EXPECT_EQ(KrSecurityRestrictions, 0u);
  EXPECT_EQ(KrXftEnabled, 1);
  EXPECT_EQ(KrBlinkRate, 600u);
  EXPECT_EQ(KrIdleRate, 200u);
  EXPECT_EQ(KrRecursionLimit, 400000u);
  EXPECT_EQ(KrExitCode, 0);
  EXPECT_EQ(KrLinkVisitedColor.red, 0x5144);
  EXPECT_EQ(KrLinkVisitedColor.green, 0x1861);
  EXPECT_EQ(KrLinkVisitedColor.blue, 0x8038);
  EXPECT_EQ(KrHiliteColor.blue, 0x8080);
  EXPECT_EQ(KrScreenGamma, 2.2);
  EXPECT_EQ(KrRecordRate, 22.05);
  EXPECT_EQ(KrSocketTimeout, 10.0);
  EXPECT_EQ(KrMaxWait, 60.0);
  EXPECT_EQ(KrStackFileVersion, 8100);
  EXPECT_EQ(KrPenPattern, 136u);
  EXPECT_EQ(KrEraser, 102u);
  EXPECT_EQ(KrTooltipDuration, 5000u);
  EXPECT_EQ(KrPointerFocus, 1);
  EXPECT_EQ(KrAllowInlineInput, 1);
  EXPECT_EQ(KrLockErrorDialogs, 0);
  EXPECT_EQ(KrCheckRecursion, 1);
  EXPECT_EQ(KrSwapByteOrder, 1);
  EXPECT_EQ(Utf8(KrRecordCompression), "raw ");
  EXPECT_EQ(Utf8(KrRecordInput), "dflt");
  EXPECT_EQ(Utf8(KrTooltipBackColor), "255,255,207");
  EXPECT_EQ(Utf8(KrTooltipFontName), "Helvetica");
  ASSERT_NE(KrHttpProxy, nullptr);
  // The proxy is an empty string and not null, unlike KrDisplayName, which goes back to null.
  EXPECT_TRUE(KrStringIsEmpty(KrHttpProxy));
  ASSERT_NE(KrLogMessage, nullptr);
  EXPECT_EQ(Utf8(KrNameGetString(KrLogMessage)), "log");
  EXPECT_TRUE(KrTrueText.isEqual(KrCStringView("true")));
  EXPECT_TRUE(KrFalseText.isEqual(KrCStringView("false")));
  EXPECT_EQ(KrDisplayName, nullptr);
  EXPECT_EQ(Global("$1"), nullptr);
  // The module path is still counted when there are no other words.
  EXPECT_EQ(KrCommandLineArgCount, 1);
  EXPECT_EQ(KrArgumentCount, 1);
  // The temporary result variable is gone; open made the engine's own.
  ASSERT_NE(Krresult, nullptr);
  EXPECT_NE(Krresult->getName(), nullptr);
  EXPECT_NE(KrBasicLocale, nullptr);
  EXPECT_NE(KrSystemLocale, nullptr);
}

TEST_F(EngineStartupTest, TheEnginePathIsItsModulesAndTheFolderItsFolderPart) {
  ASSERT_TRUE(Start({}));
  // Comes from the module lookup and not from "$0", which is "C:/engine/installer.exe". The folder
  // is the part before the last slash.
  EXPECT_EQ(Utf8(KrEnginePath), "C:/Program Files/Kr/installer.exe");
  EXPECT_EQ(Utf8(KrEngineFolder), "C:/Program Files/Kr");
  // Paths beside the engine now resolve against its folder.
  ASSERT_NE(KrPathEngineFolderHook, nullptr);
  KrAutoValue<__KrString> folder;
  ASSERT_TRUE(KrPathEngineFolderHook(folder.out()));
  EXPECT_EQ(Utf8(*folder), "C:/Program Files/Kr");
}

// A text engine that notes its starts and stops, refuses to start while told
// to, and lists one family.
int g_text_starts = 0, g_text_stops = 0;
// Set by the test to make initialize return false.
bool g_text_refuses = false;
// Built by a lambda that runs once, so the table can be const while the hooks not named here stay
// zero from the empty braces.
const KrGTextPlatform kNotingText = [] {
  KrGTextPlatform platform = {};
  platform.initialize = [] {
    // Counted before the answer is given, so a refused start is counted too.
    ++g_text_starts;
    return !g_text_refuses;
  };
  platform.finalize = [] { ++g_text_stops; };
  platform.list_families = [](__KrProperList *&r_families) {
    // Creates the list and adds the one family; the caller owns the list and releases it.
    return KrProperListCreateMutable(r_families) && KrProperListPushElementOntoBack(r_families, KrSTR("Noted"));
  };
  return platform;
}();

TEST_F(EngineStartupTest, TheInstalledTextEngineStartsAndStopsWithTheEngine) {
  // Installed before Start, since starting the engine is what calls initialize.
  KrTheTextPlatform = &kNotingText;
  g_text_starts = g_text_stops = 0;
  ASSERT_TRUE(Start({"-ui"}));
  EXPECT_EQ(g_text_starts, 1);
  KrAutoValue<__KrProperList> families;
  ASSERT_TRUE(KrGFontListFamilies(families.out()));
  EXPECT_EQ(KrProperListGetLength(*families), 1u);
  KrEngineShutdown();
  EXPECT_EQ(g_text_stops, 1);
  // A text engine that cannot start fails the start.
  g_text_refuses = true;
  EXPECT_FALSE(Start({"-ui"}));
  g_text_refuses = false;
  // One start that worked and one that was refused.
  EXPECT_EQ(g_text_starts, 2);
  // The table pointer is global and TearDown leaves it alone, so the empty platform is put back
  // here.
  KrTheTextPlatform = KrGTextNoPlatform();
}

TEST_F(EngineStartupTest, DollarGlobalsStartWithTheirEnvironmentVariable) {
  // The last argument makes setenv replace a value the test's own environment may already have.
  ASSERT_EQ(setenv("KR_STARTUP_PROBE", "from the environment", 1), 0);
  unsetenv("KR_STARTUP_MISSING");
  ASSERT_TRUE(Start({}));
  struct Case {
    const char *name;
    const char *value;
  };
  const Case kCases[] = {
      {"$KR_STARTUP_PROBE", "from the environment"},
      {"$kr_startup_missing", "(none)"},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrName> name;
    ASSERT_TRUE(KrNameCreateWithNativeChars(c.name, static_cast<uint32_t>(std::strlen(c.name)), name.out()));
    KrVariable *variable = nullptr;
    // Ensure creates the global here and fills it from the variable named without the "$". The
    // environment flag is set even for the missing variable, whose global then holds no value.
    ASSERT_TRUE(KrVariableEnsureGlobal(*name, variable));
    EXPECT_EQ(variable->flags.environment, 1) << c.name;
    EXPECT_EQ(variable->flags.global, 1) << c.name;
    EXPECT_EQ(GlobalText(c.name), c.value);
  }
  // Found again, the global keeps what it holds.
  ASSERT_EQ(setenv("KR_STARTUP_PROBE", "changed", 1), 0);
  KrAutoValue<__KrName> name;
  // The length is given apart from the text: "$kr_startup_probe" has 17 characters. The lower case
  // shows that the existing global is found again, so its environment variable is not read a
  // second time and "changed" does not appear.
  ASSERT_TRUE(KrNameCreateWithNativeChars("$kr_startup_probe", 17, name.out()));
  KrVariable *variable = nullptr;
  ASSERT_TRUE(KrVariableEnsureGlobal(*name, variable));
  EXPECT_EQ(GlobalText("$KR_STARTUP_PROBE"), "from the environment");
  // The engine's own "$0" lives among the same globals and is not replaced by an environment
  // lookup.
  EXPECT_EQ(GlobalText("$0"), "C:/engine/installer.exe");
}

// The list of globals, emptied before each test.
class GlobalVariablesTest : public KrFoundationTest {
 protected:
  // Globals outlive a test, and the head-of-list checks need a list that starts empty.
  void SetUp() override { KrVariableDestroyGlobals(); }
};

TEST_F(GlobalVariablesTest, GlobalsAreFoundCaselesslyAndNewOnesGoAtTheHead) {
  KrAutoValue<__KrName> lower(KrTestName("counter"));
  KrAutoValue<__KrName> upper(KrTestName("COUNTER"));
  KrAutoValue<__KrName> other(KrTestName("other"));
  EXPECT_EQ(KrVariableFindGlobal(lower.get()), nullptr);
  KrVariable *first = nullptr;
  ASSERT_TRUE(KrVariableEnsureGlobal(lower.get(), first));
  EXPECT_EQ(first->flags.global, 1);
  EXPECT_EQ(first->flags.environment, 0);
  KrVariable *again = nullptr;
  // The other spelling returns the same variable, which keeps the name it was created with,
  // "counter".
  ASSERT_TRUE(KrVariableEnsureGlobal(upper.get(), again));
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->getName(), lower.get());
  KrVariable *second = nullptr;
  ASSERT_TRUE(KrVariableEnsureGlobal(other.get(), second));
  // The newest global is the head and links to the older one. Finding "COUNTER" afterwards shows
  // that the search goes past the head.
  EXPECT_EQ(KrGlobalVariables, second);
  EXPECT_EQ(second->getNext(), first);
  EXPECT_EQ(KrVariableFindGlobal(upper.get()), first);
  KrVariableDestroyGlobals();
  EXPECT_EQ(KrGlobalVariables, nullptr);
}

}  // namespace
