// The elevation helper's reading of its command line and of the engine's
// record: the id's digits, whole parts ending in zero units, and lengths the
// pipe never delivers, which must fail without being allocated.
#include "engine/runtime/elevation-message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Feeds the elevation helper's parsers from memory and checks both what they accept and what they
// allocate. A `Pipe` holds length-prefixed parts and supplies the read, resize and release
// callbacks, so that a test sees the largest block requested and how many are still held. Single
// parts are read first, then whole records of a command line followed by an environment. A refused
// input has to leave no block behind, while the blocks of an accepted one pass to the test, which
// frees them.
TEST(ElevationMessageTest, TheThreadIdIsOneToEightHexadecimalDigits) {
  struct Case {
    const char *tail;
    bool parsed;
    uint32_t id;
  };
  // Eight digits fill 32 bits, so a ninth is refused, not cut off. The "0x", the blank and the
  // sign are forms that strtoul would accept, so they must be refused separately.
  const Case kCases[] = {
      {"0000abcd", true, 0xABCD}, {"DEADbeef", true, 0xDEADBEEF}, {"7", true, 7},
      {"", false, 0},             {"123456789", false, 0},        {"0x1234", false, 0},
      {" 1234567", false, 0},     {"+1234567", false, 0},         {"1234567g", false, 0},
  };
  for (const Case &item : kCases) {
    const std::string line = std::string(kKrElevationHelperPrefix) + item.tail;
    uint32_t id = 0;
    EXPECT_EQ(KrElevationParseThreadId(line.c_str(), id), item.parsed) << item.tail;
    // The id is compared only after success; on failure nothing is expected of it.
    if (item.parsed) { EXPECT_EQ(id, item.id) << item.tail; }
  }
  uint32_t id;
  EXPECT_FALSE(KrElevationParseThreadId(nullptr, id));
}

// A pipe over bytes in memory that records the largest block asked for.
struct Pipe {
  std::vector<uint8_t> bytes;
  size_t position = 0;
  size_t largest_block = 0;
  // Blocks handed out and not released through the callback. A block returned by a successful read
  // stays counted, because the test frees it with std::free directly.
  size_t blocks = 0;

  static bool Read(void *context, void *bytes, uint32_t count) {
    Pipe &pipe = *static_cast<Pipe *>(context);
    // All or nothing: a request for more than is left fails and consumes nothing. The position
    // never passes the end, so the subtraction cannot wrap.
    if (pipe.bytes.size() - pipe.position < count) return false;
    std::memcpy(bytes, pipe.bytes.data() + pipe.position, count);
    pipe.position += count;
    return true;
  }
  static void *Resize(void *context, void *block, size_t size) {
    Pipe &pipe = *static_cast<Pipe *>(context);
    if (block == nullptr) ++pipe.blocks;
    if (size > pipe.largest_block) pipe.largest_block = size;
    // Allocating with realloc is what lets the tests free the returned parts with std::free.
    return std::realloc(block, size);
  }
  static void Release(void *context, void *block) {
    --static_cast<Pipe *>(context)->blocks;
    std::free(block);
  }

  // The announced size is independent of the data, so a test can promise more bytes than follow.
  // The length is written as four bytes in the machine's own order.
  void part(uint32_t size, const std::vector<uint8_t> &data) {
    const uint8_t *length = reinterpret_cast<const uint8_t *>(&size);
    bytes.insert(bytes.end(), length, length + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  KrElevationRecordSource source() { return {this, Read, Resize, Release}; }
  char16_t *read(uint32_t limit = UINT32_MAX) {
    uint32_t size = 0;
    return KrElevationReadRecordPart(source(), limit, size);
  }
  // A part of whole code units, its length theirs.
  void text(const std::u16string &units) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(units.data());
    const std::vector<uint8_t> data(bytes, bytes + units.size() * 2);
    part(static_cast<uint32_t>(data.size()), data);
  }
};

TEST(ElevationMessageTest, RecordPartsArriveWholeAndEndInZeroUnits) {
  Pipe pipe;
  const std::u16string command = u"child.exe /quiet";
  std::vector<uint8_t> command_bytes(command.size() * 2);
  std::memcpy(command_bytes.data(), command.data(), command_bytes.size());
  // A part longer than the first step, and an odd one.
  std::vector<uint8_t> environment(200001);
  // Values run from 1 to 200 and are never zero, so a zero found after the part cannot be its own
  // data.
  for (size_t i = 0; i < environment.size(); ++i) environment[i] = static_cast<uint8_t>(1 + i % 200);
  pipe.part(static_cast<uint32_t>(command_bytes.size()), command_bytes);
  pipe.part(static_cast<uint32_t>(environment.size()), environment);
  pipe.part(0, {});

  char16_t *first = pipe.read();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::u16string(first), command);
  char16_t *second = pipe.read();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::memcmp(second, environment.data(), environment.size()), 0);
  const uint8_t *after = reinterpret_cast<const uint8_t *>(second) + environment.size();
  // The part has 200001 bytes, an odd number: one zero byte completes the last code unit and four
  // more make two whole zero units.
  EXPECT_EQ(std::vector<uint8_t>(after, after + 5), std::vector<uint8_t>(5, 0));
  char16_t *empty = pipe.read();
  // An empty part still gives a block, which keeps null free to mean failure.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], 0);
  std::free(first);
  std::free(second);
  std::free(empty);
}

