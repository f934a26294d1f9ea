// The representations by kind, against sources the tests do not decode
// themselves: run-length data from the paint compressor, drawings played
// by the graphics library, pixel words in each byte order, PNG files that
// ImageMagick wrote under density names; then the cache's list and purge,
// and the small services around them (metadata arrays, resource paths).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/images/image-bitmap.h"
#include "engine/images/image-compressed.h"
#include "engine/images/tests/image-test-support.h"
#include "engine/objects/image-cache.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/image-rep-test-support.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/tests/interface-fake.h"
#include "engine/runtime/tests/posix-files.h"
#include "engine/script/variable.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "graphics/context.h"
#include "graphics/image.h"

namespace {

using kr_image_test::BitmapHolder;
using kr_image_test::CommandOutput;
using kr_image_test::MakeBitmap;
using kr_image_test::TempFolder;
using kr_image_rep_test::RedHalfDrawing;

// Holds each kind of image representation to pixels worked out apart from it. A test makes or
// finds a rep, reads it through bitmapPixels or an image frame lock, and compares pixels, size and
// the bytes the cache counts. The tests share the cache's globals (KrImageCacheUsage,
// KrImageCacheLimit, KrImageRepList, KrImageRepPurgeCursor), so SetUp and TearDown both reset the
// cache; the tests that set the limit to 0 do not put it back themselves. Reps are counted by
// hand: a successful make or lookup is paired with a release, and the usage checks depend on that.
class ImageRepTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTheScreen = KrHeadlessScreenGet();
    KrTheSystem = &system;
    KrImageCacheReset();
    // Some tests lock frames through KrTheImageRepHooks, so the table is filled before a test body
    // runs.
    KrImageRepInstallHooks();
  }
  void TearDown() override {
    // The cache is emptied while KrTheSystem still points at this fixture's system. That pointer
    // is then moved off, because the member dies with the fixture.
    KrImageCacheReset();
    KrTheSystem = KrSystemNone();
    KrFoundationTest::TearDown();
  }

  // Copies frame 0 out row by row, y = 0 first, so in a 3 by 2 frame the pixel (2, 1) is element
  // 5. The copy is finished before the unlock because the bitmap is on loan until then. A failed
  // lock gives an empty vector, which fails a comparison with real pixels. Several tests call this
  // for its effect alone: it makes the rep decode and enter the cache's count.
  static std::vector<uint32_t> bitmapPixels(KrImageRep *rep) {
    KrImageBitmap *bitmap;
    if (!rep->lockBitmapFrame(0, bitmap)) return {};
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < bitmap->height; ++y)
      for (uint32_t x = 0; x < bitmap->width; ++x) pixels.push_back(KrImageBitmapGetPixel(bitmap, x, y));
    rep->unlockBitmapFrame(0, bitmap);
    return pixels;
  }
  // A PNG of the size in one colour, written by ImageMagick.
  static void writePNG(const std::string &path, uint32_t width, uint32_t height, const char *colour) {
    // The echo runs if convert succeeded, so the output tells success from failure. The single
    // quotes keep a path with spaces in one piece.
    CommandOutput("convert -size " + std::to_string(width) + "x" + std::to_string(height) + " xc:'" + colour + "' '" +
                  path + "' && echo ok");
  }
  // Null stands for two outcomes here: the lookup failed, or it succeeded and found nothing. A
  // test that must tell them apart calls KrImageRepGetForFile itself. A rep that is returned
  // carries a reference for the caller to release.
  static KrImageRep *forFile(const std::string &path) {
    KrAutoValue<__KrString> name(KrTestString(path.c_str()));
    KrImageRep *rep = nullptr;
    if (!KrImageRepGetForFile(name.get(), rep)) return nullptr;
    return rep;
  }
  // What one cached frame adds to KrImageCacheUsage: four bytes a pixel and a fixed 40. A 5 by 4
  // frame counts 80 + 40 = 120.
  static uint32_t frameBytes(uint32_t width, uint32_t height) { return width * 4 * height + 40; }
  // A single frame of the size, of the kind and compression.
  static void expectShape(KrImageRep *rep, uint32_t type, uint32_t compression, uint32_t width, uint32_t height) {
    EXPECT_EQ(rep->getType(), type);
    EXPECT_EQ(rep->getCompression(), compression);
    EXPECT_EQ(rep->getFrameCount(), 1u);
    // Starting from 0 makes a size that was not filled in show up as a mismatch.
    uint32_t read_width = 0, read_height = 0;
    EXPECT_TRUE(rep->getGeometry(read_width, read_height));
    EXPECT_EQ(read_width, width);
    EXPECT_EQ(read_height, height);
  }

  KrPosixSystem system;
};

