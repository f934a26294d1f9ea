// Palette reduction: the web and screen palettes, the colour budget, median
// cut keeping few colours exactly, transparency and dithering, palettes
// parsed from text, and alpha dithered to on and off.
#include "engine/images/image-indexed.h"

#include <cmath>
#include <string>

#include "engine/images/tests/image-test-support.h"

namespace {

using namespace kr_image_test;

// Frees the indexed image when the scope ends, so an ASSERT that returns early from a test, or the
// next turn of a loop, leaks nothing. A holder is filled at most once: a second result written
// into it would lose the first.
struct IndexedHolder {
  KrImageIndexed *indexed = nullptr;
  ~IndexedHolder() { KrImageFreeIndexed(indexed); }
};

// Checks chosen entries of both palettes instead of whole tables: the ends, the first step, and
// the borders between the runs of the screen palette.
TEST(ImagePaletteTest, WebAndScreenPalettesHaveTheirFixedEntries) {
  KrColor web[256];
  uint32_t count = 0;
  KrPaletteMakeWeb(count, web);
  ASSERT_EQ(count, 216u);
  EXPECT_EQ(web[0].red, 0xFFFF);
  EXPECT_EQ(web[0].blue, 0xFFFF);
  // The OR of the three channels is zero only when each of them is, so one check proves the last
  // entry black.
  EXPECT_EQ(web[215].red | web[215].green | web[215].blue, 0);
  // The second entry differs from white in blue, so the web palette runs downwards with blue
  // stepping first.
  EXPECT_EQ(web[1].blue, 0xCCCC);
  struct Case {
    uint32_t index;
    uint32_t rgb;
  };
  // Entries 10 and 225 are black and white, the two ends of a run of 216 that climbs, against the
  // web palette's descent. Entry 11 is one step of 0x33 in blue.
  const Case kCases[] = {{0, 0x000000}, {9, 0xA6CAF0}, {10, 0x000000}, {11, 0x000033}, {225, 0xFFFFFF},
                         {226, 0x101010}, {245, 0xF4F4F4}, {246, 0xFFF6F0}, {255, 0xFFFFFF}};
  for (const Case &c : kCases) {
    const KrColor color = KrScreenPaletteColor(c.index);
    // Channels hold 16 bits; their high bytes are packed as 0xRRGGBB to compare with the table.
    EXPECT_EQ(uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | (color.blue >> 8), c.rgb) << c.index;
  }
}

TEST(ImagePaletteTest, ReducesByThePaletteSetting) {
  struct Case {
    const char *name;
    KrImagePaletteSettingsKind kind;
    uint32_t count;
    bool transparent_pixel;
    uint32_t colors;  // entries of the result, the transparent one counted
  };
  // An optimal palette has as many entries as asked for, even when the picture has only three
  // colours. A transparent pixel adds one entry on top: 5 becomes 6, and the 216 web colours
  // become 217. The web case passes a count of 0, so its size comes from the palette itself.
  const Case kCases[] = {
      {"few colours kept", kKrImagePaletteSettingsOptimal, 16, false, 16},
      {"budget with transparency", kKrImagePaletteSettingsOptimal, 5, true, 6},
      {"three of sixteen", kKrImagePaletteSettingsOptimal, 3, false, 3},
      {"web", kKrImagePaletteSettingsWeb, 0, true, 217},
      {"custom", kKrImagePaletteSettingsCustom, 2, false, 2},
  };
  for (const Case &c : kCases) {
    std::vector<uint32_t> pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000};
    if (c.transparent_pixel) pixels.push_back(0);
    BitmapHolder holder{MakeBitmap(uint32_t(pixels.size()), 1, pixels)};
    // Each case passes this array, but a count of 16 goes past its two entries, so the colours may
    // be read for the custom kind alone.
    const KrColor custom[] = {{0xFFFF, 0, 0}, {0, 0, 0xFFFF}};
    const KrImagePaletteSettings settings = {c.kind, custom, c.count};
    IndexedHolder result;
    // The flags are the same in each case, so the extra entry must come from the transparent pixel
    // in the bitmap and not from the request.
    ASSERT_TRUE(KrImageBitmapToIndexed(holder.bitmap, settings, false, true, result.indexed)) << c.name;
    EXPECT_EQ(result.indexed->color_count, c.colors) << c.name;
    EXPECT_EQ(KrImageIndexedHasTransparency(result.indexed), c.transparent_pixel) << c.name;
    // Red, green and blue fit into three or more entries, so the round trip must be exact. The
    // custom palette has no green and cannot give the pixels back.
    if (c.kind == kKrImagePaletteSettingsOptimal && c.count >= 3) {
      BitmapHolder back;
      ASSERT_TRUE(KrImageIndexedToBitmap(result.indexed, back.bitmap));
      EXPECT_EQ(RGBA(back.bitmap), RGBA(holder.bitmap)) << c.name;
    }
  }
}

