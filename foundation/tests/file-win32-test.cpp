// Files under wine: path forms, a round trip through a folder with
// non-ASCII names, the errors of missing, misplaced and read-only files, and
// streams on files and on the standard streams.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/data.h"
#include "foundation/file.h"
#include "foundation/proper-list.h"
#include "foundation/stream.h"
#include "foundation/system-win32.h"
#include "foundation/tests/system-win32-fixture.h"

namespace {

// The cast relies on the list holding nothing but strings. The names keep the order of the list.
std::vector<std::string> Names(__KrProperList *list) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < KrProperListGetLength(list); ++i)
    names.push_back(KrTestUtf8(static_cast<__KrString *>(KrProperListFetchElementAtIndex(list, i))));
  return names;
}

// A fresh folder of this process under the system's temporary folder for
// each test, removed with what it holds afterwards. Other programs share the
// temporary folder, so the tests look only into their own.
class FileTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    WCHAR temp[MAX_PATH];
    // Windows ends this path with a backslash, which is why the folder's name is appended below
    // without a separator.
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    KrAutoValue<__KrString> native;
    KrAutoValue<__KrString> portable;
    ASSERT_TRUE(KrStringCreateWithWString(KrSUnits(temp), native.out()));
    ASSERT_TRUE(KrSFilePathFromNative(native.get(), portable.out()));
    // The name holds UTF-8 sequences of two, three and four bytes, the last of which becomes a
    // surrogate pair in UTF-16. The process id keeps test runs going on at the same time apart.
    m_folder = KrTestUtf8(portable.get()) + "kr-file-test-\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80-" +
               std::to_string(GetCurrentProcessId());
    KrAutoValue<__KrString> folder(KrTestUtf8String(m_folder));
    ASSERT_TRUE(KrSFileCreateDirectory(folder.get()));
  }

  void TearDown() override {
    // Has to come before the base's tear-down, because removing the folder still creates strings
    // and resets errors.
    RemoveAll(m_folder);
    KrFoundationTest::TearDown();
  }

  std::string In(const std::string &name) const { return m_folder + "/" + name; }

  // A failed assertion here only leaves this helper. The test is marked as failed but goes on with
  // its next line.
  void Write(const std::string &path, const std::string &bytes) {
    KrAutoValue<__KrString> target(KrTestUtf8String(path));
    KrAutoValue<__KrData> data;
    ASSERT_TRUE(KrDataCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), data.out()));
    ASSERT_TRUE(KrSFileSetContents(target.get(), data.get()));
  }

  std::string Read(const std::string &path) {
    KrAutoValue<__KrString> source(KrTestUtf8String(path));
    KrAutoValue<__KrData> data;
    EXPECT_TRUE(KrSFileGetContents(source.get(), data.out()));
    // An assertion that returns can't be used in a function with a result, so a failed read
    // answers a marker that the caller's comparison will reject.
    if (!data) return "<failed>";
    // Built from pointer and length, so nul bytes within the data survive.
    return std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data.get())), KrDataGetLength(data.get()));
  }

  // The native form of a portable path, for calling Windows directly.
  static std::u16string Native(const std::string &path) {
    KrAutoValue<__KrString> portable(KrTestUtf8String(path));
    KrAutoValue<__KrString> native;
    EXPECT_TRUE(KrSFilePathToNative(portable.get(), native.out()));
    // The string is given its full length first, since the characters are copied into its buffer.
    // Its c_str() then supplies the closing nul that Windows calls need.
    std::u16string units(KrStringGetLength(native.get()), u'\0');
    KrStringGetChars(native.get(), KrRange{0, static_cast<uint32_t>(units.size())}, units.data());
    return units;
  }

  // Removes a folder with its contents, depth first, since Windows removes only empty folders.
  // Failures are passed over: a folder that a test has deleted already is no problem.
  static void RemoveAll(const std::string &path) {
    KrAutoValue<__KrString> folder(KrTestUtf8String(path));
    KrAutoValue<__KrProperList> entries;
    if (KrSFileGetDirectoryEntries(folder.get(), entries.out())) {
      for (const std::string &name : Names(entries.get())) {
        std::u16string native = Native(path + "/" + name);
        // DeleteFileW refuses read-only files, and some tests leave such files behind.
        SetFileAttributesW(KrSWide(native.c_str()), FILE_ATTRIBUTE_NORMAL);
        // DeleteFileW also fails on folders, so an entry it can't delete is treated as a folder.
        // If it is a file after all, listing it fails and the recursion ends there.
        if (!DeleteFileW(KrSWide(native.c_str()))) RemoveAll(path + "/" + name);
      }
    }
    RemoveDirectoryW(KrSWide(Native(path).c_str()));
    // Listing a missing folder or a file leaves an error pending, which must not outlast the
    // clean-up.
    KrErrorReset();
  }

  std::string m_folder;
};

