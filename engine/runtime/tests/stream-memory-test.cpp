// Memory streams and the status-code wrappers: round trips, short reads
// (status 3), null streams and aborts (status 2), and mark detection.
#include "engine/runtime/stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The array also holds a terminating zero, so the tests pass 10 as the length to keep it out of
// the stream.
const char kTen[] = "0123456789";

// Closes the stream at the end of a test.
struct Closer {
  KrStream *stream;
  ~Closer() { KrStreamClose(stream); }
};

TEST(MemoryStreamTest, AShortReadSetsTheEndFlag) {
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(kTen, 10);
  Closer closer{stream};
  char buffer[4];
  ASSERT_EQ(KrStreamSeekTo(stream, 8), kKrIOStatusSuccess);
  uint32_t got;
  // A short read succeeds here, with the count and the end flag telling what happened: from
  // position 8, 2 of 4 bytes.
  EXPECT_TRUE(stream->read(buffer, 4, got));
  EXPECT_EQ(got, 2u);
  EXPECT_TRUE(stream->isEOF());
  EXPECT_EQ(std::string(buffer, 2), "89");
  ASSERT_EQ(KrStreamSeekTo(stream, 8), kKrIOStatusSuccess);
  // A seek clears the end flag, even one to a position from which the next read falls short again.
  EXPECT_FALSE(stream->isEOF());
  // The same short read through the exact wrapper is an error, since 4 bytes were required.
  EXPECT_EQ(KrStreamReadExact(buffer, 4, stream), kKrIOStatusError);
  ASSERT_EQ(KrStreamSeekTo(stream, 8), kKrIOStatusSuccess);
  EXPECT_EQ(KrStreamReadSome(buffer, 4, stream, got), kKrIOStatusEndOfData);
  EXPECT_EQ(got, 2u);
  EXPECT_TRUE(KrStreamIsAtEnd(stream));
  // A further read at the end keeps its status and now delivers nothing, so a loop must stop on
  // the status or on a count of 0.
  EXPECT_EQ(KrStreamReadSome(buffer, 4, stream, got), kKrIOStatusEndOfData);
  EXPECT_EQ(got, 0u);
}

TEST(MemoryStreamTest, SeeksStayWithinTheContents) {
  struct Case {
    int64_t offset;
    int32_t origin;
    bool succeeds;
    uint64_t position;  // afterwards, from a start at 4
  };
  // Positions 0 to 10 are valid, the end included, and a refused seek stays at 4. Unnamed origins
  // go by sign: 7 counts from the start, so 3 gives 3, and -9 counts from the end, so -3 gives 7.
  // The two extreme offsets must be refused without the sum wrapping into range; INT64_MAX added
  // to 10 does not fit 64 bits.
  const Case kCases[] = {
      {10, kKrStreamFromStart, true, 10}, {11, kKrStreamFromStart, false, 4}, {-1, kKrStreamFromStart, false, 4},
      {0, kKrStreamFromEnd, true, 10},    {-10, kKrStreamFromEnd, true, 0},   {-11, kKrStreamFromEnd, false, 4},
      {1, kKrStreamFromEnd, false, 4},    {6, kKrStreamFromCurrent, true, 10}, {-4, kKrStreamFromCurrent, true, 0},
      {-5, kKrStreamFromCurrent, false, 4}, {3, 7, true, 3},                  {-3, -9, true, 7},
      {INT64_MIN, kKrStreamFromCurrent, false, 4}, {INT64_MAX, kKrStreamFromEnd, false, 4},
  };
  for (const Case &c : kCases) {
    // Every row gets a fresh stream, so that no row depends on where the one before ended.
    KrMemoryStream *stream = KrMemoryStreamCreateWithData(kTen, 10);
    ASSERT_TRUE(stream->seek(4, kKrStreamFromStart));
    EXPECT_EQ(stream->seek(c.offset, c.origin), c.succeeds) << c.offset << " " << c.origin;
    EXPECT_EQ(stream->tell(), c.position) << c.offset << " " << c.origin;
    stream->close();
  }
}

TEST(MemoryStreamTest, PutBackStepsBackOneByte) {
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(kTen, 10);
  Closer closer{stream};
  // At position 0 there is no byte to step back over.
  EXPECT_EQ(KrStreamPutBack('x', stream), kKrIOStatusError);
  ASSERT_EQ(KrStreamSeekTo(stream, 5), kKrIOStatusSuccess);
  EXPECT_EQ(KrStreamPutBack('4', stream), kKrIOStatusSuccess);
  char byte;
  ASSERT_EQ(KrStreamReadExact(&byte, 1, stream), kKrIOStatusSuccess);
  EXPECT_EQ(byte, '4');
}

