// A stack's tile cache made and driven through the rendering layer: the
// compositor types a stack may take, the settings it reads back, and the
// scene with the stack's base layer.
#include "engine/render/stack-view-hooks.h"

#include <gtest/gtest.h>

#include "engine/objects/tests/object-fixture.h"
#include "graphics/paint.h"

namespace {

class StackViewHooksTest : public KrObjectTest {
 protected:
  void SetUp() override {
    KrObjectTest::SetUp();
    ASSERT_TRUE(KrGInitialize());
    KrRenderInstallStackView();
    stack = make<KrStack>();
  }
  void TearDown() override {
    delete stack;
    KrRenderRemoveStackView();
    KrGFinalize();
    KrObjectTest::TearDown();
  }

  KrStack *stack = nullptr;
};

TEST_F(StackViewHooksTest, OnlyNoneAndSoftwareAreCompositorTypes) {
  EXPECT_TRUE(stack->setCompositorType(kKrStackCompositorSoftware));
  EXPECT_TRUE(stack->hasTileCache());
  EXPECT_EQ(stack->getCompositorType(), 1u);
  EXPECT_EQ(stack->getCompositorTileSize(), 32u);
  EXPECT_EQ(stack->getCompositorCacheLimit(), 0x400000u);
  // "opengl" asks for a kind of OpenGL, which is not here either.
  for (uint32_t type : {2u, 3u, 4u, 5u, 6u}) {
    EXPECT_FALSE(stack->setCompositorType(type)) << type;
    EXPECT_EQ(stack->getCompositorType(), 1u) << type;
  }
  EXPECT_TRUE(stack->setCompositorTileSize(64));
  EXPECT_FALSE(stack->setCompositorTileSize(48));
  EXPECT_EQ(stack->getCompositorTileSize(), 64u);
  stack->setCompositorCacheLimit(0x100000);
  EXPECT_EQ(stack->getCompositorCacheLimit(), 0x100000u);
  EXPECT_TRUE(stack->setCompositorType(kKrStackCompositorNone));
  EXPECT_FALSE(stack->hasTileCache());
  EXPECT_EQ(stack->getCompositorType(), 0u);
  EXPECT_EQ(stack->getCompositorCacheLimit(), 0u);
}

TEST_F(StackViewHooksTest, AcceleratedRenderingMakesALargerSoftwareCache) {
  stack->setAcceleratedRendering(true);
  EXPECT_EQ(stack->getCompositorType(), 1u);
  EXPECT_EQ(stack->getCompositorCacheLimit(), 0x2000000u);
  stack->buildTileCacheScene();
  EXPECT_NE(stack->getBaseLayerId(), 0u);
  // A copy keeps the view's settings but makes no cache of its own.
  stack->setScaleFactor(2.0f);
  KrStack *copy = new KrStack(*stack);
  EXPECT_FALSE(copy->hasTileCache());
  EXPECT_EQ(copy->getBaseLayerId(), 0u);
  EXPECT_EQ(copy->getScaleFactor(), 2.0f);
  delete copy;
  stack->setAcceleratedRendering(false);
  EXPECT_FALSE(stack->hasTileCache());
  EXPECT_EQ(stack->getBaseLayerId(), 0u);
}

}  // namespace
