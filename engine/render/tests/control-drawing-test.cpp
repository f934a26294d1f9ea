// The drawing every control shares, through the hooks the rendering layer
// installs: a control drawn clipped to the dirty rectangle and its visible
// area with the context's state put back, the focus border under each look,
// the selection frame and handles, the arrows' direction, and the bitmap
// effects' extent, copies and properties.
#include "engine/render/control-drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/objects/tests/object-fixture.h"
#include "engine/objects/tests/stream-bytes.h"
#include "engine/render/tests/drawing-fixture.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/tests/native-theme-stand-in.h"
#include "engine/runtime/theme.h"
#include "engine/script/tests/exec-test-text.h"
#include "foundation/memory.h"

namespace {

constexpr uint32_t kNavyPixel = 0xFF000080;
constexpr uint32_t kRedPixel = 0xFFFF0000;

// Fills all it is given in red and notes what the context was set to.
class PaintedControl : public KrButton {
 public:
  int draws = 0;
  uint8_t opacity = 0;
  uint32_t function = 0;
  bool isolated = true;
  bool sprite = true;
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated_draw, bool sprite_draw) override {
    draws += 1;
    opacity = context->getOpacity();
    function = context->getFunction();
    isolated = isolated_draw;
    sprite = sprite_draw;
    context->setForeground({0xFFFF, 0, 0});
    context->fillRect({0, 0, 100, 100}, false);
  }
};

using ControlDrawingTest = KrDrawingTest;

TEST_F(ControlDrawingTest, AControlIsDrawnInsideTheDirtyRectangleAndItsVisibleArea) {
  auto *control = new KrProbe<PaintedControl>(&alive);
  control->setRectangle({2, 2, 4, 3});
  control->open();
  KrGraphicsContext context(8, 8, true);
  context.setOpacity(100);
  control->drawInRegion(&context, {0, 0, 4, 8});
  EXPECT_EQ(coverage(context),
            "........\n"
            "........\n"
            "..##....\n"
            "..##....\n"
            "..##....\n"
            "........\n"
            "........\n"
            "........\n");
  EXPECT_EQ(control->draws, 1);
  EXPECT_EQ(control->opacity, 255);
  EXPECT_EQ(control->function, 3u);
  EXPECT_FALSE(control->isolated);
  EXPECT_FALSE(control->sprite);
  // The clip and the opacity from before hold again (the opacity is a
  // layer's).
  context.begin(true);
  context.setForeground({0, 0, 0xFFFF});
  context.fillRect({7, 7, 1, 1}, false);
  context.end();
  EXPECT_EQ(KrTestAlpha(pixel(context, 7, 7)), 100u);

  // The layer clip rectangle cuts it further; a dirty rectangle beside it,
  // or a closed or hidden control, draws nothing.
  KrGraphicsContext clipped(8, 8, true);
  const KrRectangle layer_clip = {0, 3, 8, 1};
  control->setLayerClipRect(&layer_clip);
  control->drawInRegion(&clipped, {0, 0, 8, 8});
  EXPECT_EQ(coverage(clipped),
            "........\n"
            "........\n"
            "........\n"
            "..####..\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n");
  control->drawInRegion(&clipped, {6, 0, 2, 8});
  control->setFlag(false, kKrObjectFlagVisible);
  control->drawInRegion(&clipped, {0, 0, 8, 8});
  control->setFlag(true, kKrObjectFlagVisible);
  control->close();
  control->drawInRegion(&clipped, {0, 0, 8, 8});
  EXPECT_EQ(control->draws, 2);
  delete control;
}

// A theme that draws focus borders itself, or leaves them to the engine.
class FocusTheme : public KrTestNativeTheme {
 public:
  explicit FocusTheme(bool draws) : m_draws(draws) {}
  bool drawFocusBorder() override {
    asked += 1;
    return m_draws;
  }
  int asked = 0;

