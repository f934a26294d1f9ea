// The folder and path operations over the Windows system object on real
// files in a fresh folder: listings and their forms, existence tests,
// making, renaming and deleting, the result texts of what cannot be done,
// secure mode, special folders and the file-related global properties.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/exec/files-folders.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-errors.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/string.h"

namespace {

// Runs the folder and path operations against real files, while the helpers prepare and check the
// disk with direct Windows calls, so an operation is not judged by its own word. Text makes a
// string that the caller must own, which is why its results go into KrAutoValue. Each test gets a
// fresh folder that becomes the process's current folder, so short relative names resolve inside
// it. An operation can answer through its return value, the result variable and the error state,
// and the tests check which of them it used. The current folder, the system pointer and the
// security bits belong to the whole process, so tests must not run side by side in it.
__KrString *Text(const std::string &text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithNativeChars(text.data(), static_cast<uint32_t>(text.size()), string));
  return string;
}

// Test paths are ASCII, so each byte is one UTF-16 unit.
std::u16string Units(const std::string &text) { return std::u16string(text.begin(), text.end()); }
// The pointer is borrowed from units. W(Units(path)) works as an argument because the temporary
// lives until the end of the full expression, but the pointer must not be kept beyond that. The
// cast is sound since wchar_t is 16 bits wide on Windows.
LPCWSTR W(const std::u16string &units) { return reinterpret_cast<LPCWSTR>(units.c_str()); }

// Replaces a file that is already there. A short write counts as failure, and the handle is closed
// either way, since an open one with no sharing would block the operations under test.
bool WriteBytes(const std::string &path, const std::string &bytes) {
  HANDLE file = CreateFileW(W(Units(path)), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  CloseHandle(file);
  return ok;
}

// A listing's lines in name order: the system lists in its own order.
std::vector<std::string> Lines(__KrString *list) {
  std::vector<std::string> lines;
  std::istringstream text(KrTestText(list));
  // getline yields no line for an empty text, so an empty listing gives an empty vector.
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// True for a file or a folder. It asks Windows directly, so it still works while secure mode
// blocks the engine's own operations.
bool Exists(const std::string &path) { return GetFileAttributesW(W(Units(path))) != INVALID_FILE_ATTRIBUTES; }

// A fresh folder under the temporary folder, the current folder for the test
// and removed with what it holds afterwards; the result is a real variable.
class FilesFoldersTest : public KrStringsTest {
 protected:
  void SetUp() override {
    KrStringsTest::SetUp();
    // Made once, by the first test, and shared by all later ones. TearDown only takes the pointer
    // to it away.
    static KrSystemInterface *const s_system = KrSystemInterfaceCreate();
    KrTheSystem = s_system;
    KrScriptInstallRuntimeServices();
    ASSERT_TRUE(KrVariableCreate(Krresult));
    char16_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp)), 0u);
    // The process id keeps apart runs that overlap, and the serial keeps apart the tests of one
    // run, so CreateDirectoryW finds the name free.
    static uint32_t s_serial = 0;
    // Each UTF-16 unit is narrowed to one char, so the temporary folder's path has to be ASCII.
    // GetTempPathW ends it with a backslash, so the new name can follow at once.
    std::u16string temp_units(temp);
    m_folder = std::string(temp_units.begin(), temp_units.end()) + "kr-folders-" +
               std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++s_serial);
    ASSERT_TRUE(CreateDirectoryW(W(Units(m_folder)), nullptr));
    // Read before the current folder changes, since TearDown needs the old one to go back to.
    GetCurrentDirectoryW(MAX_PATH, reinterpret_cast<LPWSTR>(m_saved));
    ASSERT_TRUE(SetCurrentDirectoryW(W(Units(m_folder))));
  }
  void TearDown() override {
    // Windows will not remove a folder that is a process's current one, so the test must step out
    // before RemoveTree.
    SetCurrentDirectoryW(reinterpret_cast<LPCWSTR>(m_saved));
    RemoveTree(m_folder);
    // Lifts the limits a test may have set, even one that stopped early at a failed ASSERT.
    KrSecurityRestrictions = 0;
    KrVariableDestroy(Krresult);
    Krresult = nullptr;
    KrTheScriptServices = kKrNoScriptServices;
    KrTheSystem = KrSystemNone();
    KrStringsTest::TearDown();
  }

  // Empties the folder depth first, because RemoveDirectoryW takes only empty folders. Failures
  // are passed over: a folder that is not there ends the search at once, and the last call then
  // does nothing.
  static void RemoveTree(const std::string &folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(W(Units(folder + "\\*")), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::u16string units(reinterpret_cast<const char16_t *>(found.cFileName));
        std::string name(units.begin(), units.end());
        // These two must be skipped: following ".." would climb out and empty the parent folder.
        // In a do loop, continue still evaluates the condition, so the search moves on to the next
        // entry.
        if (name == "." || name == "..") continue;
        std::string path = folder + "\\" + name;
        // DeleteFileW refuses a read-only file, and one of the tests makes one.
        SetFileAttributesW(W(Units(path)), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveTree(path);
        else
          DeleteFileW(W(Units(path)));
      } while (FindNextFileW(search, &found));
      // An open search keeps the folder in use, so it has to be closed before the folder is
      // removed.
      FindClose(search);
    }
    RemoveDirectoryW(W(Units(folder)));
  }

  // The result's text, "<none>" when it holds no string.
  std::string result() {
    __KrValue *value = Krresult->getValue();
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "<none>";
    return KrTestText(reinterpret_cast<__KrString *>(value));
  }
  void setResult(const char *text) { context.setTheResultToCString(text); }

  // Full path with a backslash for the direct Windows calls. The operations under test are given
  // the short relative name.
  std::string native(const std::string &leaf) { return m_folder + "\\" + leaf; }

  std::string m_folder;
  char16_t m_saved[MAX_PATH] = {};
};

