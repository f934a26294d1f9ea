// The handle stream over real Windows pipes and files: reads that never
// block on a pipe, short reads at a file's end, the byte given back, seeks,
// truncation, failures kept for scripts, and the standard streams of this
// process and of a child started with none.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/win32/handle-stream-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// The argument that has this program play the child without standard input.
const char kNoInputChild[] = "--child-without-standard-input";

// A test string from UTF-16 units, released at the end of its scope.
struct Held {
  __KrString *string = nullptr;
  explicit Held(const std::u16string &units) {
    EXPECT_TRUE(KrStringCreateWithChars(units.data(), static_cast<uint32_t>(units.size()), string));
  }
  ~Held() {
    if (string != nullptr) KrValueRelease(string);
  }
};

LPCWSTR W(const std::u16string &units) { return reinterpret_cast<LPCWSTR>(units.c_str()); }

std::string Text(const char *bytes, uint32_t count) { return std::string(bytes, count); }

class HandleStreamTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTheSystem = KrSystemInterfaceCreate();
    char16_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp)), 0u);
    static uint32_t s_serial = 0;
    std::string serial = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++s_serial);
    m_path = std::u16string(temp) + u"kr-handle-stream-\u00e9-" + std::u16string(serial.begin(), serial.end());
  }

  void TearDown() override {
    DeleteFileW(W(m_path));
    KrFoundationTest::TearDown();
  }

  void makeFile(const std::string &bytes) {
    HANDLE file = CreateFileW(W(m_path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    EXPECT_EQ(written, bytes.size());
    CloseHandle(file);
  }

  // Opened as scripts open files; a handle stream whatever the mode.
  KrStream *open(uint32_t mode) {
    Held path(m_path);
    KrStream *stream = KrTheSystem->openFile(path.string, mode);
    EXPECT_NE(dynamic_cast<KrWin32HandleStream *>(stream), nullptr);
    return stream;
  }

  std::u16string m_path;
};

struct Pipe {
  HANDLE read = nullptr, write = nullptr;
  Pipe() { EXPECT_TRUE(CreatePipe(&read, &write, nullptr, 0)); }
  ~Pipe() {
    if (read != nullptr) CloseHandle(read);
    closeWriter();
  }
  void put(const char *bytes) {
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(write, bytes, static_cast<DWORD>(std::strlen(bytes)), &written, nullptr));
  }
  void closeWriter() {
    if (write != nullptr) CloseHandle(write);
    write = nullptr;
  }
};

TEST_F(HandleStreamTest, PipeReadsGiveWhatWaitsAndEndOnceTheWriterHasGone) {
  Pipe pipe;
  KrStream *stream = KrWin32HandleStreamCreate(pipe.read, true, true);
  ASSERT_NE(stream, nullptr);
  pipe.read = nullptr;
  char bytes[16] = {};
  uint32_t got = 99;
  EXPECT_TRUE(stream->read(bytes, sizeof bytes, got));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(stream->isEOF());

  pipe.put("abc");
  EXPECT_TRUE(stream->read(bytes, 2, got));
  EXPECT_EQ(Text(bytes, got), "ab");
  // The byte given back comes first, then what waits, never more.
  EXPECT_TRUE(stream->putBack('b'));
  EXPECT_FALSE(stream->putBack('x'));
  EXPECT_TRUE(stream->read(bytes, sizeof bytes, got));
  EXPECT_EQ(Text(bytes, got), "bc");
  EXPECT_TRUE(stream->putBack('c'));
  EXPECT_TRUE(stream->read(bytes, sizeof bytes, got));
  EXPECT_EQ(Text(bytes, got), "c");

  // What the writer left before it went is still read.
  pipe.put("de");
  pipe.closeWriter();
  EXPECT_TRUE(stream->read(bytes, sizeof bytes, got));
  EXPECT_EQ(Text(bytes, got), "de");
  EXPECT_FALSE(stream->isEOF());
  got = 99;
  EXPECT_FALSE(stream->read(bytes, sizeof bytes, got));
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(stream->isEOF());
  EXPECT_EQ(KrStreamReadSome(bytes, 1, stream, got), kKrIOStatusEndOfData);
  stream->close();
}

TEST_F(HandleStreamTest, FileReadsStopAtTheEndWithWhatWasThere) {
  makeFile("0123456789");
  KrStream *stream = open(kKrSystemFileRead);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->getFileSize(), 10u);
  char bytes[32] = {};
  uint32_t got = 0;
  EXPECT_TRUE(stream->read(bytes, 4, got));
  EXPECT_EQ(Text(bytes, got), "0123");
  EXPECT_FALSE(stream->isEOF());
  EXPECT_TRUE(stream->read(bytes, sizeof bytes, got));
  EXPECT_EQ(Text(bytes, got), "456789");
  EXPECT_TRUE(stream->isEOF());
  EXPECT_TRUE(stream->read(bytes, 1, got));
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(stream->isEOF());
  // A byte given back at the end is all a longer read finds.
  EXPECT_TRUE(stream->putBack('9'));
  EXPECT_FALSE(stream->read(bytes, 3, got));
  EXPECT_EQ(Text(bytes, got), "9");
  EXPECT_TRUE(stream->isEOF());
  stream->close();
}