TEST_F(FileTest, RoundTripsNonASCIINames) {
  const std::string name = "d\xC3\xA4ta-\xE2\x82\xAC-\xF0\x9F\x98\x80.bin";
  // The length is given because the first byte is a nul, which would otherwise end the literal:
  // four bytes and the five of " text" make 9.
  const std::string bytes("\x00\x01\xFF\xFE text", 9);
  Write(In(name), bytes);
  EXPECT_EQ(Read(In(name)), bytes);

  KrAutoValue<__KrString> folder(KrTestUtf8String(m_folder));
  KrAutoValue<__KrProperList> entries;
  ASSERT_TRUE(KrSFileGetDirectoryEntries(folder.get(), entries.out()));
  EXPECT_FALSE(KrProperListIsMutable(entries.get()));
  // The listing gives bare names without the folder's path, and leaves out the "." and ".."
  // entries that Windows reports.
  EXPECT_EQ(Names(entries.get()), std::vector<std::string>{name});

  KrAutoValue<__KrString> file(KrTestUtf8String(In(name)));
  KrSFileType type;
  ASSERT_TRUE(KrSFileGetType(file.get(), false, type));
  EXPECT_EQ(type, kKrSFileTypeRegular);
  ASSERT_TRUE(KrSFileGetType(folder.get(), false, type));
  EXPECT_EQ(type, kKrSFileTypeDirectory);

  // The name Windows itself sees is the UTF-16 form of the UTF-8 above.
  EXPECT_NE(GetFileAttributesW(KrSWide(Native(In(name)).c_str())), INVALID_FILE_ATTRIBUTES);

  ASSERT_TRUE(KrSFileDelete(file.get()));
  // An empty folder gives an empty list and is not an error.
  ASSERT_TRUE(KrSFileGetDirectoryEntries(folder.get(), entries.out()));
  EXPECT_TRUE(KrProperListIsEmpty(entries.get()));
  ASSERT_TRUE(KrSFileDeleteDirectory(folder.get()));
  // The type of a missing path is reported as an I/O error, not as a type of its own.
  EXPECT_FALSE(KrSFileGetType(folder.get(), false, type));
  KrAutoValue<__KrError> error(KrTestCatchError());
  ASSERT_TRUE(error);
  EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrSFileIOErrorTypeInfo);
}

TEST_F(FileTest, ReplacesContentsWholly) {
  Write(In("a.txt"), "a longer first content");
  // The second content is shorter, so a write that did not replace the whole file would leave the
  // tail of the first.
  Write(In("a.txt"), "short");
  EXPECT_EQ(Read(In("a.txt")), "short");
  Write(In("empty"), "");
  // An empty file has to read as empty data, which differs from the "<failed>" of a read that went
  // wrong.
  EXPECT_EQ(Read(In("empty")), "");
}

