// The platform-independent half of native layers: what a layer keeps of what
// its object tells it, which changes reach the platform and when, whether the
// layer is to be shown under each tool, and which layered object comes
// before it.
#include "engine/objects/native-layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/tests/object-fixture.h"
#include "engine/objects/tests/test-native-layer.h"
#include "engine/runtime/interface.h"

namespace {

// A stack whose tool the test chooses.
struct ToolStack : KrProbe<KrStack> {
  using KrProbe<KrStack>::KrProbe;
  uint32_t tool = kKrToolBrowse;
  uint32_t getTool(KrObject *) override { return tool; }
};

class NativeLayerBaseTest : public KrObjectTest {
 protected:
  void SetUp() override {
    KrObjectTest::SetUp();
    stack = new ToolStack(&alive);
    card = new KrTestCard(&alive);
    card->setParent(stack);
  }
  void TearDown() override {
    for (KrNativeLayer *layer : layers) layer->destroy();
    for (KrObject *object : buttons) delete object;
    card->children.clear();
    delete card;
    delete stack;
    KrObjectTest::TearDown();
  }
  KrButton *addButton() {
    KrButton *button = make<KrButton>();
    card->adopt(button);
    buttons.push_back(button);
    return button;
  }
  KrTestNativeLayer *layerFor(KrObject *object) {
    auto *layer = new KrTestNativeLayer(object, object, &calls);
    layers.push_back(layer);
    return layer;
  }

  ToolStack *stack = nullptr;
  KrTestCard *card = nullptr;
  std::vector<KrObject *> buttons;
  std::vector<KrNativeLayer *> layers;
  std::vector<std::string> calls;
};

TEST_F(NativeLayerBaseTest, ChangesAreKeptAlwaysAndReachThePlatformOnlyWhileAttached) {
  KrNativeLayer *layer = layerFor(addButton());
  EXPECT_FALSE(layer->isAttached());
  EXPECT_EQ(layer->getViewportRectangle().width, kKrNativeLayerUnlimitedViewport.width);
  // Detached: kept, nothing for the platform.
  layer->onGeometryChanged({5, 6, 70, 80});
  layer->onViewportGeometryChanged({0, 0, 40, 50});
  layer->onVisibilityChanged(true);
  layer->onToolChanged(kKrToolBrowse);
  layer->onLayerChanged();
  layer->onViewTransformChanged();
  layer->onDetach();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(layer->getRectangle().x, 5);
  EXPECT_EQ(layer->getViewportRectangle().height, 50);
  EXPECT_TRUE(layer->isShown());
  // Attached: each change is handed on, a transform as the kept rectangle
  // again, a tool as the visibility it leads to.
  layer->onAttach();
  EXPECT_TRUE(layer->isAttached());
  layer->onGeometryChanged({1, 2, 30, 40});
  layer->onViewportGeometryChanged({0, 0, 10, 20});
  layer->onViewTransformChanged();
  stack->tool = kKrToolPointer;
  layer->onToolChanged(kKrToolPointer);
  layer->onVisibilityChanged(false);
  layer->onLayerChanged();
  // A second attach moves the view into the window the stack has now; a
  // second detach has nothing left to undo.
  layer->onAttach();
  layer->onDetach();
  layer->onDetach();
  layer->onGeometryChanged({9, 9, 9, 9});
  EXPECT_FALSE(layer->isAttached());
  const std::vector<std::string> expected = {"do attach",          "do geometry 1,2,30,40", "do viewport 0,0,10,20",
                                             "do geometry 1,2,30,40", "do hide",           "do hide",
                                             "do relayer",         "do attach",             "do detach"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(layer->getRectangle().x, 9);
}

TEST_F(NativeLayerBaseTest, OnlyAVisibleObjectUnderABrowsingToolShowsItsLayer) {
  struct Case {
    bool visible;
    uint32_t tool;
    bool shown;
  };
  const Case kCases[] = {
      {true, kKrToolBrowse, true},   {true, kKrToolHelp, true},     {true, kKrToolPointer, false},
      {true, kKrToolButton, false},  {true, kKrToolSelect, false},  {false, kKrToolBrowse, false},
      {false, kKrToolPointer, false},
  };
  KrTestNativeLayer *layer = layerFor(addButton());
  layer->onAttach();
  for (const Case &c : kCases) {
    stack->tool = c.tool;
    layer->onVisibilityChanged(c.visible);
    EXPECT_EQ(layer->shouldShowLayer(), c.shown) << c.visible << " " << c.tool;
    EXPECT_EQ(calls.back(), c.shown ? "do show" : "do hide") << c.visible << " " << c.tool;
  }
}

TEST_F(NativeLayerBaseTest, ThePreviousLayeredObjectIsTheNearestEarlierSiblingWithALayer) {
  KrButton *first = addButton();
  KrButton *plain = addButton();
  KrButton *second = addButton();
  KrButton *third = addButton();
  // The platform's hook, as a platform without windows would give it.
  KrTheObjectModelHooks.create_native_layer = [](KrObject *object, void *view, KrNativeLayer *&r_layer) {
    r_layer = new KrTestNativeLayer(object, view);
    return true;
  };
  for (KrButton *button : {first, second, third}) ASSERT_TRUE(button->setNativeLayer(button));
  EXPECT_EQ(first->getNativeLayer()->findPreviousLayered(), nullptr);
  EXPECT_EQ(second->getNativeLayer()->findPreviousLayered(), first);
  EXPECT_EQ(third->getNativeLayer()->findPreviousLayered(), second);
  ASSERT_TRUE(second->setNativeLayer(nullptr));
  EXPECT_EQ(third->getNativeLayer()->findPreviousLayered(), first);
  EXPECT_EQ(plain->getNativeLayer(), nullptr);
  // An object outside any parent has nothing before it.
  KrNativeLayer *alone = layerFor(make<KrButton>());
  buttons.push_back(alone->getObject());
  EXPECT_EQ(alone->findPreviousLayered(), nullptr);
  KrTheObjectModelHooks = KrObjectsNoNativeLayers();
}

}  // namespace
