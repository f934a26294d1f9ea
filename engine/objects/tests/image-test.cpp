// The image control over real files: imports of files ImageMagick wrote,
// the pixel edits checked against ImageMagick's crop, flip, flop and rotate
// of the same pixels, the pixels lent at the control's size, and image
// files shared by name.
#include "engine/objects/image.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/images/tests/image-test-support.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/tests/drawing-stand-in.h"
#include "engine/objects/tests/image-rep-test-support.h"
#include "engine/runtime/cursor.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/tests/posix-files.h"
#include "foundation/data.h"
#include "foundation/name.h"

namespace {

using kr_image_test::BitmapHolder;
using kr_image_test::CommandOutput;
using kr_image_test::MakeBitmap;
using kr_image_test::RGBA;
using kr_image_test::TempPath;
using kr_image_test::WriteFile;

// A 3 x 2 picture of distinct opaque colours.
const std::vector<uint32_t> kPixels = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF0A0B0C};

class ImageTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTheScreen = KrHeadlessScreenGet();
    KrTheSystem = &system;
    // The shown pixels are drawn from the representation's frames.
    KrImageRepInstallHooks();
  }
  void TearDown() override {
    for (const std::string &path : files) std::remove(path.c_str());
    KrTheSystem = KrSystemNone();
    KrFoundationTest::TearDown();
  }

  // A file ImageMagick wrote from the 3 x 2 pixels, in the format of the
  // name's extension, after the operation when one is given.
  std::string magickFile(const std::string &name, const std::string &operation = "") {
    BitmapHolder source{MakeBitmap(3, 2, kPixels)};
    const std::string raw = TempPath("image.rgba"), path = TempPath(name);
    WriteFile(raw, RGBA(source.bitmap));
    CommandOutput("convert -size 3x2 -depth 8 rgba:'" + raw + "' " + operation + " '" + path + "' && echo ok");
    std::remove(raw.c_str());
    files.push_back(path);
    return path;
  }
  // ImageMagick's pixels of the 3 x 2 picture after the operation.
  std::string magickPixels(const std::string &operation) {
    BitmapHolder source{MakeBitmap(3, 2, kPixels)};
    const std::string raw = TempPath("edit.rgba");
    WriteFile(raw, RGBA(source.bitmap));
    const std::string out = CommandOutput("convert -size 3x2 -depth 8 rgba:'" + raw + "' " + operation + " -depth 8 rgba:-");
    std::remove(raw.c_str());
    return out;
  }
  // The image's pixels as it lends them, as RGBA.
  static std::string Shown(KrImage &image) {
    KrImageBitmap *bitmap;
    if (!image.lockBitmap(bitmap)) return "none";
    const std::string pixels = RGBA(bitmap);
    image.unlockBitmap(bitmap);
    return pixels;
  }
  // An image at (10, 20) showing the 3 x 2 picture.
  static void Fill(KrImage &image) {
    BitmapHolder source{MakeBitmap(3, 2, kPixels)};
    image.setRectangle({10, 20, 0, 0});
    ASSERT_TRUE(image.setBitmap(source.bitmap, true));
  }
  static uint32_t Import(KrImage &image, const std::string &path) {
    KrAutoValue<__KrString> name(KrTestString(path.c_str()));
    KrStream *stream = KrFileOpen(name.get(), 0, false, false, 0);
    if (stream == nullptr) return 99;
    const uint32_t status = image.importFromFiles(name.get(), *stream, nullptr);
    KrStreamClose(stream);
    return status;
  }

  KrPosixSystem system;
  std::vector<std::string> files;
};

