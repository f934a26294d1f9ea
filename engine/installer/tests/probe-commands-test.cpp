// The system probe commands run through "_internal" over stand-in system
// services: what each one parses, what it asks the system, what it leaves in
// the result, and the errors of operands that do not evaluate.
#include "engine/installer/probe-commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/installer/installer-commands.h"
#include "engine/installer/payload-commands.h"
#include "engine/nodes/internal-commands.h"
#include "engine/nodes/tests/nodes-script-fixture.h"

namespace {

std::string Text(__KrString *string) { return string != nullptr ? KrTestText(string) : "(none)"; }

// The system as the tests set it up, and what the commands asked of it.
struct StandInProcess {
  uint32_t id;
  const char *image;
  const char *description;
  std::vector<const char *> modules;
};
struct StandInSystem {
  std::vector<StandInProcess> processes;
  bool may_delete = false;
  std::vector<std::string> asked;
  std::vector<uint32_t> modules_visited;
  std::optional<std::pair<std::string, std::string>> balloon;
};
StandInSystem *s_system = nullptr;

__KrString *NewText(const char *text) { return KrTestString(text); }

bool ListProcesses(KrProcessVisitor visit, void *context) {
  bool answer = true;
  for (const StandInProcess &process : s_system->processes) {
    KrAutoValue<__KrString> image(NewText(process.image));
    KrAutoValue<__KrString> description(NewText(process.description));
    answer = visit(context, process.id, image.get(), description.get());
    if (!answer) break;
  }
  return answer;
}

bool ListModules(uint32_t process_id, KrModuleVisitor visit, void *context) {
  for (const StandInProcess &process : s_system->processes) {
    if (process.id != process_id) continue;
    for (const char *module : process.modules) {
      s_system->modules_visited.push_back(process_id);
      KrAutoValue<__KrString> path(NewText(module));
      if (!visit(context, path.get())) return false;
    }
  }
  return true;
}

bool CanDelete(__KrString *text) {
  s_system->asked.push_back(KrTestText(text));
  return s_system->may_delete;
}

void ShowBalloon(__KrString *title, __KrString *text) { s_system->balloon.emplace(Text(title), Text(text)); }

const KrProbeServices kStandInServices = {ListProcesses, ListModules, CanDelete, CanDelete, ShowBalloon};

class ProbeCommandsTest : public KrNodesScriptTest {
 protected:
  void SetUp() override {
    KrNodesScriptTest::SetUp();
    KrInstallerCommandsInstall(KrInstallerNoImageSection);
    s_system = &m_system;
    KrTheProbeServices = kStandInServices;
  }
  void TearDown() override {
    KrTheProbeServices = KrInstallerNoProbeServices();
    s_system = nullptr;
    KrTheFlavourInternalCommands = nullptr;
    KrNodesScriptTest::TearDown();
  }

  // The result after the lines ran, or what stopped them.
  std::string result(const std::string &lines) { return run(lines + "\nreturn the result"); }

  StandInSystem m_system;
};

TEST_F(ProbeCommandsTest, ListsTheProcessesThatHaveLoadedTheModule) {
  m_system.processes = {
      {10, "C:\\Windows\\explorer.exe", "Windows Explorer", {"C:\\Windows\\explorer.exe", "C:\\Windows\\System32\\a.dll"}},
      {20, "C:\\Tools\\idle.exe", "Idle", {"C:\\Tools\\idle.exe"}},
      // Listed with nothing after the comma: its file has no description.
      {30, "C:\\Tools\\bare.exe", "", {"C:\\WINDOWS\\SYSTEM32\\A.DLL", "C:\\Tools\\bare.exe", "C:\\windows\\system32\\a.dll"}},
  };
  EXPECT_EQ(result("_internal listTasksWithModule \"c:\\windows\\system32\\\" & \"a.dll\""),
            "C:\\Windows\\explorer.exe,Windows Explorer\nC:\\Tools\\bare.exe,");
  // Each process's modules are walked only up to the first that matches.
  EXPECT_EQ(m_system.modules_visited, (std::vector<uint32_t>{10, 10, 20, 30}));
  EXPECT_EQ(result("_internal listTasksWithModule \"a.dll\""), "");
  EXPECT_EQ(result("_internal listTasksWithModule \"C:\\Tools\\idle.exe\""), "C:\\Tools\\idle.exe,Idle");
}

TEST_F(ProbeCommandsTest, AnswersTheDeleteProbesAsTheSystemDoes) {
  struct Case {
    const char *command;
    bool may_delete;
    const char *result;
  };
  const Case kCases[] = {
      {"canDeleteKey", true, "true"},
      {"canDeleteKey", false, "false"},
      {"canDeleteFile", true, "true"},
      {"canDeleteFile", false, "false"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.command) + (c.may_delete ? " allowed" : " refused"));
    m_system.may_delete = c.may_delete;
    m_system.asked.clear();
    EXPECT_EQ(result(std::string("_internal ") + c.command + " \"HKLM\\Software\\\" & \"Kr\""), c.result);
    EXPECT_EQ(m_system.asked, std::vector<std::string>{"HKLM\\Software\\Kr"});
  }
}

