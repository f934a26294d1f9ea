// The layered drawing of a stack: how each control's layer is decided from
// its requested mode, ink and decorations, and a frame of the card's layers
// composited through the tile cache against the same stack drawn directly,
// as layers change kind, leave container groups and come back after a
// flush.
#include "engine/render/stack-render.h"

#include "engine/render/bitmap-effects.h"
#include "engine/render/tests/layer-fixture.h"
#include "engine/render/tile-cache-private.h"
#include "foundation/memory.h"

namespace {

constexpr uint8_t kInkSrcAnd = 1;
constexpr uint8_t kInkSrcCopy = 3;
constexpr uint8_t kInkBlendSrcOver = 29;

// Opaque pixels of the frame and of the direct drawing that differ, as
// "x,y" of the first one ("" when they agree).
std::string FirstDifference(MemorySurface &frame, KrGraphicsContext &direct, uint16_t width, uint16_t height) {
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t drawn = KrTestPixel(direct.getGContext(), x, y);
      if ((frame.at(x, y) & 0xFFFFFF) != (drawn & 0xFFFFFF))
        return std::to_string(x) + "," + std::to_string(y);
    }
  return "";
}

class StackRenderTest : public KrLayerTest {
 protected:
  // The frame as the window would show it, checked against the stack
  // drawn directly.
  void expectFrameMatchesDirectDrawing() {
    stack->buildTileCacheScene();
    MemorySurface frame = composite();
    KrGraphicsContext direct(kWidth, kHeight, true);
    render(stack, direct);
    EXPECT_EQ(FirstDifference(frame, direct, kWidth, kHeight), "");
  }
  // Bytes the cache holds in image tiles now, and after a flush and the
  // same frame again: equal unless tiles were left behind.
  void expectNoTilesLeftBehind() {
    stack->buildTileCacheScene();
    const uint32_t kept = stack->getTileCache()->cache_size;
    stack->flushCompositor();
    EXPECT_EQ(kept, stack->getTileCache()->cache_size);
  }
};

enum Kind { kButton, kGroup, kField };
enum : uint32_t {
  kOpaque = 1,
  kBorder = 2,
  kShowName = 4,
  kBackColour = 8,
  kFocusBorder = 16,
  kDropShadow = 32,
  kInnerShadow = 64,
};

KrControl *MakeKind(Kind kind) {
  switch (kind) {
    case kButton:
      return new KrButton;
    case kGroup:
      return new KrGroup;
    default:
      return new KrField;
  }
}

