// The Software compositor: frames composited through the tile cache into
// pixels in memory against the same layers drawn directly, and its clip,
// ink, opacity and solid-tile rules on hand-made tiles.
#include "engine/render/software-compositor.h"

#include <cstdlib>

#include "engine/render/ink-combiners.h"
#include "engine/render/tests/memory-surface.h"
#include "engine/render/tests/tile-cache-fixture.h"

namespace {

class SoftwareCompositorTest : public TileCacheTest {
 protected:
  void MakeSoftware(uint16_t width, uint16_t height) {
    ASSERT_TRUE(KrTileCacheCreate(16, 1 << 20, cache));
    ASSERT_TRUE(KrTileCacheSetCompositor(cache, kKrTileCacheCompositorSoftware));
    KrTileCacheSetViewport(cache, {0, 0, width, height});
  }

  // The compositor alone, for hand-made tiles of 16 pixels.
  void MakeAlone() {
    ASSERT_TRUE(KrTileCacheCreate(16, 1 << 20, cache));
    ASSERT_TRUE(KrSoftwareCompositorCreate(cache, compositor));
  }
  void TearDown() override {
    if (compositor.destroy != nullptr) compositor.destroy(compositor.context);
    TileCacheTest::TearDown();
  }

  // A tile of pixels made by the function of their place.
  template <typename Pixel>
  void *Tile(Pixel pixel) {
    std::vector<uint32_t> pixels(16 * 20);
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 16; ++x) pixels[y * 20 + x] = pixel(x, y);
    void *tile = nullptr;
    EXPECT_TRUE(compositor.createTile(compositor.context, 16, pixels.data(), 20 * 4, tile));
    return tile;
  }

  bool Begin(MemorySurface &surface, KrGIntegerRectangle rect) {
    TestRegion region(rect);
    return compositor.beginFrame(compositor.context, &surface, region.region);
  }

  KrTileCacheCompositor compositor = {};
};

uint32_t Gradient(uint32_t x, uint32_t y) { return 0xff000000u | (y << 16) | (x << 8) | 0x40u; }

// What the cache's layers draw, drawn straight into one context: the
// background, the sprite in its region's coordinates and clip, the front.
void DrawDirectly(KrGContext *context, TestPaint &front, TestPaint &sprite, const KrTileCacheLayer &sprite_layer,
                  uint8_t sprite_opacity, TestPaint &back) {
  KrRectangle32 any = {};
  TestPaint::Draw(&back, context, any);
  KrGContextSave(context);
  const KrRectangle32 &region = sprite_layer.region;
  KrGContextClipToRect(context, {float(region.x), float(region.y), float(region.width), float(region.height)});
  KrGContextTranslateCTM(context, float(region.x), float(region.y));
  KrGContextSetOpacity(context, sprite_opacity / 255.0f);
  KrGContextBegin(context, false);
  TestPaint::Draw(&sprite, context, any);
  KrGContextEnd(context);
  KrGContextRestore(context);
  TestPaint::Draw(&front, context, any);
}

