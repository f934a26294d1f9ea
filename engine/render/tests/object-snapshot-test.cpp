// Snapshots and overlap tests drawn in real pixels: a snapshot's size at a
// scale and at a size, its area and region, plain colours out of the
// premultiplied drawing, temporary opening of a template, effects growing
// the region; overlaps by rectangle, solid area, rendered pixels and mask,
// across stacks; the pixel tests on their own; and the small operations on
// a bitmap effects record.
#include "engine/objects/object-snapshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/object-overlap.h"
#include "engine/render/object-snapshot-drawing.h"
#include "engine/render/tests/drawing-fixture.h"
#include "foundation/memory.h"

namespace {

constexpr uint32_t kRedPixel = 0xFFFF0000;

// Fills part of its rectangle (the whole of it unless told) and notes how
// it was drawn; its shape can be made solid or a mask.
class PaintedControl : public KrButton {
 public:
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated_draw, bool sprite_draw) override {
    draws += 1;
    open_when_drawn = isOpen();
    parent_when_drawn = getParent();
    isolated = isolated_draw;
    sprite = sprite_draw;
    function = context->getFunction();
    snapshot_context = context->getType() == 1;
    context->setForeground({0xFFFF, 0, 0});
    const KrRectangle r = getRectangle();
    context->fillRect(paint.width != 0 ? KrRectOffset(paint, r.x, r.y) : r, false);
  }
  bool lockShape(KrObjectShape &r_shape) override {
    locks += 1;
    if (shape.kind == 0) return KrButton::lockShape(r_shape);
    r_shape = shape;
    return true;
  }
  void unlockShape(KrObjectShape &x_shape) override { unlocks += 1; }

  // Relative to the rectangle; empty paints it all.
  KrRectangle paint = {0, 0, 0, 0};
  KrObjectShape shape = {0, {0, 0, 0, 0}};
  int draws = 0;
  int locks = 0;
  int unlocks = 0;
  bool open_when_drawn = false;
  KrObject *parent_when_drawn = nullptr;
  bool isolated = false;
  bool sprite = true;
  bool snapshot_context = false;
  uint32_t function = 0;
};

class ShownStack : public KrStack {
 public:
  KrCard *getCurrentCard() override { return card; }
  KrCard *card = nullptr;
};

struct BitmapHolder {
  ~BitmapHolder() { KrImageFreeBitmap(bitmap); }
  KrImageBitmap *bitmap = nullptr;
};

uint32_t PixelAt(const KrImageBitmap &bitmap, uint32_t x, uint32_t y) {
  return bitmap.pixels[size_t(y) * (bitmap.stride / 4) + x];
}

class ObjectSnapshotTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    KrRenderInstallObjectSnapshots();
    for (ShownStack *&stack : stacks) {
      stack = make<ShownStack>();
      stack->setRectangle({0, 0, 400, 300});
      stack->card = make<KrCard>();
      stack->card->setParent(stack);
      stack->card->setRectangle({0, 0, 400, 300});
    }
    KrDefaultStack.setObject(stacks[0]);
  }
  void TearDown() override {
    for (PaintedControl *control : controls) {
      control->close();
      delete control;
    }
    for (ShownStack *stack : stacks) {
      delete stack->card;
      delete stack;
    }
    KrRenderRemoveObjectSnapshots();
    KrDrawingTest::TearDown();
  }

  // A control of the stack, open, covering the rectangle.
  PaintedControl *control(KrRectangle rectangle, int stack = 0) {
    PaintedControl *made = make<PaintedControl>();
    made->setRectangle(rectangle);
    made->setParent(stacks[stack]->card);
    made->open();
    controls.push_back(made);
    return made;
  }

  ShownStack *stacks[2] = {};
  std::vector<PaintedControl *> controls;
};

