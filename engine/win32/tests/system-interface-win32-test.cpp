// The Windows system object over the real services: native path forms and
// resolution, files and folders with non-ASCII names, listings, permissions,
// the environment, special folders and the time base.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/library.h"
#include "engine/runtime/path.h"
#include "engine/runtime/program.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/upper-layers-stand-in.h"
#include "engine/script/error-list.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/string-units.h"
#include "foundation/tests/system-win32-fixture.h"

namespace {

// The create call runs inside EXPECT_TRUE, so a failure marks the test as failed but still
// returns; the caller then gets whatever the out-parameter holds, null at first. The caller owns
// the string and must release it with KrValueRelease, as the library tests do.
__KrString *KrStringCreateWithCStringOrNull(const char *text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithCString(text, string));
  return string;
}

// A test string from UTF-16 units, released at the end of its scope.
struct Held {
  // Tests also pass this field straight to engine calls as an out-parameter. Such a call
  // overwrites the pointer, so a Held used for several results needs its old string released by
  // hand in between; the destructor only sees the last one. Null means there is nothing to
  // release.
  __KrString *string = nullptr;
  Held() = default;
  explicit Held(const std::u16string &units) {
    // The length comes from the u16string and not from a terminator, so a string with a zero unit
    // inside arrives whole.
    EXPECT_TRUE(KrStringCreateWithChars(units.data(), static_cast<uint32_t>(units.size()), string));
  }
  ~Held() {
    if (string != nullptr) KrValueRelease(string);
  }
  std::u16string units() const { return KrTestUnitsOf(string); }
};

// The cast works because wchar_t is a 16-bit unit on Windows. The pointer belongs to the argument:
// with a temporary such as W(m_folder + u"\\a") it lasts until the end of the full expression,
// long enough for the call it is passed to, but it must not be stored.
LPCWSTR W(const std::u16string &units) { return reinterpret_cast<LPCWSTR>(units.c_str()); }

// Makes test files through the Windows API alone, so that a fault in the engine's own streams
// can't hide in the preparation. CREATE_ALWAYS empties a file that is already there, and a short
// write counts as failure. The handle is closed on both outcomes, because an open one would stop
// later deletes.
bool WriteFile(const std::u16string &path, const char *bytes, DWORD count) {
  HANDLE file = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // The leading :: picks the Windows function; without it the name would find this helper itself.
  bool ok = ::WriteFile(file, bytes, count, &written, nullptr) && written == count;
  CloseHandle(file);
  return ok;
}

// A fresh folder under the temporary folder, made the current folder for the
// test and removed with its files afterwards.
class SystemTest : public KrFoundationTest {
 protected:
  // The system object has to exist before a test touches KrTheSystem. The steps then run in order:
  // build the name, clear that folder, create it, remember the old current folder, and only then
  // move into the new one. Relative names in the tests therefore mean files inside m_folder.
  void SetUp() override {
    KrTestInstallUpperLayerStandIns();
    KrTheSystem = KrSystemInterfaceCreate();
    char16_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp)), 0u);
    // A name of its own for every test, so that nothing one test left behind
    // can get in the next one's way.
    static uint32_t s_serial = 0;
    // Process id and counter together, for example "4120-3" for the third test of process 4120,
    // keep apart both the tests of one run and two runs at the same time. The accented letters in
    // the folder name put a non-ASCII path under every test of this fixture.
    std::string serial = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++s_serial);
    m_folder = std::u16string(temp) + u"kr-system-\u00e9t\u00e9-" + std::u16string(serial.begin(), serial.end());
    // Process ids are reused, so a folder of the same name may remain from an earlier run. If
    // there is none, the search and the removal simply fail and nothing happens.
    RemoveTree(m_folder);
    ASSERT_TRUE(CreateDirectoryW(W(m_folder), nullptr));
    GetCurrentDirectoryW(MAX_PATH, reinterpret_cast<LPWSTR>(m_saved));
    ASSERT_TRUE(SetCurrentDirectoryW(W(m_folder)));
  }

  void TearDown() override {
    // Windows won't remove a folder that is the current folder of a process, so the old one is
    // restored before the tree is deleted.
    SetCurrentDirectoryW(reinterpret_cast<LPCWSTR>(m_saved));
    RemoveTree(m_folder);
    // A handle left open on anything inside would keep the folder.
    if (m_expect_removal) {
      EXPECT_EQ(GetFileAttributesW(W(m_folder)), INVALID_FILE_ATTRIBUTES);
    }
    KrFoundationTest::TearDown();
  }

  // Empties a folder depth first and then removes it, since RemoveDirectoryW only takes empty
  // folders. Errors are not reported here; TearDown finds out by asking whether the folder is
  // still there.
  static void RemoveTree(const std::u16string &folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(W(folder + u"\\*"), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::u16string name = reinterpret_cast<const char16_t *>(found.cFileName);
        // In a do-while loop, continue jumps to the condition, so FindNextFileW still moves on.
        // Without this test the recursion would enter the folder itself and its parent.
        if (name == u"." || name == u"..") continue;
        std::u16string path = folder + u"\\" + name;
        // DeleteFileW refuses a file with the read-only attribute, and some tests set it, so it is
        // cleared first.
        SetFileAttributesW(W(path), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveTree(path);
        else
          DeleteFileW(W(path));
      } while (FindNextFileW(search, &found));
      // An open search holds on to the folder, so it is closed before RemoveDirectoryW.
      FindClose(search);
    }
    RemoveDirectoryW(W(folder));
  }

  std::u16string m_folder;
  char16_t m_saved[MAX_PATH] = {};
  // A derived fixture sets this to false when something outside the test may still hold the
  // folder; removal is then tried but not checked.
  bool m_expect_removal = true;
};

struct PathCase {
  const char16_t *from;
  const char16_t *to;
};

TEST_F(SystemTest, PathToNativeSwapsBothSlashes) {
  // The conversion is a swap and not a one-way replacement: a backslash becomes a slash as well,
  // so "a\b/c" turns into "a/b\c". An empty path stays empty and still counts as success.
  const PathCase kCases[] = {
      {u"C:/a/b", u"C:\\a\\b"}, {u"a\\b/c", u"a/b\\c"}, {u"", u""}, {u"//srv/share", u"\\\\srv\\share"},
  };
  for (const PathCase &c : kCases) {
    Held path(c.from), native;
    ASSERT_TRUE(KrTheSystem->pathToNative(path.string, native.string));
    EXPECT_EQ(native.units(), c.to);
  }
}

TEST_F(SystemTest, PathFromNativeStripsTheLongPathPrefixes) {
  const PathCase kCases[] = {
      {u"C:\\a\\b", u"C:/a/b"},
      {u"\\\\?\\C:\\x", u"C:/x"},
      {u"\\\\?\\unc\\srv\\x", u"//srv/x"},
      {u"\\\\srv\\x", u"//srv/x"},
      {u"", u""},
  };
  for (const PathCase &c : kCases) {
    Held native(c.from), path;
    ASSERT_TRUE(KrTheSystem->pathFromNative(native.string, path.string));
    EXPECT_EQ(path.units(), c.to);
  }
}

