// The open-process table over the Windows system object with real child
// programs: output read through a pipe until the child ends, input sent and
// closed, killing, launching, the reaping that drops ended children, and the
// shell function, whose output a reader thread collects while the screen
// waits.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/exec/tests/files-processes-fixture.h"
#include "engine/exec/tests/sleeping-screen-win32.h"
#include "engine/runtime/notify.h"
#include "engine/win32/system-interface-win32.h"

namespace {

// How a wait of the given length for the process ended; WAIT_FAILED when
// there is no such process.
DWORD WaitForProcess(uint32_t id, DWORD milliseconds) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return WAIT_FAILED;
  DWORD waited = WaitForSingleObject(process, milliseconds);
  CloseHandle(process);
  return waited;
}

bool ProcessRuns(uint32_t id) { return WaitForProcess(id, 2000) == WAIT_TIMEOUT; }

bool ProcessEnds(uint32_t id) { return WaitForProcess(id, 20000) != WAIT_TIMEOUT; }

class FilesProcessesWin32Test : public KrProcessesTest {
 protected:
  void SetUp() override {
    static KrSystemInterface *const s_system = KrSystemInterfaceCreate();
    KrProcessesTest::SetUp(s_system, &screen_);
    ASSERT_TRUE(KrTheSystem->initialize());
    KrHideConsoleWindows = 1;
  }
  void TearDown() override {
    for (uint16_t i = 0; i < KrOpenProcessCount; ++i)
      if (KrOpenProcesses[i].process_id != 0) KrSystemKillProcess(int32_t(KrOpenProcesses[i].process_id), 9);
    KrHideConsoleWindows = 0;
    KrProcessesTest::TearDown();
  }

  KrSleepingScreen screen_;
};

TEST_F(FilesProcessesWin32Test, AChildsOutputIsReadToItsEndAndTheEntryThenGoes) {
  const char *command = "cmd /c echo hello& echo there";
  KrFilesExecOpenProcess(context, name(command), kKrFileOpenRead, 0);
  ASSERT_EQ(result(), "");
  ASSERT_EQ(KrOpenProcessCount, 1u);
  EXPECT_NE(KrOpenProcesses[0].process_id, 0u);
  KrFilesExecOpenProcess(context, name(command), kKrFileOpenRead, 0);
  EXPECT_EQ(result(), "process is already open");

  EXPECT_EQ(readUntil(command, nullptr, 20), "hello\nthere\n");
  EXPECT_EQ(result(), "eof");
  EXPECT_EQ(listed(), "");

  KrFilesExecOpenProcess(context, name("no-such-program-here.exe"), kKrFileOpenRead, 0);
  EXPECT_EQ(result(), "not opened");
  EXPECT_EQ(KrOpenProcessCount, 0u);
}

TEST_F(FilesProcessesWin32Test, InputEndsAtTheEndOfTransmissionCharacter) {
  // more copies its input until the input ends.
  const char *command = "cmd /c more";
  KrFilesExecOpenProcess(context, name(command), kKrFileOpenUpdate, 0);
  ASSERT_EQ(result(), "");
  // Running with its input open: a short read times out.
  EXPECT_EQ(readUntil(command, nullptr, 0.5), "");
  EXPECT_EQ(result(), "timed out");
  KrFilesExecWriteToProcess(context, name(command), string("axb\nno\n"), kKrFileUnitChar);
  EXPECT_EQ(result(), "");
  KrFilesExecWriteToProcess(context, name(command), string("xx\n\x04"), kKrFileUnitChar);
  EXPECT_EQ(result(), "");
  KrFilesExecWriteToProcess(context, name(command), string("more\n"), kKrFileUnitChar);
  EXPECT_EQ(result(), "process is not open for write");
  EXPECT_EQ(readUntil(command, nullptr, 20), "axb\nno\nxx\n");
  EXPECT_EQ(result(), "eof");
}