 private:
  bool m_draws;
};

TEST_F(ControlDrawingTest, TheFocusBorderFollowsTheLook) {
  FocusTheme drawing(true), leaving(false);
  struct Case {
    uint16_t look;
    bool hidden;
    FocusTheme *theme;
    const char *coverage;
  };
  const char *kFull =
      "##########\n##########\n##......##\n##......##\n##......##\n"
      "##......##\n##......##\n##......##\n##########\n##########\n";
  const char *kNone =
      "..........\n..........\n..........\n..........\n..........\n"
      "..........\n..........\n..........\n..........\n..........\n";
  const Case kCases[] = {
      {kKrLookAndFeelMotif, false, nullptr, kFull},
      {kKrLookAndFeelMacintosh, false, nullptr,
       "..........\n.########.\n.########.\n.##....##.\n.##....##.\n"
       ".##....##.\n.##....##.\n.########.\n.########.\n..........\n"},
      {kKrLookAndFeelWindows95, false, nullptr, kNone},
      {kKrLookAndFeelMotif, true, nullptr, kNone},
      // A theme that draws it leaves nothing to draw; one that does not
      // leaves the border unshrunk even in the Macintosh look.
      {kKrLookAndFeelMotif, false, &drawing, kNone},
      {kKrLookAndFeelMacintosh, false, &leaving, kFull},
  };
  auto *control = new KrProbe<KrButton>(&alive);
  control->setRectangle({2, 2, 6, 6});
  for (const Case &c : kCases) {
    KrLookAndFeel = c.look;
    KrCurrentTheme = c.theme;
    control->setOptionFlag(c.hidden, kKrObjectOptionHideFocusBorder);
    KrGraphicsContext context(10, 10, true);
    control->drawFocusBorder(&context, {0, 0, 10, 10});
    EXPECT_EQ(coverage(context), c.coverage) << c.look << " " << c.hidden << " " << (c.theme != nullptr);
    if (c.look == kKrLookAndFeelMotif && !c.hidden && c.theme == nullptr) {
      EXPECT_EQ(pixel(context, 0, 0), kNavyPixel);
    }
  }
  KrCurrentTheme = nullptr;
  EXPECT_EQ(drawing.asked, 1);
  EXPECT_EQ(leaving.asked, 1);
  delete control;
}

TEST_F(ControlDrawingTest, ASelectedControlShowsItsFrameAndEightHandles) {
  auto *control = new KrProbe<KrButton>(&alive);
  control->setRectangle({10, 10, 20, 20});
  const KrColor saved = KrSelectionHandleColor;
  KrSelectionHandleColor = {0xFFFF, 0, 0};
  KrGraphicsContext context(40, 40, true);
  control->drawSelection(&context);
  EXPECT_EQ(pixel(context, 20, 20), 0u) << "nothing while not selected";

  control->select();
  control->drawSelection(&context);
  KrRectangle handles[8];
  control->getHandleRects(handles);
  const KrRectangle expected[] = {{6, 6, 8, 8},   {16, 6, 8, 8},  {26, 6, 8, 8},  {6, 16, 8, 8},
                                  {26, 16, 8, 8}, {6, 26, 8, 8},  {16, 26, 8, 8}, {26, 26, 8, 8}};
  for (int index = 0; index < 8; ++index) {
    EXPECT_EQ(handles[index].x, expected[index].x) << index;
    EXPECT_EQ(handles[index].y, expected[index].y) << index;
    // The middle of each handle, clear of the frame, is the handle colour.
    const int32_t x = handles[index].x + 4 + (index == 3 ? -2 : index == 4 ? 2 : 0);
    const int32_t y = handles[index].y + 4 + (index < 3 ? -2 : index > 4 ? 2 : 0);
    EXPECT_EQ(pixel(context, x, y), kRedPixel) << index;
  }
  // The frame between the handles is dashed black and white; the inside
  // is left alone.
  const uint32_t frame = pixel(context, 24, 10);
  EXPECT_TRUE(frame == 0xFF000000 || frame == 0xFFFFFFFF) << std::hex << frame;
  EXPECT_EQ(pixel(context, 20, 20), 0u);

  // While a script's click or drag hides them, nothing is drawn.
  KrGraphicsContext hidden(40, 40, true);
  KrHandlesSuppressed = 1;
  control->drawSelection(&hidden);
  KrHandlesSuppressed = 0;
  EXPECT_EQ(pixel(hidden, 10, 10), 0u);
  EXPECT_EQ(pixel(hidden, 24, 10), 0u);
  KrSelectionHandleColor = saved;
  delete control;
}

