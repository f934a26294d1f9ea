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

TEST(ElevationMessageTest, TheThreadIdIsOneToEightHexadecimalDigits) {
  struct Case {
    const char *tail;
    bool parsed;
    uint32_t id;
  };
  const Case kCases[] = {
      {"0000abcd", true, 0xABCD}, {"DEADbeef", true, 0xDEADBEEF}, {"7", true, 7},
      {"", false, 0},             {"123456789", false, 0},        {"0x1234", false, 0},
      {" 1234567", false, 0},     {"+1234567", false, 0},         {"1234567g", false, 0},
  };
  for (const Case &item : kCases) {
    const std::string line = std::string(kKrElevationHelperPrefix) + item.tail;
    uint32_t id = 0;
    EXPECT_EQ(KrElevationParseThreadId(line.c_str(), id), item.parsed) << item.tail;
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
  size_t blocks = 0;

  static bool Read(void *context, void *bytes, uint32_t count) {
    Pipe &pipe = *static_cast<Pipe *>(context);
    if (pipe.bytes.size() - pipe.position < count) return false;
    std::memcpy(bytes, pipe.bytes.data() + pipe.position, count);
    pipe.position += count;
    return true;
  }
  static void *Resize(void *context, void *block, size_t size) {
    Pipe &pipe = *static_cast<Pipe *>(context);
    if (block == nullptr) ++pipe.blocks;
    if (size > pipe.largest_block) pipe.largest_block = size;
    return std::realloc(block, size);
  }
  static void Release(void *context, void *block) {
    --static_cast<Pipe *>(context)->blocks;
    std::free(block);
  }

  void part(uint32_t size, const std::vector<uint8_t> &data) {
    const uint8_t *length = reinterpret_cast<const uint8_t *>(&size);
    bytes.insert(bytes.end(), length, length + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  char16_t *read() {
    const KrElevationRecordSource source = {this, Read, Resize, Release};
    return KrElevationReadRecordPart(source);
  }
};

TEST(ElevationMessageTest, RecordPartsArriveWholeAndEndInZeroUnits) {
  Pipe pipe;
  const std::u16string command = u"child.exe /quiet";
  std::vector<uint8_t> command_bytes(command.size() * 2);
  std::memcpy(command_bytes.data(), command.data(), command_bytes.size());
  // A part longer than the first step, and an odd one.
  std::vector<uint8_t> environment(200001);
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
  EXPECT_EQ(std::vector<uint8_t>(after, after + 5), std::vector<uint8_t>(5, 0));
  char16_t *empty = pipe.read();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], 0);
  std::free(first);
  std::free(second);
  std::free(empty);
}

TEST(ElevationMessageTest, LengthsThePipeNeverDeliversFailWithoutBeingAllocated) {
  Pipe pipe;
  pipe.part(0xFFFFFFFF, {'a', 0, 'b', 0});
  EXPECT_EQ(pipe.read(), nullptr);
  EXPECT_LE(pipe.largest_block, size_t{65536 + 6});
  EXPECT_EQ(pipe.blocks, 0u);
  Pipe short_length;
  short_length.bytes = {1, 0};
  EXPECT_EQ(short_length.read(), nullptr);
  EXPECT_EQ(short_length.blocks, 0u);
}

}  // namespace