TEST_F(SoftwareCompositorTest, AFrameCompositedMatchesItsLayersDrawnDirectly) {
  struct Case {
    uint8_t opacity;
    int tolerance;
  };
  for (const Case c : {Case{255, 1}, Case{128, 2}}) {
    KrTileCacheDestroy(cache);
    MakeSoftware(64, 48);
    TestPaint front;
    front.fills.push_back({{10, 10, 20, 20}, 0x800000ff});
    front.fills.push_back({{40, 30, 6, 14}, 0xffffff00});
    TestPaint picture;
    picture.fills.push_back({{0, 0, 30, 30}, 0xff00ff00});
    picture.fills.push_back({{5, 5, 10, 10}, 0x80ff0000});
    TestPaint back;
    for (float x = 0; x < 64; x += 4) back.fills.push_back({{x, 0, 4, 48}, 0xff000000u | uint32_t(x) * 0x030201u});
    KrTileCacheLayer front_layer = TestLayer(front, {10, 10, 36, 34}, false);
    KrTileCacheLayer sprite = TestLayer(picture, {24, 8, 30, 30}, false);
    sprite.opacity = c.opacity;
    KrTileCacheLayer background = TestLayer(back, {0, 0, 64, 48}, true);
    Frame({{&front_layer}, {&sprite, true}, {&background}});
    ASSERT_TRUE(KrTileCacheIsValid(cache));

    MemorySurface surface(0, 0, 64, 48, 0xff123456);
    TestRegion region({0, 0, 64, 48});
    KrTileCacheComposite(cache, &surface, region.region);
    ASSERT_EQ(surface.unlocked.size(), 1u);

    KrGContext *direct = nullptr;
    ASSERT_TRUE(KrGContextCreate(64, 48, false, direct));
    DrawDirectly(direct, front, picture, sprite, c.opacity, back);
    const uint32_t *expected = static_cast<const uint32_t *>(KrGContextGetPixelPtr(direct));
    int differing = 0;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        const uint32_t want = expected[y * 64 + x] | 0xff000000u, got = surface.at(x, y);
        for (int shift = 0; shift < 32; shift += 8)
          if (std::abs(int((want >> shift) & 0xff) - int((got >> shift) & 0xff)) > c.tolerance) {
            if (differing++ < 5)
              ADD_FAILURE() << "opacity " << int(c.opacity) << " at " << x << "," << y << ": " << std::hex << got
                            << " vs " << want;
            break;
          }
      }
    EXPECT_EQ(differing, 0);
    KrGContextRelease(direct);

    // The next frame takes every tile from the cache and gives the same pixels.
    const int calls = front.calls + picture.calls + back.calls;
    Frame({{&front_layer}, {&sprite, true}, {&background}});
    MemorySurface again(0, 0, 64, 48, 0);
    KrTileCacheComposite(cache, &again, region.region);
    EXPECT_EQ(front.calls + picture.calls + back.calls, calls);
    EXPECT_TRUE(again.pixels == surface.pixels);
  }
}

// Rows opaque throughout are copied rather than combined, which must give the
// very bytes of the combiner: a tile of opaque rows, translucent rows and
// rows with one translucent pixel, over an uneven window, against the
// combiner run over every row, as scenery and as sprites whose clip cuts the
// tile, with the copying inks at full opacity and below.
TEST_F(SoftwareCompositorTest, OpaqueRowsGiveTheCombinersBytes) {
  struct Case {
    const char *name;
    bool sprite;
    uint32_t ink, opacity;
    KrRectangle clip;
  };
  const Case kCases[] = {
      {"scenery", false, kKrInkSrcCopy, 255, {}},
      {"copy sprite", true, kKrInkSrcCopy, 255, {5, 3, 9, 12}},
      {"source over sprite", true, kKrInkBlendSrcOver, 255, {0, 0, 32, 32}},
      {"faded copy sprite", true, kKrInkSrcCopy, 200, {0, 0, 32, 32}},
      {"multiplying sprite", true, kKrInkBlendMultiply, 255, {2, 0, 20, 30}},
  };
  auto source = [](uint32_t x, uint32_t y) -> uint32_t {
    const uint32_t alpha = y % 3 == 1 || (y % 3 == 2 && x == 7) ? 0x80 : 0xff;
    return alpha << 24 | (alpha * x / 16) << 16 | (alpha * y / 16) << 8 | alpha / 2;
  };
  auto window = [](int32_t x, int32_t y) { return 0xff000000u | uint32_t(x * 7) << 16 | uint32_t(y * 5) << 8 | 0x33; };
  MakeAlone();
  void *tile = Tile(source);
  for (const Case &c : kCases) {
    MemorySurface surface(0, 0, 32, 32, 0), expected(0, 0, 32, 32, 0);
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 32; ++x) surface.at(x, y) = expected.at(x, y) = window(x, y);
    ASSERT_TRUE(Begin(surface, {0, 0, 32, 32}));
    if (c.sprite) {
      ASSERT_TRUE(compositor.beginSprite(compositor.context, c.clip, c.opacity, c.ink));
    }
    ASSERT_TRUE(compositor.compositeTile(compositor.context, 4, 2, tile));
    ASSERT_TRUE(compositor.endFrame(compositor.context, &surface));

    const KrRectangle area = KrRectIntersect({4, 2, 16, 16}, c.sprite ? c.clip : KrRectangle{0, 0, 32, 32});
    std::vector<uint32_t> pixels(16 * 16);
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 16; ++x) pixels[y * 16 + x] = source(x, y);
    KrInkCombinerFor(kKrInkBankOpaque, int32_t(c.ink))(
        &expected.at(area.x, area.y), 32 * 4, &pixels[size_t(area.y - 2) * 16 + (area.x - 4)], 16 * 4, area.width,
        area.height, uint8_t(c.opacity));
    EXPECT_TRUE(surface.pixels == expected.pixels) << c.name;
  }
  compositor.destroyTile(compositor.context, tile);
}

