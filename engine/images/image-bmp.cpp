// BMP, read and written by the system itself: the OS/2 and Windows info
// headers, uncompressed, run-length and bit-field pixels in; a 40-byte
// header with a palette of the image's own colours, or 24-bit pixels, out.
// Every multi-byte field is little-endian.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/images/image-indexed.h"
#include "engine/images/image-loader.h"
#include "engine/images/image-writers.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"

namespace {

// Assembling the value byte by byte makes the result independent of the host's byte order and of
// the pointer's alignment: bytes 36 04 give 0x0436.
uint32_t Le16(const uint8_t *bytes) { return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8; }
uint32_t Le32(const uint8_t *bytes) { return Le16(bytes) | Le16(bytes + 2) << 16; }

// Counts the zero bits below the lowest set bit, so 0x7C00 gives 10. An empty mask gives 31, which
// is still a valid shift; readRows deals with the zero range that follows.
uint32_t LowestBit(uint32_t mask) {
  uint32_t shift = 0;
  while (shift < 31 && (mask & (1u << shift)) == 0) ++shift;
  return shift;
}

// Run-length data is read a buffer at a time.
class ByteReader {
 public:
  // Refills happen in blocks, so the stream may end up past the last byte that next handed out.
  // Nothing else should read the stream in step with this reader.
  explicit ByteReader(KrStream &stream) : m_stream(stream) {}
  bool next(uint8_t &r_byte) {
    if (m_position == m_count) {
      uint32_t got = 0;
      // A read that yields no bytes counts as failure, the same as an error, so callers see
      // running out of input as false.
      if (KrStreamReadSome(m_buffer, sizeof m_buffer, &m_stream, got) == kKrIOStatusError || got == 0) return false;
      m_count = got;
      m_position = 0;
    }
    r_byte = m_buffer[m_position++];
    return true;
  }

 private:
  KrStream &m_stream;
  uint8_t m_buffer[4096];
  uint32_t m_count = 0;
  uint32_t m_position = 0;
};

// Run-length packets expand at most 255 pixels from 2 bytes, but deltas
// and early ends skip any number; a little more than that is allowed.
constexpr uint32_t kRlePixelsPerByte = 4096;

// Reads a BMP in two stages that share the stream's position. loadHeader leaves the stream just
// after the info header and any masks that follow it, and fills the fields; loadFrames then reads
// the colour table, moves on to the pixels and decodes them by readRows or readRunLength. Neither
// stage rewinds, so they must run in that order and once each.
class KrBMPImageLoader : public KrImageLoader {
 public:
  explicit KrBMPImageLoader(KrStream &stream) : KrBMPImageLoader(stream, true) {}
  uint32_t getFormat() override { return kKrImageFormatBMP; }

 protected:
  KrBMPImageLoader(KrStream &stream, bool with_file_header)
      : KrImageLoader(stream), m_with_file_header(with_file_header) {}