TEST_F(ImageRepTest, RunLengthDataFromThePaintCompressorShowsItsPixels) {
  const kr_image_rep_test::PaintedPixels painted = kr_image_rep_test::PaintedPixelsOf(20);
  // Each vector has the 20 pixels of a 5 by 4 bitmap and leads the compressor to a different form,
  // so the three passes cover three decoding paths.
  for (const std::vector<uint32_t> *pixels : {&painted.three, &painted.twelve, &painted.many}) {
    SCOPED_TRACE(pixels == &painted.three ? "planes" : pixels == &painted.twelve ? "indexes" : "true colour");
    BitmapHolder source{MakeBitmap(5, 4, *pixels)};
    KrCompressedBitmap *compressed;
    ASSERT_TRUE(KrImageBitmapCompressRLE(source.bitmap, compressed));
    KrImageRep *rep;
    ASSERT_TRUE(KrCompressedImageRepCreate(compressed, rep));
    // The rep keeps its own copy.
    KrCompressedBitmapFree(compressed);
    expectShape(rep, kKrImageRepTypeCompressed, 0, 5, 4);
    EXPECT_EQ(bitmapPixels(rep), *pixels);
    // A lock and its unlock leave the frame cached as an image, counted.
    EXPECT_EQ(KrImageCacheUsage, frameBytes(5, 4));
    KrGImageFrame frame;
    ASSERT_TRUE(KrTheImageRepHooks.lock_frame(rep, 0, 1.0f, frame));
    // Pixel (1, 0) is element 1 of the source, which is opaque in all three sets: 0xFF405060 in
    // the first pass.
    uint32_t pixel = 0;
    ASSERT_TRUE(KrGImageGetPixel(frame.image, 1, 0, pixel));
    EXPECT_EQ(pixel, (*pixels)[1]);
    KrTheImageRepHooks.unlock_frame(rep, 0, frame);
    // The 7 shows that the call wrote the 0 it reports. Frame 1 is one past the single frame and
    // is refused.
    uint32_t duration = 7;
    EXPECT_TRUE(rep->getFrameDuration(0, duration));
    EXPECT_EQ(duration, 0u);
    EXPECT_FALSE(rep->getFrameDuration(1, duration));
    rep->release();
    // Back to 0 after the release, which the next pass needs for its own count of exactly one
    // frame.
    EXPECT_EQ(KrImageCacheUsage, 0u);
  }
}

