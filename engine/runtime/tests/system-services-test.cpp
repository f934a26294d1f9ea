// The engine's wrappers over the system object, against a recording fake:
// paths are resolved and made native before each call, and a path that cannot
// be converted never reaches the system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/path.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/system-fake.h"
#include "foundation/memory.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Every file operation records "name path..." and answers `answer`.
class FakeSystem : public KrFakeNativeSystem {
 public:
  // Calls stand in the order made. An operation is recorded before its answer is decided, so an
  // empty list proves that the system was not reached.
  std::vector<std::string> calls;
  bool answer = true;
  bool has_current_folder = true;
  // The value is octal: 022 is 18 in decimal, which is how setUmask records it.
  uint16_t mask = 022;

  bool getCurrentFolder(__KrString *&r_path) override {
    calls.push_back("getCurrentFolder");
    return has_current_folder && KrStringCreateWithCString("C:\\cwd", r_path);
  }
  bool deleteFile(__KrString *path) override { return record("deleteFile", path); }
  bool createFolder(__KrString *path) override { return record("createFolder", path); }
  bool fileExists(__KrString *path) override { return record("fileExists", path); }
  bool folderExists(__KrString *path) override { return record("folderExists", path); }
  bool renameFileOrFolder(__KrString *old_path, __KrString *new_path) override {
    return record("renameFileOrFolder", old_path, new_path);
  }
  bool getLongFilePath(__KrString *path, __KrString *&r_long_path) override {
    // The result of record is not needed, since answer is tested on the next line. On failure
    // r_long_path stays unset.
    record("getLongFilePath", path);
    return answer && KrStringFormat(r_long_path, "%@\\Long", path);
  }
  // Lists "..", a file, a folder and a file whose name is decomposed.
  bool listFolderEntries(__KrString *folder, KrSystemFolderEntryCallback callback, void *context) override {
    // A null folder stands for the current one and must not be passed to KrTestText as a path.
    calls.push_back(std::string("listFolderEntries ") + (folder != nullptr ? KrTestText(folder) : "(current)"));
    if (!answer) return false;
    // The rows cover a parent entry, a space in a name, a size of 2^32 that does not fit 32 bits,
    // and a letter followed by a combining accent.
    const struct {
      std::u16string name;
      uint64_t size;
      uint32_t permissions;
      bool is_folder;
    } kEntries[] = {
        {u"..", 0, 0777, true},
        {u"a b.txt", 10, 0555, false},
        {u"sub", 0, 0777, true},
        {u"e\u0301", 4294967296ull, 0777, false},
    };
    // Each entry takes three consecutive times, so a swapped or skipped field shows up. The second
    // entry, for example, gets 1003, 1004 and 1005, even in listings that leave out the first.
    uint32_t time = 1000;
    for (const auto &row : kEntries) {
      KrSystemFolderEntry entry = {};
      if (!KrStringCreateWithChars(row.name.data(), static_cast<uint32_t>(row.name.size()), entry.name)) return false;
      entry.data_size = row.size;
      entry.creation_time = time++;
      entry.modification_time = time++;
      entry.access_time = time++;
      entry.permissions = row.permissions;
      entry.is_folder = row.is_folder;
      callback(context, entry);
      // The name belongs to this loop and is released once the callback returns, so a callback
      // that needs it longer must copy or retain it.
      KrValueRelease(entry.name);
    }
    return true;
  }
  uint16_t setUmask(uint16_t new_mask) override {
    calls.push_back("setUmask " + std::to_string(new_mask));
    // The old mask is returned as the new one is stored, so there is no way to read the mask here
    // without changing it.
    uint16_t old = mask;
    mask = new_mask;
    return old;
  }

 private:
  // Writes one line per call, with a second path only for operations that take two, and returns
  // the shared answer. A failing call is therefore recorded too.
  bool record(const char *name, __KrString *path, __KrString *second = nullptr) {
    std::string call = std::string(name) + " " + KrTestText(path);
    if (second != nullptr) call += " " + KrTestText(second);
    calls.push_back(call);
    return answer;
  }
};

// Each test gets a fresh fake that answers true and has no calls recorded. The global pointer is
// put back in TearDown, while m_system still exists.
class SystemTest : public KrFoundationTest {
 protected:
  void SetUp() override { KrTheSystem = &m_system; }
  void TearDown() override {
    KrTheSystem = KrSystemNone();
    KrFoundationTest::TearDown();
  }
  FakeSystem m_system;
};

