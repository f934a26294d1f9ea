// The tile store: settings and their checks, the memory limit under
// eviction, the full tile and sprite tables, the viewport's grid, and the
// compositor's tiles going back to it when it changes.
#include "engine/render/tests/tile-cache-fixture.h"

namespace {

using TileCacheStoreTest = TileCacheTest;

// Memory of one tile of Make's default size: 16 x 16 pixels of 4 bytes, 1024 in all. Limits given
// as multiples of it hold only for 16-pixel tiles.
constexpr uint32_t kTileBytes = 16 * 16 * 4;

TEST_F(TileCacheStoreTest, TileSizesArePowersOfTwoFrom16To256) {
  struct Case {
    uint32_t size;
    bool valid;
  };
  // Besides both ends of the range, the sizes include values inside it that are not powers of two
  // (24, 48, 192) and powers of two outside it (1, 8, 512, 0x80000000).
  const Case kCases[] = {{0, false},  {1, false},  {8, false},   {15, false},  {16, true},  {24, false},
                         {32, true},  {48, false}, {64, true},   {128, true},  {192, false}, {256, true},
                         {257, false}, {512, false}, {0x80000000u, false}};
  for (const Case &c : kCases) {
    EXPECT_EQ(KrTileCacheIsValidTileSize(c.size), c.valid) << c.size;
    KrTileCache *made = nullptr;
    EXPECT_EQ(KrTileCacheCreate(c.size, 4096, made), c.valid) << c.size;
    // A refused size leaves the pointer null, so there is nothing to query or destroy.
    if (made == nullptr) continue;
    EXPECT_EQ(KrTileCacheGetTileSize(made), c.size);
    KrTileCacheDestroy(made);
  }

  Make(64, 64);
  EXPECT_FALSE(KrTileCacheSetTileSize(cache, 48));
  EXPECT_FALSE(KrTileCacheSetTileSize(cache, 512));
  // A refused size changes nothing: the cache goes on with 16.
  EXPECT_EQ(KrTileCacheGetTileSize(cache), 16u);
  EXPECT_TRUE(KrTileCacheSetTileSize(cache, 32));
  EXPECT_EQ(KrTileCacheGetTileSize(cache), 32u);
}

TEST_F(TileCacheStoreTest, OnlyTheNoneAndSoftwareCompositorsAreAccepted) {
  for (uint32_t type = 0; type < 7; ++type) EXPECT_EQ(KrTileCacheIsTypeSupported(type), type < 2) << type;
  // Created without Make, so that the recorder is not installed and the cache's own compositors
  // are used.
  ASSERT_TRUE(KrTileCacheCreate(16, 1 << 20, cache));
  KrTileCacheSetViewport(cache, {0, 0, 32, 16});
  EXPECT_TRUE(KrTileCacheSetCompositor(cache, kKrTileCacheCompositorSoftware));
  for (uint32_t type : {2u, 3u, 4u, 5u, 99u}) EXPECT_FALSE(KrTileCacheSetCompositor(cache, type)) << type;
  // The refused types leave the compositor chosen before them in place.
  EXPECT_EQ(KrTileCacheGetCompositor(cache), kKrTileCacheCompositorSoftware);

  // The Software compositor makes image tiles; without a compositor the
  // first one makes the cache invalid.
  TestPaint paint = StripedPaint({0, 0, 32, 16}, 0xffff0000);
  KrTileCacheLayer layer = TestLayer(paint, {0, 0, 32, 16}, true);
  Frame({{&layer}});
  EXPECT_TRUE(KrTileCacheIsValid(cache));
  EXPECT_TRUE(KrTileCacheSetCompositor(cache, kKrTileCacheCompositorNone));
  // With id 0 the layer is new to the cache, so the frame has to make tiles for it.
  layer.id = 0;
  Frame({{&layer}});
  EXPECT_FALSE(KrTileCacheIsValid(cache));
}

// Four cells; an opaque layer put in front of the background hides its
// tiles, which are then the only ones eviction may take.
TEST_F(TileCacheStoreTest, TheMemoryLimitHoldsUnderEviction) {
  // Six tiles, 6144 bytes: room for the four of one layer and two of the other.
  const uint32_t limit = 6 * kTileBytes;
  Make(64, 16, limit);
  TestPaint back = StripedPaint({0, 0, 64, 16}, 0xffff0000);
  TestPaint front = StripedPaint({0, 0, 64, 16}, 0xff00ff00);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 64, 16}, true);
  KrTileCacheLayer foreground = TestLayer(front, {0, 0, 64, 16}, true);

  Frame({{&background}});
  EXPECT_EQ(recorder.created, 4u);
  Frame({{&foreground}, {&background}});
  ASSERT_TRUE(KrTileCacheIsValid(cache));
  EXPECT_EQ(recorder.created, 8u);
  // The foreground's four tiles are needed and the hidden background has four, so two of those
  // must go: 8 made, 6 left.
  EXPECT_EQ(recorder.live.size(), 6u);

  // With the foreground gone the background is visible again. Its two surviving tiles are used and
  // the other two painted in one callback, which brings the tiles made from 8 to 10.
  KrTileCacheDropScenery(cache, foreground.id, {0, 0, 64, 16});
  Frame({{&background}});
  ASSERT_TRUE(KrTileCacheIsValid(cache));
  EXPECT_EQ(back.calls, 2);
  EXPECT_EQ(recorder.created, 10u) << "two background tiles were kept, two rebuilt";
  EXPECT_EQ(recorder.live.size(), 4u);
  // The recorder updates most_live as each tile is made, so this holds only if room is made before
  // a new tile is created, not after.
  EXPECT_LE(recorder.most_live * kTileBytes, limit);
}