  bool loadHeader(uint32_t &r_width, uint32_t &r_height, int32_t &r_x_hot, int32_t &r_y_hot, __KrString *&r_name,
                  uint32_t &r_frame_count, KrImageMetadata &r_metadata) override {
    KrStream &stream = getStream();
    // The pixel offset in the file header counts from here, not from the start of the stream, so
    // an image embedded in a larger stream still works.
    m_start = KrStreamGetPosition(&stream);
    if (m_with_file_header) {
      uint8_t file_header[14];
      if (KrStreamReadExact(file_header, 14, &stream) != kKrIOStatusSuccess) return false;
      r_x_hot = int32_t(Le16(file_header + 6));
      r_y_hot = int32_t(Le16(file_header + 8));
      m_data_offset = Le32(file_header + 10);
    }
    // Zeroed so that fields beyond a short header read as 0, and sized for the longest part that
    // is used, up to the alpha mask.
    uint8_t header[56] = {};
    if (KrStreamReadExact(header, 4, &stream) != kKrIOStatusSuccess) return false;
    const uint32_t size = Le32(header);
    if (size != 12 && size != 40 && size != 52 && size != 56 && size != 108 && size != 124) return false;
    const uint32_t stored = std::min<uint32_t>(size, 56);
    if (KrStreamReadExact(header + 4, stored - 4, &stream) != kKrIOStatusSuccess) return false;
    // The rest of a 108- or 124-byte header is skipped, 52 or 68 bytes, so that the colour table
    // is next in the stream.
    if (size > 56 && KrStreamSeekBy(&stream, size - 56) != kKrIOStatusSuccess) return false;
    int32_t width, height;
    uint32_t planes;
    // The 12-byte header has unsigned 16-bit sizes and no compression, colour count or masks, so
    // those fields keep their zero defaults.
    if (size == 12) {
      width = int32_t(Le16(header + 4));
      height = int32_t(Le16(header + 6));
      planes = Le16(header + 8);
      m_bit_count = Le16(header + 10);
      m_os2 = true;
    } else {
      width = int32_t(Le32(header + 4));
      height = int32_t(Le32(header + 8));
      planes = Le16(header + 12);
      m_bit_count = Le16(header + 14);
      m_compression = Le32(header + 16);
      m_colors_used = Le32(header + 32);
      if (size >= 52) {
        m_masks[0] = Le32(header + 40);
        m_masks[1] = Le32(header + 44);
        m_masks[2] = Le32(header + 48);
      }
      if (size >= 56) m_masks[3] = Le32(header + 52);
    }
    if (planes != 1 || m_compression > 3) return false;
    // With a 40-byte header the three masks follow the header; the longer ones hold them inside
    // and were read above. Reading them here also keeps the colour table position right.
    if (m_compression == 3 && size == 40) {
      uint8_t masks[12];
      if (KrStreamReadExact(masks, 12, &stream) != kKrIOStatusSuccess) return false;
      for (int channel = 0; channel < 3; ++channel) m_masks[channel] = Le32(masks + channel * 4);
    }
    // Plain 16-bit pixels are five bits per channel. Recasting them as bit fields with fixed masks
    // lets readRows use one path for both, and replaces any masks a longer header gave.
    if (m_compression == 0 && m_bit_count == 16) {
      m_compression = 3;
      m_masks[0] = 0x7C00;
      m_masks[1] = 0x03E0;
      m_masks[2] = 0x001F;
      m_masks[3] = 0;
    }
    if (height < 0 && !m_os2) {
      // The most negative height has no positive twin and holds no image.
      if (height == INT32_MIN) return false;
      m_top_down = true;
      height = -height;
    }
    // A width that is not positive or a height beyond 32 bits holds no image.
    if (width <= 0 || height < 0) return false;
    r_width = uint32_t(width);
    r_height = uint32_t(height);
    return true;
  }

  bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count) override {
    uint32_t width, height;
    if (!getGeometry(width, height) || !readColorTable()) return false;
    // The pixels start at the offset the file header gives when it lies past
    // the colour table.
    KrStream &stream = getStream();
    // Must be taken after readColorTable, since it measures how far header and table have reached.
    // An offset at or before this point is ignored and the pixels are read from here.
    const uint64_t position = KrStreamGetPosition(&stream) - m_start;
    if (m_with_file_header && m_data_offset > position &&
        KrStreamSeekBy(&stream, int64_t(m_data_offset - position)) != kKrIOStatusSuccess)
      return false;
    const bool run_length = m_compression == 1 || m_compression == 2;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which round up to 4
    // words, 16 bytes.
    const uint64_t row_bytes = (uint64_t(m_bit_count) * width + 31) / 32 * 4;
    // Uncompressed rows have an exact stored size to check against the input, while run-length
    // data only allows a bound on pixels per byte. Either check comes before the bitmap is made,
    // so a tiny input cannot ask for a huge one.
    if (run_length ? !fitsInput(width, height, kRlePixelsPerByte) : !fitsInput(row_bytes * height)) return false;
    return makeSingleFrame(width, height, r_frames, r_count, [&](KrImageBitmap *bitmap) {
      // Run-length data may skip pixels: they stay transparent black.
      KrImageBitmapClear(bitmap);
      if (!(run_length ? readRunLength(bitmap) : readRows(bitmap, uint32_t(row_bytes)))) return false;
      // Skipped pixels, colours the table lacks and an alpha mask leave
      // transparent pixels.
      KrImageBitmapCheckTransparency(bitmap);
      return true;
    });
  }

 private:
  uint32_t rowOf(uint32_t line, uint32_t height) const { return m_top_down ? line : height - 1 - line; }

