// The run-length form of painted pixels: the packet bytes of small blocks,
// damaged blocks refused, and bitmaps of every layout back unchanged.
#include "engine/images/image-compressed.h"
#include "engine/images/image-indexed.h"
#include "engine/images/tests/image-test-support.h"
#include "foundation/memory.h"

namespace {

using namespace kr_image_test;

struct CompressedHolder {
  KrCompressedBitmap *bitmap = nullptr;
  ~CompressedHolder() { KrCompressedBitmapFree(bitmap); }
};

// Takes over the block: its bytes are copied into the string and the block is freed, so the
// caller's pointer must not be used afterwards.
std::string Take(uint8_t *block, uint32_t length) {
  std::string bytes(reinterpret_cast<const char *>(block), length);
  KrMemoryDeallocate(block);
  return bytes;
}

// The pointer holds only while the string lives and is not changed.
const uint8_t *Bytes(const std::string &bytes) { return reinterpret_cast<const uint8_t *>(bytes.data()); }

// The compressor takes its length in bytes, hence four for each pixel, while packet counts are in
// pixels.
std::string PixelPackets(const std::vector<uint32_t> &pixels) {
  uint8_t *block = nullptr;
  uint32_t length = 0;
  EXPECT_TRUE(KrRLECompressPixels(pixels.data(), uint32_t(pixels.size() * 4), block, length));
  return Take(block, length);
}

std::string BytePackets(const std::string &bytes) {
  uint8_t *block = nullptr;
  uint32_t length = 0;
  EXPECT_TRUE(KrRLECompressBytes(Bytes(bytes), uint32_t(bytes.size()), block, length));
  return Take(block, length);
}

// A packet starts with a count byte. With the high bit set, the low seven bits say how often the
// one item after it repeats; with it clear, that many separate items follow. Pixels are items of
// four bytes, alpha first, so three of 0xFF112233 become 83 FF 11 22 33.
TEST(ImageRLETest, WritesRunsAndLiteralsAsTheStoredFormHasThem) {
  using namespace std::string_literals;
  EXPECT_EQ(PixelPackets({0xFF112233, 0xFF112233, 0xFF112233}), "\x83\xFF\x11\x22\x33"s);
  // Here two different pixels take a literal each, whereas 1 and 2 in the next case share one
  // ahead of a run, and the bytes "AB" share one too.
  EXPECT_EQ(PixelPackets({0x01020304, 0x05060708}), "\x01\x01\x02\x03\x04\x01\x05\x06\x07\x08"s);
  EXPECT_EQ(PixelPackets({1, 2, 3, 3}), "\x02\0\0\0\x01\0\0\0\x02\x82\0\0\0\x03"s);
  // The string is split after the escape because A, B and C are hex digits and would be read as
  // part of it.
  EXPECT_EQ(BytePackets("AB"), "\x02" "AB");
  // A run also stops at 127: 130 is written as 0xFF (0x80 + 127) and then 0x83 for the 3 left
  // over.
  EXPECT_EQ(BytePackets(std::string(130, 'x')), "\xFFx\x83x");
  EXPECT_EQ(BytePackets("A"), "\x01" "A");
  // Two equal bytes are enough to end a literal and start a run.
  EXPECT_EQ(BytePackets("ABBC"), "\x01" "A\x82" "B\x01" "C");
  // A literal stops at 127 items.
  std::string counting;
  // No two neighbours are equal, so 200 bytes become literals of 127 and 73. With their two count
  // bytes that makes 202, and the second count sits at 1 + 127 = 128.
  for (int index = 0; index < 200; ++index) counting += char(index);
  const std::string packets = BytePackets(counting);
  ASSERT_EQ(packets.size(), 202u);
  EXPECT_EQ(uint8_t(packets[0]), 127);
  EXPECT_EQ(uint8_t(packets[128]), 73);
}

TEST(ImageRLETest, DecodesWhatItWritesWithinTheLimitAndRefusesCutBlocks) {
  std::string bytes;
  // Stretches of three equal letters between changing ones mix runs with literals, and the 300 z's
  // that follow need several runs (127 + 127 + 46).
  for (int index = 0; index < 600; ++index) bytes += char(index % 7 < 3 ? 'r' : 'a' + index % 26);
  bytes += std::string(300, 'z');
  const std::string packets = BytePackets(bytes);
  std::string out(bytes.size(), '\0');
  ASSERT_TRUE(KrRLEDecompressBytes(Bytes(packets), uint32_t(packets.size()), reinterpret_cast<uint8_t *>(out.data()),
                                   out.size()));
  EXPECT_EQ(out, bytes);
  // With room for one byte less, the last run no longer fits and the whole call fails rather than
  // stopping short.
  EXPECT_FALSE(KrRLEDecompressBytes(Bytes(packets), uint32_t(packets.size()), reinterpret_cast<uint8_t *>(out.data()),
                                    out.size() - 1));
  // Cutting the block anywhere gives either a prefix (at a packet's end) or
  // a refusal, never bytes beyond what the packets hold.
  uint32_t refused = 0;
  for (uint32_t cut = 0; cut < packets.size(); ++cut) {
    // The source holds only letters, so the first '#' left shows where decoding stopped. The 16
    // spare bytes lie beyond the limit passed in and would show a write past it.
    std::string partial(bytes.size() + 16, '#');
    if (KrRLEDecompressBytes(Bytes(packets), cut, reinterpret_cast<uint8_t *>(partial.data()), bytes.size())) {
      const size_t end = partial.find('#');
      ASSERT_NE(end, std::string::npos) << cut;
      EXPECT_EQ(partial.substr(0, end), bytes.substr(0, end)) << cut;
      EXPECT_EQ(partial.substr(end), std::string(partial.size() - end, '#')) << cut;
    } else {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0u);

  const std::vector<uint32_t> pixels = {0xFF000000, 0xFF000000, 0x80FFFFFF, 0x12345678, 7, 7, 7, 0};
  const std::string pixel_packets = PixelPackets(pixels);
  std::vector<uint32_t> back(pixels.size());
  ASSERT_TRUE(
      KrRLEDecompressPixels(Bytes(pixel_packets), uint32_t(pixel_packets.size()), back.data(), back.size() * 4));
  EXPECT_EQ(back, pixels);
  // Each cut falls inside a packet: after the first count byte, within the first run's pixel, one
  // byte into the literal that starts at offset 5, and one byte before the end.
  for (uint32_t cut : {1u, 3u, 7u, uint32_t(pixel_packets.size() - 1)})
    EXPECT_FALSE(KrRLEDecompressPixels(Bytes(pixel_packets), cut, back.data(), back.size() * 4)) << cut;
}

TEST(ImageRLETest, PadsRowsToWordsAndGivesBackOnlyTheirBytes) {
  // Three 3-byte rows of a hand-made 1-bit plane.
  const std::string rows("\xF0\x0F\xAA\x00\x00\x01\xFF\xFF\xFF", 9);
  uint8_t *block;
  uint32_t length;
  ASSERT_TRUE(KrRLECompressRows(Bytes(rows), 3, 3, block, length));
  const std::string packets = Take(block, length);
  // Each 3-byte row is stored with one zero byte after it, so three rows unpack to 12 bytes.
  std::string padded(12, '\0');
  ASSERT_TRUE(KrRLEDecompressBytes(Bytes(packets), length, reinterpret_cast<uint8_t *>(padded.data()), 12));
  EXPECT_EQ(padded, std::string("\xF0\x0F\xAA\0\0\0\x01\0\xFF\xFF\xFF\0", 12));
  std::string back(9, '\0');
  ASSERT_TRUE(KrRLEDecompressRows(Bytes(packets), length, 3, 3, reinterpret_cast<uint8_t *>(back.data()), 9));
  EXPECT_EQ(back, rows);
  // The rows need 9 bytes, so a destination of 8 is refused.
  EXPECT_FALSE(KrRLEDecompressRows(Bytes(packets), length, 3, 3, reinterpret_cast<uint8_t *>(back.data()), 8));
  // A mask row has one bit for each pixel, rounded up to whole 4-byte words: 32 pixels fill one
  // word and 33 need a second.
  EXPECT_EQ(KrMaskRowBytes(1), 4u);
  EXPECT_EQ(KrMaskRowBytes(32), 4u);
  EXPECT_EQ(KrMaskRowBytes(33), 8u);
}

// A transparent index of 256 means none, since a one-byte pixel cannot hold it. The caller frees
// the result with KrImageFreeIndexed.
KrImageIndexed *MakeIndexed(uint32_t width, uint32_t height, uint32_t colors, uint32_t transparent,
                            const std::vector<uint8_t> &pixels) {
  KrImageIndexed *indexed = nullptr;
  EXPECT_TRUE(KrImageIndexedCreate(width, height, indexed));
  indexed->color_count = colors;
  indexed->transparent_index = transparent;
  // Multiplying by 257 widens 8 bits to 16 (255 becomes 65535). Red wraps from index 13 on (13 x
  // 20 x 257 = 66820 is kept as 1284), but blue drops by one step an entry, so no two entries are
  // the same colour.
  for (uint32_t index = 0; index < colors; ++index)
    indexed->palette[index] = KrColor{uint16_t(index * 20 * 257), uint16_t(257 * 255), uint16_t((255 - index) * 257)};
  std::copy(pixels.begin(), pixels.end(), indexed->pixels);
  return indexed;
}

// Goes through the row accessor and takes only width pixels from each row, so the bitmaps compared
// need not share a row layout.
std::vector<uint32_t> Pixels(const KrImageBitmap *bitmap) {
  std::vector<uint32_t> pixels;
  for (uint32_t y = 0; y < bitmap->height; ++y)
    pixels.insert(pixels.end(), KrImageBitmapRow(bitmap, y), KrImageBitmapRow(bitmap, y) + bitmap->width);
  return pixels;
}

// What a bitmap of the indexed image shows: transparent pixels 0.
std::vector<uint32_t> Shown(const KrImageIndexed *indexed) {
  KrImageBitmap *bitmap;
  EXPECT_TRUE(KrImageIndexedToBitmap(indexed, bitmap));
  BitmapHolder holder{bitmap};
  return Pixels(bitmap);
}

TEST(ImageRLETest, StoresPalettesAsPlanesOrIndexesWithTheTransparentEntryLast) {
  struct Case {
    const char *name;
    uint32_t width, colors, transparent;
    uint32_t stored_colors, plane_count;
    bool mask;
    uint32_t data_row_bytes;  // 0: planes
  };
  // The stored count leaves out the transparent entry while the planes include it: four entries
  // with one transparent give 3 colours and 4 planes. An image with nothing but the transparent
  // entry still stores one colour. Five pixels take 3 bytes a row as nibbles and 5 as bytes.
  const Case kCases[] = {
      {"three opaque", 7, 3, 256, 3, 3, false, 0},
      {"transparent in the middle", 7, 4, 1, 3, 4, true, 0},
      {"transparent last", 7, 4, 3, 3, 4, true, 0},
      {"only transparent", 9, 1, 0, 1, 1, true, 0},
      {"nibbles", 5, 12, 256, 12, 0, false, 3},
      {"nibbles and transparent", 5, 13, 4, 12, 0, true, 3},
      {"bytes", 5, 20, 256, 20, 0, false, 5},
      {"bytes and transparent last", 6, 21, 20, 20, 0, true, 6},
  };
  for (const Case &c : kCases) {
    const uint32_t height = 4;
    std::vector<uint8_t> pixels;
    // 11 shares no factor with any of the colour counts, and each image has at least as many
    // pixels as colours, so every palette entry is used.
    for (uint32_t index = 0; index < c.width * height; ++index) pixels.push_back(uint8_t(index * 11 % c.colors));
    KrImageIndexed *indexed = MakeIndexed(c.width, height, c.colors, c.transparent, pixels);
    CompressedHolder compressed;
    ASSERT_TRUE(KrImageIndexedCompressRLE(indexed, compressed.bitmap)) << c.name;
    const KrCompressedBitmap &stored = *compressed.bitmap;
    EXPECT_EQ(stored.compression, 0u) << c.name;
    EXPECT_EQ(stored.color_count, c.stored_colors) << c.name;
    EXPECT_EQ(stored.plane_count, c.plane_count) << c.name;
    EXPECT_EQ(stored.mask_size != 0, c.mask) << c.name;
    if (c.transparent < c.colors && c.colors > 1) {
      // The opaque colours first: the transparent entry traded with the last.
      EXPECT_EQ(stored.colors[c.transparent].red, indexed->palette[c.colors - 1].red) << c.name;
    }
    if (c.data_row_bytes != 0) {
      // The buffer size is also the decoder's limit, so a block whose rows are wider than expected
      // fails here.
      std::vector<uint8_t> rows(c.data_row_bytes * height);
      ASSERT_TRUE(KrRLEDecompressBytes(stored.data, stored.data_size, rows.data(), rows.size())) << c.name;
      // The nibble after an odd row's last pixel is 0.
      if (c.width % 2 != 0 && c.colors <= 17) {
        // The first pixel of a pair is in the low nibble. In a row of 5 the third byte holds the
        // fifth pixel there, and its high nibble is padding.
        EXPECT_EQ(rows[c.data_row_bytes - 1] >> 4, 0) << c.name;
      }
    }
    KrImageFrame frame = {};
    ASSERT_TRUE(KrCompressedBitmapDecompressRLE(&stored, frame)) << c.name;
    BitmapHolder back{frame.bitmap};
    // The reference is the direct conversion of the indexed image, so moving the transparent entry
    // in the palette must not change any pixel shown.
    EXPECT_EQ(Pixels(back.bitmap), Shown(indexed)) << c.name;
    EXPECT_EQ(back.bitmap->has_transparency, c.transparent < c.colors) << c.name;
    KrImageFreeIndexed(indexed);
  }
}

TEST(ImageRLETest, BringsBackBitmapsOfEveryLayout) {
  struct Case {
    const char *name;
    uint32_t colors;  // 0: the gradient's many colours
    uint32_t transparent_every;  // 0: none
    uint32_t stored_colors;
  };
  const Case kCases[] = {
      {"many", 0, 0, 0},          {"many with holes", 0, 5, 0}, {"two", 2, 0, 2},
      {"two with holes", 2, 3, 2}, {"ten", 10, 0, 10},           {"thirty with holes", 30, 4, 30},
  };
  for (const Case &c : kCases) {
    BitmapHolder holder{Gradient(37, 23)};
    for (uint32_t index = 0; index < 37 * 23; ++index) {
      uint32_t &pixel = holder.bitmap->pixels[index];
      // The largest factor is 29, and 29 x 5 = 145 still fits a byte, so the channels do not carry
      // into each other and each factor gives its own colour. Factor 0 is opaque black, distinct
      // from a hole's 0.
      if (c.colors != 0) pixel = 0xFF000000 | (index % c.colors) * 0x050301;
      // The holes do not use up a colour: with thirty colours and every fourth pixel cleared,
      // colour 0 loses index 0 but keeps index 30.
      if (c.transparent_every != 0 && index % c.transparent_every == 0) pixel = 0;
    }
    // The pixels were written directly, so the bitmap's transparency flags have to be worked out
    // again before it is compressed.
    KrImageBitmapCheckTransparency(holder.bitmap);
    CompressedHolder compressed;
    ASSERT_TRUE(KrImageBitmapCompressRLE(holder.bitmap, compressed.bitmap)) << c.name;
    EXPECT_EQ(compressed.bitmap->color_count, c.stored_colors) << c.name;
    // Too many colours for a palette give 32-bit pixels and a colour count of 0; the palette forms
    // report a depth of 8.
    EXPECT_EQ(compressed.bitmap->depth, c.colors == 0 ? 32u : 8u) << c.name;
    EXPECT_EQ(compressed.bitmap->mask_size != 0, c.transparent_every != 0) << c.name;
    KrImageFrame frame = {};
    ASSERT_TRUE(KrCompressedBitmapDecompressRLE(compressed.bitmap, frame)) << c.name;
    BitmapHolder back{frame.bitmap};
    EXPECT_EQ(Pixels(back.bitmap), Pixels(holder.bitmap)) << c.name;
    EXPECT_EQ(back.bitmap->has_transparency, c.transparent_every != 0) << c.name;
    // A copy of the stored form decodes the same.
    CompressedHolder copy;
    ASSERT_TRUE(KrCompressedBitmapCopy(compressed.bitmap, copy.bitmap)) << c.name;
    KrImageFrame again = {};
    ASSERT_TRUE(KrCompressedBitmapDecompressRLE(copy.bitmap, again)) << c.name;
    BitmapHolder second{again.bitmap};
    EXPECT_EQ(Pixels(second.bitmap), Pixels(holder.bitmap)) << c.name;
  }
}

TEST(ImageRLETest, AFullyTransparentBitmapIsOneEmptyPlaneAndAnEmptyMask) {
  BitmapHolder holder{MakeBitmap(13, 3, std::vector<uint32_t>(39, 0))};
  CompressedHolder compressed;
  ASSERT_TRUE(KrImageBitmapCompressRLE(holder.bitmap, compressed.bitmap));
  EXPECT_EQ(compressed.bitmap->color_count, 1u);
  ASSERT_EQ(compressed.bitmap->plane_count, 1u);
  // 13 pixels need one 4-byte word a row, so three rows make 12 bytes. The 0xEE filling makes any
  // byte the decoder leaves unwritten differ from the expected zeros.
  std::vector<uint8_t> plane(4 * 3, 0xEE), mask(4 * 3, 0xEE);
  ASSERT_TRUE(KrRLEDecompressBytes(compressed.bitmap->planes[0], compressed.bitmap->plane_sizes[0], plane.data(), 12));
  ASSERT_TRUE(KrRLEDecompressBytes(compressed.bitmap->mask, compressed.bitmap->mask_size, mask.data(), 12));
  EXPECT_EQ(plane, std::vector<uint8_t>(12, 0));
  EXPECT_EQ(mask, std::vector<uint8_t>(12, 0));
  KrImageFrame frame = {};
  ASSERT_TRUE(KrCompressedBitmapDecompressRLE(compressed.bitmap, frame));
  BitmapHolder back{frame.bitmap};
  EXPECT_EQ(Pixels(back.bitmap), std::vector<uint32_t>(39, 0));
}

// Stored records come from stack files: sizes their blocks cannot reach,
// planes that are missing and blocks that run past the bitmap are refused.
TEST(ImageRLETest, RefusesStoredRecordsTheirBlocksCannotFill) {
  BitmapHolder holder{Gradient(9, 9)};
  // Three greys (0x00, 0x40 and 0x80) make the record use planes, which the damage below relies
  // on.
  for (uint32_t index = 0; index < 81; ++index) holder.bitmap->pixels[index] = 0xFF000000 | (index % 3) * 0x404040;
  CompressedHolder planes;
  ASSERT_TRUE(KrImageBitmapCompressRLE(holder.bitmap, planes.bitmap));
  ASSERT_EQ(planes.bitmap->plane_count, 3u);
  struct Case {
    const char *name;
    void (*damage)(KrCompressedBitmap &);
  };
  // At 20000 x 20000 a plane would need 2500 x 20000 = 50 million bytes, while a two-byte run
  // packet yields at most 127. In the case of 2 rows the limit is 8 bytes, but the planes still
  // hold 9 rows of 4, or 36.
  const Case kCases[] = {
      {"huge size", [](KrCompressedBitmap &b) { b.width = b.height = 20000; }},
      {"no width", [](KrCompressedBitmap &b) { b.width = 0; }},
      {"more colours than planes", [](KrCompressedBitmap &b) { b.color_count = 5; }},
      {"plane cut", [](KrCompressedBitmap &b) { b.plane_sizes[1] -= 1; }},
      {"plane past the rows", [](KrCompressedBitmap &b) { b.height = 2; }},
      {"plane sizes missing",
       [](KrCompressedBitmap &b) {
         KrMemoryDeleteArray(b.plane_sizes);
         // The holder still frees this record afterwards, so the pointer must not be left on the
         // deleted array.
         b.plane_sizes = nullptr;
       }},
  };
  for (const Case &c : kCases) {
    CompressedHolder damaged;
    // Each case damages its own copy, so the intact record serves them all and no damage adds to
    // another.
    ASSERT_TRUE(KrCompressedBitmapCopy(planes.bitmap, damaged.bitmap));
    c.damage(*damaged.bitmap);
    KrImageFrame frame = {};
    EXPECT_FALSE(KrCompressedBitmapDecompressRLE(damaged.bitmap, frame)) << c.name;
    // A refusal must not hand out a half-filled bitmap, which nothing here would free.
    EXPECT_EQ(frame.bitmap, nullptr) << c.name;
  }
}

}  // namespace