TEST_F(TileCacheStoreTest, AFrameThatCannotFitInTheLimitMakesTheCacheInvalid) {
  // Four striped cells are needed at once and two fit. No tile is hidden, so eviction has nothing
  // to take.
  Make(64, 16, 2 * kTileBytes);
  TestPaint paint = StripedPaint({0, 0, 64, 16}, 0xffff0000);
  KrTileCacheLayer layer = TestLayer(paint, {0, 0, 64, 16}, true);
  Frame({{&layer}});
  EXPECT_FALSE(KrTileCacheIsValid(cache));
  EXPECT_LE(recorder.most_live, 2u);
  EXPECT_TRUE(recorder.Composite(cache).empty());
}

TEST_F(TileCacheStoreTest, BelowOneTileOnlySolidTilesCanBeMade) {
  // 1023 bytes, one less than a tile. Solid cells still work because they are composited as
  // rectangles and ask the compositor for no tile.
  Make(32, 16, kTileBytes - 1);
  TestPaint solid;
  solid.fills.push_back({{0, 0, 32, 16}, 0xff0000ff});
  KrTileCacheLayer layer = TestLayer(solid, {0, 0, 32, 16}, true);
  Frame({{&layer}});
  ASSERT_TRUE(KrTileCacheIsValid(cache));
  std::vector<std::string> calls = recorder.Composite(cache);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "rect 0,0 ff0000ff"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "rect 16,0 ff0000ff"), 1);

  // The white stripe puts two colours in each cell, so both need a real tile, which the limit does
  // not allow.
  TestPaint striped = StripedPaint({0, 0, 32, 16}, 0xff0000ff, 0xffffffff);
  KrTileCacheLayer other = TestLayer(striped, {0, 0, 32, 16}, true);
  Frame({{&other}});
  EXPECT_FALSE(KrTileCacheIsValid(cache));
  EXPECT_EQ(recorder.created, 0u);
  KrTileCacheFlush(cache);
  EXPECT_TRUE(KrTileCacheIsValid(cache));
  // Valid and flushed at once: the flush ends the invalid state, and no frame has been built
  // since.
  EXPECT_TRUE(KrTileCacheIsFlushed(cache));
}

