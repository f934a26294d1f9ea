// Streams: the stream value and its typeinfo, dispatch to a stream's own
// operations (missing and failing ones), the memory streams, the big-endian
// typed reads and writes, and the value readers.
#include <cstring>
#include <string>
#include <vector>

#include "foundation/set.h"
#include "foundation/stream.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

using StreamTest = KrFoundationTest;

// Spaces are skipped wherever they stand, so the tables can group digits by field. Every two
// digits make a byte: "00 00000007" gives five bytes. A single digit left over at the end is
// dropped.
std::vector<unsigned char> Bytes(const char *hex) {
  std::vector<unsigned char> bytes;
  std::string digits;
  for (const char *p = hex; *p != '\0'; ++p) {
    if (*p == ' ') continue;
    digits += *p;
    if (digits.size() == 2) {
      bytes.push_back(static_cast<unsigned char>(std::stoul(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return bytes;
}

// Two lower-case digits per byte without spaces, so 0xA5 becomes "a5". With a length of 0 the
// pointer is not read, and the result is empty.
std::string Hex(const void *bytes, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < length; ++i) {
    unsigned char byte = static_cast<const unsigned char *>(bytes)[i];
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

// Each caller keeps the bytes in a local vector declared before the stream's holder, so they
// outlive the stream and the tests need not depend on whether it copies them. The caller owns the
// stream.
__KrStream *Input(const std::vector<unsigned char> &bytes) {
  __KrStream *stream = nullptr;
  EXPECT_TRUE(KrMemoryInputStreamCreate(bytes.data(), bytes.size(), stream));
  return stream;
}

__KrStream *Output() {
  __KrStream *stream = nullptr;
  EXPECT_TRUE(KrMemoryOutputStreamCreate(stream));
  return stream;
}

// Everything written to a memory output stream so far, as hex.
std::string Finish(__KrStream *stream) {
  void *bytes = nullptr;
  // Starting at 99 shows whether an empty stream really sets the length to 0.
  size_t length = 99;
  EXPECT_TRUE(KrMemoryOutputStreamFinish(stream, bytes, length));
  std::string hex = Hex(bytes, length);
  // The bytes belong to the caller once the stream has handed them over, and they go back to the
  // foundation's allocator.
  KrMemoryDeallocate(bytes);
  return hex;
}

// Starts at 0, so a failed tell is recorded here and the caller then goes on with position 0.
uint64_t Position(__KrStream *stream) {
  uint64_t position = 0;
  EXPECT_TRUE(KrStreamTell(stream, position));
  return position;
}

// The operation's success and its answer are separate: success is checked here, and the answer
// alone is returned.
bool IsFinished(__KrStream *stream) {
  bool finished = false;
  EXPECT_TRUE(KrStreamIsFinished(stream, finished));
  return finished;
}

// The memory output stream's state, in the order the stream keeps it.
struct OutputState {
  // Order and widths must follow the stream's own state, because Capacity casts the raw state
  // pointer to this struct.
  unsigned char *buffer;
  uint64_t written;
  uint64_t capacity;
};

// Valid for a memory output stream alone: the state of another kind of stream has a different
// layout.
uint64_t Capacity(__KrStream *stream) { return static_cast<OutputState *>(KrStreamGetState(stream))->capacity; }

TEST_F(StreamTest, TypeInfoIsTheNamedStreamType) {
  __KrTypeInfo *typeinfo = KrStreamTypeInfo();
  ASSERT_NE(typeinfo, nullptr);
  ASSERT_TRUE(KrTypeInfoIsNamed(typeinfo));
  EXPECT_TRUE(KrStringIsEqualToCString(KrNameGetString(KrNamedTypeInfoGetName(typeinfo)), "brindlex.lang.Stream",
                                       kKrStringOptionCompareExact));
  // The named type wraps a custom type. Stream values carry that inner type, not the named one, as
  // the check on a real stream below shows.
  __KrTypeInfo *bound = KrNamedTypeInfoGetBoundTypeInfo(typeinfo);
  ASSERT_TRUE(KrTypeInfoIsCustom(bound));
  EXPECT_EQ(KrCustomTypeInfoGetBaseTypeInfo(bound), kKrNullTypeInfo);

  KrAutoValue<__KrStream> stream(Output());
  EXPECT_EQ(KrValueGetTypeCode(stream.get()), kKrValueTypeCodeCustom);
  EXPECT_EQ(KrValueGetCustomTypeInfo(stream.get()), bound);
}

TEST_F(StreamTest, StreamsAreEqualOnlyToThemselves) {
  std::vector<unsigned char> bytes = Bytes("01 02");
  // Two streams over the same bytes must still differ, because equality goes by identity. The hash
  // follows suit and comes from the address.
  KrAutoValue<__KrStream> a(Input(bytes));
  KrAutoValue<__KrStream> b(Input(bytes));
  EXPECT_TRUE(KrValueIsUnique(a.get()));
  EXPECT_TRUE(KrValueIsEqualTo(a.get(), a.get()));
  EXPECT_FALSE(KrValueIsEqualTo(a.get(), b.get()));
  EXPECT_EQ(KrValueHash(a.get()), KrHashPointer(a.get()));

  // A copy is the stream itself, sharing its position.
  KrAutoValue<> copy;
  ASSERT_TRUE(KrValueCopy(a.get(), copy.out()));
  EXPECT_EQ(copy.get(), a.get());
  EXPECT_EQ(KrValueGetRetainCount(a.get()), 2u);

  KrAutoValue<__KrString> description;
  // A stream has no description, and the refusal is reported through the return value.
  EXPECT_FALSE(KrValueCopyDescription(a.get(), description.out()));
}

// A stream built here: every operation counts its calls and can be made to
// fail, raising an error or not.
struct Probe {
  // A Probe belongs to the test, not to the stream, so its counters can still be read after the
  // stream is destroyed. `raise` matters just while `fail` is set, and `position` is what tell
  // answers and seek changes.
  int destroyed;
  int calls;
  bool fail;
  bool raise;
  uint64_t position;
};

// The stream's state holds a pointer to the Probe rather than the Probe itself, hence the two
// dereferences. The Probe must therefore live as long as the stream.
Probe &ProbeOf(__KrStream *stream) { return **static_cast<Probe **>(KrStreamGetState(stream)); }

// The shared ending of the probe's operations. A call is counted before the failure is decided, so
// failing calls count too, and an error is raised just when both `fail` and `raise` are set.
bool Answer(__KrStream *stream) {
  Probe &probe = ProbeOf(stream);
  probe.calls += 1;
  if (!probe.fail) return true;
  if (probe.raise) KrErrorThrowGeneric(KrSTR("probe failed"));
  return false;
}

// Bypasses Answer, so destruction neither adds to `calls` nor fails when a stream is released with
// `fail` still set.
bool ProbeDestroy(__KrStream *stream) {
  ProbeOf(stream).destroyed += 1;
  return true;
}
bool ProbeIsFinished(__KrStream *stream, bool &r_finished) {
  r_finished = true;
  return Answer(stream);
}
// Fills two slots of the table, the counts available for reading and for writing.
bool ProbeCount(__KrStream *stream, uint64_t &r_count) {
  r_count = 7;
  return Answer(stream);
}
// The buffer is filled after Answer has agreed, so a failing read leaves it untouched.
bool ProbeRead(__KrStream *stream, void *r_buffer, uint64_t count) {
  if (!Answer(stream)) return false;
  std::memset(r_buffer, 0x5A, count);
  return true;
}
bool ProbeWrite(__KrStream *stream, const void *, uint64_t) { return Answer(stream); }
bool ProbeTell(__KrStream *stream, uint64_t &r_position) {
  r_position = ProbeOf(stream).position;
  return Answer(stream);
}
// The position moves on success alone, which lets the skip test see that a refused seek changed
// nothing.
bool ProbeSeek(__KrStream *stream, uint64_t position) {
  if (!Answer(stream)) return false;
  ProbeOf(stream).position = position;
  return true;
}

// The entries are matched to the members by order, so they must follow the declaration of
// KrStreamCallbacks. The empty slot is the stream's own skip, left out so that KrStreamSkip has to
// use tell and seek. Answer itself serves as mark and reset, which take no argument beyond the
// stream.
const KrStreamCallbacks kProbeCallbacks = {
    ProbeDestroy, ProbeIsFinished, ProbeCount, ProbeRead, ProbeCount, ProbeWrite,
    nullptr,      Answer,          Answer,     ProbeTell, ProbeSeek,
};
// Empty braces make every slot null, which gives a stream that has a table but no operations.
const KrStreamCallbacks kNoCallbacks = {};

// `callbacks` and `probe` are referred to, not copied, by what the tests rely on here: the stream
// answers the same table pointer, and its state keeps the probe's address. Both have to outlive
// the stream.
__KrStream *ProbeStream(const KrStreamCallbacks *callbacks, Probe &probe) {
  __KrStream *stream = nullptr;
  EXPECT_TRUE(KrStreamCreate(callbacks, sizeof(Probe *), stream));
  EXPECT_EQ(KrStreamGetCallbacks(stream), callbacks);
  Probe **slot = static_cast<Probe **>(KrStreamGetState(stream));
  // A new state is expected to be zero-filled, so the slot is null until the probe is stored in
  // it.
  EXPECT_EQ(*slot, nullptr);
  *slot = &probe;
  return stream;
}

// Each plain and typed operation, as a call that answers its success flag.
struct Operation {
  // A plain function pointer suffices because the lambdas in the table capture nothing and hide
  // each operation's arguments and result.
  const char *label;
  bool (*call)(__KrStream *stream);
};

// The typed reads and writes are listed with the plain ones because they end in the stream's own
// read or write. A missing or failing callback must show through them in the same way.
const Operation kOperations[] = {
    {"is finished", [](__KrStream *s) { bool f; return KrStreamIsFinished(s, f); }},
    {"available for read", [](__KrStream *s) { uint64_t n; return KrStreamGetAvailableForRead(s, n); }},
    {"read", [](__KrStream *s) { char b[3]; return KrStreamRead(s, b, 3); }},
    {"available for write", [](__KrStream *s) { uint64_t n; return KrStreamGetAvailableForWrite(s, n); }},
    {"write", [](__KrStream *s) { return KrStreamWrite(s, "abc", 3); }},
    {"mark", [](__KrStream *s) { return KrStreamMark(s); }},
    {"reset", [](__KrStream *s) { return KrStreamReset(s); }},
    {"tell", [](__KrStream *s) { uint64_t p; return KrStreamTell(s, p); }},
    {"seek", [](__KrStream *s) { return KrStreamSeek(s, 2); }},
    {"skip", [](__KrStream *s) { return KrStreamSkip(s, 2); }},
    {"read u16", [](__KrStream *s) { uint16_t v; return KrStreamReadUInt16(s, v); }},
    {"write i64", [](__KrStream *s) { return KrStreamWriteInt64(s, -1); }},
    {"read double", [](__KrStream *s) { double v; return KrStreamReadDouble(s, v); }},
    {"write double", [](__KrStream *s) { return KrStreamWriteDouble(s, 0.5); }},
    {"read i32", [](__KrStream *s) { int32_t v; return KrStreamReadInt32(s, v); }},
};

TEST_F(StreamTest, MissingOperationsFailWithoutAnError) {
  Probe probe = {};
  KrAutoValue<__KrStream> stream(ProbeStream(&kNoCallbacks, probe));
  EXPECT_FALSE(KrStreamIsReadable(stream.get()));
  EXPECT_FALSE(KrStreamIsWritable(stream.get()));
  EXPECT_FALSE(KrStreamIsMarkable(stream.get()));
  EXPECT_FALSE(KrStreamIsSeekable(stream.get()));
  for (const Operation &operation : kOperations) {
    EXPECT_FALSE(operation.call(stream.get())) << operation.label;
    // A missing operation is an ordinary refusal: the caller gets false, and no error may be left
    // pending.
    EXPECT_FALSE(KrTestDropError()) << operation.label;
  }
}

TEST_F(StreamTest, OperationsReachTheStreamsOwn) {
  Probe probe = {};
  KrAutoValue<__KrStream> stream(ProbeStream(&kProbeCallbacks, probe));
  EXPECT_TRUE(KrStreamIsReadable(stream.get()));
  EXPECT_TRUE(KrStreamIsWritable(stream.get()));
  EXPECT_TRUE(KrStreamIsMarkable(stream.get()));
  EXPECT_TRUE(KrStreamIsSeekable(stream.get()));
  for (const Operation &operation : kOperations) {
    int before = probe.calls;
    EXPECT_TRUE(operation.call(stream.get())) << operation.label;
    // Checked as "more than before" rather than "one more", because one operation may take several
    // callbacks: skip calls both tell and seek.
    EXPECT_GT(probe.calls, before) << operation.label;
  }
}

TEST_F(StreamTest, FailingOperationsPassTheirErrorsThrough) {
  Probe probe = {};
  probe.fail = true;
  KrAutoValue<__KrStream> stream(ProbeStream(&kProbeCallbacks, probe));
  // Both kinds of failure run on one stream: first a bare false, then a false with an error raised
  // by the callback.
  for (bool raise : {false, true}) {
    probe.raise = raise;
    for (const Operation &operation : kOperations) {
      EXPECT_FALSE(operation.call(stream.get())) << operation.label;
      __KrError *error = nullptr;
      // An error is caught in the raising round alone, so a wrapper that added an error of its own
      // to a silent failure would be noticed.
      ASSERT_EQ(KrErrorCatch(error), raise) << operation.label;
      if (!raise) continue;
      EXPECT_TRUE(KrStringIsEqualToCString(KrErrorGetMessage(error), "probe failed", kKrStringOptionCompareExact));
      // The caught error now belongs to the test and has to be released in each round.
      KrValueRelease(error);
    }
  }
}

TEST_F(StreamTest, DestroyRunsOnceWithTheLastReference) {
  Probe probe = {};
  __KrStream *stream = ProbeStream(&kProbeCallbacks, probe);
  // Two references are now held. The first release must leave the stream alive, and the second
  // must destroy it, once.
  KrValueRetain(stream);
  KrValueRelease(stream);
  EXPECT_EQ(probe.destroyed, 0);
  KrValueRelease(stream);
  EXPECT_EQ(probe.destroyed, 1);
}

TEST_F(StreamTest, SkipFallsBackToTellAndSeek) {
  Probe probe = {};
  probe.position = 10;
  KrAutoValue<__KrStream> stream(ProbeStream(&kProbeCallbacks, probe));
  // The table has no skip, so the stream is asked for its position, 10, and then told to seek to
  // 10 + 5 = 15.
  ASSERT_TRUE(KrStreamSkip(stream.get(), 5));
  EXPECT_EQ(probe.position, 15u);

  // A target beyond the last position must not wrap around to an early one.
  EXPECT_FALSE(KrStreamSkip(stream.get(), UINT64_MAX - 3));
  // 15 + (2^64 - 4) wraps around to 11 in 64 bits. Seeking there would move the stream backwards,
  // so the sum has to be checked before the seek.
  EXPECT_EQ(probe.position, 15u);

  probe.fail = true;
  probe.raise = true;
  EXPECT_FALSE(KrStreamSkip(stream.get(), 1));
  // The error comes from the callback beneath the skip and must reach the caller of KrStreamSkip.
  EXPECT_TRUE(KrTestDropError());
}

TEST_F(StreamTest, SkipNeedsBothTellAndSeek) {
  // A copy of the table without seek, declared before the stream so that it outlives it. Knowing
  // the position does not help if it cannot be changed, so the skip fails without an error.
  KrStreamCallbacks tell_only = kProbeCallbacks;
  tell_only.seek = nullptr;
  Probe probe = {};
  KrAutoValue<__KrStream> stream(ProbeStream(&tell_only, probe));
  EXPECT_FALSE(KrStreamSkip(stream.get(), 1));
  EXPECT_FALSE(KrTestDropError());
}

TEST_F(StreamTest, StreamWithoutATableHasNoOperations) {
  __KrStream *stream = nullptr;
  // A null table is allowed and must act like a table of null slots, with no callback looked up
  // through the null pointer. The state may be empty as well.
  ASSERT_TRUE(KrStreamCreate(nullptr, 0, stream));
  KrAutoValue<__KrStream> held(stream);
  for (const Operation &operation : kOperations) EXPECT_FALSE(operation.call(stream)) << operation.label;
  EXPECT_FALSE(KrTestDropError());
}

TEST_F(StreamTest, StateTooLargeForACellIsRefused) {
  __KrStream *stream = nullptr;
  // Just 8 more bytes fit before size_t overflows, so adding a larger header to this size would
  // wrap to a small number. Unlike a missing operation, this refusal raises an error.
  EXPECT_FALSE(KrStreamCreate(&kNoCallbacks, SIZE_MAX - 8, stream));
  EXPECT_TRUE(KrTestDropError());
}

// Memory streams.

struct Capabilities {
  // The order matters, since the cases below fill the four flags by position.
  bool readable, writable, markable, seekable;
};

TEST_F(StreamTest, MemoryStreamCapabilities) {
  std::vector<unsigned char> bytes = Bytes("01");
  KrAutoValue<__KrStream> input(Input(bytes));
  KrAutoValue<__KrStream> output(Output());
  struct Case {
    __KrStream *stream;
    Capabilities expected;
  };
  const Case cases[] = {{input.get(), {true, false, true, true}}, {output.get(), {false, true, false, false}}};
  for (const Case &c : cases) {
    EXPECT_EQ(KrStreamIsReadable(c.stream), c.expected.readable);
    EXPECT_EQ(KrStreamIsWritable(c.stream), c.expected.writable);
    EXPECT_EQ(KrStreamIsMarkable(c.stream), c.expected.markable);
    EXPECT_EQ(KrStreamIsSeekable(c.stream), c.expected.seekable);
  }
  uint64_t count = 0;
  EXPECT_TRUE(KrStreamGetAvailableForWrite(output.get(), count));
  // The largest count stands for "no limit": a memory output stream grows as it is written.
  EXPECT_EQ(count, UINT64_MAX);
  EXPECT_FALSE(IsFinished(output.get()));
  EXPECT_FALSE(KrStreamGetAvailableForRead(output.get(), count));
  EXPECT_FALSE(KrStreamGetAvailableForWrite(input.get(), count));
  // A single check covers the two refused queries above, neither of which may leave an error
  // behind.
  EXPECT_FALSE(KrTestDropError());
}

TEST_F(StreamTest, ShortReadFailsAndLeavesThePosition) {
  std::vector<unsigned char> bytes = Bytes("01 02 03 04");
  KrAutoValue<__KrStream> stream(Input(bytes));
  // The 0xEE filler shows that a read of 5 from 4 bytes copies nothing at all, rather than the 4
  // bytes it could have had.
  unsigned char buffer[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_FALSE(KrStreamRead(stream.get(), buffer, 5));
  EXPECT_FALSE(KrTestDropError());
  EXPECT_EQ(Position(stream.get()), 0u);
  EXPECT_EQ(Hex(buffer, 5), "eeeeeeeeee");
  EXPECT_FALSE(IsFinished(stream.get()));

  ASSERT_TRUE(KrStreamRead(stream.get(), buffer, 4));
  EXPECT_EQ(Hex(buffer, 4), "01020304");
  EXPECT_TRUE(IsFinished(stream.get()));
  EXPECT_FALSE(KrStreamRead(stream.get(), buffer, 1));
  // Reading nothing succeeds even at the end, where reading one byte fails.
  EXPECT_TRUE(KrStreamRead(stream.get(), buffer, 0));
  EXPECT_FALSE(KrTestDropError());
}

TEST_F(StreamTest, SkipMarkResetAndSeekMoveTheInputPosition) {
  std::vector<unsigned char> bytes = Bytes("10 11 12 13 14 15");
  KrAutoValue<__KrStream> stream(Input(bytes));
  ASSERT_TRUE(KrStreamSkip(stream.get(), 2));
  // The mark is set at position 2. Reading a byte moves to 3, and reset must return to 2 whatever
  // happened in between.
  ASSERT_TRUE(KrStreamMark(stream.get()));
  uint8_t byte = 0;
  ASSERT_TRUE(KrStreamReadUInt8(stream.get(), byte));
  EXPECT_EQ(byte, 0x12);
  // 3 + 4 = 7 lies beyond the 6 bytes, so the skip is refused as a whole and the position stays at
  // 3.
  EXPECT_FALSE(KrStreamSkip(stream.get(), 4));
  EXPECT_EQ(Position(stream.get()), 3u);
  ASSERT_TRUE(KrStreamReset(stream.get()));
  EXPECT_EQ(Position(stream.get()), 2u);
  ASSERT_TRUE(KrStreamSeek(stream.get(), 5));
  ASSERT_TRUE(KrStreamReadUInt8(stream.get(), byte));
  EXPECT_EQ(byte, 0x15);
  uint64_t available = 99;
  ASSERT_TRUE(KrStreamGetAvailableForRead(stream.get(), available));
  EXPECT_EQ(available, 0u);
  EXPECT_FALSE(KrTestDropError());
}

TEST_F(StreamTest, SeekPastTheEndLeavesNothingToRead) {
  std::vector<unsigned char> bytes = Bytes("01 02 03 04");
  KrAutoValue<__KrStream> stream(Input(bytes));
  // A seek may go beyond the end, while a skip may not.
  ASSERT_TRUE(KrStreamSeek(stream.get(), 10));
  EXPECT_EQ(Position(stream.get()), 10u);
  EXPECT_TRUE(IsFinished(stream.get()));
  uint64_t available = 99;
  ASSERT_TRUE(KrStreamGetAvailableForRead(stream.get(), available));
  // The count is held at 0. The plain difference 4 - 10 would wrap to a huge unsigned number and
  // let the read below run past the buffer.
  EXPECT_EQ(available, 0u);
  unsigned char buffer[1];
  EXPECT_FALSE(KrStreamRead(stream.get(), buffer, 1));
  EXPECT_FALSE(KrStreamSkip(stream.get(), 1));
  EXPECT_EQ(Position(stream.get()), 10u);

  // 2^63 is one more than INT64_MAX, which is the last position accepted.
  EXPECT_FALSE(KrStreamSeek(stream.get(), uint64_t{1} << 63));
  EXPECT_TRUE(KrStreamSeek(stream.get(), INT64_MAX));
  EXPECT_FALSE(KrTestDropError());
}

TEST_F(StreamTest, OutputGrowsInStepsOf64KiB) {
  KrAutoValue<__KrStream> stream(Output());
  EXPECT_EQ(Capacity(stream.get()), 0u);
  std::vector<unsigned char> block(65536, 0xA5);
  // The capacity is the total rounded up to a multiple of 65536. 10 bytes need one step, and the
  // next 65526 fill it exactly without growing. One more byte makes 65537 and takes a second step,
  // and the final 65536 make 131073 and take a third.
  ASSERT_TRUE(KrStreamWrite(stream.get(), block.data(), 10));
  EXPECT_EQ(Capacity(stream.get()), 65536u);
  ASSERT_TRUE(KrStreamWrite(stream.get(), block.data(), 65526));
  EXPECT_EQ(Capacity(stream.get()), 65536u);
  ASSERT_TRUE(KrStreamWrite(stream.get(), block.data(), 1));
  EXPECT_EQ(Capacity(stream.get()), 131072u);
  ASSERT_TRUE(KrStreamWrite(stream.get(), block.data(), 65536));
  EXPECT_EQ(Capacity(stream.get()), 196608u);

  void *bytes = nullptr;
  size_t length = 0;
  ASSERT_TRUE(KrMemoryOutputStreamFinish(stream.get(), bytes, length));
  EXPECT_EQ(length, 131073u);
  // `block` is 65536 bytes long, so the comparison covers the first step of the output and no
  // more.
  EXPECT_EQ(std::memcmp(bytes, block.data(), 65536), 0);
  KrMemoryDeallocate(bytes);
}

TEST_F(StreamTest, ByteAtATimeWritesKeepTheirOrder) {
  KrAutoValue<__KrStream> stream(Output());
  std::string expected;
  for (uint32_t i = 0; i < 200000; ++i) {
    // Keeps the low 8 bits of i * 7, so neighbouring bytes differ and a lost or repeated byte
    // would shift the pattern seen at the end.
    auto byte = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(KrStreamWriteUInt8(stream.get(), byte));
    // Just the first four and last four bytes are kept for comparison. 200000 bytes take four
    // steps of 65536, so the first ones have to survive every later growth.
    if (i < 4 || i >= 199996) expected += Hex(&byte, 1);
  }
  void *bytes = nullptr;
  size_t length = 0;
  ASSERT_TRUE(KrMemoryOutputStreamFinish(stream.get(), bytes, length));
  ASSERT_EQ(length, 200000u);
  auto *p = static_cast<unsigned char *>(bytes);
  EXPECT_EQ(Hex(p, 4) + Hex(p + 199996, 4), expected);
  KrMemoryDeallocate(bytes);
}

TEST_F(StreamTest, FinishHandsOverTheBytesAndEmptiesTheStream) {
  KrAutoValue<__KrStream> stream(Output());
  // Finishing a stream that was never written succeeds and gives no bytes.
  EXPECT_EQ(Finish(stream.get()), "");
  ASSERT_TRUE(KrStreamWrite(stream.get(), "\x01\x02\x03", 3));
  EXPECT_EQ(Finish(stream.get()), "010203");
  // A capacity of 0 shows that the buffer went to the caller. The next write has to start a new
  // one, or it would change bytes the stream no longer owns.
  EXPECT_EQ(Capacity(stream.get()), 0u);
  EXPECT_EQ(Finish(stream.get()), "");
  ASSERT_TRUE(KrStreamWrite(stream.get(), "\x04", 1));
  EXPECT_EQ(Finish(stream.get()), "04");
}

TEST_F(StreamTest, FinishRefusesOtherStreams) {
  std::vector<unsigned char> bytes = Bytes("01");
  KrAutoValue<__KrStream> stream(Input(bytes));
  void *out = nullptr;
  size_t length = 0;
  // The input stream's state has another layout, so the kind of stream must be checked before the
  // state is read as an output's.
  EXPECT_FALSE(KrMemoryOutputStreamFinish(stream.get(), out, length));
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(KrTestDropError());
}

TEST_F(StreamTest, WriteThatCannotFitLeavesTheOutputUnchanged) {
  KrAutoValue<__KrStream> stream(Output());
  ASSERT_TRUE(KrStreamWrite(stream.get(), "\x0a\x0b", 2));
  // 2 + (2^64 - 2) wraps to 0, which would seem to fit any buffer. The sum must be checked before
  // copying, since "x" has nowhere near that many bytes.
  EXPECT_FALSE(KrStreamWrite(stream.get(), "x", UINT64_MAX - 1));
  EXPECT_FALSE(KrTestDropError());
  EXPECT_EQ(Finish(stream.get()), "0a0b");
}

// Typed quantities. The hex is python3's struct.pack of the value with the
// format shown, for example struct.pack('>i', -2).hex().
template <typename T, bool (*write)(__KrStream *, T), bool (*read)(__KrStream *, T &), T value>
struct Typed {
  // The value is a template argument, so every case gives a plain function of one signature, and
  // values of different types can share one table.
  static bool Write(__KrStream *stream) { return write(stream, value); }
  static bool ReadBack(__KrStream *stream) {
    // Bitwise, so that a double must come back with its exact bits.
    T got;
    // A template argument of this kind has no address, so memcmp needs a copy of it.
    T expected = value;
    // `got` is compared after a successful read alone, as a failed one may not have set it.
    return read(stream, got) && std::memcmp(&got, &expected, sizeof(T)) == 0;
  }
};

// With `auto` the argument keeps the type written in the table, such as uint8_t{0xAB}, and is then
// converted to the type named in Typed.
template <auto value>
using UInt8 = Typed<uint8_t, KrStreamWriteUInt8, KrStreamReadUInt8, value>;
template <auto value>
using Int8 = Typed<int8_t, KrStreamWriteInt8, KrStreamReadInt8, value>;
template <auto value>
using UInt16 = Typed<uint16_t, KrStreamWriteUInt16, KrStreamReadUInt16, value>;
template <auto value>
using Int16 = Typed<int16_t, KrStreamWriteInt16, KrStreamReadInt16, value>;
template <auto value>
using UInt32 = Typed<uint32_t, KrStreamWriteUInt32, KrStreamReadUInt32, value>;
template <auto value>
using Int32 = Typed<int32_t, KrStreamWriteInt32, KrStreamReadInt32, value>;
template <auto value>
using UInt64 = Typed<uint64_t, KrStreamWriteUInt64, KrStreamReadUInt64, value>;
template <auto value>
using Int64 = Typed<int64_t, KrStreamWriteInt64, KrStreamReadInt64, value>;
// A double as a template argument needs C++20.
template <auto value>
using Double = Typed<double, KrStreamWriteDouble, KrStreamReadDouble, value>;

// `hex` is used both ways, as the expected output of `write` and as the input of `read_back`.
// `format` just labels failures.
struct TypedCase {
  const char *format;
  const char *hex;
  bool (*write)(__KrStream *stream);
  bool (*read_back)(__KrStream *stream);
};

// Negative integers are in two's complement, so -2 is "fe" in one byte and "fffe" in two. A double
// is sign, 11 bits of exponent with a bias of 1023, and fraction: 1.0 has exponent 0x3ff, -0.5 has
// the sign bit and 0x3fe, which together give "bfe", and infinity has all exponent bits set.
const TypedCase kTypedCases[] = {
    {">B 0xAB", "ab", UInt8<uint8_t{0xAB}>::Write, UInt8<uint8_t{0xAB}>::ReadBack},
    {">b -2", "fe", Int8<int8_t{-2}>::Write, Int8<int8_t{-2}>::ReadBack},
    {">H 0x0102", "0102", UInt16<uint16_t{0x0102}>::Write, UInt16<uint16_t{0x0102}>::ReadBack},
    {">h -2", "fffe", Int16<int16_t{-2}>::Write, Int16<int16_t{-2}>::ReadBack},
    {">I 0x01020304", "01020304", UInt32<uint32_t{0x01020304}>::Write, UInt32<uint32_t{0x01020304}>::ReadBack},
    {">i -2", "fffffffe", Int32<int32_t{-2}>::Write, Int32<int32_t{-2}>::ReadBack},
    {">i -2**31", "80000000", Int32<INT32_MIN>::Write, Int32<INT32_MIN>::ReadBack},
    {">Q 0x0102030405060708", "0102030405060708", UInt64<uint64_t{0x0102030405060708}>::Write,
     UInt64<uint64_t{0x0102030405060708}>::ReadBack},
    {">Q 2**64-1", "ffffffffffffffff", UInt64<UINT64_MAX>::Write, UInt64<UINT64_MAX>::ReadBack},
    {">q 1", "0000000000000001", Int64<int64_t{1}>::Write, Int64<int64_t{1}>::ReadBack},
    {">q -2", "fffffffffffffffe", Int64<int64_t{-2}>::Write, Int64<int64_t{-2}>::ReadBack},
    {">d 1.0", "3ff0000000000000", Double<1.0>::Write, Double<1.0>::ReadBack},
    {">d -0.5", "bfe0000000000000", Double<-0.5>::Write, Double<-0.5>::ReadBack},
    {">d inf", "7ff0000000000000", Double<__builtin_inf()>::Write, Double<__builtin_inf()>::ReadBack},
};

TEST_F(StreamTest, TypedWritesMatchPythonStruct) {
  for (const TypedCase &c : kTypedCases) {
    KrAutoValue<__KrStream> stream(Output());
    ASSERT_TRUE(c.write(stream.get())) << c.format;
    EXPECT_EQ(Finish(stream.get()), c.hex) << c.format;
  }
}

TEST_F(StreamTest, TypedReadsRoundTrip) {
  for (const TypedCase &c : kTypedCases) {
    std::vector<unsigned char> bytes = Bytes(c.hex);
    KrAutoValue<__KrStream> stream(Input(bytes));
    EXPECT_TRUE(c.read_back(stream.get())) << c.format;
    // The stream being finished proves that the read took the full width of its type.
    EXPECT_TRUE(IsFinished(stream.get())) << c.format;
  }
}

TEST_F(StreamTest, TypedReadsPastTheEndFailWithoutAnError) {
  for (const TypedCase &c : kTypedCases) {
    std::vector<unsigned char> bytes = Bytes(c.hex);
    // Drops the last byte, so a one-byte type meets an empty stream and a wider one lacks just its
    // lowest byte. The position must stay at 0: a typed read takes all its bytes or none.
    bytes.pop_back();
    KrAutoValue<__KrStream> stream(Input(bytes));
    EXPECT_FALSE(c.read_back(stream.get())) << c.format;
    EXPECT_FALSE(KrTestDropError()) << c.format;
    EXPECT_EQ(Position(stream.get()), 0u) << c.format;
  }
}

// Value readers.

using Reader = bool (*)(__KrStream *stream, __KrValue *&r_value);

template <typename T, bool (*read)(__KrStream *, T *&)>
bool ReadAs(__KrStream *stream, __KrValue *&r_value) {
  // A reference to a T pointer cannot bind to a pointer of the base type, so the typed reader
  // fills a local, which is converted after success. On failure `r_value` is left as it was.
  T *value;
  if (!read(stream, value)) return false;
  r_value = value;
  return true;
}

// This and the three builders below return the base type, so the table's lambdas can all have one
// return type. The caller owns the result.
__KrValue *Integer(int32_t value) {
  __KrNumber *number = nullptr;
  EXPECT_TRUE(KrNumberCreateWithInteger(value, number));
  return number;
}

__KrValue *Real(double value) {
  __KrNumber *number = nullptr;
  EXPECT_TRUE(KrNumberCreateWithReal(value, number));
  return number;
}

// The count is passed along because the text is 8-bit characters, not a terminated string.
__KrValue *Native(const char *chars, uint32_t count) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithNativeChars(chars, count, string));
  return string;
}

__KrValue *Set(std::vector<uint32_t> indices) {
  __KrSet *set = nullptr;
  EXPECT_TRUE(KrSetCreateWithIndices(indices.data(), static_cast<uint32_t>(indices.size()), set));
  return set;
}

// The same kind, an equal value and, for numbers, the same integer-ness.
bool IsSame(__KrValue *value, __KrValue *expected) {
  // Different kinds end the comparison here, which also makes the casts to __KrNumber below valid
  // for both values.
  if (KrValueGetTypeCode(value) != KrValueGetTypeCode(expected)) return false;
  // Integer-ness is compared apart from the value, so a reader that turned the integer 7 into a
  // real 7.0 would be noticed.
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeNumber &&
      KrNumberIsInteger(static_cast<__KrNumber *>(value)) != KrNumberIsInteger(static_cast<__KrNumber *>(expected)))
    return false;
  return KrValueIsEqualTo(value, expected);
}

// `expected` is a function rather than a value because the table is built before any test runs.
// The value is made when a test asks for it, with the foundation started, and the caller owns it.
struct ValueCase {
  const char *label;
  Reader reader;
  const char *hex;
  __KrValue *(*expected)();
};

// Counts and numbers are big-endian, but the limbs of a set are little-endian: "05010000" is
// 0x105, bits 0, 2 and 8, and "00000080" is bit 31 of limb 1, index 63. A number starts with a
// kind byte: 0 means a 32-bit integer, and the other kinds shown mean a double. A tagged value
// starts with its tag: 0 null, 1 true, 2 false, 3 integer, 4 string, 5 name, 6 set. A plain
// boolean differs: 0 is false and the other bytes shown are true.
const ValueCase kValueCases[] = {
    {"boolean 0", KrStreamReadBoolean, "00", [] { return KrValueRetain(kKrFalse); }},
    {"boolean 1", KrStreamReadBoolean, "01", [] { return KrValueRetain(kKrTrue); }},
    {"boolean 7f", KrStreamReadBoolean, "7f", [] { return KrValueRetain(kKrTrue); }},
    // struct.pack('>Bi', 0, 7), struct.pack('>Bd', 1, 2.5), struct.pack('>Bd', 2, -1.0)
    {"number integer", ReadAs<__KrNumber, KrStreamReadNumber>, "00 00000007", [] { return Integer(7); }},
    {"number real", ReadAs<__KrNumber, KrStreamReadNumber>, "01 4004000000000000", [] { return Real(2.5); }},
    {"number other kind", ReadAs<__KrNumber, KrStreamReadNumber>, "02 bff0000000000000", [] { return Real(-1.0); }},
    {"string empty", ReadAs<__KrString, KrStreamReadString>, "00000000",
     [] { return KrValueRetain<__KrValue>(kKrEmptyString); }},
    {"string abc", ReadAs<__KrString, KrStreamReadString>, "00000003 616263", [] { return Native("abc", 3); }},
    // Native 8-bit text, not UTF-8: a lone 0xE9 is one character.
    {"string native", ReadAs<__KrString, KrStreamReadString>, "00000002 e941", [] { return Native("\xe9" "A", 2); }},
    {"name", ReadAs<__KrName, KrStreamReadName>, "00000003 4b6579", []() -> __KrValue * { return KrTestName("Key"); }},
    {"set empty", ReadAs<__KrSet, KrStreamReadSet>, "00000000", [] { return KrValueRetain<__KrValue>(kKrEmptySet); }},
    // The limbs are struct.pack('<II', 0x105, 0x80000000): members 0, 2, 8 and 63.
    {"set", ReadAs<__KrSet, KrStreamReadSet>, "00000002 0501000000000080", [] { return Set({0, 2, 8, 63}); }},
    {"array empty", ReadAs<__KrArray, KrStreamReadArray>, "00000000",
     [] { return KrValueRetain<__KrValue>(kKrEmptyArray); }},
    {"value null", KrStreamReadValue, "00", [] { return KrValueRetain(kKrNull); }},
    {"value true", KrStreamReadValue, "01", [] { return KrValueRetain(kKrTrue); }},
    {"value false", KrStreamReadValue, "02", [] { return KrValueRetain(kKrFalse); }},
    {"value integer", KrStreamReadValue, "03 ffffffff", [] { return Integer(-1); }},
    {"value string", KrStreamReadValue, "04 00000002 6869", [] { return Native("hi", 2); }},
    {"value name", KrStreamReadValue, "05 00000002 6869", []() -> __KrValue * { return KrTestName("hi"); }},
    {"value set", KrStreamReadValue, "06 00000001 02000000", [] { return Set({1}); }},
};

TEST_F(StreamTest, ValueReadersDecodeTheirFormats) {
  for (const ValueCase &c : kValueCases) {
    std::vector<unsigned char> bytes = Bytes(c.hex);
    KrAutoValue<__KrStream> stream(Input(bytes));
    KrAutoValue<> value;
    // Stops the test on failure, so that IsSame is not given a value that was never read.
    ASSERT_TRUE(c.reader(stream.get(), value.out())) << c.label;
    KrAutoValue<> expected(c.expected());
    EXPECT_TRUE(IsSame(value.get(), expected.get())) << c.label;
    EXPECT_TRUE(IsFinished(stream.get())) << c.label;
  }
}

TEST_F(StreamTest, ValueReadersFailOnEveryTruncation) {
  for (const ValueCase &c : kValueCases) {
    std::vector<unsigned char> bytes = Bytes(c.hex);
    // Every shorter length is tried, 0 included. "03 ffffffff" gives five prefixes, which end
    // before the tag, after it and inside the integer.
    for (size_t length = 0; length < bytes.size(); ++length) {
      // The prefix gets a vector of its own, so the stream's length really ends at the cut.
      std::vector<unsigned char> prefix(bytes.begin(), bytes.begin() + length);
      KrAutoValue<__KrStream> stream(Input(prefix));
      KrAutoValue<> value;
      EXPECT_FALSE(c.reader(stream.get(), value.out())) << c.label << " at " << length;
      EXPECT_FALSE(KrTestDropError()) << c.label << " at " << length;
    }
  }
}

TEST_F(StreamTest, UnknownTagsFailWithoutAnError) {
  // 07 is the first tag after the known ones, which end at 06.
  for (const char *hex : {"07", "0f", "ff"}) {
    std::vector<unsigned char> bytes = Bytes(hex);
    KrAutoValue<__KrStream> stream(Input(bytes));
    KrAutoValue<> value;
    EXPECT_FALSE(KrStreamReadValue(stream.get(), value.out())) << hex;
    EXPECT_FALSE(KrTestDropError()) << hex;
  }
}

// Answers null when the key is not found. Callers do not release the value, so it may be used just
// while the array is held. With `true` passed, "k" and "K" are looked up as different keys.
__KrValue *Fetch(__KrArray *array, const char *key) {
  KrAutoValue<__KrName> name(KrTestName(key));
  __KrValue *value = nullptr;
  if (!KrArrayFetchValue(array, true, name.get(), value)) return nullptr;
  return value;
}

TEST_F(StreamTest, ArrayEntriesKeepTheirCaseAndTheArrayIsImmutable) {
  // Keys "k" and "K", then values 3 (tag 3) and "v" (tag 4).
  std::vector<unsigned char> bytes = Bytes("00000002 00000001 6b 03 00000003 00000001 4b 04 00000001 76");
  KrAutoValue<__KrStream> stream(Input(bytes));
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrStreamReadArray(stream.get(), array.out()));
  EXPECT_TRUE(IsFinished(stream.get()));
  EXPECT_FALSE(KrArrayIsMutable(array.get()));
  // Two entries prove that "k" and "K" were not merged into one key.
  ASSERT_EQ(KrArrayGetCount(array.get()), 2u);
  KrAutoValue<> three(Integer(3));
  KrAutoValue<> v(Native("v", 1));
  EXPECT_TRUE(IsSame(Fetch(array.get(), "k"), three.get()));
  EXPECT_TRUE(IsSame(Fetch(array.get(), "K"), v.get()));
}

TEST_F(StreamTest, ArrayWithABadEntryFails) {
  const char *const kCases[] = {
      "00000002 00000001 6b 03 00000003 00000001 4b 07",  // unknown tag in the second value
      "00000001 00000001 6b 08",                          // a nested array is no tagged value
      "00000003 00000001 6b 00",                          // fewer entries than counted
  };
  // In the first and third rows a whole entry is read before the failure, so the reader has to
  // give up an array it has already begun to fill.
  for (const char *hex : kCases) {
    std::vector<unsigned char> bytes = Bytes(hex);
    KrAutoValue<__KrStream> stream(Input(bytes));
    KrAutoValue<__KrArray> array;
    EXPECT_FALSE(KrStreamReadArray(stream.get(), array.out())) << hex;
    EXPECT_FALSE(KrTestDropError()) << hex;
  }
}

TEST_F(StreamTest, ReadsConsumeOnlyTheirOwnBytes) {
  // An empty string, then a u16 that follows it.
  std::vector<unsigned char> bytes = Bytes("00000000 beef");
  KrAutoValue<__KrStream> stream(Input(bytes));
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStreamReadString(stream.get(), string.out()));
  EXPECT_EQ(string.get(), kKrEmptyString);
  // The count alone takes four bytes. With no characters to follow, the reader must stop there and
  // leave the next field untouched.
  EXPECT_EQ(Position(stream.get()), 4u);
  uint16_t tail = 0;
  ASSERT_TRUE(KrStreamReadUInt16(stream.get(), tail));
  EXPECT_EQ(tail, 0xBEEF);
}

}  // namespace
