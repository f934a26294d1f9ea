// Frames of the tile cache against a recording compositor: which tiles are
// rendered, reused, merged and composited, in what order, and with what
// pixels.
#include "engine/render/tests/tile-cache-fixture.h"

namespace {

using TileCacheFrameTest = TileCacheTest;

// The calls are taken by value, so the recorder's own list keeps its order. Tests use this where
// the order of tiles within a layer is not what they check: "frame", "tile 16,0", "tile 0,0", "end
// frame" becomes "end frame", "frame", "tile 0,0", "tile 16,0".
std::vector<std::string> Sorted(std::vector<std::string> calls) {
  std::sort(calls.begin(), calls.end());
  return calls;
}

// Gives the first match, so a position composited twice is found at its rearmost tile. A call that
// was not recorded gives calls.size(); passed on through TileIndex, that ends in an out-of-range
// throw from Recorder::Pixel, not in a wrong pixel.
size_t CallIndex(const std::vector<std::string> &calls, const std::string &call) {
  return size_t(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

// A translucent blue square in the first of two cells, over a striped
// opaque background.
struct SquareScene {
  // The layers below hold pointers to these two paints, so a scene has to outlive the frames it is
  // used in, and a copy's layers would still draw with the original's paints.
  TestPaint square, back = StripedPaint({0, 0, 32, 16}, 0xffff0000);
  KrTileCacheLayer front = TestLayer(square, {0, 0, 16, 16}, false);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 32, 16}, true);
  // The square covers pixels 4 to 11 each way. Its own colour is opaque; the layer counts as
  // translucent because it is declared not opaque and leaves the rest of its cell unpainted.
  SquareScene() { square.fills.push_back({{4, 4, 8, 8}, 0xff0000ff}); }
};

// The index among composited tiles of the tile at a call.
size_t TileIndex(const std::vector<std::string> &calls, size_t call) {
  // Recorder::Pixel counts tiles, not calls: frames, sprites and rectangles are in the call list
  // but not in composited. In "frame", "tile 0,0", "tile 16,0", "end frame" the call at 2 is
  // therefore tile 1. The call must not lie beyond the end of the list.
  return size_t(std::count_if(calls.begin(), calls.begin() + call,
                              [](const std::string &c) { return c.rfind("tile ", 0) == 0; }));
}

TEST_F(TileCacheFrameTest, TilesAreReusedAcrossFramesUntilInvalidated) {
  Make(64, 32);
  TestPaint paint = StripedPaint({0, 0, 64, 32}, 0xffff0000);
  KrTileCacheLayer layer = TestLayer(paint, {0, 0, 64, 32}, true);
  Frame({{&layer}});
  // The layer went in with id 0 and the cache wrote the new id into it. Passing the same object
  // again is what ties later frames to the tiles already made.
  EXPECT_EQ(layer.id, 1u);
  // One callback paints the whole missing area, so the count is per layer and frame, not per tile:
  // 64 x 32 pixels make 4 x 2 tiles from a single call.
  EXPECT_EQ(paint.calls, 1);
  EXPECT_EQ(recorder.created, 8u);
  const std::vector<std::string> first = Sorted(recorder.Composite(cache));
  // The two extra calls are "frame" and "end frame".
  EXPECT_EQ(first.size(), 8u + 2u);

  for (int frame = 0; frame < 3; ++frame) {
    Frame({{&layer}});
    EXPECT_EQ(paint.calls, 1);
    EXPECT_EQ(recorder.created, 8u);
    EXPECT_EQ(Sorted(recorder.Composite(cache)), first);
  }

  // Pixel 20,4 lies in column 20 / 16 = 1 of row 0, so only the tile at 16,0 is replaced: one more
  // callback, one tile made and one destroyed. The composited positions stay as they were.
  KrTileCacheInvalidateScenery(cache, layer.id, {20, 4, 1, 1});
  Frame({{&layer}});
  EXPECT_EQ(paint.calls, 2);
  EXPECT_EQ(recorder.created, 9u);
  EXPECT_EQ(recorder.destroyed, 1u);
  EXPECT_EQ(Sorted(recorder.Composite(cache)), first);
}

// A translucent square over an opaque background, in the first of two
// cells: one tile there holds both layers.
TEST_F(TileCacheFrameTest, SceneryLayersMeetingInACellShareOneTile) {
  Make(32, 16);
  SquareScene scene;
  Frame({{&scene.front}, {&scene.background}});
  EXPECT_EQ(scene.square.calls, 1);
  EXPECT_EQ(scene.back.calls, 1);
  // The first cell has one tile with the square over the background, the second one with the
  // background alone. A tile for each layer in each cell would make three.
  EXPECT_EQ(recorder.created, 2u);

  const std::vector<std::string> calls = recorder.Composite(cache);
  ASSERT_EQ(Sorted(calls), (std::vector<std::string>{"end frame", "frame", "tile 0,0", "tile 16,0"}));
  const size_t shared = TileIndex(calls, CallIndex(calls, "tile 0,0"));
  // The three pixels tell the layers apart: 6,6 is inside the square, 2,8 is background beside it,
  // and 0,8 is on the background's stripe at x = 0.
  EXPECT_EQ(recorder.Pixel(shared, 6, 6), 0xff0000ffu);
  EXPECT_EQ(recorder.Pixel(shared, 2, 8), 0xffff0000u);
  EXPECT_EQ(recorder.Pixel(shared, 0, 8), 0xff000000u);

  // Both layers come back unchanged: nothing is drawn again.
  Frame({{&scene.front}, {&scene.background}});
  EXPECT_EQ(scene.square.calls + scene.back.calls, 2);
}

// A closed cell takes nothing from the layers behind it, which shows here as a background callback
// that is never made. Each case but the first two breaks one condition only: region, opacity or
// the opaque flag.
TEST_F(TileCacheFrameTest, OnlyAnOpaqueLayerCoveringACellAtFullOpacityClosesIt) {
  struct Case {
    const char *name;
    KrRectangle32 region;
    bool opaque;
    uint8_t opacity;
    int background_calls;
  };
  const Case kCases[] = {
      {"covering", {0, 0, 16, 16}, true, 255, 0},
      {"covering more", {-5, -5, 30, 30}, true, 255, 0},
      {"covering part", {0, 0, 15, 16}, true, 255, 1},
      {"translucent", {0, 0, 16, 16}, true, 254, 1},
      {"not opaque", {0, 0, 16, 16}, false, 255, 1},
  };
  for (const Case &c : kCases) {
    KrTileCacheDestroy(cache);
    Make(16, 16);
    // The recorder serves all five cases while the cache is made anew, so tiles are counted from
    // here. Every case adds exactly one, as both layers lie in the same single cell.
    const size_t created = recorder.created;
    TestPaint top = StripedPaint({-5, -5, 30, 30}, 0xff00ff00);
    TestPaint bottom = StripedPaint({0, 0, 16, 16}, 0xffff0000);
    KrTileCacheLayer front = TestLayer(top, c.region, c.opaque);
    front.opacity = c.opacity;
    KrTileCacheLayer background = TestLayer(bottom, {0, 0, 16, 16}, true);
    Frame({{&front}, {&background}});
    EXPECT_EQ(bottom.calls, c.background_calls) << c.name;
    EXPECT_EQ(recorder.created, created + 1) << c.name;
  }
}

TEST_F(TileCacheFrameTest, ASpriteMovedWithoutInvalidationRendersNoTile) {
  Make(64, 64);
  TestPaint back = StripedPaint({0, 0, 64, 64}, 0xffff0000);
  TestPaint picture = StripedPaint({0, 0, 16, 16}, 0xff0000ff);
  KrTileCacheLayer sprite = TestLayer(picture, {16, 16, 16, 16}, false);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 64, 64}, true);
  Frame({{&sprite, true}, {&background}});
  EXPECT_EQ(picture.calls, 1);
  // The 64 x 64 background takes 4 x 4 tiles and the sprite one.
  EXPECT_EQ(recorder.created, 17u);
  std::vector<std::string> calls = recorder.Composite(cache);
  // Sixteen background tiles, then "frame", the sprite's begin, tile and end, and "end frame".
  // Only the last four are compared in order below.
  ASSERT_EQ(calls.size(), 16u + 5u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
            (std::vector<std::string>{"sprite 16,16,16,16 255 29", "tile 16,16", "end sprite", "end frame"}));

  // The region places the tiles and the clip is what beginSprite receives, so both have to move
  // together. The sprite's picture is in its own coordinates and needs no change.
  sprite.region = sprite.clip = {21, 18, 16, 16};
  Frame({{&sprite, true}, {&background}});
  EXPECT_EQ(picture.calls + back.calls, 2);
  EXPECT_EQ(recorder.created, 17u);
  calls = recorder.Composite(cache);
  // Sprite tiles are laid out from the sprite's corner, not on the window's grid, which is why one
  // can be composited at 21,18.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
            (std::vector<std::string>{"sprite 21,18,16,16 255 29", "tile 21,18", "end sprite", "end frame"}));
  // The tile is the third call from the end. Pixels are read within the tile, so the stripe is
  // still at x = 0 although it now shows at window column 21.
  EXPECT_EQ(recorder.Pixel(TileIndex(calls, calls.size() - 3), 0, 5), 0xff000000u);
  EXPECT_EQ(recorder.Pixel(TileIndex(calls, calls.size() - 3), 5, 5), 0xff0000ffu);
}

