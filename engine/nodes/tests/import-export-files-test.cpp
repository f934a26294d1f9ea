// import and export with real image files: files that ImageMagick makes are
// imported and their pixels read back through export, images are exported
// to files that ImageMagick reads back, to containers, with masks and
// palettes, and exports that fail leave no file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/images/image-bitmap.h"
#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/objects/eps.h"
#include "engine/objects/image.h"
#include "engine/runtime/tests/posix-files.h"

namespace {

// Six pixels, 3 by 2, as RGBA rows: red, green, blue; white, half-clear
// yellow, clear black.
const std::string kRgba = std::string("\xff\x00\x00\xff\x00\xff\x00\xff\x00\x00\xff\xff", 12) +
                          std::string("\xff\xff\xff\xff\xff\xff\x00\x80\x00\x00\x00\x00", 12);

// A screen whose snapshots are the six pixels, opaque.
class PictureScreen : public QueueScreen {
 public:
  KrImageBitmap *snapshot(KrRectangle &, uint32_t window_id, __KrString *, const KrPoint *) override {
    last_window = window_id;
    KrImageBitmap *bitmap;
    if (!KrImageBitmapCreate(3, 2, bitmap)) return nullptr;
    for (uint32_t i = 0; i < 6; ++i) {
      const auto *p = reinterpret_cast<const uint8_t *>(kRgba.data()) + 4 * i;
      bitmap->pixels[i] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return bitmap;
  }
  uint32_t last_window = 0;
};

// Real files, which can also be deleted.
class FilesSystem : public KrPosixSystem {
 public:
  bool deleteFile(__KrString *path) override { return unlink(KrTestText(path).c_str()) == 0; }
};

class ImportExportFilesTest : public KrStackNodesTest {
 protected:
  void SetUp() override {
    KrStackNodesTest::SetUp();
    KrTheSystem = &system_;
    work->getCurrentCard()->open();
    char folder[] = "/tmp/kr-import-export-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    write("pixels.rgba", kRgba);
    ASSERT_EQ(shell("convert -size 3x2 -depth 8 rgba:" + at("pixels.rgba") + " " + at("pixels.png")), 0);
    ASSERT_EQ(shell("convert -size 3x2 -depth 8 rgba:" + at("pixels.rgba") + " -alpha off BMP3:" + at("pixels.bmp")),
              0);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    KrStackNodesTest::TearDown();
  }

