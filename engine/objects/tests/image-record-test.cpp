// Images written in a stack file and read back through the root: pixels an
// image holds, PNG bytes ImageMagick wrote, and a file shown by name come
// back the same with their hot spot, angle and resize quality; a file cut
// short inside an image's data, or whose data count runs past its end, is
// refused. Records in the stored forms only read here (run-length data from
// the paint compressor with its palette or planes, and drawings) open, show
// their pixels and survive a save.
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/images/image-bitmap.h"
#include "engine/images/image-compressed.h"
#include "engine/images/tests/image-test-support.h"
#include "engine/objects/card.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/io.h"
#include "engine/objects/tests/image-rep-test-support.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/objects/tests/record-bytes.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "engine/script/keyword-table.h"
#include "foundation/data.h"
#include "foundation/memory.h"

namespace {

constexpr uint16_t kPaintCompressionGIF = 4, kPaintCompressionJPEG = 5, kPaintCompressionRLE = 6,
                   kPaintCompressionPNG = 7;

// The engine's paint compression for the scope's life.
struct PaintCompressionScope {
  explicit PaintCompressionScope(uint16_t compression) { KrPaintCompression = compression; }
  ~PaintCompressionScope() { KrPaintCompression = saved; }
  uint16_t saved = KrPaintCompression;
};

using kr_image_test::CommandOutput;
using kr_image_test::ReadFile;


// Stored data as the record writes it: a 32-bit count and the bytes.
std::string Counted(const uint8_t *bytes, uint32_t count) {
  return KrTestBE32(count) + std::string(reinterpret_cast<const char *>(bytes), bytes != nullptr ? count : 0);
}

// Reaches the ink and opacity byte the record writes.
class InkedImage : public KrImage {
 public:
  void setInkAndOpacity(uint8_t ink, uint8_t opacity) {
    m_ink = ink;
    m_blend_level = opacity;
  }
};

class ImageRecordTest : public KrSavedStackTest {
 protected:
  KrImage *addImage(const char *image_name) { return addControl<KrImage>(image_name, {0, 0, 1, 1}); }
  static std::string pixels(KrImage *image) {
    __KrData *data = nullptr;
    if (!image->getPixelData(kKrPropertyImagedata, data)) return "<none>";
    std::string bytes(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
    KrValueRelease(data);
    return bytes;
  }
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
    KrImage *read_painted = findControl<KrImage>(loaded, kKrObjectTypeImage, "Painted");
    KrImage *read_imported = findControl<KrImage>(loaded, kKrObjectTypeImage, "Imported");
    KrImage *read_shown = findControl<KrImage>(loaded, kKrObjectTypeImage, "Shown");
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

// Pixels set by script come back from the saved stack in each stored form
// the paint compression names: run-length data, GIF and PNG to the pixel,
// JPEG as the same bytes.
TEST_F(ImageRecordTest, PixelsSetByScriptComeBackInEachFileFormat) {
  const uint32_t kPixels[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
  for (uint16_t compression : {kPaintCompressionRLE, kPaintCompressionPNG, kPaintCompressionGIF, kPaintCompressionJPEG}) {
    SCOPED_TRACE(compression);
    const PaintCompressionScope scope(compression);
    KrImage *image = addImage(("Set" + std::to_string(compression)).c_str());
    image->setRectangle({0, 0, 3, 2});
    std::string argb;
    for (uint32_t pixel : kPixels) argb += KrTestBE32(pixel);
    KrAutoValue<__KrData> data;
    ASSERT_TRUE(KrDataCreateWithBytes(argb.data(), uint32_t(argb.size()), data.out()));
    ASSERT_TRUE(image->setPixelData(kKrPropertyImagedata, data.get()));
    const uint32_t code = compression == kPaintCompressionRLE   ? 0
                          : compression == kPaintCompressionPNG ? 0x60000
                          : compression == kPaintCompressionGIF ? 0x20000
                                                                : 0x40000;
    EXPECT_EQ(image->getFlags() & 0x4F8000, code);
    __KrData *stored = nullptr;
    ASSERT_TRUE(image->getTextData(stored));
    const std::string stored_bytes(reinterpret_cast<const char *>(KrDataGetBytePtr(stored)), KrDataGetLength(stored));
    KrValueRelease(stored);

    ASSERT_EQ(save(saved, path, int32_t(kKrFileVersionNewest)), kKrIOStatusSuccess) << result();
    KrStack *loaded = nullptr;
    ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess) << result();
    KrImage *read = findControl<KrImage>(loaded, kKrObjectTypeImage, nameOf(image).c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getCompression(), code);
    __KrData *text = nullptr;
    ASSERT_TRUE(read->getTextData(text));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(text)), KrDataGetLength(text)), stored_bytes);
    KrValueRelease(text);
    if (compression != kPaintCompressionJPEG) {
      EXPECT_EQ(pixels(read), argb);
    }
    root->destroyStack(loaded, true);
  }
}

