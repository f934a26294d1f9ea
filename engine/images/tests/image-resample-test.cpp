// Scaling at each resize quality, checked against ImageMagick sampling the
// same pixels at the same source positions (its top-left-aligned point
// sampling, and its interpolators evaluated through -fx), and against pixels
// worked out by hand where the arithmetic is exact.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/images/image-resample.h"
#include "engine/images/tests/image-test-support.h"

namespace {

using kr_image_test::BitmapHolder;
using kr_image_test::CommandOutput;
using kr_image_test::Gradient;
using kr_image_test::LargestDifference;
using kr_image_test::MakeBitmap;
using kr_image_test::RGBA;
using kr_image_test::TempPath;
using kr_image_test::WriteFile;

class ImageResampleTest : public KrFoundationTest {};

std::string Size(uint32_t width, uint32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// ImageMagick's result of the operation over the bitmap's pixels, as RGBA.
std::string Magick(const KrImageBitmap *bitmap, const std::string &before, const std::string &after) {
  const std::string path = TempPath("resample.rgba");
  WriteFile(path, RGBA(bitmap));
  const std::string out = CommandOutput("convert " + before + " -size " + Size(bitmap->width, bitmap->height) +
                                        " -depth 8 rgba:'" + path + "' " + after + " -depth 8 rgba:-");
  std::remove(path.c_str());
  return out;
}

// A smooth opaque picture (slow waves), on which interpolators of different
// kernels agree closely.
KrImageBitmap *Smooth(uint32_t width, uint32_t height, double slowness = 1) {
  std::vector<uint32_t> pixels;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto wave = [&](double fx, double fy, double phase) {
        return uint32_t(std::lround(127.5 + 100 * std::sin((x * fx + y * fy) / slowness + phase)));
      };
      pixels.push_back(0xFF000000 | wave(0.21, 0.05, 0) << 16 | wave(0.07, 0.17, 1) << 8 | wave(0.13, 0.11, 2));
    }
  }
  return MakeBitmap(width, height, pixels);
}

BitmapHolder Scaled(const KrImageBitmap *source, uint32_t width, uint32_t height, uint32_t quality) {
  BitmapHolder scaled;
  EXPECT_TRUE(KrImageBitmapScale(source, width, height, quality, scaled.bitmap));
  return scaled;
}

struct Resize {
  uint32_t width, height, new_width, new_height;
};
const Resize kResizes[] = {{7, 5, 3, 2}, {3, 2, 9, 4}, {5, 3, 8, 7}, {10, 6, 4, 3}, {1, 1, 3, 2}, {6, 4, 6, 1}};

// Nearest takes source pixel (i x step) >> 16 with step = source x 65536 /
// destination truncated. Where no position falls on a whole pixel exactly
// (sizes without common factors) that is ImageMagick's point sampling with
// its offset at the pixel's top-left corner; where the steps are exact
// (enlarging by powers of two) it is its point filter.
TEST_F(ImageResampleTest, NearestTakesThePixelsImageMagicksPointSamplingTakes) {
  struct Case {
    Resize resize;
    const char *operation;
  };
  const Case kCases[] = {{{5, 3, 8, 7}, "-define sample:offset=0 -sample"},
                         {{7, 5, 3, 2}, "-define sample:offset=0 -sample"},
                         {{9, 7, 4, 3}, "-define sample:offset=0 -sample"},
                         {{3, 2, 6, 8}, "-filter point -resize"},
                         {{5, 3, 20, 3}, "-filter point -resize"}};
  for (const Case &c : kCases) {
    const Resize &r = c.resize;
    BitmapHolder source{Gradient(r.width, r.height, 200)};
    const std::string expected =
        Magick(source.bitmap, "", std::string(c.operation) + " '" + Size(r.new_width, r.new_height) + "!'");
    // Quality 3 is normal too.
    for (uint32_t quality : {0u, 3u}) {
      BitmapHolder scaled = Scaled(source.bitmap, r.new_width, r.new_height, quality);
      EXPECT_EQ(RGBA(scaled.bitmap), expected) << Size(r.new_width, r.new_height);
    }
  }
  // The truncated step falls just short of whole pixels: 3 to 9 columns
  // takes 0, 0, 0, 0, 1, 1, 1, 2, 2.
  BitmapHolder three{MakeBitmap(3, 1, {0xFF000000, 0xFF010101, 0xFF020202})};
  BitmapHolder nine = Scaled(three.bitmap, 9, 1, kKrImageResizeQualityNormal);
  EXPECT_EQ(std::vector<uint32_t>(nine.bitmap->pixels, nine.bitmap->pixels + 9),
            (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF010101, 0xFF010101,
                                   0xFF010101, 0xFF020202, 0xFF020202}));
}

