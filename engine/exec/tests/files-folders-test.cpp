// The folder and path operations over a stand-in system whose folders are a
// table in memory: which system call each operation makes, and how the
// system's refusals become values, result texts or the error state.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/exec/files-folders.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/tests/system-fake.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"
#include "foundation/string.h"

namespace {

// Entries by native path, true for folders; C:\cwd is the current folder.
class TableSystem : public KrFakeNativeSystem {
 public:
  // Keys are full native paths with backslashes and no closing separator. The current folder is an
  // entry itself, so it counts in every size the tests check.
  std::map<std::string, bool> entries = {{"C:\\cwd", true}};
  // Makes the deleting, creating, special folder and drive calls fail. The two existence tests
  // ignore it.
  bool refuse = false;

  bool fileExists(__KrString *path) override { return is(path, false); }
  bool folderExists(__KrString *path) override { return is(path, true); }
  // erase returns the number of entries removed, so a path that is not in the table gives false.
  // The entry's kind is not looked at here: the operation itself must choose between this call and
  // deleteFolder.
  bool deleteFile(__KrString *path) override { return !refuse && entries.erase(text(path)) == 1; }
  // Refuses a folder that still holds something. The separator is added before the prefix is
  // compared, so that "C:\cwd\full" is held back by "C:\cwd\full\x" but not by a neighbour such as
  // "C:\cwd\fuller".
  bool deleteFolder(__KrString *path) override {
    std::string name = text(path);
    for (const auto &entry : entries)
      if (entry.first.rfind(name + "\\", 0) == 0) return false;
    return !refuse && entries.erase(name) == 1;
  }
  // emplace leaves an existing entry alone and reports false, so a name already taken by a file or
  // a folder is refused. The parent folder is not checked.
  bool createFolder(__KrString *path) override {
    return !refuse && entries.emplace(text(path), true).second;
  }
  // Has two ways of not finding a folder: false when the system refuses, and true with an empty
  // path when the name is unknown. The tests expect a different outcome for each.
  bool getSpecialFolder(__KrString *name, __KrString *&r_path) override {
    if (refuse) return false;
    return KrStringCreateWithCString(KrStringIsEqualToCString(name, "home", kKrStringOptionCompareCaseless)
                                         ? "C:\\Users\\me"
                                         : "",
                                     r_path);
  }
  bool listDrives(__KrString *&r_drives) override { return !refuse && KrStringCreateWithCString("C:", r_drives); }
  // Fails whatever the path, which makes every folder an unreadable one for the listing
  // operations.
  bool listFolderEntries(__KrString *, KrSystemFolderEntryCallback, void *) override { return false; }

 private:
  static std::string text(__KrString *path) { return KrTestText(path); }
  // A missing path is neither a file nor a folder, so both existence tests answer false for it.
  bool is(__KrString *path, bool folder) {
    auto found = entries.find(text(path));
    return found != entries.end() && found->second == folder;
  }
};

// Points the process-wide system, script services and result variable at test objects, and undoes
// it all in TearDown. m_system is a member, so it lives for as long as KrTheSystem points to it.
class FilesFoldersTableTest : public KrStringsTest {
 protected:
  void SetUp() override {
    KrStringsTest::SetUp();
    KrTheSystem = &m_system;
    KrScriptInstallRuntimeServices();
    // The operations leave their texts in this global variable, so it must exist before the first
    // of them runs.
    ASSERT_TRUE(KrVariableCreate(Krresult));
  }
  void TearDown() override {
    KrVariableDestroy(Krresult);
    // Cleared once the variable is destroyed, so that nothing can reach it through the old
    // pointer.
    Krresult = nullptr;
    KrTheScriptServices = kKrNoScriptServices;
    KrTheSystem = KrSystemNone();
    KrStringsTest::TearDown();
  }
  std::string result() {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(context.convertToString(Krresult->getValue(), text.out()));
    return KrTestText(text.get());
  }

