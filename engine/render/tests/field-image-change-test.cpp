// A field whose text shows an image control follows the image: a new size
// lays the text out again and redraws the field, and an image that goes is
// forgotten, its place taken by the text it stood for.
#include <gtest/gtest.h>

#include <memory>

#include "engine/images/image-bitmap.h"
#include "engine/objects/field.h"
#include "engine/objects/image.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/render/field-drawing.h"
#include "engine/render/tests/font-stand-in.h"
#include "engine/render/tests/layer-fixture.h"

namespace {

class FieldImageChangeTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    fonts = std::make_unique<KrTestFontStandIn>();
    KrRenderInstallFieldDrawing();
    image = add<KrProbe<KrImage>>({0, 0, 10, 8});
    ASSERT_TRUE(image->setNameFromCString("picture"));
    field = add<KrProbe<KrField>>({4, 4, 56, 40});
    field->setFlag(true, kKrFieldFlagDontWrap);
    card->setId(stack->newObjectId());
    KrCardData *entries = nullptr;
    KrCardData *entry = field->findCardData(entries, card->getId(), true);
    // "ab", then the image standing for "x".
    entry->setParagraphs(KrTestMakeParagraph("ab|x:g"));
    field->setCardData(entry, card->getId());
    delete entry;
    card->open();

    update();
    repaints.take();
  }
  void TearDown() override {
    KrRenderRemoveFieldDrawing();
    KrLayerTest::TearDown();
    fonts.reset();
  }

  // New pixels of the width, which tell the image's referrers.
  void resize(uint16_t width) {
    image->setRectangle({0, 0, width, 8});
    KrImageBitmap *bitmap = nullptr;
    ASSERT_TRUE(KrImageBitmapCreate(width, 8, bitmap));
    ASSERT_TRUE(image->setBitmap(bitmap));
    KrImageFreeBitmap(bitmap);
  }

  std::unique_ptr<KrTestFontStandIn> fonts;
  KrImage *image = nullptr;
  KrField *field = nullptr;
};

TEST_F(FieldImageChangeTest, TheTextFollowsTheImageItShows) {
  ASSERT_EQ(field->getTextWidth(), 2 * 2 + 10);
  resize(30);
  EXPECT_EQ(field->getTextWidth(), 2 * 2 + 30) << "laid out again";
  update();
  EXPECT_EQ(repaints.take(), "4,4,56,40") << "and redrawn";

  // The image goes while the field shows it: the block shows its text.
  card->removeControl(image, true);
  stack->removeControl(image);
  std::erase(controls, image);
  delete image;
  image = nullptr;
  EXPECT_EQ(field->getTextWidth(), 3 * 2);
  field->recomputeLayout(true);
  EXPECT_EQ(field->getTextWidth(), 3 * 2);
}

// A field answers false for an image it does not show, so that the image
// lets go of it, and shows nothing while closed.
TEST_F(FieldImageChangeTest, AFieldWithoutTheImageLetsGo) {
  KrImage *other = add<KrProbe<KrImage>>({0, 0, 5, 5});
  EXPECT_FALSE(field->imageChanged(other, false));
  EXPECT_TRUE(field->imageChanged(image, false));
  card->close();
  EXPECT_FALSE(field->imageChanged(image, false));
  card->open();
}

}  // namespace