TEST_F(SystemTest, LongPathsGetThePrefixBeyond258Units) {
  // The limit is tested from both sides. "C:/" plus 255 units is 258 and converts without a
  // prefix; "C:/" plus 256 is 259 and gets "\\?\". The share path, 4 + 256 = 260 units, gets
  // "\\?\UNC\" in place of its two leading slashes.
  std::u16string body(256, u'x');
  Held short_path(u"C:/" + body.substr(1)), long_path(u"C:/" + body), share(u"//s/" + body), native;
  ASSERT_EQ(KrStringGetLength(short_path.string), 258u);
  ASSERT_TRUE(KrTheSystem->pathToNative(short_path.string, native.string));
  EXPECT_EQ(native.units(), u"C:\\" + body.substr(1));
  // The next call writes a new pointer into the same Held, so the present string is released here
  // first.
  KrValueRelease(native.string);
  ASSERT_TRUE(KrTheSystem->pathToNative(long_path.string, native.string));
  EXPECT_EQ(native.units(), u"\\\\?\\C:\\" + body);
  KrValueRelease(native.string);
  ASSERT_TRUE(KrTheSystem->pathToNative(share.string, native.string));
  EXPECT_EQ(native.units(), u"\\\\?\\UNC\\s\\" + body);
  // The prefixed share path must come back as the engine path it was made from, so that the two
  // conversions undo each other for long names too.
  Held back;
  ASSERT_TRUE(KrTheSystem->pathFromNative(native.string, back.string));
  EXPECT_EQ(back.units(), u"//s/" + body);
}

TEST_F(SystemTest, ResolveNativePathMakesRelativePathsAbsolute) {
  // A path with a leading slash of either kind is relative to the current drive alone, so the
  // expected result is the first two units of m_folder, such as "C:", plus the path.
  std::u16string drive = m_folder.substr(0, 2);
  // Three outcomes are covered. Relative paths get the current folder, rooted ones the drive, and
  // paths with a drive letter, share or device name stay as they are. A device needs its exact
  // form: "COM12:" and "nul:" pass, but "COM:" has no number, "COM1x:" has a letter after it and
  // "CONX:" is a longer word, so these are taken for file names. Slashes are not converted, as
  // "/x" shows.
  const struct {
    std::u16string path;
    std::u16string resolved;
  } kCases[] = {
      {u"", m_folder},
      {u"x\\y", m_folder + u"\\x\\y"},
      {u"\\x", drive + u"\\x"},
      {u"/x", drive + u"/x"},
      {u"D:x", u"D:x"},
      {u"\\\\srv\\x", u"\\\\srv\\x"},
      {u"COM12:", u"COM12:"},
      {u"nul:", u"nul:"},
      {u"COM:", m_folder + u"\\COM:"},
      {u"CONX:", m_folder + u"\\CONX:"},
      {u"COM1x:", m_folder + u"\\COM1x:"},
  };
  for (const auto &c : kCases) {
    Held path(c.path), resolved;
    ASSERT_TRUE(KrTheSystem->resolveNativePath(path.string, resolved.string));
    EXPECT_EQ(resolved.units(), c.resolved);
  }
}

TEST_F(SystemTest, EnginePathsResolveAgainstTheCurrentFolder) {
  // Resolving also tidies the path: the "." is dropped and "b/.." cancels out, so "a/./b/../c"
  // leaves "a/c" after the current folder.
  Held path(u"a/./b/../c\u4e2d"), resolved, current;
  ASSERT_TRUE(KrPathResolve(path.string, resolved.string));
  KrSystemGetCurrentFolder(current.string);
  EXPECT_EQ(resolved.units(), current.units() + u"/a/c\u4e2d");
  EXPECT_EQ(current.units().find(u'\\'), std::u16string::npos);
}

TEST_F(SystemTest, FilesAndFoldersWithNonAsciiNames) {
  // The steps build on each other. The second argument of KrSystemPathExists asks for a file when
  // true and a folder when false, and an entry of the other kind counts as absent. The folder
  // can't be deleted while the file is in it; once the rename has moved the file out to the
  // current folder, the same delete works.
  Held folder(u"d\u00e9j\u00e0"), file(u"d\u00e9j\u00e0/\u4e2d\u6587.txt"), moved(u"\u00fcber.txt");
  ASSERT_TRUE(KrSystemCreateFolder(folder.string));
  EXPECT_FALSE(KrSystemCreateFolder(folder.string));
  EXPECT_TRUE(KrSystemPathExists(folder.string, false));
  EXPECT_FALSE(KrSystemPathExists(folder.string, true));
  // The file is made by its native path and then looked up by its engine path, so both spellings
  // must lead to the same entry.
  ASSERT_TRUE(WriteFile(m_folder + u"\\d\u00e9j\u00e0\\\u4e2d\u6587.txt", "0123456789", 10));
  EXPECT_TRUE(KrSystemPathExists(file.string, true));
  EXPECT_FALSE(KrSystemPathExists(file.string, false));
  EXPECT_FALSE(KrSystemDeleteFolder(folder.string));
  ASSERT_TRUE(KrSystemRenameFile(file.string, moved.string));
  EXPECT_FALSE(KrSystemPathExists(file.string, true));
  EXPECT_TRUE(KrSystemPathExists(moved.string, true));
  EXPECT_TRUE(KrSystemDeleteFile(moved.string));
  EXPECT_FALSE(KrSystemDeleteFile(moved.string));
  EXPECT_TRUE(KrSystemDeleteFolder(folder.string));
  EXPECT_FALSE(KrSystemPathExists(folder.string, false));
}

// An existing target is not replaced: the call fails and the source stays under its old name.
TEST_F(SystemTest, RenameOntoAnExistingFileFails) {
  ASSERT_TRUE(WriteFile(m_folder + u"\\a", "a", 1));
  ASSERT_TRUE(WriteFile(m_folder + u"\\b", "b", 1));
  Held a(u"a"), b(u"b");
  EXPECT_FALSE(KrSystemRenameFile(a.string, b.string));
  EXPECT_TRUE(KrSystemPathExists(a.string, true));
}

TEST_F(SystemTest, ExistenceOfRootsAndTrailingSlashes) {
  // The first three units of m_folder are the drive root, such as "C:\". These paths go straight
  // to the system object in native form, with a trailing separator of either kind, and a root must
  // count as a folder though it has no name of its own. An empty path is neither file nor folder.
  Held root(m_folder.substr(0, 3)), folder(m_folder + u"\\"), slashed(m_folder + u"/"), empty(u"");
  EXPECT_FALSE(KrTheSystem->fileExists(root.string));
  EXPECT_TRUE(KrTheSystem->folderExists(root.string));
  EXPECT_TRUE(KrTheSystem->folderExists(folder.string));
  EXPECT_TRUE(KrTheSystem->folderExists(slashed.string));
  EXPECT_FALSE(KrTheSystem->fileExists(empty.string));
  EXPECT_FALSE(KrSystemPathExists(empty.string, false));
}

// Filled in by Collect. Each name is followed by ";", so a test can look for a whole entry without
// depending on the order of the listing. The other fields describe only the two entries with the
// names Collect looks for.
struct Listing {
  std::u16string names;
  uint32_t permissions = 0;
  uint64_t size = 0;
  bool folder_flag = false;
};

