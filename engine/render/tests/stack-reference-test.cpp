// A stack with controls drawn off screen, both directly and through its tile
// cache and the software compositor, against a reference picture that
// ImageMagick made from the same geometry (stack-reference.sh): the card's
// back colour, an outlined control, a half-transparent sprite over it, the
// two children of a container group, a control seen only through its layer
// clip and a hidden one that shows nowhere.
#include <png.h>

#include <cstdlib>
#include <vector>

#include "engine/render/tests/layer-fixture.h"

namespace {

// The picture as 0xAARRGGBB words, rows top to bottom; empty when it cannot
// be read.
std::vector<uint32_t> ReadPng(const char *path, uint32_t &r_width, uint32_t &r_height) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return {};
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(size_t(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  r_width = image.width;
  r_height = image.height;
  return pixels;
}

// The first pixel whose colour differs from the reference's by more than
// the tolerance in some channel, as "x,y drawn reference" ("" for none).
template <typename Pixel>
std::string FirstMismatch(const std::vector<uint32_t> &reference, uint32_t width, uint32_t height, Pixel pixel) {
  constexpr int kTolerance = 2;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t drawn = pixel(int32_t(x), int32_t(y)), wanted = reference[size_t(y) * width + x];
      for (int shift : {0, 8, 16}) {
        if (std::abs(int((drawn >> shift) & 0xFF) - int((wanted >> shift) & 0xFF)) <= kTolerance) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%u,%u %06x %06x", x, y, drawn & 0xFFFFFF, wanted & 0xFFFFFF);
        return text;
      }
    }
  return "";
}

class StackReferenceTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    uint16_t position;
    ASSERT_TRUE(card->getColorSlot(kKrColorBack, position));
    const_cast<KrObjectColor *>(card->getColors())[position] = {0x3333, 0x6666, 0xCCCC};
    auto *panel = painted({4, 4, 30, 20}, {0xE0E0, 0xE0E0, 0xE0E0});
    panel->outlined = true;
    panel->outline = {0x2020, 0x2020, 0x2020};
    auto *veil = painted({24, 14, 24, 18}, {0xCCCC, 0x2020, 0x2020});
    veil->setLayerModeHint(kKrLayerModeDynamic);
    KrTestSetBlendLevel(veil, 50);
    KrPaintedGroup *group = addGroup({34, 0, 26, 20});
    group->setLayerModeHint(kKrLayerModeContainer);
    addChild(group, {36, 2, 10, 10})->colour = {0x2020, 0xA0A0, 0x4040};
    addChild(group, {42, 6, 16, 12})->colour = {0xF0F0, 0xC0C0, 0};
    auto *clipped = painted({2, 30, 30, 14}, {0xFFFF, 0xFFFF, 0xFFFF});
    const KrRectangle clip = {6, 34, 16, 6};
    clipped->setLayerClipRect(&clip);
    painted({50, 30, 10, 10}, {0, 0, 0})->setFlag(false, kKrObjectFlagVisible);
    card->open();
    reference = ReadPng(KR_RENDER_TESTS_DIR "/stack-reference.png", width, height);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
  }
  KrPaintedControl *painted(KrRectangle rectangle, KrColor colour) {
    auto *made = add<KrPaintedControl>(rectangle);
    made->colour = colour;
    return made;
  }

  std::vector<uint32_t> reference;
  uint32_t width = 0, height = 0;
};

TEST_F(StackReferenceTest, DrawnDirectlyTheStackMatchesItsReference) {
  KrGraphicsContext direct(kWidth, kHeight, true);
  render(stack, direct);
  EXPECT_EQ(FirstMismatch(reference, width, height,
                          [&](int32_t x, int32_t y) { return KrTestPixel(direct.getGContext(), x, y); }),
            "");
}

TEST_F(StackReferenceTest, ComposedFromItsTilesTheStackMatchesItsReference) {
  useTileCache();
  stack->buildTileCacheScene();
  MemorySurface frame = composite();
  EXPECT_EQ(FirstMismatch(reference, width, height, [&](int32_t x, int32_t y) { return frame.at(x, y); }), "");
  // Drawn again from what the cache kept, after a change elsewhere.
  card->layerDirtyRect({0, 0, kWidth, kHeight});
  stack->buildTileCacheScene();
  MemorySurface again = composite();
  EXPECT_EQ(FirstMismatch(reference, width, height, [&](int32_t x, int32_t y) { return again.at(x, y); }), "");
}

}  // namespace
