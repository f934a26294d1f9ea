// Colour transforms over the system's colour management: the matrix
// helpers against the sRGB matrices worked out by hand, and PNG files that
// python made with colour-space chunks, decoded through the open screen and
// compared with the colours their spaces give in sRGB.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/images/image-import.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/tests/upper-layers-stand-in.h"
#include "engine/win32/color-transform-win32.h"
#include "engine/win32/screen-win32.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

constexpr KrWin32Chromaticity kD65 = {0.3127f, 0.3290f}, kRed = {0.64f, 0.33f}, kGreen = {0.30f, 0.60f},
                              kBlue = {0.15f, 0.06f};

// linear RGB to XYZ for sRGB's primaries and D65, and back.
constexpr double kSrgbToXyz[3][3] = {
    {0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}};
constexpr double kXyzToSrgb[3][3] = {
    {3.2406, -1.5372, -0.4986}, {-0.9689, 1.8758, 0.0415}, {0.0557, -0.2040, 1.0570}};

TEST(ColorTransformWin32Test, MatricesOfTheSrgbPrimaries) {
  KrWin32Vector3 white;
  KrWin32Matrix3 matrix;
  ASSERT_TRUE(KrWin32RgbToXyzMatrix(kD65, kRed, kGreen, kBlue, white, matrix));
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_NEAR(matrix.m[row][column], kSrgbToXyz[row][column], 2e-4) << row << column;
  // White has luminance 1: the middle row sums to 1.
  EXPECT_NEAR(matrix.m[1][0] + matrix.m[1][1] + matrix.m[1][2], 1.0, 1e-6);
  EXPECT_NEAR(white.v[0], 0.9505, 1e-4);
  EXPECT_FLOAT_EQ(white.v[1], 1.0f);
  EXPECT_NEAR(white.v[2], 1.0891, 1e-4);

  KrWin32Matrix3 inverse;
  ASSERT_TRUE(KrWin32Matrix3Invert(matrix, inverse));
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_NEAR(inverse.m[row][column], kXyzToSrgb[row][column], 2e-3) << row << column;
}

TEST(ColorTransformWin32Test, DegeneratePrimariesAndSingularMatricesFail) {
  KrWin32Vector3 white;
  KrWin32Matrix3 matrix = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}};
  // Three primaries on one line span no colour space.
  EXPECT_FALSE(KrWin32RgbToXyzMatrix(kD65, {0.2f, 0.2f}, {0.4f, 0.4f}, {0.6f, 0.6f}, white, matrix));
  const KrWin32Matrix3 singular = {{{1, 2, 3}, {2, 4, 6}, {0, 1, 5}}};
  KrWin32Matrix3 inverse = {{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}};
  EXPECT_FALSE(KrWin32Matrix3Invert(singular, inverse));
  EXPECT_EQ(inverse.m[1][1], 9.0f);
  // A plain matrix inverts exactly enough to multiply back to the identity.
  ASSERT_TRUE(KrWin32Matrix3Invert(matrix, inverse));
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      float sum = 0;
      for (int k = 0; k < 3; ++k) sum += matrix.m[row][k] * inverse.m[k][column];
      EXPECT_NEAR(sum, row == column ? 1.0 : 0.0, 1e-5) << row << column;
    }
  }
}