using Eval = bool (*)(KrExecContext &, __KrString *, __KrString *, __KrString *&);

// Goes from the empty folder to one with two files and a subfolder, then to the detailed form,
// wrong forms and a missing folder.
TEST_F(FilesFoldersTest, ListingFormsOfARealFolder) {
  KrAutoValue<__KrString> list, here(Text(".")), none;
  // A null folder means the current one, and so does "." below. Even an empty folder lists "..",
  // while its list of files is empty.
  ASSERT_TRUE(KrFilesEvalFolders(context, nullptr, nullptr, list.out()));
  EXPECT_EQ(KrTestText(list.get()), "..");
  ASSERT_TRUE(KrFilesEvalFiles(context, here.get(), nullptr, list.out()));
  EXPECT_EQ(KrTestText(list.get()), "");

  ASSERT_TRUE(WriteBytes(native("a b.txt"), "0123456789"));
  ASSERT_TRUE(WriteBytes(native("ro"), "r"));
  // Made read-only so that the permissions field has two values to show: 555 here against 777 for
  // the ordinary file.
  ASSERT_TRUE(SetFileAttributesW(W(Units(native("ro"))), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryW(W(Units(native("sub"))), nullptr));

  ASSERT_TRUE(KrFilesEvalFiles(context, nullptr, nullptr, list.out()));
  EXPECT_EQ(Lines(list.get()), (std::vector<std::string>{"a b.txt", "ro"}));
  ASSERT_TRUE(KrFilesEvalFolders(context, here.get(), nullptr, list.out()));
  EXPECT_EQ(KrTestText(list.get()), "..\nsub");

  struct Case {
    Eval eval;
    const char *form;
  };
  // The form is matched whatever its case, and the UTF-8 form must give the same fields for these
  // names.
  const Case kDetailed[] = {{KrFilesEvalFiles, "DETAILED"}, {KrFilesEvalFiles, "detailed-UTF8"}};
  for (const Case &test : kDetailed) {
    KrAutoValue<__KrString> form(Text(test.form));
    ASSERT_TRUE(test.eval(context, nullptr, form.get(), list.out())) << test.form;
    std::vector<std::string> lines = Lines(list.get());
    ASSERT_EQ(lines.size(), 2u) << test.form;
    // A space becomes a plus sign; the last field is empty.
    EXPECT_EQ(lines[0].rfind("a+b.txt,10,,", 0), 0u) << lines[0];
    // Only the start of the line and its last eight characters are compared, the length of
    // ",,,,777,". The fields between them are left unchecked.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 8), ",,,,777,") << lines[0];
    EXPECT_EQ(lines[1].rfind("ro,1,,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 8), ",,,,555,") << lines[1];
  }

  // "detailed utf8" differs from the accepted form only by its missing hyphen. Files and folders
  // each have an error code of their own, held in kCodes at the same index.
  const Case kBadForms[] = {{KrFilesEvalFiles, "long"}, {KrFilesEvalFolders, "detailed utf8"}};
  const uint32_t kCodes[] = {kKrExecErrorFilesForm, kKrExecErrorFoldersForm};
  for (size_t at = 0; at < 2; ++at) {
    KrAutoValue<__KrString> form(Text(kBadForms[at].form));
    EXPECT_FALSE(kBadForms[at].eval(context, nullptr, form.get(), none.out()));
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(failure(), kCodes[at]) << kBadForms[at].form;
  }

  // A folder that is not there lists as nothing, and the handler goes on.
  KrAutoValue<__KrString> missing(Text("missing"));
  ASSERT_TRUE(KrFilesEvalFolders(context, missing.get(), nullptr, list.out()));
  EXPECT_EQ(KrTestText(list.get()), "");
  EXPECT_FALSE(context.hasError());
}

TEST_F(FilesFoldersTest, ExistenceOfFilesAndFolders) {
  ASSERT_TRUE(WriteBytes(native("f"), "x"));
  ASSERT_TRUE(CreateDirectoryW(W(Units(native("d"))), nullptr));
  using Test = bool (*)(KrExecContext &, __KrString *, bool &);
  struct Case {
    const char *path;
    bool file, not_file, folder, not_folder;
  };
  // A closing slash does not hide a folder. An empty path and a path that runs through a file are
  // neither file nor folder, and they answer quietly, without an error.
  const Case kCases[] = {
      {"f", true, false, false, true},
      {"d", false, true, true, false},
      {"d/", false, true, true, false},
      {"missing", false, true, false, true},
      {"", false, true, false, true},
      {"f/under-a-file", false, true, false, true},
  };
  const Test kTests[] = {KrFilesEvalThereIsAFile, KrFilesEvalThereIsNotAFile, KrFilesEvalThereIsAFolder,
                         KrFilesEvalThereIsNotAFolder};
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> path(Text(test.path));
    const bool expected[] = {test.file, test.not_file, test.folder, test.not_folder};
    for (int at = 0; at < 4; ++at) {
      // Starts as the opposite of what is expected, so an operation that never writes its answer
      // fails.
      bool answer = !expected[at];
      ASSERT_TRUE(kTests[at](context, path.get(), answer));
      EXPECT_EQ(answer, expected[at]) << test.path << " test " << at;
    }
  }
}

TEST_F(FilesFoldersTest, MakingRenamingAndDeletingLeaveTheirResults) {
  ASSERT_TRUE(WriteBytes(native("file"), "x"));
  struct Step {
    const char *what;
    const char *first;
    const char *second;
    const char *result;
  };
  // The steps build on one another and must keep their order. "made" cannot be created twice,
  // nothing can be made below a file, and missing parents are not filled in. Once the file has
  // moved into "made", its old name can be neither renamed nor deleted, and "made" itself goes
  // only after "made/moved" has gone.
  const Step kSteps[] = {
      {"create", "made", nullptr, ""},
      {"create", "made", nullptr, "can't create that directory"},
      {"create", "file/under", nullptr, "can't create that directory"},
      {"create", "missing/deeper", nullptr, "can't create that directory"},
      {"rename", "file", "made/moved", ""},
      {"rename", "file", "again", "can't rename file"},
      {"delete", "file", nullptr, "can't delete that file"},
      {"delete", "made", nullptr, "can't delete that file"},
      {"delete", "made/moved", nullptr, ""},
      {"delete", "made", nullptr, ""},
      {"delete", "", nullptr, "can't delete that file"},
  };
  for (const Step &step : kSteps) {
    // Set again for each step, so an empty result must come from the step itself.
    setResult("before");
    KrAutoValue<__KrString> first(Text(step.first)), second(Text(step.second != nullptr ? step.second : ""));
    if (std::string(step.what) == "create")
      KrFilesExecCreateFolder(context, first.get());
    else if (std::string(step.what) == "rename")
      KrFilesExecRename(context, first.get(), second.get());
    else
      KrFilesExecDeleteFile(context, first.get());
    // Refused steps leave a text in the result and raise no error, so a script would carry on.
    EXPECT_FALSE(context.hasError());
    EXPECT_EQ(result(), step.result) << step.what << " " << step.first;
  }
  EXPECT_FALSE(Exists(native("made")));
  EXPECT_FALSE(Exists(native("file")));
}

// The system's move refuses an existing new path: both files stay whole.
TEST_F(FilesFoldersTest, RenameOntoAnExistingFileKeepsBoth) {
  // The contents differ in length, 9 bytes against 10, so the sizes in the detailed listing show
  // that neither file replaced the other.
  ASSERT_TRUE(WriteBytes(native("old"), "new bytes"));
  ASSERT_TRUE(WriteBytes(native("target"), "old bytes!"));
  KrAutoValue<__KrString> old_path(Text("old")), new_path(Text("target")), list, detailed(Text("detailed"));
  KrFilesExecRename(context, old_path.get(), new_path.get());
  EXPECT_FALSE(context.hasError());
  EXPECT_EQ(result(), "can't rename file");
  ASSERT_TRUE(KrFilesEvalFiles(context, nullptr, detailed.get(), list.out()));
  std::vector<std::string> lines = Lines(list.get());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("old,9,,", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("target,10,,", 0), 0u) << lines[1];
}

TEST_F(FilesFoldersTest, SecureModeRefusesTheDiskBeforeTouchingIt) {
  ASSERT_TRUE(WriteBytes(native("kept"), "x"));
  // Set after the file is written. The direct Windows helpers do not look at these bits, but the
  // operations do.
  KrSecurityRestrictions = kKrSecurityDisk;
  KrAutoValue<__KrString> path(Text("kept")), other(Text("other")), value;
  bool answer = false;
  // A negative start shows that the free space was really written.
  double bytes = -1;
  EXPECT_FALSE(KrFilesEvalFiles(context, nullptr, nullptr, value.out()));
  EXPECT_EQ(failure(), kKrExecErrorSecureDisk);
  EXPECT_FALSE(KrFilesEvalThereIsAFile(context, path.get(), answer));
  EXPECT_EQ(failure(), kKrExecErrorSecureDisk);
  // "kept" names no special folder, yet the answer is the secure mode error and not "folder not
  // found": the check comes before the name is looked up.
  EXPECT_FALSE(KrFilesEvalSpecialFolderPath(context, path.get(), value.out()));
  EXPECT_EQ(failure(), kKrExecErrorSecureDisk);
  EXPECT_FALSE(KrFilesEvalDrives(context, value.out()));
  EXPECT_EQ(failure(), kKrExecErrorSecureDisk);
  EXPECT_FALSE(KrFilesEvalLongFilePath(context, path.get(), value.out()));
  EXPECT_EQ(failure(), kKrExecErrorSecureDisk);
  KrFilesExecDeleteFile(context, path.get());
  EXPECT_EQ(failure(), kKrExecErrorSecureDisk);
  KrFilesExecRename(context, path.get(), other.get());
  EXPECT_EQ(failure(), kKrExecErrorSecureDisk);
  KrFilesExecCreateFolder(context, other.get());
  EXPECT_EQ(failure(), kKrExecErrorSecureDisk);
  KrFilesGetDefaultFolder(context, value.out());
  EXPECT_EQ(failure(), kKrExecErrorSecureDisk);
  KrFilesSetDefaultFolder(context, other.get());
  EXPECT_EQ(failure(), kKrExecErrorSecureDisk);
  // The delete, rename and create calls above must have left the disk as it was, not merely have
  // reported an error.
  EXPECT_TRUE(Exists(native("kept")));
  EXPECT_FALSE(Exists(native("other")));
  // The free space is no secret of the disk's contents.
  EXPECT_TRUE(KrFilesEvalDiskSpace(context, bytes));
  EXPECT_GT(bytes, 0);
}

TEST_F(FilesFoldersTest, SpecialFoldersAndTheirProperties) {
  // A special folder can be asked for by number as well: 5 must give the same path as "Documents".
  KrAutoValue<__KrString> documents(Text("Documents")), number(Text("5")), bogus(Text("bogus"));
  KrAutoValue<__KrString> by_name, by_number, none, property;
  setResult("before");
  ASSERT_TRUE(KrFilesEvalSpecialFolderPath(context, documents.get(), by_name.out()));
  EXPECT_EQ(result(), "");
  ASSERT_TRUE(KrFilesEvalSpecialFolderPath(context, number.get(), by_number.out()));
  // Without this check, two empty paths would pass the comparison below.
  EXPECT_FALSE(KrStringIsEmpty(by_name.get()));
  EXPECT_EQ(KrTestText(by_name.get()), KrTestText(by_number.get()));
  ASSERT_TRUE(KrFilesEvalSpecialFolderPath(context, bogus.get(), none.out()));
  EXPECT_EQ(KrTestText(none.get()), "");
  EXPECT_EQ(result(), "folder not found");

  setResult("before");
  // The property goes the same way as the named form: it gives the same path and clears the
  // result.
  KrFilesGetDocumentsFolder(context, property.out());
  EXPECT_EQ(KrTestText(property.get()), KrTestText(by_name.get()));
  EXPECT_EQ(result(), "");
  KrFilesGetTemporaryFolder(context, property.out());
  bool there = false;
  ASSERT_TRUE(KrFilesEvalThereIsAFolder(context, property.get(), there));
  EXPECT_TRUE(there);
  // Paths reach scripts with forward slashes, whatever Windows itself returned.
  EXPECT_EQ(KrTestText(property.get()).find('\\'), std::string::npos);

  // "resources" is the running mode's, whatever the system would say.
  KrModeHooks saved = KrTheModeHooks;
  // A lambda without captures converts to the plain function pointer that the hook holds.
  KrTheModeHooks.getResourcesFolder = [](__KrString *&r_path) {
    return KrStringCreateWithCString("C:/resources", r_path);
  };
  KrAutoValue<__KrString> resources(Text("RESOURCES"));
  ASSERT_TRUE(KrFilesEvalSpecialFolderPath(context, resources.get(), property.out()));
  EXPECT_EQ(KrTestText(property.get()), "C:/resources");
  // A hook that fails outright raises the error state, unlike an unknown name, which leaves a text
  // in the result.
  KrTheModeHooks.getResourcesFolder = [](__KrString *&) { return false; };
  EXPECT_FALSE(KrFilesEvalSpecialFolderPath(context, resources.get(), property.out()));
  EXPECT_TRUE(context.hasError());
  // The hooks outlive the fixture, so they are put back here by hand.
  KrTheModeHooks = saved;
}

TEST_F(FilesFoldersTest, DefaultFolderFollowsTheCurrentFolder) {
  ASSERT_TRUE(CreateDirectoryW(W(Units(native("inner"))), nullptr));
  ASSERT_TRUE(WriteBytes(native("inner\\f"), "x"));
  KrAutoValue<__KrString> before, after, inner(Text("inner")), missing(Text("missing")), list;
  // Taken first as the base for the later comparisons, so that the test does not depend on how
  // Windows spells the temporary folder.
  KrFilesGetDefaultFolder(context, before.out());
  EXPECT_EQ(KrTestText(before.get()).find('\\'), std::string::npos);
  KrFilesSetDefaultFolder(context, inner.get());
  KrFilesGetDefaultFolder(context, after.out());
  EXPECT_EQ(KrTestText(after.get()), KrTestText(before.get()) + "/inner");
  // The listing properties take no folder. They follow the default folder, which now holds only f
  // and no subfolder.
  KrFilesGetFiles(context, list.out());
  EXPECT_EQ(KrTestText(list.get()), "f");
  KrFilesGetDetailedFolders(context, list.out());
  EXPECT_EQ(KrTestText(list.get()), "..");

  setResult("");
  KrFilesSetDefaultFolder(context, missing.get());
  EXPECT_FALSE(context.hasError());
  EXPECT_EQ(result(), "can't open directory");
  // A refused change must leave the earlier default folder in force.
  KrFilesGetDefaultFolder(context, after.out());
  EXPECT_EQ(KrTestText(after.get()), KrTestText(before.get()) + "/inner");
}

// Goes from the long form to the short one and back. The short form is not compared with a fixed
// text, since a volume may keep no short names.
TEST_F(FilesFoldersTest, LongAndShortPathsAndAliases) {
  ASSERT_TRUE(WriteBytes(native("a long file name.text"), "x"));
  KrAutoValue<__KrString> path(Text("a long file name.text")), missing(Text("missing.text")), value, back;
  setResult("before");
  ASSERT_TRUE(KrFilesEvalShortFilePath(context, path.get(), value.out()));
  EXPECT_EQ(result(), "");
  ASSERT_TRUE(KrFilesEvalLongFilePath(context, value.get(), back.out()));
  std::string long_form = KrTestText(back.get());
  // Only the last part is compared, as the folders before it depend on the machine.
  EXPECT_EQ(long_form.substr(long_form.rfind('/') + 1), "a long file name.text");
  // A missing file is no error: the call returns true with an empty value and "can't get" in the
  // result.
  ASSERT_TRUE(KrFilesEvalLongFilePath(context, missing.get(), value.out()));
  EXPECT_EQ(KrTestText(value.get()), "");
  EXPECT_EQ(result(), "can't get");
  setResult("before");
  ASSERT_TRUE(KrFilesEvalShortFilePath(context, missing.get(), value.out()));
  EXPECT_EQ(result(), "can't get");
  // The file exists, yet the answer is empty, and no error is raised.
  ASSERT_TRUE(KrFilesEvalAliasReference(context, path.get(), value.out()));
  EXPECT_EQ(KrTestText(value.get()), "");
  EXPECT_FALSE(context.hasError());
}

TEST_F(FilesFoldersTest, DrivesTempNamesAndStoredSettings) {
  KrAutoValue<__KrString> value, other;
  ASSERT_TRUE(KrFilesEvalDrives(context, value.out()));
  std::string drives = KrTestText(value.get());
  // Newlines are put round both texts, so "C:" must be a whole line, whether it stands first, in
  // the middle or last.
  EXPECT_NE(("\n" + drives + "\n").find("\nC:\n"), std::string::npos) << drives;
  ASSERT_TRUE(KrFilesEvalDriverNames(context, value.out()));
  EXPECT_EQ(KrTestText(value.get()), "");

  ASSERT_TRUE(KrFilesEvalTempName(context, value.out()));
  ASSERT_TRUE(KrFilesEvalTempName(context, other.out()));
  // Two calls in a row must give different names, though neither creates a file that would mark
  // its name as taken.
  EXPECT_NE(KrTestText(value.get()), KrTestText(other.get()));
  bool there = true;
  ASSERT_TRUE(KrFilesEvalThereIsAFile(context, value.get(), there));
  EXPECT_FALSE(there);

  uint32_t mask = 0, saved = 0;
  // The mask is kept and put back below, so this test leaves no trace in the ones that follow.
  KrFilesGetUmask(context, saved);
  KrFilesSetUmask(context, 027);
  KrFilesGetUmask(context, mask);
  EXPECT_EQ(mask, 027u);
  KrFilesSetUmask(context, saved);

  KrAutoValue<__KrString> setting(Text("baud=19200"));
  // Both settings are given the same text and must return it unchanged, so neither setter checks
  // nor rewrites it.
  KrFilesSetSerialControlString(context, setting.get());
  KrFilesSetFileType(context, setting.get());
  KrFilesGetSerialControlString(context, value.out());
  KrFilesGetFileType(context, other.out());
  EXPECT_EQ(KrTestText(value.get()), "baud=19200");
  EXPECT_EQ(KrTestText(other.get()), "baud=19200");
  // The globals still hold strings after the test. They are released and then set to null, so that
  // a later test cannot read or release them again.
  KrValueRelease(KrSerialControlString);
  KrValueRelease(KrFileType);
  KrSerialControlString = KrFileType = nullptr;
}

}  // namespace