TEST_F(ObjectSnapshotTest, TheBitmapHasTheRegionsSizeTimesTheScaleOrTheSizeGiven) {
  PaintedControl *button = control({10, 20, 100, 50});
  struct Case {
    const KrRectangle *area;
    const KrPoint *size;
    double scale;
    uint32_t width, height;
  };
  const KrPoint half = {50, 25};
  const KrRectangle corner = {0, 0, 30, 30}, beside = {200, 200, 10, 10};
  const Case kCases[] = {
      {nullptr, nullptr, 1, 100, 50},
      {nullptr, nullptr, 2, 200, 100},
      {nullptr, nullptr, 0.5, 50, 25},
      {nullptr, &half, 1, 50, 25},
      {nullptr, &half, 2, 100, 50},
      // The area is cut to the region.
      {&corner, nullptr, 1, 20, 10},
      {&beside, nullptr, 1, 0, 0},
      {nullptr, nullptr, 0, 0, 0},
  };
  for (const Case &c : kCases) {
    BitmapHolder snap{button->snapshot(c.area, c.size, c.scale, false)};
    if (c.width == 0) {
      EXPECT_EQ(snap.bitmap, nullptr) << c.scale;
      continue;
    }
    ASSERT_NE(snap.bitmap, nullptr) << c.scale;
    EXPECT_EQ(snap.bitmap->width, c.width);
    EXPECT_EQ(snap.bitmap->height, c.height);
    EXPECT_EQ(snap.bitmap->stride, c.width * 4);
    // The whole bitmap is the button, corner to corner.
    EXPECT_EQ(PixelAt(*snap.bitmap, 0, 0), kRedPixel);
    EXPECT_EQ(PixelAt(*snap.bitmap, c.width - 1, c.height - 1), kRedPixel);
    EXPECT_FALSE(snap.bitmap->has_transparency);
  }
  EXPECT_TRUE(button->isolated);
  EXPECT_FALSE(button->sprite);
  EXPECT_TRUE(button->snapshot_context);
  EXPECT_EQ(button->function, 29u);
}

TEST_F(ObjectSnapshotTest, AStackHasNoSnapshotAndACardShowsItsControls) {
  EXPECT_EQ(stacks[0]->snapshot(nullptr, nullptr, 1, false), nullptr);
  PaintedControl *button = control({10, 10, 20, 20});
  KrCard *card = stacks[0]->card;
  button->setId(stacks[0]->newObjectId());
  stacks[0]->appendControl(button);
  card->appendControl(button);
  card->setRectangle({0, 0, 40, 40});
  BitmapHolder snap{card->snapshot(nullptr, nullptr, 1, false)};
  ASSERT_NE(snap.bitmap, nullptr);
  EXPECT_EQ(snap.bitmap->width, 40u);
  EXPECT_EQ(PixelAt(*snap.bitmap, 15, 15), kRedPixel);
  EXPECT_FALSE(card->isOpen());
  card->removeControl(button, true);
  stacks[0]->removeControl(button);
}

TEST_F(ObjectSnapshotTest, ASnapshotIsPlainColourAndSaysWhereItIsTransparent) {
  PaintedControl *button = control({0, 0, 8, 8});
  button->paint = {0, 0, 4, 8};
  BitmapHolder snap{button->snapshot(nullptr, nullptr, 1, false)};
  ASSERT_NE(snap.bitmap, nullptr);
  EXPECT_EQ(PixelAt(*snap.bitmap, 1, 1), kRedPixel);
  EXPECT_EQ(PixelAt(*snap.bitmap, 6, 1), 0u);
  EXPECT_TRUE(snap.bitmap->has_transparency);
  EXPECT_FALSE(snap.bitmap->has_translucency);
  // Drawn half size the boundary column is half covered: its colour stays
  // red at half alpha, not the premultiplied dark red.
  button->paint = {0, 0, 3, 8};
  const KrPoint size = {4, 4};
  BitmapHolder half{button->snapshot(nullptr, &size, 1, false)};
  ASSERT_NE(half.bitmap, nullptr);
  const uint32_t edge = PixelAt(*half.bitmap, 1, 1);
  EXPECT_GT(edge >> 24, 0u);
  EXPECT_LT(edge >> 24, 255u);
  EXPECT_EQ(edge & 0xFFFFFF, 0xFF0000u);
  EXPECT_TRUE(half.bitmap->has_translucency);
}

TEST_F(ObjectSnapshotTest, AClosedTemplateIsOpenedAndParentedOnlyForTheDrawing) {
  PaintedControl *made = make<PaintedControl>();
  made->setRectangle({0, 0, 10, 10});
  controls.push_back(made);
  BitmapHolder snap{made->snapshot(nullptr, nullptr, 1, false)};
  ASSERT_NE(snap.bitmap, nullptr);
  EXPECT_EQ(made->draws, 1);
  EXPECT_TRUE(made->open_when_drawn);
  EXPECT_EQ(made->parent_when_drawn, stacks[0]->card);
  EXPECT_FALSE(made->isOpen());
  EXPECT_EQ(made->getParent(), nullptr);

  // Without a default stack it draws parentless, and is closed again.
  KrDefaultStack.clear();
  BitmapHolder again{made->snapshot(nullptr, nullptr, 1, false)};
  EXPECT_NE(again.bitmap, nullptr);
  EXPECT_EQ(made->parent_when_drawn, nullptr);
  EXPECT_FALSE(made->isOpen());
}