// Bilinear: ImageMagick's bilinear interpolation at the same positions
// (i x source / destination, edges repeated). The positions here keep 8
// fraction bits and the mix rounds once, so a channel may differ by 1.
TEST_F(ImageResampleTest, BilinearAgreesWithImageMagicksBilinearInterpolationWithinOne) {
  for (const Resize &r : kResizes) {
    BitmapHolder source{Smooth(r.width, r.height)};
    BitmapHolder scaled = Scaled(source.bitmap, r.new_width, r.new_height, kKrImageResizeQualityGood);
    const std::string fx = "-virtual-pixel edge -interpolate bilinear -fx 'v.p{i*" + std::to_string(r.width) + "/" +
                           std::to_string(r.new_width) + ",j*" + std::to_string(r.height) + "/" +
                           std::to_string(r.new_height) + "}'";
    const std::string expected = Magick(source.bitmap, "-size " + Size(r.new_width, r.new_height) + " xc:black", fx);
    EXPECT_LE(LargestDifference(RGBA(scaled.bitmap), expected), 1u) << Size(r.new_width, r.new_height);
  }
}

// Four neighbours mixed two channels at a time, worked out by hand: at
// fraction 128 the near pixel weighs 127 and the far one 128 (at (128, 128)
// the weights are 63, 64, 64, 64), and a channel never spills into its
// neighbour even at 255.
TEST_F(ImageResampleTest, BilinearMixesEachChannelWithoutSpill) {
  struct Case {
    std::vector<uint32_t> pixels;
    uint32_t width, height, new_width, new_height;
    std::vector<uint32_t> expected;
  };
  const Case kCases[] = {
      // 2 x 2 to 4 x 4: the second column and row sit halfway.
      {{0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000},
       2,
       2,
       4,
       4,
       {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF808080, 0xFF808080, 0xFF7F7F7F, 0xFF7F7F7F,
        0xFFFFFFFF, 0xFF7F7F7F, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF7F7F7F, 0xFF000000, 0xFF000000}},
      // Alpha is mixed like the colours (the pixels are taken as they are).
      {{0x00FF0000, 0xFF00FF00}, 2, 1, 4, 1, {0x00FF0000, 0x807F8000, 0xFF00FF00, 0xFF00FF00}},
      // Full channels beside empty ones.
      {{0xFF00FF00, 0x00FF00FF}, 2, 1, 4, 1, {0xFF00FF00, 0x7F807F80, 0x00FF00FF, 0x00FF00FF}},
  };
  for (const Case &c : kCases) {
    BitmapHolder source{MakeBitmap(c.width, c.height, c.pixels)};
    BitmapHolder scaled = Scaled(source.bitmap, c.new_width, c.new_height, kKrImageResizeQualityGood);
    EXPECT_EQ(std::vector<uint32_t>(scaled.bitmap->pixels, scaled.bitmap->pixels + c.expected.size()), c.expected);
  }
}

uint32_t Grey(uint32_t value) { return 0xFF000000 | value * 0x010101; }

// The exact cases of the cubic scaler: two samples are joined by a line,
// one destination sample is the mean, the same size is a copy.
TEST_F(ImageResampleTest, BestScalesLinesMeansAndCopiesExactly) {
  BitmapHolder pair{MakeBitmap(2, 1, {0xFF000000, 0xFFFFFFFF})};
  BitmapHolder line = Scaled(pair.bitmap, 5, 1, kKrImageResizeQualityBest);
  EXPECT_EQ(std::vector<uint32_t>(line.bitmap->pixels, line.bitmap->pixels + 5),
            (std::vector<uint32_t>{Grey(0), Grey(64), Grey(128), Grey(191), Grey(255)}));

  // 4 x 4 to 1 x 1: the rounded mean of the four rounded row means.
  std::vector<uint32_t> pixels;
  for (uint32_t value : {0u, 10u, 20u, 31u, 1u, 2u, 3u, 5u, 255u, 254u, 0u, 0u, 7u, 7u, 7u, 8u})
    pixels.push_back(0xFF000000 | value << 16 | (255 - value) << 8 | value / 2);
  BitmapHolder square{MakeBitmap(4, 4, pixels)};
  BitmapHolder one = Scaled(square.bitmap, 1, 1, kKrImageResizeQualityBest);
  const auto mean = [](std::initializer_list<double> values) {
    double sum = 0;
    for (double v : values) sum += v;
    return std::trunc(sum / double(values.size()) + 0.5);
  };
  const double red = mean({mean({0, 10, 20, 31}), mean({1, 2, 3, 5}), mean({255, 254, 0, 0}), mean({7, 7, 7, 8})});
  EXPECT_EQ((one.bitmap->pixels[0] >> 16) & 0xFF, uint32_t(red));
  EXPECT_EQ(one.bitmap->pixels[0] >> 24, 255u);

  // The same width copies each channel, alpha among them.
  BitmapHolder source{Gradient(6, 3, 77)};
  BitmapHolder taller = Scaled(source.bitmap, 6, 3, kKrImageResizeQualityBest);
  EXPECT_EQ(RGBA(taller.bitmap), RGBA(source.bitmap));
}

