// The project opened by the engine's own start-up: capsules made by
// make-capsule.py, with script-only stacks and stack files the engine's own
// writer made, found in the image's section or in the side file beside the
// program; what each section does, the messages of every refusal, the
// digest check after the stacks and the start-up script had their effect,
// and the start-up sequence with its relaunch offer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/exec/interface-visual-effects.h"
#include "engine/exec/security-library.h"
#include "engine/installer/mode.h"
#include "engine/installer/project.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/plain/plain-engine.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/runtime-services.h"
#include "engine/objects/script-services.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/tests/disk-system-fake.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// A main stack that logs its start-up, and one that quits from it.
const std::string kMainScript = "on startUp\n  global gLog\n  put \"startUp;\" after gLog\nend startUp\n";
const std::string kMainStack = "script \"Setup\"\n" + kMainScript;
constexpr const char *kQuittingMainStack = "script \"Setup\"\non startUp\n  quit\nend startUp\n";
constexpr const char *kLibraryStack = "script \"Helpers\"\non helping\nend helping\n";
constexpr const char *kStartupScript = "global gLog\nput \"script;\" after gLog";

// The host's files, and a current folder of the test's choosing.
class ProjectFiles : public KrDiskSystem {
 public:
  std::string current;
  bool getCurrentFolder(__KrString *&r_path) override { return KrStringCreateWithCString(current.c_str(), r_path); }
};

class ProjectTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kr-project-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    program = folder + "/setup.exe";
    KrPlainEngineInstall();
    KrModeInstall();
    KrProjectInstall({FindSection, KrInstallerNoProjectPlatform().hand_over_relaunch});
    KrTheSystem = &disk;
    KrNoUserInterface = 1;
    // As start-up has it: stack files are big-endian.
    KrSwapByteOrder = 1;
    s_section.clear();
  }
  void TearDown() override {
    if (opened) KrEngineShutdown();
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrProjectInstall(KrInstallerNoProjectPlatform());
    KrTheDispatchHooks.handle_relaunch = KrDispatchNoRelaunchHandOver;
    KrTheObjectServices = nullptr;
    KrTheScriptServices = kKrNoScriptServices;
    KrNoUserInterface = 0;
    KrQuitting = 0;
    KrSwapByteOrder = 0;
    KrTheSystem = KrSystemNone();
    std::filesystem::remove_all(folder);
    KrFoundationTest::TearDown();
  }

  // The image's section as the platform finds it: none while empty.
  static const uint8_t *FindSection(const char *name, uint32_t &r_size) {
    if (std::string(name) != ".project" || s_section.empty()) return nullptr;
    r_size = uint32_t(s_section.size());
    return s_section.data();
  }

  std::string write(const std::string &name, const std::string &bytes) {
    const std::string path = folder + "/" + name;
    KrTestWriteFile(path, bytes);
    return path;
  }
  // A capsule of the sections (make-capsule.py's KIND:FILE, KIND=TEXT or
  // KIND# forms, the bodies of the first given as texts here) and options.
  std::string capsule(const std::vector<std::pair<std::string, std::string>> &sections,
                      const std::string &options = "") {
    const std::string out = folder + "/capsule-" + std::to_string(++made);
    std::string arguments = "'" + out + "' " + options;
    for (const auto &[kind, body] : sections)
      arguments += " '" + kind + ":" + write("body-" + std::to_string(++made), body) + "'";
    EXPECT_EQ(std::system(("python3 '" + script() + "' " + arguments).c_str()), 0);
    return KrTestReadFile(out);
  }
  // A capsule of the (kind, body) sections exactly as given: no digest or
  // end section is added, and start-up script bodies get no NUL.
  std::string rawCapsule(const std::vector<std::pair<int, std::string>> &sections) {
    const std::string out = folder + "/capsule-" + std::to_string(++made);
    std::string arguments = "'" + script() + "' '" + out + "'";
    for (const auto &[kind, body] : sections)
      arguments += " " + std::to_string(kind) + " '" + write("body-" + std::to_string(++made), body) + "'";
    const std::string python =
        "import runpy, sys; m = runpy.run_path(sys.argv[1]); a = sys.argv[3:]; "
        "parts = [(int(k), open(f, 'rb').read()) for k, f in zip(a[0::2], a[1::2])]; "
        "open(sys.argv[2], 'wb').write(m['compress'](b''.join(m['section'](k, b) for k, b in parts)))";
    EXPECT_EQ(std::system(("python3 -c \"" + python + "\" " + arguments).c_str()), 0);
    return KrTestReadFile(out);
  }
  static std::string script() {
    return KR_TEST_DIR "/make-capsule.py";
  }
  // Stack files of the (name, script) pairs, each with one card, written by
  // the engine's own writer in an engine started for the purpose.
  std::vector<std::string> stackFiles(const std::vector<std::pair<std::string, std::string>> &stacks) {
    static std::vector<std::pair<std::string, std::string>> s_stacks;
    static std::vector<std::string> s_files;
    s_stacks = stacks;
    s_files.clear();
    for (size_t i = 0; i < stacks.size(); ++i) s_files.push_back(folder + "/stack-" + std::to_string(++made) + ".kr");
    KrTheModeHooks.loadProject = [](KrDispatch *dispatcher) {
      for (size_t i = 0; i < s_stacks.size(); ++i) {
        KrStack *stack = new KrStack;
        KrAutoValue<__KrString> text(KrTestString(s_stacks[i].second.c_str()));
        KrAutoValue<__KrString> path(KrTestString(s_files[i].c_str()));
        EXPECT_TRUE(stack->setNameFromCString(s_stacks[i].first.c_str()));
        stack->setParent(dispatcher);
        stack->setScriptText(text.get());
        stack->insertCard(new KrCard);
        EXPECT_EQ(dispatcher->saveStack(stack, path.get(), -1), kKrIOStatusSuccess);
        delete stack;
      }
      return int32_t(0);
    };
    EXPECT_TRUE(open());
    close();
    KrModeInstall();
    std::vector<std::string> bytes;
    for (const std::string &file : s_files) bytes.push_back(KrTestReadFile(file));
    return bytes;
  }
  // The usual project: a script-only main stack, an auxiliary script-only
  // stack and the start-up script.
  std::string project(const std::string &options = "") {
    return capsule({{"prologue", std::string(8, '\0')},
                    {"script-only", kMainStack},
                    {"aux-script-only", kLibraryStack},
                    {"startup", kStartupScript}},
                   options);
  }

  // Starts the engine as the program at the folder's "setup.exe" would:
  // its open ends with the project's load, whose answer this is.
  bool open() {
    // Start-up puts every global back to its default first; a quit in an
    // earlier run leaves every handler stopped, as it leaves a process.
    EXPECT_TRUE(KrEngineResetGlobals());
    KrExitAllRequested = 0;
    KrMessagesBlocked = 0;
    KrNamesInitialize();
    KrValueRelease(KrEnginePath);
    EXPECT_TRUE(KrStringCreateWithCString(program.c_str(), KrEnginePath));
    KrAutoValue<__KrString> name(KrTestString(program.c_str()));
    __KrString *arguments[] = {name.get()};
    __KrString *environment[] = {nullptr};
    opened = true;
    return KrEngineOpen(1, arguments, environment);
  }
  void close() {
    KrEngineShutdown();
    opened = false;
  }
  std::string result() {
    __KrString *title = nullptr;
    __KrString *text = nullptr;
    KrTheModeHooks.getStartupErrorMessage(title, text);
    std::string reason = KrStringGetCString(text);
    KrValueRelease(title);
    KrValueRelease(text);
    return reason;
  }
  static std::string log() {
    KrAutoValue<__KrName> name;
    KrVariable *variable = nullptr;
    if (!KrNameCreateWithNativeChars("gLog", 4, name.out()) || !KrTheScriptServices.ensureGlobal(name.get(), variable))
      return "<none>";
    __KrValue *value = variable->getValue();
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "";
    return KrStringGetCString(static_cast<__KrString *>(value));
  }
  static std::string nameOf(KrObject *object) {
    return object != nullptr ? KrStringGetCString(KrNameGetString(object->getName())) : "<none>";
  }
  // The main stacks' names in the dispatcher's order.
  static std::string mainStacks() {
    std::string names;
    KrStack *first = KrTheDispatcher->getStacks();
    for (KrStack *each = first; each != nullptr;) {
      names += (names.empty() ? "" : ",") + nameOf(each);
      each = static_cast<KrStack *>(each->nextNode());
      if (each == first) break;
    }
    return names;
  }

  static inline std::vector<uint8_t> s_section;
  ProjectFiles disk;
  std::string folder;
  std::string program;
  int made = 0;
  bool opened = false;
};

