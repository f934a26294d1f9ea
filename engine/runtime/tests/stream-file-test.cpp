// File streams over POSIX file descriptors, standing in for the platform's
// handles: round trips, reads past the end, the put-back slot, pipes, and
// opening through a system object.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/runtime/stream.h"
#include "engine/runtime/tests/posix-files.h"
#include "engine/runtime/system.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// The process id keeps test programs that run at the same time apart, and the leaf separates the
// fixtures of this one.
std::string TemporaryPath(const char *leaf) {
  const char *folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr ? folder : "/tmp") + "/kr-stream-file-test-" + std::to_string(getpid()) +
         "-" + leaf;
}

// Reads through a separate descriptor, so it sees what reached the file and not what the stream
// believes. A file that cannot be opened gives "".
std::string Contents(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

KrStream *OpenStream(const std::string &path, int flags, uint32_t piece = UINT32_MAX) {
  int descriptor = open(path.c_str(), flags, 0600);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a stream.
  EXPECT_GE(descriptor, 0) << path;
  return KrFileStreamCreate(new KrPosixHandle(descriptor, false, piece));
}

class FileStreamTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so no file stays behind.
  void TearDown() override { unlink(path_.c_str()); }
  std::string path_ = TemporaryPath("file");
};

TEST_F(FileStreamTest, RoundTripsAndReadsPastTheEnd) {
  KrStream *stream = OpenStream(path_, O_RDWR | O_CREAT | O_TRUNC, 3);
  ASSERT_EQ(KrStreamWriteItems("0123456789", 1, 10, stream), kKrIOStatusSuccess);
  EXPECT_EQ(KrStreamFlush(stream), kKrIOStatusSuccess);
  EXPECT_EQ(Contents(path_), "0123456789");
  EXPECT_EQ(KrStreamGetLength(stream), 10u);
  EXPECT_TRUE(KrStreamIsAtEnd(stream));
  ASSERT_EQ(KrStreamSeekTo(stream, 0), kKrIOStatusSuccess);
  char buffer[16];
  // Pieces of 3 bytes are gathered until the count is reached.
  ASSERT_EQ(KrStreamReadExact(buffer, 8, stream), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(buffer, 8), "01234567");
  uint32_t got;
  // At position 8 only 2 of the 4 bytes exist. They are delivered along with the end-of-data
  // status, so a caller must look at the count even when the status is not success.
  EXPECT_EQ(KrStreamReadSome(buffer, 4, stream, got), kKrIOStatusEndOfData);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(std::string(buffer, 2), "89");
  ASSERT_EQ(KrStreamSeekFromEnd(stream, -4), kKrIOStatusSuccess);
  // From position 6 only 4 bytes remain. An exact read treats that as an error, where
  // KrStreamReadSome would report the end.
  EXPECT_EQ(KrStreamReadExact(buffer, 5, stream), kKrIOStatusError);
  // Two bytes at offset 1 turn "0123" into "0AB3". The write then puts the position back to 10,
  // where the failed read had left it.
  ASSERT_EQ(KrStreamWriteAt("AB", 2, 1, stream), kKrIOStatusSuccess);
  EXPECT_EQ(KrStreamGetPosition(stream), 10u);
  ASSERT_EQ(KrStreamSeekTo(stream, 5), kKrIOStatusSuccess);
  // Truncation cuts at the position, so 5 bytes stay: "0AB34".
  ASSERT_EQ(KrStreamTruncate(stream), kKrIOStatusSuccess);
  EXPECT_EQ(KrStreamSync(stream), kKrIOStatusSuccess);
  KrStreamClose(stream);
  EXPECT_EQ(Contents(path_), "0AB34");
}