// Shifting scrolls the sprite's content under its region: the tiles that
// come into view are made once and kept.
TEST_F(TileCacheFrameTest, ShiftingASpriteRendersOnlyTilesItHasNotGot) {
  Make(64, 64);
  TestPaint back = StripedPaint({0, 0, 64, 64}, 0xffff0000);
  // The picture reaches from -64 to 64 in the sprite's coordinates, so there is something to paint
  // whichever way the content is shifted.
  TestPaint picture = StripedPaint({-64, 0, 128, 16}, 0xff0000ff);
  KrTileCacheLayer sprite = TestLayer(picture, {16, 16, 16, 16}, false);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 64, 64}, true);
  Frame({{&sprite, true}, {&background}});
  KrTileCacheShiftSprite(cache, sprite.id, 16, 0);
  Frame({{&sprite, true}, {&background}});
  EXPECT_EQ(picture.calls, 2);
  // Shifting back brings the first tile into view again. It was kept while out of view, so the
  // callback count stays at 2 and the sprite has two tiles in all.
  KrTileCacheShiftSprite(cache, sprite.id, -16, 0);
  Frame({{&sprite, true}, {&background}});
  EXPECT_EQ(picture.calls, 2);
  EXPECT_EQ(recorder.created, 16u + 2u);
  const std::vector<std::string> calls = recorder.Composite(cache);
  // The region has not moved, so the tile shown is still composited at the sprite's corner.
  EXPECT_EQ(calls[calls.size() - 3], "tile 16,16");
}