TEST(ImagePaletteTest, MedianCutFindsTheClustersOfManyColours) {
  // Two clusters of near colours: two entries land one in each.
  std::vector<uint32_t> pixels;
  // The expected values are the clusters' means. For the reds, index % 5 averages 2, giving 202,
  // and index % 7 sums to 147 over 50 pixels, 2.94, which rounds to 3. For the blues, index % 6
  // sums to 121, 2.42, which gives 202.
  for (uint32_t index = 0; index < 50; ++index) {
    pixels.push_back(0xFF000000 | (200 + index % 5) << 16 | index % 7);
    pixels.push_back(0xFF000000 | (index % 5) << 8 | (200 + index % 6));
  }
  BitmapHolder holder{MakeBitmap(100, 1, pixels)};
  KrColor palette[2];
  ASSERT_TRUE(KrImageBitmapMakePalette(holder.bitmap, 2, palette));
  // The order of the two entries is left open, so they are told apart by their red.
  const bool red_first = palette[0].red > palette[1].red;
  const KrColor &red = palette[red_first ? 0 : 1];
  const KrColor &blue = palette[red_first ? 1 : 0];
  EXPECT_EQ(red.red >> 8, 202);
  EXPECT_EQ(red.blue >> 8, 3);
  EXPECT_EQ(blue.blue >> 8, 202);
  EXPECT_EQ(blue.green >> 8, 2);
}

TEST(ImagePaletteTest, DithersGreyBetweenBlackAndWhiteOnly) {
  const KrColor black_white[] = {{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}};
  struct Case {
    uint32_t grey;
    uint32_t whites_low, whites_high;  // of 64 pixels
  };
  // Mid grey is 128 / 255 of white, about 32 of 64 pixels, and the range allows 8 either way.
  // Black and white match an entry exactly, leaving no error to spread, so their counts are exact.
  const Case kCases[] = {{0xFF808080, 24, 40}, {0xFF000000, 0, 0}, {0xFFFFFFFF, 64, 64}};
  for (const Case &c : kCases) {
    BitmapHolder holder{MakeBitmap(8, 8, std::vector<uint32_t>(64, c.grey))};
    IndexedHolder result;
    ASSERT_TRUE(KrImageBitmapMapToPalette(holder.bitmap, black_white, 2, true, false, result.indexed));
    uint32_t whites = 0;
    // White is entry 1 and black entry 0, so the sum of the indices is the number of white pixels.
    for (uint32_t index = 0; index < 64; ++index) whites += result.indexed->pixels[index];
    EXPECT_GE(whites, c.whites_low) << std::hex << c.grey;
    EXPECT_LE(whites, c.whites_high) << std::hex << c.grey;
  }
}

TEST(ImagePaletteTest, TransparencyNeedsARoomInThePalette) {
  BitmapHolder holder{MakeBitmap(2, 1, {0, 0})};
  KrColor palette[256] = {};
  IndexedHolder result;
  // The transparent entry goes after the palette's own: with 255 colours it takes index 255, the
  // last that 256 entries allow. A full palette of 256 leaves no index for it and the mapping must
  // fail.
  ASSERT_TRUE(KrImageBitmapMapToPalette(holder.bitmap, palette, 255, false, true, result.indexed));
  EXPECT_EQ(result.indexed->pixels[0], result.indexed->transparent_index);
  EXPECT_EQ(result.indexed->transparent_index, 255u);
  IndexedHolder full;
  EXPECT_FALSE(KrImageBitmapMapToPalette(holder.bitmap, palette, 256, false, true, full.indexed));
}

class ImagePaletteTextTest : public KrFoundationTest {};