// Run-length data follows the record in its three forms: every pixel, the
// indexes of a palette of more than 8 colours, and a plane for each colour
// of at most 8; then the mask. Its palette is the base record's colour
// table, the mask word giving at most 7 of them.
TEST_F(ImageRecordTest, RunLengthDataIsStoredInItsForm) {
  const PaintCompressionScope scope(kPaintCompressionRLE);
  struct Case {
    const char *name;
    uint32_t colours;  // opaque colours, one pixel each
    bool planes;
  };
  const Case kCases[] = {{"five colours", 5, true}, {"twelve colours", 12, false}, {"every pixel", 300, false}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> pixel_list;
    for (uint32_t index = 0; index < c.colours; ++index) pixel_list.push_back(0xFF000000 | (index * 0x010305 + 0x20));
    pixel_list.push_back(0x00000000);
    const uint32_t width = uint32_t(pixel_list.size());
    KrImageBitmap *bitmap = kr_image_test::MakeBitmap(width, 1, pixel_list);
    KrImage *image = addImage(c.name);
    ASSERT_TRUE(image->setBitmap(bitmap, true));
    KrCompressedBitmap *expected = nullptr;
    ASSERT_TRUE(KrImageBitmapCompressRLE(bitmap, expected));
    KrImageFreeBitmap(bitmap);
    ASSERT_EQ(image->getCompression(), 0u);
    image->setHotSpot(3, 1);

    std::string tail;
    if (c.planes) {
      ASSERT_EQ(expected->data, nullptr);
      for (uint32_t index = 0; index < expected->color_count; ++index)
        tail += Counted(expected->planes[index], expected->plane_sizes[index]);
    } else {
      tail += Counted(expected->data, expected->data_size);
    }
    tail += Counted(expected->mask, expected->mask_size) + KrTestBE16(3) + KrTestBE16(1);
    const std::string record = KrTestRecordOf(image, kKrFileVersionNewest);
    ASSERT_GE(record.size(), tail.size());
    EXPECT_EQ(record.substr(record.size() - tail.size()), tail);
    // The flags word: run-length data without a palette is marked true
    // colour; no other compression bit is set.
    const uint32_t flags = c.colours > 256 ? 0x8000u : 0u;
    EXPECT_EQ(image->getFlags() & 0x4F8000, flags);
    if (expected->color_count != 0) {
      const uint32_t count = expected->color_count;
      const std::string table = KrTestBE16((1u << std::min(count, 7u)) - 1) + KrTestBE16(count) +
                                KrTestBE16(expected->colors[0].red) + KrTestBE16(expected->colors[0].green) +
                                KrTestBE16(expected->colors[0].blue);
      EXPECT_NE(record.find(table), std::string::npos) << "the palette leads the colour table";
    }
    KrCompressedBitmapFree(expected);
  }
}