// The listing function calls this once for each entry and hands back the context pointer it was
// given, which must therefore point to a Listing.
bool Collect(void *context, const KrSystemFolderEntry &entry) {
  auto &listing = *static_cast<Listing *>(context);
  std::u16string name = KrTestUnitsOf(entry.name);
  listing.names += name + u";";
  if (name == u"r\u00f6.txt") {
    listing.permissions = entry.permissions;
    listing.size = entry.data_size;
  }
  if (name == u"sub") listing.folder_flag = entry.is_folder;
  return true;
}

TEST_F(SystemTest, ListingReportsTheParentButNotTheFolderItself) {
  Listing empty_listing;
  // A null folder means the current one. It is still empty here, so the parent is the only entry.
  ASSERT_TRUE(KrTheSystem->listFolderEntries(nullptr, Collect, &empty_listing));
  EXPECT_EQ(empty_listing.names, u"..;");

  ASSERT_TRUE(WriteFile(m_folder + u"\\r\u00f6.txt", "0123456789", 10));
  ASSERT_TRUE(SetFileAttributesW(W(m_folder + u"\\r\u00f6.txt"), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryW(W(m_folder + u"\\sub"), nullptr));
  Held folder(m_folder);
  Listing listing;
  ASSERT_TRUE(KrTheSystem->listFolderEntries(folder.string, Collect, &listing));
  EXPECT_NE(listing.names.find(u"..;"), std::u16string::npos);
  // The extra ";" in front lets an entry "." be found even if it comes first. Searching for ".;"
  // alone would also hit the end of "..;", whereas ";.;" does not occur in ";..;".
  EXPECT_EQ((u";" + listing.names).find(u";.;"), std::u16string::npos);
  EXPECT_NE(listing.names.find(u"r\u00f6.txt;"), std::u16string::npos);
  // The read-only attribute set above shows as permissions without the write bits, hence 0555.
  EXPECT_EQ(listing.permissions, 0555u);
  EXPECT_EQ(listing.size, 10u);
  EXPECT_TRUE(listing.folder_flag);

  Held missing(m_folder + u"\\missing");
  Listing none;
  EXPECT_FALSE(KrTheSystem->listFolderEntries(missing.string, Collect, &none));
}

// Gives the listing texts as UTF-8 bytes for comparison with plain literals. The engine allocates
// the converted text, so it is freed here after copying; a failed conversion gives an empty string
// as well as a test failure.
std::string Utf8(__KrString *string) {
  char *text = nullptr;
  EXPECT_TRUE(KrStringConvertToUTF8String(string, text));
  std::string utf8 = text != nullptr ? text : "";
  KrMemoryDeallocate(text);
  return utf8;
}

TEST_F(SystemTest, ScriptListingsOfARealFolder) {
  // The second argument of KrSystemListFolder chooses files when true and folders when false.
  // Names are joined by line feeds with none at the end, and the parent ".." appears among the
  // folders but not among the files.
  Held empty_folders;
  ASSERT_TRUE(KrSystemListFolder(nullptr, false, false, false, empty_folders.string));
  EXPECT_EQ(Utf8(empty_folders.string), "..");

  ASSERT_TRUE(WriteFile(m_folder + u"\\r\u00f6 1.txt", "0123456789", 10));
  ASSERT_TRUE(SetFileAttributesW(W(m_folder + u"\\r\u00f6 1.txt"), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryW(W(m_folder + u"\\sub"), nullptr));
  Held files, folders, detailed, here(u".");
  ASSERT_TRUE(KrSystemListFolder(nullptr, true, false, false, files.string));
  EXPECT_EQ(Utf8(files.string), "r\xc3\xb6 1.txt");
  ASSERT_TRUE(KrSystemListFolder(here.string, false, false, false, folders.string));
  EXPECT_EQ(Utf8(folders.string), "..\nsub");
  ASSERT_TRUE(KrSystemListFolder(nullptr, true, true, true, detailed.string));
  std::string line = Utf8(detailed.string);
  // In the detailed form the name is URL-encoded from its UTF-8 bytes: "ö" becomes "%C3%B6" and
  // the space "+". That also keeps commas in names from being read as separators. Then comes the
  // size, 10. A search from the back limited to position 0 tests for a prefix.
  EXPECT_EQ(line.rfind("r%C3%B6+1.txt,10,,", 0), 0u) << line;
  // The last eight characters are the empty fields and the permissions of a read-only file, "555",
  // with a comma after them. The times in the middle of the line vary and are not compared.
  EXPECT_EQ(line.substr(line.size() - 8), ",,,,555,") << line;

  Held missing(u"missing"), none;
  EXPECT_FALSE(KrSystemListFolder(missing.string, true, false, false, none.string));
  // After the failed call the Held must not release anything, so its pointer is cleared.
  none.string = nullptr;
}

// Windows keeps a single read-only attribute for a file, so of the octal mode only the presence of
// write bits is checked: 0444 has none and sets the attribute, 0644 has one and clears it. The
// last checks show that a folder reports as read-only and that a missing file can't be changed.
TEST_F(SystemTest, PermissionsFollowTheWriteBits) {
  ASSERT_TRUE(WriteFile(m_folder + u"\\p", "p", 1));
  Held path(u"p"), folder(u".");
  EXPECT_FALSE(KrSystemIsReadOnly(path.string));
  ASSERT_TRUE(KrSystemChangePermissions(path.string, 0444));
  EXPECT_TRUE(KrSystemIsReadOnly(path.string));
  EXPECT_NE(GetFileAttributesW(W(m_folder + u"\\p")) & FILE_ATTRIBUTE_READONLY, 0u);
  ASSERT_TRUE(KrSystemChangePermissions(path.string, 0644));
  EXPECT_FALSE(KrSystemIsReadOnly(path.string));
  EXPECT_TRUE(KrSystemIsReadOnly(folder.string));
  Held missing(u"missing");
  EXPECT_FALSE(KrSystemChangePermissions(missing.string, 0644));
}

TEST_F(SystemTest, EnvironmentTellsEmptyFromUnset) {
  // A variable set to the empty string must still be found and read as empty, while an unset one
  // makes the call return false. The result of the call, not the text, tells the two apart.
  Held name(u"KR_SYSTEM_TEST_\u00e9"), empty(u""), value(u"v\u00e4lue"), read;
  KrSystemSetEnvironmentVariable(name.string, value.string);
  ASSERT_TRUE(KrSystemGetEnvironmentVariable(name.string, read.string));
  EXPECT_EQ(read.units(), u"v\u00e4lue");
  KrValueRelease(read.string);
  KrSystemSetEnvironmentVariable(name.string, empty.string);
  ASSERT_TRUE(KrSystemGetEnvironmentVariable(name.string, read.string));
  EXPECT_EQ(read.units(), u"");
  KrValueRelease(read.string);
  // The string was just released and the next call is expected to fail, so the pointer is cleared
  // to keep the destructor from releasing it a second time.
  read.string = nullptr;
  KrSystemUnsetEnvironmentVariable(name.string);
  EXPECT_FALSE(KrSystemGetEnvironmentVariable(name.string, read.string));
  read.string = nullptr;
}

TEST_F(SystemTest, SpecialFoldersByNumberAndName) {
  // The same folder can be asked for by number or by name, and both must give the same path. An
  // unknown name is no failure: the call succeeds with an empty string.
  Held number(u"26"), name(u"Support"), bogus(u"bogus"), temporary(u"temporary");
  Held by_number, by_name, none, temp;
  ASSERT_TRUE(KrSystemGetSpecialFolder(number.string, by_number.string));
  ASSERT_TRUE(KrSystemGetSpecialFolder(name.string, by_name.string));
  EXPECT_FALSE(by_number.units().empty());
  EXPECT_EQ(by_number.units(), by_name.units());
  ASSERT_TRUE(KrSystemGetSpecialFolder(bogus.string, none.string));
  EXPECT_EQ(none.units(), u"");
  // "system" is the Windows folder itself.
  Held system_name(u"system"), system;
  ASSERT_TRUE(KrSystemGetSpecialFolder(system_name.string, system.string));
  std::u16string windows = system.units();
  // Windows may report its folder with capitals, so the path is lowered before comparing. The
  // check expects Windows to be installed in C:\Windows.
  for (char16_t &unit : windows) unit = static_cast<char16_t>(towlower(unit));
  EXPECT_EQ(windows, u"c:/windows");
  ASSERT_TRUE(KrSystemGetSpecialFolder(temporary.string, temp.string));
  EXPECT_TRUE(KrSystemPathExists(temp.string, false));
}

TEST_F(SystemTest, TemporaryFileNameIsNewAndInEngineForm) {
  Held path;
  // The path that comes back is for a file and not a folder: it has "/tmp" in it, and no file may
  // exist there yet.
  ASSERT_TRUE(KrSystemGetTemporaryFolder(path.string));
  std::u16string units = path.units();
  EXPECT_EQ(units.find(u'\\'), std::u16string::npos);
  EXPECT_NE(units.find(u"/tmp"), std::u16string::npos);
  EXPECT_FALSE(KrSystemPathExists(path.string, true));
}

TEST_F(SystemTest, DrivesAreRootsWithoutTheirBackslash) {
  Held drives;
  ASSERT_TRUE(KrSystemListDrives(drives.string));
  std::u16string units = drives.units();
  // Asserted before units[1] is read, so that an empty list ends the test instead of indexing past
  // the text.
  ASSERT_GE(units.size(), 2u);
  EXPECT_EQ(units[1], u':');
  EXPECT_EQ(units.find(u'\\'), std::u16string::npos);
}

TEST_F(SystemTest, TimeFollowsTheWallClockAndReanchorsAfterAWrap) {
  // The engine's clock and time() are read one after the other, and time() drops the fraction of a
  // second, so a tolerance of two seconds is allowed.
  double now = KrSystemGetCurrentTime();
  EXPECT_NEAR(now, static_cast<double>(time(nullptr)), 2.0);
  // Extensions are asked for by number and come back as untyped pointers. The cast is right only
  // for the Win32 number; one this system does not offer gives null.
  auto *extension = static_cast<KrWin32SystemExtension *>(KrTheSystem->getExtension(kKrSystemWin32Extension));
  ASSERT_NE(extension, nullptr);
  EXPECT_EQ(KrTheSystem->getExtension(kKrSystemResourceExtension), nullptr);
  extension->resetTimeBase();
  ASSERT_NE(KrTimeBaseTicks, 0u);
  EXPECT_NEAR(KrSystemGetCurrentTime(), static_cast<double>(time(nullptr)), 2.0);
  // An anchor above every tick count stands for a counter that has wrapped.
  KrTimeBaseTicks = 0xffffffffu;
  // With zero seconds as its base, a time worked out from the old anchor would be nowhere near the
  // present. A result close to time() therefore proves that both the ticks and the seconds were
  // taken anew.
  KrTimeBaseSeconds = 0.0;
  double after = KrSystemGetCurrentTime();
  EXPECT_NEAR(after, static_cast<double>(time(nullptr)), 2.0);
  EXPECT_NE(KrTimeBaseTicks, 0xffffffffu);
  // Time must not step back between two reads after the anchor has been renewed.
  EXPECT_GE(KrSystemGetCurrentTime(), after);
}

TEST_F(SystemTest, WholeFilesGoThroughStreamsByUnicodePath) {
  Held path(m_folder + u"\\\u0444\u0430\u0439\u043b-\u00e9.bin");
  KrStream *stream = KrTheSystem->openFileOrDevice(path.string, kKrSystemFileWrite, false);
  ASSERT_NE(stream, nullptr);
  // The CR LF pair and the zero byte would show up any newline translation or stop at a
  // terminator. The array is 7 bytes long: six written out and the literal's own zero.
  const char bytes[] = "a\r\nb\0c";
  EXPECT_TRUE(stream->write(bytes, sizeof bytes));
  stream->close();

  stream = KrTheSystem->openFile(path.string, kKrSystemFileRead);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->getFileSize(), sizeof bytes);
  char back[sizeof bytes] = {};
  EXPECT_EQ(KrStreamReadExact(back, sizeof back, stream), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(back, sizeof back), std::string(bytes, sizeof bytes));
  // Starts at 99 so that the later 0 must have been stored by the call. Reading at the end
  // succeeds with no bytes, and the end is told by the count and isEOF, not by a failed read.
  uint32_t count = 99;
  EXPECT_TRUE(stream->read(back, 1, count));
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(stream->isEOF());
  EXPECT_FALSE(stream->write("x", 1));
  stream->close();

  // Mode 1 empties the file; mode 3 keeps it and writes where it is put.
  stream = KrTheSystem->openFile(path.string, kKrSystemFileAppend);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->getFileSize(), sizeof bytes);
  stream->close();
  stream = KrTheSystem->openFile(path.string, kKrSystemFileWrite);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->getFileSize(), 0u);
  stream->close();
}

