// The Windows printer's portable data: printerSettings blocks against the
// blobs python3 builds (engine/runtime/tests/tagged-dictionary-blob.py),
// damaged and short device modes refused, and dashes turned into pen styles.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/runtime/containers.h"
#include "engine/win32/printer-win32-data.h"
#include "foundation/foundation.h"

namespace {

// Checks the printer's data helpers without a printer: packing and unpacking settings, joining and
// splitting dialog blocks, and turning dashes into pen styles. Python runs the reference script
// that builds settings blobs independently, with Hex and Unhex carrying bytes to and from its text
// form. DevMode makes device modes that are consistent or deliberately short, which feed both the
// round trip and the refusals.
std::string Python(const std::string &arguments) {
  const std::string script = KR_TEST_DIR "/../../runtime/tests/tagged-dictionary-blob.py";
  FILE *pipe = popen(("python3 '" + script + "' " + arguments).c_str(), "r");
  std::string output;
  char chunk[256];
  while (pipe != nullptr && std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
  // The exit status decides, so a script that fails is reported with its arguments instead of
  // passing as an empty blob.
  EXPECT_TRUE(pipe != nullptr && pclose(pipe) == 0) << arguments;
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

std::string Hex(const std::string &bytes) {
  std::string hex;
  char digits[3];
  // Unsigned, because a byte such as 0x80 could otherwise widen to ffffff80 and be cut to ff by
  // the three-byte buffer.
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", c);
    hex += digits;
  }
  return hex;
}

std::string Unhex(const std::string &hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// A device mode of the given dmSize and dmDriverExtra, padded to length.
std::string DevMode(uint32_t own_size, uint32_t extra, uint32_t length) {
  // All bytes start as filler, so lost or moved ones show in a comparison. dmSize and
  // dmDriverExtra lie at 68 and 70, low byte first: 220 is stored as dc 00. The length must be at
  // least 72.
  std::string bytes(length, '\x5a');
  bytes[68] = char(own_size & 0xff);
  bytes[69] = char(own_size >> 8);
  bytes[70] = char(extra & 0xff);
  bytes[71] = char(extra >> 8);
  return bytes;
}

class PrinterDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool s_started = KrInitialize();
    ASSERT_TRUE(s_started);
  }
};

TEST_F(PrinterDataTest, SettingsAreTheDeviceModeThenTheName) {
  std::string dev_mode = DevMode(220, 6, 226);
  void *block;
  uint32_t size;
  ASSERT_TRUE(KrWin32PrinterSettingsPack("Office Printer", dev_mode.data(), uint32_t(dev_mode.size()), block, size));
  std::string packed(static_cast<char *>(block), size);
  // The packed block and the unpacked parts belong to the caller but are released by different
  // functions.
  KrRawArrayFree(block);
  EXPECT_EQ(Hex(packed), Python("blob W32A=" + Hex(dev_mode) + " NMEA=" + Hex("Office Printer")));

  // Either order reads, and the driver's extra bytes come back with it.
  std::string reordered = Unhex(Python("blob NMEA=" + Hex("Office Printer") + " W32A=" + Hex(dev_mode)));
  for (const std::string &data : {packed, reordered}) {
    char *name;
    void *read;
    uint32_t read_size;
    ASSERT_TRUE(KrWin32PrinterSettingsUnpack(data.data(), uint32_t(data.size()), name, read, read_size));
    EXPECT_STREQ(name, "Office Printer");
    EXPECT_EQ(std::string(static_cast<char *>(read), read_size), dev_mode);
    KrMemoryDeallocate(name);
    KrMemoryDeallocate(read);
  }
}

TEST_F(PrinterDataTest, RefusesSettingsThatCannotDescribeAPrinter) {
  const std::string name = Hex("P");
  struct Case {
    std::string blob;
    const char *why;
  };
  std::string good = Unhex(Python("blob W32A=" + Hex(DevMode(220, 0, 220)) + " NMEA=" + name));
  std::string damaged = good;
  // One bit changes and the length does not, so the checksum is what must catch it.
  damaged[20] ^= 1;
  // The cases short of dmSize and of the extra miss by a single byte: 219 against a dmSize of 220,
  // and 227 against 220 + 8 = 228.
  const Case kCases[] = {
      {damaged, "checksum"},
      {Unhex(Python("blob W32A=" + Hex(DevMode(220, 0, 220)))), "no name"},
      {Unhex(Python("blob NMEA=" + name)), "no device mode"},
      {Unhex(Python("blob W32A=" + Hex(DevMode(220, 0, 220)) + " NMEA=")), "empty name"},
      {Unhex(Python("blob W32A=" + Hex(DevMode(220, 0, 220)) + " NMEA=410042")), "zero in the name"},
      {Unhex(Python("blob W32A=" + Hex(DevMode(220, 0, 75)).substr(0, 150) + " NMEA=" + name)), "short header"},
      {Unhex(Python("blob W32A=" + Hex(DevMode(220, 0, 219)) + " NMEA=" + name)), "short of dmSize"},
      {Unhex(Python("blob W32A=" + Hex(DevMode(220, 8, 227)) + " NMEA=" + name)), "short of the extra"},
      {Unhex(Python("blob W32A=" + Hex(DevMode(40, 0, 220)) + " NMEA=" + name)), "dmSize inside the header"},
  };
  for (const Case &c : kCases) {
    char *read_name = nullptr;
    void *read = nullptr;
    uint32_t read_size = 0;
    EXPECT_FALSE(KrWin32PrinterSettingsUnpack(c.blob.data(), uint32_t(c.blob.size()), read_name, read, read_size))
        << c.why;
  }
}

TEST_F(PrinterDataTest, DialogBlocksSplitWhereTheyWereJoined) {
  // The empty middle block must keep its place and come back with length zero.
  const std::string kParts[] = {"structure", "", "device mode"};
  KrWin32DialogBlock blocks[3];
  for (int i = 0; i < 3; ++i) blocks[i] = {kParts[i].data(), uint32_t(kParts[i].size())};
  void *bytes;
  uint32_t size;
  ASSERT_TRUE(KrWin32DialogBlocksJoin(blocks, 3, bytes, size));
  std::string joined(static_cast<char *>(bytes), size);
  KrMemoryDeallocate(bytes);
  // Twelve bytes on top of the contents, four a block, then 9 for "structure" and 11 for "device
  // mode": 32 in all.
  ASSERT_EQ(joined.size(), 12u + 9 + 11);
  KrWin32DialogBlock split[3];
  ASSERT_TRUE(KrWin32DialogBlocksSplit(joined.data(), uint32_t(joined.size()), split, 3));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::string(static_cast<const char *>(split[i].data), split[i].length), kParts[i]);
  // Every cut short of the last block's end is refused, and so is a fourth
  // block that is not there.
  for (size_t cut = 0; cut < joined.size(); ++cut)
    EXPECT_FALSE(KrWin32DialogBlocksSplit(joined.data(), uint32_t(cut), split, 3)) << cut;
  KrWin32DialogBlock four[4];
  EXPECT_FALSE(KrWin32DialogBlocksSplit(joined.data(), uint32_t(joined.size()), four, 4));
}