// Read back, run-length data of every form shows its pixels again; the
// palette that led the base record's colour table leaves it, and the
// image's own colours and centre rectangle come back from the extended
// block.
TEST_F(ImageRecordTest, RunLengthImagesComeBackWithTheirOwnColours) {
  const PaintCompressionScope scope(kPaintCompressionRLE);
  struct Case {
    const char *name;
    uint32_t colours;
    bool own_colour;
  };
  const Case kCases[] = {
      {"Planes", 3, true}, {"Indexes", 12, false}, {"TrueColour", 300, true}, {"Plain", 5, false}};
  std::vector<std::string> shown;
  for (const Case &c : kCases) {
    std::vector<uint32_t> pixel_list;
    for (uint32_t index = 0; index < c.colours; ++index) pixel_list.push_back(0xFF000000 | (index * 0x010305 + 0x20));
    pixel_list.push_back(0x00000000);
    KrImageBitmap *bitmap = kr_image_test::MakeBitmap(uint32_t(pixel_list.size()), 1, pixel_list);
    KrImage *image = addImage(c.name);
    ASSERT_TRUE(image->setBitmap(bitmap, true));
    KrImageFreeBitmap(bitmap);
    if (c.own_colour) KrTestSetColor(image, kKrColorBack, {0x1111, 0x2222, 0x3333});
    const KrRectangle center = {1, 0, 2, 1};
    if (c.own_colour) image->setCenterRect(&center);
    shown.push_back(pixels(image));
  }
  for (uint32_t version : {uint32_t(kKrFileVersionExtended), uint32_t(kKrFileVersionNewest)}) {
    SCOPED_TRACE(version);
    ASSERT_EQ(save(saved, path, int32_t(version)), kKrIOStatusSuccess) << result();
    KrStack *loaded = nullptr;
    ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess) << result();
    for (size_t index = 0; index < std::size(kCases); ++index) {
      const Case &c = kCases[index];
      SCOPED_TRACE(c.name);
      KrImage *read = findControl<KrImage>(loaded, kKrObjectTypeImage, c.name);
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->getCompression(), 0u);
      EXPECT_EQ(pixels(read), shown[index]);
      ASSERT_EQ(read->getColorCount(), c.own_colour ? 1u : 0u) << "the palette is not the image's colours";
      EXPECT_EQ(read->getPatternCount(), 0u);
      EXPECT_EQ(read->hasCenterRect(), c.own_colour);
      if (!c.own_colour) continue;
      uint16_t position;
      ASSERT_TRUE(read->getColorSlot(kKrColorBack, position));
      EXPECT_EQ(read->getColors()[position].green, 0x2222);
      EXPECT_EQ(read->getCenterRect().x, 1);
      EXPECT_EQ(read->getCenterRect().width, 2);
    }
    root->destroyStack(loaded, true);
  }
}

// Before the blend ink, half and half was ink 18 and other blends 0x80 with
// the transparency; the image keeps its own ink.
TEST_F(ImageRecordTest, OldVersionsStoreTheBlendInkInItsOldForm) {
  struct Case {
    uint8_t opacity;
    uint8_t old_ink;
  };
  for (const Case &c : {Case{50, 18}, Case{70, 0x80 | 30}}) {
    SCOPED_TRACE(int(c.opacity));
    InkedImage blended, old_form, plain;
    blended.setInkAndOpacity(29, c.opacity);
    old_form.setInkAndOpacity(c.old_ink, 100);
    EXPECT_EQ(KrTestRecordOf(&blended, kKrFileVersionOldest), KrTestRecordOf(&old_form, kKrFileVersionOldest));
    EXPECT_NE(KrTestRecordOf(&blended, kKrFileVersionOldest), KrTestRecordOf(&plain, kKrFileVersionOldest));
    EXPECT_EQ(blended.getInk(), 29);
    EXPECT_EQ(blended.getBlendLevel(), c.opacity);
  }
  // Read back, the old form is the blend ink again; half and half stays
  // ink 18, which older files also used for itself.
  for (const Case &c : {Case{70, 0x80 | 30}, Case{0, 0x80 | 127}, Case{100, 7}}) {
    SCOPED_TRACE(int(c.old_ink));
    InkedImage old_form, read;
    old_form.setInkAndOpacity(c.old_ink, 100);
    const std::string record = KrTestRecordOf(&old_form, kKrFileVersionOldest);
    KrMemoryStream *in = KrMemoryStreamCreateWithData(record.data(), uint32_t(record.size()));
    ASSERT_EQ(read.load(in, kKrFileVersionOldest), kKrIOStatusSuccess);
    KrStreamClose(in);
    EXPECT_EQ(read.getInk(), (c.old_ink & 0x80) != 0 ? 29 : c.old_ink);
    EXPECT_EQ(read.getBlendLevel(), c.opacity);
  }
  // An old-form ink past 100, which only a newer file can hold, is written
  // as a reader takes it: 100, so that the file reads back as written.
  InkedImage past, full;
  past.setInkAndOpacity(0x80 | 124, 100);
  full.setInkAndOpacity(0x80 | 100, 100);
  EXPECT_EQ(KrTestRecordOf(&past, kKrFileVersionOldest), KrTestRecordOf(&full, kKrFileVersionOldest));
}