TEST_F(TileCacheFrameTest, ASpriteBehindClosedCellsAddsNothingToTheFrame) {
  Make(32, 32);
  TestPaint top = StripedPaint({0, 0, 32, 32}, 0xff00ff00);
  TestPaint picture = StripedPaint({0, 0, 16, 16}, 0xff0000ff);
  TestPaint back = StripedPaint({0, 0, 32, 32}, 0xffff0000);
  KrTileCacheLayer front = TestLayer(top, {0, 0, 32, 32}, true);
  // From 8,8 to 24,24 the sprite touches all four cells, and the front layer closes each of them.
  KrTileCacheLayer sprite = TestLayer(picture, {8, 8, 16, 16}, true);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 32, 32}, true);
  Frame({{&front}, {&sprite, true}, {&background}});
  // A hidden sprite still gets its id, so it can come into view in a later frame as the same
  // layer.
  EXPECT_NE(sprite.id, 0u);
  EXPECT_EQ(picture.calls, 0);
  EXPECT_EQ(back.calls, 0);
  const std::vector<std::string> calls = recorder.Composite(cache);
  EXPECT_EQ(calls.size(), 4u + 2u);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string &c) { return c.rfind("sprite", 0) == 0; }),
            0);
}

// Scenery in front of a sprite is closed off into tiles of its own, which
// are composited after the sprite.
TEST_F(TileCacheFrameTest, TheFrameIsCompositedBackToFront) {
  Make(32, 16);
  SquareScene scene;
  TestPaint picture = StripedPaint({0, 0, 32, 16}, 0xff00ff00);
  KrTileCacheLayer sprite = TestLayer(picture, {0, 0, 32, 16}, false);
  // Opacity and ink differ from the 255 and 29 of TestLayer, so the expected call shows that they
  // come from the layer.
  sprite.opacity = 200;
  sprite.ink = 40;
  Frame({{&scene.front}, {&sprite, true}, {&scene.background}});
  // The layers are handed over front to back and composited the other way round. The sprite
  // separates the two scenery layers, so the first cell now needs a tile for each of them in place
  // of a shared one.
  EXPECT_EQ(scene.square.calls + picture.calls + scene.back.calls, 3);
  const std::vector<std::string> calls = recorder.Composite(cache);
  // Each layer's tiles go on along the window's rows.
  ASSERT_EQ(calls, (std::vector<std::string>{"frame", "tile 0,0", "tile 16,0", "sprite 0,0,32,16 200 40",
                                             "tile 0,0", "tile 16,0", "end sprite", "tile 0,0", "end frame"}));
  // The front tile holds the square alone: the layers behind it were drawn
  // into the shared bitmap before its area was cleared.
  EXPECT_EQ(recorder.Pixel(4, 0, 0), 0u);
  // Tiles 0 and 1 are the background's, 2 and 3 the sprite's, and 4 the front layer's. Had the
  // background stayed in the bitmap, pixel 0,0 of tile 4 would hold its stripe, 0xff000000.
  EXPECT_EQ(recorder.Pixel(4, 6, 6), 0xff0000ffu);
  EXPECT_EQ(recorder.Pixel(0, 2, 2), 0xffff0000u);
}