  bool readColorTable() {
    // Deeper pixels need no table, and run-length compression is refused for them here.
    if (m_bit_count > 8) return m_compression == 0 || m_compression == 3;
    if (m_bit_count != 1 && m_bit_count != 2 && m_bit_count != 4 && m_bit_count != 8) return false;
    const uint32_t entry_size = m_os2 ? 3 : 4;
    // A count of 0 means the full table for the depth, such as 16 entries for 4 bits.
    const uint32_t count = m_colors_used == 0 ? 1u << m_bit_count : m_colors_used;
    if (!fitsInput(uint64_t(count) * entry_size)) return false;
    // From here on the field holds the real number of entries, which readRunLength uses as its
    // limit.
    m_colors_used = count;
    // Padded to every index the depth can express, so readRows may look up without a check. With
    // 10 colours at 4 bits, indexes 10 to 15 find 0, a transparent pixel.
    m_table.assign(std::max<uint32_t>(count, 1u << m_bit_count), 0);
    std::vector<uint8_t> bytes(size_t(count) * entry_size);
    if (KrStreamReadExact(bytes.data(), uint32_t(bytes.size()), &getStream()) != kKrIOStatusSuccess) return false;
    for (uint32_t index = 0; index < count; ++index) {
      const uint8_t *entry = bytes.data() + size_t(index) * entry_size;
      // Entries are stored blue, green, red; the fourth byte, where there is one, is ignored and
      // the colour made opaque.
      m_table[index] = 0xFF000000 | uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
    }
    return true;
  }

  bool readRows(KrImageBitmap *bitmap, uint32_t row_bytes) {
    // After these two checks, depths up to 8 are uncompressed indexes, uncompressed deeper pixels
    // are 24 or 32 bits, and the rest are bit fields of 2, 3 or 4 bytes.
    if (m_bit_count > 8 && m_compression == 0 && m_bit_count != 24 && m_bit_count != 32) return false;
    if (m_compression == 3 && m_bit_count != 16 && m_bit_count != 24 && m_bit_count != 32) return false;
    std::vector<uint8_t> row(row_bytes);
    std::vector<uint8_t> indexes(bitmap->width);
    uint32_t shifts[4], ranges[4];
    for (int channel = 0; channel < 4; ++channel) {
      shifts[channel] = LowestBit(m_masks[channel]);
      ranges[channel] = m_masks[channel] >> shifts[channel];
      // An absent channel has range 0; 1 avoids dividing by zero and leaves the channel at 0.
      if (ranges[channel] == 0) ranges[channel] = 1;
    }
    for (uint32_t line = 0; line < bitmap->height; ++line) {
      if (KrStreamReadExact(row.data(), row_bytes, &getStream()) != kKrIOStatusSuccess) return false;
      uint32_t *pixels = KrImageBitmapRow(bitmap, rowOf(line, bitmap->height));
      if (m_bit_count <= 8) {
        KrUnpackPixels(indexes.data(), row.data(), bitmap->width, m_bit_count, true);
        for (uint32_t x = 0; x < bitmap->width; ++x) pixels[x] = m_table[indexes[x]];
      } else if (m_compression == 0) {
        // The fourth byte of an uncompressed 32-bit pixel is not read as alpha; such pixels are
        // opaque.
        const uint32_t step = m_bit_count / 8;
        for (uint32_t x = 0; x < bitmap->width; ++x) {
          const uint8_t *pixel = row.data() + size_t(x) * step;
          pixels[x] = 0xFF000000 | uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
        }
      } else {
        const uint32_t step = m_bit_count / 8;
        for (uint32_t x = 0; x < bitmap->width; ++x) {
          uint32_t value = 0;
          for (uint32_t byte = 0; byte < step; ++byte) value |= uint32_t(row[size_t(x) * step + byte]) << (8 * byte);
          uint32_t channels[4];
          // Scales each channel to 0 to 255 by the largest value its mask holds: under mask 0x7C00
          // a field of 16 becomes 16 * 255 / 31 = 131, and 31 becomes 255.
          for (int channel = 0; channel < 4; ++channel)
            channels[channel] = (((value & m_masks[channel]) >> shifts[channel]) & 0xFF) * 255 / ranges[channel];
          // Without an alpha mask the channel came out as 0, which would turn the whole image
          // transparent on the next line.
          if (m_masks[3] == 0) channels[3] = 255;
          pixels[x] = channels[3] == 0 ? 0 : channels[3] << 24 | channels[0] << 16 | channels[1] << 8 | channels[2];
        }
      }
    }
    return true;
  }

