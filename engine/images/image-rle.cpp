// The system's own run-length form of painted pixels: packets of runs and
// literals over 32-bit pixels or bytes, and the three layouts built on them
// (every pixel, palette indexes, one 1-bit plane per colour) with an
// optional 1-bit mask.
//
// A packet opens with a byte h: bit 7 set, the next item repeated h & 0x7F
// times; bit 7 clear, h items follow. Encoders allocate the worst case once
// and shrink to what they wrote; decoders refuse a packet that would run
// past either end, so a stored block can never write outside its bitmap.
#include <algorithm>
#include <cstring>

#include "engine/images/image-compressed.h"
#include "engine/images/image-import.h"
#include "engine/images/image-indexed.h"
#include "foundation/memory.h"

namespace {

// The count shares the header byte with the run flag in bit 7, which leaves seven bits for it, so
// a longer run or literal is split over several packets.
constexpr uint32_t kMaxPacketItems = 127;

// A block of the foundation's allocator freed unless released.
struct Block {
  // Owned by the Block. After release() it is null again and the caller must free what it took.
  uint8_t *bytes = nullptr;
  ~Block() { KrMemoryDeallocate(bytes); }
  // Call it once per Block, since it overwrites bytes without freeing an earlier block. Size 0
  // still asks for one byte, so an empty image takes the same path as any other. Sizes are 64-bit
  // so that a product too large for size_t is refused here rather than cut short.
  bool allocate(uint64_t size) {
    void *block = nullptr;
    if (size > SIZE_MAX || !KrMemoryAllocate(size_t(size == 0 ? 1 : size), block)) return false;
    bytes = static_cast<uint8_t *>(block);
    return true;
  }
  uint8_t *release() {
    uint8_t *taken = bytes;
    bytes = nullptr;
    return taken;
  }
};

// Items of one or four bytes compared, copied and counted as the packet
// rules say; a pixel literal leaves the block's last pixel to a literal of
// its own.
template <uint32_t kItemBytes>
bool Compress(const uint8_t *items, uint32_t byte_length, uint64_t worst_case, uint8_t *&r_block,
              uint32_t &r_length) {
  // Bytes beyond the last whole item are dropped.
  const uint32_t count = byte_length / kItemBytes;
  // Output never exceeds the worst case, so this bound also guarantees that the final length fits
  // in 32 bits. The packet writes below have no bounds checks of their own: a worst_case that is
  // too small would let them overrun the block.
  if (worst_case > UINT32_MAX) return false;
  Block output;
  if (!output.allocate(worst_case)) return false;
  auto same = [&](uint32_t a, uint32_t b) {
    return std::memcmp(items + size_t(a) * kItemBytes, items + size_t(b) * kItemBytes, kItemBytes) == 0;
  };
  uint8_t *at = output.bytes;
  uint32_t p = 0;
  while (p < count) {
    // Two equal items are enough to start a run. The bytes 7 7 7 5 6 become 83 07 (three times 7),
    // then 02 05 06 (two literals).
    if (p + 1 < count && same(p, p + 1)) {
      uint32_t run = 2;
      while (run < kMaxPacketItems && p + run < count && same(p, p + run)) ++run;
      *at++ = uint8_t(0x80 | run);
      std::memcpy(at, items + size_t(p) * kItemBytes, kItemBytes);
      at += kItemBytes;
      p += run;
      continue;
    }
    // The item at p is known to differ from the next one or to be the last, so it goes into the
    // literal unconditionally and p always advances. The literal stops before a pair of equal
    // items, which the next round codes as a run. For pixels A A B C the packets are a run of two
    // A, a literal B and a literal C.
    uint32_t end = p + 1;
    while (end < count && end - p < kMaxPacketItems && !(end + 1 < count && same(end, end + 1)) &&
           !(kItemBytes > 1 && end + 1 == count))
      ++end;
    *at++ = uint8_t(end - p);
    std::memcpy(at, items + size_t(p) * kItemBytes, size_t(end - p) * kItemBytes);
    at += size_t(end - p) * kItemBytes;
    p = end;
  }
  // Empty input gives length 0 with a one-byte block, so success always hands back a block that
  // the caller must free.
  const uint32_t length = uint32_t(at - output.bytes);
  void *shrunk = nullptr;
  if (!KrMemoryReallocate(output.bytes, length == 0 ? 1 : length, shrunk)) return false;
  // The reallocation has taken over the old block, so the destructor must not free it again. When
  // the reallocation fails, the pointer is still set and the destructor frees it.
  output.bytes = nullptr;
  r_block = static_cast<uint8_t *>(shrunk);
  r_length = length;
  return true;
}

// Walks the packets into output, refusing any that runs past the block or
// past the limit; what the packets do not reach is left as it was.
template <uint32_t kItemBytes>
bool Decompress(const uint8_t *block, uint32_t length, uint8_t *output, uint64_t limit, uint64_t &r_written) {
  // written never exceeds limit and at never exceeds length, so the subtractions in the checks
  // below cannot wrap around.
  uint64_t written = 0;
  uint32_t at = 0;
  while (at < length) {
    const uint8_t header = block[at++];
    const uint32_t count = header & 0x7F;
    const uint64_t bytes = uint64_t(count) * kItemBytes;
    // This test comes before either kind of packet is copied, so nothing is written for a packet
    // that would not fit, though earlier packets stay in the output. A count of 0 passes and
    // writes nothing.
    if (bytes > limit - written) return false;
    if ((header & 0x80) != 0) {
      if (length - at < kItemBytes) return false;
      for (uint32_t index = 0; index < count; ++index)
        std::memcpy(output + written + uint64_t(index) * kItemBytes, block + at, kItemBytes);
      at += kItemBytes;
    } else {
      // Unlike a run, which takes one item from the block whatever its count, a literal must find
      // all its items there.
      if (length - at < bytes) return false;
      std::memcpy(output + written, block + at, size_t(bytes));
      at += uint32_t(bytes);
    }
    written += bytes;
  }
  r_written = written;
  return true;
}

// Rounds up to a multiple of 4, so 5 gives 8. Within 3 of the 32-bit maximum the sum wraps and the
// result is smaller than the input, which is why callers test padded < row_bytes.
uint32_t PaddedRowBytes(uint32_t row_bytes) { return (row_bytes + 3) & ~3u; }

// Keeps the high byte of each colour channel, so a red of 0x12FF becomes 0x12, and sets alpha to
// 255. Transparency is applied afterwards from the mask.
uint32_t OpaquePixel(const KrColor &color) {
  return 0xFF000000u | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | uint32_t(color.blue >> 8);
}

// The densest any layout decodes: a 2-byte run of 127 plane bytes, 8 pixels
// each. A record claiming more pixels than its blocks could reach (beyond a
// small picture's worth) is refused before its bitmap is allocated.
constexpr uint64_t kMostPixelsPerByte = kMaxPacketItems * 8 / 2 + 1;
// With 127 * 8 / 2 + 1 = 509 pixels per byte, a 1000 x 1000 record has 934464 pixels above this
// slack and needs at least 1836 bytes of blocks to be accepted.
constexpr uint64_t kPixelSlack = 65536;

// Adds up the sizes of the data, the mask and every plane in 64 bits and compares them with the
// pixel count. It looks at sizes only; whether the packets are well formed shows when they are
// decoded.
bool CompressedFits(const KrCompressedBitmap *compressed) {
  uint64_t bytes = uint64_t(compressed->data_size) + compressed->mask_size;
  if (compressed->plane_sizes != nullptr) {
    for (uint32_t index = 0; index < compressed->plane_count; ++index) bytes += compressed->plane_sizes[index];
  }
  const uint64_t pixels = uint64_t(compressed->width) * compressed->height;
  return KrImageBitmapSizeFits(compressed->width, compressed->height) &&
         pixels <= kPixelSlack + bytes * kMostPixelsPerByte;
}

// Codes one 1-bit plane (or mask) of the image's rows into the slot.
bool CompressPlane(const uint8_t *plane, uint32_t row_bytes, uint32_t height, uint8_t *&r_block, uint32_t &r_size) {
  return KrRLECompressRows(plane, row_bytes, height, r_block, r_size);
}

// stored is the number of opaque colours. Above 16 each pixel takes a byte, otherwise two pixels
// share one. DecompressIndexes makes the same choice from the record's color_count, so the two
// thresholds must change together.
bool CompressIndexes(const KrImageIndexed *indexed, uint32_t stored, bool has_transparent, uint32_t transparent,
                     KrCompressedBitmap *result) {
  const uint32_t width = indexed->width;
  // An odd width rounds up: 5 pixels take 3 bytes, and the spare upper half of the last byte stays
  // zero from the memset, which the OR below also depends on.
  const uint32_t row_bytes = stored > 16 ? width : (width + 1) / 2;
  Block bytes;
  const uint64_t size = uint64_t(row_bytes) * indexed->height;
  if (size > UINT32_MAX || !bytes.allocate(size)) return false;
  std::memset(bytes.bytes, 0, size_t(size));
  for (uint32_t y = 0; y < indexed->height; ++y) {
    const uint8_t *pixels = indexed->pixels + size_t(y) * indexed->stride;
    uint8_t *row = bytes.bytes + size_t(y) * row_bytes;
    for (uint32_t x = 0; x < width; ++x) {
      // With 20 entries and entry 3 transparent, stored is 19: a pixel of 19 is written as 3,
      // where the palette swap put its colour. Transparent pixels keep 3 too, and only the mask
      // tells them apart. If entry 19 is itself the transparent one, its pixels are written as 0,
      // since 19 lies outside the stored colours.
      uint32_t index = pixels[x];
      // The last entry moved to the transparent slot.
      if (has_transparent && index == stored) index = transparent == stored ? 0 : transparent;
      // In the packed form the even pixel takes the low half of the byte and the odd pixel the
      // high half: indexes 3 and 10 give 0xA3.
      if (stored > 16)
        row[x] = uint8_t(index);
      else
        row[x / 2] |= uint8_t((index & 0x0F) << ((x & 1) != 0 ? 4 : 0));
    }
  }
  if (!KrRLECompressBytes(bytes.bytes, uint32_t(size), result->data, result->data_size)) return false;
  if (!has_transparent) return true;
  uint8_t *plane;
  uint32_t plane_row_bytes;
  // The single plane made here marks the transparent pixels. The mask has the opposite sense, a
  // set bit for an opaque pixel, hence the inversion below.
  if (!KrImageIndexedMakePlanes(indexed, transparent, 1, plane, plane_row_bytes)) return false;
  Block holder{plane};
  const size_t plane_size = size_t(plane_row_bytes) * indexed->height;
  for (size_t at = 0; at < plane_size; ++at) plane[at] = uint8_t(~plane[at]);
  return CompressPlane(plane, plane_row_bytes, indexed->height, result->mask, result->mask_size);
}

// Used for up to 8 opaque colours. Each entry of the palette gets a 1-bit plane, and the
// transparent entry's plane, inverted, becomes the mask instead of a colour plane.
bool CompressPlanes(const KrImageIndexed *indexed, uint32_t stored, bool has_transparent, uint32_t transparent,
                    KrCompressedBitmap *result) {
  const uint32_t count = indexed->color_count;
  uint8_t *planes;
  uint32_t row_bytes;
  if (!KrImageIndexedMakePlanes(indexed, 0, count, planes, row_bytes)) return false;
  Block holder{planes};
  const size_t plane_size = size_t(row_bytes) * indexed->height;
  if (!KrMemoryNewArray(count, result->planes) || !KrMemoryNewArray(count, result->plane_sizes)) return false;
  // Counts the transparent entry too, so it can be one more than the record's color_count. The
  // decoder reads only the first color_count planes.
  result->plane_count = count;
  for (uint32_t index = 0; index < count; ++index) {
    uint8_t *plane = planes + plane_size * index;
    if (has_transparent && index == transparent) {
      for (size_t at = 0; at < plane_size; ++at) plane[at] = uint8_t(~plane[at]);
      if (!CompressPlane(plane, row_bytes, indexed->height, result->mask, result->mask_size)) return false;
      continue;
    }
    // With a transparent entry before the last, the last entry's plane
    // takes the transparent slot and its own slot stays empty.
    const uint32_t slot = has_transparent && index == stored ? transparent : index;
    // With 4 entries and entry 1 transparent, planes 0 and 2 keep their slots, plane 1 goes to the
    // mask and plane 3 goes to slot 1. Slots 0 to 2 are then filled in the order of the swapped
    // palette.
    if (!CompressPlane(plane, row_bytes, indexed->height, result->planes[slot], result->plane_sizes[slot]))
      return false;
  }
  return true;
}

// The whole-transparent image: one all-zero plane that is also the mask.
bool CompressTransparent(const KrImageIndexed *indexed, KrCompressedBitmap *result) {
  const uint32_t row_bytes = KrMaskRowBytes(indexed->width);
  const uint64_t size = uint64_t(row_bytes) * indexed->height;
  Block plane;
  if (size > UINT32_MAX || !plane.allocate(size)) return false;
  std::memset(plane.bytes, 0, size_t(size));
  if (!CompressPlane(plane.bytes, row_bytes, indexed->height, result->mask, result->mask_size)) return false;
  if (!KrMemoryNewArray(1, result->planes) || !KrMemoryNewArray(1, result->plane_sizes)) return false;
  result->plane_count = 1;
  void *copy;
  // The plane gets a copy of the coded block, so the mask and planes[0] do not share one pointer
  // in the record.
  if (!KrMemoryAllocateCopy(result->mask, result->mask_size == 0 ? 1 : result->mask_size, copy)) return false;
  result->planes[0] = static_cast<uint8_t *>(copy);
  result->plane_sizes[0] = result->mask_size;
  return true;
}

// Decodes a 1-bit block of the bitmap's rows into rows of KrMaskRowBytes.
bool DecompressPlane(const uint8_t *block, uint32_t size, uint32_t width, uint32_t height, uint8_t *rows) {
  const uint32_t row_bytes = KrMaskRowBytes(width);
  std::memset(rows, 0, size_t(row_bytes) * height);
  if (block == nullptr && size != 0) return false;
  return KrRLEDecompressRows(block, size, row_bytes, height, rows, uint64_t(row_bytes) * height);
}

bool DecompressIndexes(const KrCompressedBitmap *compressed, KrImageBitmap *bitmap) {
  const uint32_t width = compressed->width;
  const uint32_t height = compressed->height;
  const bool nibbles = compressed->color_count <= 16;
  const uint32_t row_bytes = nibbles ? (width + 1) / 2 : width;
  Block indexes;
  // Sized for one byte per pixel even when the data is packed, because the unpacked indexes end up
  // in the same buffer. The packed rows take (width + 1) / 2 bytes, which is no more than width
  // for any width above 0.
  const uint64_t size = uint64_t(width) * height;
  if (!indexes.allocate(size)) return false;
  std::memset(indexes.bytes, 0, size_t(size));
  if (!KrRLEDecompressBytes(compressed->data, compressed->data_size, indexes.bytes, uint64_t(row_bytes) * height))
    return false;
  // Widened in place, from the last row, whose packed bytes lie lowest.
  if (nibbles) {
    // At width 5 the packed row 1 lies at bytes 3 to 5 and widens to bytes 5 to 9. Going upwards
    // would overwrite packed rows not yet read. Within a row, source and destination can still
    // overlap, and in row 0 they start at the same address, so KrUnpackPixels has to cope with
    // that.
    for (uint32_t y = height; y-- > 0;)
      KrUnpackPixels(indexes.bytes + size_t(y) * width, indexes.bytes + size_t(y) * row_bytes, width, 4, false);
  }
  for (uint32_t y = 0; y < height; ++y) {
    uint32_t *row = KrImageBitmapRow(bitmap, y);
    const uint8_t *from = indexes.bytes + size_t(y) * width;
    // An index beyond the palette gives transparent black instead of reading past the colours.
    // Bytes the data did not reach are zero and so take colour 0.
    for (uint32_t x = 0; x < width; ++x)
      row[x] = from[x] < compressed->color_count ? OpaquePixel(compressed->colors[from[x]]) : 0;
  }
  return true;
}

bool DecompressPlanes(const KrCompressedBitmap *compressed, KrImageBitmap *bitmap, uint8_t *rows) {
  // plane_count may exceed color_count, but fewer planes than colours would send the loop past the
  // arrays.
  if (compressed->color_count > compressed->plane_count || compressed->planes == nullptr ||
      compressed->plane_sizes == nullptr)
    return false;
  for (uint32_t index = 0; index < compressed->color_count; ++index) {
    if (!DecompressPlane(compressed->planes[index], compressed->plane_sizes[index], compressed->width,
                         compressed->height, rows))
      return false;
    // Each plane paints only its set bits, so the colours add up over the cleared bitmap. Where
    // planes overlap, the later one wins, and a pixel in no plane keeps its cleared value.
    KrImageBitmapPaintPlane(bitmap, rows, KrMaskRowBytes(compressed->width), OpaquePixel(compressed->colors[index]));
  }
  return true;
}

// Chooses the layout from color_count alone: 0 for whole pixels, above 8 for indexes, otherwise
// planes. The encoder sets color_count to the number of opaque colours and splits at the same 8.
bool DecompressInto(const KrCompressedBitmap *compressed, KrImageBitmap *bitmap) {
  // Rows of 1-bit planes and of the mask, shared by every plane.
  Block rows;
  if (!rows.allocate(uint64_t(KrMaskRowBytes(compressed->width)) * compressed->height)) return false;
  bool decoded;
  if (compressed->color_count == 0)
    decoded = KrRLEDecompressPixels(compressed->data, compressed->data_size, bitmap->pixels,
                                    uint64_t(bitmap->stride) * bitmap->height);
  else if (compressed->color_count > 8)
    decoded = DecompressIndexes(compressed, bitmap);
  else
    decoded = DecompressPlanes(compressed, bitmap, rows.bytes);
  if (!decoded) return false;
  // A coded mask with any rows takes at least two bytes, so size 0 stands for no mask at all and
  // every pixel becomes opaque.
  if (compressed->mask_size == 0) {
    KrImageBitmapSetAlpha(bitmap, 255);
    return true;
  }
  // The colours are complete by now, so the mask can reuse the plane buffer. It must come after
  // them, since painting a colour writes alpha 255 along with it.
  if (!DecompressPlane(compressed->mask, compressed->mask_size, compressed->width, compressed->height, rows.bytes))
    return false;
  KrMaskToAlpha(bitmap, rows.bytes, KrMaskRowBytes(compressed->width));
  KrImageBitmapCheckTransparency(bitmap);
  return true;
}

// A compressed record of the run-length form, freed unless released.
struct Compressed {
  // Lets an encoder return at any failed step: the destructor disposes of the half-filled record,
  // and the caller's pointer is set only by release().
  KrCompressedBitmap *bitmap = nullptr;
  ~Compressed() { KrCompressedBitmapFree(bitmap); }
  bool create(uint32_t width, uint32_t height, uint32_t depth) {
    if (!KrCompressedBitmapCreate(kKrImageCompressionRLE, bitmap)) return false;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->depth = depth;
    return true;
  }
  void release(KrCompressedBitmap *&r_compressed) {
    r_compressed = bitmap;
    bitmap = nullptr;
  }
};

}  // namespace