TEST_F(ImageRepTest, DrawingsAreSizedByTheirHeaderAndPlayedNotDecoded) {
  // The drawing is 4 by 2 with its red rectangle over x from 0 to 2, the full height.
  const std::vector<uint8_t> drawing = RedHalfDrawing(4, 2);
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrDataCreateWithBytes(drawing.data(), uint32_t(drawing.size()), data.out()));
  KrImageRep *rep;
  ASSERT_TRUE(KrImageRepCreateWithData(data.get(), rep));
  expectShape(rep, kKrImageRepTypeVector, 0x400000, 4, 2);
  uint32_t width = 0, height = 0;
  KrImageBitmap *bitmap;
  EXPECT_FALSE(rep->lockBitmapFrame(0, bitmap)) << "a drawing has no pixels of its own";

  // Played straight into a context, and at the density its users ask for.
  KrGContext *context;
  ASSERT_TRUE(KrGContextCreate(8, 4, true, context));
  // The whole 4 by 2 drawing goes into an 8 by 4 area, so the red half covers columns 0 to 3.
  // Columns 3 and 4 of the first row are the two sides of the edge.
  KrImageRepRender(rep, context, 0, {0, 0, 4, 2}, {0, 0, 8, 4}, 0);
  const auto *played = static_cast<const uint32_t *>(KrGContextGetPixelPtr(context));
  EXPECT_EQ(played[0], 0xFFFF0000u);
  EXPECT_EQ(played[3], 0xFFFF0000u);
  EXPECT_EQ(played[4], 0u);
  KrGContextRelease(context);
  KrGImageFrame frame;
  // At scale 2 the drawing is played into an image 8 wide, and x_scale carries the 2 back so the
  // user can map it to the drawing's own 4 units. (3, 3) is the last red pixel of the bottom row
  // and (4, 0) the first clear one of the top row.
  ASSERT_TRUE(KrTheImageRepHooks.lock_frame(rep, 0, 2.0f, frame));
  EXPECT_EQ(KrGImageGetWidth(frame.image), 8);
  EXPECT_EQ(frame.x_scale, 2.0f);
  uint32_t pixel = 0;
  ASSERT_TRUE(KrGImageGetPixel(frame.image, 3, 3, pixel));
  EXPECT_EQ(pixel, 0xFFFF0000u);
  ASSERT_TRUE(KrGImageGetPixel(frame.image, 4, 0, pixel));
  EXPECT_EQ(pixel, 0u);
  KrTheImageRepHooks.unlock_frame(rep, 0, frame);

  // Resampled, the drawing is played at the size.
  KrImageRep *resampled;
  // With the first flag true and the second false the result is mirrored left to right: each row
  // of 6 has three clear pixels, then three red ones.
  ASSERT_TRUE(KrResampledImageRepCreate(6, 2, true, false, rep, resampled));
  EXPECT_EQ(bitmapPixels(resampled), (std::vector<uint32_t>{0, 0, 0, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0, 0, 0,
                                                            0xFFFF0000, 0xFFFF0000, 0xFFFF0000}));
  resampled->release();
  rep->release();

  // An image given the drawing as its text shows it at the drawing's size.
  KrImage image;
  ASSERT_TRUE(image.setTextData(data.get()));
  ASSERT_NE(image.getRep(), nullptr);
  EXPECT_EQ(image.getRep()->getType(), kKrImageRepTypeVector);
  EXPECT_EQ(image.getRectangle().width, 4);

  // Two bytes, or no bytes, are no drawing: encoded bytes that fail to decode.
  for (const char *bytes : {"BX", ""}) {
    KrAutoValue<__KrData> short_data;
    ASSERT_TRUE(KrDataCreateWithBytes(bytes, uint32_t(std::strlen(bytes)), short_data.out()));
    // Making the rep succeeds even for these bytes. The failure appears when the geometry is asked
    // for, and the frame count is then 0.
    ASSERT_TRUE(KrImageRepCreateWithData(short_data.get(), rep));
    EXPECT_EQ(rep->getType(), kKrImageRepTypeEncoded) << bytes;
    EXPECT_FALSE(rep->getGeometry(width, height));
    EXPECT_EQ(rep->getFrameCount(), 0u);
    rep->release();
  }
}

TEST_F(ImageRepTest, PixelWordsAreReadInTheirByteOrderAndShortDataIsFilled) {
  // The bytes 11 22 33 44 in memory, as each format names them.
  struct Case {
    uint32_t format;
    uint32_t pixel;
  };
  // Read as alpha, red, green, blue from the high byte down, the four bytes in memory are B G R A
  // for format 0, R G B A for 1, A B G R for 2 and A R G B for 3. Format 4 is none of these orders
  // and gives 0 for a whole pixel, while the missing ones are still filled with 0x01000000.
  const Case cases[] = {{0, 0x44332211}, {1, 0x44112233}, {2, 0x11443322}, {3, 0x11223344}, {4, 0}};
  const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44, 0x11, 0x22};
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrDataCreateWithBytes(bytes, sizeof bytes, data.out()));
  for (const Case &c : cases) {
    KrImageRep *rep;
    ASSERT_TRUE(KrRasterImageRepCreate(data.get(), 2, 2, c.format, false, rep));
    EXPECT_EQ(rep->getType(), kKrImageRepTypeRaster);
    // Two and a half words: the half and the last pixel are alpha 1 black.
    EXPECT_EQ(bitmapPixels(rep), (std::vector<uint32_t>{c.pixel, c.pixel, 0x01000000, 0x01000000}))
        << "format " << c.format;
    rep->release();
  }
}