TEST_F(ControlDrawingTest, ArrowsPointTheirWay) {
  struct Case {
    uint32_t direction;
    // The side the apex is on: more pixels lie on the other side.
    bool horizontal;
    bool towards_start;
  };
  const Case kCases[] = {
      {kKrArrowUp, false, true},
      {kKrArrowDown, false, false},
      {kKrArrowLeft, true, true},
      {kKrArrowRight, true, false},
  };
  auto *control = new KrProbe<KrButton>(&alive);
  for (uint16_t look : {kKrLookAndFeelMotif, kKrLookAndFeelWindows95}) {
    KrLookAndFeel = look;
    for (const Case &c : kCases) {
      KrGraphicsContext context(16, 16, true);
      control->drawArrow(&context, 2, 2, 12, c.direction, false, false);
      int start_half = 0, end_half = 0, outside = 0;
      for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
          if (pixel(context, x, y) == 0) continue;
          if (x < 2 || y < 2 || x >= 14 || y >= 14) outside += 1;
          const int32_t along = c.horizontal ? x : y;
          (along < 8 ? start_half : end_half) += 1;
        }
      }
      EXPECT_EQ(outside, 0) << look << " " << c.direction;
      EXPECT_NE(start_half + end_half, 0) << look << " " << c.direction;
      EXPECT_EQ(start_half < end_half, c.towards_start) << look << " " << c.direction;
    }
  }
  delete control;
}

TEST_F(ControlDrawingTest, ABoxedArrowFillsItsSquareAndDrawsBlackOnAnOpaqueControl) {
  KrLookAndFeel = kKrLookAndFeelWindows95;
  auto *control = new KrProbe<KrButton>(&alive);
  KrGraphicsContext context(12, 12, true);
  control->drawArrow(&context, 0, 0, 12, kKrArrowUp, true, false);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x) EXPECT_EQ(KrTestAlpha(pixel(context, x, y)), 255u) << x << "," << y;
  // Height 12 / 2 - 2 = 4 and base 7, centred: the apex at (5, 4).
  EXPECT_EQ(pixel(context, 5, 4), 0xFF000000);
  delete control;
}

TEST_F(ControlDrawingTest, BitmapEffectsGrowTheVisibleAreaAndAreCopiedWithTheControl) {
  auto *control = new KrProbe<KrButton>(&alive);
  control->setRectangle({10, 10, 20, 20});
  KrBitmapEffects *effects;
  ASSERT_TRUE(KrMemoryNew(effects));
  *effects = {};
  effects->flags = kKrBitmapEffectsOuterGlow;
  effects->effects[kKrBitmapEffectTypeOuterGlow].packed = 5u << 7;
  control->setBitmapEffects(effects);
  const KrRectangle visible = control->getVisibleRect();
  EXPECT_EQ(visible.x, 5);
  EXPECT_EQ(visible.width, 30);

  auto *copy = new KrProbe<KrButton>(*control);
  ASSERT_NE(copy->getBitmapEffects(), nullptr);
  EXPECT_NE(copy->getBitmapEffects(), control->getBitmapEffects());
  EXPECT_EQ(copy->getBitmapEffects()->effects[kKrBitmapEffectTypeOuterGlow].packed, 5u << 7);
  delete copy;
  delete control;
}