TEST_F(ImageRecordTest, AFileCutInsideAnImagesDataIsRefused) {
  // Stored as PNG, whose signature marks the data in the file.
  const PaintCompressionScope png(kPaintCompressionPNG);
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

// An image that writes its record with stored data in the forms the
// image's own saver does not write (run-length data with its palette,
// palette planes, drawings), laid out as the stack-file format has them.
class StoredDataImage : public KrProbe<KrImage> {
 public:
  using KrProbe<KrImage>::KrProbe;

  // One colour of its own in the slot the mask names.
  void setOwnColour(KrObjectColor colour, uint16_t mask) {
    ASSERT_TRUE(KrMemoryNewArray(1, m_colors));
    m_colors[0] = colour;
    m_color_count = 1;
    m_color_pattern_mask = mask;
  }

  // The code's flag bits are set from the data; extra flags are added.
  KrIOStatus writeStoredRecord(KrStream *stream, uint32_t version, const KrCompressedBitmap *data,
                               uint32_t extra_flags) {
    const bool palette = data->compression == 0 && data->color_count != 0;
    const bool planes = palette && data->color_count <= 8;
    if (palette) {
      if (!KrMemoryNewArray(data->color_count, m_colors)) return kKrIOStatusError;
      for (uint32_t index = 0; index < data->color_count; ++index)
        m_colors[index] = {data->colors[index].red, data->colors[index].green, data->colors[index].blue};
      m_color_count = uint16_t(data->color_count);
      m_color_pattern_mask = uint16_t((1u << std::min(data->color_count, 7u)) - 1);
    }
    setFlag(false, 0x4F8000 | 0x800000);
    setFlag(true, data->compression | extra_flags | (data->compression == 0 && !palette ? 0x8000 : 0));
    KR_TRY(KrControl::save(stream, 0, false, version));
    if (planes) {
      for (uint32_t index = 0; index < data->color_count; ++index) {
        KR_TRY(KrIOWriteUInt32(data->plane_sizes[index], stream));
        KR_TRY(KrIOWriteBytes(data->planes[index], 1, data->plane_sizes[index], stream));
      }
    } else {
      if ((extra_flags & 0x100000) != 0) KR_TRY(KrIOWriteInt16(0, stream));
      KR_TRY(KrIOWriteUInt32(data->data_size, stream));
      KR_TRY(KrIOWriteBytes(data->data, 1, data->data_size, stream));
    }
    KR_TRY(KrIOWriteUInt32(data->mask_size, stream));
    KR_TRY(KrIOWriteBytes(data->mask, 1, data->mask_size, stream));
    if ((extra_flags & 0x800000) != 0) {
      KR_TRY(KrIOWriteUInt16(uint16_t(data->width), stream));
      KR_TRY(KrIOWriteUInt16(uint16_t(data->height), stream));
    }
    KR_TRY(KrIOWriteInt16(1, stream));
    return KrIOWriteInt16(1, stream);
  }
};

class StoredDataRecordTest : public ImageRecordTest {
 protected:
  // The written record of the image over the data, read back into it.
  KrIOStatus writeAndRead(StoredDataImage *image, const KrCompressedBitmap *data, uint32_t extra_flags,
                          const std::function<void(std::string &)> &damage = nullptr) {
    KrMemoryStream *out = KrMemoryStreamCreate();
    const KrIOStatus written = image->writeStoredRecord(out, kKrFileVersionNewest, data, extra_flags);
    void *buffer = nullptr;
    uint64_t length = 0;
    KrStream *stream = out;
    if (written != kKrIOStatusSuccess || KrMemoryStreamTakeBuffer(stream, buffer, length) != kKrIOStatusSuccess) {
      KrMemoryDeallocate(buffer);
      return kKrIOStatusError;
    }
    std::string bytes(static_cast<const char *>(buffer), size_t(length));
    KrMemoryDeallocate(buffer);
    if (damage) damage(bytes);
    KrMemoryStream *in = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
    const KrIOStatus status = image->load(in, kKrFileVersionNewest);
    KrStreamClose(in);
    return status;
  }
  StoredDataImage *addStoredImage(const char *image_name, uint16_t width, uint16_t height) {
    auto *image = new StoredDataImage(&alive);
    EXPECT_TRUE(image->setNameFromCString(image_name));
    image->setId(saved->newObjectId());
    image->setRectangle({0, 0, width, height});
    saved->appendControl(image);
    card->appendControl(image);
    return image;
  }
  // The pixels as the image data property gives them (A, R, G, B bytes).
  static std::string argb(const KrImageBitmap *bitmap) {
    std::string bytes;
    for (uint32_t y = 0; y < bitmap->height; ++y) {
      for (uint32_t x = 0; x < bitmap->width; ++x) {
        const uint32_t pixel = KrImageBitmapGetPixel(bitmap, x, y);
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(char(pixel >> shift));
      }
    }
    return bytes;
  }
};

TEST_F(StoredDataRecordTest, RunLengthPaletteAndDrawingDataOpenAndSurviveASave) {
  // Palette planes (3 colours), palette indexes (12) and true colour, each
  // with a transparent pixel, compressed by the paint compressor; the last
  // stored at a size other than the control's.
  const kr_image_rep_test::PaintedPixels painted = kr_image_rep_test::PaintedPixelsOf(24);
  struct Case {
    const char *name;
    const std::vector<uint32_t> *pixels;
    uint32_t extra_flags;
  };
  const Case cases[] = {{"Planes", &painted.three, 0}, {"Indexes", &painted.twelve, 0x100000}, {"Colour", &painted.many, 0x800000}};
  std::vector<std::pair<const char *, std::string>> expected;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    kr_image_test::BitmapHolder source{kr_image_test::MakeBitmap(6, 4, *c.pixels)};
    KrCompressedBitmap *compressed;
    ASSERT_TRUE(KrImageBitmapCompressRLE(source.bitmap, compressed));
    EXPECT_EQ(compressed->data == nullptr, c.pixels == &painted.three) << "the form the case is about";
    const bool explicit_size = (c.extra_flags & 0x800000) != 0;
    StoredDataImage *image = addStoredImage(c.name, explicit_size ? 3 : 6, explicit_size ? 8 : 4);
    const KrIOStatus status = writeAndRead(image, compressed, c.extra_flags);
    KrCompressedBitmapFree(compressed);
    ASSERT_EQ(status, kKrIOStatusSuccess);
    ASSERT_NE(image->getRep(), nullptr);
    EXPECT_EQ(image->getRep()->getType(), kKrImageRepTypeCompressed);
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(image->getRepGeometry(width, height));
    EXPECT_EQ(width, 6u);
    EXPECT_EQ(height, 4u);
    KrImageBitmap *shown;
    ASSERT_TRUE(image->getRep()->lockBitmapFrame(0, shown));
    EXPECT_EQ(argb(shown), argb(source.bitmap));
    image->getRep()->unlockBitmapFrame(0, shown);
    if (c.extra_flags == 0x100000) {
      EXPECT_EQ(image->getRepeatCount(), 0) << "the stored repeat count";
    }
    image->setRectangle({0, 0, 6, 4});
    expected.emplace_back(c.name, argb(source.bitmap));
  }

  // A drawing, shown as the graphics library plays it.
  const std::vector<uint8_t> drawing = kr_image_rep_test::RedHalfDrawing(4, 4);
  KrCompressedBitmap *drawn;
  ASSERT_TRUE(KrCompressedBitmapCreate(0x400000, drawn));
  ASSERT_TRUE(KrMemoryAllocateCopy(drawing.data(), drawing.size(), reinterpret_cast<void *&>(drawn->data)));
  drawn->data_size = uint32_t(drawing.size());
  StoredDataImage *vector = addStoredImage("Drawing", 4, 4);
  ASSERT_EQ(writeAndRead(vector, drawn, 0), kKrIOStatusSuccess);
  KrCompressedBitmapFree(drawn);
  ASSERT_NE(vector->getRep(), nullptr);
  EXPECT_EQ(vector->getRep()->getType(), kKrImageRepTypeVector);
  EXPECT_EQ(vector->getCompression(), 0x400000u);
  KrImageRepFrame frame;
  ASSERT_TRUE(KrTheImageRepHooks.lock_frame(vector->getRep(), 0, 1.0f, frame));
  uint32_t pixel = 0;
  EXPECT_TRUE(KrGImageGetPixel(frame.image, 1, 3, pixel));
  EXPECT_EQ(pixel, 0xFFFF0000u);
  KrTheImageRepHooks.unlock_frame(vector->getRep(), 0, frame);

  for (uint32_t version : {uint32_t(kKrFileVersionExtended), uint32_t(kKrFileVersionNewest)}) {
    SCOPED_TRACE(version);
    ASSERT_EQ(save(saved, path, int32_t(version)), kKrIOStatusSuccess) << result();
    KrStack *loaded = nullptr;
    ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess) << result();
    for (const auto &[name, bytes] : expected) {
      KrImage *read = findControl<KrImage>(loaded, kKrObjectTypeImage, name);
      ASSERT_NE(read, nullptr) << name;
      EXPECT_EQ(pixels(read), bytes) << name;
    }
    KrImage *read_drawing = findControl<KrImage>(loaded, kKrObjectTypeImage, "Drawing");
    ASSERT_NE(read_drawing, nullptr);
    ASSERT_NE(read_drawing->getRep(), nullptr);
    EXPECT_EQ(read_drawing->getRep()->getType(), kKrImageRepTypeVector) << "a drawing is stored as its bytes";
    root->destroyStack(loaded, true);
  }
}