TEST_F(ImageRepTest, DensityVariantsAreSharedAndChosenByTheScaleAsked) {
  TempFolder folder;
  writePNG(folder / "icon.png", 4, 2, "#ff0000");
  writePNG(folder / "icon@2x.png", 8, 4, "#00ff00");
  // There is deliberately no logo.png beside it, so a lookup of the plain name can be seen to find
  // nothing.
  writePNG(folder / "logo@3x.png", 3, 3, "#0000ff");

  KrImageRep *plain = forFile(folder / "icon.png");
  ASSERT_NE(plain, nullptr);
  uint32_t width = 0, height = 0;
  // The size is that of the plain file, 4 by 2, although a variant of 8 by 4 exists.
  ASSERT_TRUE(plain->getGeometry(width, height));
  EXPECT_EQ(width, 4u);
  EXPECT_EQ(height, 2u);
  // Asked scale -> width of the variant's image.
  struct Choice {
    float scale;
    int32_t image_width;
  };
  // With variants at 1 and 2, a scale between them takes the denser one (1.5 gives 8), one above
  // both takes the densest (3.0 gives 8), and one below both takes the plain one (0.5 gives 4).
  // x_scale is the image's width over the plain width of 4, so 2 or 1, and not the scale that was
  // asked.
  for (const Choice choice : {Choice{3.0f, 8}, Choice{1.5f, 8}, Choice{0.5f, 4}, Choice{1.0f, 4}}) {
    KrGImageFrame frame;
    ASSERT_TRUE(plain->lockImageFrame(0, choice.scale, frame));
    EXPECT_EQ(KrGImageGetWidth(frame.image), choice.image_width) << choice.scale;
    EXPECT_EQ(frame.x_scale, float(choice.image_width) / 4);
    plain->unlockImageFrame(0, frame);
  }

  // "@2x" is shared under the name with "@extra-high"; the plain name is the
  // same resource rep again.
  KrImageRep *doubled = forFile(folder / "icon@2x.png");
  KrImageRep *extra_high = forFile(folder / "icon@extra-high.png");
  ASSERT_NE(doubled, nullptr);
  EXPECT_EQ(doubled, extra_high);
  // This lookup takes a second reference to the same rep, which is why plain stands twice in the
  // release list below.
  EXPECT_EQ(forFile(folder / "icon.png"), plain);
  // An explicit density with no file is found to be nothing.
  KrAutoValue<__KrString> missing(KrTestString((folder / "icon@high.png").c_str()));
  // Starting from a rep that is not null proves that the call itself stores the null. The call
  // answers true, as finding nothing is not an error here.
  KrImageRep *none = plain;
  EXPECT_TRUE(KrImageRepGetForFile(missing.get(), none));
  EXPECT_EQ(none, nullptr);
  // An at sign that names no density is part of the plain name.
  KrImageRep *logo = forFile(folder / "logo@3x.png");
  ASSERT_NE(logo, nullptr);
  ASSERT_TRUE(logo->getGeometry(width, height));
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(forFile(folder / "logo.png"), nullptr);
  for (KrImageRep *rep : {plain, plain, doubled, extra_high, logo}) rep->release();
}

TEST_F(ImageRepTest, AMissingFileThatNoUrlServesStaysFailed) {
  TempFolder folder;
  KrAutoValue<__KrString> path(KrTestString((folder / "later.png").c_str()));
  KrImageRep *rep;
  // Making a rep for a path succeeds with no file there; the first question about its size is what
  // runs into the absence.
  ASSERT_TRUE(KrImageRepCreateWithPath(path.get(), rep));
  uint32_t width, height;
  EXPECT_FALSE(rep->getGeometry(width, height));
  // The file now exists and could be decoded, so a second failure can come only from the
  // remembered one.
  writePNG(folder / "later.png", 2, 2, "#ffffff");
  EXPECT_FALSE(rep->getGeometry(width, height)) << "the failure is kept for the rep's life";
  EXPECT_EQ(rep->getFrameCount(), 0u);
  rep->release();
}

