// crop, flip and rotate, and the image properties, in scripts of a card
// holding the image "P" of a 3 x 2 picture at (10, 20), the image "F" that
// shows a file, and the button "B": each parse error, the refusals with
// their numbers, and the pixels each form leaves.
#include "engine/nodes/image-command-nodes.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/images/tests/image-test-support.h"
#include "engine/nodes/tests/nodes-card-fixture.h"
#include "engine/nodes/tests/statement-cases.h"
#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/objects/image.h"

namespace {

using kr_image_test::BitmapHolder;
using kr_image_test::MakeBitmap;
using kr_image_test::RGBA;

const KrStatementCase kParseCases[] = {
    {"crop", "73"},           {"crop image", "72"},        {"crop image 1 to", "73"},
    {"flip", "133"},          {"flip image 1", "134"},     {"flip image 1 sideways", "134"},
    {"rotate", "353"},        {"rotate image", "352"},     {"rotate image 1 by", "353"},
};

using ImageCommandParseTest = KrStackNodesTest;

TEST_F(ImageCommandParseTest, EachParseErrorHasItsNumber) {
  KrTestExpectEachParseEnds(kParseCases, std::size(kParseCases), [this](const std::string &s) { return errors(s); });
  for (const char *statement :
       {"crop to 0,0,10,10", "crop image 1 to 0,0,10,10", "crop image 1 0,0,10,10", "flip horizontal", "flip up",
        "flip image 1 left", "flip button 1 down", "rotate by 90", "rotate 90", "rotate image 1 by -90",
        "rotate image 1 45"})
    EXPECT_EQ(errors(statement), "") << statement;
}

// A 3 x 2 picture of distinct opaque colours.
const std::vector<uint32_t> kPixels = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF0A0B0C};

class ImageCommandRunTest : public KrNodesCardTest {
 protected:
  void SetUp() override {
    KrNodesCardTest::SetUp();
    picture = addImage("P");
    shows_file = addImage("F");
    KrAutoValue<__KrString> missing(KrTestString("/nowhere/at/all.png"));
    EXPECT_FALSE(shows_file->setFilename(missing.get()));
    page->appendControl(makeButton(home, "B"));
  }
  void TearDown() override {
    KrActiveImage.clear();
    KrNodesCardTest::TearDown();
  }
  KrImage *addImage(const char *name) {
    KrImage *image = makeControl<KrImage>(home, name);
    BitmapHolder source{MakeBitmap(3, 2, kPixels)};
    image->setRectangle({10, 20, 0, 0});
    EXPECT_TRUE(image->setBitmap(source.bitmap, true));
    page->appendControl(image);
    return image;
  }
  // "" when the statement ran, else "error" and the codes it reported.
  std::string run(const std::string &statement) {
    KrExecErrors->clear();
    screen.queued.clear();
    setScript(page, ("on t\n" + statement + "\nend t\n").c_str());
    return send(page, "t") != kKrExecStatusError ? "" : KrTestReportedCodes(screen);
  }
  static std::string Shown(KrImage *image) {
    KrImageBitmap *bitmap;
    if (!image->lockBitmap(bitmap)) return "none";
    const std::string pixels = RGBA(bitmap);
    image->unlockBitmap(bitmap);
    return pixels;
  }

  KrImage *picture;
  KrImage *shows_file;
};

// Each refusal gives its own number last, before those of the handler
// around it, and leaves the picture alone.
TEST_F(ImageCommandRunTest, RefusalsHaveTheirNumbers) {
  const KrStatementCase kCases[] = {
      {"crop image \"Nowhere\" to 0,0,1,1", " 136"}, {"crop image \"F\" to 0,0,1,1", " 136"},
      {"crop image \"P\" to \"wide\"", " 137"},     {"flip button \"B\" horizontal", " 211"},
      {"flip image \"Nowhere\" vertical", " 210"}, {"rotate image \"Nowhere\" by 90", " 514"},
      {"rotate image \"F\" by 90", " 514"},        {"rotate image \"P\" by \"far\"", " 515"},
      {"rotate by \"far\"", " 515"},
  };
  const std::string before = Shown(picture);
  const std::string kHandler = " 241 353";
  for (const KrStatementCase &c : kCases) {
    std::string got = run(c.statement);
    if (got.size() > kHandler.size() && got.compare(got.size() - kHandler.size(), kHandler.size(), kHandler) == 0)
      got.resize(got.size() - kHandler.size());
    const std::string expected = c.expected;
    EXPECT_TRUE(got.size() >= expected.size() && got.compare(got.size() - expected.size(), expected.size(), expected) == 0)
        << c.statement << " gave " << got;
    EXPECT_EQ(Shown(picture), before) << c.statement;
  }
}