TEST_F(StackRenderTest, TheLayerModeFollowsTheRequestInkAndDecorations) {
  struct Case {
    Kind kind;
    KrLayerMode hint;
    uint8_t ink;
    uint32_t traits;
    KrLayerMode mode;
    bool sprite;
    bool opaque;
  };
  const Case kCases[] = {
      {kButton, kKrLayerModeStatic, kInkSrcCopy, 0, kKrLayerModeStatic, false, false},
      {kButton, kKrLayerModeStatic, kInkBlendSrcOver, 0, kKrLayerModeStatic, false, false},
      // An ink the scenery cannot merge makes a sprite without being asked.
      {kButton, kKrLayerModeStatic, kInkSrcAnd, 0, kKrLayerModeDynamic, true, false},
      {kButton, kKrLayerModeDynamic, kInkSrcCopy, 0, kKrLayerModeDynamic, true, false},
      {kButton, kKrLayerModeScrolling, kInkSrcCopy, 0, kKrLayerModeDynamic, true, false},
      {kButton, kKrLayerModeContainer, kInkSrcCopy, 0, kKrLayerModeStatic, false, false},
      {kGroup, kKrLayerModeScrolling, kInkSrcCopy, 0, kKrLayerModeScrolling, true, false},
      {kGroup, kKrLayerModeScrolling, kInkSrcCopy, kBorder, kKrLayerModeDynamic, true, false},
      // Opaque, a group scrolls only over a back colour of its own.
      {kGroup, kKrLayerModeScrolling, kInkSrcCopy, kOpaque, kKrLayerModeDynamic, true, true},
      {kGroup, kKrLayerModeScrolling, kInkSrcCopy, kOpaque | kBackColour, kKrLayerModeScrolling, true, true},
      {kGroup, kKrLayerModeContainer, kInkSrcCopy, 0, kKrLayerModeContainer, false, false},
      // An opaque layer is never a container.
      {kGroup, kKrLayerModeContainer, kInkSrcCopy, kOpaque | kBackColour, kKrLayerModeStatic, false, true},
      {kGroup, kKrLayerModeContainer, kInkSrcCopy, kShowName, kKrLayerModeStatic, false, false},
      {kGroup, kKrLayerModeContainer, kInkSrcCopy, kInnerShadow, kKrLayerModeStatic, false, false},
      // An effect inside the group leaves it opaque; one outside does not.
      {kGroup, kKrLayerModeStatic, kInkSrcCopy, kOpaque | kInnerShadow, kKrLayerModeStatic, false, true},
      {kGroup, kKrLayerModeStatic, kInkSrcCopy, kOpaque | kDropShadow, kKrLayerModeStatic, false, false},
      {kGroup, kKrLayerModeStatic, kInkSrcCopy, kOpaque | kBorder, kKrLayerModeStatic, false, false},
      {kField, kKrLayerModeStatic, kInkSrcCopy, kOpaque, kKrLayerModeStatic, false, true},
      {kField, kKrLayerModeStatic, kInkSrcCopy, kOpaque | kFocusBorder, kKrLayerModeStatic, false, false},
      {kField, kKrLayerModeScrolling, kInkSrcCopy, kOpaque, kKrLayerModeDynamic, true, true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " hint " << int(c.hint) << " ink " << int(c.ink)
                                    << " traits " << c.traits);
    KrControl *control = MakeKind(c.kind);
    control->setFlag((c.traits & kOpaque) != 0, kKrObjectFlagOpaque);
    control->setFlag((c.traits & kBorder) != 0, kKrObjectFlagShowBorder);
    control->setFlag(false, kKrObjectFlagShadow);
    control->setFlag((c.traits & kShowName) != 0, kKrGroupFlagShowName);
    control->setOptionFlag((c.traits & kFocusBorder) == 0, kKrObjectOptionHideFocusBorder);
    if ((c.traits & kBackColour) != 0) KrTestSetColor(control, kKrColorBack, {0, 0, 0});
    if ((c.traits & (kDropShadow | kInnerShadow)) != 0) {
      KrBitmapEffects *effects;
      ASSERT_TRUE(KrMemoryNew(effects));
      *effects = {};
      effects->flags = (c.traits & kDropShadow) != 0 ? kKrBitmapEffectsDropShadow : kKrBitmapEffectsInnerShadow;
      control->setBitmapEffects(effects);
    }
    control->setLayerModeHint(c.hint);
    KrTestSetInk(control, c.ink);
    control->layerResetAttrs();
    // Without commit the answer is given and nothing is kept.
    EXPECT_EQ(control->layerComputeAttrs(false), c.mode);
    EXPECT_TRUE(control->getLayerAttrsChanged());
    EXPECT_EQ(control->layerComputeAttrs(true), c.mode);
    EXPECT_EQ(control->getLayerMode(), c.mode);
    EXPECT_EQ(KrLayerIsSprite(control), c.sprite);
    EXPECT_EQ((control->getLayerFlags() & kKrLayerFlagOpaque) != 0, c.opaque);
    EXPECT_FALSE(control->getLayerAttrsChanged());
    // Until something marks the attributes changed, the kept mode stands.
    KrTestSetInk(control, c.ink == kInkSrcAnd ? kInkSrcCopy : kInkSrcAnd);
    control->setLayerAttrsChanged(false);
    EXPECT_EQ(control->layerComputeAttrs(true), c.mode);
    delete control;
  }
}