TEST_F(ObjectSnapshotTest, EffectsThatReachOutsideGrowTheRegionOnlyWhenAsked) {
  PaintedControl *button = control({50, 50, 20, 20});
  KrBitmapEffects effects = {};
  effects.flags = kKrBitmapEffectsOuterGlow;
  effects.effects[kKrBitmapEffectTypeOuterGlow].packed = 5u << 7;
  effects.effects[kKrBitmapEffectTypeOuterGlow].color = 0xFF0000FF;
  KrBitmapEffects *copy = nullptr;
  ASSERT_TRUE(KrBitmapEffectsAssign(copy, &effects));
  button->setBitmapEffects(copy);
  const KrRectangle grown = KrBitmapEffectsGrowRect(&effects, button->getRectangle());
  ASSERT_GT(grown.width, 20);
  BitmapHolder plain{button->snapshot(nullptr, nullptr, 1, false)};
  BitmapHolder glowing{button->snapshot(nullptr, nullptr, 1, true)};
  ASSERT_NE(plain.bitmap, nullptr);
  ASSERT_NE(glowing.bitmap, nullptr);
  EXPECT_EQ(plain.bitmap->width, 20u);
  EXPECT_EQ(glowing.bitmap->width, grown.width);
  EXPECT_EQ(glowing.bitmap->height, grown.height);
  // The glow shows beside the button.
  const uint32_t inset = uint32_t(button->getRectangle().x - grown.x);
  EXPECT_EQ(PixelAt(*glowing.bitmap, inset + 10, inset + 10), kRedPixel);
  EXPECT_NE(PixelAt(*glowing.bitmap, inset - 1, inset + 10) >> 24, 0u);
}

TEST_F(ObjectSnapshotTest, ObjectsOverlapByRectanglesFirstThenByShapes) {
  struct Case {
    const char *what;
    KrRectangle a, b;
    KrRectangle paint_a, paint_b;  // relative; empty paints all
    uint32_t kind_a, kind_b;       // 0 rendered, 1 solid
    uint32_t threshold;
    bool overlap;
  };
  const KrRectangle all = {0, 0, 0, 0};
  const Case kCases[] = {
      {"touching edges", {0, 0, 10, 10}, {10, 0, 10, 10}, all, all, 0, 0, 0, false},
      {"touching edges, pixels", {0, 0, 10, 10}, {0, 10, 10, 10}, all, all, 0, 0, 128, false},
      {"overlap, rectangles", {0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 1, 1}, {9, 9, 1, 1}, 0, 0, 0, true},
      {"overlap, threshold 256", {0, 0, 10, 10}, {5, 5, 10, 10}, all, all, 0, 0, 256, false},
      {"rendered, pixels apart", {0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 5, 5}, {5, 5, 5, 5}, 0, 0, 1, false},
      {"rendered, pixels meet", {0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 6, 6}, {0, 0, 2, 2}, 0, 0, 1, true},
      {"rendered, opaque at 255", {0, 0, 10, 10}, {5, 5, 10, 10}, all, all, 0, 0, 255, true},
      {"solid and solid", {0, 0, 10, 10}, {5, 5, 10, 10}, all, all, 1, 1, 255, true},
      {"solid over rendered pixel", {0, 0, 10, 10}, {5, 5, 10, 10}, all, {0, 0, 2, 2}, 1, 0, 1, true},
      {"solid beside rendered pixel", {0, 0, 10, 10}, {5, 5, 10, 10}, all, {6, 6, 2, 2}, 1, 0, 1, false},
      {"solid and rendered at 255", {0, 0, 10, 10}, {5, 5, 10, 10}, all, all, 0, 1, 255, false},
  };
  for (const Case &c : kCases) {
    PaintedControl *a = control(c.a), *b = control(c.b);
    a->paint = c.paint_a;
    b->paint = c.paint_b;
    if (c.kind_a == 1) a->shape = {kKrObjectShapeSolid, c.a, c.a};
    if (c.kind_b == 1) b->shape = {kKrObjectShapeSolid, c.b, c.b};
    EXPECT_EQ(a->intersects(b, c.threshold), c.overlap) << c.what;
    EXPECT_EQ(b->intersects(a, c.threshold), c.overlap) << c.what;
    // Every shape locked was given back.
    EXPECT_EQ(a->locks, a->unlocks) << c.what;
    EXPECT_EQ(b->locks, b->unlocks) << c.what;
  }
}

