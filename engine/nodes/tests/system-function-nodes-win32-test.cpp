// The system functions under wine over the Windows system object: files and
// folders of a real temporary folder, the shell running cmd, the process's
// own id, the registry written and read back through the functions and
// checked with the Win32 registry calls, and "there is" over all of them.
#include <string>

#include "engine/nodes/tests/nodes-fixture-win32.h"

namespace {

const std::string kKey = "Software\\KrSystemFunctions" + std::to_string(GetCurrentProcessId());

std::string Forward(std::string path) {
  for (char &c : path)
    if (c == '\\') c = '/';
  return path;
}

class SystemFunctionsWin32Test : public KrNodesWin32Test {
 protected:
  void SetUp() override {
    KrNodesWin32Test::SetUp();
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    folder_ = std::string(temp) + "krsysfn" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((folder_ + "\\sub").c_str(), nullptr));
    for (const char *name : {"a.txt", "b.dat"}) {
      HANDLE file = CreateFileA((folder_ + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      DWORD written = 0;
      WriteFile(file, "12345", 5, &written, nullptr);
      CloseHandle(file);
    }
  }
  void TearDown() override {
    for (const char *name : {"a.txt", "b.dat"}) DeleteFileA((folder_ + "\\" + name).c_str());
    RemoveDirectoryA((folder_ + "\\sub").c_str());
    RemoveDirectoryA(folder_.c_str());
    RegDeleteTreeA(HKEY_CURRENT_USER, kKey.c_str());
    KrNodesWin32Test::TearDown();
  }

  // The lines with "<F>" standing for the temporary folder as scripts write
  // it.
  std::string runIn(std::string lines) {
    for (size_t at; (at = lines.find("<F>")) != std::string::npos;) lines.replace(at, 3, Forward(folder_));
    return run(lines);
  }

  std::string folder_;
};

TEST_F(SystemFunctionsWin32Test, FilesFoldersAndThereIs) {
  struct Case {
    std::string lines;
    const char *value;
  };
  const Case kCases[] = {
      {"  put files(\"<F>\") into x\n  sort lines of x\n  return x", "a.txt\nb.dat"},
      {"  put the folders of \"<F>\" into x\n  sort lines of x\n  return x", "..\nsub"},
      {"  put files(\"<F>\", \"detailed\") into x\n  sort lines of x\n  return item 1 to 2 of line 1 of x", "a.txt,5"},
      {"  return there is a file \"<F>/a.txt\" && there is a file \"<F>/sub\"", "true false"},
      {"  return there is a folder \"<F>/sub\" && there is no folder \"<F>/none\"", "true true"},
      {"  return there is a url \"<F>/sub\" && there is not a directory \"<F>/a.txt\"", "true true"},
      {"  return the shell of \"cmd /c echo hello& echo there\"", "hello\nthere\n"},
      {"  return (the processid = " + std::to_string(GetCurrentProcessId()) + ")", "true"},
      {"  return the diskspace > 0", "true"},
      {"  return \"C:\" is among the lines of the drives", "true"},
      {"  return there is a folder specialfolderpath(\"temporary\")", "true"},
      {"  return there is a file the tempname", "false"},
  };
  for (const Case &test : kCases) EXPECT_EQ(runIn(test.lines), test.value) << test.lines;
}

TEST_F(SystemFunctionsWin32Test, ProcessesAndOpenFiles) {
  EXPECT_EQ(runIn("open process \"cmd /c more\" for update\n"
                  "return there is a process \"cmd /c more\" && there is no process \"cmd /c less\" && "
                  "the openprocesses"),
            "true true cmd /c more");
  EXPECT_EQ(runIn("open file \"<F>/a.txt\" for read\n"
                  "put the openfiles into x\n"
                  "close file \"<F>/a.txt\"\n"
                  "return x & \"|\" & the openfiles"),
            Forward(folder_) + "/a.txt|");
}

// Written and read back through the functions, the registry holds what the
// Win32 calls read.
TEST_F(SystemFunctionsWin32Test, RegistryRoundTrip) {
  const std::string root = "HKEY_CURRENT_USER\\" + kKey;
  EXPECT_EQ(run("  return setregistry(\"" + root + "\\name\", \"hello\") && setregistry(\"" + root +
                "\\sub\\count\", binaryencode(\"I\", 7), \"dword\")"),
            "true true");
  char text[32] = {};
  DWORD size = sizeof(text);
  ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, kKey.c_str(), "name", RRF_RT_REG_SZ, nullptr, text, &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, "hello");
  DWORD count = 0;
  size = sizeof(count);
  ASSERT_EQ(
      RegGetValueA(HKEY_CURRENT_USER, (kKey + "\\sub").c_str(), "count", RRF_RT_REG_DWORD, nullptr, &count, &size),
      ERROR_SUCCESS);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(run("  local t\n  put queryregistry(\"" + root + "\\name\", t) into v\n  put queryregistry(\"" + root +
                "\\sub\\count\") into n\n  return v && t && the number of bytes of n && bytetonum(byte 1 of n)"),
            "hello string 4 7");
  EXPECT_EQ(run("  return listregistry(\"" + root + "\")"), "sub");
  EXPECT_EQ(run("  return deleteregistry(\"" + root + "\") & \"|\" & the result & \"|\" & listregistry(\"" + root +
                "\") & \"|\" & the result"),
            "true|||bad key");
}

}  // namespace
