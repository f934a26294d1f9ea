// The paint tools' shapes at start-up: the brush, eraser and spray take the
// first frame and hot spot of the images the main stacks hold under ids 108,
// 102 and 134; a tool whose image no stack holds has no shape, and starting
// again drops the shapes made before.
#include <gtest/gtest.h>

#include "engine/images/image-bitmap.h"
#include "engine/objects/image-cache.h"
#include "engine/objects/tests/scripted-tree.h"
#include "graphics/image.h"
#include "graphics/paint.h"

namespace {

constexpr uint32_t kBrushTool = 2, kEraserTool = 7, kSprayTool = 25;

class PaintToolsTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    ASSERT_TRUE(KrGInitialize());
    KrTheDispatcher = root;
    root->addStack(stack);
    root->addStack(library);
  }
  void TearDown() override {
    KrPaintShapesFinalize();
    for (auto [owner, image] : images) {
      owner->removeControl(image);
      delete image;
    }
    root->removeStack(library);
    root->removeStack(stack);
    KrTheDispatcher = nullptr;
    KrGFinalize();
    KrScriptedTreeTest::TearDown();
  }

  // An image of the stack under the id, of the size, with the hot spot.
  KrImage *addImage(KrStack *owner, uint32_t id, uint32_t width, uint32_t height, int16_t x_hot, int16_t y_hot) {
    KrImage *image = make<KrImage>();
    image->setId(id);
    KrImageBitmap *bitmap;
    EXPECT_TRUE(KrImageBitmapCreate(width, height, bitmap));
    KrImageBitmapFill(bitmap, 0xFF00FF00);
    EXPECT_TRUE(image->setBitmap(bitmap, true));
    KrImageFreeBitmap(bitmap);
    image->setHotSpot(x_hot, y_hot);
    owner->appendControl(image);
    images.push_back({owner, image});
    return image;
  }

  std::vector<std::pair<KrStack *, KrImage *>> images;
};

TEST_F(PaintToolsTest, ShapesComeFromTheImagesOfTheMainStacks) {
  addImage(stack, 108, 3, 2, 2, 1);
  addImage(library, 134, 5, 4, 3, 3);
  KrPaintShapesInitialize();

  const KrPaintShape *brush = KrPaintShapeForTool(kBrushTool);
  ASSERT_NE(brush, nullptr);
  ASSERT_NE(brush->image, nullptr);
  EXPECT_EQ(KrGImageGetWidth(brush->image), 3);
  EXPECT_EQ(KrGImageGetHeight(brush->image), 2);
  EXPECT_EQ(brush->x_hot, 2);
  EXPECT_EQ(brush->y_hot, 1);
  const KrPaintShape *spray = KrPaintShapeForTool(kSprayTool);
  ASSERT_NE(spray->image, nullptr);
  EXPECT_EQ(KrGImageGetWidth(spray->image), 5);
  EXPECT_EQ(spray->x_hot, 3);
  // No stack holds the eraser's image; the pencil has no shape at all.
  EXPECT_EQ(KrPaintShapeForTool(kEraserTool)->image, nullptr);
  EXPECT_EQ(KrPaintShapeForTool(15), nullptr);

  // Starting again without the images leaves no shape behind.
  for (auto [owner, image] : images) {
    owner->removeControl(image);
    delete image;
  }
  images.clear();
  KrPaintShapesInitialize();
  EXPECT_EQ(KrPaintShapeForTool(kBrushTool)->image, nullptr);
  EXPECT_EQ(KrPaintShapeForTool(kSprayTool)->image, nullptr);
}

}  // namespace
