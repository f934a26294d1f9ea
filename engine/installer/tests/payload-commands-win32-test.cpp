// The payload commands over the Windows system object under wine: the side
// file beside the program found through its engine path, an archive named by
// a Windows path, and extraction replacing a file where renaming does not
// replace one.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/installer/installer-commands.h"
#include "engine/installer/payload-commands.h"
#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/system.h"
#include "engine/win32/system-interface-win32.h"

namespace {

// Made by python3's zipfile: "readme.txt" stored (its bytes at offset 40),
// "deflated.txt" deflated.
const char kArchive[] =
    "\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\x00\x00\x21\x00\x7f\x58\xd0\xc8\x1c\x00\x00\x00\x1c\x00"
    "\x00\x00\x0a\x00\x00\x00\x72\x65\x61\x64\x6d\x65\x2e\x74\x78\x74\x73\x74\x6f\x72\x65\x64\x20\x62"
    "\x79\x74\x65\x73\x20\x6f\x66\x20\x74\x68\x65\x20\x70\x61\x79\x6c\x6f\x61\x64\x0a\x50\x4b\x03\x04"
    "\x14\x00\x00\x00\x08\x00\x26\xbc\x9b\x5d\x29\x73\x5d\x05\x21\x00\x00\x00\x70\x03\x00\x00\x0c\x00"
    "\x00\x00\x64\x65\x66\x6c\x61\x74\x65\x64\x2e\x74\x78\x74\x4b\x49\x4d\xcb\x49\x2c\x49\x4d\xd1\x51"
    "\x28\x4e\xcc\x4c\x51\x48\x4c\x4f\xcc\xcc\xd3\x53\x48\x19\x15\x1d\x15\x1d\x15\xa5\x81\x28\x00\x50"
    "\x4b\x01\x02\x14\x03\x14\x00\x00\x00\x00\x00\x00\x00\x21\x00\x7f\x58\xd0\xc8\x1c\x00\x00\x00\x1c"
    "\x00\x00\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x01\x00\x00\x00\x00\x72\x65\x61"
    "\x64\x6d\x65\x2e\x74\x78\x74\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x00\x08\x00\x26\xbc\x9b\x5d\x29"
    "\x73\x5d\x05\x21\x00\x00\x00\x70\x03\x00\x00\x0c\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80"
    "\x01\x44\x00\x00\x00\x64\x65\x66\x6c\x61\x74\x65\x64\x2e\x74\x78\x74\x50\x4b\x05\x06\x00\x00\x00"
    "\x00\x02\x00\x02\x00\x72\x00\x00\x00\x8f\x00\x00\x00\x00\x00";
// A local header is 30 fixed bytes followed by the name. "readme.txt" is 10 bytes and there is no
// extra field, so the data starts at 30 + 10 = 40. Rebuilding the archive with another first
// member moves this offset.
constexpr size_t kStoredOffset = 40;
const std::string kStored = "stored bytes of the payload\n";

// With corrupt set, one bit of the first stored byte flips: 's' (0x73) becomes 'S' (0x53). Sizes,
// headers and directory stay as they were, so the archive still opens and the damage shows only
// when the member's checksum is compared.
std::string Archive(bool corrupt) {
  // The length is given explicitly because the archive is full of zero bytes, and the 1 taken off
  // is the literal's own terminator.
  std::string bytes(kArchive, sizeof kArchive - 1);
  if (corrupt) bytes[kStoredOffset] ^= 0x20;
  return bytes;
}

// Replaces whatever is at the path. A short write counts as failure, so a test never goes on with
// a partial archive.
bool Write(const std::string &path, const std::string &bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

std::string Read(const std::string &path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<none>";
  std::string bytes(4096, '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

// The names in the folder, sorted, joined by spaces.
std::string Listing(const std::string &folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  std::vector<std::string> names;
  // A folder that cannot be searched gives the same empty text as an empty folder.
  if (search == INVALID_HANDLE_VALUE) return "";
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // The search order depends on the file system, so the names are sorted to compare as one string.
  // The order is by byte, with capitals before small letters: "Sub TAKEN deflated.txt named.zip".
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string &name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

class PayloadCommandsWin32Test : public KrNodesScriptTest {
 protected:
  void SetUp() override {
    KrNodesScriptTest::SetUp();
    // Set after the base set-up, so that the scripts run over the Windows object. TearDown puts
    // KrSystemNone() back before the base tear-down runs.
    KrTheSystem = KrSystemInterfaceCreate();
    KrInstallerCommandsInstall(KrInstallerNoImageSection);
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    // The temporary path already ends in a backslash. The process id and the test's name keep
    // simultaneous runs and the tests of one run out of each other's folders.
    m_folder = std::string(temp) + "kr-payload-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Creation fails if the folder already exists, so leftovers cannot slip into the listings.
    ASSERT_TRUE(CreateDirectoryA(m_folder.c_str(), nullptr));
  }
  void TearDown() override {
    // Closing comes before deleting: the first test leaves its payload open, and Windows does not
    // delete a file that is still mapped.
    KrPayloadStateClose();
    // Names a test did not create simply fail to delete. RemoveDirectoryA takes only an empty
    // folder, so a test that makes a file under another name must add it here or delete it itself.
    for (const char *name : {"setup.exe.payload", "named.zip", "bad.zip", "readme.txt"})
      DeleteFileA((m_folder + "\\" + name).c_str());
    RemoveDirectoryA(m_folder.c_str());
    KrTheFlavourInternalCommands = nullptr;
    KrThePayloadSectionFinder = nullptr;
    // The first test stores a string of its own here. Clearing the pointer after the release keeps
    // a later test from using a freed value.
    KrValueRelease(KrEnginePath);
    KrEnginePath = nullptr;
    KrTheSystem = KrSystemNone();
    KrNodesScriptTest::TearDown();
  }

  // The folder's path with forward slashes, as the engine writes paths.
  std::string engineForm() const {
    std::string path = m_folder;
    for (char &c : path)
      if (c == '\\') c = '/';
    return path;
  }

  // Backslashes and no trailing separator, so callers add "\\" before a name.
  std::string m_folder;
};

TEST_F(PayloadCommandsWin32Test, OpenWithoutAPathMapsTheFileBesideTheProgram) {
  ASSERT_TRUE(Write(m_folder + "\\setup.exe.payload", Archive(false)));
  // No setup.exe is ever created. Only its path is set, and the payload's name is that path with
  // ".payload" added.
  ASSERT_TRUE(KrStringCreateWithCString((engineForm() + "/setup.exe").c_str(), KrEnginePath));
  // The result is saved at once because the next command sets its own. Empty brackets mean the
  // open reported no error. The expected text is split after \x04 because the "def" of "deflated"
  // would otherwise be read as more hex digits.
  EXPECT_EQ(run("  _internal payload open\n  put the result into tOpened\n  _internal payload list\n"
                "  return \"[\" & tOpened & \"]\" & it"),
            "[]readme.txt\x04" "deflated.txt");
}

TEST_F(PayloadCommandsWin32Test, ExtractReplacesAFileOnlyWithAMemberThatChecksOut) {
  ASSERT_TRUE(Write(m_folder + "\\named.zip", Archive(false)));
  ASSERT_TRUE(Write(m_folder + "\\bad.zip", Archive(true)));
  ASSERT_TRUE(Write(m_folder + "\\readme.txt", "the old file"));
  // Opens, extracts and closes in one script, so each call starts afresh, and returns "[open
  // result|extract result]". The member is asked for as "README.TXT" although the archive holds
  // "readme.txt", so the lookup must ignore case.
  auto extract = [&](const char *archive) {
    // The archive by its Windows path, backslashes and all.
    return run("  _internal payload open \"" + m_folder + "\\" + archive + "\"\n  put the result into tOpened\n" +
               "  _internal payload extract \"README.TXT\" to \"" + engineForm() + "/readme.txt\"\n" +
               "  put the result into tExtracted\n  _internal payload close\n" +
               "  return \"[\" & tOpened & \"|\" & tExtracted & \"]\"");
  };
  // The open half is empty because the directory is intact; only the extraction fails. The next
  // two checks show that the old file survived and no partial file stayed beside it.
  EXPECT_EQ(extract("bad.zip"), "[|extract failed]");
  EXPECT_EQ(Read(m_folder + "\\readme.txt"), "the old file");
  EXPECT_EQ(Listing(m_folder), "bad.zip named.zip readme.txt");
  EXPECT_EQ(extract("named.zip"), "[|]");
  EXPECT_EQ(Read(m_folder + "\\readme.txt"), kStored);
  EXPECT_EQ(Listing(m_folder), "bad.zip named.zip readme.txt");
}

// Another program's handle that shares no deletion keeps a file from being
// replaced: the extraction fails, the file stays as it was, and nothing is
// left beside it once the payload closes.
TEST_F(PayloadCommandsWin32Test, AFileHeldOpenByAnotherStaysAsItWas) {
  ASSERT_TRUE(Write(m_folder + "\\named.zip", Archive(false)));
  ASSERT_TRUE(Write(m_folder + "\\readme.txt", "the old file"));
  HANDLE held = CreateFileA((m_folder + "\\readme.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::string result = run("  _internal payload open \"" + m_folder + "\\named.zip\"\n" +
                                 "  _internal payload extract \"readme.txt\" to \"" + engineForm() + "/readme.txt\"\n" +
                                 "  put the result into tExtracted\n  _internal payload close\n  return tExtracted");
  // The handle outlasts the whole script, so it blocks the extraction throughout, and is closed
  // before TearDown has to delete readme.txt.
  CloseHandle(held);
  EXPECT_EQ(result, "extract failed");
  EXPECT_EQ(Read(m_folder + "\\readme.txt"), "the old file");
  EXPECT_EQ(Listing(m_folder), "named.zip readme.txt");
}

// Names differ from what is on the disk only in case: the folder the files
// go to is the one there, and a folder there is not replaced whatever the
// case it is named in.
TEST_F(PayloadCommandsWin32Test, FilesGoWhereWindowsFindsTheirNamesAndLeaveNothingElse) {
  ASSERT_TRUE(Write(m_folder + "\\named.zip", Archive(false)));
  for (const char *folder : {"\\Sub", "\\TAKEN"}) ASSERT_TRUE(CreateDirectoryA((m_folder + folder).c_str(), nullptr));
  // Three results joined by "|": the first and last are empty, and the middle one is the refusal
  // to put a file over the folder TAKEN. The third extraction shows that a refusal leaves the open
  // payload usable.
  EXPECT_EQ(run("  _internal payload open \"" + m_folder + "\\named.zip\"\n" +
                "  _internal payload extract \"readme.txt\" to \"" + engineForm() + "/sub/readme.txt\"\n" +
                "  put the result & \"|\" into tResults\n" +
                "  _internal payload extract \"deflated.txt\" to \"" + engineForm() + "/taken\"\n" +
                "  put the result & \"|\" after tResults\n" +
                "  _internal payload extract \"deflated.txt\" to \"" + engineForm() + "/deflated.txt\"\n" +
                "  put the result after tResults\n  _internal payload close\n  return tResults"),
            "|could not open file|");
  // The listing keeps the case on the disk, so "Sub" alone shows that no second folder was made
  // for "sub".
  EXPECT_EQ(Listing(m_folder), "Sub TAKEN deflated.txt named.zip");
  EXPECT_EQ(Listing(m_folder + "\\Sub"), "readme.txt");
  EXPECT_EQ(Read(m_folder + "\\Sub\\readme.txt"), kStored);
  // TearDown does not know these names, so they go here, files before folders. Removing TAKEN also
  // proves that nothing was written into it.
  EXPECT_TRUE(DeleteFileA((m_folder + "\\Sub\\readme.txt").c_str()));
  EXPECT_TRUE(DeleteFileA((m_folder + "\\deflated.txt").c_str()));
  for (const char *folder : {"\\Sub", "\\TAKEN"}) EXPECT_TRUE(RemoveDirectoryA((m_folder + folder).c_str()));
}

}  // namespace
