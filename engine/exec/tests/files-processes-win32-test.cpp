// The open-process table over the Windows system object with real child
// programs: output read through a pipe until the child ends, input sent and
// closed, killing, launching, and the reaping that drops ended children.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/exec/tests/files-processes-fixture.h"
#include "engine/exec/tests/sleeping-screen-win32.h"
#include "engine/win32/system-interface-win32.h"

namespace {

bool ProcessRuns(uint32_t id) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return false;
  bool runs = WaitForSingleObject(process, 2000) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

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
  EXPECT_FALSE(ProcessRuns(id));

  KrFilesExecLaunchApp(context, string("hostname.exe"), nullptr);
  EXPECT_EQ(result(), "");
  EXPECT_EQ(listed(), "hostname.exe");
  bool gone = false;
  for (int round = 0; round < 100 && !gone; ++round) {
    Sleep(100);
    KrFilesEvalThereIsNotAProcess(context, name("hostname.exe"), gone);
  }
  EXPECT_TRUE(gone);

  // The shell's own answer for a document that is not there.
  KrFilesExecLaunchDocument(context, string("C:\\no\\such\\document.txt"));
  EXPECT_EQ(result(), "can't open file");
}

}  // namespace