// Whole bytes for the bits, then rounded up to 4: widths 1 to 32 give 4 and width 33 gives 8. The
// sum is done in 64 bits so that widths near the 32-bit maximum do not wrap.
uint32_t KrMaskRowBytes(uint32_t width) { return uint32_t(((uint64_t(width) + 7) / 8 + 3) & ~uint64_t(3)); }

bool KrRLECompressPixels(const uint32_t *pixels, uint32_t byte_length, uint8_t *&r_block, uint32_t &r_length) {
  // Items go out alpha, red, green, blue whatever the machine's order.
  const uint32_t count = byte_length / 4;
  Block items;
  if (!items.allocate(uint64_t(count) * 4)) return false;
  for (uint32_t index = 0; index < count; ++index) {
    const uint32_t pixel = pixels[index];
    items.bytes[index * 4] = uint8_t(pixel >> 24);
    items.bytes[index * 4 + 1] = uint8_t(pixel >> 16);
    items.bytes[index * 4 + 2] = uint8_t(pixel >> 8);
    items.bytes[index * 4 + 3] = uint8_t(pixel);
  }
  const uint64_t bytes = uint64_t(count) * 4;
  // Four-byte items grow by at most one header per full literal of 127, plus the headers of a
  // short literal and of the last pixel on its own. Two different pixels take 5 bytes each, 10 in
  // all, which is exactly 8 + 0 + 2.
  return Compress<4>(items.bytes, uint32_t(bytes), bytes + bytes / 127 + 2, r_block, r_length);
}