TEST_F(FileTest, MissingFileRaisesOpenError) {
  KrAutoValue<__KrString> path(KrTestUtf8String(In("missing.txt")));
  KrAutoValue<__KrData> data;
  EXPECT_FALSE(KrSFileGetContents(path.get(), data.out()));
  KrAutoValue<__KrError> error(KrTestCatchError());
  ASSERT_TRUE(error);
  EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrSFileIOErrorTypeInfo);
  // Windows' code for a file that was not found. Info values are compared as text.
  EXPECT_EQ(KrTestErrorInfo(error.get(), "error_code"), "2");
  EXPECT_EQ(KrTestErrorInfo(error.get(), "path"), In("missing.txt"));
  // The description is the system's own wording, so the test requires only that there is one and
  // then builds the expected message from it.
  std::string description = KrTestErrorInfo(error.get(), "description");
  EXPECT_NE(description, "<none>");
  EXPECT_EQ(KrTestErrorMessage(error.get()), "Failed to open file '" + In("missing.txt") + "': " + description);
}

TEST_F(FileTest, FolderWhereAFileIsExpected) {
  KrAutoValue<__KrString> folder(KrTestUtf8String(m_folder));
  KrAutoValue<__KrData> data;
  EXPECT_FALSE(KrSFileGetContents(folder.get(), data.out()));
  KrAutoValue<__KrError> error(KrTestCatchError());
  ASSERT_TRUE(error);
  EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrSFileIOErrorTypeInfo);
  // rfind with position 0 can match only at the start, so a result of 0 means that the message
  // begins with this prefix. The rest is the system's wording.
  EXPECT_EQ(KrTestErrorMessage(error.get()).rfind("Failed to open file '" + m_folder + "': ", 0), 0u)
      << KrTestErrorMessage(error.get());

  KrAutoValue<__KrString> file(KrTestUtf8String(In("f")));
  // From here on the folder is not empty, which the failing KrSFileDeleteDirectory below depends
  // on.
  Write(In("f"), "x");
  EXPECT_FALSE(KrSFileDelete(folder.get()));
  error.reset(KrTestCatchError());
  ASSERT_TRUE(error);
  EXPECT_EQ(KrTestErrorMessage(error.get()).rfind("Failed to delete file " + m_folder + ": ", 0), 0u);

  KrAutoValue<__KrProperList> entries;
  EXPECT_FALSE(KrSFileGetDirectoryEntries(file.get(), entries.out()));
  error.reset(KrTestCatchError());
  ASSERT_TRUE(error);
  EXPECT_EQ(KrTestErrorMessage(error.get()),
            "Failed to get entries of directory " + In("f") + ": " + In("f") + " is not a directory");
  EXPECT_EQ(KrTestErrorInfo(error.get(), "error_code"), "2");

  // Deleting a folder does not take its contents along: while "f" is in it, the call fails.
  EXPECT_FALSE(KrSFileDeleteDirectory(folder.get()));
  error.reset(KrTestCatchError());
  ASSERT_TRUE(error);
  EXPECT_EQ(KrTestErrorMessage(error.get()).rfind("Failed to delete directory " + m_folder + ": ", 0), 0u);
  // Creating a folder that exists is an error, not a quiet success.
  EXPECT_FALSE(KrSFileCreateDirectory(folder.get()));
  error.reset(KrTestCatchError());
  ASSERT_TRUE(error);
  EXPECT_EQ(KrTestErrorMessage(error.get()).rfind("Failed to create directory " + m_folder + ": ", 0), 0u);
}

TEST_F(FileTest, MissingFolderEntriesRaise) {
  KrAutoValue<__KrString> path(KrTestUtf8String(In("no-such-folder")));
  KrAutoValue<__KrProperList> entries;
  EXPECT_FALSE(KrSFileGetDirectoryEntries(path.get(), entries.out()));
  KrAutoValue<__KrError> error(KrTestCatchError());
  ASSERT_TRUE(error);
  EXPECT_EQ(KrTestErrorMessage(error.get()).rfind("Failed to get entries of directory " + In("no-such-folder"), 0),
            0u);
}