TEST_F(SystemTest, WrappersHandTheSystemResolvedNativePaths) {
  // The three inputs cover a ".." step, a "." step after a drive, and a plain relative name. The
  // first becomes "C:\cwd\b.txt", the second "D:\x\y".
  __KrString *file = KrTestString("a/../b.txt"), *folder = KrTestString("D:/x/./y"), *target = KrTestString("c");
  EXPECT_TRUE(KrSystemDeleteFile(file));
  EXPECT_TRUE(KrSystemCreateFolder(folder));
  EXPECT_TRUE(KrSystemRenameFile(file, target));
  // The C string form goes through the same resolving and slash swapping as the string form.
  EXPECT_TRUE(KrSystemDeleteFileWithCString("q/r"));
  const std::vector<std::string> expected = {
      "deleteFile C:\\cwd\\b.txt",
      "createFolder D:\\x\\y",
      "renameFileOrFolder C:\\cwd\\b.txt C:\\cwd\\c",
      "deleteFile C:\\cwd\\q\\r",
  };
  EXPECT_EQ(m_system.calls, expected);
  KrValueRelease(file);
  KrValueRelease(folder);
  KrValueRelease(target);
}

TEST_F(SystemTest, APathThatCannotBeMadeNativeNeverReachesTheSystem) {
  m_system.refuse_native = true;
  __KrString *path = KrTestString("a"), *long_path = nullptr;
  EXPECT_FALSE(KrSystemDeleteFile(path));
  EXPECT_FALSE(KrSystemRenameFile(path, path));
  EXPECT_FALSE(KrSystemPathExists(path, true));
  // long_path is not released after a failure, because a failed call hands over no string.
  EXPECT_FALSE(KrSystemGetLongFilePath(path, long_path));
  EXPECT_TRUE(m_system.calls.empty());
  KrValueRelease(path);
}

TEST_F(SystemTest, SystemFailuresComeBackAsFalse) {
  // Unlike a refused conversion, this failure comes from the system itself: the call arrives there
  // and its false is passed on.
  m_system.answer = false;
  __KrString *path = KrTestString("a"), *long_path = nullptr;
  EXPECT_FALSE(KrSystemDeleteFile(path));
  EXPECT_FALSE(KrSystemGetLongFilePath(path, long_path));
  KrValueRelease(path);
}

TEST_F(SystemTest, PathExistsAsksForFileOrFolder) {
  __KrString *path = KrTestString("x"), *empty = KrTestString("");
  // An empty path is answered without asking the system. Resolved like other relative paths, it
  // would name the current folder.
  EXPECT_FALSE(KrSystemPathExists(empty, true));
  EXPECT_TRUE(m_system.calls.empty());
  // The second argument chooses the question: true asks for a file, false for a folder.
  EXPECT_TRUE(KrSystemPathExists(path, true));
  EXPECT_TRUE(KrSystemPathExists(path, false));
  const std::vector<std::string> expected = {"fileExists C:\\cwd\\x", "folderExists C:\\cwd\\x"};
  EXPECT_EQ(m_system.calls, expected);
  KrValueRelease(path);
  KrValueRelease(empty);
}

TEST_F(SystemTest, LongPathComesBackInEngineForm) {
  __KrString *path = KrTestString("p/q"), *long_path;
  ASSERT_TRUE(KrSystemGetLongFilePath(path, long_path));
  // The fake appends "\Long" to the native path "C:\cwd\p\q". The wrapper must convert the answer
  // back, or the script would see backslashes.
  EXPECT_EQ(KrTestText(long_path), "C:/cwd/p/q/Long");
  KrValueRelease(path);
  KrValueRelease(long_path);
}

TEST_F(SystemTest, CurrentFolderIsEmptyWhenItCannotBeHad) {
  __KrString *folder;
  KrSystemGetCurrentFolder(folder);
  EXPECT_EQ(KrTestText(folder), "C:/cwd");
  KrValueRelease(folder);
  // With no current folder the wrapper still sets an empty string, which the caller releases like
  // any other.
  m_system.has_current_folder = false;
  KrSystemGetCurrentFolder(folder);
  EXPECT_EQ(KrTestText(folder), "");
  KrValueRelease(folder);
}

TEST_F(SystemTest, UmaskIsReadAndPutBack) {
  EXPECT_EQ(KrSystemGetUmask(), 022);
  EXPECT_EQ(m_system.mask, 022);
  // Reading takes two calls: setting 0 returns 18, and setting 18 restores it. Without the second
  // call the process would go on with a mask of 0.
  const std::vector<std::string> expected = {"setUmask 0", "setUmask 18"};
  EXPECT_EQ(m_system.calls, expected);
}