TEST_F(PrinterDataTest, DashesBecomePenStylesStartedAtTheirPhase) {
  struct Case {
    std::vector<uint8_t> dashes;
    uint16_t phase;
    std::vector<uint32_t> style;  // empty: solid
  };
  // Phase 4 into {3, 2} is past the dash and 1 into the gap, leaving a gap of 1, then the dash of
  // 3, then the 1 cut off. Added entries come in pairs, so dashes and gaps keep their roles when
  // the style repeats.
  const Case kCases[] = {
      {{3, 2}, 0, {3, 2}},
      {{3, 2}, 4, {0, 1, 3, 1}},  // inside the gap: an empty dash first
      {{3, 2}, 1, {2, 2, 1, 0}},  // inside the dash: its cut-off part last
      {{3, 2}, 3, {0, 2, 3, 0}},  // on the gap's start
      {{3, 2}, 5, {3, 2}},        // a whole turn
      {{3, 2}, 65535, {3, 2}},    // 13107 whole turns
      {{4}, 4, {0, 4, 0}},        // one dash: the gap first
      {{4}, 8, {4}},              // two turns line up again
      {{2, 0, 1}, 2, {1, 2, 0}},  // empty dashes are stepped over
      {{0, 0}, 3, {}},
      {{}, 0, {}},
  };
  for (const Case &c : kCases) {
    uint32_t *style = nullptr;
    uint32_t count = 0;
    bool dashed = KrWin32PenStyleFromDashes(c.phase, c.dashes.data(), uint16_t(c.dashes.size()), style, count);
    EXPECT_EQ(dashed, !c.style.empty()) << c.phase;
    if (dashed) {
      EXPECT_EQ(std::vector<uint32_t>(style, style + count), c.style) << int(c.dashes[0]) << " at " << c.phase;
      EXPECT_LE(count, c.dashes.size() + 2);
      // The style belongs to the caller once the answer is true.
      KrMemoryDeleteArray(style);
    }
  }
}

}  // namespace
