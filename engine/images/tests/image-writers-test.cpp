// The headerless and netpbm writers and the export that picks them: byte
// orders, the PBM mask, and PPM files read back by ImageMagick.
#include "engine/images/image-writers.h"

#include "engine/images/tests/image-test-support.h"

namespace {

using kr_image_test::BitmapHolder;
using kr_image_test::MakeBitmap;
using kr_image_test::WrittenBytes;

std::string Hex(const std::string &bytes) {
  std::string text;
  char buffer[4];
  for (unsigned char byte : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X", byte);
    text += buffer;
  }
  return text;
}

TEST(ImageRawWriterTest, WritesEachByteOrder) {
  struct Case {
    uint32_t format;
    const char *bytes;
  };
  const Case kCases[] = {
      {kKrImageExportRawARGB, "80FF8000"},
      {kKrImageExportRawABGR, "800080FF"},
      {kKrImageExportRawRGBA, "FF800080"},
      {kKrImageExportRawBGRA, "0080FF80"},
  };
  BitmapHolder holder{MakeBitmap(1, 1, {0x80FF8000})};
  for (const Case &c : kCases) {
    std::string bytes = WrittenBytes([&](KrStream &stream) {
      return KrImageBitmapExport(holder.bitmap, c.format, nullptr, false, nullptr, stream, nullptr);
    });
    EXPECT_EQ(Hex(bytes), c.bytes) << c.format;
  }
}

TEST(ImageNetPBMWriterTest, MaskOfAnOpaqueRowPadsTheLastByte) {
  BitmapHolder holder{MakeBitmap(9, 1, std::vector<uint32_t>(9, 0xFF000000))};
  uint32_t count = 0;
  std::string bytes =
      WrittenBytes([&](KrStream &stream) { return KrImageBitmapExportPBM(holder.bitmap, stream, count); });
  EXPECT_EQ(bytes, std::string("P4\n9 1\n\xFF\x80", 9));
  EXPECT_EQ(count, 9u);
}

TEST(ImageNetPBMWriterTest, ExportWritesPPMAndTheMaskThatImageMagickReads) {
  const std::vector<uint32_t> pixels = {0xFFFF0000, 0x00112233, 0xFF00FF00, 0x800000FF, 0xFFFFFFFF, 0xFF000000};
  BitmapHolder holder{MakeBitmap(3, 2, pixels)};
  std::string mask;
  std::string ppm = WrittenBytes([&](KrStream &stream) {
    KrStream *mask_stream = KrMemoryStreamCreate();
    const bool ok = KrImageBitmapExport(holder.bitmap, kKrImageExportPaint, nullptr, false, nullptr, stream,
                                        mask_stream);
    void *buffer;
    uint64_t length;
    EXPECT_EQ(KrMemoryStreamTakeBuffer(mask_stream, buffer, length), kKrIOStatusSuccess);
    mask.assign(static_cast<char *>(buffer), length);
    std::free(buffer);
    return ok;
  });
  const std::string ppm_path = kr_image_test::TempPath("export.ppm");
  const std::string pbm_path = kr_image_test::TempPath("export.pbm");
  kr_image_test::WriteFile(ppm_path, ppm);
  kr_image_test::WriteFile(pbm_path, mask);
  std::string expected;
  for (uint32_t pixel : pixels) {
    expected += char(pixel >> 16);
    expected += char(pixel >> 8);
    expected += char(pixel);
  }
  EXPECT_EQ(Hex(kr_image_test::CommandOutput("convert " + ppm_path + " -depth 8 rgb:-")), Hex(expected));
  // ImageMagick reads set PBM bits as black: opaque pixels are black.
  EXPECT_EQ(Hex(kr_image_test::CommandOutput("convert " + pbm_path + " -depth 8 gray:-")), "00FF00000000");
  std::remove(ppm_path.c_str());
  std::remove(pbm_path.c_str());
}

TEST(ImageExportTest, FailsOnAFailingStream) {
  BitmapHolder holder{MakeBitmap(2, 2, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000})};
  BitmapHolder many{kr_image_test::Gradient(20, 20)};
  const char read_only[] = "x";
  for (uint32_t format : {kKrImageExportPaint, kKrImageExportRawARGB, kKrImageExportPNG}) {
    KrStream *stream = KrMemoryStreamCreateWithData(read_only, 1);
    EXPECT_FALSE(KrImageBitmapExport(holder.bitmap, format, nullptr, false, nullptr, *stream, nullptr)) << format;
    KrStreamClose(stream);
  }
  // A palette PNG and a true-colour one each end on the first failed write.
  KrStream *stream = KrMemoryStreamCreateWithData(read_only, 1);
  uint32_t count;
  EXPECT_FALSE(KrImageBitmapExportPNG(many.bitmap, nullptr, *stream, count));
  KrStreamClose(stream);
}

}  // namespace
