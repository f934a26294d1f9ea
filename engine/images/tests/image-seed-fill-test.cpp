// The bucket's seed fill against a plain breadth-first reference over
// random pictures, against ImageMagick's flood fill of a closed outline,
// and at the edges the fill must not cross.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "engine/images/image-seed-fill.h"
#include "engine/images/tests/image-test-support.h"

namespace {

using kr_image_test::BitmapHolder;
using kr_image_test::CommandOutput;
using kr_image_test::MakeBitmap;
using kr_image_test::TempPath;
using kr_image_test::WriteFile;

class ImageSeedFillTest : public KrFoundationTest {};

std::vector<uint8_t> Fill(const KrImageBitmap *bitmap, int32_t x, int32_t y) {
  std::vector<uint8_t> mask(size_t(bitmap->width) * bitmap->height, 0);
  const uint32_t value =
      x >= 0 && y >= 0 && uint32_t(x) < bitmap->width && uint32_t(y) < bitmap->height
          ? KrImageBitmapRow(bitmap, uint32_t(y))[x]
          : 0;
  EXPECT_TRUE(KrBitmapSeedFill(bitmap, value, mask.data(), bitmap->width, x, y));
  return mask;
}

// Every pixel reached from the seed through 4-neighbours of its value.
std::vector<uint8_t> Reference(const KrImageBitmap *bitmap, int32_t x, int32_t y) {
  const int32_t w = int32_t(bitmap->width), h = int32_t(bitmap->height);
  std::vector<uint8_t> mask(size_t(w) * h, 0);
  const uint32_t value = KrImageBitmapRow(bitmap, uint32_t(y))[x];
  std::deque<std::pair<int32_t, int32_t>> queue = {{x, y}};
  mask[size_t(y) * w + x] = 255;
  while (!queue.empty()) {
    const auto [px, py] = queue.front();
    queue.pop_front();
    const int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto &step : steps) {
      const int32_t nx = px + step[0], ny = py + step[1];
      if (nx < 0 || ny < 0 || nx >= w || ny >= h || mask[size_t(ny) * w + nx] != 0) continue;
      if (KrImageBitmapRow(bitmap, uint32_t(ny))[nx] != value) continue;
      mask[size_t(ny) * w + nx] = 255;
      queue.push_back({nx, ny});
    }
  }
  return mask;
}

// Mazes of two values, some dense enough to wind, others nearly open, and
// a second colour differing only in alpha, which must count as a wall.
TEST_F(ImageSeedFillTest, MarksExactlyThePixelsConnectedToTheSeed) {
  std::mt19937 random(12345);
  const struct Case {
    uint32_t width, height;
    int walls_in_ten;
  } kCases[] = {{1, 1, 0}, {7, 1, 3}, {1, 9, 3}, {40, 30, 4}, {64, 64, 5}, {200, 150, 2}, {33, 77, 6}};
  for (const Case &c : kCases) {
    for (int round = 0; round < 5; ++round) {
      std::vector<uint32_t> pixels(size_t(c.width) * c.height);
      for (uint32_t &pixel : pixels) pixel = int(random() % 10) < c.walls_in_ten ? 0xFEFF0000 : 0xFFFF0000;
      BitmapHolder bitmap{MakeBitmap(c.width, c.height, pixels)};
      const int32_t x = int32_t(random() % c.width), y = int32_t(random() % c.height);
      EXPECT_EQ(Fill(bitmap.bitmap, x, y), Reference(bitmap.bitmap, x, y))
          << c.width << "x" << c.height << " seed " << x << "," << y;
    }
  }
}

// A value met only diagonally is not reached; a seed outside the bitmap, or
// one whose pixel is not the value, fills nothing.
TEST_F(ImageSeedFillTest, NeitherCrossesDiagonalsNorStartsOutside) {
  const uint32_t o = 0xFFFFFFFF, X = 0xFF000000;
  BitmapHolder bitmap{MakeBitmap(3, 3, {o, X, o, X, o, X, o, X, o})};
  const std::vector<uint8_t> centre = Fill(bitmap.bitmap, 1, 1);
  EXPECT_EQ(centre, std::vector<uint8_t>({0, 0, 0, 0, 255, 0, 0, 0, 0}));
  EXPECT_EQ(Fill(bitmap.bitmap, -1, 0), std::vector<uint8_t>(9, 0));
  EXPECT_EQ(Fill(bitmap.bitmap, 3, 1), std::vector<uint8_t>(9, 0));
  std::vector<uint8_t> mask(9, 0);
  ASSERT_TRUE(KrBitmapSeedFill(bitmap.bitmap, X, mask.data(), 3, 0, 0));
  EXPECT_EQ(mask, std::vector<uint8_t>(9, 0));
}

// ImageMagick draws a closed rectangle outline and flood-fills its inside;
// the same seed here marks exactly the pixels ImageMagick changed.
TEST_F(ImageSeedFillTest, FillsAClosedOutlineAsImageMagickDoes) {
  const std::string source = TempPath("seed-outline.rgba");
  const std::string outline = CommandOutput(
      "convert -size 48x32 xc:white +antialias -fill none -stroke black -draw 'rectangle 5,4 40,27' "
      "-draw 'line 5,15 20,15' -depth 8 rgba:-");
  ASSERT_EQ(outline.size(), size_t(48 * 32 * 4));
  WriteFile(source, outline);
  const std::string filled = CommandOutput("convert -size 48x32 -depth 8 rgba:'" + source +
                                           "' -fill red -draw 'color 10,10 floodfill' -depth 8 rgba:-");
  std::remove(source.c_str());
  ASSERT_EQ(filled.size(), outline.size());
  std::vector<uint32_t> pixels(48 * 32);
  for (size_t index = 0; index < pixels.size(); ++index) {
    const auto byte = [&](size_t k) { return uint32_t(uint8_t(outline[index * 4 + k])); };
    pixels[index] = byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2);
  }
  BitmapHolder bitmap{MakeBitmap(48, 32, pixels)};
  const std::vector<uint8_t> mask = Fill(bitmap.bitmap, 10, 10);
  size_t marked = 0;
  for (size_t index = 0; index < pixels.size(); ++index) {
    const bool changed = filled.compare(index * 4, 4, outline, index * 4, 4) != 0;
    EXPECT_EQ(mask[index] == 255, changed) << "pixel " << index % 48 << "," << index / 48;
    marked += mask[index] == 255;
  }
  EXPECT_GT(marked, 500u);
}

// A one-pixel-wide corridor winding through the whole picture needs far
// more pending spans than a simple outline; none of it may be lost.
TEST_F(ImageSeedFillTest, FollowsAComb) {
  const uint32_t w = 301, h = 120, wall = 0xFF000000, open = 0xFFFFFFFF;
  std::vector<uint32_t> pixels(size_t(w) * h, open);
  for (uint32_t x = 1; x < w; x += 2)
    for (uint32_t y = 0; y < h; ++y)
      if ((x / 2) % 2 == 0 ? y != h - 1 : y != 0) pixels[size_t(y) * w + x] = wall;
  BitmapHolder bitmap{MakeBitmap(w, h, pixels)};
  EXPECT_EQ(Fill(bitmap.bitmap, 0, 0), Reference(bitmap.bitmap, 0, 0));
  EXPECT_EQ(Fill(bitmap.bitmap, int32_t(w - 1), int32_t(h - 1)), Reference(bitmap.bitmap, 0, 0));
}

}  // namespace