// A failed replace leaves the target as it was and no temporary file behind.
TEST_F(FileTest, FailedReplaceKeepsTheTarget) {
  Write(In("locked.txt"), "original");
  // Set through Windows directly. The attribute is what makes replacing this file fail.
  ASSERT_TRUE(SetFileAttributesW(KrSWide(Native(In("locked.txt")).c_str()), FILE_ATTRIBUTE_READONLY));
  KrAutoValue<__KrString> folder(KrTestUtf8String(m_folder));
  struct Target {
    std::string path;
    bool exists;
  };
  // Three ways for the replace to fail: a read-only file, a folder in the target's place, and a
  // parent folder that is missing. The flag says whether something must still be at the path
  // afterwards.
  const Target targets[] = {{In("locked.txt"), true}, {m_folder, true}, {In("no-folder/new.txt"), false}};
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrDataCreateWithBytes("new", 3, data.out()));
  for (const Target &target : targets) {
    KrAutoValue<__KrString> path(KrTestUtf8String(target.path));
    EXPECT_FALSE(KrSFileSetContents(path.get(), data.get())) << target.path;
    KrAutoValue<__KrError> error(KrTestCatchError());
    ASSERT_TRUE(error);
    EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrSFileIOErrorTypeInfo);
    // All three cases have to fail at the rename, so the error names the temporary file, and the
    // test can look for that very file below.
    std::string temp_path = KrTestErrorInfo(error.get(), "temp_path");
    EXPECT_EQ(KrTestErrorMessage(error.get()),
              "Failed to rename file '" + temp_path + "' to '" + target.path + "': " +
                  KrTestErrorInfo(error.get(), "description"));
    // The temporary path is reported in portable form, with no backslashes.
    EXPECT_EQ(temp_path.find('\\'), std::string::npos);
    EXPECT_EQ(GetFileAttributesW(KrSWide(Native(temp_path).c_str())), INVALID_FILE_ATTRIBUTES) << temp_path;
    EXPECT_EQ(GetFileAttributesW(KrSWide(Native(target.path).c_str())) != INVALID_FILE_ATTRIBUTES, target.exists);
  }
  EXPECT_EQ(Read(In("locked.txt")), "original");
  KrAutoValue<__KrProperList> entries;
  ASSERT_TRUE(KrSFileGetDirectoryEntries(folder.get(), entries.out()));
  // The listing would also show a leftover under a name that the errors did not mention.
  EXPECT_EQ(Names(entries.get()), std::vector<std::string>{"locked.txt"});
}

TEST_F(FileTest, AnswersTheCurrentFolder) {
  WCHAR expected[MAX_PATH];
  DWORD length = GetCurrentDirectoryW(MAX_PATH, expected);
  ASSERT_NE(length, 0u);
  // The separators are replaced by hand, so the expected path does not depend on the library's own
  // conversion.
  for (DWORD i = 0; i < length; ++i)
    if (expected[i] == u'\\') expected[i] = u'/';
  KrAutoValue<__KrString> current;
  ASSERT_TRUE(KrSFileGetCurrentDirectory(current.out()));
  std::u16string units(KrStringGetLength(current.get()), u'\0');
  KrStringGetChars(current.get(), KrRange{0, static_cast<uint32_t>(units.size())}, units.data());
  // On success the length Windows returns leaves out the closing nul, so it is the exact count of
  // units to compare.
  EXPECT_EQ(units, std::u16string(KrSUnits(expected), length));
}