// Runs of opaque rows that cross the words of a large tile's row bits, cut by
// clips that start and end inside a word, give what the combiner gives for
// the whole area.
TEST_F(SoftwareCompositorTest, OpaqueRunsAcrossWordsOfRowBitsGiveTheCombinersBytes) {
  constexpr int32_t kSize = 128, kSide = 160, kX = 10, kY = 5;
  ASSERT_TRUE(KrTileCacheCreate(kSize, 1 << 22, cache));
  ASSERT_TRUE(KrSoftwareCompositorCreate(cache, compositor));
  // Translucent rows: one inside a word, a run across the first word's end,
  // the first of the fourth word and the tile's last.
  auto translucent = [](uint32_t y) { return y == 5 || (y >= 30 && y <= 33) || y == 96 || y == 127; };
  std::vector<uint32_t> pixels(size_t(kSize) * kSize);
  for (uint32_t y = 0; y < uint32_t(kSize); ++y)
    for (uint32_t x = 0; x < uint32_t(kSize); ++x) {
      const uint32_t alpha = translucent(y) ? 0x90 : 0xff;
      pixels[y * kSize + x] = alpha << 24 | (alpha * (x % 64) / 64) << 16 | (alpha * (y % 64) / 64) << 8 | alpha / 3;
    }
  void *tile = nullptr;
  ASSERT_TRUE(compositor.createTile(compositor.context, kSize, pixels.data(), kSize * 4, tile));
  const KrRectangle kClips[] = {{0, 0, kSide, kSide}, {20, kY + 31, 50, 70}, {kX, kY + 33, 128, 64},
                                {40, kY + 64, 9, 33}, {kX + 1, kY + 95, 30, 2}};
  for (const KrRectangle &clip : kClips) {
    MemorySurface surface(0, 0, kSide, kSide, 0), expected(0, 0, kSide, kSide, 0);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) surface.at(x, y) = expected.at(x, y) = 0xff000000u | uint32_t(x + y);
    ASSERT_TRUE(Begin(surface, {0, 0, kSide, kSide}));
    ASSERT_TRUE(compositor.beginSprite(compositor.context, clip, 255, kKrInkBlendSrcOver));
    ASSERT_TRUE(compositor.compositeTile(compositor.context, kX, kY, tile));
    ASSERT_TRUE(compositor.endFrame(compositor.context, &surface));

    const KrRectangle area = KrRectIntersect({kX, kY, kSize, kSize}, clip);
    KrInkCombinerFor(kKrInkBankOpaque, kKrInkBlendSrcOver)(
        &expected.at(area.x, area.y), kSide * 4, &pixels[size_t(area.y - kY) * kSize + size_t(area.x - kX)],
        kSize * 4, area.width, area.height, 255);
    EXPECT_TRUE(surface.pixels == expected.pixels) << "clip at row " << clip.y << ", " << clip.height << " rows";
  }
  compositor.destroyTile(compositor.context, tile);
}

