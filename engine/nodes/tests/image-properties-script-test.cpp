// The image properties as scripts use them, on a card holding the image "P"
// of a 3 x 2 picture: settings kept in range, the pixel data read and
// written back unchanged, and a refused value reported with its number.
#include <gtest/gtest.h>

#include <string>

#include "engine/images/tests/image-test-support.h"
#include "engine/nodes/nodes.h"
#include "engine/nodes/tests/statement-cases.h"
#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/objects/image.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/script/chunk-object-hooks.h"

namespace {

using kr_image_test::BitmapHolder;
using kr_image_test::MakeBitmap;
using kr_image_test::RGBA;

// Runs short scripts against an image control and checks the result through the C++ getters. The
// fixture builds a stack, a card and the image for each test. `run()` wraps statements in a
// handler on the card and sends it the message, while `shown()` reads the pixels back as a string,
// so script effects can be compared from outside the script.
const std::vector<uint32_t> kPixels = {0xFF102030, 0x80405060, 0xFF708090, 0x00A0B0C0, 0xFFD0E0F0, 0xFF0A0B0C};

class ImagePropertiesScriptTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    KrNodesInstall();
    home = makeStack("Home");
    page = makeCard(home);
    home->setCard(page);
    KrDefaultStack.setObject(home);
    picture = makeControl<KrImage>(home, "P");
    BitmapHolder source{MakeBitmap(3, 2, kPixels)};
    picture->setRectangle({10, 20, 0, 0});
    EXPECT_TRUE(picture->setBitmap(source.bitmap, true));
    page->appendControl(picture);
  }
  // The hooks are globals that outlive the fixture, so they are reset before the base teardown.
  void TearDown() override {
    KrTheStatementFactory = {};
    KrTheChunkObjectHooks = {};
    KrTheChunkObjectPut = nullptr;
    KrCardTest::TearDown();
  }
  // "" when the handler ran, else the codes it reported.
  std::string run(const std::string &statements) {
    // Errors and queued messages are emptied first, so the codes returned belong to this run
    // alone.
    KrExecErrors->clear();
    screen.queued.clear();
    setScript(page, ("on t\n" + statements + "\nend t\n").c_str());
    return send(page, "t") != kKrExecStatusError ? "" : KrTestReportedCodes(screen);
  }
  std::string shown() {
    KrImageBitmap *bitmap;
    // Unlocking happens only after a successful lock.
    if (!picture->lockBitmap(bitmap)) return "none";
    const std::string pixels = RGBA(bitmap);
    picture->unlockBitmap(bitmap);
    return pixels;
  }

  KrTestStack *home;
  KrCard *page;
  KrImage *picture;
};

TEST_F(ImagePropertiesScriptTest, ScriptsReadAndSetTheImage) {
  // Angles wrap: -90 + 360 gives 270. The hot spot counts from 1 and is clamped to the 3 x 2
  // picture, so 9,0 becomes 3,1.
  EXPECT_EQ(run("set the angle of image \"P\" to -90\nset the hotSpot of image \"P\" to 9,0"), "");
  EXPECT_EQ(picture->getAngle(), 270);
  EXPECT_EQ(picture->getXHot(), 3);
  EXPECT_EQ(picture->getYHot(), 1);
  EXPECT_EQ(run("set the angle of image \"P\" to 0"), "");
  const std::string before = shown();
  EXPECT_EQ(run("put the imageData of image \"P\" into d\nput the alphaData of image \"P\" into a\n"
                "set the imageData of image \"P\" to d\nset the alphaData of image \"P\" to a"),
            "");
  EXPECT_EQ(shown(), before);
  // With a formatted width of 3 the condition is false and the hot spot stays at 3; any other
  // width would move it to 2.
  EXPECT_EQ(run("if the formattedWidth of image \"P\" is not 3 then set the hotSpot of image \"P\" to 2,2"), "");
  EXPECT_EQ(picture->getXHot(), 3);
  const std::string refused = run("set the resizeQuality of image \"P\" to \"fine\"");
  EXPECT_NE(refused.find("855"), std::string::npos) << refused;
  EXPECT_EQ(picture->getResizeQuality(), 0);
}

}  // namespace