  bool readRunLength(KrImageBitmap *bitmap) {
    if (m_bit_count > 8) return false;
    const bool four_bit = m_compression == 2;
    ByteReader reader(getStream());
    uint32_t x = 0;
    uint32_t line = 0;
    // Draws one pixel and moves right. Pixels outside the bitmap or without a colour are dropped,
    // but x still advances, so a run that is too long is cut at the edge and does not wrap to the
    // next line.
    auto put = [&](uint32_t index) {
      if (index < m_colors_used && x < bitmap->width && line < bitmap->height)
        KrImageBitmapRow(bitmap, rowOf(line, bitmap->height))[x] = m_table[index];
      ++x;
    };
    for (;;) {
      uint8_t count, value;
      // Each packet starts with two bytes: a nonzero count is a run, a zero count an escape chosen
      // by the second byte. Input that ends before the end marker fails the load.
      if (!reader.next(count) || !reader.next(value)) return false;
      if (count > 0) {
        // A 4-bit run alternates the two halves of the byte, high first: count 5 with value 0x12
        // draws 1, 2, 1, 2, 1.
        for (uint32_t index = 0; index < count; ++index)
          put(four_bit ? (index % 2 == 0 ? value >> 4 : value & 0x0F) : value);
        continue;
      }
      if (value == 0) {
        x = 0;
        ++line;
      } else if (value == 1) {
        return true;
      } else if (value == 2) {
        uint8_t dx, dy;
        if (!reader.next(dx) || !reader.next(dy)) return false;
        // A delta moves right and on by lines from the current position, without returning to the
        // line's start; the pixels passed over keep the cleared value.
        x += dx;
        line += dy;
      } else {
        // Values from 3 up announce that many literal pixels. Five 4-bit pixels take 3 bytes.
        const uint32_t bytes = four_bit ? (value + 1u) / 2 : value;
        // Literal data is padded to an even length, so 3 bytes are read as 4. The pad byte must be
        // consumed or the next packet would start one byte early.
        for (uint32_t index = 0; index < (bytes + 1) / 2 * 2; ++index) {
          uint8_t byte;
          if (!reader.next(byte)) return false;
          if (index >= bytes) continue;
          if (!four_bit) {
            put(byte);
            continue;
          }
          put(byte >> 4);
          // For an odd pixel count the low half of the last byte is filler and is not drawn.
          if (index * 2 + 1 < value) put(byte & 0x0F);
        }
      }
      // Positions past the last row can never be drawn.
      if (line > bitmap->height) return true;
    }
  }

  bool m_with_file_header;
  uint64_t m_start = 0;
  uint32_t m_data_offset = 0;
  uint32_t m_bit_count = 0;
  uint32_t m_compression = 0;
  // As stored in the header, possibly 0, until readColorTable replaces it with the number of
  // entries read.
  uint32_t m_colors_used = 0;
  // Red, green, blue and alpha, in that order; an alpha mask of 0 means opaque pixels.
  uint32_t m_masks[4] = {};
  bool m_top_down = false;
  bool m_os2 = false;
  std::vector<uint32_t> m_table;
};

// A device-independent bitmap as the clipboard and resources hold it: the
// info header comes first, with no file header and so no hot spot.
class KrDIBImageLoader final : public KrBMPImageLoader {
 public:
  explicit KrDIBImageLoader(KrStream &stream) : KrBMPImageLoader(stream, false) {}
};

// Moves the caller's pointer past the bytes written, so successive calls lay fields out in order.
void PutLe16(uint8_t *&x_out, uint32_t value) {
  *x_out++ = uint8_t(value);
  *x_out++ = uint8_t(value >> 8);
}
void PutLe32(uint8_t *&x_out, uint32_t value) {
  PutLe16(x_out, value & 0xFFFF);
  PutLe16(x_out, value >> 16);
}

}  // namespace

// Nothing is read here. The loader works on the stream later, so the stream must outlive it.
bool KrImageLoaderCreateBMP(KrStream &stream, bool with_file_header, KrImageLoader *&r_loader) {
  if (with_file_header)
    r_loader = new (std::nothrow) KrBMPImageLoader(stream);
  else
    r_loader = new (std::nothrow) KrDIBImageLoader(stream);
  return r_loader != nullptr;
}