// A provisional file is there by its name while it is written, but no one
// else can open it, and it stays only when kept; one where a file is
// already there is not made.
TEST_F(SystemTest, ProvisionalFilesStayOnlyWhenKept) {
  const std::u16string kept = m_folder + u"\\kept.bin", dropped = m_folder + u"\\dropped.bin";
  // Both files go through the same steps, and only the first is marked as kept before its stream
  // is closed. The other must be gone after the close.
  for (const std::u16string &path : {kept, dropped}) {
    Held name(path);
    KrStream *stream = KrTheSystem->openFile(name.string, kKrSystemFileProvisional);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->write("bytes", 5));
    EXPECT_NE(GetFileAttributesW(W(path)), INVALID_FILE_ATTRIBUTES);
    // This open permits every kind of sharing itself, so a refusal can only come from the way the
    // stream holds the file.
    HANDLE other = CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    if (path == kept) {
      EXPECT_TRUE(KrStreamKeepFile(stream));
    }
    stream->close();
  }
  EXPECT_EQ(GetFileAttributesW(W(dropped)), INVALID_FILE_ATTRIBUTES);
  Held name(kept);
  KrStream *stream = KrTheSystem->openFile(name.string, kKrSystemFileRead);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->getFileSize(), 5u);
  // A stream opened for plain reading has nothing provisional to keep, so the call reports false.
  EXPECT_FALSE(KrStreamKeepFile(stream));
  stream->close();
  // The kept file now occupies the name, and a provisional open never takes over an existing file.
  EXPECT_EQ(KrTheSystem->openFile(name.string, kKrSystemFileProvisional), nullptr);
}