TEST_F(ControlDrawingTest, BitmapEffectsTravelInTheControlsRecord) {
  // Stack files are big-endian, as the engine sets up at startup.
  const uint8_t saved_swap = KrSwapByteOrder;
  KrSwapByteOrder = 1;
  for (uint32_t version : {5500u, 8100u}) {
    auto *source = new KrProbe<KrButton>(&alive);
    KrBitmapEffects *effects;
    ASSERT_TRUE(KrMemoryNew(effects));
    *effects = {};
    effects->flags = kKrBitmapEffectsOuterGlow;
    effects->effects[kKrBitmapEffectTypeOuterGlow].packed = 5u << 7;
    source->setBitmapEffects(effects);
    KrTestStream stream;
    ASSERT_EQ(source->save(stream, 0, false, version), kKrIOStatusSuccess);
    KrTestStream input(stream.bytes());
    auto *loaded = new KrProbe<KrButton>(&alive);
    ASSERT_EQ(loaded->load(input, version), kKrIOStatusSuccess) << version;
    EXPECT_TRUE(KrStreamIsAtEnd(input)) << version;
    ASSERT_NE(loaded->getBitmapEffects(), nullptr) << version;
    EXPECT_EQ(loaded->getBitmapEffects()->flags, kKrBitmapEffectsOuterGlow) << version;
    EXPECT_EQ(loaded->getBitmapEffects()->effects[kKrBitmapEffectTypeOuterGlow].packed, 5u << 7) << version;
    delete loaded;
    delete source;
  }
  KrSwapByteOrder = saved_swap;
}

// The control table's effect rows reach the effects' record: one key set
// makes the effect, the visible area grows by it, and a key the effect does
// not take is refused.
TEST_F(ControlDrawingTest, EffectPropertiesOfTheControlTableSetAndReadTheRecord) {
  auto *control = new KrProbe<KrButton>(&alive);
  control->setRectangle({10, 10, 20, 20});
  KrExecContext context{nullptr, nullptr, nullptr};
  const auto name = [](const char *text) {
    __KrName *made = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(std::strlen(text)), made));
    return KrAutoValue<__KrName>(made);
  };
  KrExecValue value{};
  ASSERT_TRUE(control->getProp(context, 0, kKrPropertyDropshadow, nullptr, false, value));
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(value.valueref)), "") << "no drop shadow yet";
  KrExecValueRelease(value);

  KrExecValue size{};
  size.uint = 6;
  size.type = kKrExecValueTypeUnsigned;
  KrAutoValue<__KrName> size_key = name("size");
  ASSERT_TRUE(control->setProp(context, 0, kKrPropertyOuterglow, size_key.get(), false, size));
  ASSERT_NE(control->getBitmapEffects(), nullptr);
  EXPECT_EQ(KrBitmapEffectGetSize(control->getBitmapEffects()->effects[kKrBitmapEffectTypeOuterGlow]), 6u);
  EXPECT_TRUE(control->getLayerAttrsChanged());
  EXPECT_EQ(control->getVisibleRect().x, 4);

  ASSERT_TRUE(control->getProp(context, 0, kKrPropertyOuterglow, size_key.get(), false, value));
  __KrValue *read = nullptr;
  ASSERT_TRUE(context.execValueToValue(value.type, value, read));
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(context.convertToString(read, text.out()));
  KrValueRelease(read);
  EXPECT_EQ(KrTestText(text.get()), "6");

  KrAutoValue<__KrName> source_key = name("source");
  EXPECT_FALSE(control->getProp(context, 0, kKrPropertyDropshadow, source_key.get(), false, value));
  EXPECT_EQ(KrTestExecErrors().substr(0, 4), "687,");
  KrExecErrors->clear();
  delete control;
}

}  // namespace