TEST_F(FileTest, RaisesErrorsFromErrorNumbers) {
  struct Case {
    int32_t error_number;
    const char *description;
    const char *code;
  };
  // 0 names no error and gets a fixed text. The other texts are asked of strerror, as their
  // wording belongs to the C runtime.
  const Case cases[] = {{0, "Unknown error", "0"}, {ENOENT, strerror(ENOENT), "2"}, {ENOSPC, strerror(ENOSPC), "28"}};
  for (const Case &c : cases) {
    KrAutoValue<__KrString> path(KrTestString("C:/x"));
    EXPECT_FALSE(KrSFileRaiseErrnoError(path.get(), nullptr, c.error_number));
    KrAutoValue<__KrError> error(KrTestCatchError());
    ASSERT_TRUE(error);
    EXPECT_EQ(KrTestErrorMessage(error.get()), std::string("File input/output error for 'C:/x': ") + c.description);
    EXPECT_EQ(KrTestErrorInfo(error.get(), "error_code"), c.code);

    // With no path given, the message has no path in it and the info has none to offer.
    EXPECT_FALSE(KrSStreamRaiseError(nullptr, c.error_number));
    error.reset(KrTestCatchError());
    ASSERT_TRUE(error);
    EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrSStreamIOErrorTypeInfo);
    EXPECT_EQ(KrTestErrorMessage(error.get()), std::string("Stream input/output error: ") + c.description);
    EXPECT_EQ(KrTestErrorInfo(error.get(), "path"), "<none>");
  }
  // A system code of 0 is described in the same way as an error number of 0.
  EXPECT_FALSE(KrSFileRaiseSystemError(kKrEmptyString, nullptr, 0));
  KrAutoValue<__KrError> error(KrTestCatchError());
  ASSERT_TRUE(error);
  EXPECT_EQ(KrTestErrorInfo(error.get(), "description"), "Unknown error");
}

// Opens a stream in the test's folder, or fails the test.
class FileStreamTest : public FileTest {
 protected:
  __KrStream *Open(const std::string &name, uint32_t mode) {
    KrAutoValue<__KrString> path(KrTestUtf8String(In(name)));
    // Starts as null so that a failed open returns null, which callers check with ASSERT_TRUE. The
    // caller owns the stream returned and puts it in a KrAutoValue.
    __KrStream *stream = nullptr;
    EXPECT_TRUE(KrSFileCreateStream(path.get(), mode, stream)) << name << " mode " << mode;
    return stream;
  }

  // The error of opening a file in the test's folder with a mode.
  __KrError *OpenError(const std::string &name, uint32_t mode) {
    KrAutoValue<__KrString> path(KrTestUtf8String(In(name)));
    // Held in a KrAutoValue so that a stream which opens against expectation is still released.
    KrAutoValue<__KrStream> stream;
    EXPECT_FALSE(KrSFileCreateStream(path.get(), mode, stream.out()));
    return KrTestCatchError();
  }
};