TEST_F(SystemTest, MappedFilesReadAsReadOnlyMemory) {
  ASSERT_TRUE(WriteFile(m_folder + u"\\\u00e9.map", "mapped bytes", 12));
  Held path(m_folder + u"\\\u00e9.map"), empty_path(m_folder + u"\\empty.map");
  KrStream *stream = KrTheSystem->openFileMapped(path.string, kKrSystemFileRead);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->getFileSize(), 12u);
  // For a mapped file getFilePointer is the address of the bytes in memory. There is no terminator
  // after them, so the length 12 is given.
  EXPECT_EQ(std::string(static_cast<const char *>(stream->getFilePointer()), 12), "mapped bytes");
  char back[6] = {};
  // Offset 7 is just past "mapped ", so the five bytes read are "bytes".
  EXPECT_TRUE(stream->seek(7, kKrStreamFromStart));
  EXPECT_EQ(KrStreamReadExact(back, 5, stream), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(back, 5), "bytes");
  EXPECT_FALSE(stream->write("x", 1));
  stream->close();
  // The mapping is gone once the stream is closed.
  EXPECT_TRUE(DeleteFileW(W(m_folder + u"\\\u00e9.map")));

  // Windows can't create a mapping of a zero-length file, so an empty file is a case of its own:
  // it must still open, with a size of 0.
  ASSERT_TRUE(WriteFile(m_folder + u"\\empty.map", "", 0));
  stream = KrTheSystem->openFileMapped(empty_path.string, kKrSystemFileRead);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->getFileSize(), 0u);
  stream->close();
}

TEST_F(SystemTest, NamesWithAZeroUnitAreRefused) {
  // The length 7 is given because the literal would otherwise end at its zero. Windows functions
  // stop at that zero and would act on "cut" instead, so the test checks that no "cut" comes into
  // being and that an existing one survives the delete.
  Held name(std::u16string(u"cut\0off", 7)), cut(u"cut");
  EXPECT_EQ(KrTheSystem->openFile(name.string, kKrSystemFileWrite), nullptr);
  EXPECT_FALSE(KrSystemCreateFolder(name.string));
  EXPECT_FALSE(KrSystemPathExists(cut.string, true));
  EXPECT_FALSE(KrSystemPathExists(cut.string, false));
  ASSERT_TRUE(WriteFile(m_folder + u"\\cut", "c", 1));
  EXPECT_FALSE(KrSystemDeleteFile(name.string));
  EXPECT_TRUE(KrSystemPathExists(cut.string, true));
}

TEST_F(SystemTest, DevicesOpenAsTheyExist) {
  // The null device takes any bytes. "COM99:" stands for a port the machine is not expected to
  // have.
  Held null_device(u"\\\\.\\NUL"), no_port(u"COM99:");
  KrStream *stream = KrTheSystem->openFile(null_device.string, kKrSystemFileWrite);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->write("gone", 4));
  stream->close();
  // A port name with a colon is the device, never a file of that name.
  EXPECT_EQ(KrTheSystem->openFile(no_port.string, kKrSystemFileWrite), nullptr);
  EXPECT_EQ(GetFileAttributesW(W(m_folder + u"\\COM99")), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SystemTest, OpeningAMissingFileFailsWithTheSystemError) {
  Held path(m_folder + u"\\missing-\u4e2d.txt"), folder(m_folder + u"\\no\\where.txt");
  // Clears any earlier error, so that the code read next comes from the open below. The values are
  // Windows error codes: a missing file in an existing folder and a missing folder on the way are
  // told apart.
  KrTheSystem->setErrno(0);
  EXPECT_EQ(KrTheSystem->openFile(path.string, kKrSystemFileRead), nullptr);
  EXPECT_EQ(KrTheSystem->getErrno(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(KrTheSystem->openFile(folder.string, kKrSystemFileWrite), nullptr);
  EXPECT_EQ(KrTheSystem->getErrno(), ERROR_PATH_NOT_FOUND);
  // A mode past the table's last opens nothing.
  EXPECT_EQ(KrTheSystem->openFile(path.string, kKrSystemFileProvisional + 1), nullptr);
  EXPECT_FALSE(KrSystemPathExists(path.string, true));
}

TEST_F(SystemTest, StandardStreamsAreOpenedAndNeverClosed) {
  KrStream *output = KrTheSystem->openStandardStream(kKrSystemStandardOutput);
  ASSERT_NE(output, nullptr);
  // Fetched before the close, since the stream may not be used afterwards. On this stream the
  // pointer is the Windows handle itself.
  void *handle = output->getFilePointer();
  output->close();
  EXPECT_EQ(handle, GetStdHandle(STD_OUTPUT_HANDLE));
  DWORD flags;
  // GetHandleInformation fails on a closed handle, so success shows that closing the stream left
  // the process's standard output open.
  EXPECT_TRUE(GetHandleInformation(handle, &flags));
}

TEST_F(SystemTest, AlarmFiresPeriodicallyOnlyWithAUserInterface) {
  // First the alarm is set with no user interface, and a wait of 200 ms must not raise the flag.
  // With the interface on, the loop polls for up to 100 times 10 ms, so a slow machine gets about
  // a second while a quick one goes on at once.
  KrAlarmFired = false;
  KrNoUserInterface = 1;
  KrSystemSetAlarm(0.02);
  Sleep(200);
  EXPECT_FALSE(KrAlarmFired);
  KrNoUserInterface = 0;
  KrSystemSetAlarm(0.02);
  for (int i = 0; i < 100 && !KrAlarmFired; i++) Sleep(10);
  EXPECT_TRUE(KrAlarmFired);
  KrSystemSetAlarm(0);
  // An alarm already under way when it was switched off may still set the flag, so it gets 50 ms
  // to finish before the flag is cleared and watched again.
  Sleep(50);
  KrAlarmFired = false;
  Sleep(200);
  EXPECT_FALSE(KrAlarmFired);
}

TEST_F(SystemTest, StartUpSetsTheShellTheVersionAndTheStandardStreams) {
  // Start-up begins from the state with no system, so that KrSystemInitialize has to build one
  // through the factory. The comparison after it relies on the factory giving the same object on
  // each call.
  KrTheSystem = KrSystemNone();
  KrTheSystemInterfaceFactory = KrSystemInterfaceCreate;
  ASSERT_TRUE(KrSystemInitialize());
  ASSERT_EQ(KrTheSystem.get(), KrSystemInterfaceCreate());
  EXPECT_STREQ(KrStringGetCString(KrShellCommand), "cmd.exe");
  EXPECT_GE(KrWindowsVersion, 0x500u);
  EXPECT_TRUE(std::isinf(KrInfinity));
  EXPECT_NE(KrStandardOutputStream, nullptr);
  EXPECT_NE(KrStandardErrorStream, nullptr);
  Held version;
  ASSERT_TRUE(KrSystemGetVersion(version.string));
  char expected[16];
  // The version is packed with the major number above the low eight bits and the minor number in
  // them: 0x0A00 would give "NT 10.0", and the lower bound 0x500 is 5.0.
  snprintf(expected, sizeof expected, "NT %u.%u", KrWindowsVersion >> 8, KrWindowsVersion & 0xff);
  EXPECT_STREQ(KrStringGetCString(version.string), expected);
  EXPECT_EQ(KrSystemGetProcessId(), GetCurrentProcessId());
  EXPECT_GT(KrSystemGetFreeDiskSpace(), 0.0);
  Held names;
  ASSERT_TRUE(KrSystemListDriverNames(names.string));
  EXPECT_EQ(names.units(), u"");
  // The standard streams must be there again after a second initialization, and KrSystemFinalize
  // then ends what this test started.
  ASSERT_TRUE(KrSystemReinitialize());
  EXPECT_NE(KrStandardOutputStream, nullptr);
  KrSystemFinalize();
}

TEST_F(SystemTest, UmaskReadsBackWithoutChanging) {
  // Setting the mask returns the former one, which is put back at the end because the mask belongs
  // to the whole process. Reading twice would expose a reader that changes the mask and does not
  // restore it.
  uint16_t before = KrSystemSetUmask(022);
  EXPECT_EQ(KrSystemGetUmask(), 022);
  EXPECT_EQ(KrSystemGetUmask(), 022);
  KrSystemSetUmask(before);
}

}  // namespace

namespace {

// Conversions need the system object but no files, so this fixture leaves out the temporary
// folder.
class CharsetTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTestInstallUpperLayerStandIns();
    KrTheSystem = KrSystemInterfaceCreate();
  }
};