  TableSystem m_system;
};

// The cases run in order on one table, which starts with five entries, the current folder
// included. Deleting f leaves 4 and d leaves 3. The full folder is refused until its file x has
// gone, after which it can be deleted too and only the current folder is left.
TEST_F(FilesFoldersTableTest, DeleteTakesAFileElseAnEmptyFolder) {
  m_system.entries["C:\\cwd\\f"] = false;
  m_system.entries["C:\\cwd\\d"] = true;
  m_system.entries["C:\\cwd\\full"] = true;
  m_system.entries["C:\\cwd\\full\\x"] = false;
  struct Case {
    const char *path;
    const char *result;
    size_t entries_left;
  };
  const Case kCases[] = {
      {"f", "", 4}, {"d", "", 3}, {"full", "can't delete that file", 3}, {"gone", "can't delete that file", 3},
      {"full/x", "", 2}, {"full", "", 1},
  };
  for (const Case &test : kCases) {
    // A text no operation leaves behind, so an empty result proves that success cleared it.
    context.setTheResultToCString("before");
    KrAutoValue<__KrString> path;
    ASSERT_TRUE(KrStringCreateWithCString(test.path, path.out()));
    KrFilesExecDeleteFile(context, path.get());
    EXPECT_FALSE(context.hasError());
    EXPECT_EQ(result(), test.result) << test.path;
    EXPECT_EQ(m_system.entries.size(), test.entries_left) << test.path;
  }
}

TEST_F(FilesFoldersTableTest, RefusalsBecomeValuesTextsOrTheErrorState) {
  KrAutoValue<__KrString> home, bogus, value, made;
  ASSERT_TRUE(KrStringCreateWithCString("HOME", home.out()));
  ASSERT_TRUE(KrStringCreateWithCString("bogus", bogus.out()));
  ASSERT_TRUE(KrStringCreateWithCString("made", made.out()));

  ASSERT_TRUE(KrFilesEvalSpecialFolderPath(context, home.get(), value.out()));
  EXPECT_EQ(KrTestText(value.get()), "C:/Users/me");
  EXPECT_EQ(result(), "");
  // An unknown name still returns true: the script goes on and finds the reason in the result.
  ASSERT_TRUE(KrFilesEvalSpecialFolderPath(context, bogus.get(), value.out()));
  EXPECT_EQ(result(), "folder not found");
  KrFilesGetHomeFolder(context, value.out());
  EXPECT_EQ(KrTestText(value.get()), "C:/Users/me");
  EXPECT_EQ(result(), "");

  // An unreadable folder lists as nothing, in every form.
  ASSERT_TRUE(KrFilesEvalFolders(context, nullptr, nullptr, value.out()));
  EXPECT_EQ(KrTestText(value.get()), "");
  KrFilesGetDetailedFiles(context, value.out());
  EXPECT_EQ(KrTestText(value.get()), "");
  EXPECT_FALSE(context.hasError());

  ASSERT_TRUE(KrFilesEvalDrives(context, value.out()));
  EXPECT_EQ(KrTestText(value.get()), "C:");
  KrFilesExecCreateFolder(context, made.get());
  EXPECT_EQ(result(), "");
  // The relative name was resolved against the current folder and turned into a native path before
  // it reached the system.
  EXPECT_TRUE(m_system.entries.count("C:\\cwd\\made"));

  // From here on the system refuses, and operations that gave a value above must now fail.
  m_system.refuse = true;
  EXPECT_FALSE(KrFilesEvalSpecialFolderPath(context, home.get(), value.out()));
  // The path from the earlier call must not survive a failed one.
  EXPECT_EQ(value.get(), nullptr);
  EXPECT_EQ(failure(), 0u);
  EXPECT_FALSE(KrFilesEvalDrives(context, value.out()));
  EXPECT_EQ(failure(), 0u);
  KrFilesGetDocumentsFolder(context, value.out());
  EXPECT_EQ(failure(), 0u);
  // The driver list is the platform's; this one has none to give.
  EXPECT_FALSE(KrFilesEvalDriverNames(context, value.out()));
  EXPECT_EQ(failure(), 0u);
  // The current folder cannot be had: the default folder has no value.
  KrFilesGetDefaultFolder(context, value.out());
  EXPECT_EQ(failure(), 0u);

  // The hooks are a process-wide structure, so a copy is kept and put back at the end.
  KrModeHooks saved = KrTheModeHooks;
  KrTheModeHooks.getResourcesFolder = [](__KrString *&r_path) { return KrStringCreateWithCString("", r_path); };
  KrAutoValue<__KrString> resources;
  ASSERT_TRUE(KrStringCreateWithCString("resources", resources.out()));
  // The system is still refusing, yet this call succeeds: the resources folder comes from the hook
  // alone. The hook's empty path is then reported like an unknown folder.
  ASSERT_TRUE(KrFilesEvalSpecialFolderPath(context, resources.get(), value.out()));
  EXPECT_EQ(result(), "folder not found");
  KrTheModeHooks = saved;
}

}  // namespace