// A sprite found opaque hides the scenery behind it from the next frame on,
// under an ink that puts its pixels in place of the window's: what lies
// under it is then no longer composited, and the window is the same; under
// any other ink the scenery stays.
TEST_F(SoftwareCompositorTest, SceneryHiddenByAnOpaqueSpriteIsLeftOutWithTheSamePixels) {
  for (uint32_t ink : {uint32_t(kKrInkBlendSrcOver), uint32_t(kKrInkSrcCopy), uint32_t(kKrInkBlendMultiply)}) {
    KrTileCacheDestroy(cache);
    MakeSoftware(64, 48);
    TestPaint picture = StripedPaint({0, 0, 32, 16}, 0xff20c040, 0xff0000ff);
    TestPaint back = StripedPaint({0, 0, 64, 48}, 0xffff8000);
    KrTileCacheLayer sprite = TestLayer(picture, {16, 16, 32, 16}, false);
    sprite.ink = ink;
    KrTileCacheLayer background = TestLayer(back, {0, 0, 64, 48}, true);
    TestRegion region({0, 0, 64, 48});
    MemorySurface first(0, 0, 64, 48, 0), second(0, 0, 64, 48, 0xff123456);
    Frame({{&sprite, true}, {&background}});
    KrTileCacheComposite(cache, &first, region.region);
    // The window starts as another colour, which shows wherever something
    // needed is left out.
    Frame({{&sprite, true}, {&background}});
    KrTileCacheComposite(cache, &second, region.region);
    EXPECT_TRUE(second.pixels == first.pixels) << "ink " << ink;
    EXPECT_EQ(picture.calls + back.calls, 2) << "ink " << ink;
  }
}

TEST_F(SoftwareCompositorTest, ARefusedLockCompositesNothing) {
  MakeSoftware(32, 16);
  TestPaint back = StripedPaint({0, 0, 32, 16}, 0xffff0000);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 32, 16}, true);
  Frame({{&background}});
  MemorySurface surface(0, 0, 32, 16, 0xff123456);
  surface.refuse = true;
  TestRegion region({0, 0, 32, 16});
  KrTileCacheComposite(cache, &surface, region.region);
  EXPECT_TRUE(surface.unlocked.empty());
  EXPECT_EQ(std::count(surface.pixels.begin(), surface.pixels.end(), 0xff123456u), 32 * 16);

  // Locking only what the region asks for: the rest stays.
  surface.refuse = false;
  TestRegion part({16, 0, 16, 16});
  KrTileCacheComposite(cache, &surface, part.region);
  EXPECT_EQ(surface.at(15, 3), 0xff123456u);
  EXPECT_EQ(surface.at(17, 3), 0xffff0000u);
  KrGImage *image = nullptr;
  EXPECT_FALSE(KrTileCacheSnapshot(cache, {0, 0, 32, 16}, image));
}

TEST_F(SoftwareCompositorTest, ATilePartlyOutsideTheClipChangesOnlyWhatIsInside) {
  MakeAlone();
  MemorySurface surface(0, 0, 32, 32, 0xff000000);
  ASSERT_TRUE(Begin(surface, {0, 0, 32, 32}));
  void *tile = Tile(Gradient);
  ASSERT_TRUE(compositor.beginSprite(compositor.context, {10, 12, 20, 20}, 255, kKrInkSrcCopy));
  ASSERT_TRUE(compositor.compositeTile(compositor.context, 4, 4, tile));
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const bool inside = x >= 10 && x < 20 && y >= 12 && y < 20;
      ASSERT_EQ(surface.at(x, y), inside ? Gradient(x - 4, y - 4) : 0xff000000u) << x << "," << y;
    }
  ASSERT_TRUE(compositor.endFrame(compositor.context, &surface));
  compositor.destroyTile(compositor.context, tile);
}

