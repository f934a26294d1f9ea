// The HyperCard picture decoder. The loop reads an opcode (a 0 byte escapes
// to the next one) and dispatches on its high nibble: 0x00-0x7F write zero
// bytes and copy literal bytes, 0x80-0x86 write whole rows (literal, white,
// black, pattern, copies of the row one or two above) as many times as the
// repeat count says, 0x88-0x8F choose the row transform, 0xA0-0xBF set the
// repeat count, 0xC0-0xDF copy literal bytes and 0xE0-0xFF write zeros.
// When a byte opcode completes a row, the transform in force undoes the
// differencing the encoder applied to it: XOR with the row one or two above,
// or a horizontal prefix XOR over 1, 2, 8 or 16 pixels.
#include "engine/objects/hypercard-bitmap.h"

#include <cstring>

#include "engine/objects/hypercard-log.h"
#include "foundation/error.h"
#include "foundation/memory.h"

namespace {

constexpr uint8_t kInitialPatterns[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
uint8_t s_patterns[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

// The transform that leaves a row as it is.
constexpr uint8_t kNoTransform = 0x89;

// H1[x]: bit i is the XOR of bits 7 down to i of x; H2[x]: bit i is bit i of
// x XOR bit i + 2 of the result.
struct PrefixTables {
  uint8_t one[256];
  uint8_t two[256];
  constexpr PrefixTables() : one(), two() {
    for (uint32_t x = 0; x < 256; ++x) {
      uint32_t result = 0;
      uint32_t carry = 0;
      for (int bit = 7; bit >= 0; --bit) {
        carry ^= (x >> bit) & 1;
        result |= carry << bit;
      }
      one[x] = static_cast<uint8_t>(result);
      result = 0;
      for (int bit = 7; bit >= 0; --bit) {
        uint32_t value = (x >> bit) & 1;
        if (bit + 2 <= 7) value ^= (result >> (bit + 2)) & 1;
        result |= value << bit;
      }
      two[x] = static_cast<uint8_t>(result);
    }
  }
};
constexpr PrefixTables kPrefix;

struct Decoder {
  const uint8_t *data;
  uint32_t length;
  uint32_t consumed = 0;
  uint8_t *out = nullptr;
  uint32_t row_bytes = 0;
  uint64_t position = 0;
  uint64_t end = 0;
  uint32_t repeat = 1;
  uint8_t transform = kNoTransform;
  uint32_t pattern_index = 0;

  uint32_t row() const { return row_bytes == 0 ? 0 : static_cast<uint32_t>(position / row_bytes); }
  // The buffer ends 64 rows after the picture; a write stops there.
  uint64_t limit() const { return end + 64ull * row_bytes; }

  bool readByte(uint8_t &r_byte) {
    if (consumed >= length) return false;
    r_byte = data[consumed++];
    return true;
  }
  bool copyBytes(uint32_t count) {
    for (uint32_t index = 0; index < count; ++index) {
      uint8_t byte;
      if (!readByte(byte)) return false;
      if (position < limit()) out[position] = byte;
      position += 1;
    }
    return true;
  }
  void zeroBytes(uint32_t count) {
    // The buffer is zero-filled: only the position moves.
    position += count;
  }
  // A row filled by the source for each of the repeat count.
  template <typename Fill>
  void writeRows(Fill fill) {
    if (row_bytes != 0) {
      for (uint32_t copy = 0; copy < repeat; ++copy) {
        if (position + row_bytes <= limit()) fill(out + position);
        position += row_bytes;
      }
    }
    repeat = 1;
  }
  void transformRow() {
    if (row_bytes == 0 || position % row_bytes != 0 || position == 0 || position > limit()) return;
    const uint64_t index = position / row_bytes - 1;
    // Only the one-bit prefix applies to the first row.
    if (index == 0 && transform != 0x8C) return;
    uint8_t *line = out + index * row_bytes;
    uint32_t vertical = 0;
    switch (transform) {
      case 0x88:
        for (uint32_t i = 2; i < row_bytes; ++i) line[i] ^= line[i - 2];
        break;
      case 0x8A:
        vertical = 1;
        break;
      case 0x8B:
        vertical = 2;
        break;
      case 0x8C:
      case 0x8D:
        prefix(line, kPrefix.one, 7);
        vertical = transform == 0x8D ? 1 : 0;
        break;
      case 0x8E:
        prefix(line, kPrefix.two, 6);
        vertical = 2;
        break;
      case 0x8F:
        for (uint32_t i = 1; i < row_bytes; ++i) line[i] ^= line[i - 1];
        break;
      default:
        break;
    }
    // Row 1 has no row two above it to XOR with.
    if (vertical == 0 || index < vertical) return;
    const uint8_t *above = line - vertical * row_bytes;
    for (uint32_t i = 0; i < row_bytes; ++i) line[i] ^= above[i];
  }
  void prefix(uint8_t *line, const uint8_t *table, uint32_t shift) {
    uint8_t carry = 0;
    for (uint32_t i = 0; i < row_bytes; ++i) {
      carry = table[line[i] ^ carry];
      line[i] = carry;
      carry = static_cast<uint8_t>(carry << shift);
    }
  }

  void run() {
    while (position < end) {
      const uint32_t at = consumed;
      uint8_t opcode;
      if (!readByte(opcode) || (opcode == 0 && !readByte(opcode))) {
        KrHyperCardImportLog("Error: BMAP data ends at offset %u, line %u", at, row());
        return;
      }
      bool byte_opcode = false;
      bool complete = true;
      if (opcode < 0x80) {
        zeroBytes(opcode & 0x0F);
        complete = copyBytes(opcode >> 4);
        byte_opcode = true;
      } else if (opcode >= 0xC0 && opcode < 0xE0) {
        complete = copyBytes((opcode & 0x1F) * 8u);
        byte_opcode = true;
      } else if (opcode >= 0xE0) {
        zeroBytes((opcode & 0x1F) * 16u);
        byte_opcode = true;
      } else if (opcode >= 0xA0) {
        repeat = opcode & 0x1F;
      } else if (opcode >= 0x88 && opcode <= 0x8F) {
        transform = opcode;
        repeat = 1;
      } else if (opcode == 0x87 || opcode >= 0x90) {
        KrHyperCardImportLog("Unknown BMAP opcode %x at offset %u, line %u", opcode, at, row());
        return;
      } else if (!rowOpcode(opcode)) {
        complete = false;
      }
      if (!complete) {
        KrHyperCardImportLog("Error: BMAP data ends at offset %u, line %u", consumed, row());
        return;
      }
      if (byte_opcode) transformRow();
    }
  }
  // 0x80-0x86; false when the input ends inside it.
  bool rowOpcode(uint8_t opcode) {
    switch (opcode) {
      case 0x80: {
        if (row_bytes == 0) break;
        if (length - consumed < row_bytes) return false;
        const uint8_t *source = data + consumed;
        consumed += row_bytes;
        repeat = 1;
        writeRows([&](uint8_t *line) { std::memcpy(line, source, row_bytes); });
        break;
      }
      case 0x81:
        writeRows([](uint8_t *) {});
        break;
      case 0x82:
        writeRows([&](uint8_t *line) { std::memset(line, 0xFF, row_bytes); });
        break;
      case 0x83: {
        uint8_t byte;
        if (!readByte(byte)) return false;
        s_patterns[pattern_index] = byte;
        [[fallthrough]];
      }
      case 0x84:
        writeRows([&](uint8_t *line) {
          std::memset(line, s_patterns[pattern_index], row_bytes);
          pattern_index = (pattern_index + 1) % 8;
        });
        break;
      case 0x85:
      case 0x86: {
        const uint64_t back = (opcode == 0x85 ? 1u : 2u) * static_cast<uint64_t>(row_bytes);
        writeRows([&](uint8_t *line) {
          if (line - out >= static_cast<int64_t>(back)) std::memcpy(line, line - back, row_bytes);
        });
        break;
      }
    }
    repeat = 1;
    return true;
  }
};

}  // namespace

void KrHyperCardResetPatterns() { std::memcpy(s_patterns, kInitialPatterns, sizeof(s_patterns)); }

bool KrHyperCardDecodeBitmap(const uint8_t *data, uint32_t length, uint32_t width, uint32_t height,
                             KrHyperCardBitmap &r_bitmap) {
  const uint32_t row_bytes = ((width + 31) / 8) & ~3u;
  const uint64_t size = static_cast<uint64_t>(row_bytes) * (static_cast<uint64_t>(height) + 64);
  if (size > kKrHyperCardBitmapMaxBytes) return KrErrorThrowOutOfMemory();
  void *block;
  if (!KrMemoryNew(size == 0 ? 1 : size, block)) return false;
  Decoder decoder{data, length};
  decoder.out = static_cast<uint8_t *>(block);
  decoder.row_bytes = row_bytes;
  decoder.end = static_cast<uint64_t>(row_bytes) * height;
  decoder.run();
  if (decoder.position > decoder.end)
    KrHyperCardImportLog("Error: ran off end of image at offset %u line %u", decoder.consumed, decoder.row());
  r_bitmap.rows = decoder.out;
  r_bitmap.row_bytes = row_bytes;
  r_bitmap.width = width;
  r_bitmap.height = height;
  return true;
}

void KrHyperCardBitmapFree(KrHyperCardBitmap &x_bitmap) {
  KrMemoryDelete(x_bitmap.rows);
  x_bitmap = {};
}