bool KrRLECompressBytes(const uint8_t *bytes, uint32_t length, uint8_t *&r_block, uint32_t &r_length) {
  // The costly pattern for bytes is a lone literal followed by a pair: 1 2 2 takes four bytes for
  // three. Half as much again covers that, and the extra 1 covers a single byte, which takes two.
  return Compress<1>(bytes, length, uint64_t(length) + length / 2 + 1, r_block, r_length);
}

bool KrRLECompressRows(const uint8_t *rows, uint32_t row_bytes, uint32_t row_count, uint8_t *&r_block,
                       uint32_t &r_length) {
  // Rows are coded at a multiple of 4 bytes, and packets may run across row ends. Rows already
  // that wide, such as those of KrMaskRowBytes, are coded straight from the caller's memory;
  // others are first copied into zero-padded rows.
  const uint32_t padded = PaddedRowBytes(row_bytes);
  const uint64_t size = uint64_t(padded) * row_count;
  if (padded < row_bytes || size > UINT32_MAX) return false;
  if (padded == row_bytes) return KrRLECompressBytes(rows, uint32_t(size), r_block, r_length);
  Block block;
  if (!block.allocate(size)) return false;
  std::memset(block.bytes, 0, size_t(size));
  for (uint32_t row = 0; row < row_count; ++row)
    std::memcpy(block.bytes + size_t(row) * padded, rows + size_t(row) * row_bytes, row_bytes);
  return KrRLECompressBytes(block.bytes, uint32_t(size), r_block, r_length);
}