TEST_F(ProjectTest, TheSideFileStartsTheMainStackAfterItsStartupScript) {
  write("setup.exe.dat", project());
  KrImageCacheLimit = 5;
  KrImageCacheUsage = 7;
  ASSERT_TRUE(open()) << result();
  KrStack *main = KrDefaultStack.getObject();
  EXPECT_EQ(nameOf(main), "Setup");
  EXPECT_EQ(KrStaticDefaultStack.getObject(), main);
  EXPECT_EQ(mainStacks(), "Setup,Helpers");
  EXPECT_STREQ(KrStringGetCString(main->getFileName()), program.c_str());
  EXPECT_EQ(log(), "script;startUp;");
  EXPECT_EQ(main->getOpenCount(), 1u);
  EXPECT_EQ(KrImageCacheLimit, 268435456u);
  EXPECT_EQ(KrImageCacheUsage, 0u);
  // Stack files are looked for beside the program first, then in the
  // folder it started in (none here).
  EXPECT_EQ(std::string(KrTheDispatcher->getRememberedFolder(0)), folder);
  EXPECT_EQ(KrTheDispatcher->getRememberedFolder(1), nullptr);
}

TEST_F(ProjectTest, TheFolderTheProgramStartedInIsRemembered) {
  write("setup.exe.dat", project());
  disk.current = "/tmp/started here";
  ASSERT_TRUE(open()) << result();
  EXPECT_EQ(std::string(KrTheDispatcher->getRememberedFolder(0)), folder);
  EXPECT_EQ(std::string(KrTheDispatcher->getRememberedFolder(1)), "/tmp/started here");
}

TEST_F(ProjectTest, StackFilesTheEngineWroteAreTheMainAndAnAuxiliaryStack) {
  const std::vector<std::string> files = stackFiles({{"Setup", kMainScript}, {"Library", "on helping\nend helping\n"}});
  ASSERT_EQ(files.size(), 2u);
  write("setup.exe.dat", capsule({{"prologue", std::string(8, '\0')},
                                  {"stack", files[0]},
                                  {"aux", files[1]},
                                  {"aux-script-only", kLibraryStack},
                                  {"startup", kStartupScript}}));
  ASSERT_TRUE(open()) << result();
  EXPECT_EQ(nameOf(KrDefaultStack.getObject()), "Setup");
  EXPECT_EQ(mainStacks(), "Setup,Library,Helpers");
  EXPECT_STREQ(KrStringGetCString(KrDefaultStack->getFileName()), program.c_str());
  EXPECT_EQ(log(), "script;startUp;");
}