TEST_F(ImagePaletteTextTest, ParsesOneColourALine) {
  struct Case {
    const char *text;
    bool parsed;
    std::vector<uint32_t> colours;  // 0xRRGGBB
  };
  // A newline at the end closes the last line and adds no empty one. An empty line elsewhere, an
  // empty text or an unknown name fails the whole text, even after lines that parsed.
  const Case kCases[] = {
      {"255,0,0\nblue\n#00FF00", true, {0xFF0000, 0x0000FF, 0x00FF00}},
      {"10,20,30\n", true, {0x0A141E}},
      {"", false, {}},
      {"red\n\nblue", false, {}},
      {"red\nno such colour", false, {}},
      {"\n", false, {}},
  };
  for (const Case &c : kCases) {
    __KrString *text;
    ASSERT_TRUE(KrStringCreateWithCString(c.text, text));
    KrColor palette[256];
    // No palette can have 999 entries, so finding it unchanged after a failure shows that the
    // count was not written.
    uint32_t count = 999;
    EXPECT_EQ(KrPaletteParse(text, count, palette), c.parsed) << c.text;
    // Released before the checks below, which may continue or return, so that each path frees the
    // text once.
    KrValueRelease(text);
    if (!c.parsed) {
      EXPECT_EQ(count, 999u) << c.text;
      continue;
    }
    ASSERT_EQ(count, c.colours.size()) << c.text;
    for (uint32_t index = 0; index < count; ++index) {
      const uint32_t rgb = uint32_t(palette[index].red >> 8) << 16 | uint32_t(palette[index].green >> 8) << 8 |
                           (palette[index].blue >> 8);
      EXPECT_EQ(rgb, c.colours[index]) << c.text;
    }
  }
  // 256 lines fill a palette; a 257th does not fit.
  std::string lines;
  for (int index = 0; index < 256; ++index) lines += std::to_string(index) + ",0,0\n";
  for (const std::string &text : {lines, lines + "1,2,3"}) {
    __KrString *value;
    ASSERT_TRUE(KrStringCreateWithCString(text.c_str(), value));
    KrColor palette[256];
    uint32_t count = 0;
    EXPECT_EQ(KrPaletteParse(value, count, palette), text == lines);
    KrValueRelease(value);
    if (text == lines) {
      // Multiplying by 257 repeats a byte in both halves of 16 bits: 255 becomes 0xFFFF.
      EXPECT_EQ(palette[255].red, 255 * 257);
    }
  }
}

// Boxes worked out by hand: red 0 (3 pixels), 10, 200 and 250 (3 pixels).
// The weighted median is 10, nearer the low end, so the cut is (250 + 10) /
// 2; the box of 200 and 250 has the higher priority and comes first.
TEST(ImagePaletteTest, MedianCutSplitsAtTheWeightedMedian) {
  // The entries are out of order on purpose of the input: the cut must not depend on their order.
  // The boxes' weighted means are (3 * 0 + 10) / 4 = 2.5 and (200 + 3 * 250) / 4 = 237.5, rounded
  // up to 3 and 238.
  KrHistogramEntry entries[] = {{{250, 0, 0}, 0, 3}, {{0, 0, 0}, 0, 3}, {{200, 0, 0}, 0, 1}, {{10, 0, 0}, 0, 1}};
  KrColor palette[3];
  ASSERT_TRUE(KrMedianCut(entries, 4, 2, palette));
  EXPECT_EQ(palette[0].red, 238 * 257);
  EXPECT_EQ(palette[1].red, 3 * 257);
  // Three distinct colours asked for 16 are kept exactly, first.
  BitmapHolder three{MakeBitmap(3, 2, {0xFF102030, 0xFF405060, 0xFF102030, 0xFF708090, 0xFF405060, 0xFF102030})};
  KrColor sixteen[16];
  ASSERT_TRUE(KrImageBitmapMakePalette(three.bitmap, 16, sixteen));
  std::vector<uint32_t> kept;
  for (const KrColor &colour : sixteen)
    kept.push_back(uint32_t(colour.red >> 8) << 16 | uint32_t(colour.green >> 8) << 8 | (colour.blue >> 8));
  // Only the first three are sorted, as their order is not fixed; the other 13 must stay behind
  // them as black.
  std::sort(kept.begin(), kept.begin() + 3);
  EXPECT_EQ(std::vector<uint32_t>(kept.begin(), kept.begin() + 3), (std::vector<uint32_t>{0x102030, 0x405060, 0x708090}));
  EXPECT_EQ(std::count(kept.begin() + 3, kept.end(), 0u), 13);
}

// Squared distance in RGB over the high bytes of the entry, ignoring alpha. The channels are
// signed so that a difference may be negative before it is squared.
uint32_t Distance(uint32_t pixel, const KrColor &entry) {
  uint32_t sum = 0;
  for (int shift : {16, 8, 0}) {
    const int32_t channel = int32_t((pixel >> shift) & 0xFF);
    const int32_t high = int32_t((shift == 16 ? entry.red : shift == 8 ? entry.green : entry.blue) >> 8);
    sum += uint32_t((channel - high) * (channel - high));
  }
  return sum;
}