// Enlarging samples an interpolating spline, reducing averages it: on smooth
// pixels the first stays within 3 of ImageMagick's Catmull-Rom interpolation
// at the same positions ((n - 1) / m apart), the second within 4 of its box
// filter, which averages spans of the same length whose centres lie up to
// half a source pixel away (the waves there rise at most 5.3 a pixel).
TEST_F(ImageResampleTest, BestAgreesWithImageMagicksCubicAndBoxOnSmoothPixels) {
  const Resize kCubic[] = {{20, 16, 47, 35}, {31, 9, 64, 30}};
  for (const Resize &r : kCubic) {
    BitmapHolder source{Smooth(r.width, r.height)};
    BitmapHolder scaled = Scaled(source.bitmap, r.new_width, r.new_height, kKrImageResizeQualityBest);
    const std::string fx = "-virtual-pixel edge -interpolate catrom -fx 'v.p{i*" + std::to_string(r.width - 1) + "/" +
                           std::to_string(r.new_width) + ",j*" + std::to_string(r.height - 1) + "/" +
                           std::to_string(r.new_height) + "}'";
    const std::string expected = Magick(source.bitmap, "-size " + Size(r.new_width, r.new_height) + " xc:black", fx);
    EXPECT_LE(LargestDifference(RGBA(scaled.bitmap), expected), 3u) << Size(r.new_width, r.new_height);
  }
  const Resize kBox[] = {{64, 48, 32, 24}, {90, 60, 30, 20}};
  for (const Resize &r : kBox) {
    BitmapHolder source{Smooth(r.width, r.height, 4)};
    BitmapHolder scaled = Scaled(source.bitmap, r.new_width, r.new_height, kKrImageResizeQualityBest);
    const std::string expected =
        Magick(source.bitmap, "", "-filter box -resize '" + Size(r.new_width, r.new_height) + "!'");
    EXPECT_LE(LargestDifference(RGBA(scaled.bitmap), expected), 4u) << Size(r.new_width, r.new_height);
  }
}

// Pictures large enough to be shared among threads: every pixel of the
// best quality is what the one-channel spline gives for its line (rows, then
// the columns of the rows' result), and bilinear stays within one of
// ImageMagick's interpolation, in lines near the splits as anywhere.
TEST_F(ImageResampleTest, LargePicturesScaleAsTheirLinesDo) {
  const Resize kCubic[] = {{1203, 611, 601, 1500}, {517, 1301, 1900, 300}};
  for (const Resize &r : kCubic) {
    BitmapHolder source{Gradient(r.width, r.height, 200)};
    BitmapHolder scaled = Scaled(source.bitmap, r.new_width, r.new_height, kKrImageResizeQualityBest);
    std::vector<uint32_t> rows(size_t(r.new_width) * r.height), expected(size_t(r.new_width) * r.new_height);
    std::vector<double> work(3 * size_t(std::max(r.width, r.height)));
    for (uint32_t shift : {0u, 8u, 16u, 24u}) {
      for (uint32_t y = 0; y < r.height; ++y)
        KrResampleChannelCubic(source.bitmap->pixels + size_t(y) * r.width, 1, r.width,
                               rows.data() + size_t(y) * r.new_width, 1, r.new_width, shift, work.data());
      for (uint32_t x = 0; x < r.new_width; ++x)
        KrResampleChannelCubic(rows.data() + x, r.new_width, r.height, expected.data() + x, r.new_width,
                               r.new_height, shift, work.data());
    }
    ASSERT_EQ(std::vector<uint32_t>(scaled.bitmap->pixels, scaled.bitmap->pixels + expected.size()), expected)
        << Size(r.new_width, r.new_height);
  }
  const Resize kBilinear = {700, 400, 640, 430};
  BitmapHolder source{Smooth(kBilinear.width, kBilinear.height, 9)};
  BitmapHolder scaled = Scaled(source.bitmap, kBilinear.new_width, kBilinear.new_height, kKrImageResizeQualityGood);
  const std::string expected =
      Magick(source.bitmap, "-size " + Size(kBilinear.new_width, kBilinear.new_height) + " xc:black",
             "-virtual-pixel edge -interpolate bilinear -fx 'v.p{i*" + std::to_string(kBilinear.width) + "/" +
                 std::to_string(kBilinear.new_width) + ",j*" + std::to_string(kBilinear.height) + "/" +
                 std::to_string(kBilinear.new_height) + "}'");
  EXPECT_LE(LargestDifference(RGBA(scaled.bitmap), expected), 1u);
}