TEST_F(StoredDataRecordTest, HostileStoredDataIsRefusedOrShowsNothing) {
  kr_image_test::BitmapHolder source{kr_image_test::MakeBitmap(4, 2, {0xFF0000FF, 0xFF00FF00, 0xFF0000FF, 0,
                                                                      0xFF00FF00, 0xFF0000FF, 0xFF00FF00, 0})};
  KrCompressedBitmap *compressed;
  ASSERT_TRUE(KrImageBitmapCompressRLE(source.bitmap, compressed));
  ASSERT_EQ(compressed->data, nullptr) << "the plane form";
  ASSERT_NE(compressed->mask_size, 0u);
  StoredDataImage *image = addStoredImage("Hostile", 4, 2);
  // A mask size far past the record's end is refused without allocating it.
  const uint32_t mask_size = compressed->mask_size;
  EXPECT_NE(writeAndRead(image, compressed, 0,
                         [mask_size](std::string &bytes) {
                           bytes.replace(bytes.size() - 4 - mask_size - 4, 4, "\xFF\xFF\xFF\xF0");
                         }),
            kKrIOStatusSuccess);
  KrCompressedBitmapFree(compressed);

  // True-colour run-length data one byte short opens and shows no pixels;
  // a compression code that no representation takes is refused.
  kr_image_test::BitmapHolder gradient{kr_image_test::Gradient(20, 20)};
  ASSERT_TRUE(KrImageBitmapCompressRLE(gradient.bitmap, compressed));
  ASSERT_NE(compressed->data, nullptr);
  compressed->data_size -= 1;
  StoredDataImage *short_image = addStoredImage("Short", 20, 20);
  EXPECT_EQ(writeAndRead(short_image, compressed, 0), kKrIOStatusSuccess);
  ASSERT_NE(short_image->getRep(), nullptr);
  KrImageBitmap *shown;
  EXPECT_FALSE(short_image->getRep()->lockBitmapFrame(0, shown));
  compressed->compression = 0x420000;
  EXPECT_EQ(writeAndRead(short_image, compressed, 0), kKrIOStatusError);
  KrCompressedBitmapFree(compressed);
}

