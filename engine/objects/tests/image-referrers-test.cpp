// The objects showing an image are told when its pixels, mirroring or angle
// change and when it goes away: each is listed once, the latest first; one
// that answers false, or is gone, is dropped; the image's end drops them all.
#include <gtest/gtest.h>

#include <vector>

#include "engine/images/tests/image-test-support.h"
#include "engine/objects/image.h"
#include "engine/objects/tests/object-fixture.h"

namespace {

// A button that records what it is told and answers as asked.
class Referrer : public KrButton {
 public:
  bool imageChanged(KrImage *image, bool deleting) override {
    told.push_back(deleting);
    return keep;
  }
  std::vector<bool> told;
  bool keep = true;
};

class ImageReferrersTest : public KrObjectTest {
 protected:
  void TearDown() override {
    delete image;
    delete first;
    delete second;
    KrObjectTest::TearDown();
  }
  void givePixels() {
    KrImageBitmap *bitmap = kr_image_test::MakeBitmap(1, 1, {0xFF000000});
    ASSERT_TRUE(image->setBitmap(bitmap));
    KrImageFreeBitmap(bitmap);
  }

  KrImage *image = make<KrImage>();
  Referrer *first = make<Referrer>();
  Referrer *second = make<Referrer>();
};

TEST_F(ImageReferrersTest, ReferrersAreToldOfChangesUntilTheyLetGo) {
  image->addReferrer(first);
  image->addReferrer(second);
  image->addReferrer(first);
  EXPECT_EQ(image->getReferrerCount(), 2u) << "each is listed once";
  givePixels();
  EXPECT_EQ(first->told, std::vector<bool>{false});
  EXPECT_EQ(second->told, std::vector<bool>{false});
  image->toggleMirror(true);
  image->setAngleProp(90);
  EXPECT_EQ(first->told.size(), 3u);
  // Setting the angle it has changes nothing, and tells nobody.
  image->setAngleProp(450);
  EXPECT_EQ(first->told.size(), 3u);

  second->keep = false;
  image->toggleMirror(true);
  EXPECT_EQ(image->getReferrerCount(), 1u) << "the one that answered false is dropped";
  EXPECT_EQ(second->told.size(), 4u);
  image->toggleMirror(true);
  EXPECT_EQ(second->told.size(), 4u);

  // A referrer that goes away is dropped without being told.
  image->addReferrer(second);
  delete second;
  second = nullptr;
  image->toggleMirror(true);
  EXPECT_EQ(image->getReferrerCount(), 1u);

  // The image's end tells the rest, and they are told no more.
  const size_t before = first->told.size();
  delete image;
  image = nullptr;
  ASSERT_EQ(first->told.size(), before + 1);
  EXPECT_TRUE(first->told.back());
}

}  // namespace
