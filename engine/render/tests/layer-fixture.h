// What the layer redraw and stack render tests share: a stack shown in a
// window of a screen that keeps the region it is asked to repaint, controls
// that paint their rectangle in one colour and count their drawings, a
// group that draws its children, and the stack's tile cache composited
// into memory beside the stack drawn directly.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/render/layer-redraw.h"
#include "engine/render/stack-view-hooks.h"
#include "engine/render/tests/drawing-fixture.h"
#include "engine/render/tests/memory-surface.h"
#include "engine/render/tile-cache.h"
#include "engine/script/exec-context.h"
#include "graphics/region.h"

// The ink and blend level through their property setters.
inline void KrTestSetInk(KrControl *control, uint8_t ink) {
  KrExecContext context(nullptr, nullptr, nullptr);
  control->setInkProp(context, ink);
}
inline void KrTestSetBlendLevel(KrControl *control, uint32_t level) {
  KrExecContext context(nullptr, nullptr, nullptr);
  control->setBlendLevelProp(context, level);
}

// Keeps every region a window is asked to repaint, in window pixels.
class KrRepaintScreen : public KrScreen {
 public:
  KrRepaintScreen() { EXPECT_TRUE(KrGRegionCreate(repainted)); }
  ~KrRepaintScreen() override { KrGRegionDestroy(repainted); }
  void invalidateWindowRegion(KrWindow, const KrGRegion *region) override {
    EXPECT_TRUE(KrGRegionAddRegion(repainted, region));
  }
  // The bounds of what was asked since the last call, as "x,y,w,h" ("" for
  // nothing).
  std::string take() {
    const KrGIntegerRectangle bounds = KrGRegionGetBounds(repainted);
    const bool empty = KrGRegionIsEmpty(repainted);
    KrGRegionSetEmpty(repainted);
    if (empty) return "";
    return std::to_string(bounds.x) + "," + std::to_string(bounds.y) + "," + std::to_string(bounds.width) + "," +
           std::to_string(bounds.height);
  }

  KrGRegion *repainted = nullptr;
};

// A stack that counts as open in a window, without a platform.
class KrShownStack : public KrProbe<KrStack> {
 public:
  using KrProbe<KrStack>::KrProbe;
  void show() {
    m_open_count = 1;
    m_window = reinterpret_cast<KrWindow>(uintptr_t(1));
  }
  // Shown in a real window of the platform, which its objects' native views
  // join.
  void showIn(KrWindow window) {
    show();
    m_window = window;
    in_real_window = true;
  }
  KrWindow getWindowIfOpen() override { return in_real_window ? m_window : KrStack::getWindowIfOpen(); }
  bool in_real_window = false;
  // A tool the stack edits with, as a top-level stack would; 0 for the
  // stack's own answer.
  uint32_t getTool(KrObject *object) override { return editing_tool != 0 ? editing_tool : KrStack::getTool(object); }
  uint32_t editing_tool = 0;
  void hide() {
    m_open_count = 0;
    m_window = nullptr;
  }
};

// Drawings are counted outside the direct drawing of a stack only.
inline bool KrLayerTestCounting = true;

// Fills its rectangle in its colour, outlined or striped when asked; counts its drawings, and those into a
// sprite's tiles.
class KrPaintedControl : public KrProbe<KrButton> {
 public:
  using KrProbe<KrButton>::KrProbe;
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) override {
    draws += KrLayerTestCounting ? 1 : 0;
    sprite_draws += KrLayerTestCounting && sprite ? 1 : 0;
    // Into a sprite the compositor applies them; anywhere else the control
    // draws with its own ink and blend level, in a layer of its own, as
    // every control does.
    if (!sprite) {
      context->setFunction(getInk());
      context->setOpacity(uint8_t(uint32_t(getBlendLevel()) * 255 / 100));
      context->begin(false);
    }
    context->setForeground(colour);
    const KrRectangle area = getRectangle();
    context->fillRect(area, false);
    if (outlined) {
      context->setForeground(outline);
      context->drawRect(area, false);
    }
    context->setForeground({0, 0, 0});
    for (int32_t x = area.x; striped && x < area.x + area.width; x += 4)
      context->fillRect({int16_t(x), area.y, 1, area.height}, false);
    if (!sprite) context->end();
  }
  KrColor colour = {0, 0xFFFF, 0};
  // Black lines across it, so that no tile of it is of one colour.
  bool striped = false;
  bool outlined = false;
  KrColor outline = {0, 0, 0};
  int draws = 0;
  int sprite_draws = 0;
};