TEST_F(ProbeCommandsTest, AnOperandThatDoesNotEvaluateRaisesTheCommandsError) {
  struct Case {
    const char *command;
    const char *error;
  };
  const Case kCases[] = {
      {"listTasksWithModule", "828"},
      {"canDeleteKey", "830"},
      {"canDeleteFile", "829"},
  };
  m_system.processes = {{10, "C:\\a.exe", "A", {"C:\\a.exe"}}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.command);
    const std::string outcome = result(std::string("_internal ") + c.command + " 1 + \"a\"");
    // The expression's own error, then the command's.
    EXPECT_EQ(outcome.rfind("error: 395,", 0), 0u) << outcome;
    EXPECT_NE(outcome.find("\n" + std::string(c.error) + ",2,"), std::string::npos) << outcome;
    EXPECT_TRUE(m_system.asked.empty());
    EXPECT_TRUE(m_system.modules_visited.empty());
  }
}

TEST_F(ProbeCommandsTest, CommandsOfOneOperandDoNotParseWithoutIt) {
  for (const char *command : {"listTasksWithModule", "canDeleteKey", "canDeleteFile"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(result(std::string("_internal ") + command).rfind("parse: ", 0), 0u);
  }
}

TEST_F(ProbeCommandsTest, TheLineEndsAfterTheCommand) {
  for (const char *line : {"_internal bounce now", "_internal bounceCancel 1", "_internal canDeleteKey \"a\" \"b\""}) {
    SCOPED_TRACE(line);
    const std::string outcome = result(line);
    EXPECT_EQ(outcome.rfind("parse: 496,", 0), 0u) << outcome;
  }
}

TEST_F(ProbeCommandsTest, BounceAndBounceCancelLeaveTheResultAlone) {
  m_system.may_delete = true;
  EXPECT_EQ(result("_internal canDeleteFile \"x\"\n_internal bounce\n_internal bounceCancel"), "true");
  EXPECT_FALSE(m_system.balloon.has_value());
}

TEST_F(ProbeCommandsTest, ShowBalloonHandsOverBothTexts) {
  m_system.may_delete = true;
  EXPECT_EQ(result("_internal canDeleteFile \"x\"\n_internal showBalloon \"Setup\" & \" done\" \"Files: \" & 3"), "true");
  ASSERT_TRUE(m_system.balloon.has_value());
  EXPECT_EQ(m_system.balloon->first, "Setup done");
  EXPECT_EQ(m_system.balloon->second, "Files: 3");
}

TEST_F(ProbeCommandsTest, ShowBalloonNeedsTwoExpressionsThatEvaluate) {
  EXPECT_EQ(result("_internal showBalloon \"Setup\"").rfind("parse: ", 0), 0u);
  EXPECT_EQ(result("_internal showBalloon \"Setup\" 1 + \"a\"").rfind("error: ", 0), 0u);
  EXPECT_FALSE(m_system.balloon.has_value());
}

TEST_F(ProbeCommandsTest, WithoutTheSystemsServicesNothingIsListedOrDeletable) {
  KrTheProbeServices = KrInstallerNoProbeServices();
  EXPECT_EQ(result("_internal listTasksWithModule \"a.dll\""), "");
  EXPECT_EQ(result("_internal canDeleteKey \"HKCU\\Software\""), "false");
  EXPECT_EQ(result("_internal canDeleteFile \"a.txt\""), "false");
  EXPECT_EQ(result("_internal showBalloon \"a\" \"b\""), "");
}

}  // namespace