TEST_F(ImageRepTest, WithNoRoomTheCursorReleasesEveryOlderRepButTheOneConverting) {
  std::vector<KrImageRep *> reps;
  // The sides differ so that each rep's frame has its own byte count: 56, 76 and 104, which add up
  // to 236.
  for (uint32_t side : {2u, 3u, 4u}) {
    BitmapHolder source{kr_image_test::Gradient(side, side)};
    KrImageRep *rep;
    ASSERT_TRUE(KrRasterImageRepCreate(source.bitmap, rep));
    reps.push_back(rep);
  }
  // Newest first in the list, the cursor on the oldest.
  EXPECT_EQ(KrImageRepList, reps[2]);
  EXPECT_EQ(KrImageRepPurgeCursor, reps[0]);
  // The reps are read in the order they were made, so the newest is also the last one used.
  for (KrImageRep *rep : reps) bitmapPixels(rep);
  EXPECT_EQ(KrImageCacheUsage, frameBytes(2, 2) + frameBytes(3, 3) + frameBytes(4, 4));
  // Touching moves a rep to the front.
  EXPECT_EQ(KrImageRepList, reps[2]);
  KrGImageFrame frame;
  ASSERT_TRUE(reps[0]->lockImageFrame(0, 1.0f, frame));
  reps[0]->unlockImageFrame(0, frame);
  EXPECT_EQ(KrImageRepList, reps[0]);

  // With a limit of 0 any decoded frame is too much. Decoding the newest rep then walks the cursor
  // over the whole list, which leaves it null. The 140 bytes of the converting rep stay although
  // they exceed the limit, since its caller is about to use them.
  KrImageCacheLimit = 0;
  BitmapHolder newest_pixels{kr_image_test::Gradient(5, 5)};
  KrImageRep *newest;
  ASSERT_TRUE(KrRasterImageRepCreate(newest_pixels.bitmap, newest));
  bitmapPixels(newest);
  EXPECT_EQ(KrImageCacheUsage, frameBytes(5, 5)) << "only the converting rep keeps its frames";
  EXPECT_EQ(KrImageRepPurgeCursor, nullptr);
  // Released frames decode again when asked for; the reps stay listed.
  EXPECT_EQ(bitmapPixels(reps[1]).size(), 9u);
  for (KrImageRep *rep : reps) rep->release();
  newest->release();
  // The last releases take the reps off the list, and neither global is left pointing at a rep
  // that is gone.
  EXPECT_EQ(KrImageRepList, nullptr);
  EXPECT_EQ(KrImageRepPurgeCursor, nullptr);
}

TEST_F(ImageRepTest, ALentBitmapOutlivesAPurge) {
  BitmapHolder pixels{kr_image_test::Gradient(3, 2)};
  KrImageRep *lent_rep, *other;
  ASSERT_TRUE(KrRasterImageRepCreate(pixels.bitmap, lent_rep));
  ASSERT_TRUE(KrRasterImageRepCreate(pixels.bitmap, other));
  KrGImageFrame frame;
  // This lock and unlock leave the lender with a cached image, which gives the purge below
  // something to release while the bitmap is out.
  ASSERT_TRUE(lent_rep->lockImageFrame(0, 1.0f, frame));
  lent_rep->unlockImageFrame(0, frame);
  KrImageBitmap *lent;
  ASSERT_TRUE(lent_rep->lockBitmapFrame(0, lent));
  KrImageCacheLimit = 0;
  // Decoding the second rep is what sets off the purge; changing the limit is only an assignment.
  bitmapPixels(other);
  // The purge released the images of the lender; the bitmap is still whole.
  EXPECT_EQ(KrImageBitmapGetPixel(lent, 2, 1), KrImageBitmapGetPixel(pixels.bitmap, 2, 1));
  // The loan is ended after the purge and before the lender is released.
  lent_rep->unlockBitmapFrame(0, lent);
  lent_rep->release();
  other->release();
}

