// The image control's properties on real pixels: the table of rows with
// their clamps, normal forms and read-only answers; the file shown and the
// result for one that cannot be opened; and the pixel data exchanged with
// scripts (image, alpha and mask data, and the stored file bytes), checked
// against PNG files ImageMagick wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/images/image-bitmap.h"
#include "engine/images/image-compressed.h"
#include "engine/images/image-export.h"
#include "engine/images/tests/image-test-support.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/tests/property-fixture.h"
#include "engine/objects/tests/property-table-walk.h"
#include "engine/runtime/tests/posix-files.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/name.h"

namespace {

using kr_image_test::CommandOutput;
using kr_image_test::ReadFile;
using kr_image_test::TempPath;

class ImagePropertiesTest : public KrPropertyTest {
 protected:
  void SetUp() override {
    KrPropertyTest::SetUp();
    home = makeStack("Home");
    makeCard(home);
    image = makeControl<KrImage>(home, "Picture");
    KrTheSystem = &system;
  }
  void TearDown() override {
    KrTheSystem = KrSystemNone();
    for (const std::string &path : files) std::remove(path.c_str());
    KrPropertyTest::TearDown();
  }

  // Gives the image the pixels, width x height, at its size.
  void givePixels(uint32_t width, uint32_t height, const std::vector<uint32_t> &pixels) {
    KrImageBitmap *bitmap = kr_image_test::MakeBitmap(width, height, pixels);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(image->setBitmap(bitmap, true));
    KrImageFreeBitmap(bitmap);
  }
  // A PNG ImageMagick made of the pixel description.
  std::string magickPNG(const std::string &name, const std::string &arguments) {
    const std::string path = TempPath(name);
    files.push_back(path);
    CommandOutput("convert " + arguments + " '" + path + "' && echo ok");
    return ReadFile(path);
  }
  // The result as text: empty, or the text set into it.
  static std::string result() {
    if (Krresult == nullptr) return "<none>";
    const KrExecValue &value = Krresult->value;
    if (!KrExecValueIsReference(value) || value.valueref == nullptr) return "";
    return KrValueGetTypeCode(value.valueref) == kKrValueTypeCodeString
               ? KrTestText(static_cast<__KrString *>(value.valueref))
               : "<not text>";
  }

  // The keys of the array property, comma separated.
  std::string keysOf(KrObject *object, const char *word) {
    KrAutoValue<__KrArray> array;
    if (!object->getArrayProp(context, 0, idOf(word), false, array.out())) return "<" + takeErrors() + ">";
    return std::to_string(KrArrayGetCount(array.get()));
  }