// An optimal palette of N colours has N entries, and without dithering every
// pixel takes the first of its nearest entries.
TEST(ImagePaletteTest, MapsEveryPixelToItsNearestEntry) {
  BitmapHolder picture{Gradient(48, 32)};
  for (uint32_t wanted : {2u, 16u, 200u}) {
    KrColor palette[256];
    ASSERT_TRUE(KrImageBitmapMakePalette(picture.bitmap, wanted, palette));
    IndexedHolder plain;
    ASSERT_TRUE(KrImageBitmapMapToPalette(picture.bitmap, palette, wanted, false, false, plain.indexed));
    EXPECT_EQ(plain.indexed->color_count, wanted);
    for (uint32_t index = 0; index < 48 * 32; ++index) {
      const uint32_t pixel = picture.bitmap->pixels[index];
      const uint32_t chosen = plain.indexed->pixels[index];
      for (uint32_t other = 0; other < wanted; ++other) {
        const uint32_t a = Distance(pixel, palette[chosen]), b = Distance(pixel, palette[other]);
        // Ties go to the lower index: an earlier entry at the same distance as the chosen one
        // fails the test.
        ASSERT_TRUE(a < b || (a == b && chosen <= other)) << index << " " << other;
      }
    }
  }
}

// Greys halfway between two web levels: the nearest entry is 25 away, the
// dithered mix keeps the mean within 3 (the shares round negative errors
// toward zero, which lifts the mean a little).
TEST(ImagePaletteTest, DitheringKeepsTheMeanColour) {
  uint32_t web_count;
  KrColor web[216];
  KrPaletteMakeWeb(web_count, web);
  // Web levels are 51 apart, so 76 lies 25 above 51 and 26 below 102. The lower level wins without
  // dithering, which is why the plain mean is the grey less 25.
  for (uint32_t grey : {76u, 127u, 178u}) {
    BitmapHolder picture{MakeBitmap(16, 16, std::vector<uint32_t>(256, 0xFF000000 | grey * 0x010101))};
    for (bool dither : {false, true}) {
      IndexedHolder mapped;
      ASSERT_TRUE(KrImageBitmapMapToPalette(picture.bitmap, web, web_count, dither, false, mapped.indexed));
      BitmapHolder back;
      ASSERT_TRUE(KrImageIndexedToBitmap(mapped.indexed, back.bitmap));
      for (int shift : {16, 8, 0}) {
        double sum = 0;
        for (uint32_t index = 0; index < 256; ++index) sum += (back.bitmap->pixels[index] >> shift) & 0xFF;
        if (dither)
          EXPECT_NEAR(sum / 256, grey, 3.0) << grey << " " << shift;
        else
          EXPECT_NEAR(sum / 256, grey - 25.0, 0.5) << grey << " " << shift;
      }
    }
  }
}

TEST(ImagePaletteTest, DithersAlphaToOnAndOffKeepingItsMean) {
  struct Case {
    uint32_t alpha;
    uint32_t opaque_low, opaque_high;  // of 256 pixels
  };
  // The opaque share is alpha / 255: 64 gives about 64 of 256 pixels, with 4 allowed either way.
  // Alpha 0 and 255 have nothing to spread and must come out exact.
  const Case kCases[] = {{128, 124, 132}, {64, 60, 68}, {0, 0, 0}, {255, 256, 256}, {127, 123, 131}};
  for (const Case &c : kCases) {
    BitmapHolder holder{MakeBitmap(16, 16, std::vector<uint32_t>(256, c.alpha << 24 | 0x123456))};
    ASSERT_TRUE(KrImageBitmapDitherAlpha(holder.bitmap));
    uint32_t opaque = 0;
    for (uint32_t index = 0; index < 256; ++index) {
      const uint32_t pixel = holder.bitmap->pixels[index];
      ASSERT_TRUE(pixel >> 24 == 0 || pixel >> 24 == 255);
      // The colour must survive even where alpha becomes 0.
      ASSERT_EQ(pixel & 0xFFFFFF, 0x123456u);
      opaque += pixel >> 24 == 255;
    }
    EXPECT_GE(opaque, c.opaque_low) << c.alpha;
    EXPECT_LE(opaque, c.opaque_high) << c.alpha;
    // With alpha now only 0 or 255, the flag for partial alpha must be clear.
    EXPECT_FALSE(holder.bitmap->has_translucency);
  }
}

}  // namespace
