// Base64 text of data, in lines of 72 characters, and the data of such text.
#include <memory>

#include "foundation/data-filter.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Must stay a multiple of 4, because the encoder compares for equality after adding four
// characters at a time.
constexpr uint32_t kLineLength = 72;

// The 6-bit value of each character, -1 for those outside the alphabet.
struct DecodeTable {
  int8_t values[256];
  constexpr DecodeTable() : values() {
    // Zero is the value of 'A', so unused entries need a mark of their own before the alphabet is
    // filled in.
    for (int8_t &value : values) value = -1;
    for (int8_t i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
  }
};
constexpr DecodeTable kDecode;

using Buffer = std::unique_ptr<unsigned char, decltype(&KrMemoryDeallocate)>;

}  // namespace

bool KrFiltersBase64Encode(__KrData *data, __KrString *&r_string) {
  const unsigned char *bytes = KrDataGetBytePtr(data);
  uint64_t count = KrDataGetLength(data);
  // A full line takes 54 bytes, so count / 54 is the number of line feeds, and the 5 covers
  // rounding and padding. For 55 bytes this gives 73 + 1 + 5 = 79, of which 77 are written.
  uint64_t capacity = 4 * count / 3 + count / 54 + 5;
  if (capacity > UINT32_MAX) return KrErrorThrowOutOfMemory();
  void *block;
  if (!KrMemoryAllocate(capacity, block)) return false;
  char *text = static_cast<char *>(block);
  uint64_t written = 0;
  uint32_t line = 0;
  for (uint64_t i = 0; i < count; i += 3) {
    uint64_t left = count - i;
    uint32_t word = bytes[i] << 16;
    if (left > 1) word |= bytes[i + 1] << 8;
    if (left > 2) word |= bytes[i + 2];
    text[written++] = kAlphabet[word >> 18];
    text[written++] = kAlphabet[(word >> 12) & 63];
    text[written++] = left > 1 ? kAlphabet[(word >> 6) & 63] : '=';
    text[written++] = left > 2 ? kAlphabet[word & 63] : '=';
    line += 4;
    if (line == kLineLength) {
      // A line feed follows every full line, even the last: 54 bytes make 73 characters.
      text[written++] = '\n';
      line = 0;
    }
  }
  // The new string takes over the buffer on success; only a failure leaves it to be freed here.
  if (KrStringCreateWithNativeCharBufferAndRelease(text, static_cast<uint32_t>(written),
                                                   static_cast<uint32_t>(capacity), r_string))
    return true;
  KrMemoryDeallocate(text);
  return false;
}

bool KrFiltersBase64Decode(__KrString *string, __KrData *&r_data) {
  char *chars;
  uint32_t count;
  if (!KrStringConvertToNative(string, chars, count)) return false;
  Buffer text(reinterpret_cast<unsigned char *>(chars), KrMemoryDeallocate);
  void *block;
  if (!KrMemoryAllocate(count, block)) return false;
  Buffer bytes(static_cast<unsigned char *>(block), KrMemoryDeallocate);

  uint32_t position = 0;
  uint32_t produced = 0;
  bool padded = false;
  while (position < count && !padded) {
    uint32_t word = 0;
    uint32_t taken = 0;
    while (taken < 4) {
      // The end of the text reads as 0 and is handled like '=', which completes a group whose
      // padding is missing.
      unsigned char c = position < count ? text.get()[position] : 0;
      if (c == '=' || c == 0) {
        padded = true;
        break;
      }
      ++position;
      if (kDecode.values[c] < 0) continue;
      word = word << 6 | kDecode.values[c];
      ++taken;
    }
    // Moves a short group up to where a full one would sit. "QQ==" gives 16 << 6 | 16 = 0x410,
    // shifted by 12 to 0x410000, and two characters yield one byte, 0x41.
    word <<= 6 * (4 - taken);
    // Three or four padded positions carry no whole byte.
    for (uint32_t k = 0; k + 1 < taken; ++k) bytes.get()[produced++] = static_cast<unsigned char>(word >> (16 - 8 * k));
  }
  if (!KrDataCreateWithBytesAndRelease(bytes.get(), produced, r_data)) return false;
  // Ownership is given up only after the data object has taken the bytes; on failure the Buffer
  // still frees them.
  bytes.release();
  return true;
}
