// Card drawing in real pixels of the Cairo-backed context: the background
// in the card's or its stack's back colour within the dirty rectangle, the
// controls above it and the border and selection handles above them, no
// border without showBorder or for a dirty rectangle inside the border, and
// a stack rendering its current card.
#include "engine/render/card-drawing.h"

#include <gtest/gtest.h>

#include "engine/render/tests/drawing-fixture.h"

namespace {

constexpr KrColor kRed = {0xFFFF, 0, 0};
constexpr KrColor kBlue = {0, 0, 0xFFFF};

// Fills its rectangle in green.
class GreenControl : public KrButton {
 public:
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) override {
    context->setForeground({0, 0xFFFF, 0});
    context->fillRect(getRectangle(), false);
  }
};

// A card whose border width the tests set.
class BorderedCard : public KrCard {
 public:
  void setBorder(uint8_t width) { m_border_width = width; }
};

class CardDrawingTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    stack = make<KrStack>();
    card = make<BorderedCard>();
    card->setParent(stack);
    card->setRectangle({0, 0, 12, 12});
    card->setFlag(false, kKrObjectFlagThreeD);
    KrTestSetColor(card, kKrColorBack, kRed);
    KrTestSetColor(card, kKrColorBorder, kBlue);
  }
  void TearDown() override {
    delete card;
    delete stack;
    KrDrawingTest::TearDown();
  }

  KrStack *stack = nullptr;
  BorderedCard *card = nullptr;
};

TEST_F(CardDrawingTest, TheBackgroundFillsTheDirtyRectangleInTheCardsOrTheStacksColour) {
  KrGraphicsContext context(12, 12, true);
  card->drawBackground(&context, {2, 3, 4, 2});
  EXPECT_EQ(coverage(context),
            "............\n............\n............\n"
            "..####......\n..####......\n"
            "............\n............\n............\n............\n"
            "............\n............\n............\n");
  EXPECT_EQ(pixel(context, 2, 3), kKrTestRedPixel);
  uint16_t position;
  ASSERT_TRUE(card->getColorSlot(kKrColorBack, position));
  card->removeColorSlot(kKrColorBack, position);
  KrTestSetColor(stack, kKrColorBack, kBlue);
  card->drawBackground(&context, {0, 0, 1, 1});
  EXPECT_EQ(pixel(context, 0, 0), kKrTestBluePixel);
}

TEST_F(CardDrawingTest, TheBorderShowsOnlyWithShowBorderAndWhereTheDirtyRectangleReachesIt) {
  struct Case {
    bool show_border;
    uint8_t border_width;
    KrRectangle dirty;
    bool drawn;
  };
  const Case kCases[] = {
      {true, 2, {0, 0, 12, 12}, true},
      {false, 2, {0, 0, 12, 12}, false},
      {false, 5, {0, 0, 12, 12}, false},
      // Inside the inner area the border is left alone; touching it, drawn.
      {true, 2, {2, 2, 8, 8}, false},
      {true, 2, {1, 2, 8, 8}, true},
      {true, 0, {0, 0, 12, 12}, false},
  };
  for (const Case &c : kCases) {
    card->setFlag(c.show_border, kKrObjectFlagShowBorder);
    card->setBorder(c.border_width);
    KrGraphicsContext context(12, 12, true);
    card->drawBorder(&context, c.dirty);
    EXPECT_EQ(pixel(context, 1, 5) == kKrTestBluePixel, c.drawn) << c.show_border << " " << int(c.border_width);
    EXPECT_EQ(pixel(context, 5, 5), 0u);
  }
  // The border is clipped to the dirty rectangle.
  card->setFlag(true, kKrObjectFlagShowBorder);
  card->setBorder(2);
  KrGraphicsContext context(12, 12, true);
  card->drawBorder(&context, {0, 0, 12, 1});
  EXPECT_EQ(pixel(context, 5, 0), kKrTestBluePixel);
  EXPECT_EQ(pixel(context, 5, 1), 0u);
}

