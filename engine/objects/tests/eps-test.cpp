// The EPS control: the bounding box, previews and pages its structuring
// comments give, DOS EPS files, the scales fitted to its rectangle, its
// import from a file and its record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/eps.h"
#include "engine/objects/io.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/objects/tests/record-bytes.h"
#include "engine/runtime/stream.h"

namespace {

// Packs a value lowest byte first, the byte order of the DOS EPS header, whatever the host's own
// order: Little32(30) gives the bytes 1E 00 00 00.
std::string Little32(uint32_t value) {
  return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

using EPSTest = KrBigEndianRecordTest;

TEST_F(EPSTest, TheStructuringCommentsGiveTheBoxAndPages) {
  // The DOS file built here is a 4-byte signature, the section's offset and length as two 4-byte
  // values, and 18 filler bytes. That makes 4 + 8 + 18 = 30 bytes, so the PostScript starts
  // exactly at the stated offset 30. If the filler changes length, the offset has to change with
  // it.
  const std::string dos_section = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 110 70\n";
  const std::string dos = "\xC5\xD0\xD3\xC6" + Little32(30) + Little32(uint32_t(dos_section.size())) +
                          std::string(18, 'T') + dos_section + "TIFF preview bytes";
  struct Case {
    const char *what;
    std::string text;
    int16_t x_offset, y_offset;
    uint16_t x_extent, y_extent;
    // The PostScript expected to remain after parsing; an empty string means the case does not
    // check it.
    std::string kept;
  };
  const std::string plain = "%!PS\n%%BoundingBox: 0 0 100 50\nshowpage\n";
  // In the fractions case the extents come from the untruncated corners: 101.2 - 1.9 = 99.3 gives
  // 99 and 50.99 + 2.5 = 53.49 gives 53, where subtracting the truncated corners would give 100
  // and 52. A box that is missing, incomplete or out of reach leaves the 612 by 792 default.
  const Case kCases[] = {
      {"plain box", plain, 0, 0, 100, 50, plain},
      {"caseless", "%!PS\n%%boundingbox:  5 6 7 8\n", 5, 6, 2, 2, ""},
      {"fractions truncate", "%!PS\n%%BoundingBox: 1.9 -2.5 101.2 50.99\n", 1, -2, 99, 53, ""},
      {"atend takes the later box",
       "%!PS\n%%BoundingBox: (atend)\nbody\n%%Trailer\n%%BoundingBox: 0 0 300 200\n", 0, 0, 300, 200, ""},
      {"no box keeps a letter page", "%!PS\nshowpage\n", 0, 0, 612, 792, ""},
      {"three numbers are no box", "%!PS\n%%BoundingBox: 1 2 3\n", 0, 0, 612, 792, ""},
      {"preview cut out", "%!PS\n%%BoundingBox: 0 0 10 10\n%%BeginPreview: 1 1 1 1\n% ff\n%%EndPreview\nrest",
       0, 0, 10, 10, "%!PS\n%%BoundingBox: 0 0 10 10\nrest"},
      {"DOS EPS keeps its section", dos, 10, 20, 100, 50, dos_section},
      {"DOS EPS section past the end", "\xC5\xD0\xD3\xC6" + Little32(30) + Little32(9999), 0, 0, 612, 792, ""},
  };
  for (const Case &test : kCases) {
    KrEPS eps;
    eps.setDocument(test.text);
    EXPECT_EQ(eps.getXOffset(), test.x_offset) << test.what;
    EXPECT_EQ(eps.getYOffset(), test.y_offset) << test.what;
    EXPECT_EQ(eps.getXExtent(), test.x_extent) << test.what;
    EXPECT_EQ(eps.getYExtent(), test.y_extent) << test.what;
    if (!test.kept.empty()) {
      EXPECT_EQ(eps.getPostScript(), test.kept) << test.what;
    }
  }
  KrEPS paged;
  paged.setDocument("%!PS\n%%Pages: 3\n%%Page: 1 1\na\n%%page: 2 2\nbb\n%%Page: 3 3\n");
  // Each offset is where a page comment's line begins. The first two lines take 5 and 11 bytes, so
  // page one is at 16; its 12-byte comment and "a\n" put page two at 30, and 12 + 3 more bytes put
  // page three at 45. The page total comment adds no entry, and the lowercase page comment counts.
  EXPECT_EQ(paged.getPageOffsets(), (std::vector<uint32_t>{16, 30, 45}));
}

// A wide, low rectangle without independent scales fits the height; with
// them each scale follows its own side.
TEST_F(EPSTest, ScalesFitTheRectangle) {
  KrEPS eps;
  // The expected scales below divide the full sides of the rectangle, so the border must not take
  // any of it.
  eps.setFlag(false, kKrObjectFlagShowBorder);
  eps.setDocument("%!PS\n%%BoundingBox: 0 0 200 100\n");
  const KrEPSPoints points = KrEPSPointsPerPixel;
  eps.applyRect({0, 0, 400, 50});
  // The height is the tighter side: 50 / 100 = 0.5 against 400 / 200 = 2. The smaller ratio sets
  // both scales, so the whole box stays inside the rectangle.
  EXPECT_DOUBLE_EQ(eps.getXScale(), 50 * points.horizontal / 100);
  EXPECT_DOUBLE_EQ(eps.getYScale(), eps.getXScale());
  eps.applyRect({0, 0, 100, 300});
  // Now the width is tighter, 100 / 200 = 0.5 against 300 / 100 = 3, so the limiting side has
  // switched.
  EXPECT_DOUBLE_EQ(eps.getXScale(), 100 * points.horizontal / 200);
  eps.setFlag(true, kKrEPSFlagIndependentScales);
  eps.applyRect({0, 0, 400, 50});
  EXPECT_DOUBLE_EQ(eps.getXScale(), 400 * points.horizontal / 200);
  // Only with independent scales does the vertical resolution enter; the shared scale above uses
  // the horizontal one for both axes.
  EXPECT_DOUBLE_EQ(eps.getYScale(), 50 * points.vertical / 100);
  // Moving without resizing keeps the scales.
  eps.applyRect({30, 30, 400, 50});
  EXPECT_DOUBLE_EQ(eps.getXScale(), 400 * points.horizontal / 200);
}

TEST_F(EPSTest, AnImportedFileNamesAndSizesTheControl) {
  const std::string file = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 120 60\n";
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(file.data(), uint32_t(file.size()));
  KrAutoValue<__KrString> path(KrTestString("C:/art/logo.eps"));
  KrEPS eps;
  // The import reads from the stream, not from the path, which supplies the name: its last
  // component becomes the control's name. The stream stays the caller's to close.
  ASSERT_TRUE(eps.importFromFile(path.get(), stream));
  KrStreamClose(stream);
  EXPECT_EQ(KrTestText(KrNameGetString(eps.getName())), "logo.eps");
  const uint16_t border = uint16_t(eps.getBorderWidth() * 2);
  // A new control shows the box at half scale. The 120 points become 60, are divided by the points
  // per pixel and truncated, and only then is the border added on both sides, so the border does
  // not shrink the picture.
  EXPECT_EQ(eps.getRectangle().width, uint16_t(int(120 * 0.5 / KrEPSPointsPerPixel.horizontal) + border));
  EXPECT_EQ(eps.getRectangle().height, uint16_t(int(60 * 0.5 / KrEPSPointsPerPixel.vertical) + border));
}

TEST_F(EPSTest, TheRecordKeepsTheDocumentScalesBoxAndPages) {
  // The record has two shapes: the vertical scale is written only when the scales are independent,
  // so both have to be built and read back.
  for (bool independent : {false, true}) {
    KrEPS eps;
    eps.setFlag(independent, kKrEPSFlagIndependentScales);
    const std::string text = "%!PS\n%%BoundingBox: 0 0 100 50\n%%Page: 1 1\nx\n%%Page: 2 2\n";
    eps.setDocument(text);
    eps.applyRect({0, 0, 200, 50});
    const std::string record = KrTestRecordOf(&eps, kKrFileVersionNewest);
    KrStream *base_stream = KrMemoryStreamCreate();
    // The qualified call writes just the part of the record that belongs to the base control,
    // which lets the bytes after it be compared one by one with those the EPS control adds.
    ASSERT_EQ(eps.KrControl::save(base_stream, 0, false, kKrFileVersionNewest), kKrIOStatusSuccess);
    const std::string base = KrTestTakeBytes(base_stream);
    // Scales are stored as 32-bit fixed point with 65535 standing for 1.0 and the fraction cut
    // off; a scale of 0.5 is written as 32767.
    std::string own = KrTestBE32(uint32_t(text.size())) + text + KrTestBE16(0) +
                      KrTestBE32(uint32_t(int32_t(eps.getXScale() * 65535)));
    if (independent) own += KrTestBE32(uint32_t(int32_t(eps.getYScale() * 65535)));
    own += KrTestBE16(0) + KrTestBE16(0) + KrTestBE16(0) + KrTestBE16(100) + KrTestBE16(50);
    // The last two values are the page offsets: 5 + 26 bytes precede the first page comment,
    // giving 31, and 12 + 2 more give 45.
    own += KrTestBE16(1) + KrTestBE16(2) + KrTestBE32(31) + KrTestBE32(45);
    EXPECT_EQ(record, base + own) << independent;

    KrEPS read;
    ASSERT_EQ(KrTestLoadRecord(&read, record, kKrFileVersionNewest), kKrIOStatusSuccess);
    EXPECT_EQ(read.getPostScript(), text);
    EXPECT_EQ(read.getXExtent(), 100);
    EXPECT_EQ(read.getPageOffsets(), (std::vector<uint32_t>{31, 45}));
    // Cutting off the fraction loses less than one step of 1 / 65535, so the scale read back is
    // close but need not be equal.
    EXPECT_NEAR(read.getXScale(), eps.getXScale(), 1.0 / 65535);
    // Without independent scales the record holds no vertical scale, so this also checks that
    // loading takes it from the horizontal one.
    EXPECT_NEAR(read.getYScale(), eps.getYScale(), 1.0 / 65535);
    KrTestExpectEveryCutRefused<KrEPS>(record, kKrFileVersionNewest);
  }
}

}  // namespace