TEST_F(ObjectSnapshotTest, ObjectsOfTwoStacksMeetWhereTheyShowOnTheScreen) {
  // The second stack is scrolled down by 100: its y 110 shows at 10.
  stacks[1]->setVScroll(100);
  PaintedControl *a = control({0, 0, 20, 20}, 0);
  PaintedControl *b = control({10, 110, 20, 20}, 1);
  PaintedControl *c = control({10, 10, 20, 20}, 1);
  EXPECT_TRUE(a->intersects(b, 0));
  EXPECT_TRUE(a->intersects(b, 200));
  EXPECT_FALSE(a->intersects(c, 0));
  b->paint = {10, 0, 10, 20};
  EXPECT_FALSE(a->intersects(b, 200));
}

TEST_F(ObjectSnapshotTest, AMaskShapeIsReadAtItsOwnScale) {
  // A 20 × 20 mask at scale 2 covers 10 × 10 units at 40, 40, opaque in its
  // top left quarter only.
  BitmapHolder mask;
  ASSERT_TRUE(KrImageBitmapCreate(20, 20, mask.bitmap));
  for (uint32_t y = 0; y < 20; ++y)
    for (uint32_t x = 0; x < 20; ++x) mask.bitmap->pixels[y * 20 + x] = x < 10 && y < 10 ? 0xFF000000 : 0;
  PaintedControl *masked = control({40, 40, 10, 10});
  masked->shape = {kKrObjectShapeMask, {40, 40, 10, 10}, {0, 0, 0, 0}, {40, 40}, mask.bitmap, 2};
  EXPECT_EQ(KrObjectShapeBounds(masked->shape).width, 10);
  PaintedControl *top_left = control({42, 42, 2, 2});
  PaintedControl *bottom_right = control({47, 47, 2, 2});
  EXPECT_TRUE(masked->intersects(top_left, 128));
  EXPECT_FALSE(masked->intersects(bottom_right, 128));
  bottom_right->shape = {kKrObjectShapeSolid, {47, 47, 2, 2}, {47, 47, 2, 2}};
  EXPECT_FALSE(masked->intersects(bottom_right, 128));
  top_left->shape = {kKrObjectShapeSolid, {42, 42, 2, 2}, {42, 42, 2, 2}};
  EXPECT_TRUE(masked->intersects(top_left, 128));
  EXPECT_EQ(top_left->draws + bottom_right->draws, 2);
}

