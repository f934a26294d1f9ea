// The folder and file forms of create and delete over the Windows system
// object under wine, on real folders and files in a fresh folder.
#include <windows.h>

#include <string>

#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/runtime/system.h"
#include "engine/win32/system-interface-win32.h"

namespace {

bool Exists(const std::string &path, bool folder) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

class ObjectCommandsWin32Test : public KrNodesScriptTest {
 protected:
  void SetUp() override {
    KrNodesScriptTest::SetUp();
    static KrSystemInterface *const s_system = KrSystemInterfaceCreate();
    KrTheSystem = s_system;
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    m_folder = std::string(temp) + "kr-object-commands-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(CreateDirectoryA(m_folder.c_str(), nullptr));
  }
  void TearDown() override {
    for (const char *name : {"made\\inner", "made"}) RemoveDirectoryA((m_folder + "\\" + name).c_str());
    DeleteFileA((m_folder + "\\note.txt").c_str());
    RemoveDirectoryA(m_folder.c_str());
    KrTheSystem = KrSystemNone();
    KrNodesScriptTest::TearDown();
  }

  // The statement with the folder's path (as the engine writes paths)
  // before the leaf, run; the result it left.
  std::string runWith(const std::string &command, const std::string &leaf) {
    std::string path = m_folder + "\\" + leaf;
    for (char &c : path)
      if (c == '\\') c = '/';
    return run("  " + command + " \"" + path + "\"\n  return the result");
  }
  bool exists(const std::string &leaf, bool folder) const { return Exists(m_folder + "\\" + leaf, folder); }

  std::string m_folder;
};

TEST_F(ObjectCommandsWin32Test, FoldersAreMadeAndDeletedWhenEmpty) {
  EXPECT_EQ(runWith("create folder", "made"), "");
  EXPECT_TRUE(exists("made", true));
  EXPECT_EQ(runWith("create directory", "made/inner"), "");
  EXPECT_TRUE(exists("made\\inner", true));
  EXPECT_EQ(runWith("create folder", "made"), "can't create that directory");
  // A folder that holds another stays.
  EXPECT_EQ(runWith("delete folder", "made"), "can't delete that file");
  EXPECT_TRUE(exists("made", true));
  EXPECT_EQ(runWith("delete directory", "made/inner"), "");
  EXPECT_EQ(runWith("delete folder", "made"), "");
  EXPECT_FALSE(exists("made", true));
}

// The folder form takes a file of the path when there is one.
TEST_F(ObjectCommandsWin32Test, DeletingTakesAFileByEitherWord) {
  for (const char *command : {"delete folder", "delete file"}) {
    HANDLE file = CreateFileA((m_folder + "\\note.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_EQ(runWith(command, "note.txt"), "") << command;
    EXPECT_FALSE(exists("note.txt", false)) << command;
    EXPECT_EQ(runWith(command, "note.txt"), "can't delete that file") << command;
  }
}

}  // namespace
