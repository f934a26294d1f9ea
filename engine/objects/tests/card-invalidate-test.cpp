// A rectangle marked on a card is grown by the selection handles' reach on
// its way to the stack's window and the card's overlay layer; selecting and
// deselecting a control mark its rectangle on the stack's current card.
#include <gtest/gtest.h>

#include <vector>

#include "engine/objects/redraw-hooks.h"
#include "engine/objects/tests/card-fixture.h"

namespace {

struct Marked {
  KrCard *card;
  KrRectangle32 rectangle;
};
std::vector<Marked> s_dirty;
std::vector<Marked> s_overlay;
// A stand-in for the stack's tile cache: never looked into.
uint8_t s_cache_storage;

class CardInvalidateTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    s_dirty.clear();
    s_overlay.clear();
    KrTheRedrawHooks.dirty_card_rect = [](KrCard *card, KrRectangle rectangle) {
      s_dirty.push_back({card, {rectangle.x, rectangle.y, rectangle.width, rectangle.height}});
    };
    KrTheCardDrawingHooks.invalidate_overlay = [](KrCard *card, KrRectangle32 rectangle) {
      s_overlay.push_back({card, rectangle});
    };
    KrTheStackHooks.tile_cache_create = [](uint32_t, uint32_t, KrTileCache *&r_cache) {
      r_cache = reinterpret_cast<KrTileCache *>(&s_cache_storage);
      return true;
    };
    home = makeStack("Home");
    page = makeCard(home);
  }
  void TearDown() override {
    KrTestInstallDrawingStandIns();
    KrTheStackHooks = {};
    KrSelectionHandleSize = 8;
    KrCardTest::TearDown();
  }
  static std::string text(const std::vector<Marked> &marked) {
    std::string result;
    for (const Marked &mark : marked) {
      const KrRectangle32 &r = mark.rectangle;
      if (!result.empty()) result += " ";
      result += std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
                std::to_string(r.height);
    }
    return result;
  }

  KrStack *home = nullptr;
  KrCard *page = nullptr;
};

TEST_F(CardInvalidateTest, ARectangleIsGrownByHalfAHandleAndAPixel) {
  page->invalidateRect({10, 20, 30, 40});
  EXPECT_EQ(text(s_dirty), "5,15,40,50");
  ASSERT_EQ(s_dirty.size(), 1u);
  EXPECT_EQ(s_dirty[0].card, page);
  // Without a tile cache no overlay layer is told.
  EXPECT_EQ(text(s_overlay), "");
  KrSelectionHandleSize = 12;
  s_dirty.clear();
  page->invalidateRect({10, 20, 30, 40});
  EXPECT_EQ(text(s_dirty), "3,13,44,54");
}

TEST_F(CardInvalidateTest, TheOverlayLayerIsToldInDevicePixels) {
  home->setRectangle({0, 0, 200, 100});
  home->setAcceleratedRendering(true);
  ASSERT_TRUE(home->hasTileCache());
  page->invalidateRect({10, 20, 30, 40});
  EXPECT_EQ(text(s_overlay), "5,15,40,50");
  ASSERT_EQ(s_overlay.size(), 1u);
  EXPECT_EQ(s_overlay[0].card, page);
  // At scale factor 2 the device rectangle is twice the grown one; the
  // window is still told in card coordinates.
  s_overlay.clear();
  s_dirty.clear();
  home->setScaleFactor(2.0f);
  page->invalidateRect({10, 20, 30, 40});
  EXPECT_EQ(text(s_overlay), "10,30,80,100");
  EXPECT_EQ(text(s_dirty), "5,15,40,50");
  home->setAcceleratedRendering(false);
}

TEST_F(CardInvalidateTest, SelectingAControlRedrawsItsRectanglePlusFive) {
  KrTestButton *button = makeButton(home, "B", {50, 60, 20, 10});
  page->appendControl(button);
  button->select();
  EXPECT_TRUE(button->getExtraFlag(kKrControlStateSelected));
  EXPECT_EQ(text(s_dirty), "45,55,30,20");
  s_dirty.clear();
  button->deselect();
  EXPECT_FALSE(button->getExtraFlag(kKrControlStateSelected));
  EXPECT_EQ(text(s_dirty), "45,55,30,20");
  // Deselecting what is not selected marks nothing.
  s_dirty.clear();
  button->deselect();
  EXPECT_EQ(text(s_dirty), "");
}

}  // namespace