TEST_F(FilesProcessesWin32Test, KillEndsAChildAndLaunchListsAProgramUntilItEnds) {
  const char *command = "cmd /c more";
  KrFilesExecOpenProcess(context, name(command), kKrFileOpenUpdate, 0);
  ASSERT_EQ(KrOpenProcessCount, 1u);
  const uint32_t id = KrOpenProcesses[0].process_id;
  ASSERT_TRUE(ProcessRuns(id));
  KrFilesExecKillProcess(context, name(command), nullptr);
  EXPECT_EQ(result(), "");
  EXPECT_EQ(KrOpenProcessCount, 0u);
  EXPECT_TRUE(ProcessEnds(id));

  KrFilesExecLaunchApp(context, string("hostname.exe"), nullptr);
  EXPECT_EQ(result(), "");
  EXPECT_EQ(listed(), "hostname.exe");
  // A bound only against a program that never ends: on a busy machine wine
  // can take seconds to start one.
  bool gone = false;
  for (int round = 0; round < 600 && !gone; ++round) {
    Sleep(100);
    KrFilesEvalThereIsNotAProcess(context, name("hostname.exe"), gone);
  }
  EXPECT_TRUE(gone);

  // The shell's own answer for a document that is not there.
  KrFilesExecLaunchDocument(context, string("C:\\no\\such\\document.txt"));
  EXPECT_EQ(result(), "can't open file");
}

// The child program built beside this test (test-child-win32.cpp) and its
// steps, as a command line.
std::string Child(const std::string &steps) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  folder.erase(folder.find_last_of('\\') + 1);
  return folder + "test-child-win32.exe.so " + steps;
}

TEST_F(FilesProcessesWin32Test, AProcessOpenForUpdateAnswersWhatItIsSent) {
  const std::string command = Child("echo exit 6");
  KrFilesExecOpenProcess(context, name(command.c_str()), kKrFileOpenUpdate, 0);
  ASSERT_EQ(result(), "");
  KrFilesExecWriteToProcess(context, name(command.c_str()), string("one\n"), kKrFileUnitChar);
  EXPECT_EQ(result(), "");
  EXPECT_EQ(readUntil(command.c_str(), "\n", 20), "one\n");
  EXPECT_EQ(result(), "");
  KrFilesExecWriteToProcess(context, name(command.c_str()), string("two\n\x04"), kKrFileUnitChar);
  EXPECT_EQ(readUntil(command.c_str(), nullptr, 20), "two\n");
  EXPECT_EQ(result(), "eof");
  EXPECT_EQ(listed(), "");
}

TEST_F(FilesProcessesWin32Test, AReadOfAQuietChildTimesOutAndTheNextGetsWhatItPrintsLater) {
  const std::string command = Child("sleep 1500 print late");
  KrFilesExecOpenProcess(context, name(command.c_str()), kKrFileOpenRead, 0);
  ASSERT_EQ(result(), "");
  EXPECT_EQ(readUntil(command.c_str(), "\n", 0.3), "");
  EXPECT_EQ(result(), "timed out");
  EXPECT_EQ(readUntil(command.c_str(), nullptr, 20), "late\n");
  EXPECT_EQ(result(), "eof");
}

// The child has ended, but until what it printed has been read its entry
// keeps its id and its exit code stays unrecorded.
TEST_F(FilesProcessesWin32Test, AChildThatEndedStaysOpenUntilItsOutputIsRead) {
  const std::string command = Child("burst 30000 error done exit 4");
  KrFilesExecOpenProcess(context, name(command.c_str()), kKrFileOpenRead, 0);
  ASSERT_EQ(KrOpenProcessCount, 1u);
  const uint32_t id = KrOpenProcesses[0].process_id;
  ASSERT_TRUE(ProcessEnds(id));
  KrSystemCheckProcesses();
  EXPECT_EQ(KrOpenProcesses[0].process_id, id);
  EXPECT_EQ(listed(), command);

  KrFilesExecReadFromProcessFor(context, name(command.c_str()), 30005, kKrFileUnitChar, 20, 0);
  EXPECT_EQ(it(), std::string(30000, 'x') + "done\n");
  ASSERT_EQ(KrOpenProcessCount, 1u);
  KrSystemCheckProcesses();
  EXPECT_EQ(KrOpenProcesses[0].process_id, 0u);
  EXPECT_EQ(KrOpenProcesses[0].exit_code, 4);
  EXPECT_EQ(listed(), "");
}

