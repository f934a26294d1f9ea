// kill, launch and rename under wine with the Windows system object: a
// child program killed by its name with and without a signal, and ended
// with its real exit code, a program launched and listed until it ends, a
// document that is not there, and files and folders renamed in a temporary
// folder.
#include <string>

#include "engine/nodes/tests/nodes-fixture-win32.h"

namespace {

// Whether the process has ended, or ends within the milliseconds.
bool Ended(uint32_t id, DWORD milliseconds) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return true;
  const DWORD waited = WaitForSingleObject(process, milliseconds);
  CloseHandle(process);
  return waited == WAIT_OBJECT_0;
}

bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class SystemCommandsWin32Test : public KrNodesWin32Test {
 protected:
  void SetUp() override {
    KrNodesWin32Test::SetUp();
    char temporary[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temporary), 0u);
    folder_ = std::string(temporary) + "kr-system-commands-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  }
  void TearDown() override {
    for (const char *leaf : {"\\a.txt", "\\b.txt", "\\sub\\c.txt", "\\other\\c.txt"})
      DeleteFileA((folder_ + leaf).c_str());
    RemoveDirectoryA((folder_ + "\\sub").c_str());
    RemoveDirectoryA((folder_ + "\\other").c_str());
    RemoveDirectoryA(folder_.c_str());
    KrNodesWin32Test::TearDown();
  }

  // The folder as scripts write paths: forward slashes.
  std::string scriptFolder() const {
    std::string path = folder_;
    for (char &c : path)
      if (c == '\\') c = '/';
    return path;
  }
  uint32_t openProcessId() const { return KrOpenProcessCount == 1 ? KrOpenProcesses[0].process_id : 0; }

  std::string folder_;
};

TEST_F(SystemCommandsWin32Test, KillEndsAChildByItsNameWithAndWithoutASignal) {
  for (const char *kill : {"kill process \"cmd /c more\"", "kill 9 process \"cmd /c more\""}) {
    SCOPED_TRACE(kill);
    EXPECT_EQ(run("open process \"cmd /c more\" for update\nreturn the result"), "");
    const uint32_t id = openProcessId();
    ASSERT_NE(id, 0u);
    ASSERT_FALSE(Ended(id, 0));
    EXPECT_EQ(run(std::string(kill) + "\nreturn the result"), "");
    EXPECT_EQ(KrOpenProcessCount, 0u);
    EXPECT_TRUE(Ended(id, 5000));
  }
}

// The system ends a child and reads its exit code only once the process is
// really gone, not while it still reads as active, whatever the load.
TEST_F(SystemCommandsWin32Test, AKilledChildHasEndedWithItsRealExitCode) {
  EXPECT_EQ(run("open process \"cmd /c more\" for update\nreturn the result"), "");
  const uint32_t id = openProcessId();
  ASSERT_NE(id, 0u);
  KrSystemKillProcess(int32_t(id), 9);
  ASSERT_EQ(KrOpenProcessCount, 1u);
  EXPECT_EQ(KrOpenProcesses[0].process_id, 0u);
  EXPECT_EQ(KrOpenProcesses[0].exit_code, 0);
  EXPECT_TRUE(Ended(id, 0));
  KrOpenProcessesReap();
  EXPECT_EQ(KrOpenProcessCount, 0u);
}

TEST_F(SystemCommandsWin32Test, LaunchStartsAProgramAndReportsADocumentThatIsNotThere) {
  EXPECT_EQ(run("launch \"hostname.exe\"\nreturn the result"), "");
  bool gone = false;
  for (int round = 0; round < 100 && !gone; ++round) {
    Sleep(100);
    KrOpenProcessesReap();
    gone = KrOpenProcessCount == 0;
  }
  EXPECT_TRUE(gone);
  EXPECT_EQ(run("launch document \"C:/no/such/document.txt\"\nreturn the result"), "can't open file");
  EXPECT_EQ(run("launch \"-s\" with \"hostname.exe\"\nreturn the result"), "");
}

TEST_F(SystemCommandsWin32Test, RenameMovesFilesAndFolders) {
  const std::string folder = scriptFolder();
  ASSERT_TRUE(CreateDirectoryA((folder_ + "\\sub").c_str(), nullptr));
  HANDLE file = CreateFileA((folder_ + "\\a.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);

  EXPECT_EQ(run("rename file \"" + folder + "/a.txt\" to \"" + folder + "/b.txt\"\nreturn the result"), "");
  EXPECT_FALSE(Exists(folder_ + "\\a.txt"));
  EXPECT_TRUE(Exists(folder_ + "\\b.txt"));
  EXPECT_EQ(run("rename \"" + folder + "/b.txt\" \"" + folder + "/sub/c.txt\"\nreturn the result"), "");
  EXPECT_TRUE(Exists(folder_ + "\\sub\\c.txt"));
  EXPECT_EQ(run("rename folder \"" + folder + "/sub\" to \"" + folder + "/other\"\nreturn the result"), "");
  EXPECT_TRUE(Exists(folder_ + "\\other\\c.txt"));
  EXPECT_EQ(run("rename \"" + folder + "/none.txt\" to \"" + folder + "/x.txt\"\nreturn the result"),
            "can't rename file");
}

}  // namespace
