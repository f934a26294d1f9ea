// A stack is drawn by plain copying at full opacity, whatever the context
// was set to.
#include "engine/render/stack-drawing.h"

#include <gtest/gtest.h>

#include "engine/objects/tests/object-fixture.h"
#include "engine/render/tests/graphics-context-fixture.h"

namespace {

class StackDrawingTest : public KrObjectTest {
 protected:
  void SetUp() override {
    KrObjectTest::SetUp();
    ASSERT_TRUE(KrGInitialize());
    KrRenderInstallStackDrawing();
  }
  void TearDown() override {
    KrRenderRemoveStackDrawing();
    KrGFinalize();
    KrObjectTest::TearDown();
  }
};

TEST_F(StackDrawingTest, RenderingSelectsPlainCopyingAtFullOpacity) {
  auto *stack = make<KrStack>();
  KrGraphicsContext context(8, 8, true);
  context.setOpacity(100);
  context.setFunction(6);
  stack->render(&context, {0, 0, 8, 8});
  EXPECT_EQ(context.getOpacity(), 255);
  EXPECT_EQ(context.getFunction(), 3u);
  delete stack;
}

}  // namespace