// PNG, GIF and JPEG stay encoded and decode when shown; BMP and netpbm are
// decoded at once. Either way the control takes the picture's size and an
// unnamed image the file's name.
TEST_F(ImageTest, ImportedFilesShowTheirPixelsAtTheirSize) {
  struct Case {
    const char *name;
    uint32_t rep_type;
    uint32_t compression;
  };
  const Case kCases[] = {
      {"pic.png", kKrImageRepTypeEncoded, 0x60000},
      {"pic.gif", kKrImageRepTypeEncoded, 0x20000},
      // Formats without a code of their own are stored as painted pixels
      // are: run-length data by default.
      {"pic.bmp", kKrImageRepTypeCompressed, 0},
      {"pic.ppm", kKrImageRepTypeCompressed, 0},
  };
  BitmapHolder source{MakeBitmap(3, 2, kPixels)};
  for (const Case &c : kCases) {
    KrImage image;
    const std::string path = magickFile(c.name);
    ASSERT_EQ(Import(image, path), 0u) << c.name;
    ASSERT_NE(image.getRep(), nullptr);
    EXPECT_EQ(image.getRep()->getType(), c.rep_type) << c.name;
    EXPECT_EQ(image.getRep()->getCompression(), c.compression) << c.name;
    EXPECT_EQ(image.getRectangle().width, 3) << c.name;
    EXPECT_EQ(image.getRectangle().height, 2) << c.name;
    EXPECT_EQ(Shown(image), RGBA(source.bitmap)) << c.name;
    EXPECT_EQ(KrTestText(KrNameGetString(image.getName())), path.substr(path.rfind('/') + 1));
  }
}

TEST_F(ImageTest, AFileOfNoImageLeavesTheImageAsItWas) {
  KrImage image;
  Fill(image);
  const std::string path = TempPath("not-an-image.png");
  WriteFile(path, "this is text, not pixels");
  files.push_back(path);
  KrImageRep *before = image.getRep();
  EXPECT_NE(Import(image, path), 0u);
  EXPECT_EQ(image.getRep(), before);
  EXPECT_EQ(image.getRectangle().width, 3);
}

// Turns are counter-clockwise; ImageMagick turns clockwise. The control
// takes the turned size around its centre, and a crop moves it to the
// rectangle.
TEST_F(ImageTest, EditsMatchImageMagick) {
  struct Case {
    const char *edit;
    const char *magick;
    KrRectangle rectangle;
  };
  const Case kCases[] = {
      {"flop", "-flop", {10, 20, 3, 2}},
      {"flip", "-flip", {10, 20, 3, 2}},
      {"rotate 90", "-rotate 270", {10, 20, 2, 3}},
      {"rotate 180", "-rotate 180", {10, 20, 3, 2}},
      {"rotate 270", "-rotate 90", {10, 20, 2, 3}},
      {"crop right", "-crop 2x2+1+0 +repage", {11, 20, 2, 2}},
      {"crop bottom", "-crop 3x1+0+1 +repage", {10, 21, 3, 1}},
      // Left of the old edge the new column is transparent.
      {"crop wider", "-background none -gravity east -extent 4x2", {9, 20, 4, 2}},
  };
  for (const Case &c : kCases) {
    KrImage image;
    Fill(image);
    const std::string edit = c.edit;
    bool done = false;
    if (edit == "flop" || edit == "flip")
      done = image.flip(edit == "flop");
    else if (edit.rfind("rotate", 0) == 0)
      done = image.rotate(uint32_t(std::stoi(edit.substr(7))));
    else
      done = image.crop(c.rectangle);
    EXPECT_TRUE(done) << c.edit;
    std::string expected = magickPixels(c.magick);
    for (size_t at = 0; at + 3 < expected.size(); at += 4)
      if (expected[at + 3] == 0) expected.replace(at, 4, 4, '\0');
    EXPECT_EQ(Shown(image), expected) << c.edit;
    const KrRectangle got = image.getRectangle();
    EXPECT_EQ(got.x, c.rectangle.x) << c.edit;
    EXPECT_EQ(got.y, c.rectangle.y) << c.edit;
    EXPECT_EQ(got.width, c.rectangle.width) << c.edit;
    EXPECT_EQ(got.height, c.rectangle.height) << c.edit;
  }
}