  std::string at(const std::string &name) const { return folder_ + "/" + name; }
  void write(const std::string &name, const std::string &bytes) const {
    std::ofstream(at(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string &name) const {
    std::ifstream in(at(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static int shell(const std::string &command) { return std::system((command + " 2>/dev/null").c_str()); }
  // The lines with every "@name" replaced by the quoted path of the name in
  // the folder, run; true when they ran through.
  bool runFiles(std::string lines) {
    for (size_t start = lines.find('@'); start != std::string::npos; start = lines.find('@', start)) {
      size_t end = start + 1;
      while (end < lines.size() && (std::isalnum(uint8_t(lines[end])) || lines[end] == '.')) ++end;
      const std::string quoted = "\"" + at(lines.substr(start + 1, end - start - 1)) + "\"";
      lines.replace(start, end - start, quoted);
      start += quoted.size();
    }
    const bool ran = runIn(lines) == kKrExecStatusNormal;
    EXPECT_TRUE(ran) << lines << "\n" << KrTestErrorListText(KrExecErrors);
    return ran;
  }
  // The pixels of an image file as ImageMagick reads them, RGBA rows.
  std::string pixelsOf(const std::string &name, const char *form = "rgba") {
    const std::string out = at(name + ".read");
    if (shell("convert " + at(name) + " -depth 8 " + form + ":" + out) != 0) return "(unreadable)";
    return read(name + ".read");
  }
  KrImage *lastImage() {
    return static_cast<KrImage *>(work->getCurrentCard()->getChild(kKrChunkLast, nullptr, kKrObjectTypeImage, 0));
  }

  FilesSystem system_;
  std::string folder_;
};

// The same pixels every way: ImageMagick's file imported, exported as raw
// RGBA into a variable and written to a file that ImageMagick reads back.
TEST_F(ImportExportFilesTest, PixelsSurviveImportAndExport) {
  struct Case {
    const char *file;
    const char *format;
    std::string pixels;
  };
  std::string opaque = kRgba;
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = '\xff';
  const Case kCases[] = {{"pixels.png", "png", kRgba}, {"pixels.bmp", "bmp", opaque}};
  for (const Case &each : kCases) {
    ASSERT_TRUE(runFiles("import paint from file @" + std::string(each.file) +
                         "\n  export image 1 to file @out." + each.format + " as " + each.format +
                         "\n  export image 1 to x as raw rgba\n  put x into url (\"binfile:\" & @raw)\n"
                         "  delete image 1"));
    EXPECT_EQ(read("raw"), each.pixels) << each.file;
    EXPECT_EQ(pixelsOf("out." + std::string(each.format)), each.pixels) << each.file;
  }
}

// Raw exports without a channel order are ARGB; a custom palette makes them
// indexes into it.
TEST_F(ImportExportFilesTest, RawExportsWriteTheirChannelsOrIndexes) {
  ASSERT_TRUE(runFiles("import paint from file @pixels.bmp\n"
                       "  export image 1 to x as raw\n  put x into url (\"binfile:\" & @argb)\n"
                       "  export image 1 to y as raw with palette \"255,0,0\" & return & \"0,0,255\" & return & "
                       "\"255,255,255\"\n  put y into url (\"binfile:\" & @indexed)"));
  EXPECT_EQ(read("argb"), std::string("\xff\xff\x00\x00\xff\x00\xff\x00\xff\x00\x00\xff"
                                      "\xff\xff\xff\xff\xff\xff\xff\x00\xff\x00\x00\x00",
                                      24));
  // Three colours take 2 bits a pixel, each row packed into a byte: red
  // is index 0, blue 1, white 2.
  const std::string indexes = read("indexed");
  ASSERT_EQ(indexes.size(), 2u) << testing::PrintToString(indexes);
  EXPECT_EQ(uint8_t(indexes[0]) >> 6, 0);
  EXPECT_EQ((uint8_t(indexes[0]) >> 2) & 3, 1);
  EXPECT_EQ(uint8_t(indexes[1]) >> 6, 2);
}

TEST_F(ImportExportFilesTest, AMaskFileHoldsTheOpaquePixels) {
  ASSERT_TRUE(runFiles("import paint from file @pixels.png\n"
                       "  export image 1 to file @masked.png with mask @mask.pbm as png"));
  EXPECT_EQ(pixelsOf("masked.png"), kRgba);
  // ImageMagick reads set mask bits as black.
  const std::string mask = pixelsOf("mask.pbm", "gray");
  EXPECT_EQ(mask, std::string("\x00\x00\x00\x00\x00\xff", 6)) << "clear black alone is outside the mask";
}

TEST_F(ImportExportFilesTest, AnImportedImageIsCentredOnItsCard) {
  ASSERT_TRUE(runFiles("import paint from file @pixels.png"));
  KrImage *image = lastImage();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->getFlag(kKrImageFlagImported));
  const KrRectangle card = work->getCardRect(), placed = image->getRectangle();
  EXPECT_EQ(placed.width, 3);
  EXPECT_EQ(placed.height, 2);
  EXPECT_EQ(placed.x, (int32_t(card.width) - 3) / 2);
  EXPECT_EQ(placed.y, (int32_t(card.height) - 2) / 2);
}

// An EPS file becomes an EPS object as large as its bounding box at its
// scales and the screen's resolution, centred on the card and named after the file.
TEST_F(ImportExportFilesTest, AnImportedEpsFileIsCentredOnItsCard) {
  write("box.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 36\nnewpath\n%%EOF\n");
  ASSERT_TRUE(runFiles("import EPS from file @box.eps"));
  auto *eps = static_cast<KrEPS *>(work->getCurrentCard()->getChild(kKrChunkLast, nullptr, kKrObjectTypeEPS, 0));
  ASSERT_NE(eps, nullptr);
  EXPECT_EQ(KrTestText(KrNameGetString(eps->getName())), "box.eps");
  const KrRectangle card = work->getCardRect(), placed = eps->getRectangle();
  const uint16_t border = eps->getFlag(kKrObjectFlagShowBorder) ? uint16_t(eps->getBorderWidth() * 2) : 0;
  EXPECT_EQ(placed.width, uint16_t(72 * eps->getXScale() / KrEPSPointsPerPixel.horizontal) + border);
  EXPECT_EQ(placed.height, uint16_t(36 * eps->getYScale() / KrEPSPointsPerPixel.vertical) + border);
  EXPECT_EQ(placed.x, (int32_t(card.width) - placed.width) / 2);
  EXPECT_EQ(placed.y, (int32_t(card.height) - placed.height) / 2);
  // A missing file is refused before anything is made.
  runIn("import EPS from file \"" + at("missing.eps") + "\"");
  EXPECT_EQ(reported().substr(0, 4), "262,");
}

TEST_F(ImportExportFilesTest, AnEmptyImageExportsEmptyData) {
  ASSERT_TRUE(runFiles("import paint from file @pixels.png"));
  KrImage *image = lastImage();
  ASSERT_NE(image, nullptr);
  KrRectangle rectangle = image->getRectangle();
  rectangle.width = 0;
  image->setRectangle(rectangle);
  ASSERT_TRUE(runFiles("put \"x\" into x\n  export image 1 to x as png\n  note the length of x"));
  EXPECT_EQ(s_log.back(), "0");
}

TEST_F(ImportExportFilesTest, FailedExportsLeaveNoFile) {
  ASSERT_TRUE(runFiles("import paint from file @pixels.png"));
  // The main file's folder is missing: the mask file made first goes too.
  runIn("export image 1 to file \"" + at("missing/out.png") + "\" with mask \"" + at("mask.pbm") + "\" as png");
  EXPECT_EQ(reported().substr(0, 4), "189,");
  EXPECT_FALSE(std::filesystem::exists(at("mask.pbm")));
  // The writer fails when the file may not grow past 16 bytes.
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  sighandler_t old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  runIn("export image 1 to file \"" + at("big.bmp") + "\" as bmp");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(reported().substr(0, 4), "190,");
  EXPECT_FALSE(std::filesystem::exists(at("big.bmp")));
  // What is no image file at all cannot be imported.
  write("text.png", "not an image");
  runIn("import paint from file \"" + at("text.png") + "\"");
  EXPECT_EQ(reported().substr(0, 4), "263,");
}

TEST_F(ImportExportFilesTest, ScreenSnapshotsBecomeImagesAndData) {
  PictureScreen pictures;
  KrTheScreen = &pictures;
  const bool ran = runIn("import snapshot from window 7\n  export image 1 to x as raw rgba\n"
                         "  put x into url (\"binfile:" + at("image") + "\")\n"
                         "  export snapshot to y as raw rgba\n  put y into url (\"binfile:" + at("data") + "\")") ==
                   kKrExecStatusNormal;
  KrTheScreen = &screen;
  ASSERT_TRUE(ran) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(pictures.last_window, 0u);
  std::string opaque = kRgba;
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = '\xff';
  EXPECT_EQ(read("image"), opaque);
  EXPECT_EQ(read("data"), opaque);
  // The plain display takes no snapshots.
  runIn("import snapshot");
  EXPECT_EQ(reported().substr(0, 4), "903,");
  runIn("export snapshot to x");
  EXPECT_EQ(reported().substr(0, 4), "191,");
}

}  // namespace
