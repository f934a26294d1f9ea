// The netpbm reader: PBM, PGM and PPM in their ASCII (P1-P3) and raw
// (P4-P6) forms. Header tokens are read a byte at a time, so that raw pixel
// rows start exactly after the blank that ends the header.
#include <string>
#include <vector>

#include "engine/images/image-loader.h"
#include "engine/images/image-text-reader.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class KrNetPBMImageLoader final : public KrImageLoader {
 public:
  using KrImageLoader::KrImageLoader;
  uint32_t getFormat() override { return kKrImageFormatNetPBM; }

 protected:
  bool loadHeader(uint32_t &r_width, uint32_t &r_height, int32_t &r_x_hot, int32_t &r_y_hot, __KrString *&r_name,
                  uint32_t &r_frame_count, KrImageMetadata &r_metadata) override {
    std::string token;
    if (!readToken(token) || token.size() != 2 || token[0] != 'P' || token[1] < '1' || token[1] > '6') return false;
    m_variant = uint32_t(token[1] - '0');
    uint32_t width, height;
    if (!readNumber(width) || !readNumber(height)) return false;
    if (m_variant != 1 && m_variant != 4 && !readNumber(m_maximum)) return false;
    if (width == 0 || height == 0 || m_maximum == 0 || m_maximum > 65535) return false;
    r_width = width;
    r_height = height;
    return true;
  }

  bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count) override {
    uint32_t width, height;
    if (!getGeometry(width, height)) return false;
    const uint32_t samples = m_variant == 3 || m_variant == 6 ? 3 : 1;
    const uint32_t bits = m_variant == 4 ? 1 : m_maximum < 256 ? 8 : 16;
    const uint64_t row_bytes = (uint64_t(samples) * width * bits + 7) / 8;
    const bool raw = m_variant >= 4;
    // Raw rows are read whole; every ASCII sample takes at least a byte.
    if (!fitsInput(raw ? row_bytes * height : uint64_t(samples) * width * height)) return false;
    return makeSingleFrame(width, height, r_frames, r_count,
                           [&](KrImageBitmap *bitmap) { return readPixels(bitmap, samples, bits); });
  }

 private:
  bool readByte(char &r_byte) { return KrStreamReadExact(&r_byte, 1, &getStream()) == kKrIOStatusSuccess; }

  // Blanks skipped, then the characters up to the next blank (which is
  // read too) or the end; "#" starts a comment running to the line's end.
  bool readToken(std::string &r_token) {
    r_token.clear();
    char byte;
    for (;;) {
      if (!readByte(byte)) return !r_token.empty();
      if (byte == '#') {
        while (byte != '\n' && byte != '\r') {
          if (!readByte(byte)) return !r_token.empty();
        }
        if (!r_token.empty()) return true;
        continue;
      }
      if (IsBlank(byte)) {
        if (!r_token.empty()) return true;
        continue;
      }
      r_token += byte;
      if (r_token.size() > 255) return false;
    }
  }

  bool readNumber(uint32_t &r_value) {
    std::string token;
    return readToken(token) && KrImageParseUInt32(token, r_value);
  }

  // Maximum 1 is the bitmap forms' black and white: 1 is black. Grey and
  // colour files of maximum 1 keep 1 as full intensity.
  uint32_t toByte(uint32_t sample) const {
    if (m_variant == 1 || m_variant == 4) return (1 - sample) * 255;
    return sample * 255 / m_maximum;
  }

  bool readPixels(KrImageBitmap *bitmap, uint32_t samples, uint32_t bits) {
    const bool raw = m_variant >= 4;
    const uint32_t per_row = samples * bitmap->width;
    std::vector<uint32_t> values(per_row);
    std::vector<uint8_t> row(raw ? (uint64_t(per_row) * bits + 7) / 8 : 0);
    std::vector<uint8_t> bits_unpacked(m_variant == 4 ? bitmap->width : 0);
    for (uint32_t y = 0; y < bitmap->height; ++y) {
      if (raw) {
        if (KrStreamReadExact(row.data(), uint32_t(row.size()), &getStream()) != kKrIOStatusSuccess) return false;
        if (m_variant == 4) {
          KrUnpackPixels(bits_unpacked.data(), row.data(), bitmap->width, 1, true);
          for (uint32_t x = 0; x < per_row; ++x) values[x] = bits_unpacked[x];
        } else {
          for (uint32_t x = 0; x < per_row; ++x)
            values[x] = bits == 8 ? row[x] : uint32_t(row[x * 2]) << 8 | row[x * 2 + 1];
        }
        for (uint32_t &value : values) {
          if (value > m_maximum) value = m_maximum;
        }
      } else {
        for (uint32_t x = 0; x < per_row; ++x) {
          if (!readNumber(values[x]) || values[x] > m_maximum) return false;
        }
      }
      uint32_t *pixels = KrImageBitmapRow(bitmap, y);
      for (uint32_t x = 0; x < bitmap->width; ++x) {
        if (samples == 1) {
          pixels[x] = 0xFF000000 | toByte(values[x]) * 0x010101;
        } else {
          pixels[x] = 0xFF000000 | toByte(values[x * 3]) << 16 | toByte(values[x * 3 + 1]) << 8 |
                      toByte(values[x * 3 + 2]);
        }
      }
    }
    return true;
  }

  uint32_t m_variant = 0;
  uint32_t m_maximum = 1;
};

}  // namespace

bool KrImageLoaderCreateNetPBM(KrStream &stream, KrImageLoader *&r_loader) {
  r_loader = new (std::nothrow) KrNetPBMImageLoader(stream);
  return r_loader != nullptr;
}

bool KrNetPBMReadBitmap(KrStream &stream, KrImageBitmap *&r_bitmap) {
  KrImageLoader *loader;
  return KrImageLoaderCreateNetPBM(stream, loader) && KrImageLoaderTakeFirstBitmap(loader, r_bitmap, nullptr);
}