TEST_F(CharsetTest, ConvertsBetweenCharsetsAndUtf16) {
  const char latin[] = "caf\xe9";
  char16_t units[8] = {};
  // Lengths are in bytes on both sides. A null buffer only asks for the size: four Latin bytes
  // need 8 bytes as UTF-16. The second call, with a buffer, returns the same count and fills it.
  EXPECT_EQ(KrTheSystem->convertCharset(latin, 4, nullptr, 0, 0, 17), 8u);
  ASSERT_EQ(KrTheSystem->convertCharset(latin, 4, units, sizeof units, 0, 17), 8u);
  EXPECT_EQ(std::u16string(units, 4), u"caf\u00e9");

  // Two UTF-16 units make 4 input bytes. They become 4 bytes in one target charset and 6 in UTF-8,
  // three for each character, so the size can't be guessed from the input.
  const char16_t japanese[] = u"\u65e5\u672c";
  char bytes[8] = {};
  EXPECT_EQ(KrTheSystem->convertCharset(japanese, 4, nullptr, 0, 17, 2), 4u);
  ASSERT_EQ(KrTheSystem->convertCharset(japanese, 4, bytes, sizeof bytes, 17, 2), 4u);
  EXPECT_EQ(std::string(bytes, 4), "\x93\xfa\x96\x7b");
  EXPECT_EQ(KrTheSystem->convertCharset(japanese, 4, bytes, sizeof bytes, 17, 18), 6u);
  EXPECT_EQ(std::string(bytes, 6), "\xe6\x97\xa5\xe6\x9c\xac");
}

TEST_F(CharsetTest, CharsetOfALanguageIsItsFirstRow) {
  // Several languages may share a charset: 1033 and 1031 both give 0.
  EXPECT_EQ(KrCharsetFromLocale(1033), 0u);
  EXPECT_EQ(KrCharsetFromLocale(1041), 2u);
  EXPECT_EQ(KrCharsetFromLocale(2052), 13u);
  EXPECT_EQ(KrCharsetFromLocale(1031), 0u);
}

struct DecodeCase {
  uint32_t encoding;
  const char *bytes;
  const char16_t *text;
};

TEST_F(CharsetTest, MultibyteToUnicodeTakesCodePagesByNumber) {
  // An encoding of 0x10000 plus a number names that Windows code page directly, so 0x10000 + 65001
  // decodes UTF-8. The row with 1000 still succeeds but gives no text, and so does empty input.
  const DecodeCase kCases[] = {
      {0x10000 + 1252, "\xe9t\xe9", u"\u00e9t\u00e9"},
      {1024, "\x8e", u"\u00e9"},
      {0x10000 + 65001, "\xc3\xa9", u"\u00e9"},
      {1000, "abc", u""},
      {0x10000 + 1252, "", u""},
  };
  for (const DecodeCase &c : kCases) {
    char16_t units[8] = {};
    // The size comes back in bytes, hence the division by 2 below. Starting at 99 shows that the
    // call stores 0 for the empty rows as well.
    uint32_t size = 99;
    EXPECT_TRUE(KrTheSystem->multibyteToUnicode(c.encoding, c.bytes, strlen(c.bytes), units, sizeof units, size))
        << c.encoding;
    EXPECT_EQ(std::u16string(units, size / 2), c.text) << c.encoding;
  }
  // Three characters need 6 bytes and there is room for 2. The call fails but still reports the 6,
  // so a caller can come back with a large enough buffer.
  char16_t tight[1];
  uint32_t size = 0;
  EXPECT_FALSE(KrTheSystem->multibyteToUnicode(0x10000 + 1252, "abc", 3, tight, sizeof tight, size));
  EXPECT_EQ(size, 6u);
}

}  // namespace

namespace {

// The result texts the loads and saves leave, in order; "<clear>" for a
// cleared result.
std::vector<std::string> s_results;

// Installed as KrSystemResultHook, a plain function pointer with no context, which is why the list
// it fills is a file-level variable.
void RecordResult(__KrString *text) {
  s_results.push_back(text != nullptr ? KrStringGetCString(text) : "<clear>");
}

class FileLoadTest : public SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    // The list outlives each test, so it is emptied here. The hook goes in last, after the base
    // set-up, so only results from the test itself are recorded.
    s_results.clear();
    KrSystemResultHook = RecordResult;
  }
  void TearDown() override {
    KrSystemResultHook = nullptr;
    // Reset here rather than in the test, so that an assertion that ends a test early can't leave
    // the restriction on for the next one.
    KrSecurityRestrictions = 0;
    SystemTest::TearDown();
  }
};

TEST_F(FileLoadTest, SavesAndLoadsWholeFilesByNonAsciiName) {
  Held path(u"\u0434\u0430\u043d\u043d\u044b\u0435 \u00e9t\u00e9.bin");
  __KrData *data, *back = nullptr;
  // The length is passed because of the zero byte. CR LF, zero and 0xff must all come back
  // unchanged.
  ASSERT_TRUE(KrDataCreateWithBytes("a\r\n\0\xff", 5, data));
  ASSERT_TRUE(KrFileSaveBinary(path.string, data));
  ASSERT_TRUE(KrFileLoadBinary(path.string, back));
  EXPECT_TRUE(KrDataIsEqualTo(data, back));
  KrValueRelease(back);
  KrValueRelease(data);
  // The save and the load together leave one cleared result, not one each.
  std::vector<std::string> expected = {"<clear>"};
  EXPECT_EQ(s_results, expected);
  // Opened without sharing, which only works if neither the save nor the load left the file open.
  // The size of 5 shows that no line endings were converted on disk.
  HANDLE file = CreateFileW(W(m_folder + u"\\\u0434\u0430\u043d\u043d\u044b\u0435 \u00e9t\u00e9.bin"),
                            GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(file, nullptr), 5u);
  CloseHandle(file);
}

