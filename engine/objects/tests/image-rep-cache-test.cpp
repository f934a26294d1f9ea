// The representations of image files as a cache: a file named by several
// images is read and decoded once; a file changed on disk is read afresh
// for whoever names it next while the old pixels stay with their holders;
// and decoded frames past the cache's limit are dropped oldest first, unless
// they are lent out, and decode again when asked for.
#include <gtest/gtest.h>

#include <string>

#include "engine/images/image-bitmap.h"
#include "engine/images/tests/image-test-support.h"
#include "engine/objects/image-cache.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/tests/posix-files.h"

namespace {

using kr_image_test::CommandOutput;
using kr_image_test::TempPath;

class ImageRepCacheTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTheScreen = KrHeadlessScreenGet();
    KrTheSystem = &system;
    KrImageCacheReset();
  }
  void TearDown() override {
    for (const std::string &path : files) std::remove(path.c_str());
    KrImageCacheReset();
    KrTheSystem = KrSystemNone();
    KrFoundationTest::TearDown();
  }
  // A PNG of the size in one colour, written by ImageMagick at the path.
  void writePNG(const std::string &path, uint32_t width, uint32_t height, const char *colour) {
    CommandOutput("convert -size " + std::to_string(width) + "x" + std::to_string(height) + " xc:'" + colour + "' '" +
                  path + "' && echo ok");
    files.push_back(path);
  }
  static uint32_t firstPixel(KrImageRep *rep) {
    KrImageBitmap *bitmap;
    if (!rep->lockBitmapFrame(0, bitmap)) return 0;
    const uint32_t pixel = KrImageBitmapGetPixel(bitmap, 0, 0);
    rep->unlockBitmapFrame(0, bitmap);
    return pixel;
  }
  // What a decoded frame of the size counts in the cache.
  static uint32_t frameBytes(uint32_t width, uint32_t height) { return width * 4 * height + 40; }

  KrPosixSystem system;
  std::vector<std::string> files;
};

TEST_F(ImageRepCacheTest, AFileIsDecodedOnceAndAChangedFileIsReadAfresh) {
  const std::string path = TempPath("cached.png");
  writePNG(path, 6, 4, "#ff0000");
  KrAutoValue<__KrString> name(KrTestString(path.c_str()));
  KrImage first, second;
  ASSERT_TRUE(first.setFilename(name.get()));
  ASSERT_TRUE(second.setFilename(name.get()));
  EXPECT_EQ(first.getRep(), second.getRep());
  EXPECT_EQ(firstPixel(first.getRep()), 0xFFFF0000u);
  EXPECT_EQ(firstPixel(second.getRep()), 0xFFFF0000u);
  EXPECT_EQ(KrImageCacheUsage, frameBytes(6, 4)) << "one decoded frame for both images";

  writePNG(path, 3, 2, "#0000ff");
  KrImage third;
  ASSERT_TRUE(third.setFilename(name.get()));
  EXPECT_NE(third.getRep(), first.getRep());
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(third.getRepGeometry(width, height));
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(firstPixel(third.getRep()), 0xFF0000FFu);
  EXPECT_EQ(firstPixel(first.getRep()), 0xFFFF0000u) << "the old pixels stay with their holders";
  // The new file is the one shared from now on.
  KrImage fourth;
  ASSERT_TRUE(fourth.setFilename(name.get()));
  EXPECT_EQ(fourth.getRep(), third.getRep());
}

TEST_F(ImageRepCacheTest, FramesPastTheLimitAreDroppedOldestFirstUnlessLent) {
  const std::string older = TempPath("older.png"), newer = TempPath("newer.png"), newest = TempPath("newest.png");
  writePNG(older, 10, 10, "#00ff00");
  writePNG(newer, 20, 10, "#00ff00");
  writePNG(newest, 5, 5, "#00ff00");
  KrImageRep *reps[3] = {};
  const std::string *paths[] = {&older, &newer, &newest};
  for (int index = 0; index < 3; ++index) {
    KrAutoValue<__KrString> name(KrTestString(paths[index]->c_str()));
    ASSERT_TRUE(KrImageRepGetForFilename(name.get(), nullptr, reps[index]));
  }
  firstPixel(reps[0]);
  KrImageBitmap *lent;
  ASSERT_TRUE(reps[1]->lockBitmapFrame(0, lent));
  // A lent bitmap counts once it is given back and kept as an image.
  EXPECT_EQ(KrImageCacheUsage, frameBytes(10, 10));
  // Room for the newest frame alone: decoding it drops the older one, and
  // the lent bitmap stays whole.
  KrImageCacheLimit = frameBytes(5, 5);
  EXPECT_EQ(firstPixel(reps[2]), 0xFF00FF00u);
  EXPECT_EQ(KrImageCacheUsage, frameBytes(5, 5));
  EXPECT_EQ(KrImageBitmapGetPixel(lent, 19, 9), 0xFF00FF00u);
  KrImageCacheLimit = frameBytes(20, 10) + frameBytes(5, 5);
  reps[1]->unlockBitmapFrame(0, lent);
  // The dropped frame decodes again, and the geometry is still known.
  uint32_t width = 0, height = 0;
  EXPECT_TRUE(reps[0]->getGeometry(width, height));
  EXPECT_EQ(width, 10u);
  EXPECT_EQ(firstPixel(reps[0]), 0xFF00FF00u);
  EXPECT_LE(KrImageCacheUsage, frameBytes(20, 10) + frameBytes(10, 10));
  for (KrImageRep *rep : reps) rep->release();
  EXPECT_EQ(KrImageCacheUsage, 0u);
}

}  // namespace