TEST_F(FileStreamTest, ModeWithoutDirectionFailsQuietly) {
  // None of these modes asks to read or to write. The open answers false with no error pending,
  // unlike the other failed opens, so a caller can't count on an error to catch.
  for (uint32_t mode : {0u, 4u, 8u, 12u}) {
    KrAutoValue<__KrString> path(KrTestUtf8String(In("never")));
    KrAutoValue<__KrStream> stream;
    EXPECT_FALSE(KrSFileCreateStream(path.get(), mode, stream.out())) << mode;
    EXPECT_FALSE(KrErrorIsPending()) << mode;
  }
  // The mode has to be refused before the file system is touched, or a file would have been
  // created.
  EXPECT_EQ(GetFileAttributesW(KrSWide(Native(In("never")).c_str())), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileStreamTest, WriteTruncatesAndAppendAppends) {
  Write(In("f.txt"), "0123456789");
  {
    KrAutoValue<__KrStream> stream(Open("f.txt", kKrSFileOpenModeWrite));
    ASSERT_TRUE(stream);
    ASSERT_TRUE(KrStreamWrite(stream.get(), "ab", 2));
  }
  EXPECT_EQ(Read(In("f.txt")), "ab");
  {
    KrAutoValue<__KrStream> stream(Open("f.txt", kKrSFileOpenModeWrite | kKrSFileOpenModeAppend));
    ASSERT_TRUE(stream);
    ASSERT_TRUE(KrStreamWrite(stream.get(), "cd", 2));
    uint64_t position;
    ASSERT_TRUE(KrStreamTell(stream.get(), position));
    // Counted from the start of the file, not from where appending began: 2 bytes were there and 2
    // were written.
    EXPECT_EQ(position, 4u);
  }
  EXPECT_EQ(Read(In("f.txt")), "abcd");
  {
    // Appending to a file that does not exist creates it, even when nothing is written.
    KrAutoValue<__KrStream> stream(Open("new.txt", kKrSFileOpenModeWrite | kKrSFileOpenModeAppend));
    ASSERT_TRUE(stream);
  }
  EXPECT_EQ(Read(In("new.txt")), "");
}

TEST_F(FileStreamTest, OpenErrorsCarryTheSystemCode) {
  Write(In("exists"), "x");
  Write(In("locked"), "keep");
  ASSERT_TRUE(SetFileAttributesW(KrSWide(Native(In("locked")).c_str()), FILE_ATTRIBUTE_READONLY));
  struct Case {
    const char *name;
    uint32_t mode;
    const char *code;
  };
  // The codes are Windows' own: 2 for a file not found, 80 for one that exists already and 5 for
  // access denied. Asking for a new file is refused on an existing one with or without reading,
  // and a read-only file can't be opened for writing in either combination.
  const Case cases[] = {
      {"missing", kKrSFileOpenModeRead, "2"},
      {"exists", kKrSFileOpenModeWrite | kKrSFileOpenModeCreateNew, "80"},
      {"exists", kKrSFileOpenModeRead | kKrSFileOpenModeWrite | kKrSFileOpenModeCreateNew, "80"},
      {"locked", kKrSFileOpenModeWrite, "5"},
      {"locked", kKrSFileOpenModeRead | kKrSFileOpenModeWrite, "5"},
  };
  for (const Case &c : cases) {
    KrAutoValue<__KrError> error(OpenError(c.name, c.mode));
    ASSERT_TRUE(error) << c.name << " mode " << c.mode;
    EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrSFileIOErrorTypeInfo);
    EXPECT_EQ(KrTestErrorInfo(error.get(), "error_code"), c.code) << c.name << " mode " << c.mode;
    EXPECT_EQ(KrTestErrorMessage(error.get()).rfind("Failed to open file '" + In(c.name) + "': ", 0), 0u);
  }
  // A refused open must not have truncated the file.
  EXPECT_EQ(Read(In("locked")), "keep");
}

TEST_F(FileStreamTest, ShortReadRaisesEndOfFileAndKeepsTheBuffer) {
  Write(In("r.bin"), "0123456789");
  KrAutoValue<__KrStream> stream(Open("r.bin", kKrSFileOpenModeRead));
  ASSERT_TRUE(stream);
  // From 6 only 4 of the 10 bytes remain, so the read of 10 below must come up short.
  ASSERT_TRUE(KrStreamSeek(stream.get(), 6));
  char buffer[10];
  // A known filler, so that any byte the failed read stores would show.
  std::memset(buffer, '*', sizeof buffer);
  EXPECT_FALSE(KrStreamRead(stream.get(), buffer, 10));
  KrAutoValue<__KrError> error(KrTestCatchError());
  ASSERT_TRUE(error);
  EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrSStreamEndOfFileErrorTypeInfo);
  EXPECT_EQ(KrTestErrorMessage(error.get()), "Reached end of file while reading from stream");
  // A short read is all or nothing: even the 4 bytes that were there are not handed over.
  EXPECT_EQ(std::string(buffer, 10), "**********");
  bool finished = false;
  // The failed read still leaves the stream at its end. Seeking back makes it usable again, as the
  // next lines show: 3 bytes from 2 are "234", and the position is then 5.
  ASSERT_TRUE(KrStreamIsFinished(stream.get(), finished));
  EXPECT_TRUE(finished);

  ASSERT_TRUE(KrStreamSeek(stream.get(), 2));
  ASSERT_TRUE(KrStreamRead(stream.get(), buffer, 3));
  EXPECT_EQ(std::string(buffer, 3), "234");
  uint64_t position;
  ASSERT_TRUE(KrStreamTell(stream.get(), position));
  EXPECT_EQ(position, 5u);
}

