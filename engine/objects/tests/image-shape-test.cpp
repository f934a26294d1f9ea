// An image's place for the pointer and for snapshots: a one-pixel test hits
// a pixel with any alpha and misses a fully transparent one, as the pixels
// show turned and at the control's size; a larger rectangle, a selected
// image or one without pixels hits its whole rectangle; the shape is the
// pixels' mask only when some are transparent.
#include <gtest/gtest.h>

#include "engine/images/tests/image-test-support.h"
#include "engine/objects/image.h"
#include "engine/objects/tests/object-fixture.h"

namespace {

class ImageShapeTest : public KrObjectTest {
 protected:
  void TearDown() override {
    delete image;
    KrObjectTest::TearDown();
  }
  void give(uint32_t width, uint32_t height, const std::vector<uint32_t> &pixels, KrRectangle rectangle) {
    KrImageBitmap *bitmap = kr_image_test::MakeBitmap(width, height, pixels);
    ASSERT_TRUE(image->setBitmap(bitmap));
    KrImageFreeBitmap(bitmap);
    image->setRectangle(rectangle);
  }

  KrImage *image = make<KrImage>();
};

TEST_F(ImageShapeTest, APixelHitsWhereItsAlphaIsNotZero) {
  // Left column opaque, the middle alpha 1, the right clear.
  give(3, 1, {0xFF112233, 0x01000000, 0x00FFFFFF}, {10, 20, 3, 1});
  struct Case {
    KrRectangle rectangle;
    bool hit;
  };
  const Case kCases[] = {
      {{10, 20, 1, 1}, true},  {{11, 20, 1, 1}, true}, {{12, 20, 1, 1}, false},
      {{13, 20, 1, 1}, false}, {{9, 20, 1, 1}, false}, {{12, 20, 2, 1}, true},
  };
  for (const Case &c : kCases)
    EXPECT_EQ(image->intersectsRect(c.rectangle), c.hit) << c.rectangle.x << " " << c.rectangle.width;
  // Turned half round, the clear pixel is on the left.
  image->setAngle(180);
  EXPECT_FALSE(image->intersectsRect({10, 20, 1, 1}));
  EXPECT_TRUE(image->intersectsRect({12, 20, 1, 1}));
  // A quarter turn anticlockwise on a 1 x 3 control: the clear pixel on
  // top, the opaque one at the bottom.
  image->setAngle(90);
  image->setRectangle({10, 20, 1, 3});
  EXPECT_FALSE(image->intersectsRect({10, 20, 1, 1}));
  EXPECT_TRUE(image->intersectsRect({10, 21, 1, 1}));
  EXPECT_TRUE(image->intersectsRect({10, 22, 1, 1}));
  image->setRectangle({10, 20, 3, 1});
  image->setAngle(0);
  // Selected for editing, the whole rectangle answers.
  image->setExtraFlag(true, kKrControlStateSelected);
  EXPECT_TRUE(image->intersectsRect({12, 20, 1, 1}));
  image->setExtraFlag(false, kKrControlStateSelected);
  // Hidden, nothing answers.
  image->setFlag(false, kKrObjectFlagVisible);
  EXPECT_FALSE(image->intersectsRect({10, 20, 1, 1}));
}

TEST_F(ImageShapeTest, TheShapeIsTheMaskOnlyWhereSomePixelsAreTransparent) {
  struct Case {
    std::vector<uint32_t> pixels;
    bool border;
    uint32_t kind;
  };
  const Case kCases[] = {
      {{0xFF000000, 0x00000000}, false, kKrObjectShapeMask},
      {{0xFF000000, 0xFFFFFFFF}, false, kKrObjectShapeSolid},
      {{0xFF000000, 0x00000000}, true, kKrObjectShapeRectangle},
  };
  for (const Case &c : kCases) {
    give(2, 1, c.pixels, {4, 5, 2, 1});
    image->setFlag(c.border, kKrObjectFlagShowBorder);
    KrObjectShape shape{};
    ASSERT_TRUE(image->lockShape(shape));
    EXPECT_EQ(shape.kind, c.kind);
    EXPECT_EQ(shape.rectangle.x, 4);
    if (c.kind == kKrObjectShapeMask) {
      ASSERT_NE(shape.mask, nullptr);
      EXPECT_EQ(shape.origin.x, 4);
      EXPECT_EQ(shape.origin.y, 5);
      EXPECT_EQ(shape.mask->width, 2u);
    }
    image->unlockShape(shape);
    EXPECT_EQ(shape.mask, nullptr);
  }
  // Without pixels the plain rectangle.
  KrImage *empty = make<KrImage>();
  KrObjectShape shape{};
  ASSERT_TRUE(empty->lockShape(shape));
  EXPECT_EQ(shape.kind, kKrObjectShapeRectangle);
  empty->setRectangle({0, 0, 2, 2});
  EXPECT_TRUE(empty->intersectsRect({1, 1, 1, 1}));
  delete empty;
}

}  // namespace