TEST_F(ImageCommandRunTest, EachFormLeavesItsPixels) {
  KrImage *reference = addImage("R");
  // Without an image crop does nothing, not even evaluate its rectangle.
  const std::string before = Shown(picture);
  EXPECT_EQ(run("crop to 0,0,\"wide\",10"), "");
  EXPECT_EQ(run("rotate image \"P\" by 720"), "");
  EXPECT_EQ(run("rotate by 90"), "") << "no image is being edited";
  EXPECT_EQ(Shown(picture), before);

  ASSERT_TRUE(reference->rotate(270));
  EXPECT_EQ(run("rotate image \"P\" by -90"), "");
  EXPECT_EQ(Shown(picture), Shown(reference));

  ASSERT_TRUE(reference->flip(true));
  EXPECT_EQ(run("flip image \"P\" left"), "");
  EXPECT_EQ(Shown(picture), Shown(reference));
  EXPECT_EQ(KrActiveImage.get(), nullptr) << "the flip's edit is finished";

  // The rectangle is left, top, right and bottom on the card.
  EXPECT_EQ(run("crop image \"P\" to 10,21,12,23"), "");
  const KrRectangle cropped = picture->getRectangle();
  EXPECT_EQ(cropped.y, 21);
  EXPECT_EQ(cropped.width, 2);
  EXPECT_EQ(cropped.height, 2);

  // A picture that shows a file is mirrored where it is drawn.
  EXPECT_EQ(run("flip image \"F\" vertical"), "");
  EXPECT_TRUE(shows_file->isMirrored(false));
  EXPECT_FALSE(shows_file->isMirrored(true));

  // The image being edited is flipped and turned without being named.
  KrActiveImage.set(reference);
  const std::string edited = Shown(reference);
  EXPECT_EQ(run("flip horizontal"), "");
  EXPECT_NE(Shown(reference), edited);
  EXPECT_EQ(run("flip right"), "");
  EXPECT_EQ(Shown(reference), edited);
  EXPECT_EQ(run("rotate by 180"), "");
  EXPECT_EQ(reference->getRectangle().width, 2);
}

// The image's properties as scripts set and read them: settings kept in
// range, the pixel data read and written back unchanged, and a refused value
// reported with its number.
TEST_F(ImageCommandRunTest, ScriptsReadAndSetTheImagesProperties) {
  EXPECT_EQ(run("set the angle of image \"P\" to -90\nset the hotSpot of image \"P\" to 9,0"), "");
  EXPECT_EQ(picture->getAngle(), 270);
  EXPECT_EQ(picture->getXHot(), 3);
  EXPECT_EQ(picture->getYHot(), 1);
  EXPECT_EQ(run("set the angle of image \"P\" to 0"), "");
  const std::string before = Shown(picture);
  EXPECT_EQ(run("put the imageData of image \"P\" into d\nput the alphaData of image \"P\" into a\n"
                "set the imageData of image \"P\" to d\nset the alphaData of image \"P\" to a"),
            "");
  EXPECT_EQ(Shown(picture), before);
  EXPECT_EQ(run("if the formattedWidth of image \"P\" is not 3 then set the hotSpot of image \"P\" to 2,2"), "");
  EXPECT_EQ(picture->getXHot(), 3);
  const std::string refused = run("set the resizeQuality of image \"P\" to \"fine\"");
  EXPECT_NE(refused.find("855"), std::string::npos) << refused;
  EXPECT_EQ(picture->getResizeQuality(), 0);
}

}  // namespace