TEST_F(FileStreamTest, ReadWriteStreamAppendsAndReadsBack) {
  const std::string name = "æ¥æ¬.dat";
  // The file does not exist yet, and opening it for both reading and writing creates it.
  KrAutoValue<__KrStream> stream(Open(name, kKrSFileOpenModeRead | kKrSFileOpenModeWrite));
  ASSERT_TRUE(stream);
  ASSERT_TRUE(KrStreamWriteUInt32(stream.get(), 0x01020304));
  // Going back to the start before writing shows that the position does not matter to a write: the
  // "!" lands after the 4 bytes of the integer. Had it gone to 0, the value read back would be
  // changed.
  ASSERT_TRUE(KrStreamSeek(stream.get(), 0));
  ASSERT_TRUE(KrStreamWrite(stream.get(), "!", 1));
  ASSERT_TRUE(KrStreamSeek(stream.get(), 0));
  uint32_t value;
  ASSERT_TRUE(KrStreamReadUInt32(stream.get(), value));
  EXPECT_EQ(value, 0x01020304u);
  uint8_t last;
  ASSERT_TRUE(KrStreamReadUInt8(stream.get(), last));
  EXPECT_EQ(last, '!');
  // 2 to the power of 63 is one more than a signed 64-bit offset can hold, so the seek has to fail
  // with an error and not wrap around.
  EXPECT_FALSE(KrStreamSeek(stream.get(), uint64_t{1} << 63));
  KrAutoValue<__KrError> error(KrTestCatchError());
  ASSERT_TRUE(error);
  EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrSStreamIOErrorTypeInfo);
  EXPECT_EQ(KrTestErrorMessage(error.get()).rfind("Failed to seek in stream: ", 0), 0u);
}

TEST_F(FileStreamTest, OpenStreamKeepsTheFileUnshared) {
  KrAutoValue<__KrStream> stream(Open("held.txt", kKrSFileOpenModeWrite));
  ASSERT_TRUE(stream);
  KrAutoValue<__KrString> path(KrTestUtf8String(In("held.txt")));
  KrAutoValue<__KrData> data;
  EXPECT_FALSE(KrSFileGetContents(path.get(), data.out()));
  KrAutoValue<__KrError> error(KrTestCatchError());
  ASSERT_TRUE(error);
  // Windows' code for a sharing violation: even reading is refused while the stream is open.
  EXPECT_EQ(KrTestErrorInfo(error.get(), "error_code"), "32");
  // Releasing the stream closes the file, and the same read then succeeds and finds it empty.
  stream.reset();
  EXPECT_EQ(Read(In("held.txt")), "");
}

TEST_F(FileStreamTest, StandardStreamsAreCached) {
  KrAutoValue<__KrStream> first;
  KrAutoValue<__KrStream> second;
  ASSERT_TRUE(KrSStreamGetStandardOutput(first.out()));
  ASSERT_TRUE(KrSStreamGetStandardOutput(second.out()));
  // The same object and not merely an equal one, so both variables share one stream.
  EXPECT_EQ(first.get(), second.get());
  KrAutoValue<__KrStream> error_stream;
  KrAutoValue<__KrStream> input;
  ASSERT_TRUE(KrSStreamGetStandardError(error_stream.out()));
  ASSERT_TRUE(KrSStreamGetStandardInput(input.out()));
  EXPECT_NE(error_stream.get(), first.get());
  EXPECT_NE(input.get(), first.get());
  // 22 counts the line break but not the closing nul.
  EXPECT_TRUE(KrStreamWrite(first.get(), "standard output works\n", 22));
}

}  // namespace