TEST(MemoryStreamTest, ABorrowedBlockIsReadOnly) {
  char block[] = "abc";
  // The stream works on the caller's block itself, as the equal pointers at the end show, so the
  // block has to outlive it.
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(block, 3);
  Closer closer{stream};
  EXPECT_EQ(KrStreamWriteItems("x", 1, 1, stream), kKrIOStatusError);
  EXPECT_EQ(KrStreamTruncate(stream), kKrIOStatusError);
  void *taken;
  uint64_t length;
  // Taking the buffer would give the caller a block to free that the stream never owned.
  EXPECT_FALSE(stream->takeBuffer(taken, length));
  EXPECT_STREQ(block, "abc");
  EXPECT_EQ(stream->getFileSize(), 3u);
  EXPECT_EQ(stream->getFilePointer(), block);
}

TEST(MemoryStreamTest, GrowsInStepsStrictlyAboveWhatIsNeeded) {
  struct Case {
    uint32_t written;
    uint64_t capacity;
  };
  // The capacity is (written / 4096 + 1) * 4096 with whole division. 4095 bytes fit in 4096, but
  // exactly 4096 already need 8192, and 10000 give (2 + 1) * 4096 = 12288.
  const Case kCases[] = {{1, 4096}, {4095, 4096}, {4096, 8192}, {8191, 8192}, {10000, 12288}};
  for (const Case &c : kCases) {
    KrMemoryStream *stream = KrMemoryStreamCreate();
    std::vector<char> bytes(c.written, 'z');
    ASSERT_EQ(KrStreamWriteItems(bytes.data(), 1, c.written, stream), kKrIOStatusSuccess);
    EXPECT_EQ(stream->capacity(), c.capacity) << c.written;
    stream->close();
  }
}

// Random writes, seeks and truncations against a std::string holding the
// same contents.
TEST(MemoryStreamTest, FollowsAStringThroughWritesSeeksAndTruncations) {
  // A fixed seed makes every run take the same steps, so a failure can be repeated.
  std::mt19937 random(99);
  KrStream *stream = KrMemoryStreamCreate();
  std::string expected;
  size_t position = 0;
  for (int step = 0; step < 400; ++step) {
    switch (random() % 4) {
      // Two of the four draws write, and truncation comes up in only one of sixteen, so the
      // contents grow long enough to pass through many reallocations.
      case 0:
      case 1: {
        std::string bytes(random() % 3000, '\0');
        for (char &c : bytes) c = static_cast<char>(random());
        ASSERT_EQ(KrStreamWriteItems(bytes.data(), 1, uint32_t(bytes.size()), stream), kKrIOStatusSuccess);
        // The model grows first, so that the replacement swaps equal lengths. 6 bytes written at 5
        // into 8 make 11.
        if (position + bytes.size() > expected.size()) expected.resize(position + bytes.size());
        expected.replace(position, bytes.size(), bytes);
        position += bytes.size();
        break;
      }
      case 2:
        // The + 1 lets the seek land on the end itself, from which the next write appends.
        position = expected.empty() ? 0 : random() % (expected.size() + 1);
        ASSERT_EQ(KrStreamSeekTo(stream, int64_t(position)), kKrIOStatusSuccess);
        break;
      case 3:
        if (random() % 4 == 0) {
          ASSERT_EQ(KrStreamTruncate(stream), kKrIOStatusSuccess);
          // The position never exceeds the length, so this can only shorten the model.
          expected.resize(position);
        }
        break;
    }
    // Comparing after every step shows the step that went wrong, and not just a difference at the
    // end.
    ASSERT_EQ(KrStreamGetPosition(stream), position);
    ASSERT_EQ(KrStreamGetLength(stream), expected.size());
  }
  ASSERT_EQ(KrStreamSeekTo(stream, 0), kKrIOStatusSuccess);
  std::string read(expected.size(), '\0');
  ASSERT_EQ(KrStreamReadExact(read.data(), uint32_t(read.size()), stream), kKrIOStatusSuccess);
  EXPECT_EQ(read, expected);
  void *buffer;
  uint32_t length;
  // The wrapper ends the stream and sets the pointer to null, so there is nothing left to close.
  // The block now belongs to the caller, who releases it with free.
  ASSERT_EQ(KrMemoryStreamTakeBuffer32(stream, buffer, length), kKrIOStatusSuccess);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(std::string(static_cast<char *>(buffer), length), expected);
  std::free(buffer);
}