TEST_F(HandleStreamTest, ReadsLongerThanOnePieceArriveWhole) {
  std::string content(9u << 20, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 4093);
  makeFile(content);
  KrStream *stream = open(kKrSystemFileRead);
  ASSERT_NE(stream, nullptr);
  std::string back(content.size() + 5, '\0');
  uint32_t got = 0;
  EXPECT_TRUE(stream->read(back.data(), static_cast<uint32_t>(back.size()), got));
  EXPECT_EQ(got, content.size());
  EXPECT_TRUE(stream->isEOF());
  back.resize(got);
  EXPECT_TRUE(back == content);
  stream->close();
}

TEST_F(HandleStreamTest, TheByteGivenBackCountsInThePositionUntilRead) {
  makeFile("0123456789");
  KrStream *stream = open(kKrSystemFileRead);
  ASSERT_NE(stream, nullptr);
  char bytes[8] = {};
  uint32_t got = 0;
  EXPECT_TRUE(stream->seek(2, kKrStreamFromStart));
  EXPECT_TRUE(stream->read(bytes, 3, got));
  EXPECT_EQ(Text(bytes, got), "234");
  EXPECT_EQ(stream->tell(), 5u);
  EXPECT_TRUE(stream->putBack('Z'));
  EXPECT_FALSE(stream->putBack('Y'));
  EXPECT_EQ(stream->tell(), 4u);
  EXPECT_TRUE(stream->read(bytes, 2, got));
  EXPECT_EQ(Text(bytes, got), "Z5");
  EXPECT_EQ(stream->tell(), 6u);
  // A seek from here counts from the stream's position and drops the byte.
  EXPECT_TRUE(stream->putBack('Z'));
  EXPECT_TRUE(stream->seek(-1, kKrStreamFromCurrent));
  EXPECT_EQ(stream->tell(), 4u);
  EXPECT_TRUE(stream->read(bytes, 1, got));
  EXPECT_EQ(Text(bytes, got), "4");
  EXPECT_TRUE(stream->seek(-3, kKrStreamFromEnd));
  EXPECT_TRUE(stream->read(bytes, 3, got));
  EXPECT_EQ(Text(bytes, got), "789");
  EXPECT_TRUE(stream->seek(7, 5));
  EXPECT_EQ(stream->tell(), 7u);
  EXPECT_TRUE(stream->seek(-1, -9));
  EXPECT_EQ(stream->tell(), 9u);
  EXPECT_FALSE(stream->seek(-20, kKrStreamFromStart));
  EXPECT_NE(stream->getFilePointer(), nullptr);
  void *r_buffer = nullptr;
  uint64_t r_length = 0;
  EXPECT_FALSE(stream->takeBuffer(r_buffer, r_length));
  stream->close();
}

TEST_F(HandleStreamTest, WritesAndTruncationHappenAtTheStreamsPosition) {
  KrStream *stream = open(kKrSystemFileUpdate);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->write("hello world", 11));
  EXPECT_EQ(stream->getFileSize(), 11u);
  EXPECT_TRUE(stream->seek(0, kKrStreamFromStart));
  char bytes[16] = {};
  uint32_t got = 0;
  EXPECT_TRUE(stream->read(bytes, 1, got));
  EXPECT_TRUE(stream->putBack('h'));
  EXPECT_TRUE(stream->write("J", 1));
  EXPECT_EQ(stream->tell(), 1u);
  EXPECT_TRUE(stream->seek(5, kKrStreamFromStart));
  EXPECT_TRUE(stream->truncate());
  EXPECT_EQ(stream->getFileSize(), 5u);
  EXPECT_TRUE(stream->sync());
  EXPECT_TRUE(stream->flush());
  EXPECT_TRUE(stream->seek(0, kKrStreamFromStart));
  EXPECT_TRUE(stream->read(bytes, sizeof bytes, got));
  EXPECT_EQ(Text(bytes, got), "Jello");
  // Truncating over a byte given back cuts where the stream is.
  EXPECT_TRUE(stream->putBack('o'));
  EXPECT_TRUE(stream->truncate());
  EXPECT_EQ(stream->getFileSize(), 4u);
  stream->close();
}