TEST_F(ImageRepTest, MetadataArraysCarryOnlyTheDensity) {
  __KrArray *array;
  // The flags are 0, so the 300 does not count as a density and the array stays empty.
  ASSERT_TRUE(KrImageMetadataToArray({0, 300}, array));
  EXPECT_EQ(KrArrayGetCount(array), 0u);
  KrValueRelease(array);
  ASSERT_TRUE(KrImageMetadataToArray({kKrImageMetadataHasDensity, 144}, array));
  KrImageMetadata metadata = {0, 0};
  KrImageMetadataFromArray(array, metadata);
  EXPECT_EQ(metadata.flags, kKrImageMetadataHasDensity);
  EXPECT_EQ(metadata.density, 144);
  KrValueRelease(array);
  // A density that is no number clears the flag.
  KrAutoValue<__KrArray> other;
  KrAutoValue<__KrName> key;
  ASSERT_TRUE(KrArrayCreateMutable(other.out()));
  ASSERT_TRUE(KrNameCreateWithNativeChars("Density", 7, key.out()));
  KrAutoValue<__KrString> text(KrTestString("72.5"));
  // Text that reads as a number is accepted: "72.5" arrives as 72.5 and sets the flag again, so
  // the next store has a flag to clear.
  ASSERT_TRUE(KrArrayStoreValue(other.get(), false, key.get(), text.get()));
  KrImageMetadataFromArray(other.get(), metadata);
  EXPECT_EQ(metadata.density, 72.5);
  KrAutoValue<__KrString> word(KrTestString("high"));
  // The same key is stored again, so the word takes the place of the number.
  ASSERT_TRUE(KrArrayStoreValue(other.get(), false, key.get(), word.get()));
  KrImageMetadataFromArray(other.get(), metadata);
  EXPECT_EQ(metadata.flags, 0u);
}

TEST_F(ImageRepTest, ResourcePathsJoinWithExactlyOneSlash) {
  struct Case {
    const char *folder, *name, *joined;
  };
  // Slashes are neither doubled nor lost: two at the start of the name still give one. A folder
  // ending in a colon is joined with none, an empty folder keeps the name's leading slash, and an
  // empty name adds no slash at the end.
  const Case cases[] = {
      {"/res", "a.png", "/res/a.png"}, {"/res/", "a.png", "/res/a.png"}, {"/res", "//a.png", "/res/a.png"},
      {"C:", "a.png", "C:a.png"},      {"", "/a.png", "/a.png"},         {"/res", "", "/res"},
  };
  for (const Case &c : cases) {
    KrAutoValue<__KrString> folder(KrTestString(c.folder)), name(KrTestString(c.name)), joined;
    ASSERT_TRUE(KrImageRepJoinResourcePath(folder.get(), name.get(), joined.out()));
    EXPECT_EQ(KrTestText(joined.get()), c.joined) << c.folder << " + " << c.name;
  }
}