TEST(MemoryStreamTest, WritingInTheMiddleKeepsTheLength) {
  KrStream *stream = KrMemoryStreamCreate();
  ASSERT_EQ(KrStreamWriteItems("abcdef", 1, 6, stream), kKrIOStatusSuccess);
  // Writes 2 bytes at offset 2 and leaves the position at 6.
  ASSERT_EQ(KrStreamWriteAt("XY", 2, 2, stream), kKrIOStatusSuccess);
  EXPECT_EQ(KrStreamGetPosition(stream), 6u);
  EXPECT_EQ(KrStreamGetLength(stream), 6u);
  ASSERT_EQ(KrStreamSeekTo(stream, 4), kKrIOStatusSuccess);
  // The write starts inside the contents and runs past them: 4 + 3 = 7 becomes the new length.
  ASSERT_EQ(KrStreamWriteItems("123", 3, 1, stream), kKrIOStatusSuccess);
  EXPECT_EQ(KrStreamGetLength(stream), 7u);
  // Offset 8 lies beyond the 7 bytes. The write is refused, as filling the gap would invent a
  // byte.
  EXPECT_EQ(KrStreamWriteAt("!", 1, 8, stream), kKrIOStatusError);
  void *buffer;
  uint64_t length;
  ASSERT_EQ(KrMemoryStreamTakeBuffer(stream, buffer, length), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(static_cast<char *>(buffer), length), "abXY123");
  std::free(buffer);
}

TEST(MemoryStreamTest, WriteItemsMultipliesSizeByCount) {
  KrMemoryStream *stream = KrMemoryStreamCreate();
  Closer closer{stream};
  char items[15];
  for (int i = 0; i < 15; ++i) items[i] = static_cast<char>('a' + i);
  ASSERT_EQ(KrStreamWriteItems(items, 3, 5, stream), kKrIOStatusSuccess);
  EXPECT_EQ(stream->getFileSize(), 15u);
  // A product that does not fit 32 bits is refused rather than wrapped.
  EXPECT_EQ(KrStreamWriteItems(items, 0x10000, 0x10001, stream), kKrIOStatusError);
  // The product is 2^32 + 65536. Wrapped to 32 bits it would be 65536, far more than the 15 bytes
  // in items, so nothing may have been written.
  EXPECT_EQ(stream->getFileSize(), 15u);
}

TEST(MemoryStreamTest, TakingTheBufferEmptiesTheStream) {
  KrMemoryStream *stream = KrMemoryStreamCreate();
  ASSERT_EQ(KrStreamWriteItems("abc", 1, 3, stream), kKrIOStatusSuccess);
  void *buffer;
  uint64_t length;
  // Taking the buffer through the method keeps the stream alive but empty, at position 0 and ready
  // for new writes. The wrapper used further down ends the stream as well.
  ASSERT_TRUE(stream->takeBuffer(buffer, length));
  EXPECT_EQ(std::string(static_cast<char *>(buffer), length), "abc");
  std::free(buffer);
  EXPECT_EQ(stream->getFileSize(), 0u);
  EXPECT_EQ(stream->tell(), 0u);
  ASSERT_EQ(KrStreamWriteItems("de", 1, 2, stream), kKrIOStatusSuccess);
  // The wrapper clears the pointer it is given, which has to be a KrStream pointer. After the call
  // stream still holds the old address and must not be used.
  KrStream *reused = stream;
  ASSERT_EQ(KrMemoryStreamTakeBuffer(reused, buffer, length), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(static_cast<char *>(buffer), length), "de");
  std::free(buffer);
  // A stream that never received a byte hands over an empty block.
  KrStream *empty = KrMemoryStreamCreate();
  ASSERT_EQ(KrMemoryStreamTakeBuffer(empty, buffer, length), kKrIOStatusSuccess);
  EXPECT_EQ(length, 0u);
  std::free(buffer);
}