TEST_F(FileLoadTest, EmptyFilesLoadAsEmptyData) {
  ASSERT_TRUE(WriteFile(m_folder + u"\\empty", "", 0));
  Held path(u"empty");
  __KrData *data = nullptr;
  // An empty file is a success with a data value of length 0, which the caller must release like
  // any other.
  ASSERT_TRUE(KrFileLoadBinary(path.string, data));
  EXPECT_EQ(KrDataGetLength(data), 0u);
  KrValueRelease(data);
}

TEST_F(FileLoadTest, FailuresLeaveTheirResultTexts) {
  // A missing file, a save into a folder that does not exist and a load of a folder all end in the
  // same text, one for each call and in order.
  Held missing(u"missing-\u4e2d.bin"), nowhere(u"no/such/folder/x.bin"), folder(u".");
  __KrData *data = nullptr;
  ASSERT_TRUE(KrDataCreateWithBytes("x", 1, data));
  __KrData *back = nullptr;
  EXPECT_FALSE(KrFileLoadBinary(missing.string, back));
  EXPECT_FALSE(KrFileSaveBinary(nowhere.string, data));
  EXPECT_FALSE(KrFileLoadBinary(folder.string, back));
  std::vector<std::string> expected = {"can't open file", "can't open file", "can't open file"};
  EXPECT_EQ(s_results, expected);
  KrValueRelease(data);
}

TEST_F(FileLoadTest, SecureModeRefusesTheDiskWithoutOpening) {
  // The file to load really exists, so its refusal can only come from the restriction. For the
  // save, the proof is that no new file appears.
  ASSERT_TRUE(WriteFile(m_folder + u"\\there", "x", 1));
  Held path(u"there"), fresh(u"fresh");
  KrSecurityRestrictions = kKrSecurityDisk;
  __KrData *data = nullptr;
  EXPECT_FALSE(KrFileLoadBinary(path.string, data));
  ASSERT_TRUE(KrDataCreateWithBytes("x", 1, data));
  EXPECT_FALSE(KrFileSaveBinary(fresh.string, data));
  KrValueRelease(data);
  EXPECT_FALSE(KrSystemPathExists(fresh.string, true));
  std::vector<std::string> expected = {"can't open file", "can't open file"};
  EXPECT_EQ(s_results, expected);
}

}  // namespace

namespace {

class AliasTest : public FileLoadTest {
 protected:
  void SetUp() override {
    FileLoadTest::SetUp();
    // Shell links are COM objects, so COM must be initialized on this thread before an alias is
    // made or resolved; TearDown balances it.
    CoInitialize(nullptr);
    // The shell may keep hold of a folder whose links it has handled.
    m_expect_removal = false;
  }
  void TearDown() override {
    CoUninitialize();
    FileLoadTest::TearDown();
  }
};

TEST_F(AliasTest, AliasesResolveToTheirTargets) {
  ASSERT_TRUE(WriteFile(m_folder + u"\\target.txt", "t", 1));
  Held target(u"target.txt"), alias(u"alias.lnk"), resolved, long_form;
  ASSERT_TRUE(KrSystemCreateAlias(target.string, alias.string));
  EXPECT_TRUE(KrSystemPathExists(alias.string, true));
  ASSERT_TRUE(KrSystemResolveAlias(alias.string, resolved.string));
  EXPECT_EQ(resolved.units().find(u'\\'), std::u16string::npos);
  // The resolved path and the relative name "target.txt" may differ in form though they mean the
  // same file. Both go through the long-path call first, so that equal files compare as equal
  // texts.
  ASSERT_TRUE(KrSystemGetLongFilePath(resolved.string, long_form.string));
  Held expected_long;
  ASSERT_TRUE(KrSystemGetLongFilePath(target.string, expected_long.string));
  EXPECT_EQ(long_form.units(), expected_long.units());
  EXPECT_TRUE(s_results.empty());
}

TEST_F(AliasTest, ANonAliasCannotBeResolved) {
  // A file with the right extension but other contents must fail like a missing one, and each
  // failure leaves its own result text.
  ASSERT_TRUE(WriteFile(m_folder + u"\\plain.lnk", "not a link", 10));
  Held plain(u"plain.lnk"), missing(u"missing.lnk"), target;
  EXPECT_FALSE(KrSystemResolveAlias(plain.string, target.string));
  EXPECT_FALSE(KrSystemResolveAlias(missing.string, target.string));
  std::vector<std::string> expected = {"can't get", "can't get"};
  EXPECT_EQ(s_results, expected);
}

}  // namespace

namespace {

// Stands in for the engine folder through KrPathEngineFolderHook, so that libraries known to be in
// system32 can be found "beside the engine".
bool SystemFolder(__KrString *&r_folder) { return KrStringCreateWithCString("C:/windows/system32", r_folder); }

class LibraryTest : public SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    KrPathEngineFolderHook = SystemFolder;
  }
  void TearDown() override {
    KrPathEngineFolderHook = nullptr;
    SystemTest::TearDown();
  }
};

// Lowers the path because Windows may report it with other capitals than were asked for. The
// engine's copy is freed here, and a null copy gives an empty string.
std::string NativePath(__KrSLibrary *library) {
  char *text = KrLibraryCopyNativePathAsUtf8(library);
  std::string path = text != nullptr ? text : "";
  KrMemoryDeallocate(text);
  for (char &c : path) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return path;
}

TEST_F(LibraryTest, ANameWithoutExtensionGetsDll) {
  __KrString *path = KrStringCreateWithCStringOrNull("C:/windows/system32/kernel32");
  __KrSLibrary *library = KrLibraryLoad(path);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(NativePath(library), "c:\\windows\\system32\\kernel32.dll");
  EXPECT_NE(KrLibraryLookupSymbolWithCString(library, "GetTickCount"), nullptr);
  EXPECT_EQ(KrLibraryLookupSymbolWithCString(library, "NoSuchFunction"), nullptr);
  KrLibraryRelease(library);
  KrValueRelease(path);
}

TEST_F(LibraryTest, PointSlashNamesLoadFromTheEngineFolder) {
  // The current folder is the test's empty one, so a "./" name taken relative to it would find
  // nothing. Loading succeeds only because "./" leads to the engine folder.
  __KrString *path = KrStringCreateWithCStringOrNull("./user32");
  __KrSLibrary *library = KrLibraryLoad(path);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(NativePath(library), "c:\\windows\\system32\\user32.dll");
  KrLibraryRelease(library);
  KrValueRelease(path);
  // Not in the current folder, so the bare name is looked for beside the engine.
  library = KrLibraryLoadFromCString("shell32");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(NativePath(library), "c:\\windows\\system32\\shell32.dll");
  KrLibraryRelease(library);
}