TEST(ElevationMessageTest, LengthsThePipeNeverDeliversFailWithoutBeingAllocated) {
  Pipe pipe;
  // Announces almost 4 GB but delivers four bytes. The reader may ask for one first step of 65536
  // bytes plus 6 for the ending, and must release it when the read fails.
  pipe.part(0xFFFFFFFF, {'a', 0, 'b', 0});
  EXPECT_EQ(pipe.read(), nullptr);
  EXPECT_LE(pipe.largest_block, size_t{65536 + 6});
  EXPECT_EQ(pipe.blocks, 0u);
  Pipe short_length;
  // Only two of the four length bytes are there, so the read ends before any size is known.
  short_length.bytes = {1, 0};
  EXPECT_EQ(short_length.read(), nullptr);
  EXPECT_EQ(short_length.blocks, 0u);
}

TEST(ElevationMessageTest, ALengthAboveTheLimitIsRefusedBeforeAnyBlock) {
  Pipe pipe;
  // All seven bytes are present, so only the limit of 6 can refuse them, and a largest block of 0
  // shows that nothing was requested. The limit is inclusive: six bytes under a limit of 6 are
  // taken.
  pipe.part(7, {1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(pipe.read(6), nullptr);
  EXPECT_EQ(pipe.largest_block, 0u);
  Pipe exact;
  exact.part(6, {1, 2, 3, 4, 5, 6});
  char16_t *taken = exact.read(6);
  EXPECT_NE(taken, nullptr);
  std::free(taken);
}

// The record is taken only as the engine writes it; anything else is
// refused and leaves no block behind.
TEST(ElevationMessageTest, TheRecordIsTakenOnlyInTheEnginesForm) {
  // The lengths are given because these strings contain zeros: 12 characters and a zero make 13;
  // entries of 4, 8 and 7 units and the closing zero make 20.
  const std::u16string command(u"child.exe /q\0", 13);
  const std::u16string environment(u"A=1\0=C:=C:\\\0PATH=x\0\0", 20);
  struct Case {
    const char *name;
    std::u16string command, environment;
    bool taken;
  };
  // Each refused row breaks one rule. An empty environment is a single zero unit, whereas a part
  // of no bytes is refused. "A=1" with one zero ends its entry but not the block. The longest
  // command has 32766 characters and its zero, 32767 units in all; one more is refused.
  const Case kCases[] = {
      {"written by the engine", command, environment, true},
      {"empty environment", command, std::u16string(1, u'\0'), true},
      {"command without its zero", u"child.exe", environment, false},
      {"zero inside the command", std::u16string(u"child\0.exe\0", 11), environment, false},
      {"empty command", std::u16string(1, u'\0'), environment, false},
      {"environment without its closing zero", command, std::u16string(u"A=1\0", 4), false},
      {"environment without any zero", command, u"A=1", false},
      {"empty environment part", command, u"", false},
      {"command at the system's limit", std::u16string(32766, u'a') + u'\0', environment, true},
      {"command over the system's limit", std::u16string(32767, u'a') + u'\0', environment, false},
  };
  for (const Case &item : kCases) {
    Pipe pipe;
    pipe.text(item.command);
    pipe.text(item.environment);
    KrElevationRecord record = {};
    EXPECT_EQ(KrElevationReadRecord(pipe.source(), record), item.taken) << item.name;
    if (item.taken) {
      // The last unit is dropped from the expected text because building a string from a pointer
      // stops at the zero.
      EXPECT_EQ(std::u16string(record.command_line), item.command.substr(0, item.command.size() - 1)) << item.name;
      EXPECT_EQ(std::memcmp(record.environment, item.environment.data(), item.environment.size() * 2), 0)
          << item.name;
      std::free(record.command_line);
      std::free(record.environment);
    } else {
      // When the environment is at fault the command has already been read, so its block has to be
      // released too.
      EXPECT_EQ(pipe.blocks, 0u) << item.name;
    }
  }
}

TEST(ElevationMessageTest, AnOddOrOversizedPartIsRefused) {
  struct Case {
    const char *name;
    uint32_t command_size, environment_size;
    size_t delivered;
  };
  // The eight delivered bytes are split four and four between the parts. Four command bytes spell
  // "a" and its zero, a valid command, so in the environment rows only the environment can cause
  // the refusal. The last row announces 64 bytes and delivers four.
  const Case kCases[] = {
      {"odd command", 5, 2, 8},
      {"odd environment", 4, 3, 8},
      {"command over its bound", kKrElevationCommandLineLimit + 2, 2, 8},
      {"environment over its bound", 4, kKrElevationEnvironmentLimit + 2, 8},
      {"environment cut short", 4, 64, 8},
  };
  for (const Case &item : kCases) {
    Pipe pipe;
    std::vector<uint8_t> bytes(item.delivered, 0);
    bytes[0] = 'a';
    pipe.part(item.command_size, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4));
    pipe.part(item.environment_size, std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
    KrElevationRecord record = {};
    EXPECT_FALSE(KrElevationReadRecord(pipe.source(), record)) << item.name;
    EXPECT_EQ(pipe.blocks, 0u) << item.name;
    // Even a length over its bound must not lead to a request beyond the first step.
    EXPECT_LE(pipe.largest_block, size_t{65536 + 6}) << item.name;
  }
}

}  // namespace