TEST_F(FilesProcessesWin32Test, AChildOpenForNeitherHasNoPipesAndOnlyItsOwnIdKillsIt) {
  const std::string command = Child("sleep 60000");
  KrFilesExecOpenProcess(context, name(command.c_str()), kKrFileOpenNeither, 0);
  ASSERT_EQ(result(), "");
  ASSERT_EQ(KrOpenProcessCount, 1u);
  EXPECT_EQ(KrOpenProcesses[0].read_stream, nullptr);
  EXPECT_EQ(KrOpenProcesses[0].write_stream, nullptr);
  const uint32_t id = KrOpenProcesses[0].process_id;
  KrSystemKillProcess(int32_t(id + 4), 9);
  EXPECT_EQ(KrOpenProcesses[0].process_id, id);
  EXPECT_TRUE(ProcessRuns(id));
  KrSystemKillProcess(int32_t(id), 9);
  EXPECT_EQ(KrOpenProcesses[0].process_id, 0u);
  EXPECT_TRUE(ProcessEnds(id));
  EXPECT_EQ(listed(), "");
}

// A document goes after the program's name in quotes, as one argument; an
// empty one adds nothing.
TEST_F(FilesProcessesWin32Test, ADocumentIsOneQuotedArgumentAndAnEmptyOneNone) {
  const struct {
    const char *steps, *document, *output;
  } kCases[] = {
      {"args print", "two words", "3\ntwo words\n"},
      {"args print", "", "2\n\n"},
      {"args print", nullptr, "2\n\n"},
  };
  for (const auto &c : kCases) {
    const std::string command = Child(c.steps);
    ASSERT_TRUE(KrSystemStartProcess(string(command), c.document != nullptr ? string(c.document) : nullptr,
                                     kKrProcessModeRead, false))
        << c.steps;
    EXPECT_EQ(readUntil(command.c_str(), nullptr, 20), c.output) << c.steps;
    EXPECT_EQ(result(), "eof");
  }
  EXPECT_EQ(listed(), "");
}

// Before Vista there is no elevation to ask for: the process starts as any
// other (through the helper it would not, as this test has no helper side).
TEST_F(FilesProcessesWin32Test, AnElevatedOpenBeforeVistaStartsTheProcessAsItIs) {
  const uint32_t version = KrWindowsVersion;
  KrWindowsVersion = 0x501;
  const std::string command = Child("print plain");
  KrFilesExecOpenElevatedProcess(context, name(command.c_str()), kKrFileOpenRead, 0);
  KrWindowsVersion = version;
  ASSERT_EQ(result(), "");
  EXPECT_EQ(readUntil(command.c_str(), nullptr, 20), "plain\n");
  EXPECT_EQ(result(), "eof");
}

// A screen that sleeps like the user's would, runs what other threads
// queued for the main thread, notes what the open-process table holds while
// the shell waits, and reports an abort on a given pass.
class WatchingScreen : public KrScreen {
 public:
  bool wait(double seconds, bool, bool) override {
    waits += 1;
    if (KrOpenProcessCount == 1) {
      name = KrTestText(KrNameGetString(KrOpenProcesses[0].name));
      mode = KrOpenProcesses[0].mode;
      id = KrOpenProcesses[0].process_id;
    }
    Sleep(static_cast<DWORD>(seconds * 1000));
    KrNotifyDispatch(false);
    return abort_at != 0 && waits >= abort_at;
  }