bool KrRLEDecompressPixels(const uint8_t *block, uint32_t length, uint32_t *pixels, uint64_t limit) {
  // The items are decoded as bytes, then each word read alpha first.
  auto *bytes = reinterpret_cast<uint8_t *>(pixels);
  uint64_t written;
  // The limit is in bytes and is rounded down to whole pixels.
  if (!Decompress<4>(block, length, bytes, limit & ~uint64_t(3), written)) return false;
  // Converts in place: the four bytes of an item are read before the word over them is stored.
  // Only the pixels that were decoded are converted, so the rest keep their earlier values.
  for (uint64_t index = 0; index < written / 4; ++index) {
    const uint8_t *item = bytes + index * 4;
    pixels[index] = uint32_t(item[0]) << 24 | uint32_t(item[1]) << 16 | uint32_t(item[2]) << 8 | item[3];
  }
  return true;
}

// Success does not mean that the output was filled, and the number of bytes written is not passed
// on. Callers that need defined contents clear the buffer beforehand.
bool KrRLEDecompressBytes(const uint8_t *block, uint32_t length, uint8_t *bytes, uint64_t limit) {
  uint64_t written;
  return Decompress<1>(block, length, bytes, limit, written);
}

bool KrRLEDecompressRows(const uint8_t *block, uint32_t length, uint32_t row_bytes, uint32_t row_count,
                         uint8_t *rows, uint64_t limit) {
  const uint32_t padded = PaddedRowBytes(row_bytes);
  const uint64_t size = uint64_t(padded) * row_count;
  // limit applies to the caller's rows without padding, while the packets are held to the padded
  // size. When no padding is needed, the two sizes are equal and decoding goes straight into rows.
  if (padded < row_bytes || uint64_t(row_bytes) * row_count > limit) return false;
  if (padded == row_bytes) return KrRLEDecompressBytes(block, length, rows, size);
  Block padded_rows;
  if (!padded_rows.allocate(size)) return false;
  std::memset(padded_rows.bytes, 0, size_t(size));
  if (!KrRLEDecompressBytes(block, length, padded_rows.bytes, size)) return false;
  for (uint32_t row = 0; row < row_count; ++row)
    std::memcpy(rows + size_t(row) * row_bytes, padded_rows.bytes + size_t(row) * padded, row_bytes);
  return true;
}