  KrPosixSystem system;
  KrTestStack *home = nullptr;
  KrImage *image = nullptr;
  std::vector<std::string> files;
};

TEST_F(ImagePropertiesTest, TheTableReadsSetsAndRefusesAsTheImageAllows) {
  givePixels(4, 3, std::vector<uint32_t>(12, 0xFF336699));
  KrPropertyWalker walker(context);
  const KrPropertyWalkRow kRows[] = {
      {"xhot", "3"},
      {"yhot", "2"},
      // The hot spot stays inside the pixels.
      {"xhot", "9", "4"},
      {"yhot", "0", "1"},
      {"hotspot", "2,3"},
      {"hotspot", "0,0", "1,1"},
      {"hotspot", "9,9", "4,3"},
      {"angle", "90"},
      {"angle", "-90", "270"},
      {"angle", "725", "5"},
      {"resizequality", "good", nullptr, "fine", "855,0,0"},
      {"resizequality", "best"},
      {"repeatcount", "3"},
      {"repeatcount", "-1"},
      {"dontdither", "true"},
      {"palindromeframes", "true"},
      {"constantmask", "true"},
      {"alwaysbuffer", "true"},
      // One frame: the current frame stays 1.
      {"currentframe", "5", "1"},
      {"imagepixmapid", "7", "0"},
      {"maskpixmapid", "7", "0"},
      {"framecount"},
      {"formattedwidth"},
      {"formattedheight"},
      {"size"},
      {"paintcompression"},
  };
  walker.walk(image, kRows);
  EXPECT_EQ(get(image, "framecount"), "0");
  EXPECT_EQ(get(image, "formattedwidth"), "4");
  EXPECT_EQ(get(image, "formattedheight"), "3");
  EXPECT_EQ(get(image, "paintcompression"), "rle");
  EXPECT_EQ(get(image, "filename"), "");
  // A stored repeat count is flagged; a negative one is not stored.
  EXPECT_EQ(set(image, "repeatcount", "2"), "");
  EXPECT_TRUE(image->getFlag(kKrImageFlagRepeatCountStored));
  EXPECT_EQ(set(image, "repeatcount", "-1"), "");
  EXPECT_FALSE(image->getFlag(kKrImageFlagRepeatCountStored));
  // Setting the angle to what it is changes nothing; 720 on 90 gives 0.
  EXPECT_EQ(set(image, "angle", "90"), "");
  EXPECT_EQ(set(image, "angle", "720"), "");
  EXPECT_EQ(get(image, "angle"), "0");
  EXPECT_FALSE(image->getFlag(kKrImageFlagAngleStored));
}

TEST_F(ImagePropertiesTest, CentreRectangleMagnifyAndMetadata) {
  givePixels(4, 3, std::vector<uint32_t>(12, 0xFF336699));
  KrPropertyWalker walker(context);
  const KrPropertyWalkRow kRows[] = {
      {"centerrect", "1,2,3,4"},
      // Left and top below 1 become 0; the width and height stay.
      {"centerrect", "-5,0,3,4", "0,0,8,4"},
      {"centerrectangle", "", ""},
      {"magnify", "true"},
      {"magnify", "false"},
  };
  walker.walk(image, kRows);
  EXPECT_FALSE(image->hasCenterRect());
  ASSERT_EQ(set(image, "magnify", "true"), "");
  EXPECT_TRUE(image->isMagnifying());
  const uint32_t opens = image->getOpenCount();
  image->open();
  while (image->isOpen()) image->close();
  EXPECT_FALSE(image->isMagnifying()) << "closing stops magnifying";
  for (uint32_t count = 0; count < opens; ++count) image->open();

  // Painted pixels carry no metadata; a PNG that gives a density does.
  EXPECT_EQ(keysOf(image, "metadata"), "0");
  EXPECT_EQ(getKeyed(image, "metadata", "density"), "");
  const std::string png = magickPNG("dense.png", "-size 2x2 xc:red -units PixelsPerInch -density 144");
  ASSERT_FALSE(png.empty());
  ASSERT_EQ(setData(image, "text", png), "");
  EXPECT_EQ(keysOf(image, "metadata"), "1");
  EXPECT_EQ(getKeyed(image, "metadata", "Density"), "144");
  EXPECT_EQ(getKeyed(image, "metadata", "gamma"), "");
  image->setRep(nullptr);
  EXPECT_EQ(keysOf(image, "metadata"), "0");
}

// Run-length data of a few colours is one plane per colour: its size is
// theirs and its text the first.
TEST_F(ImagePropertiesTest, RunLengthPlanesGiveTheSizeAndText) {
  givePixels(3, 1, {0xFFFF0000, 0xFF00FF00, 0xFFFF0000});
  const KrCompressedBitmap *stored = KrImage::getRunLengthData(image->getRep());
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->data, nullptr);
  ASSERT_EQ(stored->plane_count, 2u);
  EXPECT_EQ(get(image, "size"), std::to_string(stored->plane_sizes[0] + stored->plane_sizes[1]));
  EXPECT_EQ(getData(image, "text"), std::string(reinterpret_cast<const char *>(stored->planes[0]), stored->plane_sizes[0]));
}

TEST_F(ImagePropertiesTest, AFileThatCannotBeOpenedEmptiesTheImageAndSaysSo) {
  givePixels(2, 2, std::vector<uint32_t>(4, 0xFF000000));
  const std::string png = magickPNG("shown.png", "-size 5x3 xc:'#ff0000'");
  const std::string shown = files.back();
  ASSERT_EQ(set(image, "filename", shown.c_str()), "");
  EXPECT_EQ(result(), "");
  EXPECT_EQ(get(image, "filename"), shown);
  EXPECT_EQ(image->getRectangle().width, 5) << "the control takes the file's size";
  EXPECT_EQ(get(image, "text"), "") << "a file's bytes are not the image's own";

  ASSERT_EQ(set(image, "filename", "/nowhere/missing.png"), "");
  EXPECT_EQ(result(), "could not open image");
  EXPECT_EQ(get(image, "filename"), "/nowhere/missing.png");
  EXPECT_EQ(image->getRep(), nullptr);
  ASSERT_EQ(set(image, "filename", ""), "");
  EXPECT_EQ(result(), "");
  EXPECT_EQ(get(image, "filename"), "");
}