// Fills its rectangle in its colour when opaque, then draws its children.
class KrPaintedGroup : public KrProbe<KrGroup> {
 public:
  using KrProbe<KrGroup>::KrProbe;
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) override {
    draws += KrLayerTestCounting ? 1 : 0;
    if (getFlag(kKrObjectFlagOpaque)) {
      context->setForeground(colour);
      context->fillRect(getRectangle(), false);
    }
    KrControl *first = getControls();
    if (first == nullptr) return;
    KrControl *child = first;
    do {
      child->drawInRegion(context, dirty);
      child = static_cast<KrControl *>(child->nextNode());
    } while (child != first);
  }
  KrColor colour = {0xFFFF, 0xFFFF, 0};
  int draws = 0;
};

class KrLayerTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    KrRenderInstallStackView();
    KrRenderInstallLayerRedraw();
    KrTheScreen = &repaints;
    stack = new KrShownStack(&alive);
    card = make<KrCard>();
    stack->insertCard(card);
    stack->setRequestedRect({0, 0, kWidth, kHeight});
    card->setRectangle({0, 0, kWidth, kHeight});
    card->setFlag(false, kKrObjectFlagShowBorder);
    KrTestSetColor(card, kKrColorBack, {0, 0, 0xFFFF});
    stack->show();
  }
  void TearDown() override {
    card->close();
    for (KrControl *control : controls) {
      card->removeControl(control, true);
      stack->removeControl(control);
    }
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) delete *it;
    stack->hide();
    stack->removeCard(card);
    delete card;
    delete stack;
    KrRenderRemoveLayerRedraw();
    KrRenderRemoveStackView();
    KrTheScreen = &screen;
    KrDrawingTest::TearDown();
  }

  // A control of the stack on the card, on top, not yet open.
  template <typename T>
  T *add(KrRectangle rectangle) {
    T *made = new T(&alive);
    made->setRectangle(rectangle);
    made->setId(stack->newObjectId());
    stack->appendControl(made);
    card->appendControl(made);
    controls.push_back(made);
    return made;
  }
  // A borderless, transparent group keeping its rectangle whatever its
  // children's bounds.
  KrPaintedGroup *addGroup(KrRectangle rectangle) {
    KrPaintedGroup *made = add<KrPaintedGroup>(rectangle);
    made->setFlag(false, kKrObjectFlagOpaque);
    made->setFlag(false, kKrObjectFlagShowBorder);
    made->setFlag(true, kKrObjectFlagLocked);
    return made;
  }
  // A child of the group; it goes with the group.
  KrPaintedControl *addChild(KrGroup *group, KrRectangle rectangle) {
    auto *made = new KrPaintedControl(&alive);
    made->setRectangle(rectangle);
    made->setId(stack->newObjectId());
    group->appendControl(made);
    return made;
  }

  // Takes a control off the card, closed, and deletes it.
  void discard(KrControl *control) {
    card->close();
    card->removeControl(control, true);
    stack->removeControl(control);
    std::erase(controls, control);
    delete control;
  }

  void useTileCache() {
    ASSERT_TRUE(stack->setCompositorType(kKrStackCompositorSoftware));
    ASSERT_TRUE(stack->setCompositorTileSize(16));
  }
  // One update pass: the frame built, the repaint asked of the window.
  void update() { stack->applyPendingViewUpdates(); }
  // The cache's frame composited over the whole window.
  MemorySurface composite() {
    MemorySurface surface(0, 0, kWidth, kHeight, 0);
    TestRegion region({0, 0, kWidth, kHeight});
    KrTileCacheComposite(stack->getTileCache(), &surface, region.region);
    return surface;
  }
  // The stack drawn directly.
  static void render(KrStack *drawn, KrGraphicsContext &context) {
    KrLayerTestCounting = false;
    drawn->render(&context, {0, 0, kWidth, kHeight});
    KrLayerTestCounting = true;
  }

  static constexpr uint16_t kWidth = 64;
  static constexpr uint16_t kHeight = 48;
  KrRepaintScreen repaints;
  KrShownStack *stack = nullptr;
  KrCard *card = nullptr;
  std::vector<KrControl *> controls;
};