// Makes index_count planes one after another, plane n marking the pixels whose index is
// first_index + n. The caller owns the block and frees it with KrMemoryDeallocate.
bool KrImageIndexedMakePlanes(const KrImageIndexed *indexed, uint32_t first_index, uint32_t index_count,
                              uint8_t *&r_planes, uint32_t &r_row_bytes) {
  const uint32_t row_bytes = KrMaskRowBytes(indexed->width);
  const uint64_t plane_size = uint64_t(row_bytes) * indexed->height;
  Block planes;
  if (!planes.allocate(plane_size * index_count)) return false;
  std::memset(planes.bytes, 0, size_t(plane_size * index_count));
  for (uint32_t y = 0; y < indexed->height; ++y) {
    const uint8_t *pixels = indexed->pixels + size_t(y) * indexed->stride;
    for (uint32_t x = 0; x < indexed->width; ++x) {
      // For an index below first_index the subtraction wraps, so the next line tests for that
      // separately. Pixels outside the range set no bit in any plane.
      const uint32_t plane = uint32_t(pixels[x]) - first_index;
      if (pixels[x] < first_index || plane >= index_count) continue;
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1 of its row.
      planes.bytes[plane_size * plane + uint64_t(y) * row_bytes + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  }
  r_planes = planes.release();
  r_row_bytes = row_bytes;
  return true;
}

// Clear bits leave their pixels alone. row_bytes must match the rows the plane was built with.
void KrImageBitmapPaintPlane(KrImageBitmap *bitmap, const uint8_t *plane, uint32_t row_bytes, uint32_t pixel) {
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    uint32_t *row = KrImageBitmapRow(bitmap, y);
    const uint8_t *bits = plane + size_t(y) * row_bytes;
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      if ((bits[x / 8] & (0x80 >> (x % 8))) != 0) row[x] = pixel;
    }
  }
}