TEST_F(ImagePropertiesTest, PixelDataGoesOutAsArgbAlphaAndMaskBytes) {
  // Red opaque and blue half transparent, unpremultiplied.
  givePixels(2, 1, {0xFFFF0000, 0x800000FF});
  EXPECT_EQ(getData(image, "imagedata"), std::string("\xFF\xFF\x00\x00\x80\x00\x00\xFF", 8));
  EXPECT_EQ(getData(image, "alphadata"), std::string("\xFF\x80", 2));
  EXPECT_EQ(getData(image, "maskdata"), std::string("\xFF\xFF", 2));
  // Without pixels every byte is 0, at the control's size.
  KrImage *empty = makeControl<KrImage>(home, "Empty");
  empty->setRectangle({0, 0, 3, 2});
  EXPECT_EQ(getData(empty, "imagedata"), std::string(24, '\0'));
  EXPECT_EQ(getData(empty, "maskdata"), std::string(6, '\0'));
}

TEST_F(ImagePropertiesTest, PixelDataComesInByWholeRowsAndPixels) {
  struct Case {
    const char *name;
    const char *property;
    std::string bytes;
    std::string imagedata;  // of the 2 x 2 image afterwards
  };
  const std::string red(std::string("\xFF\xFF\x00\x00", 4));
  const std::string before = red + red + red + red;
  const Case kCases[] = {
      // 4 bytes over 2 rows give 2 bytes a row: less than one pixel.
      {"too short for a pixel", "imagedata", std::string(4, '\x11'), before},
      // The first byte of each pixel is ignored; the alpha stays.
      {"whole", "imagedata", std::string("\x00\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00\x10\x20\x30", 16),
       std::string("\xFF\x00\x00\xFF\xFF\x00\xFF\x00\xFF\xFF\x00\x00\xFF\x10\x20\x30", 16)},
      // One pixel a row: the second column stays red.
      {"half rows", "imagedata", std::string("\x00\x00\xFF\x00\x00\x00\x00\xFF", 8),
       std::string("\xFF\x00\xFF\x00", 4) + red + std::string("\xFF\x00\x00\xFF", 4) + red},
      // The stored forms keep no colour under a fully transparent pixel.
      {"alpha", "alphadata", std::string("\x00\x40\x80\xFF", 4),
       std::string("\x00\x00\x00\x00\x40\xFF\x00\x00\x80\xFF\x00\x00", 12) + red},
      {"mask off", "maskdata", std::string(4, '\0'), std::string(16, '\0')},
      {"mask", "maskdata", std::string("\x00\x07\xFF\x01", 4), std::string(4, '\0') + red + red + red},
      {"empty", "alphadata", "", before},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    givePixels(2, 2, std::vector<uint32_t>(4, 0xFFFF0000));
    ASSERT_EQ(setData(image, c.property, c.bytes), "");
    EXPECT_EQ(getData(image, "imagedata"), c.imagedata);
  }
  // An image without pixels starts from opaque black.
  KrImage *empty = makeControl<KrImage>(home, "Empty");
  empty->setRectangle({0, 0, 1, 1});
  ASSERT_EQ(setData(empty, "alphadata", std::string("\x40", 1)), "");
  EXPECT_EQ(getData(empty, "imagedata"), std::string("\x40\x00\x00\x00", 4));
}

TEST_F(ImagePropertiesTest, TextIsTheStoredFileBytes) {
  const std::string png = magickPNG("text.png", "-size 3x2 xc:'#00ff00' -alpha on");
  ASSERT_FALSE(png.empty());
  ASSERT_EQ(setData(image, "text", png), "");
  EXPECT_EQ(getData(image, "text"), png);
  EXPECT_EQ(get(image, "size"), std::to_string(png.size()));
  EXPECT_EQ(get(image, "paintcompression"), "png");
  EXPECT_EQ(image->getRectangle().width, 3);
  EXPECT_EQ(image->getRectangle().height, 2);
  EXPECT_EQ(getData(image, "imagedata").substr(0, 4), std::string("\xFF\x00\xFF\x00", 4));

  // Bytes of no image are refused and change nothing.
  EXPECT_NE(setData(image, "text", "no image at all"), "");
  EXPECT_EQ(getData(image, "text"), png);
  // Empty text drops the pixels.
  ASSERT_EQ(setData(image, "text", ""), "");
  EXPECT_EQ(image->getRep(), nullptr);
  EXPECT_EQ(getData(image, "text"), "");
  // Painted pixels give their stored run-length data: one colour, one
  // plane.
  givePixels(1, 1, {0xFF000000});
  const KrCompressedBitmap *stored = KrImage::getRunLengthData(image->getRep());
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->plane_count, 1u);
  EXPECT_EQ(getData(image, "text"), std::string(reinterpret_cast<const char *>(stored->planes[0]), stored->plane_sizes[0]));
}

}  // namespace