// A locked location keeps the size: the turned pixels are centred in it.
// Turning pixels that are all transparent leaves them cleared. An image
// without pixels has nothing to edit, though a crop still sizes it.
TEST_F(ImageTest, EditsOfLockedEmptyAndBlankImages) {
  KrImage locked;
  Fill(locked);
  locked.setFlag(true, kKrControlFlagLockLoc);
  ASSERT_TRUE(locked.rotate(90));
  EXPECT_EQ(locked.getRectangle().width, 3);
  EXPECT_EQ(locked.getRectangle().height, 2);

  KrImage blank;
  BitmapHolder clear{MakeBitmap(4, 4, std::vector<uint32_t>(16, 0))};
  ASSERT_TRUE(blank.setBitmap(clear.bitmap, true));
  ASSERT_TRUE(blank.rotate(45));
  EXPECT_EQ(blank.getRectangle().width, 4);
  EXPECT_EQ(Shown(blank), std::string(64, '\0'));

  KrImage empty;
  EXPECT_FALSE(empty.flip(true));
  EXPECT_FALSE(empty.rotate(90));
  EXPECT_FALSE(empty.crop({5, 5, 0, 7}));
  EXPECT_EQ(empty.getRectangle().width, 1);
  EXPECT_EQ(empty.getRectangle().height, 7);
  EXPECT_EQ(Shown(empty), "none");
}

// Lent pixels are those shown: scaled to the control, mirrored, turned.
TEST_F(ImageTest, LentPixelsAreThoseShownAtTheControlsSize) {
  KrImage image;
  Fill(image);
  image.setRectangle({10, 20, 6, 4});
  KrImageBitmap *bitmap;
  ASSERT_TRUE(image.lockBitmap(bitmap));
  EXPECT_EQ(bitmap->width, 6u);
  EXPECT_EQ(KrImageBitmapRow(bitmap, 3)[5], kPixels[5]);
  KrImageBitmap *second;
  EXPECT_FALSE(image.lockBitmap(second)) << "one lock at a time";
  image.unlockBitmap(bitmap);

  image.setRectangle({10, 20, 3, 2});
  image.toggleMirror(true);
  EXPECT_EQ(Shown(image), magickPixels("-flop"));
  image.toggleMirror(true);
  KrImageBitmap *copy;
  ASSERT_TRUE(image.copyBitmap(copy));
  EXPECT_EQ(RGBA(copy), magickPixels(""));
  KrImageFreeBitmap(copy);
  ASSERT_TRUE(image.lockBitmap(bitmap)) << "a copy leaves no lock behind";
  image.unlockBitmap(bitmap);
}