// 65536 cells of 16 pixels need one tile more than the table holds.
TEST_F(TileCacheStoreTest, AFullTileTableMakesTheCacheInvalidUntilFlushed) {
  Make(4096, 4096);
  TestPaint paint;
  KrTileCacheLayer layer = TestLayer(paint, {0, 0, 4096, 4096}, true);
  // The frame is written out so that the state can be checked before it is finished: 256 x 256
  // cells overflow the table while the layer is being added, and finishing then paints nothing.
  KrTileCacheStartFrame(cache);
  KrTileCacheAddSceneryLayer(cache, layer);
  EXPECT_FALSE(KrTileCacheIsValid(cache));
  KrTileCacheFinishFrame(cache);
  EXPECT_EQ(paint.calls, 0);

  KrTileCacheFlush(cache);
  KrTileCacheSetViewport(cache, {0, 0, 32, 32});
  // Assigning a new layer also sets the id back to 0, so nothing from before the flush is carried
  // over. The smaller viewport needs only 2 x 2 cells.
  layer = TestLayer(paint, {0, 0, 32, 32}, true);
  Frame({{&layer}});
  EXPECT_TRUE(KrTileCacheIsValid(cache));
  EXPECT_EQ(paint.calls, 1);
}

TEST_F(TileCacheStoreTest, AFullSpriteTableMakesTheCacheInvalid) {
  Make(32, 32);
  TestPaint paint;
  KrTileCacheStartFrame(cache);
  // Sprites clipped away entirely: slots are taken, nothing is drawn.
  for (uint32_t i = 0; i < 65535; ++i) {
    KrTileCacheLayer sprite = {0, {0, 0, 16, 16}, false, {0, 0, 0, 0}, 255, 29, TestPaint::Draw, &paint};
    KrTileCacheAddSpriteLayer(cache, sprite);
    // Ids are given in order from 1, so the loop takes 1 to 65535 and the sprite after it finds no
    // slot.
    ASSERT_EQ(sprite.id, i + 1);
  }
  ASSERT_TRUE(KrTileCacheIsValid(cache));
  KrTileCacheLayer last = {0, {0, 0, 16, 16}, false, {0, 0, 0, 0}, 255, 29, TestPaint::Draw, &paint};
  KrTileCacheAddSpriteLayer(cache, last);
  EXPECT_FALSE(KrTileCacheIsValid(cache));
  KrTileCacheFinishFrame(cache);
  KrTileCacheFlush(cache);

  // The flush gives every slot back.
  KrTileCacheStartFrame(cache);
  // This sprite has a clip of its full size, so it is drawn, and the count of 1 below is the first
  // callback of the whole test.
  KrTileCacheLayer again = {0, {0, 0, 16, 16}, false, {0, 0, 16, 16}, 255, 29, TestPaint::Draw, &paint};
  KrTileCacheAddSpriteLayer(cache, again);
  KrTileCacheFinishFrame(cache);
  EXPECT_EQ(again.id, 1u);
  EXPECT_TRUE(KrTileCacheIsValid(cache));
  EXPECT_EQ(paint.calls, 1);
}

TEST_F(TileCacheStoreTest, AWiderViewportKeepsTheTilesOfTheOldCompleteColumnsAndRows) {
  // 40 pixels are two and a half tiles, which makes 3 x 3 cells with the last column and row
  // incomplete. The layer is 48 wide, so it covers those cells fully.
  Make(40, 40);
  TestPaint paint = StripedPaint({0, 0, 64, 64}, 0xffff0000);
  KrTileCacheLayer layer = TestLayer(paint, {0, 0, 48, 48}, true);
  Frame({{&layer}});
  EXPECT_EQ(recorder.created, 9u);

  KrTileCacheSetViewport(cache, {0, 0, 40, 40});
  Frame({{&layer}});
  EXPECT_EQ(paint.calls, 1) << "the same viewport again changes nothing";

  KrTileCacheSetViewport(cache, {0, 0, 64, 64});
  EXPECT_EQ(KrTileCacheGetViewport(cache).width, 64);
  layer.region = {0, 0, 64, 64};
  Frame({{&layer}});
  // The new grid has 4 x 4 cells. Four tiles are kept, so 16 - 4 = 12 are made and 9 - 4 = 5 of
  // the old ones destroyed.
  EXPECT_EQ(recorder.created, 9u + 12u) << "the 2 x 2 complete cells stay";
  EXPECT_EQ(recorder.destroyed, 5u);
  EXPECT_EQ(recorder.Composite(cache).size(), 16u + 2u);
}

