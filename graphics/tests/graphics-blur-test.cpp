// The effects' spread and blur passes on small rows: a box of 2r + 1
// samples, the weighted box for fractional radii, the transposed layout and
// the hard elliptic dilation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/context-private.h"

namespace {

TEST(BlurTest, BoxPassesWidenRowsAndAverageWithoutRounding) {
  const uint8_t row[1] = {255};
  uint8_t out[8] = {};
  EXPECT_EQ(KrGBoxBlur(row, 1, out, 1, 1, 1, false), 3);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{84, 84, 84}));
  // Radius 0 copies.
  const uint8_t two[2] = {7, 9};
  EXPECT_EQ(KrGBoxBlur(two, 2, out, 0, 2, 1, false), 2);
  EXPECT_EQ(out[1], 9);
}

TEST(BlurTest, TheWeightedPassLightensItsOuterRing) {
  const uint8_t row[1] = {255};
  uint8_t out[3] = {};
  EXPECT_EQ(KrGBoxBlurWeighted(row, 1, out, 1, 1, 1, false, 127), 3);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{42, 170, 42}));
  // A full outer weight is the plain box.
  EXPECT_EQ(KrGBoxBlurWeighted(row, 1, out, 1, 1, 1, false, 255), 3);
  EXPECT_NEAR(out[1], 84, 1);
}

TEST(BlurTest, TransposedPassesTurnColumnsIntoRows) {
  const uint8_t rows[2 * 2] = {10, 20, 30, 40};  // two rows of two
  uint8_t out[4] = {};
  EXPECT_EQ(KrGBoxBlur(rows, 2, out, 0, 2, 2, true), 2);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{10, 30, 20, 40}));
}

TEST(BlurTest, DilationIsAHardEllipse) {
  const uint8_t one[1] = {1};
  std::vector<uint8_t> out(5 * 5);
  int32_t width = 0, height = 0;
  ASSERT_TRUE(KrGMaskDilate(one, 1, out.data(), 2, 2, 1, 1, width, height));
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 5);
  std::string seen;
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) seen += out[y * 5 + x] == 255 ? '#' : out[y * 5 + x] == 0 ? '.' : '?';
    seen += '/';
  }
  EXPECT_EQ(seen, "...../.###./.###./.###./...../");
  // With one radius 0 the spread runs along the other axis only.
  std::vector<uint8_t> line(3 * 1);
  ASSERT_TRUE(KrGMaskDilate(one, 1, line.data(), 1, 0, 1, 1, width, height));
  EXPECT_EQ(width, 3);
  EXPECT_EQ(std::vector<uint8_t>(line.begin(), line.end()), (std::vector<uint8_t>{0, 255, 0}));
}

}  // namespace