bool KrImageIndexedCompressRLE(const KrImageIndexed *indexed, KrCompressedBitmap *&r_compressed) {
  const bool has_transparent = KrImageIndexedHasTransparency(indexed);
  const uint32_t transparent = has_transparent ? indexed->transparent_index : 0;
  const uint32_t stored = indexed->color_count - (has_transparent ? 1 : 0);
  // Only an empty palette ends here. A palette holding just the transparent entry also has stored
  // at 0 but goes on to CompressTransparent.
  if (stored == 0 && !has_transparent) return false;
  Compressed result;
  if (!result.create(indexed->width, indexed->height, 8)) return false;
  KrCompressedBitmap *out = result.bitmap;
  void *colors;
  // A copy, because the swap below reorders the colours and the indexed image must keep its own
  // order.
  if (!KrMemoryAllocateCopy(indexed->palette, sizeof(KrColor) * indexed->color_count, colors)) return false;
  out->colors = static_cast<KrColor *>(colors);
  // The opaque colours come first: the transparent entry trades places
  // with the last.
  if (has_transparent) std::swap(out->colors[transparent], out->colors[indexed->color_count - 1]);
  // A wholly transparent image claims one colour, because a color_count of 0 would make the
  // decoder read the data as whole pixels.
  out->color_count = stored == 0 ? 1 : stored;
  bool compressed;
  if (stored == 0)
    compressed = CompressTransparent(indexed, out);
  else if (stored > 8)
    compressed = CompressIndexes(indexed, stored, has_transparent, transparent, out);
  else
    compressed = CompressPlanes(indexed, stored, has_transparent, transparent, out);
  if (!compressed) return false;
  result.release(r_compressed);
  return true;
}