// The system's record: end points in 2.30 fixed point, gamma 2.2 as
// 256 / 2.2 = 116 in the high byte of 16.16.
TEST(ColorTransformWin32Test, CalibratedSpacesAsTheSystemTakesThem) {
  KrColorTransformDescription description = {};
  description.kind = kKrColorSpaceCalibratedRGB;
  description.calibrated = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 2.2};
  LOGCOLORSPACEA space;
  ASSERT_TRUE(KrWin32CalibratedColorSpace(description, space));
  EXPECT_EQ(space.lcsSignature, 0x50534F43u);
  EXPECT_EQ(space.lcsVersion, 0x400u);
  EXPECT_EQ(space.lcsSize, 328u);
  EXPECT_EQ(space.lcsCSType, 0);
  EXPECT_EQ(space.lcsIntent, 2);
  EXPECT_EQ(space.lcsGammaRed, 116u * 256);
  EXPECT_EQ(space.lcsGammaGreen, 116u * 256);
  EXPECT_EQ(space.lcsGammaBlue, 116u * 256);
  EXPECT_NEAR(space.lcsEndpoints.ciexyzRed.ciexyzX / double(1 << 30), kSrgbToXyz[0][0], 2e-4);
  EXPECT_NEAR(space.lcsEndpoints.ciexyzGreen.ciexyzY / double(1 << 30), kSrgbToXyz[1][1], 2e-4);
  EXPECT_NEAR(space.lcsEndpoints.ciexyzBlue.ciexyzZ / double(1 << 30), kSrgbToXyz[2][2], 2e-4);
  // Green where red is: two primaries alike span no colour space.
  description.calibrated.green_x = 0.64;
  description.calibrated.green_y = 0.33;
  EXPECT_FALSE(KrWin32CalibratedColorSpace(description, space));
}

std::string ReadFile(const std::string &path) {
  std::string bytes;
  if (FILE *file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) != 0) bytes.append(buffer, got);
    std::fclose(file);
  }
  return bytes;
}

// sRGB's encoding of a linear sample, 0-255.
double SrgbEncode(double linear) {
  const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return 255 * v;
}

class ColorTransformScreenTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTestInstallUpperLayerStandIns();
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    ASSERT_TRUE(m_screen.open());
    m_previous = KrTheScreen.get();
    KrTheScreen = &m_screen;
  }
  void TearDown() override {
    KrTheScreen = m_previous;
    m_screen.close();
    KrFoundationTest::TearDown();
  }

  // The pixels of the file of the folder the build made, decoded through
  // the screen; empty when it does not decode.
  std::vector<uint32_t> Decode(const char *name) {
    const std::string bytes = ReadFile(std::string(KR_COLOR_SPACE_FOLDER) + "/" + name);
    EXPECT_FALSE(bytes.empty()) << name;
    KrStream *stream = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
    KrImageBitmap *bitmap = nullptr;
    std::vector<uint32_t> pixels;
    if (stream != nullptr && KrImageDecodeBitmap(*stream, bitmap, nullptr)) {
      for (uint32_t y = 0; y < bitmap->height; ++y)
        for (uint32_t x = 0; x < bitmap->width; ++x) pixels.push_back(KrImageBitmapGetPixel(bitmap, x, y));
      KrImageFreeBitmap(bitmap);
    }
    KrStreamClose(stream);
    return pixels;
  }

  KrWin32Screen m_screen;
  KrScreen *m_previous = nullptr;
};

// The file's pixels: a grey ramp 0, 64, 128, 255, then red, green, blue and
// (128, 64, 32); each channel compared within 3 of its expected value.
void ExpectPixels(const std::vector<uint32_t> &pixels, const std::vector<double> &channels, const char *name) {
  ASSERT_EQ(pixels.size(), 8u) << name;
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(pixels[i] >> 24, 0xFFu) << name << " pixel " << i;
    for (int channel = 0; channel < 3; ++channel) {
      const double got = (pixels[i] >> (16 - 8 * channel)) & 0xFF;
      EXPECT_NEAR(got, channels[i * 3 + channel], 3.0) << name << " pixel " << i << " channel " << channel;
    }
  }
}

std::vector<double> FileChannels(double (*map)(double)) {
  const double kSamples[8][3] = {{0, 0, 0},   {64, 64, 64}, {128, 128, 128}, {255, 255, 255},
                                 {255, 0, 0}, {0, 255, 0},  {0, 0, 255},     {128, 64, 32}};
  std::vector<double> channels;
  for (const auto &pixel : kSamples)
    for (double sample : pixel) channels.push_back(map(sample));
  return channels;
}