TEST_F(TileCacheFrameTest, SolidTilesAreCompositedAsRectanglesAndTransparentOnesNever) {
  Make(32, 16);
  TestPaint nothing;
  TestPaint picture = StripedPaint({0, 0, 16, 16}, 0xff00ff00);
  TestPaint back;
  back.fills.push_back({{0, 0, 32, 16}, 0xffff0000});
  KrTileCacheLayer empty = TestLayer(nothing, {0, 0, 32, 16}, false);
  KrTileCacheLayer sprite = TestLayer(picture, {0, 0, 16, 16}, false);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 32, 16}, true);
  // Once the sprite's tile is known to be opaque, the background's under it
  // is hidden and left out.
  const std::vector<std::string> expected[] = {
      {"frame", "rect 0,0 ffff0000", "rect 16,0 ffff0000", "sprite 0,0,16,16 255 29", "tile 0,0", "end sprite",
       "end frame"},
      {"frame", "rect 16,0 ffff0000", "sprite 0,0,16,16 255 29", "tile 0,0", "end sprite", "end frame"},
  };
  // The second frame paints nothing, yet its calls differ: what the first one learnt about the
  // sprite's tile takes effect only here.
  for (int frame = 0; frame < 2; ++frame) {
    Frame({{&empty}, {&sprite, true}, {&background}});
    EXPECT_EQ(recorder.Composite(cache), expected[frame]) << frame;
  }
  // Only the sprite's striped tile needs memory from the compositor. The solid cells are passed as
  // a colour, and the transparent one as nothing.
  EXPECT_EQ(recorder.created, 1u);
  EXPECT_EQ(nothing.calls + picture.calls + back.calls, 3);
}