// Each refusal names what was wrong; the sections before it have had their
// effect: the stacks they held are loaded, the start-up script has run.
TEST_F(ProjectTest, BrokenCapsulesSayWhatWasWrong) {
  struct Case {
    const char *name;
    std::vector<std::pair<std::string, std::string>> sections;
    const char *options;
    const char *reason;
    const char *log;
    const char *stacks;
  };
  const std::string main = kMainStack;
  const std::string library = kLibraryStack;
  const std::string startup = kStartupScript;
  const Case kCases[] = {
      {"digest", {{"script-only", main}, {"aux-script-only", library}, {"startup", startup}}, "--bad-digest",
       "project checksum mismatch", "script;", "Setup,Helpers"},
      {"kind 5", {{"script-only", main}, {"5", "stray"}}, "", "unrecognized section encountered", "", "Setup"},
      {"after the end", {{"script-only", main}, {"end", ""}, {"startup", startup}}, "", "unexpected data encountered",
       "", "Setup"},
      {"short prologue", {{"prologue", "abc"}, {"script-only", main}}, "", "failed to read project prologue", "", ""},
      {"short digest", {{"script-only", main}, {"digest", "0123456789"}}, "--no-digest", "failed to read project checksum",
       "", "Setup"},
      {"no stack file", {{"stack", "not a stack"}}, "", "failed to read project stack", "", ""},
      {"no script-only stack", {{"script-only", "hello"}}, "", "failed to read project stack", "", ""},
      {"no main stack", {{"prologue", std::string(8, '\0')}}, "", "failed to read project stack", "", ""},
      {"no auxiliary stack file", {{"script-only", main}, {"aux", "junk"}}, "", "failed to read auxillary stack", "",
       "Setup"},
      {"no auxiliary script-only stack", {{"script-only", main}, {"aux-script-only", "junk"}}, "",
       "failed to read auxillary stack", "", "Setup"},
      {"script before the stack", {{"startup", startup}, {"script-only", main}}, "", "failed to read startup script", "",
       ""},
      {"cut short", {{"script-only", main}, {"startup", startup}}, "--truncate 8", nullptr, "script;", "Setup"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    write("setup.exe.dat", capsule(c.sections, c.options));
    EXPECT_FALSE(open());
    // The report names the side file it read.
    if (c.reason != nullptr) { EXPECT_EQ(result(), std::string(c.reason) + " in " + program + ".dat"); }
    EXPECT_EQ(log(), c.log);
    // Nothing loaded before the refusal is undone.
    EXPECT_EQ(mainStacks(), c.stacks);
    close();
  }
}

// The section's length word counts itself: more than 16 holds the capsule
// in the section, a negative one sends the loader to the side file; a
// program with no section reads the side file.
TEST_F(ProjectTest, TheSectionsLengthWordSaysWhereTheCapsuleIs) {
  const std::string bytes = project();
  auto carrier = [&](uint32_t word, const std::string &data) {
    std::vector<uint8_t> section = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
    section.resize(4 + data.size() + 12, 0);
    std::copy(data.begin(), data.end(), section.begin() + 4);
    return section;
  };
  struct Case {
    const char *name;
    std::vector<uint8_t> section;
    bool side_file;
    const char *reason;
  };
  const Case kCases[] = {
      {"nothing anywhere", {}, false, "installer corrupted: cannot open <side file>"},
      {"only the side file", {}, true, nullptr},
      {"in the section", carrier(uint32_t(bytes.size() + 4), bytes), false, nullptr},
      {"word of 16", carrier(16, bytes), true, "installer corrupted"},
      {"word past the section", carrier(uint32_t(bytes.size() + 64), bytes), true, "installer corrupted"},
      {"word sending to the side file", carrier(0x80000000, ""), true, nullptr},
      {"word sending to no side file", carrier(0xFFFFFFFF, ""), false, "installer corrupted: cannot open <side file>"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder + "/setup.exe.dat");
    if (c.side_file) write("setup.exe.dat", bytes);
    s_section = c.section;
    const bool loaded = open();
    EXPECT_EQ(loaded, c.reason == nullptr);
    if (c.reason != nullptr) {
      std::string reason = c.reason;
      if (reason.ends_with("<side file>")) reason.replace(reason.size() - 11, 11, program + ".dat");
      EXPECT_EQ(result(), reason);
    }
    if (loaded) { EXPECT_EQ(log(), "script;startUp;"); }
    close();
  }
}

TEST_F(ProjectTest, AStartupScriptWithoutANulIsAllText) {
  write("setup.exe.dat", rawCapsule({{4, kMainStack}, {10, kStartupScript}, {0, ""}}));
  ASSERT_TRUE(open()) << result();
  EXPECT_EQ(log(), "script;startUp;");
}

// A quit asked for during start-up leaves the main stack closed.
TEST_F(ProjectTest, QuittingAtStartUpLeavesTheMainStackClosed) {
  const std::pair<std::string, std::string> kCases[][2] = {
      {{"script-only", kMainStack}, {"startup", "quit"}},
      {{"script-only", kQuittingMainStack}, {"startup", kStartupScript}},
  };
  for (const auto &sections : kCases) {
    SCOPED_TRACE(sections[0].second + sections[1].second);
    write("setup.exe.dat", capsule({sections[0], sections[1]}));
    ASSERT_TRUE(open()) << result();
    EXPECT_EQ(KrDefaultStack->getOpenCount(), 0u);
    close();
    KrQuitting = 0;
  }
}

// A start-up handler or start-up script that fails leaves the main stack
// closed, so that no stack keeps the program running, and the run's exit
// code says it failed; a failed script is followed by no "startUp".
TEST_F(ProjectTest, AFailingStartUpLeavesTheMainStackClosedAndTheRunFailed) {
  const struct {
    const char *stack, *startup, *log;
  } kCases[] = {
      {"script \"Setup\"\non startUp\n  nosuchcommand\nend startUp\n", kStartupScript, "script;"},
      {kMainStack.c_str(), "global gLog\nput \"script;\" after gLog\nnosuchcommand", "script;"},
      {kMainStack.c_str(), "put \"script;\" after", ""},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.startup);
    write("setup.exe.dat", capsule({{"script-only", c.stack}, {"startup", c.startup}}));
    ASSERT_TRUE(open()) << result();
    EXPECT_EQ(log(), c.log);
    EXPECT_EQ(KrDefaultStack->getOpenCount(), 0u);
    EXPECT_EQ(KrExitCode, kKrExitCodeScriptFailed);
    close();
    KrExitCode = 0;
  }
}