// Turned and resized looks are drawn from the frame through the display
// transform: a right angle and a whole scale land on pixels exactly as
// ImageMagick's rotate and scale put them; any angle fills the control.
TEST_F(ImageTest, LockedPixelsAreTheTurnedAndResizedLook) {
  struct Case {
    const char *name;
    int32_t angle;
    KrRectangle rectangle;
    const char *operation;
  };
  const Case kCases[] = {
      {"quarter turn", 90, {10, 20, 2, 3}, "-rotate -90"},
      {"half turn", 180, {10, 20, 3, 2}, "-rotate 180"},
      {"three quarters", 270, {10, 20, 2, 3}, "-rotate 90"},
      {"twice the size", 0, {10, 20, 6, 4}, "-scale 200%"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    KrImage image;
    Fill(image);
    image.setAngle(c.angle);
    image.setRectangle(c.rectangle);
    EXPECT_EQ(Shown(image), magickPixels(c.operation));
  }

  KrImage turned;
  Fill(turned);
  turned.setAngle(45);
  turned.setRectangle({10, 20, 4, 4});
  KrImageBitmap *bitmap;
  ASSERT_TRUE(turned.lockBitmap(bitmap));
  EXPECT_EQ(bitmap->width, 4u);
  EXPECT_EQ(bitmap->height, 4u);
  EXPECT_EQ(KrImageBitmapGetPixel(bitmap, 0, 0) >> 24, 0u) << "the corners lie outside the turned pixels";
  EXPECT_GT(KrImageBitmapGetPixel(bitmap, 2, 2) >> 24, 0u);
  turned.unlockBitmap(bitmap);

  // At a size of the caller's, premultiplied as asked.
  KrImage half;
  BitmapHolder translucent{MakeBitmap(1, 1, {0x80FF0000})};
  ASSERT_TRUE(half.setBitmap(translucent.bitmap, true));
  const KrPoint size = {3, 2};
  ASSERT_TRUE(half.lockBitmapAtSize(true, true, &size, bitmap));
  EXPECT_EQ(bitmap->width, 3u);
  EXPECT_EQ(bitmap->height, 2u);
  EXPECT_EQ(KrImageBitmapGetPixel(bitmap, 2, 1), KrPixelPremultiply(0x80FF0000));
  half.unlockBitmap(bitmap);
  ASSERT_TRUE(half.lockBitmap(bitmap, true));
  EXPECT_EQ(KrImageBitmapGetPixel(bitmap, 0, 0), KrPixelPremultiply(0x80FF0000)) << "the frame's own pixels";
  half.unlockBitmap(bitmap);
}

// A drawing has no pixels of its own: locking plays it at the size asked.
TEST_F(ImageTest, ADrawingIsLockedAsItPlays) {
  const std::vector<uint8_t> drawing = kr_image_rep_test::RedHalfDrawing(4, 2);
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrDataCreateWithBytes(drawing.data(), uint32_t(drawing.size()), data.out()));
  KrImage image;
  ASSERT_TRUE(image.setTextData(data.get()));
  ASSERT_EQ(image.getCompression(), 0x400000u);
  image.setRectangle({0, 0, 4, 2});
  for (int pass = 0; pass < 2; ++pass) {
    KrImageBitmap *bitmap;
    ASSERT_TRUE(image.lockBitmap(bitmap));
    EXPECT_EQ(KrImageBitmapGetPixel(bitmap, 0, 1), 0xFFFF0000u);
    EXPECT_EQ(KrImageBitmapGetPixel(bitmap, 3, 0) >> 24, 0u);
    image.unlockBitmap(bitmap);
  }
}

// One representation serves every name of a file; a missing file leaves
// the image without pixels but keeps the name.
TEST_F(ImageTest, FilesAreSharedByName) {
  const std::string path = magickFile("shared.png");
  KrAutoValue<__KrString> plain(KrTestString(path.c_str())), prefixed(KrTestString(("FILE:" + path).c_str()));
  KrImageRep *first = nullptr, *second = nullptr;
  ASSERT_TRUE(KrImageRepGetForFilename(plain.get(), nullptr, first));
  ASSERT_TRUE(KrImageRepGetForFilename(prefixed.get(), nullptr, second));
  EXPECT_EQ(first, second);
  uint32_t width = 0, height = 0;
  EXPECT_TRUE(first->getGeometry(width, height));
  EXPECT_EQ(width, 3u);
  first->release();
  second->release();

  KrImage shows, missing;
  EXPECT_TRUE(shows.setFilename(plain.get()));
  EXPECT_TRUE(shows.showsFile());
  EXPECT_EQ(shows.getRep()->getType(), kKrImageRepTypeFile);
  KrAutoValue<__KrString> nowhere(KrTestString((path + ".missing").c_str()));
  EXPECT_FALSE(missing.setFilename(nowhere.get()));
  EXPECT_TRUE(missing.showsFile());
  EXPECT_EQ(missing.getRep(), nullptr);
  EXPECT_EQ(KrTestText(missing.getFileName()), path + ".missing");
  EXPECT_TRUE(missing.setFilename(kKrEmptyString));
  EXPECT_FALSE(missing.showsFile());
}