TEST(ObjectShapePixels, BoundsSamplingAndHitsFollowTheShapeAndTheBitmap) {
  KrImageBitmap mask = {6, 4, 24, nullptr, false, false};
  struct BoundsCase {
    KrObjectShape shape;
    KrRectangle bounds;
  };
  const BoundsCase kBounds[] = {
      {{kKrObjectShapeNone, {1, 2, 3, 4}}, {0, 0, 0, 0}},
      {{kKrObjectShapeSolid, {0, 0, 10, 10}, {5, 2, 10, 3}}, {5, 2, 5, 3}},
      {{kKrObjectShapeRectangle, {1, 2, 3, 4}}, {1, 2, 3, 4}},
      {{kKrObjectShapeMask, {0, 0, 0, 0}, {0, 0, 0, 0}, {7, 8}, &mask, 0}, {7, 8, 6, 4}},
      {{kKrObjectShapeMask, {0, 0, 0, 0}, {0, 0, 0, 0}, {7, 8}, &mask, 4}, {7, 8, 1, 1}},
  };
  for (const BoundsCase &c : kBounds) {
    const KrRectangle bounds = KrObjectShapeBounds(c.shape);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&bounds), sizeof bounds),
              std::string(reinterpret_cast<const char *>(&c.bounds), sizeof c.bounds))
        << c.shape.kind << " " << c.shape.scale;
  }

  const uint32_t row[6] = {0xFF000000, 0x80000000, 0x7F000000, 0, 0xFF000000, 0x01000000};
  struct SampleCase {
    uint32_t threshold;
    float start, step;
    uint32_t count;
    uint32_t bits;
  };
  const SampleCase kSamples[] = {
      {0x80, 0, 1, 6, 0b010011},
      {0x80, 0, 2, 3, 0b101},
      {0x01, 0.5f, 1, 6, 0b110111},
      // Columns left of or past the row are clear.
      {0x01, -2, 1, 10, 0b0011011100},
  };
  for (const SampleCase &c : kSamples) {
    uint32_t bits = 0xFFFFFFFF;
    KrObjectShapeSampleRow(row, 6, c.threshold, c.start, c.step, c.count, &bits);
    EXPECT_EQ(bits, c.bits) << c.threshold << " " << c.start << " " << c.step;
  }

  uint32_t pixels[6] = {0, 0, 0, 0, 0x81000000, 0};
  const KrImageBitmap bitmap = {3, 2, 12, pixels, true, true};
  struct HitCase {
    KrRectangle32 rectangle;
    uint32_t threshold;
    bool hit;
  };
  const HitCase kHits[] = {
      {{0, 0, 3, 2}, 0x80, true}, {{0, 0, 3, 2}, 0x81, false},  {{0, 0, 1, 2}, 0x80, false},
      {{1, 1, 1, 1}, 0x80, true}, {{-5, -5, 7, 7}, 0x80, true}, {{3, 0, 5, 5}, 0, false},
  };
  for (const HitCase &c : kHits)
    EXPECT_EQ(KrObjectShapeHitsRect(c.rectangle, bitmap, c.threshold), c.hit)
        << c.rectangle.x << "," << c.rectangle.y << " " << c.threshold;
}

class BitmapEffectsRecordTest : public KrFoundationTest {};

TEST_F(BitmapEffectsRecordTest, AssignInertAndScale) {
  KrBitmapEffects effects = {};
  effects.flags = kKrBitmapEffectsDropShadow | kKrBitmapEffectsInnerGlow;
  effects.effects[0].packed = (200u << 7) | 0x3 | (45u << 23);
  effects.effects[0].distance = 0x8000 | 20000;
  effects.effects[3].packed = 100u << 7;
  effects.effects[3].distance = 20000;

  KrBitmapEffects *slot = nullptr;
  ASSERT_TRUE(KrBitmapEffectsAssign(slot, &effects));
  ASSERT_NE(slot, nullptr);
  EXPECT_NE(slot, &effects);
  EXPECT_EQ(std::memcmp(slot, &effects, sizeof effects), 0);
  KrBitmapEffectsScale(*slot, 2);
  // Sizes and the shadow's distance saturate; other bits stay.
  EXPECT_EQ(KrBitmapEffectGetSize(slot->effects[0]), 255u);
  EXPECT_EQ(KrBitmapEffectGetBlendMode(slot->effects[0]), 3u);
  EXPECT_EQ(KrBitmapEffectGetAngle(slot->effects[0]), 45u);
  EXPECT_EQ(slot->effects[0].distance, 0x8000u | 32767u);
  EXPECT_EQ(KrBitmapEffectGetSize(slot->effects[3]), 200u);
  EXPECT_EQ(slot->effects[3].distance, 20000u);
  KrBitmapEffectsScale(*slot, 0.5);
  EXPECT_EQ(KrBitmapEffectGetSize(slot->effects[0]), 127u);
  EXPECT_EQ(KrBitmapEffectGetDistance(slot->effects[0]), 16383u);
  ASSERT_TRUE(KrBitmapEffectsAssign(slot, nullptr));
  EXPECT_EQ(slot, nullptr);

  struct InertCase {
    uint32_t flags;
    bool inert;
  };
  const InertCase kInert[] = {
      {0, true},
      {kKrBitmapEffectsInnerShadow | kKrBitmapEffectsInnerGlow | kKrBitmapEffectsColorOverlay, true},
      {kKrBitmapEffectsDropShadow, false},
      {kKrBitmapEffectsOuterGlow, false},
  };
  EXPECT_TRUE(KrBitmapEffectsIsInert(nullptr));
  for (const InertCase &c : kInert) {
    effects.flags = c.flags;
    EXPECT_EQ(KrBitmapEffectsIsInert(&effects), c.inert) << c.flags;
  }
}

}  // namespace