// Flags: smoothing makes edges of transparent areas translucent; nearest
// keeps the source's flags; no size gives an empty bitmap; a source of no
// size gives transparent pixels rather than unwritten ones.
TEST_F(ImageResampleTest, FlagsAndEmptySizes) {
  BitmapHolder holey{MakeBitmap(2, 2, {0xFF102030, 0x00000000, 0xFF405060, 0xFF708090})};
  for (uint32_t quality : {0u, 1u, 2u, 3u}) {
    BitmapHolder scaled = Scaled(holey.bitmap, 5, 3, quality);
    EXPECT_TRUE(scaled.bitmap->has_transparency) << quality;
    EXPECT_EQ(scaled.bitmap->has_translucency, quality == 1 || quality == 2) << quality;
    BitmapHolder none = Scaled(holey.bitmap, 0, 4, quality);
    EXPECT_EQ(none.bitmap->width, 0u);
    EXPECT_EQ(none.bitmap->height, 4u);
  }
  KrImageBitmap *empty = nullptr;
  ASSERT_TRUE(KrImageBitmapCreate(0, 0, empty));
  BitmapHolder empty_holder{empty};
  for (uint32_t quality : {0u, 1u, 2u}) {
    BitmapHolder scaled = Scaled(empty, 3, 2, quality);
    EXPECT_EQ(RGBA(scaled.bitmap), std::string(24, '\0')) << quality;
    EXPECT_TRUE(scaled.bitmap->has_transparency);
  }
}

// A step of more than 65536 source pixels does not fit 16.16 in 32 bits.
TEST_F(ImageResampleTest, NearestStepsOverSidesBeyond65535Pixels) {
  std::vector<uint32_t> pixels(140000);
  for (uint32_t x = 0; x < pixels.size(); ++x) pixels[x] = 0xFF000000 | x;
  BitmapHolder wide{MakeBitmap(140000, 1, pixels)};
  BitmapHolder two = Scaled(wide.bitmap, 2, 1, kKrImageResizeQualityNormal);
  EXPECT_EQ(two.bitmap->pixels[1], 0xFF000000u | 70000);
  BitmapHolder good = Scaled(wide.bitmap, 2, 1, kKrImageResizeQualityGood);
  EXPECT_EQ(good.bitmap->pixels[1], 0xFF000000u | 70000);
}

// Strides wider than the rows: the scalers read and write only the rows'
// pixels.
TEST_F(ImageResampleTest, ScalersKeepToTheirStrides) {
  const uint32_t source[2][4] = {{0xFF000000, 0xFFFFFFFF, 0x12345678, 0x12345678},
                                 {0xFFFFFFFF, 0xFF000000, 0x12345678, 0x12345678}};
  for (uint32_t quality : {0u, 1u, 2u}) {
    uint32_t out[3][5];
    for (auto &row : out)
      for (uint32_t &pixel : row) pixel = 0xDEADBEEF;
    bool done = true;
    if (quality == 0)
      KrImageBitmapScaleNearest(&source[0][0], 16, &out[0][0], 20, 2, 2, 3, 3);
    else if (quality == 1)
      done = KrImageBitmapScaleBilinear(&source[0][0], 16, &out[0][0], 20, 2, 2, 3, 3);
    else
      done = KrImageBitmapScaleBicubic(&source[0][0], 16, &out[0][0], 20, 2, 2, 3, 3);
    ASSERT_TRUE(done);
    for (const auto &row : out) {
      EXPECT_EQ(row[3], 0xDEADBEEF) << quality;
      EXPECT_EQ(row[4], 0xDEADBEEF) << quality;
      for (int x = 0; x < 3; ++x) EXPECT_EQ(row[x] >> 24, 0xFFu) << quality;
    }
    EXPECT_EQ(out[0][0], 0xFF000000u) << quality;
  }
}

TEST_F(ImageResampleTest, QualitiesNameTheirDrawingFilters) {
  EXPECT_EQ(KrImageResizeQualityToFilter(0), 0);
  EXPECT_EQ(KrImageResizeQualityToFilter(1), 2);
  EXPECT_EQ(KrImageResizeQualityToFilter(2), 3);
  EXPECT_EQ(KrImageResizeQualityToFilter(3), 0);
}

}  // namespace
