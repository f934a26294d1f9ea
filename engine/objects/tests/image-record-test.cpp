// Images written in a stack file and read back through the root: pixels an
// image holds, PNG bytes ImageMagick wrote, and a file shown by name come
// back the same with their hot spot, angle and resize quality; a file cut
// short inside an image's data, or whose data count runs past its end, is
// refused.
#include <gtest/gtest.h>

#include <string>

#include "engine/images/image-bitmap.h"
#include "engine/images/tests/image-test-support.h"
#include "engine/objects/card.h"
#include "engine/objects/image.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/script/keyword-table.h"
#include "foundation/data.h"

namespace {

using kr_image_test::CommandOutput;
using kr_image_test::ReadFile;

class ImageRecordTest : public KrStackFileIoTest {
 protected:
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    countStacksRead();
    saved = make<KrStack>();
    ASSERT_TRUE(saved->setNameFromCString("Main"));
    saved->setParent(root);
    saved->setRectangle({10, 20, 200, 100});
    KrCard *card = make<KrCard>();
    saved->insertCard(card);
    card_of_saved = card;
  }
  void TearDown() override {
    delete saved;
    KrStackFileIoTest::TearDown();
  }

  KrImage *addImage(const char *image_name) {
    auto *image = new KrProbe<KrImage>(&alive);
    EXPECT_TRUE(image->setNameFromCString(image_name));
    image->setId(saved->newObjectId());
    image->setRectangle({0, 0, 1, 1});
    saved->appendControl(image);
    card_of_saved->appendControl(image);
    return image;
  }
  static std::string pixels(KrImage *image) {
    __KrData *data = nullptr;
    if (!image->getPixelData(kKrPropertyImagedata, data)) return "<none>";
    std::string bytes(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
    KrValueRelease(data);
    return bytes;
  }
  static KrImage *findImage(KrStack *stack, const char *image_name) {
    KrControl *control = stack->getControls();
    if (control == nullptr) return nullptr;
    do {
      if (control->getType() == kKrObjectTypeImage && nameOf(control) == image_name)
        return static_cast<KrImage *>(control);
      control = static_cast<KrControl *>(control->nextNode());
    } while (control != stack->getControls());
    return nullptr;
  }

  KrStack *saved = nullptr;
  KrCard *card_of_saved = nullptr;
};

TEST_F(ImageRecordTest, ImagesReadBackWithTheirPixelsAndSettings) {
  KrImage *painted = addImage("Painted");
  KrImageBitmap *bitmap = kr_image_test::MakeBitmap(3, 2, {0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF,
                                                           0xFF102030, 0x40FFFFFF});
  ASSERT_TRUE(painted->setBitmap(bitmap, true));
  KrImageFreeBitmap(bitmap);
  painted->setHotSpot(2, 1);
  painted->setAngle(30);
  painted->setResizeQuality(2);

  const std::string png_path = folder + "/grey.png";
  CommandOutput("convert -size 4x3 gradient:white-black -depth 16 '" + png_path + "' && echo ok");
  const std::string png = ReadFile(png_path);
  ASSERT_FALSE(png.empty());
  KrImage *imported = addImage("Imported");
  KrAutoValue<__KrData> bytes;
  ASSERT_TRUE(KrDataCreateWithBytes(png.data(), uint32_t(png.size()), bytes.out()));
  ASSERT_TRUE(imported->setTextData(bytes.get()));
  imported->setRepeatCount(3);

  KrImage *shown = addImage("Shown");
  KrAutoValue<__KrString> shown_path(KrTestString(png_path.c_str()));
  ASSERT_TRUE(shown->setFilename(shown_path.get()));
  shown->setRectangle({20, 0, 4, 3});

  const std::string painted_pixels = pixels(painted), imported_pixels = pixels(imported),
                    shown_pixels = pixels(shown);
  for (uint32_t version : {uint32_t(kKrFileVersionExtended), uint32_t(kKrFileVersionNewest)}) {
    SCOPED_TRACE(version);
    ASSERT_EQ(save(saved, path, int32_t(version)), kKrIOStatusSuccess) << result();
    KrStack *loaded = nullptr;
    ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess) << result();
    ASSERT_NE(loaded, nullptr);
    KrImage *read_painted = findImage(loaded, "Painted");
    KrImage *read_imported = findImage(loaded, "Imported");
    KrImage *read_shown = findImage(loaded, "Shown");
    ASSERT_TRUE(read_painted != nullptr && read_imported != nullptr && read_shown != nullptr);
    EXPECT_EQ(pixels(read_painted), painted_pixels);
    EXPECT_EQ(read_painted->getXHot(), 2);
    EXPECT_EQ(read_painted->getYHot(), 1);
    EXPECT_EQ(read_painted->getAngle(), 30);
    EXPECT_EQ(read_painted->getResizeQuality(), 2);
    __KrData *text = nullptr;
    ASSERT_TRUE(read_imported->getTextData(text));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(text)), KrDataGetLength(text)), png)
        << "the file bytes are stored as they came";
    KrValueRelease(text);
    EXPECT_EQ(pixels(read_imported), imported_pixels);
    EXPECT_EQ(read_imported->getRepeatCount(), 3);
    EXPECT_EQ(KrTestText(read_shown->getFileName()), png_path);
    EXPECT_EQ((read_shown->getFlags() & 0x4E8000), 0u) << "a shown file stores only its name";
    EXPECT_EQ(pixels(read_shown), shown_pixels);
    root->destroyStack(loaded, true);
  }
}

TEST_F(ImageRecordTest, AFileCutInsideAnImagesDataIsRefused) {
  KrImage *painted = addImage("Painted");
  KrImageBitmap *bitmap = kr_image_test::Gradient(40, 30);
  ASSERT_TRUE(painted->setBitmap(bitmap, true));
  KrImageFreeBitmap(bitmap);
  ASSERT_EQ(save(saved, path, int32_t(kKrFileVersionNewest)), kKrIOStatusSuccess);
  const std::string whole = ReadFile(path);
  // The PNG's signature marks where the image's data lies.
  const size_t data_at = whole.find("\x89PNG");
  ASSERT_NE(data_at, std::string::npos);
  for (size_t cut : {data_at - 2, data_at + 10, whole.size() - 8}) {
    SCOPED_TRACE(cut);
    kr_image_test::WriteFile(path, whole.substr(0, cut));
    KrStack *loaded = nullptr;
    EXPECT_NE(load(path, loaded), kKrIOStatusSuccess);
    if (loaded != nullptr) root->destroyStack(loaded, true);
  }
  // A byte count far past the file's end is refused without the reader
  // allocating what it names.
  std::string damaged = whole;
  damaged.replace(data_at - 4, 4, "\xFF\xFF\xFF\xF0");
  kr_image_test::WriteFile(path, damaged);
  KrStack *loaded = nullptr;
  EXPECT_NE(load(path, loaded), kKrIOStatusSuccess);
  if (loaded != nullptr) root->destroyStack(loaded, true);
}

}  // namespace