TEST_F(TileCacheFrameTest, ASpriteGrowingPastItsGridShiftsItAndLetsGoOfFarTiles) {
  Make(64, 16);
  TestPaint back = StripedPaint({0, 0, 64, 16}, 0xffff0000);
  // The shifts below add up to 6144 pixels, and the picture extends 8192 to either side, so each
  // newly shown column has its stripe and is not solid.
  TestPaint picture = StripedPaint({-8192, 0, 16384, 16}, 0xff0000ff);
  KrTileCacheLayer sprite = TestLayer(picture, {0, 0, 32, 16}, false);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 64, 16}, true);
  const std::vector<std::string> sprite_tiles = {"tile 0,0", "tile 16,0"};
  // Cuts out what lies between the sprite's begin call and the closing "end sprite" and "end
  // frame". Background tiles are left out because their number changes once the sprite is known to
  // hide some. The begin call must have been recorded, or the range would be invalid.
  auto sprite_calls = [&] {
    std::vector<std::string> calls = recorder.Composite(cache);
    size_t begin = CallIndex(calls, "sprite 0,0,32,16 255 29");
    return Sorted(std::vector<std::string>(calls.begin() + long(begin) + 1, calls.end() - 2));
  };
  Frame({{&sprite, true}, {&background}});
  EXPECT_EQ(sprite_calls(), sprite_tiles);

  // 2048 pixels move the content 128 columns on, beyond column 255.
  KrTileCacheShiftSprite(cache, sprite.id, -2048, 0);
  Frame({{&sprite, true}, {&background}});
  EXPECT_EQ(picture.calls, 2);
  EXPECT_EQ(sprite_calls(), sprite_tiles);
  // Four background tiles, the two sprite tiles shown first and the two shown now.
  EXPECT_EQ(recorder.live.size(), 4u + 4u) << "the first tiles are kept";

  // Another 4096 / 16 = 256 columns. The two tiles now in view are painted, and after one more
  // frame without a shift only they are left of the sprite's six.
  KrTileCacheShiftSprite(cache, sprite.id, -4096, 0);
  Frame({{&sprite, true}, {&background}});
  EXPECT_EQ(picture.calls, 3);
  EXPECT_EQ(sprite_calls(), sprite_tiles);
  Frame({{&sprite, true}, {&background}});
  EXPECT_EQ(picture.calls, 3);
  EXPECT_EQ(recorder.live.size(), 4u + 2u) << "the tiles too far to keep are gone";
}

TEST_F(TileCacheFrameTest, InvalidatingASpriteRendersOnlyItsTilesThatWereTouched) {
  Make(64, 16);
  TestPaint back = StripedPaint({0, 0, 64, 16}, 0xffff0000);
  TestPaint picture = StripedPaint({0, 0, 48, 16}, 0xff0000ff);
  KrTileCacheLayer sprite = TestLayer(picture, {8, 0, 48, 16}, false);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 64, 16}, true);
  Frame({{&sprite, true}, {&background}});
  ASSERT_EQ(recorder.created, 4u + 3u);
  // The touched square is two pixels wide and lies within one of the sprite's three tiles, so one
  // tile is made again.
  KrTileCacheInvalidateSprite(cache, sprite.id, {20, 2, 2, 2});
  Frame({{&sprite, true}, {&background}});
  EXPECT_EQ(picture.calls, 2);
  EXPECT_EQ(recorder.created, 4u + 3u + 1u);

  KrTileCacheDropSprite(cache, sprite.id);
  // The frame is written out here, without Frame, so that the live tiles can be counted after the
  // start and before the sprite is added: only the background's four remain.
  KrTileCacheStartFrame(cache);
  EXPECT_EQ(recorder.live.size(), 4u);
  KrTileCacheAddSpriteLayer(cache, sprite);
  KrTileCacheAddSceneryLayer(cache, background);
  KrTileCacheFinishFrame(cache);
  // The dropped sprite comes back with its old id but has no tiles left, so all three are painted
  // again.
  EXPECT_EQ(picture.calls, 3);
  EXPECT_EQ(recorder.live.size(), 4u + 3u);
}