bool KrImageBitmapCompressRLE(const KrImageBitmap *bitmap, KrCompressedBitmap *&r_compressed) {
  KrImageIndexed *indexed;
  // An image that converts to a palette is coded only in that form: if that coding fails, the
  // failure is returned without trying whole pixels. The indexed copy is freed either way.
  if (KrImageBitmapToIndexedExact(bitmap, indexed)) {
    const bool compressed = KrImageIndexedCompressRLE(indexed, r_compressed);
    KrImageFreeIndexed(indexed);
    return compressed;
  }
  // Whole strides are coded, so any padding at the row ends goes in as pixels. The decoder writes
  // over stride times height in the same way.
  const uint64_t bytes = uint64_t(bitmap->stride) * bitmap->height;
  if (bytes > UINT32_MAX) return false;
  Compressed result;
  if (!result.create(bitmap->width, bitmap->height, 32)) return false;
  KrCompressedBitmap *out = result.bitmap;
  if (!KrRLECompressPixels(bitmap->pixels, uint32_t(bytes), out->data, out->data_size)) return false;
  // The coded pixels carry their alpha bytes, but the decoder sets alpha from the mask, or to 255
  // without one, so transparency survives only through this 1-bit mask.
  if (bitmap->has_transparency) {
    const uint32_t row_bytes = KrMaskRowBytes(bitmap->width);
    Block mask;
    if (!mask.allocate(uint64_t(row_bytes) * bitmap->height)) return false;
    std::memset(mask.bytes, 0, size_t(row_bytes) * bitmap->height);
    KrAlphaToMask(bitmap, mask.bytes, row_bytes, 0);
    if (!KrRLECompressRows(mask.bytes, row_bytes, bitmap->height, out->mask, out->mask_size)) return false;
  }
  result.release(r_compressed);
  return true;
}

bool KrCompressedBitmapDecompressRLE(const KrCompressedBitmap *compressed, KrImageFrame &r_frame) {
  // Both checks run before the bitmap is allocated, so a record with impossible sizes costs no
  // memory.
  if (compressed->width == 0 || compressed->height == 0 || !CompressedFits(compressed)) return false;
  if (compressed->color_count != 0 && compressed->colors == nullptr) return false;
  KrImageBitmap *bitmap;
  if (!KrImageBitmapCreate(compressed->width, compressed->height, bitmap)) return false;
  // Pixels that short data leaves unwritten are transparent black rather
  // than whatever the allocator held.
  KrImageBitmapClear(bitmap);
  // r_frame is set only after a full decode. On failure the partly painted bitmap is freed here
  // and the frame stays as it was.
  if (!DecompressInto(compressed, bitmap)) {
    KrImageFreeBitmap(bitmap);
    return false;
  }
  r_frame.bitmap = bitmap;
  return true;
}