// A file whose size differs from the image's (changed since the stack was
// saved) gives the image its size around its centre when the image opens,
// unless its location is locked.
TEST_F(ImageTest, OpeningGivesTheImageItsFilesSizeUnlessItsLocationIsLocked) {
  const std::string path = magickFile("sized.png");
  KrAutoValue<__KrString> name(KrTestString(path.c_str()));
  const KrRedrawHooks saved = KrTheRedrawHooks;
  KrTheRedrawHooks = KrTestNoRedraw();
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    KrImage image;
    image.setRectangle({10, 20, 9, 8});
    image.setFlag(locked, kKrControlFlagLockLoc);
    ASSERT_TRUE(image.setFilename(name.get()));
    image.open();
    const KrRectangle shown = image.getRectangle();
    const KrRectangle wanted = locked ? KrRectangle{10, 20, 9, 8} : KrRectangle{13, 23, 3, 2};
    EXPECT_EQ(shown.x, wanted.x);
    EXPECT_EQ(shown.y, wanted.y);
    EXPECT_EQ(shown.width, wanted.width);
    EXPECT_EQ(shown.height, wanted.height);
    image.close();
  }
  KrTheRedrawHooks = saved;
}

// The screen makes cursors of what the image hands it: the pixels shown,
// no larger than a cursor may be, the hot spot from 0 inside them.
class CursorScreen : public KrScreen {
 public:
  CursorScreen() : KrScreen(KeepEngineState{}) {}
  KrCursor *createCursor(const KrImageBitmap *bitmap, int32_t hot_x, int32_t hot_y) override {
    made = std::to_string(bitmap->width) + "x" + std::to_string(bitmap->height) + " at " + std::to_string(hot_x) +
           "," + std::to_string(hot_y);
    corner = KrImageBitmapGetPixel(bitmap, bitmap->width - 1, bitmap->height - 1);
    return reinterpret_cast<KrCursor *>(uintptr_t(1));
  }
  std::string made;
  uint32_t corner = 0;
};

TEST_F(ImageTest, ACursorIsThePixelsShownScaledToTheCursorSizeWithTheHotSpot) {
  struct Case {
    uint16_t width;
    uint16_t height;
    int16_t x_hot;
    int16_t y_hot;
    const char *made;
  };
  const Case kCases[] = {
      {3, 2, 2, 2, "3x2 at 1,1"},
      {300, 150, 101, 51, "128x64 at 42,21"},
      {150, 300, 1, 300, "64x128 at 0,127"},
      {3, 2, 10, -4, "3x2 at 2,0"},
  };
  CursorScreen screen;
  KrTheScreen = &screen;
  const uint32_t saved_size = KrCursorSize;
  KrCursorSize = 128;
  for (const Case &entry : kCases) {
    SCOPED_TRACE(entry.made);
    KrImage image;
    Fill(image);
    image.setRectangle({10, 20, entry.width, entry.height});
    image.setHotSpot(entry.x_hot, entry.y_hot);
    EXPECT_NE(image.createCursor(), nullptr);
    EXPECT_EQ(screen.made, entry.made);
    EXPECT_EQ(screen.corner, kPixels[5]);
  }
  // Translucent pixels, where the screen shows no translucent cursors, are
  // on or off.
  BitmapHolder veiled{MakeBitmap(2, 1, {0x80FF0000, 0x20FF0000})};
  for (const bool alpha : {true, false}) {
    KrColorCursors = KrAlphaCursors = alpha;
    KrImage image;
    ASSERT_TRUE(image.setBitmap(veiled.bitmap, true));
    EXPECT_NE(image.createCursor(), nullptr);
    EXPECT_EQ(screen.corner >> 24, alpha ? 0x20u : 0u);
  }
  KrColorCursors = KrAlphaCursors = false;
  screen.made.clear();
  KrImage empty;
  EXPECT_EQ(empty.createCursor(), nullptr);
  EXPECT_EQ(screen.made, "");
  KrCursorSize = saved_size;
  KrTheScreen = KrHeadlessScreenGet();
}

}  // namespace
