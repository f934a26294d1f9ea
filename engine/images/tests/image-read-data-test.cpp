// Image data as the image control keeps it: encoded formats kept whole,
// others decoded with their names and hot spots, netpbm masks applied, and
// bitmaps given back as PNG data.
#include "engine/images/image-writers.h"

#include "engine/images/tests/image-test-support.h"

namespace {

using namespace kr_image_test;
using namespace std::string_literals;

// Collects what one read gives back. The hot spot starts at (1, 1) so that a reader leaving it
// alone can be told from one that sets (0, 0), as the PPM case below expects. The destructor frees
// the compressed record on early test exits too.
struct Read {
  bool ok = false;
  KrPoint hot_spot = {1, 1};
  std::string name;
  KrCompressedBitmap *compressed = nullptr;
  BitmapHolder holder;
  ~Read() { KrCompressedBitmapFree(compressed); }
};

void ReadData(const std::string &bytes, const std::string *mask, Read &r_read) {
  KrStream *stream = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
  KrStream *mask_stream = mask != nullptr ? KrMemoryStreamCreateWithData(mask->data(), uint32_t(mask->size())) : nullptr;
  // The reader takes the name by reference and may replace it, so it starts as a reference held
  // here, which the one release below balances. The text is copied out before that release.
  __KrString *name = KrValueRetain(kKrEmptyString);
  r_read.ok = KrImageReadData(*stream, mask_stream, r_read.hot_spot, name, r_read.compressed, r_read.holder.bitmap);
  r_read.name = KrTestText(name);
  KrValueRelease(name);
  KrStreamClose(stream);
  if (mask_stream != nullptr) KrStreamClose(mask_stream);
}

TEST(ImageReadDataTest, KeepsEncodedFormatsWholeAndDecodesTheOthers) {
  struct Case {
    std::string bytes;
    uint32_t compression;  // UINT32_MAX: decoded
    uint32_t width, height;
    const char *name;
    int16_t x_hot, y_hot;
  };
  // The size is two little-endian floats: 0x41233333 is 10.2 and 0x3F800000 is 1.0. The explicit
  // length of 4 keeps the second one's leading zero bytes, at which a plain C string would end.
  const std::string drawing = "BXD\0"s + std::string("\x33\x33\x23\x41", 4) + std::string("\x00\x00\x80\x3F", 4);
  const Case kCases[] = {
      {"GIF89a\x01\x00\x01\x00\x00\x00\x00;"s, kKrImageCompressionGIF, 0, 0, "", 1, 1},
      {"\x89PNG-anything"s, kKrImageCompressionPNG, 0, 0, "", 1, 1},
      // A drawing 10.2 wide is 11 pixels wide.
      {drawing + "rest", kKrImageCompressionDrawing, 11, 1, "", 1, 1},
      {"#define arrow_width 3\n#define arrow_height 2\nstatic char arrow_bits[] = {\n0x01,0x02};\n", UINT32_MAX, 3, 2,
       "arrow", 1, 1},
      {"P6\n2 1\n255\n\x01\x02\x03\x04\x05\x06"s, UINT32_MAX, 2, 1, "", 0, 0},
  };
  for (const Case &c : kCases) {
    // A new Read for each case brings back the (1, 1) hot spot and null pointers, so nothing left
    // by one format can satisfy the checks of the next.
    Read read;
    ReadData(c.bytes, nullptr, read);
    ASSERT_TRUE(read.ok) << c.bytes;
    if (c.compression == UINT32_MAX) {
      ASSERT_NE(read.holder.bitmap, nullptr) << c.bytes;
      EXPECT_EQ(read.compressed, nullptr);
      EXPECT_EQ(read.holder.bitmap->width, c.width);
      EXPECT_EQ(read.holder.bitmap->height, c.height);
    } else {
      ASSERT_NE(read.compressed, nullptr) << c.bytes;
      EXPECT_EQ(read.compressed->compression, c.compression);
      // The comparison covers the stored size as well, so the header and the trailing "rest" of
      // the drawing must both be kept.
      EXPECT_EQ(std::string(reinterpret_cast<char *>(read.compressed->data), read.compressed->data_size), c.bytes);
      EXPECT_EQ(read.compressed->width, c.width);
      EXPECT_EQ(read.compressed->height, c.height);
    }
    EXPECT_EQ(read.name, c.name) << c.bytes;
    EXPECT_EQ(read.hot_spot.x, c.x_hot) << c.bytes;
    EXPECT_EQ(read.hot_spot.y, c.y_hot) << c.bytes;
  }
}

TEST(ImageReadDataTest, AppliesANetPBMMaskWhereItIsWhite) {
  // Nine columns put the last pixel one bit past a byte, so a packed mask row needs a second byte.
  BitmapHolder colours{MakeBitmap(9, 1, std::vector<uint32_t>(9, 0xFF336699))};
  uint32_t count;
  const std::string ppm = WrittenBytes([&](KrStream &s) { return KrImageBitmapExportPPM(colours.bitmap, s, count); });
  // The mask written beside an opaque export reads back black: nothing shows.
  const std::string written_mask =
      WrittenBytes([&](KrStream &s) { return KrImageBitmapExportPBM(colours.bitmap, s, count); });
  // In a plain PBM 0 is white and 1 is black, so only the first and last pixels stay opaque.
  const std::string white_ends = "P1\n9 1\n0 1 1 1 1 1 1 1 0\n";
  struct Case {
    const std::string *mask;
    std::vector<uint32_t> pixels;
  };
  // A masked pixel loses only its alpha: 0xFF336699 becomes 0x00336699, not 0.
  std::vector<uint32_t> ends(9, 0x00336699);
  ends[0] = ends[8] = 0xFF336699;
  const Case kCases[] = {{&written_mask, std::vector<uint32_t>(9, 0x00336699)}, {&white_ends, ends}};
  for (const Case &c : kCases) {
    Read read;
    ReadData(ppm, c.mask, read);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(std::vector<uint32_t>(read.holder.bitmap->pixels, read.holder.bitmap->pixels + 9), c.pixels);
    EXPECT_TRUE(read.holder.bitmap->has_transparency);
  }
  // Three columns against the picture's nine: a mask of another size fails the whole read,
  // although the same PPM reads well above.
  const std::string small_mask = "P1\n3 1\n0 0 0\n";
  Read read;
  ReadData(ppm, &small_mask, read);
  EXPECT_FALSE(read.ok);
}

TEST(ImageReadDataTest, FailsOnDataNoDecoderReadsAndEmptiesTheName) {
  Read read;
  read.name = "x";
  ReadData("#define a_width 3\nnot the bits\n", nullptr, read);
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.name, "");
  Read short_read;
  // Four bytes end before the six-byte GIF signature does, so they are not kept as a GIF.
  ReadData("GIF8", nullptr, short_read);
  EXPECT_FALSE(short_read.ok);
}