TEST_F(FileStreamTest, AByteGivenBackIsReadAgain) {
  KrStream *stream = OpenStream(path_, O_RDWR | O_CREAT | O_TRUNC);
  ASSERT_EQ(KrStreamWriteItems("abcdef", 1, 6, stream), kKrIOStatusSuccess);
  ASSERT_EQ(KrStreamSeekTo(stream, 0), kKrIOStatusSuccess);
  char buffer[4];
  ASSERT_EQ(KrStreamReadExact(buffer, 2, stream), kKrIOStatusSuccess);
  ASSERT_EQ(KrStreamPutBack('b', stream), kKrIOStatusSuccess);
  // There is room for a single byte given back, and it is still waiting to be read.
  EXPECT_EQ(KrStreamPutBack('a', stream), kKrIOStatusError);
  // The waiting byte counts as unread: 2 bytes were read and 1 returned, although the descriptor
  // itself stands at 2.
  EXPECT_EQ(KrStreamGetPosition(stream), 1u);
  // The first byte comes from the slot and the other two from the file, which leaves the position
  // at 4.
  ASSERT_EQ(KrStreamReadExact(buffer, 3, stream), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(buffer, 3), "bcd");
  // Writing after a byte was given back lands at the stream's position.
  ASSERT_EQ(KrStreamPutBack('d', stream), kKrIOStatusSuccess);
  // Giving back 'd' moved the position from 4 to 3, so "XY" replaces "de" and ends at 5. Writing
  // at the descriptor's position instead would have replaced "ef".
  ASSERT_EQ(KrStreamWriteItems("XY", 1, 2, stream), kKrIOStatusSuccess);
  EXPECT_EQ(KrStreamGetPosition(stream), 5u);
  // A relative seek counts from the stream's position too.
  ASSERT_EQ(KrStreamPutBack('Y', stream), kKrIOStatusSuccess);
  // The position is 4 after the put-back, so the seek lands on 3, the start of "XY". Counted from
  // the descriptor's 5 it would land on 4.
  ASSERT_EQ(KrStreamSeekBy(stream, -1), kKrIOStatusSuccess);
  ASSERT_EQ(KrStreamReadExact(buffer, 2, stream), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(buffer, 2), "XY");
  KrStreamClose(stream);
  EXPECT_EQ(Contents(path_), "abcXYf");
}

TEST_F(FileStreamTest, TheStandardInputStreamSwallowsWrites) {
  KrStream *stream = OpenStream(path_, O_RDWR | O_CREAT | O_TRUNC);
  KrStream *saved = KrStandardInputStream;
  KrStandardInputStream = stream;
  // A write to the stream that serves as standard input reports success but stores nothing, which
  // the length of 0 below confirms.
  EXPECT_EQ(KrStreamWriteItems("ignored", 1, 7, stream), kKrIOStatusSuccess);
  EXPECT_TRUE(stream->write("ignored", 7));
  // The global has to be put back before the stream is closed, or it would point to a closed
  // stream.
  KrStandardInputStream = saved;
  EXPECT_EQ(KrStreamGetLength(stream), 0u);
  void *buffer;
  uint64_t length;
  // A file stream has no memory block to hand over.
  EXPECT_FALSE(stream->takeBuffer(buffer, length));
  KrStreamClose(stream);
}

TEST(PipeStreamTest, ReadsWhatIsThereAndEndsWhenClosed) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  KrStream *stream = KrFileStreamCreate(new KrPosixHandle(ends[0], true));
  ASSERT_EQ(write(ends[1], "abc", 3), 3);
  char buffer[10];
  uint32_t got;
  // Asks for 10 and gets the 3 that are there. The writing end is still open, so waiting for the
  // rest would block forever.
  ASSERT_EQ(KrStreamReadSome(buffer, 10, stream, got), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(buffer, got), "abc");
  ASSERT_EQ(KrStreamPutBack('c', stream), kKrIOStatusSuccess);
  ASSERT_EQ(write(ends[1], "d", 1), 1);
  // One read joins the byte given back with the byte newly in the pipe.
  ASSERT_EQ(KrStreamReadSome(buffer, 10, stream, got), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(buffer, got), "cd");
  EXPECT_EQ(KrStreamGetLength(stream), 0u);
  // Reads report the end only once the last writing descriptor is closed; until then an empty pipe
  // makes them wait.
  close(ends[1]);
  EXPECT_FALSE(stream->read(buffer, 10, got));
  EXPECT_TRUE(stream->isEOF());
  EXPECT_EQ(KrStreamReadSome(buffer, 10, stream, got), kKrIOStatusEndOfData);
  KrStreamClose(stream);
}

