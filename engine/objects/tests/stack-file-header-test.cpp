// The stack file header: the "QIVO" versions, the legacy text header and
// the clamp of versions to the ones written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/stack-file.h"
#include "engine/objects/tests/stack-file-fixture.h"
#include "engine/objects/tests/stream-bytes.h"

namespace {

// Checks the header code from both sides: bytes parsed into a version number, and a version
// clamped and turned into bytes, then the two joined by reading a written header back from a
// stream. The tests are mostly tables of cases, with legacy headers built by padding a text to the
// fixed size. The stack file fixture is needed because a refusal may leave its reason in the
// result variable, which tells one kind of refusal from another.
class StackFileHeaderTest : public KrStackFileTest {};

std::vector<uint8_t> Bytes(const std::string &text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> LegacyHeader(const std::string &text) {
  std::vector<uint8_t> bytes = Bytes(text);
  // Zero bytes fill the text up to the fixed size, so a refusal in these tests comes from the text
  // and not from a short header.
  bytes.resize(kKrStackFileLegacyHeaderSize, 0);
  return bytes;
}

TEST_F(StackFileHeaderTest, BinaryHeadersReadAsBase62Digits) {
  struct Case {
    const char *header;
    bool binary;
    uint32_t version;
  };
  // Digits run 0-9, A-Z, a-z, but each place weighs ten: in "27a0" the a is 36, giving 2000 + 700
  // + 360 + 0 = 3060, and "zzzz" gives 67771.
  const Case kCases[] = {{"QIVO8100", true, 8100}, {"QIVO8101", true, 8101}, {"QIVO2400", true, 2400},
                         {"QIVO27a0", true, 3060}, {"QIVOzzzz", true, ((61 * 10 + 61) * 10 + 61) * 10 + 61},
                         {"QIVO81-0", false, 0},   {"qivo8100", false, 0}, {"QIVO 810", false, 0}};
  for (const Case &item : kCases) {
    uint32_t version = 0;
    EXPECT_EQ(KrStackFileParseHeader(reinterpret_cast<const uint8_t *>(item.header), version), item.binary)
        << item.header;
    if (item.binary) {
      EXPECT_EQ(version, item.version) << item.header;
    }
  }
}

TEST_F(StackFileHeaderTest, WrittenHeadersFollowTheClamp) {
  struct Case {
    uint32_t version;
    uint32_t clamped;
    const char *header;
  };
  // A version drops to the nearest written one at or below it, so 8099 becomes 8000. Below 2700 it
  // is kept as it is, and a null header here means the text header is expected.
  const Case kCases[] = {{9000, 8100, "QIVO8100"}, {8100, 8100, "QIVO8100"}, {8099, 8000, "QIVO8000"},
                         {7999, 7000, "QIVO7000"}, {6999, 5500, "QIVO5500"}, {5499, 2700, "QIVO2700"},
                         {2700, 2700, "QIVO2700"}, {2500, 2500, nullptr},    {2400, 2400, nullptr}};
  for (const Case &item : kCases) {
    EXPECT_EQ(KrStackFileClampVersion(item.version), item.clamped) << item.version;
    // Sized for the text header, the longer of the two forms.
    uint8_t bytes[kKrStackFileLegacyHeaderSize];
    uint32_t length = 0;
    KrStackFileGetHeader(item.version, bytes, length);
    if (item.header != nullptr) {
      ASSERT_EQ(length, kKrStackFileHeaderSize);
      EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), length), item.header);
    } else {
      ASSERT_EQ(length, kKrStackFileLegacyHeaderSize);
      EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), 30), "#!/bin/sh\n# Krovalin 2.4 stack");
      EXPECT_EQ(bytes[length - 1], 0);
    }
  }
}

TEST_F(StackFileHeaderTest, ReadsWhatItWrites) {
  for (uint32_t version : {8100u, 8000u, 7000u, 5500u, 2700u, 2400u}) {
    uint8_t bytes[kKrStackFileLegacyHeaderSize];
    uint32_t length = 0;
    KrStackFileGetHeader(version, bytes, length);
    std::vector<uint8_t> data(bytes, bytes + length);
    // One byte beyond the header lets the position check tell a reader that stops in time from one
    // that runs on.
    data.push_back(0);
    KrTestStream stream(data);
    uint32_t read = 0;
    ASSERT_EQ(KrStackFileReadHeader(stream, read), kKrIOStatusSuccess) << version;
    EXPECT_EQ(read, version);
    EXPECT_EQ(stream.get()->tell(), length) << "the header reader stops after the header";
  }
}

TEST_F(StackFileHeaderTest, LegacyHeadersNeedPlainLineFeeds) {
  KrTestStream other(LegacyHeader("#!/bin/sh\n# Krovalin 3.5 stack\n"));
  uint32_t version = 0;
  ASSERT_EQ(KrStackFileReadHeader(other, version), kKrIOStatusSuccess);
  EXPECT_EQ(version, 3500u);

  KrTestStream converted(LegacyHeader("#!/bin/sh\r\n# Krovalin 2.4 stack\r\n"));
  EXPECT_EQ(KrStackFileReadHeader(converted, version), kKrIOStatusError);
  EXPECT_EQ(result(), "stack was corrupted by a non-binary file transfer");

  // Emptied so that the message of the refusal above cannot be mistaken for one from the next
  // read.
  ASSERT_TRUE(Krresult->setValue(kKrEmptyString));
  KrTestStream text(LegacyHeader("on mouseUp\n  beep\nend mouseUp\n"));
  EXPECT_EQ(KrStackFileReadHeader(text, version), kKrIOStatusError);
  EXPECT_EQ(result(), "");
  KrTestStream mark_at_start(LegacyHeader("# Krovalin 2.4 stack\n"));
  EXPECT_EQ(KrStackFileReadHeader(mark_at_start, version), kKrIOStatusError);
}

TEST_F(StackFileHeaderTest, ShortInputIsNoHeader) {
  // 7 is one short of a binary header, 8 is enough for one but holds the wrong bytes, and 254 is
  // one short of the text header.
  for (size_t size : {size_t(0), size_t(7), size_t(8), size_t(254)}) {
    std::vector<uint8_t> bytes = LegacyHeader("#!/bin/sh\n# Krovalin 2.4 stack\n");
    bytes.resize(size);
    KrTestStream stream(bytes);
    uint32_t version = 0;
    EXPECT_EQ(KrStackFileReadHeader(stream, version), kKrIOStatusError) << size;
  }
}

}  // namespace