// A layer put between two that shared a tile: the gap is invalidated, or
// the old tile would be taken for the new span.
TEST_F(TileCacheFrameTest, ALayerPutBetweenTwoGetsIntoTheirTile) {
  Make(16, 16);
  TestPaint top;
  top.fills.push_back({{2, 2, 4, 4}, 0xff0000ff});
  TestPaint middle;
  middle.fills.push_back({{8, 8, 4, 4}, 0xff00ff00});
  TestPaint back = StripedPaint({0, 0, 16, 16}, 0xffff0000);
  KrTileCacheLayer front = TestLayer(top, {0, 0, 16, 16}, false);
  KrTileCacheLayer between = TestLayer(middle, {0, 0, 16, 16}, false);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 16, 16}, true);
  Frame({{&front}, {&background}});
  // The gap is named by the layer behind it. The new layer has no id yet, as it has not been in a
  // frame.
  KrTileCacheInvalidateSceneryGap(cache, background.id, between.region);
  Frame({{&front}, {&between}, {&background}});
  EXPECT_EQ(middle.calls, 1);
  recorder.Composite(cache);
  // With a single cell, tile 0 is the only one. It has to show the middle square at 9,9 and still
  // the front one at 3,3.
  EXPECT_EQ(recorder.Pixel(0, 9, 9), 0xff00ff00u);
  EXPECT_EQ(recorder.Pixel(0, 3, 3), 0xff0000ffu);
}

TEST_F(TileCacheFrameTest, AMovedSceneryLayerLeavesItsOldCellsAndEntersItsNewOnes) {
  Make(32, 16);
  SquareScene scene;
  Frame({{&scene.front}, {&scene.background}});
  // The cache is told both regions, and the caller then changes the layer itself. Scenery is
  // painted in window coordinates, so the fill moves as well, from x = 4 to x = 20.
  KrTileCacheMoveScenery(cache, scene.front.id, scene.front.region, {16, 0, 16, 16});
  scene.front.region = {16, 0, 16, 16};
  scene.square.fills[0].rect.x += 16;
  Frame({{&scene.front}, {&scene.background}});
  const std::vector<std::string> calls = recorder.Composite(cache);
  EXPECT_EQ(recorder.Pixel(TileIndex(calls, CallIndex(calls, "tile 0,0")), 6, 6), 0xffff0000u);
  // Pixel 6,6 of the tile at 16,0 is window column 22, inside the moved square's 20 to 27.
  EXPECT_EQ(recorder.Pixel(TileIndex(calls, CallIndex(calls, "tile 16,0")), 6, 6), 0xff0000ffu);
}

TEST_F(TileCacheFrameTest, AFailingRenderMakesTheCacheInvalidUntilFlushed) {
  Make(32, 16);
  TestPaint back = StripedPaint({0, 0, 32, 16}, 0xffff0000);
  // The callback still paints and counts its call; only its result reports the failure.
  back.fails = true;
  KrTileCacheLayer background = TestLayer(back, {0, 0, 32, 16}, true);
  Frame({{&background}});
  EXPECT_FALSE(KrTileCacheIsValid(cache));
  // An invalid cache does not even begin a frame on the compositor.
  EXPECT_TRUE(recorder.Composite(cache).empty());
  KrTileCacheInvalidateScenery(cache, 1, {0, 0, 32, 16});  // nothing on an invalid cache

  KrTileCacheFlush(cache);
  // The callback has to succeed again before the next frame, since the flush removes the invalid
  // state but not its cause.
  back.fails = false;
  Frame({{&background}});
  EXPECT_TRUE(KrTileCacheIsValid(cache));
  EXPECT_FALSE(KrTileCacheIsFlushed(cache));
  EXPECT_EQ(recorder.Composite(cache).size(), 2u + 2u);
}