bool KrImageBitmapExportBMP(const KrImageBitmap *bitmap, KrStream &stream, uint32_t &r_byte_count) {
  KrImageIndexed *indexed = nullptr;
  uint32_t colors = 0;
  uint32_t bits = 24;
  // An image whose colours fit a palette exactly is written as indexes; otherwise indexed stays
  // null and colors 0, which selects 24-bit pixels below, where alpha is not stored.
  if (KrImageBitmapToIndexedExact(bitmap, indexed)) {
    colors = indexed->color_count;
    bits = 1;
    while ((1u << bits) < colors) bits *= 2;
    // Two bits per pixel is not a BMP depth readers agree on.
    if (bits == 2) bits = 4;
  }
  const uint64_t row_bytes = (uint64_t(bitmap->width) * bits + 31) / 32 * 4;
  // The 54 bytes are the 14-byte file header and the 40-byte info header. The sum is kept in 64
  // bits so that the check below can catch sizes the 32-bit fields cannot hold.
  const uint64_t file_size = uint64_t(colors) * 4 + row_bytes * bitmap->height + 54;
  if (file_size > UINT32_MAX) {
    KrImageFreeIndexed(indexed);
    return false;
  }
  std::vector<uint8_t> header(54 + size_t(colors) * 4);
  uint8_t *out = header.data();
  *out++ = 'B';
  *out++ = 'M';
  PutLe32(out, uint32_t(file_size));
  PutLe32(out, 0);
  // Where the pixels start: with 3 colours, 3 * 4 + 54 = 66.
  PutLe32(out, colors * 4 + 54);
  PutLe32(out, 40);
  PutLe32(out, bitmap->width);
  // A positive height declares the rows bottom first, which the loop below must match.
  PutLe32(out, bitmap->height);
  PutLe16(out, 1);
  PutLe16(out, bits);
  PutLe32(out, 0);
  PutLe32(out, uint32_t(row_bytes * bitmap->height));
  PutLe32(out, 0);
  PutLe32(out, 0);
  PutLe32(out, colors);
  PutLe32(out, 0);
  // Palette channels are 16 bits wide and their high byte is kept. With no palette the count is 0,
  // so the null pointer is not touched.
  for (uint32_t index = 0; index < colors; ++index) {
    *out++ = uint8_t(indexed->palette[index].blue >> 8);
    *out++ = uint8_t(indexed->palette[index].green >> 8);
    *out++ = uint8_t(indexed->palette[index].red >> 8);
    *out++ = 0;
  }
  bool written = KrStreamWriteItems(header.data(), 1, uint32_t(header.size()), &stream) == kKrIOStatusSuccess;
  std::vector<uint8_t> row(row_bytes);
  // Goes from the last row to the first and stops at the first failed write, which can leave part
  // of a file in the stream.
  for (uint32_t line = bitmap->height; written && line-- > 0;) {
    // Indexes are ORed into the row, so bits left from the previous row would mix with them;
    // clearing also zeroes the padding.
    std::fill(row.begin(), row.end(), 0);
    if (indexed != nullptr) {
      const uint8_t *indexes = indexed->pixels + size_t(line) * indexed->stride;
      for (uint32_t x = 0; x < bitmap->width; ++x) {
        const uint64_t bit = uint64_t(x) * bits;
        // The leftmost pixel goes in the high bits: at 4 bits, x = 2 starts at bit 8 and is
        // shifted by 4 into byte 1, and x = 3 by 0 into the same byte.
        row[bit / 8] |= uint8_t(indexes[x] << (8 - bits - bit % 8));
      }
    } else {
      const uint32_t *pixels = KrImageBitmapRow(bitmap, line);
      for (uint32_t x = 0; x < bitmap->width; ++x) {
        row[size_t(x) * 3] = uint8_t(pixels[x]);
        row[size_t(x) * 3 + 1] = uint8_t(pixels[x] >> 8);
        row[size_t(x) * 3 + 2] = uint8_t(pixels[x] >> 16);
      }
    }
    // A bitmap of width 0 has empty rows, which count as written.
    written = row.empty() || KrStreamWriteItems(row.data(), 1, uint32_t(row.size()), &stream) == kKrIOStatusSuccess;
  }
  KrImageFreeIndexed(indexed);
  // The caller's count is set only when the whole file was written.
  if (written) r_byte_count = uint32_t(file_size);
  return written;
}