TEST_F(StackRenderTest, TheTiledFrameShowsWhatTheStackDrawsDirectly) {
  useTileCache();
  auto *scenery = add<KrPaintedControl>({4, 4, 20, 12});
  auto *sprite = add<KrPaintedControl>({30, 8, 16, 16});
  sprite->colour = {0xFFFF, 0, 0};
  sprite->setLayerModeHint(kKrLayerModeDynamic);
  auto *group = addGroup({2, 26, 40, 20});
  group->setLayerModeHint(kKrLayerModeContainer);
  KrPaintedControl *inner = addChild(group, {4, 28, 10, 10});
  KrPaintedControl *overlapping = addChild(group, {10, 32, 30, 12});
  overlapping->colour = {0xFFFF, 0, 0xFFFF};
  auto *hidden = add<KrPaintedControl>({50, 30, 10, 10});
  hidden->setFlag(false, kKrObjectFlagVisible);
  card->open();

  expectFrameMatchesDirectDrawing();
  EXPECT_EQ(scenery->getLayerMode(), kKrLayerModeStatic);
  EXPECT_TRUE(KrLayerIsSprite(sprite));
  EXPECT_GT(sprite->sprite_draws, 0);
  EXPECT_EQ(scenery->sprite_draws, 0);
  // The container has no layer; its children have their own.
  EXPECT_EQ(group->getLayerMode(), kKrLayerModeContainer);
  EXPECT_EQ(group->getLayerId(), 0u);
  EXPECT_EQ(group->draws, 0);
  EXPECT_NE(inner->getLayerId(), 0u);
  EXPECT_NE(overlapping->getLayerId(), 0u);
  // Scenery is numbered front to back: the card's foreground first, its
  // background last, a hidden control in its place with nothing to draw.
  EXPECT_LT(card->getForegroundLayerId(), overlapping->getLayerId());
  EXPECT_LT(overlapping->getLayerId(), inner->getLayerId());
  EXPECT_LT(inner->getLayerId(), hidden->getLayerId() == 0 ? UINT32_MAX : card->getBackgroundLayerId());
  EXPECT_EQ(hidden->draws, 0);

  // Leaving container mode, the children lose their layers and the group
  // draws them into a layer of its own.
  group->setLayerModeHint(kKrLayerModeStatic);
  group->setLayerAttrsChanged(true);
  expectFrameMatchesDirectDrawing();
  EXPECT_EQ(inner->getLayerId(), 0u);
  EXPECT_EQ(overlapping->getLayerId(), 0u);
  EXPECT_NE(group->getLayerId(), 0u);
  EXPECT_GT(group->draws, 0);
  expectNoTilesLeftBehind();
}

TEST_F(StackRenderTest, ASpritesBlendLevelAndInkAreAppliedWhenComposited) {
  useTileCache();
  auto *sprite = add<KrPaintedControl>({8, 8, 16, 16});
  sprite->colour = {0xFFFF, 0, 0};
  sprite->setLayerModeHint(kKrLayerModeDynamic);
  KrTestSetBlendLevel(sprite, 50);
  card->open();
  stack->buildTileCacheScene();
  MemorySurface frame = composite();
  const uint32_t mixed = frame.at(12, 12);
  EXPECT_NEAR(int((mixed >> 16) & 0xFF), 0x80, 2);
  EXPECT_NEAR(int(mixed & 0xFF), 0x7F, 2);
  EXPECT_EQ(frame.at(30, 30) & 0xFFFFFF, 0x0000FFu);
}

// A child sprite of a container that becomes scenery as its group stops
// being a container, and a group going into container mode and out again.
TEST_F(StackRenderTest, LayersThatChangeKindLeaveNoTilesBehind) {
  useTileCache();
  auto *group = addGroup({0, 0, 48, 40});
  group->setLayerModeHint(kKrLayerModeContainer);
  KrPaintedControl *child = addChild(group, {4, 4, 36, 30});
  child->striped = true;
  KrTestSetInk(child, kInkSrcAnd);
  card->open();
  stack->buildTileCacheScene();
  ASSERT_TRUE(KrLayerIsSprite(child));
  ASSERT_NE(child->getLayerId(), 0u);

  KrTestSetInk(child, kInkSrcCopy);
  child->setLayerAttrsChanged(true);
  group->setLayerModeHint(kKrLayerModeStatic);
  group->setLayerAttrsChanged(true);
  expectFrameMatchesDirectDrawing();
  EXPECT_EQ(child->getLayerId(), 0u);
  expectNoTilesLeftBehind();

  group->setLayerModeHint(kKrLayerModeContainer);
  group->setLayerAttrsChanged(true);
  stack->buildTileCacheScene();
  group->setLayerModeHint(kKrLayerModeStatic);
  group->setLayerAttrsChanged(true);
  expectFrameMatchesDirectDrawing();
  expectNoTilesLeftBehind();
}