  int waits = 0, abort_at = 0;
  std::string name;
  uint32_t mode = 0, id = 0;
};

class ShellWin32Test : public FilesProcessesWin32Test {
 protected:
  void SetUp() override {
    FilesProcessesWin32Test::SetUp();
    KrTheScreen = &watching_;
    KrNotifyInitialize();
  }
  void TearDown() override {
    KrNotifyFinalize();
    FilesProcessesWin32Test::TearDown();
  }

  // The shell's output, "<failed>" when it answered none.
  std::string shell(const std::string &command) {
    KrAutoValue<__KrString> output;
    if (!KrFilesEvalShell(context, string(command), output.out())) return "<failed>";
    return KrTestText(output.get());
  }

  WatchingScreen watching_;
};

TEST_F(ShellWin32Test, TheScreenWaitsWhileTheCommandRunsInTheTableAsShell) {
  EXPECT_EQ(shell(Child("print hello sleep 700 error oops exit 2")), "hello\noops\n");
  EXPECT_EQ(result(), "2");
  EXPECT_GE(watching_.waits, 2);
  // The reader's end came through the notification queue. The shell may
  // have seen the reader's thread end before a wait ran that notification,
  // but the thread pushed it before it ended.
  KrNotifyDispatch(false);
  EXPECT_TRUE(KrShellDone);
  EXPECT_EQ(watching_.name, "shell");
  EXPECT_EQ(watching_.mode, kKrProcessModeNeither);
  EXPECT_NE(watching_.id, 0u);
  EXPECT_EQ(KrOpenProcessCount, 0u);
  EXPECT_FALSE(context.hasError());
}

TEST_F(ShellWin32Test, ACommandThatPrintsNothingAnswersEmptyAndItsExitCode) {
  const struct {
    const char *steps, *result;
  } kCases[] = {{"exit 0", ""}, {"exit 7", "7"}, {"sleep 300", ""}};
  for (const auto &c : kCases) {
    EXPECT_EQ(shell(Child(c.steps)), "") << c.steps;
    EXPECT_EQ(result(), c.result) << c.steps;
  }
  EXPECT_EQ(KrOpenProcessCount, 0u);
}

// Many commands one after the other: each answers its own output, none a
// part of the one before.
TEST_F(ShellWin32Test, CommandsInARowAnswerTheirOwnOutput) {
  for (int i = 0; i < 8; ++i) {
    const std::string text = "run" + std::to_string(i);
    EXPECT_EQ(shell(Child("print " + text + " exit " + std::to_string(i))), text + "\n");
    EXPECT_EQ(result(), i == 0 ? "" : std::to_string(i));
  }
}

TEST_F(ShellWin32Test, AnAbortedCommandIsRecordedAndItsInterpreterEnded) {
  watching_.abort_at = 2;
  const std::string command = Child("sleep 4000 print late");
  EXPECT_EQ(shell(command), "<failed>");
  EXPECT_EQ(takeErrors(), "538,0,0," + command);
  ASSERT_NE(watching_.id, 0u);
  EXPECT_TRUE(ProcessEnds(watching_.id));
  EXPECT_EQ(KrOpenProcessCount, 0u);
}

// The one error of an interpreter that cannot start, however the layers
// below and above it report.
TEST_F(ShellWin32Test, AnInterpreterThatCannotStartIsRecordedOnce) {
  __KrString *saved = KrShellCommand;
  ASSERT_TRUE(KrStringCreateWithCString("C:\\no\\such\\interpreter.exe", KrShellCommand));
  EXPECT_EQ(shell("echo x"), "<failed>");
  KrValueRelease(KrShellCommand);
  KrShellCommand = saved;
  EXPECT_EQ(takeErrors(), "539,0,0,echo x");
  EXPECT_EQ(KrOpenProcessCount, 0u);
}

}  // namespace