TEST_F(SystemTest, MissingExtensionAndOperationsAnswerFailure) {
  // The fake has no extension to pass this to, so the call must simply return.
  KrSystemResetActivityTime();
  __KrString *version = nullptr;
  EXPECT_FALSE(KrSystemGetVersion(version));
  // A time of 0.0 is the answer when the system object does not provide a clock.
  EXPECT_EQ(KrSystemGetCurrentTime(), 0.0);
  __KrString *path = KrTestString("x");
  EXPECT_FALSE(KrSystemSetCurrentFolder(path));
  KrValueRelease(path);
}

// One listing request and its expected text. The files flag selects files or folders, detailed
// selects bare names or comma-separated fields, and utf8 selects the bytes that are
// percent-encoded in detailed names.
struct ListingCase {
  bool files;
  bool detailed;
  bool utf8;
  const char *text;
};

TEST_F(SystemTest, FolderListingsInTheScriptForms) {
  // A detailed line holds the name, size, creation, modification and access times, and permissions
  // in octal, with empty fields between. A space becomes "+". The letter e and its accent are
  // joined into one character, written %E9 or %C3%A9. The ".." entry stays a bare name even in
  // detailed form, and no line break follows the last entry.
  const ListingCase kCases[] = {
      // Plain names come as the system gives them; detailed ones in form C.
      {true, false, false, "a b.txt\ne\xcc\x81"},
      {false, false, false, "..\nsub"},
      {true, true, false, "a+b.txt,10,,1003,1004,1005,,,,555,\n%E9,4294967296,,1009,1010,1011,,,,777,"},
      {true, true, true, "a+b.txt,10,,1003,1004,1005,,,,555,\n%C3%A9,4294967296,,1009,1010,1011,,,,777,"},
      {false, true, false, "..\nsub,0,,1006,1007,1008,,,,777,"},
  };
  for (const ListingCase &c : kCases) {
    __KrString *text;
    ASSERT_TRUE(KrSystemListFolder(nullptr, c.files, c.detailed, c.utf8, text));
    // The conversion allocates this buffer, so it is freed with KrMemoryDeallocate and not
    // released like a value.
    char *utf8;
    ASSERT_TRUE(KrStringConvertToUTF8String(text, utf8));
    EXPECT_STREQ(utf8, c.text);
    KrMemoryDeallocate(utf8);
    KrValueRelease(text);
  }
  // The null folder reaches the system as null, without being resolved against the current folder
  // first.
  EXPECT_EQ(m_system.calls.front(), "listFolderEntries (current)");
}

TEST_F(SystemTest, ListingAFolderResolvesItAndFailsWithTheSystem) {
  __KrString *folder = KrTestString("x/../y"), *text = nullptr;
  ASSERT_TRUE(KrSystemListFolder(folder, true, false, false, text));
  KrValueRelease(text);
  EXPECT_EQ(m_system.calls.back(), "listFolderEntries C:\\cwd\\y");
  m_system.answer = false;
  EXPECT_FALSE(KrSystemListFolder(folder, true, false, false, text));
  m_system.refuse_native = true;
  // The earlier listings are dropped so that the empty list below shows that the refused path
  // stopped before the system.
  m_system.calls.clear();
  EXPECT_FALSE(KrSystemListFolder(folder, true, false, false, text));
  EXPECT_TRUE(m_system.calls.empty());
  KrValueRelease(folder);
}

TEST_F(SystemTest, WindowsServicesWithoutTheExtensionAreNotSupported) {
  __KrString *key = KrTestString("HKEY_CURRENT_USER\\x"), *error = nullptr, *list = nullptr, *result = nullptr;
  __KrString *type = nullptr;
  __KrValue *value = nullptr;
  // A true return does not mean that the registry was read; the failure is told by the error text
  // alone.
  EXPECT_TRUE(KrSystemQueryRegistry(key, value, type, error));
  EXPECT_EQ(KrTestText(error), "not supported");
  KrValueRelease(error);
  EXPECT_TRUE(KrSystemListRegistry(key, list, error));
  EXPECT_EQ(KrTestText(error), "not supported");
  KrValueRelease(error);
  EXPECT_TRUE(KrSystemSendMciString(key, result, error));
  // Here the message comes in the result and not in the error output, unlike the registry calls
  // above.
  EXPECT_EQ(KrTestText(result), "not supported");
  KrValueRelease(result);
  KrValueRelease(key);
}