TEST(StreamWrapperTest, NullsAndAbortsAreErrors) {
  char buffer[4];
  uint32_t got = 7;
  EXPECT_EQ(KrStreamReadExact(buffer, 1, nullptr), kKrIOStatusError);
  EXPECT_EQ(KrStreamReadSome(buffer, 1, nullptr, got), kKrIOStatusError);
  EXPECT_EQ(KrStreamWriteItems(buffer, 1, 1, nullptr), kKrIOStatusError);
  EXPECT_EQ(KrStreamWriteAt(buffer, 1, 0, nullptr), kKrIOStatusError);
  EXPECT_EQ(KrStreamPutBack(0, nullptr), kKrIOStatusError);
  EXPECT_EQ(KrStreamTruncate(nullptr), kKrIOStatusError);
  EXPECT_EQ(KrStreamFlush(nullptr), kKrIOStatusError);
  EXPECT_EQ(KrStreamSync(nullptr), kKrIOStatusError);
  EXPECT_EQ(KrStreamSeekTo(nullptr, 0), kKrIOStatusError);
  EXPECT_EQ(KrStreamSeekBy(nullptr, 0), kKrIOStatusError);
  EXPECT_EQ(KrStreamSeekFromEnd(nullptr, 0), kKrIOStatusError);
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(kTen, 10);
  Closer closer{stream};
  // A null buffer is an error for a valid stream too.
  EXPECT_EQ(KrStreamReadExact(nullptr, 1, stream), kKrIOStatusError);
  EXPECT_EQ(KrStreamReadSome(nullptr, 1, stream, got), kKrIOStatusError);
  // While an abort is requested the wrappers refuse to read before they touch the stream, so the
  // position is still 0 afterwards.
  KrAbortRequested = 1;
  EXPECT_EQ(KrStreamReadExact(buffer, 1, stream), kKrIOStatusError);
  EXPECT_EQ(KrStreamReadSome(buffer, 1, stream, got), kKrIOStatusError);
  // The flag is global, and left set it would make the reads below fail.
  KrAbortRequested = 0;
  EXPECT_EQ(stream->tell(), 0u);
  // All 4 bytes asked for were there, so this is a success and not the end of the data.
  EXPECT_EQ(KrStreamReadSome(buffer, 4, stream, got), kKrIOStatusSuccess);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(KrStreamSeekFromEnd(stream, 0), kKrIOStatusSuccess);
  EXPECT_EQ(KrStreamGetPosition(stream), 10u);
  EXPECT_EQ(KrStreamSeekBy(stream, -3), kKrIOStatusSuccess);
  EXPECT_EQ(KrStreamGetPosition(stream), 7u);
  // A memory stream has nothing to write out, so flushing and syncing simply succeed.
  EXPECT_EQ(KrStreamFlush(stream), kKrIOStatusSuccess);
  EXPECT_EQ(KrStreamSync(stream), kKrIOStatusSuccess);
}

struct MarkCase {
  std::string bytes;
  KrFileEncoding encoding;
  // Length of the mark in bytes, 0 when there is none.
  uint32_t mark;
};

// Bytes that contain zeros are built with an explicit length, or the string would stop at the
// first one. FF FE begins two marks: followed by two zero bytes the longer one wins, while with a
// single zero byte it stays the 2-byte mark. An incomplete mark counts as none. The literal before
// "abc" is split because a, b and c would otherwise be read as part of the hex escape.
const MarkCase kMarkCases[] = {
    {std::string("\xFF\xFE\x41\x00", 4), kKrFileEncodingUtf16LE, 2},
    {std::string("\xFF\xFE\x00\x00", 4), kKrFileEncodingUtf32LE, 4},
    {std::string("\xFF\xFE\x00", 3), kKrFileEncodingUtf16LE, 2},
    {std::string("\x00\x00\xFE\xFF", 4), kKrFileEncodingUtf32BE, 4},
    {std::string("\xFE\xFF\x00\x41", 4), kKrFileEncodingUtf16BE, 2},
    {std::string("\xFE\xFF", 2), kKrFileEncodingUtf16BE, 2},
    {std::string("\xEF\xBB\xBF" "abc", 6), kKrFileEncodingUtf8, 3},
    {std::string("\xEF\xBB", 2), kKrFileEncodingNative, 0},
    {std::string("\xFF", 1), kKrFileEncodingNative, 0},
    {"plain", kKrFileEncodingNative, 0},
    {"", kKrFileEncodingNative, 0},
};

TEST(FileEncodingTest, DetectsByteOrderMarks) {
  for (const MarkCase &c : kMarkCases) {
    // Starting from 99 shows that the call writes the length itself, also when it is 0.
    uint32_t mark = 99;
    EXPECT_EQ(KrFileEncodingDetect(c.bytes.data(), uint32_t(c.bytes.size()), mark), c.encoding);
    EXPECT_EQ(mark, c.mark);
    KrMemoryStream *stream = KrMemoryStreamCreateWithData(c.bytes.data(), uint32_t(c.bytes.size()));
    // Standing at the end shows that detection looks at the start of the stream wherever the
    // position is, and then puts the position back.
    ASSERT_EQ(KrStreamSeekFromEnd(stream, 0), kKrIOStatusSuccess);
    mark = 99;
    EXPECT_EQ(KrStreamDetectFileEncoding(stream, mark), c.encoding);
    EXPECT_EQ(mark, c.mark);
    EXPECT_EQ(stream->tell(), c.bytes.size());
    stream->close();
  }
}

}  // namespace