TEST_F(TileCacheStoreTest, ANewTileSizeFlushesAndRebuildsTheGrid) {
  Make(64, 64);
  TestPaint paint = StripedPaint({0, 0, 64, 64}, 0xffff0000);
  KrTileCacheLayer layer = TestLayer(paint, {0, 0, 64, 64}, true);
  Frame({{&layer}});
  ASSERT_EQ(recorder.live.size(), 16u);
  ASSERT_TRUE(KrTileCacheSetTileSize(cache, 32));
  // The old tiles go when the size is set, not at the next frame, which then covers the same area
  // with 2 x 2 tiles.
  EXPECT_TRUE(recorder.live.empty());
  Frame({{&layer}});
  std::vector<std::string> calls = recorder.Composite(cache);
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"end frame", "frame", "tile 0,0", "tile 0,32", "tile 32,0",
                                             "tile 32,32"}));
}

TEST_F(TileCacheStoreTest, ALimitBelowWhatIsHeldFlushesAndCompactingKeepsTheFramesTiles) {
  Make(64, 16);
  TestPaint back = StripedPaint({0, 0, 64, 16}, 0xffff0000);
  TestPaint front = StripedPaint({0, 0, 64, 16}, 0xff00ff00);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 64, 16}, true);
  KrTileCacheLayer foreground = TestLayer(front, {0, 0, 64, 16}, true);
  Frame({{&background}});
  Frame({{&foreground}, {&background}});
  ASSERT_EQ(recorder.live.size(), 8u);
  // Compacting drops tiles the current frame does not use even though the limit has room for them,
  // and the frame can still be composited afterwards.
  KrTileCacheCompact(cache);
  EXPECT_EQ(recorder.live.size(), 4u) << "the hidden background tiles go";
  EXPECT_EQ(recorder.Composite(cache).size(), 4u + 2u);

  KrTileCacheSetCacheLimit(cache, 4 * kTileBytes);
  EXPECT_EQ(recorder.live.size(), 4u) << "a limit the tiles fit in keeps them";
  // One tile too few for the four held. All of them are given up, not just one, and the cache is
  // left flushed but valid for its new limit.
  KrTileCacheSetCacheLimit(cache, 3 * kTileBytes);
  EXPECT_TRUE(recorder.live.empty());
  EXPECT_TRUE(KrTileCacheIsFlushed(cache));
  EXPECT_EQ(KrTileCacheGetCacheLimit(cache), 3 * kTileBytes);
}

TEST_F(TileCacheStoreTest, TilesGoBackToTheirCompositorBeforeItIsReplaced) {
  Make(32, 16);
  TestPaint paint = StripedPaint({0, 0, 32, 16}, 0xffff0000);
  KrTileCacheLayer layer = TestLayer(paint, {0, 0, 32, 16}, true);
  Frame({{&layer}});
  ASSERT_EQ(recorder.live.size(), 2u);
  // Tiles can only be released by the compositor that made them, so they go back first and the
  // compositor is destroyed after that. The cache stays valid.
  KrTileCacheActivate(cache);
  EXPECT_TRUE(recorder.live.empty());
  EXPECT_TRUE(recorder.destroyed_compositor);
  EXPECT_TRUE(KrTileCacheIsValid(cache));

  Recorder other;
  KrTileCacheUseCompositor(cache, other.Record());
  Frame({{&layer}});
  ASSERT_EQ(other.live.size(), 2u);
  // This also releases the second recorder, a local that is gone by the time TearDown destroys the
  // cache.
  KrTileCacheDeactivate(cache);
  EXPECT_TRUE(other.live.empty());
  EXPECT_TRUE(other.destroyed_compositor);
  EXPECT_FALSE(KrTileCacheIsValid(cache));
  Frame({{&layer}});
  // One callback for each of the two compositors, as tiles of the first cannot serve the second;
  // the frame after deactivation adds none.
  EXPECT_EQ(paint.calls, 2) << "an inactive cache builds no frame";
}

}  // namespace