// Before the program installs its system object (and in tools that never
// do) the Windows services answer as a platform without them does.
TEST_F(SystemTest, WindowsServicesWithoutASystemObjectAreNotSupported) {
  // Replaces the fake installed by SetUp, so the wrappers meet the same object that TearDown
  // leaves behind.
  KrTheSystem = KrSystemNone();
  KrAutoValue<__KrString> key(KrTestString("HKEY_CURRENT_USER\\x"));
  KrAutoValue<__KrString> error, list, type, result, mci_error;
  KrAutoValue<> value;
  EXPECT_TRUE(KrSystemQueryRegistry(key.get(), value.out(), type.out(), error.out()));
  EXPECT_EQ(KrTestText(error.get()), "not supported");
  EXPECT_TRUE(KrSystemSetRegistry(key.get(), key.get(), key.get(), error.out()));
  EXPECT_EQ(KrTestText(error.get()), "not supported");
  EXPECT_TRUE(KrSystemDeleteRegistry(key.get(), error.out()));
  EXPECT_EQ(KrTestText(error.get()), "not supported");
  EXPECT_TRUE(KrSystemListRegistry(key.get(), list.out(), error.out()));
  EXPECT_EQ(KrTestText(error.get()), "not supported");
  EXPECT_TRUE(KrSystemSendMciString(key.get(), result.out(), mci_error.out()));
  EXPECT_EQ(KrTestText(result.get()), "not supported");
  // The error output of the MCI call stays null, so a caller must look at the result text.
  EXPECT_EQ(mci_error.get(), nullptr);
}

// A system whose extension answers the registry from one fixed value.
class ExtendedSystem : public FakeSystem, public KrWin32SystemExtension {
 public:
  void *getExtension(uint32_t kind) override {
    // As a second base, the extension may lie at another address than the object, so the pointer
    // is cast to it before becoming void *.
    return kind == kKrSystemWin32Extension ? static_cast<KrWin32SystemExtension *>(this) : nullptr;
  }
  bool deleteRegistry(__KrString *key, __KrString *&r_error) override {
    // The error is set whether or not the key matches, so the caller can read and release it in
    // both cases.
    r_error = KrValueRetain(kKrEmptyString);
    return KrStringIsEqualToCString(key, "k", kKrStringOptionCompareExact);
  }
  void resetTimeBase() override { resets++; }
  int resets = 0;
};

TEST_F(SystemTest, WindowsServicesGoToTheExtension) {
  ExtendedSystem system;
  KrTheSystem = &system;
  __KrString *key = KrTestString("k"), *error = nullptr;
  // A registry key is not a file path: "k" must arrive unchanged, since a key resolved to
  // "C:\cwd\k" would fail the fake's exact comparison.
  EXPECT_TRUE(KrSystemDeleteRegistry(key, error));
  EXPECT_EQ(KrTestText(error), "");
  KrValueRelease(error);
  KrSystemResetActivityTime();
  // With an extension present the reset is passed on once, where the test without one could only
  // show that nothing fails.
  EXPECT_EQ(system.resets, 1);
  KrValueRelease(key);
}

// The texts are std::string because UTF-16 bytes contain zeros, and the length has to count them.
struct TextCase {
  bool (*convert)(const void *, uint32_t, unsigned char *&, uint32_t &);
  std::string from;
  std::string to;
};

TEST_F(SystemTest, TextConvertersChangeTheEncodingOfBytes) {
  // The native form holds é as the single byte E9, UTF-8 as C3 A9, and UTF-16 as E9 00, low byte
  // first and without a byte order mark. The explicit length 4 keeps the zeros that would
  // otherwise end the literal early.
  const TextCase kCases[] = {
      {KrTextNativeToUtf8, "caf\xe9", "caf\xc3\xa9"},
      {KrTextUtf8ToNative, "caf\xc3\xa9", "caf\xe9"},
      {KrTextNativeToUtf16, "a\xe9", std::string("a\0\xe9\0", 4)},
      {KrTextUtf16ToNative, std::string("a\0\xe9\0", 4), "a\xe9"},
  };
  for (const TextCase &c : kCases) {
    unsigned char *bytes = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(c.convert(c.from.data(), static_cast<uint32_t>(c.from.size()), bytes, length));
    // The output is read by its returned length, not up to a null. The caller owns the buffer and
    // frees it.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), length), c.to);
    KrMemoryDeallocate(bytes);
  }
}

}  // namespace
