// The XWD reader: an X window dump's header of 25 big-endian words, the
// window's name, its colour entries and the pixel rows of 1, 4, 8, 16, 24
// or 32 bits. Streams that nothing else recognises come here and are refused
// by the header's checks.
#include <string>
#include <vector>

#include "engine/images/image-loader.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"

namespace {

enum Field {
  kHeaderSize,
  kFileVersion,
  kPixmapFormat,
  kPixmapDepth,
  kPixmapWidth,
  kPixmapHeight,
  kXOffset,
  kByteOrder,
  kBitmapUnit,
  kBitmapBitOrder,
  kBitmapPad,
  kBitsPerPixel,
  kBytesPerLine,
  kVisualClass,
  kRedMask,
  kGreenMask,
  kBlueMask,
  kBitsPerRgb,
  kColorMapEntries,
  kColorCount,
  kFieldCount = 25,
};

// The position and width of a mask's run of set bits.
void MaskShape(uint32_t mask, uint32_t &r_shift, uint32_t &r_width) {
  r_shift = 0;
  while (r_shift < 32 && (mask & (1u << r_shift)) == 0) ++r_shift;
  r_width = 0;
  while (r_shift + r_width < 32 && (mask & (1u << (r_shift + r_width))) != 0) ++r_width;
}

uint32_t Channel(uint32_t value, uint32_t mask, uint32_t shift, uint32_t width) {
  if (width == 0) return 0;
  const uint32_t part = (value & mask) >> shift;
  return (width >= 8 ? part >> (width - 8) : part << (8 - width)) & 0xFF;
}

class KrXWDImageLoader final : public KrImageLoader {
 public:
  using KrImageLoader::KrImageLoader;
  uint32_t getFormat() override { return kKrImageFormatXWD; }

 protected:
  bool loadHeader(uint32_t &r_width, uint32_t &r_height, int32_t &r_x_hot, int32_t &r_y_hot, __KrString *&r_name,
                  uint32_t &r_frame_count, KrImageMetadata &r_metadata) override {
    uint8_t bytes[kFieldCount * 4];
    if (KrStreamReadExact(bytes, sizeof bytes, &getStream()) != kKrIOStatusSuccess) return false;
    for (int field = 0; field < kFieldCount; ++field) {
      const uint8_t *at = bytes + field * 4;
      m_fields[field] = uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
    }
    const uint32_t name_length = m_fields[kHeaderSize] - 100;
    if (m_fields[kFileVersion] != 7 || m_fields[kColorCount] > 256 || name_length > 256) return false;
    char name[256];
    if (name_length != 0 && KrStreamReadExact(name, name_length, &getStream()) != kKrIOStatusSuccess) return false;
    size_t used = 0;
    while (used < name_length && name[used] != '\0') ++used;
    if (!KrStringCreateWithNativeChars(name, uint32_t(used), r_name)) return false;
    r_width = m_fields[kPixmapWidth];
    r_height = m_fields[kPixmapHeight];
    return true;
  }

  bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count) override {
    uint32_t width, height;
    if (!getGeometry(width, height)) return false;
    const uint32_t colors = m_fields[kColorCount];
    uint8_t entries[256 * 12];
    if (colors != 0 && KrStreamReadExact(entries, colors * 12, &getStream()) != kKrIOStatusSuccess) return false;
    for (uint32_t index = 0; index < colors; ++index) {
      const uint8_t *entry = entries + index * 12;
      m_colors[index] = 0xFF000000 | uint32_t(entry[4]) << 16 | uint32_t(entry[6]) << 8 | entry[8];
    }
    const uint32_t bits = m_fields[kBitsPerPixel];
    const uint64_t line_bytes = m_fields[kBytesPerLine];
    uint64_t planes = 1;
    if (bits == 1) planes = m_fields[kPixmapDepth] == 24 ? 32 : m_fields[kPixmapDepth];
    // Each row must hold its pixels, and the whole block must be in the file.
    const uint32_t pixel_bits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 ? bits : 32;
    if (uint64_t(width) * pixel_bits > line_bytes * 8 || planes == 0) return false;
    // Rows times planes can pass 64 bits, and a product wrapped to a small
    // number would let the rows be read from a block that does not hold them.
    const uint64_t plane_bytes = line_bytes * height;
    if (plane_bytes > UINT32_MAX / planes || !fitsInput(plane_bytes * planes)) return false;
    std::vector<uint8_t> data(size_t(plane_bytes * planes));
    if (!data.empty() && KrStreamReadExact(data.data(), uint32_t(data.size()), &getStream()) != kKrIOStatusSuccess)
      return false;
    return makeSingleFrame(width, height, r_frames, r_count, [&](KrImageBitmap *bitmap) {
      for (uint32_t y = 0; y < height; ++y)
        convertRow(data.data() + y * line_bytes, KrImageBitmapRow(bitmap, y), width, bits);
      // Indexes beyond the colour entries are transparent.
      KrImageBitmapCheckTransparency(bitmap);
      return true;
    });
  }

 private:
  uint32_t indexed(uint32_t index) const { return index < m_fields[kColorCount] ? m_colors[index] : 0; }

  void convertRow(const uint8_t *row, uint32_t *pixels, uint32_t width, uint32_t bits) const {
    uint32_t shifts[3], widths[3];
    for (int channel = 0; channel < 3; ++channel)
      MaskShape(m_fields[kRedMask + channel], shifts[channel], widths[channel]);
    auto fromMasks = [&](uint32_t value) {
      uint32_t pixel = 0xFF000000;
      for (int channel = 0; channel < 3; ++channel)
        pixel |= Channel(value, m_fields[kRedMask + channel], shifts[channel], widths[channel]) << (16 - 8 * channel);
      return pixel;
    };
    for (uint32_t x = 0; x < width; ++x) {
      switch (bits) {
        case 1:
          pixels[x] = (row[x / 8] & (0x80 >> (x % 8))) != 0 ? 0xFFFFFFFF : 0xFF000000;
          break;
        case 4:
          pixels[x] = indexed(x % 2 == 0 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
          break;
        case 8:
          pixels[x] = indexed(row[x]);
          break;
        case 16: {
          pixels[x] = fromMasks(uint32_t(row[x * 2]) | uint32_t(row[x * 2 + 1]) << 8);
          break;
        }
        case 24: {
          // Three bytes in the file's byte order, the channels by the masks.
          const uint8_t *pixel = row + size_t(x) * 3;
          const uint32_t value = m_fields[kByteOrder] == 0
                                     ? uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16
                                     : uint32_t(pixel[0]) << 16 | uint32_t(pixel[1]) << 8 | pixel[2];
          pixels[x] = fromMasks(value);
          break;
        }
        default: {
          // Red, green and blue in the first three bytes, the fourth unused.
          const uint8_t *pixel = row + size_t(x) * 4;
          pixels[x] = 0xFF000000 | uint32_t(pixel[0]) << 16 | uint32_t(pixel[1]) << 8 | pixel[2];
        }
      }
    }
  }

  uint32_t m_fields[kFieldCount] = {};
  uint32_t m_colors[256] = {};
};

}  // namespace

bool KrImageLoaderCreateXWD(KrStream &stream, KrImageLoader *&r_loader) {
  r_loader = new (std::nothrow) KrXWDImageLoader(stream);
  return r_loader != nullptr;
}