// A name that is no file is fetched once through the scripts' "getURL",
// in a context on the default stack; neither a fetch that served bytes nor
// one that failed is asked again.
TEST_F(ImageRepTest, AUrlIsFetchedOnceWhetherOrNotItServes) {
  TempFolder folder;
  // The file serves as a source of PNG bytes; the reps below are asked for by URL and not by this
  // path.
  writePNG(folder / "served.png", 3, 2, "#0000ff");
  const std::string png = kr_image_test::ReadFile(folder / "served.png");
  ASSERT_FALSE(png.empty());
  // Plays the scripts' side of a fetch: it notes the URL, puts the bytes into Krurlresult and
  // answers that the message was handled. Messages other than "getURL", or one without arguments,
  // are declined before anything is recorded. The missing URL also ends with a normal status, so
  // its failure shows in the empty data alone.
  struct UrlServices : KrFakeInterfaceServices {
    std::string png;
    std::vector<std::string> fetched;
    KrExecStatus send(KrObject *, __KrName *message, __KrValue *const *arguments, uint32_t count) override {
      if (KrTestText(KrNameGetString(message)) != "getURL" || count == 0) return kKrExecStatusNotHandled;
      const std::string url = KrTestText(static_cast<__KrString *>(arguments[0]));
      fetched.push_back(url);
      // The missing one is served empty.
      const std::string served = url == "http://example.com/served.png" ? png : "";
      KrAutoValue<__KrData> bytes;
      EXPECT_TRUE(KrDataCreateWithBytes(served.data(), uint32_t(served.size()), bytes.out()));
      EXPECT_TRUE(Krurlresult->setValue(bytes.get()));
      return kKrExecStatusNormal;
    }
  } services;
  services.png = png;
  std::vector<std::string> &fetched = services.fetched;
  KrNamesInitialize();
  // The services object lives on this test's stack, so the earlier pointer is kept and put back
  // before the test ends.
  KrInterfaceServices *saved_services = KrTheInterfaceServices.get();
  KrTheInterfaceServices = &services;
  // The fake's send stores into Krurlresult, so the variable must exist before the first fetch.
  ASSERT_TRUE(KrVariableCreate(Krurlresult));
  auto *stack = new KrStack;
  KrDefaultStack.setObject(stack);

  KrAutoValue<__KrString> served(KrTestString("http://example.com/served.png")),
      missing(KrTestString("https://example.com/missing.png"));
  KrImageRep *rep, *same, *failed;
  ASSERT_TRUE(KrImageRepGetForFilename(served.get(), nullptr, rep));
  ASSERT_TRUE(KrImageRepGetForFilename(served.get(), nullptr, same));
  EXPECT_EQ(rep, same) << "shared by the URL";
  EXPECT_EQ(bitmapPixels(rep), std::vector<uint32_t>(6, 0xFF0000FF));
  // With no room in the cache, reading the pixels again must still work without another request.
  KrImageCacheLimit = 0;
  EXPECT_EQ(bitmapPixels(same), std::vector<uint32_t>(6, 0xFF0000FF)) << "decoded again from the kept bytes";
  EXPECT_EQ(rep->getCompression(), 0x60000u);
  ASSERT_TRUE(KrImageRepGetForFilename(missing.get(), nullptr, failed));
  uint32_t width, height;
  EXPECT_FALSE(failed->getGeometry(width, height));
  EXPECT_EQ(failed->getFrameCount(), 0u);
  // Two lookups and two pixel reads of the served URL, and two questions to the failed one, leave
  // one entry each, in the order first needed.
  EXPECT_EQ(fetched, (std::vector<std::string>{"http://example.com/served.png", "https://example.com/missing.png"}));
  for (KrImageRep *held : {rep, same, failed}) held->release();

  // The default stack is cleared before its object is deleted, and the names, set up first, are
  // finalized last.
  KrDefaultStack.clear();
  delete stack;
  KrVariableDestroy(Krurlresult);
  Krurlresult = nullptr;
  KrTheInterfaceServices = saved_services;
  KrNamesFinalize();
}

TEST_F(ImageRepTest, TheCanvasMakersTakeDataPixelsAndPathsOfTheDefaultStack) {
  // Alpha 0x80, then red, green and blue, giving 0x80102030: the same order as format 3 in the
  // byte order test.
  const uint8_t argb[] = {0x80, 0x10, 0x20, 0x30};
  KrAutoValue<__KrData> pixels;
  ASSERT_TRUE(KrDataCreateWithBytes(argb, sizeof argb, pixels.out()));
  KrImageRep *rep;
  ASSERT_TRUE(KrCanvasImageMakeWithPixels(1, 1, pixels.get(), rep));
  EXPECT_EQ(bitmapPixels(rep), std::vector<uint32_t>{0x80102030}) << "A, R, G, B when no format is given";
  rep->release();
  // The same four bytes are accepted as encoded data. The kind is known without a successful
  // decode, and the test asks for no pixels.
  ASSERT_TRUE(KrCanvasImageMakeWithData(pixels.get(), rep));
  EXPECT_EQ(rep->getType(), kKrImageRepTypeEncoded);
  rep->release();
  TempFolder folder;
  writePNG(folder / "canvas.png", 2, 2, "#00ff00");
  KrAutoValue<__KrString> path(KrTestString((folder / "canvas.png").c_str()));
  // The path is complete and the file exists, so the missing default stack is what makes this
  // fail; the same call succeeds once a stack is set.
  EXPECT_FALSE(KrCanvasImageMakeWithPath(path.get(), rep)) << "no default stack";
  auto *stack = new KrStack;
  KrDefaultStack.setObject(stack);
  ASSERT_TRUE(KrCanvasImageMakeWithPath(path.get(), rep));
  EXPECT_EQ(bitmapPixels(rep), std::vector<uint32_t>(4, 0xFF00FF00));
  rep->release();
  EXPECT_FALSE(KrCanvasImageMakeWithResourceFile(path.get(), rep)) << "no extension with resources runs";
  // Cleared first, so that the default stack does not refer to a deleted object.
  KrDefaultStack.clear();
  delete stack;
}

}  // namespace