TEST_F(LibraryTest, TheEngineFolderIsASpecialFolder) {
  Held engine(u"engine"), resources(u"Resources"), folder, same;
  ASSERT_TRUE(KrSystemGetSpecialFolder(engine.string, folder.string));
  ASSERT_TRUE(KrSystemGetSpecialFolder(resources.string, same.string));
  std::u16string units = folder.units();
  for (char16_t &unit : units) unit = static_cast<char16_t>(towlower(unit));
  EXPECT_EQ(units, u"c:/windows/system32");
  EXPECT_EQ(same.units(), folder.units());
  // With no engine folder known, the name still succeeds but gives an empty path, just as an
  // unknown folder name does.
  KrPathEngineFolderHook = nullptr;
  Held none;
  ASSERT_TRUE(KrSystemGetSpecialFolder(engine.string, none.string));
  EXPECT_EQ(none.units(), u"");
}

TEST_F(LibraryTest, AMissingLibraryIsNullWithNoErrorPending) {
  // Covers a full path, a non-ASCII bare name in UTF-8, an engine-folder name and a relative one,
  // the last two with an extension of their own. Each must give null without leaving an error
  // pending, which could otherwise surface in a later call.
  const char *kMissing[] = {"C:/nowhere/missing", "missing-\xe4\xb8\xad", "./missing.lib", "x/my.lib"};
  for (const char *name : kMissing) {
    EXPECT_EQ(KrLibraryLoadFromCString(name), nullptr) << name;
    EXPECT_FALSE(KrErrorIsPending()) << name;
  }
  // Releasing null must do nothing.
  KrLibraryRelease(nullptr);
}

}  // namespace

namespace {

// The shell function through the command interpreter. The commands run in
// the current folder as it is: Wine may hold a child's folder a little while
// after the child ends.
class ShellTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTestInstallUpperLayerStandIns();
    KrTheSystem = KrSystemInterfaceCreate();
    s_results.clear();
    KrSystemResultHook = RecordResult;
    // The create call below overwrites KrShellCommand, so the old pointer is kept first. TearDown
    // releases whatever command is current, even one a test has put in, and then puts this one
    // back.
    m_saved_shell = KrShellCommand;
    ASSERT_TRUE(KrStringCreateWithCString("cmd.exe", KrShellCommand));
    KrHideConsoleWindows = 1;
  }
  void TearDown() override {
    KrHideConsoleWindows = 0;
    KrValueRelease(KrShellCommand);
    KrShellCommand = m_saved_shell;
    KrSystemResultHook = nullptr;
    KrFoundationTest::TearDown();
  }

  std::string run(const char *command, KrIOStatus expected = kKrIOStatusSuccess) {
    Held line(std::u16string(command, command + strlen(command))), text;
    EXPECT_EQ(KrSystemShell(line.string, text.string), expected) << command;
    if (text.string == nullptr) return "<none>";
    uint32_t length = 0;
    const char *chars = KrStringGetNativeCharPtrAndLength(text.string, length);
    return std::string(chars, length);
  }

  __KrString *m_saved_shell = nullptr;
};

TEST_F(ShellTest, OutputHasLineFeedsAndTheExitCodeIsTheResult) {
  // The interpreter ends lines with CR LF, and the output must have LF alone. Exit code 0 clears
  // the result, while "exit 3" leaves "3". There is no space before "&&" because echo would print
  // it.
  EXPECT_EQ(run("echo hello"), "hello\n");
  EXPECT_EQ(run("exit 3"), "");
  EXPECT_EQ(run("echo one&& echo two"), "one\ntwo\n");
  const std::vector<std::string> expected = {"<clear>", "3", "<clear>"};
  EXPECT_EQ(s_results, expected);
}

TEST_F(ShellTest, StandardErrorComesInTheSameOutput) {
  // The space before "1>&2" belongs to the text that echo prints, so it stays in front of the line
  // feed.
  EXPECT_EQ(run("echo oops 1>&2"), "oops \n");
}

// A command reading its input sees its end at once rather than waiting.
TEST_F(ShellTest, TheInputIsAtItsEnd) { EXPECT_EQ(run("set /p answer=& echo got"), "got\n"); }

// More than one read's worth: about 22,000 bytes.
TEST_F(ShellTest, OutputLongerThanOneReadArrivesWhole) {
  // On a command line the loop variable has one percent sign, unlike in a batch file, and "@"
  // keeps the interpreter from echoing each command. The count and the last line together show
  // that nothing was cut off.
  std::string text = run("for /l %i in (1,1,2000) do @echo line %i");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2000);
  EXPECT_EQ(text.substr(text.size() - 10), "line 2000\n");
}

TEST_F(ShellTest, AnInterpreterThatCannotStartIsRecorded) {
  // The failure is recorded in KrExecErrors, so the error lists must exist before the command
  // runs; they are deleted again at the end.
  ASSERT_TRUE(KrErrorListsCreate());
  KrValueRelease(KrShellCommand);
  ASSERT_TRUE(KrStringCreateWithCString("C:\\no\\such\\interpreter.exe", KrShellCommand));
  EXPECT_EQ(run("echo x", kKrIOStatusError), "<none>");
  EXPECT_EQ(KrExecErrors->getCount(), 1u);
  __KrString *errors;
  ASSERT_TRUE(KrExecErrors->copyAsString(errors));
  // The error list begins with the error's number and a comma, so only that prefix is compared.
  EXPECT_EQ(std::string(KrStringGetCString(errors)).rfind("539,", 0), 0u) << KrStringGetCString(errors);
  KrValueRelease(errors);
  KrErrorListsDelete();
}

TEST_F(FileLoadTest, TextFilesLoadWithLineFeedsAndSaveAsNativeCrLf) {
  // The literal is split after "\xfe" because a hex escape takes in every hex digit that follows,
  // and the "a" would become part of it. The ten bytes are a byte order mark and then a, CR, LF
  // and the euro sign in UTF-16, which load as three units: the mark is dropped and CR LF becomes
  // LF.
  ASSERT_TRUE(WriteFile(m_folder + u"\\in.txt", "\xff\xfe" "a\0\r\0\n\0\xac\x20", 10));
  Held in(u"in.txt"), text, out(u"out \u00e9.txt"), saved(u"a\nb\u00e9");
  ASSERT_TRUE(KrFileLoadText(in.string, text.string));
  EXPECT_EQ(text.units(), u"a\n\u20ac");
  ASSERT_TRUE(KrFileSaveText(out.string, saved.string));
  __KrData *bytes = nullptr;
  ASSERT_TRUE(KrFileLoadBinary(out.string, bytes));
  // Saving goes the other way: the line feed becomes CR LF and "é" the single byte 0xe9, so four
  // units make five bytes. The file is loaded as binary to see them unconverted.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(KrDataGetBytePtr(bytes)), KrDataGetLength(bytes)), "a\r\nb\xe9");
  KrValueRelease(bytes);
  const std::vector<std::string> expected = {"<clear>", "<clear>"};
  EXPECT_EQ(s_results, expected);
}

}  // namespace