// The base record carries the palette of run-length data, and the image's
// own colours travel in its extended block: both come back where they were.
TEST_F(StoredDataRecordTest, AnImagesOwnColoursComeBackBesideItsPalette) {
  const KrObjectColor own = {0x1111, 0x2222, 0x3333};
  StoredDataImage *painted = addStoredImage("Painted", 4, 1);
  kr_image_test::BitmapHolder source{kr_image_test::MakeBitmap(4, 1, {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0})};
  ASSERT_TRUE(painted->setBitmap(source.bitmap));
  ASSERT_EQ(painted->getRep()->getType(), kKrImageRepTypeCompressed);
  painted->setOwnColour(own, 0x0002);
  StoredDataImage *plain = addStoredImage("Plain", 1, 1);
  plain->setOwnColour(own, 0x0004);
  ASSERT_EQ(save(saved, path, int32_t(kKrFileVersionNewest)), kKrIOStatusSuccess) << result();
  KrStack *loaded = nullptr;
  ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess) << result();
  for (const char *name : {"Painted", "Plain"}) {
    SCOPED_TRACE(name);
    KrImage *read = findControl<KrImage>(loaded, kKrObjectTypeImage, name);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getColorCount(), 1);
    EXPECT_EQ(read->getColors()[0].green, own.green);
    EXPECT_EQ(read->getColorPatternMask(), std::string(name) == "Painted" ? 0x0002 : 0x0004);
  }
  KrImage *read = findControl<KrImage>(loaded, kKrObjectTypeImage, "Painted");
  EXPECT_EQ(pixels(read), std::string("\xFF\xFF\x00\x00\xFF\x00\xFF\x00\xFF\xFF\x00\x00\x00\x00\x00\x00", 16));
  root->destroyStack(loaded, true);
}

// True-colour run-length data with no bytes at all is still written as
// data, which its record's flags make the reader expect: written as zero
// colour planes it left the reader short and the saved stack unreadable.
TEST_F(StoredDataRecordTest, EmptyTrueColourDataSurvivesASave) {
  KrCompressedBitmap *empty;
  ASSERT_TRUE(KrCompressedBitmapCreate(kKrImageCompressionRLE, empty));
  StoredDataImage *image = addStoredImage("Empty", 4, 4);
  ASSERT_EQ(writeAndRead(image, empty, 0), kKrIOStatusSuccess);
  KrCompressedBitmapFree(empty);
  ASSERT_NE(image->getRep(), nullptr);
  ASSERT_EQ(save(saved, path, int32_t(kKrFileVersionNewest)), kKrIOStatusSuccess) << result();
  KrStack *loaded = nullptr;
  ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess) << result();
  EXPECT_NE(findControl<KrImage>(loaded, kKrObjectTypeImage, "Empty"), nullptr);
  root->destroyStack(loaded, true);
}

}  // namespace