TEST_F(TileCacheFrameTest, AFrameStartedAgainBeforeItsEndStartsAfresh) {
  Make(32, 16);
  TestPaint picture = StripedPaint({0, 0, 16, 16}, 0xff0000ff);
  TestPaint back = StripedPaint({0, 0, 32, 16}, 0xffff0000);
  KrTileCacheLayer sprite = TestLayer(picture, {0, 0, 16, 16}, false);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 32, 16}, true);
  Frame({{&background}});
  KrTileCacheStartFrame(cache);
  KrTileCacheAddSpriteLayer(cache, sprite);
  KrTileCacheAddSceneryLayer(cache, background);
  Frame({{&sprite, true}, {&background}});
  // The frame left unfinished adds no painting of its own; the sprite is painted once, for the
  // frame that is completed.
  EXPECT_EQ(picture.calls, 1);
  const std::vector<std::string> calls = recorder.Composite(cache);
  // One is the background's tile and one the sprite's. The background's is not hidden yet, as the
  // sprite's tile has only just been rendered.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tile 0,0"), 2) << "the sprite's tile has its pixels";
}

TEST_F(TileCacheFrameTest, IdsTheCacheNeverGaveAreNewLayers) {
  Make(32, 16);
  TestPaint picture = StripedPaint({0, 0, 16, 16}, 0xff0000ff);
  TestPaint back = StripedPaint({0, 0, 32, 16}, 0xffff0000);
  KrTileCacheLayer sprite = TestLayer(picture, {0, 0, 16, 16}, false, 777);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 32, 16}, true, 500);
  Frame({{&sprite, true}, {&background}});
  // Unknown ids are replaced, not adopted. Sprites and scenery are numbered separately, so both
  // layers get 1.
  EXPECT_EQ(sprite.id, 1u);
  EXPECT_EQ(background.id, 1u);
  sprite.id = 65535;
  background.id = 40000;
  Frame({{&sprite, true}, {&background}});
  EXPECT_TRUE(KrTileCacheIsValid(cache));
  EXPECT_EQ(sprite.id, 2u);
  // Each replaced id makes a layer without tiles, so both pictures are painted once per frame.
  EXPECT_EQ(picture.calls + back.calls, 4);
}

TEST_F(TileCacheFrameTest, ASnapshotNeedsACompositorThatTakesThem) {
  Make(32, 16);
  TestPaint back = StripedPaint({0, 0, 32, 16}, 0xffff0000);
  KrTileCacheLayer background = TestLayer(back, {0, 0, 32, 16}, true);
  Frame({{&background}});
  KrGImage *image = nullptr;
  EXPECT_FALSE(KrTileCacheSnapshot(cache, {0, 0, 32, 16}, image));

  Recorder taking;
  // Record reads this flag when it fills in the callbacks, so it must be set before the call.
  // Without it both snapshot callbacks stay null.
  taking.with_snapshots = true;
  KrTileCacheUseCompositor(cache, taking.Record());
  Frame({{&background}});
  ASSERT_TRUE(KrTileCacheSnapshot(cache, {0, 0, 32, 16}, image));
  EXPECT_EQ(KrGImageGetWidth(image), 32);
  EXPECT_EQ(KrGImageGetHeight(image), 16);
  uint32_t pixel = 0;
  EXPECT_TRUE(KrGImageGetPixel(image, 3, 3, pixel));
  // The recorder fills the raster with 0x80 bytes and its tiles draw nothing into it, so this
  // value shows that the image comes from that raster.
  EXPECT_EQ(pixel, 0x80808080u);
  KrGImageRelease(image);
  // The tiles are composited between the snapshot calls, without "frame" or "end frame".
  EXPECT_EQ(Sorted(taking.calls), (std::vector<std::string>{"end snapshot", "snapshot", "tile 0,0", "tile 16,0"}));
  KrTileCacheDestroy(cache);  // while its compositor is still there
  // TearDown destroys whatever cache is set, so the pointer is cleared to keep it from being
  // destroyed twice.
  cache = nullptr;
}

}  // namespace
