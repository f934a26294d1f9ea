// The callback stream: reads through the callbacks until the source is
// exhausted (status 3), failing callbacks (status 2) and its seeks.
#include "engine/runtime/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Closes the stream at the end of a test.
struct Closer {
  // Closing in a destructor also covers a test that a failed ASSERT leaves early. Declared after
  // the source, it runs before the source is destroyed.
  KrStream *stream;
  ~Closer() { KrStreamClose(stream); }
};

// A source that serves a string in chunks, fails on demand and can seek.
struct Source {
  std::string data;
  size_t position = 0;
  // When not 0, every read returns this value as its status and delivers nothing.
  int32_t fail_with = 0;
};

// Reports the end only when no byte is left at the start of a call. A short read that reaches the
// end still succeeds, and r_count is not written on failure or at the end.
int32_t SourceRead(void *context, void *buffer, uint32_t count, uint32_t &r_count) {
  Source &source = *static_cast<Source *>(context);
  if (source.fail_with != 0) return source.fail_with;
  if (source.position == source.data.size()) return kKrIOStatusEndOfData;
  r_count = std::min<uint32_t>(count, uint32_t(source.data.size() - source.position));
  std::memcpy(buffer, source.data.data() + source.position, r_count);
  source.position += r_count;
  return kKrIOStatusSuccess;
}

uint64_t SourceTell(void *context) { return static_cast<Source *>(context)->position; }

int32_t SourceSeekFromStart(void *context, int64_t offset) {
  Source &source = *static_cast<Source *>(context);
  // The offset just past the last byte is allowed, so 13 is fine for 13 bytes and 99 is refused. A
  // refused seek leaves the position alone.
  if (offset < 0 || uint64_t(offset) > source.data.size()) return 1;
  source.position = size_t(offset);
  return 0;
}

// Turns the step into an absolute offset, so the range check above serves both seeks.
int32_t SourceSeekFromCurrent(void *context, int64_t offset) {
  Source &source = *static_cast<Source *>(context);
  return SourceSeekFromStart(context, int64_t(source.position) + offset);
}

const KrCallbackStreamCallbacks kSourceCallbacks = {SourceRead, SourceTell, SourceSeekFromStart,
                                                    SourceSeekFromCurrent};

TEST(CallbackStreamTest, ReadsUntilTheSourceIsExhausted) {
  Source source{"callback data"};
  KrCallbackStream *stream = KrCallbackStreamCreate(&kSourceCallbacks, &source);
  Closer closer{stream};
  char buffer[8];
  uint32_t got;
  ASSERT_EQ(KrStreamReadExact(buffer, 8, stream), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(buffer, 8), "callback");
  EXPECT_EQ(KrStreamGetPosition(stream), 8u);
  // Of the 13 bytes 5 remain. The source calls this short read a success, so the wrapper does too,
  // and the end shows only on the next call.
  EXPECT_EQ(KrStreamReadSome(buffer, 8, stream, got), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(buffer, got), " data");
  EXPECT_EQ(KrStreamReadSome(buffer, 8, stream, got), kKrIOStatusEndOfData);
  // The stream's own read returns false at the end, and isEOF is what tells that from a failure.
  EXPECT_FALSE(stream->read(buffer, 8, got));
  EXPECT_TRUE(stream->isEOF());
  // Seeking works again after the end was reached: 4 and then 4 more give 8, where " data" begins.
  ASSERT_EQ(KrStreamSeekTo(stream, 4), kKrIOStatusSuccess);
  ASSERT_EQ(KrStreamSeekBy(stream, 4), kKrIOStatusSuccess);
  EXPECT_EQ(KrStreamReadExact(buffer, 5, stream), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(buffer, 5), " data");
  // There is no callback for seeking from the end, so this fails even for offset 0.
  EXPECT_EQ(KrStreamSeekFromEnd(stream, 0), kKrIOStatusError);
  EXPECT_EQ(KrStreamSeekTo(stream, 99), kKrIOStatusError);
}

TEST(CallbackStreamTest, FailingCallbacksAreErrors) {
  Source source{"abc"};
  source.fail_with = 5;
  KrCallbackStream *stream = KrCallbackStreamCreate(&kSourceCallbacks, &source);
  Closer closer{stream};
  char buffer[2];
  uint32_t got;
  // The callback's own code, 5, does not come through; callers see the general error status.
  EXPECT_EQ(KrStreamReadSome(buffer, 2, stream, got), kKrIOStatusError);
  EXPECT_EQ(KrStreamReadExact(buffer, 2, stream), kKrIOStatusError);
  // A failed read must not look like the end of the data.
  EXPECT_FALSE(stream->isEOF());
  EXPECT_EQ(KrStreamWriteItems("x", 1, 1, stream), kKrIOStatusError);
  EXPECT_EQ(KrStreamTruncate(stream), kKrIOStatusError);
  EXPECT_EQ(KrStreamPutBack('a', stream), kKrIOStatusError);
  EXPECT_EQ(stream->getFileSize(), 0u);
  EXPECT_EQ(stream->getFilePointer(), nullptr);
  // Each callback may be null: reading and seeking then fail, and the position reads as 0.
  const KrCallbackStreamCallbacks no_reader = {nullptr, nullptr, nullptr, nullptr};
  KrCallbackStream *empty = KrCallbackStreamCreate(&no_reader, &source);
  Closer empty_closer{empty};
  EXPECT_EQ(KrStreamReadSome(buffer, 2, empty, got), kKrIOStatusError);
  EXPECT_EQ(KrStreamSeekTo(empty, 0), kKrIOStatusError);
  EXPECT_EQ(KrStreamGetPosition(empty), 0u);
}

}  // namespace