// A profile of linear samples on sRGB's primaries gives sRGB's encoding of
// each sample; the file's sRGB chromaticities with sRGB's gamma leave the
// pixels as they are (the system under wine converts every calibrated space
// as sRGB, so no other is compared here), and so does an sRGB chunk, for
// which the system has no transform to make.
TEST_F(ColorTransformScreenTest, DecodedPixelsComeOutInTheScreensColours) {
  ExpectPixels(Decode("icc-linear.png"), FileChannels([](double v) { return SrgbEncode(v / 255); }), "icc-linear");
  ExpectPixels(Decode("chrm-srgb.png"), FileChannels([](double v) { return v; }), "chrm-srgb");
  ExpectPixels(Decode("srgb.png"), FileChannels([](double v) { return v; }), "srgb");
}

// The transforms themselves: made for a calibrated space and a profile (whose
// conversion keeps alpha),
// none for a profile that is not one; a record without a system transform
// (sRGB) converts nothing; freeing none is allowed.
TEST_F(ColorTransformScreenTest, TransformsAreMadeForWhatTheSystemCanConvert) {
  KrColorTransformDescription description = {};
  description.kind = kKrColorSpaceCalibratedRGB;
  description.calibrated = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.45455};
  KrColorTransform *calibrated = m_screen.createColorTransform(description);
  EXPECT_NE(calibrated, nullptr);
  m_screen.freeColorTransform(calibrated);

  // A profile's conversion keeps each pixel's alpha.
  const std::string profile = ReadFile(std::string(KR_COLOR_SPACE_FOLDER) + "/linear.icc");
  description.kind = kKrColorSpaceICC;
  description.icc = {profile.data(), uint32_t(profile.size())};
  KrColorTransform *linear = m_screen.createColorTransform(description);
  ASSERT_NE(linear, nullptr);
  KrImageBitmap *translucent = nullptr;
  ASSERT_TRUE(KrImageBitmapCreate(3, 1, translucent));
  translucent->pixels[0] = 0x80404040;
  translucent->pixels[1] = 0x01808080;
  translucent->pixels[2] = 0xFE000000;
  EXPECT_TRUE(m_screen.transformImageColors(linear, translucent));
  EXPECT_EQ(translucent->pixels[0] >> 24, 0x80u);
  EXPECT_EQ(translucent->pixels[1] >> 24, 0x01u);
  EXPECT_EQ(translucent->pixels[2] >> 24, 0xFEu);
  EXPECT_NEAR(double(translucent->pixels[0] & 0xFF), SrgbEncode(64 / 255.0), 3.0);
  EXPECT_NEAR(double((translucent->pixels[1] >> 8) & 0xFF), SrgbEncode(128 / 255.0), 3.0);
  KrImageFreeBitmap(translucent);
  m_screen.freeColorTransform(linear);

  const char kJunk[] = "not a colour profile at all, nowhere near 128 bytes";
  description.kind = kKrColorSpaceICC;
  description.icc = {kJunk, sizeof kJunk};
  EXPECT_EQ(m_screen.createColorTransform(description), nullptr);

  description.kind = kKrColorSpaceSRGB;
  description.srgb.intent = 0;
  KrColorTransform *srgb = m_screen.createColorTransform(description);
  ASSERT_NE(srgb, nullptr);
  KrImageBitmap *bitmap = nullptr;
  ASSERT_TRUE(KrImageBitmapCreate(2, 1, bitmap));
  bitmap->pixels[0] = 0xFF804020;
  EXPECT_FALSE(m_screen.transformImageColors(srgb, bitmap));
  EXPECT_EQ(bitmap->pixels[0], 0xFF804020u);
  KrImageFreeBitmap(bitmap);
  m_screen.freeColorTransform(srgb);
  m_screen.freeColorTransform(nullptr);
}

}  // namespace