TEST_F(HandleStreamTest, FailuresAreFalseAndKeepTheSystemError) {
  makeFile("read only");
  KrStream *stream = open(kKrSystemFileRead);
  ASSERT_NE(stream, nullptr);
  KrTheSystem->setErrno(0);
  EXPECT_FALSE(stream->write("x", 1));
  EXPECT_EQ(KrTheSystem->getErrno(), ERROR_ACCESS_DENIED);
  KrTheSystem->setErrno(0);
  EXPECT_FALSE(stream->truncate());
  EXPECT_NE(KrTheSystem->getErrno(), 0);
  stream->close();

  // A write-only file cannot be read.
  stream = open(kKrSystemFileAppend);
  ASSERT_NE(stream, nullptr);
  char bytes[4];
  uint32_t got = 99;
  KrTheSystem->setErrno(0);
  EXPECT_FALSE(stream->read(bytes, sizeof bytes, got));
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(KrTheSystem->getErrno(), ERROR_ACCESS_DENIED);
  stream->close();

  // Peeking at a handle that is no pipe is an error, not an end.
  HANDLE file = CreateFileW(W(m_path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  stream = KrWin32HandleStreamCreate(file, true, true);
  ASSERT_NE(stream, nullptr);
  KrTheSystem->setErrno(0);
  EXPECT_FALSE(stream->read(bytes, sizeof bytes, got));
  EXPECT_FALSE(stream->isEOF());
  EXPECT_NE(KrTheSystem->getErrno(), 0);
  stream->close();
}

TEST_F(HandleStreamTest, WritingToTheStandardInputDoesNothing) {
  Pipe pipe;
  KrStream *stream = KrWin32HandleStreamCreate(pipe.read, true, false);
  ASSERT_NE(stream, nullptr);
  KrStream *saved = KrStandardInputStream;
  KrStandardInputStream = stream;
  EXPECT_TRUE(stream->write("ignored", 7));
  KrStandardInputStream = saved;
  DWORD waiting = 99;
  EXPECT_TRUE(PeekNamedPipe(pipe.read, nullptr, 0, nullptr, &waiting, nullptr));
  EXPECT_EQ(waiting, 0u);
  // Over the read end anywhere else, the write fails.
  EXPECT_FALSE(stream->write("x", 1));
  stream->close();
}

// The standard input as the process has it: a pipe is read without
// blocking, a file redirected to it, which cannot be asked what waits, is
// read as a file; either is left open when the stream closes.
TEST_F(HandleStreamTest, StandardInputFromAPipeOrAFile) {
  HANDLE saved = GetStdHandle(STD_INPUT_HANDLE);
  Pipe pipe;
  ASSERT_TRUE(SetStdHandle(STD_INPUT_HANDLE, pipe.read));
  KrStream *stream = KrTheSystem->openStandardStream(kKrSystemStandardInput);
  ASSERT_NE(stream, nullptr);
  char bytes[8] = {};
  uint32_t got = 99;
  EXPECT_TRUE(stream->read(bytes, sizeof bytes, got));
  EXPECT_EQ(got, 0u);
  pipe.put("line\n");
  EXPECT_TRUE(stream->read(bytes, sizeof bytes, got));
  EXPECT_EQ(Text(bytes, got), "line\n");
  EXPECT_EQ(stream->getFilePointer(), pipe.read);
  stream->close();
  DWORD flags;
  EXPECT_TRUE(GetHandleInformation(pipe.read, &flags));

  // A pipe whose writer has gone before it was opened has simply ended.
  pipe.closeWriter();
  stream = KrTheSystem->openStandardStream(kKrSystemStandardInput);
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(stream->read(bytes, sizeof bytes, got));
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(stream->isEOF());
  stream->close();

  makeFile("from a file");
  HANDLE file = CreateFileW(W(m_path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetStdHandle(STD_INPUT_HANDLE, file));
  stream = KrTheSystem->openStandardStream(kKrSystemStandardInput);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->read(bytes, 4, got));
  EXPECT_EQ(Text(bytes, got), "from");
  stream->close();
  EXPECT_TRUE(GetHandleInformation(file, &flags));
  CloseHandle(file);
  SetStdHandle(STD_INPUT_HANDLE, saved);
}

std::string ProgramPath() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length);
}

// A child given no standard input at all has no standard input stream;
// its exit code says what it found.
TEST_F(HandleStreamTest, AProcessWithoutStandardInputHasNoStream) {
  // Under Winelib the image is NAME.exe.so, and NAME.exe a launcher.
  std::string program = ProgramPath();
  if (program.size() < 3 || program.compare(program.size() - 3, 3, ".so") != 0) program += ".so";
  std::string line = "\"" + program + "\" " + kNoInputChild;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                             &process));
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 99;
  EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &code));
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  EXPECT_EQ(code, 0u) << "1: the child had a standard input stream";
}

int NoInputChild() {
  if (GetStdHandle(STD_INPUT_HANDLE) != nullptr) return 2;
  KrStream *stream = KrSystemInterfaceCreate()->openStandardStream(kKrSystemStandardInput);
  if (stream == nullptr) return 0;
  stream->close();
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], kNoInputChild) == 0) return NoInputChild();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