TEST_F(CardDrawingTest, AThreeDCardHasARaisedBorder) {
  card->setFlag(true, kKrObjectFlagThreeD);
  card->setFlag(true, kKrObjectFlagShowBorder);
  KrGraphicsContext context(12, 12, true);
  card->drawBorder(&context, {0, 0, 12, 12});
  EXPECT_EQ(pixel(context, 0, 5), kKrTestWhitePixel);
  EXPECT_EQ(pixel(context, 11, 5), 0xFF000000u);
}

TEST_F(CardDrawingTest, ControlsLieBetweenTheBackgroundAndTheBorderWithTheHandlesOnTop) {
  card->setFlag(true, kKrObjectFlagShowBorder);
  card->setBorder(1);
  auto *control = new KrProbe<GreenControl>(&alive);
  control->setRectangle({0, 0, 12, 6});
  control->setId(stack->newObjectId());
  stack->appendControl(control);
  card->appendControl(control);
  card->open();
  KrGraphicsContext context(12, 12, true);
  context.setOpacity(100);
  card->draw(&context, {0, 0, 12, 12});
  EXPECT_EQ(pixel(context, 5, 3), kKrTestGreenPixel);
  EXPECT_EQ(pixel(context, 5, 9), kKrTestRedPixel);
  EXPECT_EQ(pixel(context, 0, 3), kKrTestBluePixel);
  EXPECT_EQ(pixel(context, 5, 11), kKrTestBluePixel);
  EXPECT_EQ(context.getOpacity(), 255);

  // A selected control's handles cover the border.
  const KrColor saved = KrSelectionHandleColor;
  KrSelectionHandleColor = kRed;
  control->setExtraFlag(true, kKrControlStateSelected);
  card->draw(&context, {0, 0, 12, 12});
  EXPECT_EQ(pixel(context, 1, 1), kKrTestRedPixel);
  // A hidden control draws no handles.
  control->setFlag(false, kKrObjectFlagVisible);
  KrGraphicsContext hidden(12, 12, true);
  card->drawSelection(&hidden, {0, 0, 12, 12});
  EXPECT_EQ(pixel(hidden, 1, 1), 0u);
  KrSelectionHandleColor = saved;
  card->close();
  card->removeControl(control, true);
  stack->removeControl(control);
  delete control;
}

TEST_F(CardDrawingTest, ADraggedMarqueeIsADashedFrameAboveTheHandles) {
  const KrRectangle saved = KrMarqueeRect;
  KrMarqueeRect = {2, 2, 8, 8};
  KrGraphicsContext idle(12, 12, true);
  card->drawSelection(&idle, {0, 0, 12, 12});
  // No marquee is being dragged: nothing is drawn.
  EXPECT_EQ(coverage(idle).find_first_not_of(".\n"), std::string::npos);

  card->setExtraFlag(true, kKrCardStateMarquee);
  KrGraphicsContext dragging(12, 12, true);
  card->drawSelection(&dragging, {0, 0, 12, 12});
  // Black and white dashes along the edge, nothing inside or far outside.
  bool black = false, white = false;
  for (int32_t x = 2; x < 10; ++x) {
    const uint32_t edge = pixel(dragging, x, 2);
    black |= edge == 0xFF000000u;
    white |= edge == 0xFFFFFFFFu;
  }
  EXPECT_TRUE(black && white);
  EXPECT_EQ(pixel(dragging, 6, 6), 0u);
  EXPECT_EQ(pixel(dragging, 0, 0), 0u);
  card->setExtraFlag(false, kKrCardStateMarquee);
  KrMarqueeRect = saved;
}

TEST_F(CardDrawingTest, AStackRendersItsCurrentCard) {
  card->setParent(nullptr);
  stack->insertCard(card);
  KrGraphicsContext context(12, 12, true);
  stack->render(&context, {0, 0, 4, 4});
  EXPECT_EQ(pixel(context, 3, 3), kKrTestRedPixel);
  EXPECT_EQ(pixel(context, 4, 4), 0u);
  stack->removeCard(card);
}

}  // namespace