TEST(ImageReadDataTest, GivesBitmapsBackAsPNGData) {
  BitmapHolder holder{Gradient(30, 20, 128)};
  __KrData *data = nullptr;
  ASSERT_TRUE(KrImageBitmapToPNGData(holder.bitmap, data));
  // The pointer belongs to the data object, so the bytes are copied before it is released.
  const std::string bytes(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
  KrValueRelease(data);
  BitmapHolder back{DecodeBytes(bytes)};
  ASSERT_NE(back.bitmap, nullptr);
  EXPECT_EQ(RGBA(back.bitmap), RGBA(holder.bitmap));
}

}  // namespace

namespace {

TEST(ImageCompressedBitmapTest, CopiesEveryBlock) {
  KrCompressedBitmap *bitmap = nullptr;
  ASSERT_TRUE(KrCompressedBitmapCreate(kKrImageCompressionRLE, bitmap));
  bitmap->width = 3;
  bitmap->height = 2;
  bitmap->color_count = 2;
  void *block;
  ASSERT_TRUE(KrMemoryAllocateCopy("\x01\x02\x03", 3, block));
  bitmap->mask = static_cast<uint8_t *>(block);
  bitmap->mask_size = 3;
  const KrColor colors[2] = {{1, 2, 3}, {4, 5, 6}};
  ASSERT_TRUE(KrMemoryAllocateCopy(colors, sizeof colors, block));
  bitmap->colors = static_cast<KrColor *>(block);
  bitmap->plane_count = 3;
  ASSERT_TRUE(KrMemoryNewArray(3, bitmap->planes));
  ASSERT_TRUE(KrMemoryNewArray(3, bitmap->plane_sizes));
  // Only two of the three planes are filled. The last relies on the new arrays starting zeroed and
  // must come through the copy as null.
  for (uint32_t index = 0; index < 2; ++index) {
    ASSERT_TRUE(KrMemoryAllocateCopy("plane", 5, block));
    bitmap->planes[index] = static_cast<uint8_t *>(block);
    bitmap->plane_sizes[index] = 5;
  }
  KrCompressedBitmap *copy = nullptr;
  ASSERT_TRUE(KrCompressedBitmapCopy(bitmap, copy));
  // The original goes first, so the checks below read blocks that the copy has to own itself.
  KrCompressedBitmapFree(bitmap);
  EXPECT_EQ(copy->width, 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(copy->mask), copy->mask_size), "\x01\x02\x03");
  EXPECT_EQ(copy->colors[1].blue, 6);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(copy->planes[1]), copy->plane_sizes[1]), "plane");
  EXPECT_EQ(copy->planes[2], nullptr);
  EXPECT_EQ(copy->data, nullptr);
  KrCompressedBitmapFree(copy);
}

}  // namespace