// Shutdown closes the main stack while its scripts still run, then lets go
// of the effects still queued and of the security library.
TEST_F(ProjectTest, ShutdownClosesTheStacksBeforeItLetsGoOfFilesAndLibraries) {
  const std::string closed = folder + "/closed.txt";
  const std::string script = "script \"Setup\"\non startUp\n  visual effect dissolve\nend startUp\n"
                             "on closeStack\n  put \"closed\" into URL \"file:" + closed + "\"\nend closeStack\n";
  write("setup.exe.dat", capsule({{"script-only", script}, {"startup", kStartupScript}}));
  ASSERT_TRUE(open()) << result();
  EXPECT_EQ(KrVisualEffectQueue.size(), 1u);
  const bool secure = KrSecurityEnsureLoaded();
  close();
  EXPECT_EQ(KrTestReadFile(closed), "closed");
  EXPECT_TRUE(KrVisualEffectQueue.empty());
  EXPECT_TRUE(secure) << "the security library did not load";
  EXPECT_FALSE(KrSecurityLoaded);
}

// A project whose main stack has a relaunch handler offers its name to a
// running instance before "startUp"; one that takes it over ends this one.
// Without the handler nothing is offered.
TEST_F(ProjectTest, ARunningInstanceMayTakeTheStartOver) {
  static bool s_taken;
  static std::string s_offered;
  KrProjectInstall({FindSection, [](__KrString *name) {
                      s_offered = KrStringGetCString(name) + std::string(" after ") + log();
                      if (s_taken) std::fprintf(stderr, "offered %s\n", s_offered.c_str());
                      return s_taken;
                    }});
  s_taken = false;
  s_offered.clear();
  write("setup.exe.dat", project());
  ASSERT_TRUE(open()) << result();
  EXPECT_EQ(s_offered, "");
  close();

  const std::string relaunching = kMainStack + "on relaunch\nend relaunch\n";
  write("setup.exe.dat", capsule({{"script-only", relaunching}, {"startup", kStartupScript}}));
  ASSERT_TRUE(open()) << result();
  EXPECT_EQ(s_offered, "Setup after script;");
  EXPECT_EQ(log(), "script;startUp;");
  close();
  s_taken = true;
  EXPECT_EXIT(open(), testing::ExitedWithCode(0), "offered Setup after script;");
}

// A platform with neither an image section nor a running instance reads the
// side file, and the relaunch handler's offer is taken by nobody.
TEST_F(ProjectTest, APlatformWithoutSectionsOrInstancesReadsTheSideFile) {
  KrProjectInstall(KrInstallerNoProjectPlatform());
  s_section = {1, 2, 3};
  const std::string relaunching = kMainStack + "on relaunch\nend relaunch\n";
  write("setup.exe.dat", capsule({{"script-only", relaunching}, {"startup", kStartupScript}}));
  ASSERT_TRUE(open()) << result();
  EXPECT_EQ(log(), "script;startUp;");
  close();
}

}  // namespace
