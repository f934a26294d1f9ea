// The HyperCard picture decoder: each opcode family and row transform on
// small pictures, checked against rows worked out by hand or by a bit-by-bit
// reference, and damaged data that decodes partly and is logged.
#include "engine/objects/hypercard-bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/hypercard-log.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class HyperCardBitmapTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrHyperCardResetPatterns();
    KrHyperCardImportLogClear();
  }
  // The picture's rows, without the spare ones.
  Bytes decode(const Bytes &input, uint32_t width, uint32_t height) {
    KrHyperCardBitmap bitmap;
    EXPECT_TRUE(KrHyperCardDecodeBitmap(input.data(), static_cast<uint32_t>(input.size()), width, height, bitmap));
    Bytes rows(bitmap.rows, bitmap.rows + bitmap.row_bytes * height);
    KrHyperCardBitmapFree(bitmap);
    return rows;
  }
  std::string log() { return KrTestText(KrHcImportStat); }
};

struct Case {
  const char *what;
  Bytes input;
  uint32_t width;
  uint32_t height;
  Bytes rows;
};

const Case kCases[] = {
    {"black row", {0x82}, 32, 1, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"repeated white rows", {0xA3, 0x81}, 32, 3, Bytes(12, 0x00)},
    {"pattern rows cycle the table",
     {0xA3, 0x84},
     32,
     3,
     {0xAA, 0xAA, 0xAA, 0xAA, 0x55, 0x55, 0x55, 0x55, 0xAA, 0xAA, 0xAA, 0xAA}},
    {"pattern written then used", {0x83, 0x3C}, 32, 1, {0x3C, 0x3C, 0x3C, 0x3C}},
    {"zeros then literal bytes", {0x22, 0x12, 0x34}, 32, 1, {0x00, 0x00, 0x12, 0x34}},
    {"escaped opcode", {0x00, 0x82}, 32, 1, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"literal row then copies of it",
     {0x80, 1, 2, 3, 4, 0xA2, 0x85},
     32,
     3,
     {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}},
    {"copy of the row two above",
     {0x80, 1, 2, 3, 4, 0x80, 5, 6, 7, 8, 0x86},
     32,
     3,
     {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4}},
    {"long literal and long zero runs", {0xC1, 1, 2, 3, 4, 5, 6, 7, 8, 0xE1}, 32, 6,
     Bytes({1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    {"row XOR the row above",
     {0x8A, 0x80, 0x0F, 0x0F, 0x0F, 0x0F, 0x40, 0x0F, 0x0F, 0x0F, 0x0F},
     32,
     2,
     {0x0F, 0x0F, 0x0F, 0x0F, 0x00, 0x00, 0x00, 0x00}},
    {"one-bit prefix carries into the next byte", {0x8C, 0x40, 0x80, 0x00, 0x00, 0x00}, 32, 1,
     {0xFF, 0xFF, 0xFF, 0xFF}},
    // Only the one-bit prefix applies to the first row.
    {"8-pixel difference on the first row", {0x8F, 0x40, 0x01, 0x02, 0x04, 0x08}, 32, 1, {0x01, 0x02, 0x04, 0x08}},
    {"8-pixel difference below the first row",
     {0x80, 0, 0, 0, 0, 0x8F, 0x40, 0x01, 0x02, 0x04, 0x08},
     32,
     2,
     {0, 0, 0, 0, 0x01, 0x03, 0x07, 0x0F}},
    {"16-pixel difference", {0x80, 0, 0, 0, 0, 0x88, 0x40, 0x01, 0x02, 0x04, 0x08}, 32, 2,
     {0, 0, 0, 0, 0x01, 0x02, 0x05, 0x0A}},
    // Row 1 has no row two above it: the two-row XOR leaves it alone.
    {"two-row XOR on the second row", {0x80, 9, 9, 9, 9, 0x8B, 0x40, 1, 2, 3, 4}, 32, 2, {9, 9, 9, 9, 1, 2, 3, 4}},
    {"two-row XOR on the third row",
     {0x80, 9, 9, 9, 9, 0x81, 0x8B, 0x40, 1, 2, 3, 4},
     32,
     3,
     {9, 9, 9, 9, 0, 0, 0, 0, 8, 11, 10, 13}},
    // The first row has no row above to copy.
    {"copy above the first row", {0x85, 0x82}, 32, 2, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
};

TEST_F(HyperCardBitmapTest, DecodesOpcodesAndTransforms) {
  for (const Case &each : kCases) {
    KrHyperCardResetPatterns();
    EXPECT_EQ(decode(each.input, each.width, each.height), each.rows) << each.what;
  }
  EXPECT_EQ(log(), "");
}

// The prefix transforms against a bit-by-bit XOR along the row: each pixel
// XORed with the decoded pixel one (0x8C) or two (0x8E, before the two-row
// XOR, which the third row's clear rows above leave out) places to its left.
TEST_F(HyperCardBitmapTest, PrefixTransformsMatchABitwiseReference) {
  const Bytes raw = {0x93, 0x5A, 0x01, 0xF0, 0x80, 0x7E, 0x33, 0xC4};
  for (const uint32_t distance : {1u, 2u}) {
    Bytes input = {0xA2, 0x81, static_cast<uint8_t>(distance == 1 ? 0x8D : 0x8E), 0xC1};
    input.insert(input.end(), raw.begin(), raw.end());
    std::vector<int> bits;
    for (uint8_t byte : raw)
      for (int bit = 7; bit >= 0; --bit) bits.push_back((byte >> bit) & 1);
    for (size_t i = distance; i < bits.size(); ++i) bits[i] ^= bits[i - distance];
    Bytes expected(8, 0);
    for (size_t i = 0; i < bits.size(); ++i) expected[i / 8] |= bits[i] << (7 - i % 8);
    const Bytes rows = decode(input, 64, 3);
    EXPECT_EQ(Bytes(rows.begin() + 16, rows.end()), expected) << distance;
  }
}

TEST_F(HyperCardBitmapTest, PatternTableKeepsWritesUntilReset) {
  decode({0x83, 0x11}, 32, 1);
  EXPECT_EQ(decode({0x84}, 32, 1), Bytes(4, 0x11));
  KrHyperCardResetPatterns();
  EXPECT_EQ(decode({0x84}, 32, 1), Bytes(4, 0xAA));
}

struct Damage {
  const char *what;
  Bytes input;
  uint32_t height;
  Bytes rows;
  const char *log;
};

const Damage kDamage[] = {
    {"unknown opcode", {0x82, 0x90, 0x82}, 2, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
     "Unknown BMAP opcode 90 at offset 1, line 1"},
    {"opcode 87", {0x87}, 1, {0, 0, 0, 0}, "Unknown BMAP opcode 87 at offset 0, line 0"},
    {"run past the last row", {0xA3, 0x82}, 1, {0xFF, 0xFF, 0xFF, 0xFF},
     "Error: ran off end of image at offset 2 line 3"},
    {"data ends before the picture", {0x82}, 2, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
     "Error: BMAP data ends at offset 1, line 1"},
    {"literal bytes cut short", {0x40, 1, 2}, 1, {1, 2, 0, 0}, "Error: BMAP data ends at offset 3, line 0"},
    {"literal row cut short", {0x80, 1, 2}, 1, {0, 0, 0, 0}, "Error: BMAP data ends at offset 1, line 0"},
};

TEST_F(HyperCardBitmapTest, DamagedDataDecodesPartlyAndIsLogged) {
  for (const Damage &each : kDamage) {
    KrHyperCardImportLogClear();
    EXPECT_EQ(decode(each.input, 32, each.height), each.rows) << each.what;
    EXPECT_EQ(log(), each.log) << each.what;
  }
}

TEST_F(HyperCardBitmapTest, OverlargePicturesAreRefused) {
  KrHyperCardBitmap bitmap;
  const uint8_t input[] = {0x81};
  EXPECT_FALSE(KrHyperCardDecodeBitmap(input, 1, 65536, 65535, bitmap));
  EXPECT_EQ(bitmap.rows, nullptr);
  __KrError *error;
  ASSERT_TRUE(KrErrorCatch(error));
  KrValueRelease(error);
  // No width writes no rows, and nothing runs off.
  EXPECT_TRUE(KrHyperCardDecodeBitmap(input, 1, 0, 4, bitmap));
  KrHyperCardBitmapFree(bitmap);
}

}  // namespace