TEST_F(SoftwareCompositorTest, ASpritesInkAndOpacityApplyUntilItEnds) {
  struct Case {
    const char *name;
    KrRectangle clip;
    uint32_t opacity, ink;
    uint32_t expected;  // a pixel under the tile
  };
  const uint32_t under = 0xff808080, over = 0xff2040c0;
  const Case kCases[] = {
      {"clear", {0, 0, 64, 64}, 255, kKrInkBlendClear, 0},
      {"clear at opacity 0", {0, 0, 64, 64}, 0, kKrInkBlendClear, under},
      {"clip missing the frame", {100, 100, 10, 10}, 255, kKrInkBlendClear, under},
      {"empty clip", {0, 0, 0, 0}, 255, kKrInkSrcCopy, under},
      {"copy", {0, 0, 64, 64}, 255, kKrInkSrcCopy, over},
  };
  MakeAlone();
  void *tile = Tile([&](uint32_t, uint32_t) { return over; });
  for (const Case &c : kCases) {
    MemorySurface surface(0, 0, 32, 32, under);
    ASSERT_TRUE(Begin(surface, {0, 0, 32, 32}));
    ASSERT_TRUE(compositor.beginSprite(compositor.context, c.clip, c.opacity, c.ink));
    ASSERT_TRUE(compositor.compositeTile(compositor.context, 8, 8, tile));
    ASSERT_TRUE(compositor.compositeRect(compositor.context, 0, 16, over));
    EXPECT_EQ(surface.at(10, 10), c.expected) << c.name;
    EXPECT_EQ(surface.at(2, 20), c.expected) << c.name;
    EXPECT_EQ(surface.at(30, 30), under) << c.name;

    // After the sprite: source over at full opacity in the whole frame.
    ASSERT_TRUE(compositor.endSprite(compositor.context));
    ASSERT_TRUE(compositor.compositeTile(compositor.context, 16, 16, tile));
    EXPECT_EQ(surface.at(30, 30), over) << c.name;
  }
  EXPECT_FALSE(compositor.beginSprite(compositor.context, {0, 0, 64, 64}, 255, kKrInkCount));
  compositor.destroyTile(compositor.context, tile);
}

TEST_F(SoftwareCompositorTest, SolidTilesOfAnyColourFillTheirArea) {
  MakeAlone();
  MemorySurface surface(0, 0, 48, 16, 0xff000000);
  ASSERT_TRUE(Begin(surface, {0, 0, 48, 16}));
  // Half transparent red over black, twice, then opaque blue.
  ASSERT_TRUE(compositor.compositeRect(compositor.context, 0, 0, 0x80800000));
  ASSERT_TRUE(compositor.compositeRect(compositor.context, 16, 0, 0x80800000));
  ASSERT_TRUE(compositor.compositeRect(compositor.context, 32, 0, 0xff0000ff));
  ASSERT_TRUE(compositor.compositeRect(compositor.context, 32, 40, 0xffffffff));  // outside
  for (int32_t y = 0; y < 16; ++y) {
    EXPECT_EQ(surface.at(3, y), 0xff800000u);
    EXPECT_EQ(surface.at(20, y), 0xff800000u);
    EXPECT_EQ(surface.at(40, y), 0xff0000ffu);
  }
}

TEST_F(SoftwareCompositorTest, TheLockedAreaIsClampedToTheEnginesRectangles) {
  struct Case {
    KrGIntegerRectangle area;
    KrGIntegerRectangle frame;
  };
  const Case kCases[] = {
      {{0, 0, 70000, 1}, {0, 0, 65535, 1}},
      {{40000, -40000, 8, 8}, {32767, -32768, 8, 8}},
  };
  MakeAlone();
  for (const Case &c : kCases) {
    MemorySurface surface(c.area.x, c.area.y, c.area.width, c.area.height, 0xff000000);
    ASSERT_TRUE(Begin(surface, c.area));
    ASSERT_TRUE(compositor.endFrame(compositor.context, &surface));
    ASSERT_EQ(surface.unlocked.size(), 1u);
    const KrGIntegerRectangle &unlocked = surface.unlocked[0];
    EXPECT_EQ(unlocked.x, c.frame.x);
    EXPECT_EQ(unlocked.y, c.frame.y);
    EXPECT_EQ(unlocked.width, c.frame.width);
    EXPECT_EQ(unlocked.height, c.frame.height);
  }
  MemorySurface elsewhere(100, 100, 8, 8, 0);
  EXPECT_FALSE(Begin(elsewhere, {0, 0, 8, 8}));
}

}  // namespace
