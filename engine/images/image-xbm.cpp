// The XBM reader: "#define" lines give the size, the hot spot and the name;
// the bits follow as C source, least significant bit first, set bits white.
#include <cstdlib>
#include <string>

#include "engine/images/image-loader.h"
#include "engine/images/image-text-reader.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"

namespace {

// Decodes an XBM text into one bitmap of opaque white and black pixels. loadHeader consumes the
// defines and the line that opens the bits array, which leaves the stream at the first line of
// values; loadFrames has to follow it on the same stream. readBits then fills the rows with bytes
// from nextValue, which keeps its line and place in m_line and m_at, so a bitmap row may begin or
// end anywhere in a text line.
class KrXBMImageLoader final : public KrImageLoader {
 public:
  using KrImageLoader::KrImageLoader;
  uint32_t getFormat() override { return kKrImageFormatXBM; }

 protected:
  bool loadHeader(uint32_t &r_width, uint32_t &r_height, int32_t &r_x_hot, int32_t &r_y_hot, __KrString *&r_name,
                  uint32_t &r_frame_count, KrImageMetadata &r_metadata) override {
    std::string name;
    int32_t width = 0, height = 0, x_hot = 0, y_hot = 0;
    std::string line;
    for (;;) {
      if (!KrImageReadLine(getStream(), line)) return false;
      if (line.empty() || line[0] != '#') break;
      KrImageDefine define;
      if (!KrImageParseDefine(line, define)) return false;
      if (define.kind == 0) continue;
      // The first define with a known suffix fixes the name; defines of another base are skipped,
      // and the array line must carry the same name.
      if (name.empty()) name = define.base;
      if (define.base != name) continue;
      switch (define.kind) {
        case 1:
          width = define.value;
          // The hot spot defaults to the middle, 8 for a width of 16, unless an _x_hot line
          // follows.
          x_hot = width / 2;
          break;
        case 2:
          height = define.value;
          y_hot = height / 2;
          break;
        case 3:
          x_hot = define.value;
          break;
        case 4:
          y_hot = define.value;
          break;
      }
    }
    if (name.empty() || width <= 0 || height <= 0 || line.find(name + "_bits[] = {") == std::string::npos)
      return false;
    if (!KrStringCreateWithNativeChars(name.data(), uint32_t(name.size()), r_name)) return false;
    r_width = uint32_t(width);
    r_height = uint32_t(height);
    r_x_hot = x_hot;
    r_y_hot = y_hot;
    return true;
  }

  bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count) override {
    uint32_t width, height;
    if (!getGeometry(width, height)) return false;
    const uint32_t row_bytes = (width + 7) / 8;
    // Each byte is written as at least two characters.
    if (!fitsInput(uint64_t(row_bytes) * height * 2)) return false;
    return makeSingleFrame(width, height, r_frames, r_count,
                           [&](KrImageBitmap *bitmap) { return readBits(bitmap, row_bytes); });
  }

 private:
  // The next value in the way strtol reads hexadecimal, and the character
  // after it skipped; lines are read as the values run out.
  bool nextValue(uint8_t &r_value) {
    for (;;) {
      if (m_at < m_line.size()) {
        const char *start = m_line.c_str() + m_at;
        char *end;
        const long value = std::strtol(start, &end, 16);
        // In "0x1f, 0x02" strtol takes 4 characters and the comma is skipped, so the next call
        // starts at the blank, which strtol passes over. A rest such as "};" converts nothing and
        // the next line is read.
        if (end != start) {
          r_value = uint8_t(value);
          m_at += size_t(end - start) + 1;
          return true;
        }
      }
      if (!KrImageReadLine(getStream(), m_line)) return false;
      m_at = 0;
    }
  }

  bool readBits(KrImageBitmap *bitmap, uint32_t row_bytes) {
    for (uint32_t y = 0; y < bitmap->height; ++y) {
      uint32_t *row = KrImageBitmapRow(bitmap, y);
      for (uint32_t byte = 0; byte < row_bytes; ++byte) {
        uint8_t value;
        if (!nextValue(value)) return false;
        // At width 10 a row has 2 bytes, and the second gives only columns 8 and 9; its other bits
        // are padding.
        for (uint32_t bit = 0; bit < 8 && byte * 8 + bit < bitmap->width; ++bit)
          row[byte * 8 + bit] = (value >> bit) & 1 ? 0xFFFFFFFF : 0xFF000000;
      }
    }
    return true;
  }

  std::string m_line;
  size_t m_at = 0;
};

}  // namespace

bool KrImageLoaderCreateXBM(KrStream &stream, KrImageLoader *&r_loader) {
  r_loader = new (std::nothrow) KrXBMImageLoader(stream);
  return r_loader != nullptr;
}