class FileOpenTest : public KrFoundationTest {
 protected:
  // Puts the POSIX system in place of the current one before any test opens a file, and creates
  // the file with 8 known bytes.
  void SetUp() override {
    saved_ = KrTheSystem.get();
    KrTheSystem = &system_;
    std::ofstream(path_, std::ios::binary) << "existing";
    path_string_ = KrTestString(path_.c_str());
  }
  void TearDown() override {
    KrValueRelease(path_string_);
    // system_ is destroyed with the fixture, so the global must stop pointing to it here.
    KrTheSystem = saved_;
    unlink(path_.c_str());
    KrFoundationTest::TearDown();
  }

  KrPosixSystem system_;
  KrSystemInterface *saved_ = nullptr;
  std::string path_ = TemporaryPath("open");
  __KrString *path_string_ = nullptr;
};

TEST_F(FileOpenTest, AppendingStartsAtTheEnd) {
  // The offset of 3 is ignored when appending: the stream starts at 8, the length of "existing".
  KrStream *stream = KrFileOpen(path_string_, kKrSystemFileAppend, false, false, 3);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(KrStreamGetPosition(stream), 8u);
  ASSERT_EQ(KrStreamWriteItems("+more", 1, 5, stream), kKrIOStatusSuccess);
  KrStreamClose(stream);
  EXPECT_EQ(Contents(path_), "existing+more");
}

TEST_F(FileOpenTest, OtherModesStartAtTheOffset) {
  // In this mode the offset counts, so skipping "exi" leaves "sting".
  KrStream *stream = KrFileOpen(path_string_, kKrSystemFileRead, false, false, 3);
  ASSERT_NE(stream, nullptr);
  char buffer[5];
  ASSERT_EQ(KrStreamReadExact(buffer, 5, stream), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(buffer, 5), "sting");
  KrStreamClose(stream);
}

TEST_F(FileOpenTest, MapsOnlyWhenAskedAndAllowed) {
  struct Case {
    bool map_if_enabled;
    bool always_map;
    uint8_t allowed;
    bool mapped;
  };
  // map_if_enabled needs the global setting, so it maps in the second row but not in the third.
  // always_map maps even with the setting off, as the last row shows.
  const Case kCases[] = {
      {false, false, 1, false}, {true, false, 1, true}, {true, false, 0, false}, {false, true, 0, true},
  };
  for (const Case &c : kCases) {
    KrUseMemoryMappedFiles = c.allowed;
    KrStream *stream = KrFileOpen(path_string_, kKrSystemFileRead, c.map_if_enabled, c.always_map, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(system_.mapped, c.mapped);
    KrStreamClose(stream);
  }
  // The setting is process-wide and the last row leaves it at 0, so it is turned on again for the
  // tests that follow.
  KrUseMemoryMappedFiles = 1;
}

TEST_F(FileOpenTest, AFileThatCannotOpenGivesNull) {
  __KrString *missing = KrTestString((path_ + "-missing").c_str());
  // Reading must not create the file, and the null has to pass through as a plain result that the
  // caller checks.
  EXPECT_EQ(KrFileOpen(missing, kKrSystemFileRead, false, false, 0), nullptr);
  EXPECT_EQ(KrFileOpenNative(missing, kKrSystemFileRead), nullptr);
  KrValueRelease(missing);
  KrStream *stream = KrFileOpenNative(path_string_, kKrSystemFileRead);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(KrStreamGetLength(stream), 8u);
  KrStreamClose(stream);
}

}  // namespace