TEST_F(StackRenderTest, AfterAFlushEveryControlAndEveryChildWorksItsLayerOutAgain) {
  useTileCache();
  auto *group = addGroup({0, 0, 48, 40});
  group->setLayerModeHint(kKrLayerModeContainer);
  KrPaintedControl *child = addChild(group, {4, 4, 20, 20});
  card->open();
  stack->buildTileCacheScene();
  ASSERT_FALSE(KrLayerIsSprite(child));
  // A change nobody told the layers about shows after the flush.
  KrTestSetInk(child, kInkSrcAnd);
  child->setLayerAttrsChanged(false);
  stack->buildTileCacheScene();
  EXPECT_FALSE(KrLayerIsSprite(child));
  stack->flushCompositor();
  EXPECT_TRUE(KrLayerIsSprite(child));
  EXPECT_NE(child->getLayerId(), 0u);
}

TEST_F(StackRenderTest, ASpriteIsDrawnFromItsOwnOriginOnAScaledStack) {
  useTileCache();
  auto *sprite = add<KrPaintedControl>({10, 6, 8, 8});
  sprite->colour = {0xFFFF, 0, 0};
  sprite->setLayerModeHint(kKrLayerModeDynamic);
  card->open();
  stack->setPixelScale(2.0f);
  stack->buildTileCacheScene();
  MemorySurface frame(0, 0, 2 * kWidth, 2 * kHeight, 0);
  TestRegion region({0, 0, 2 * kWidth, 2 * kHeight});
  KrTileCacheComposite(stack->getTileCache(), &frame, region.region);
  EXPECT_EQ(frame.at(20, 12) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(frame.at(35, 27) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(frame.at(19, 12) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(frame.at(36, 28) & 0xFFFFFF, 0x0000FFu);
}

// A scrolling group keeps its content in one layer from the content's own
// top-left: when a child's move takes that corner elsewhere, the tiles of
// what did not move must still show where they did.
TEST_F(StackRenderTest, AScrollingGroupWhoseContentMovesKeepsItsTilesInPlace) {
  struct Case {
    const char *name;
    bool opaque;
    KrRectangle to;
  };
  const Case kCases[] = {
      {"grows left and up", false, {8, 6, 12, 12}},
      {"shrinks from the left and top", false, {40, 30, 12, 12}},
      {"opaque, grows left and up", true, {8, 6, 12, 12}},
  };
  useTileCache();
  KrExecContext context(nullptr, nullptr, nullptr);
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    // Unlocked, so that its rectangle follows the children.
    auto *group = add<KrPaintedGroup>({0, 0, 0, 0});
    group->setFlag(false, kKrObjectFlagShowBorder);
    group->setFlag(c.opaque, kKrObjectFlagOpaque);
    if (c.opaque) KrTestSetColor(group, kKrColorBack, {0xFFFF, 0xFFFF, 0});
    group->setLayerModeHint(kKrLayerModeScrolling);
    KrPaintedControl *moving = addChild(group, {20, 12, 12, 12});
    moving->striped = true;
    KrPaintedControl *staying = addChild(group, {36, 26, 12, 10});
    staying->colour = {0xFFFF, 0, 0};
    staying->striped = true;
    card->open();
    expectFrameMatchesDirectDrawing();
    ASSERT_EQ(group->getLayerMode(), kKrLayerModeScrolling);
    const KrRectangle before = group->getRectangle();

    moving->setRectProp(context, c.to);
    EXPECT_FALSE(before.x == group->getRectangle().x && before.y == group->getRectangle().y);
    update();
    expectFrameMatchesDirectDrawing();
    discard(group);
  }
}

}  // namespace
