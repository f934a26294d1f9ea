// Form-URL text: the encoding of form fields in URLs and request bodies.
#include <algorithm>
#include <memory>

#include "foundation/data-filter.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

using Buffer = std::unique_ptr<char, decltype(&KrMemoryDeallocate)>;

constexpr char kHexDigits[] = "0123456789ABCDEF";
// A line feed is sent as a carriage return and line feed pair, which KrFiltersUrlDecodeAs folds
// back into one.
constexpr char kLineFeedText[] = "%0D%0A";

bool StaysAsItIs(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '*' || byte == '-' || byte == '.' || byte == '_';
}

uint32_t EncodedLength(unsigned char byte) {
  if (StaysAsItIs(byte) || byte == ' ') return 1;
  // The sizeof includes the terminating NUL, so a line feed counts as 6.
  return byte == '\n' ? sizeof kLineFeedText - 1 : 3;
}

// A hexadecimal digit of either case; anything else counts as 0.
unsigned char HexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
  return 0;
}

}  // namespace

bool KrFiltersUrlEncode(__KrString *string, __KrString *&r_string) {
  return KrFiltersUrlEncodeAs(string, kKrStringEncodingUTF8, r_string);
}

bool KrFiltersUrlEncodeAs(__KrString *string, KrStringEncoding encoding, __KrString *&r_string) {
  unsigned char *bytes;
  uint32_t count;
  if (!KrStringConvertToBytes(string, encoding, false, bytes, count)) return false;
  Buffer source(reinterpret_cast<char *>(bytes), KrMemoryDeallocate);
  uint64_t length = 0;
  // This sum must agree with what the loop below writes, as that loop does no bounds check: "a b"
  // and a line feed count 1 + 1 + 1 + 6 = 9, for "a+b%0D%0A".
  for (uint32_t i = 0; i < count; ++i) length += EncodedLength(bytes[i]);
  // Leaves room for the extra byte, so that length + 1 still fits in 32 bits.
  if (length > UINT32_MAX - 1) return KrErrorThrowOutOfMemory();
  void *block;
  if (!KrMemoryAllocate(length + 1, block)) return false;
  Buffer text(static_cast<char *>(block), KrMemoryDeallocate);
  char *out = text.get();
  for (uint32_t i = 0; i < count; ++i) {
    unsigned char byte = bytes[i];
    if (StaysAsItIs(byte)) {
      *out++ = static_cast<char>(byte);
    } else if (byte == ' ') {
      *out++ = '+';
    } else if (byte == '\n') {
      out = std::copy(kLineFeedText, kLineFeedText + sizeof kLineFeedText - 1, out);
    } else {
      *out++ = '%';
      *out++ = kHexDigits[byte >> 4];
      *out++ = kHexDigits[byte & 15];
    }
  }
  if (!KrStringCreateWithNativeCharBufferAndRelease(text.get(), static_cast<uint32_t>(length),
                                                    static_cast<uint32_t>(length + 1), r_string))
    return false;
  text.release();
  return true;
}

bool KrFiltersUrlDecode(__KrString *string, __KrString *&r_string) {
  return KrFiltersUrlDecodeAs(string, kKrStringEncodingUTF8, r_string);
}

bool KrFiltersUrlDecodeAs(__KrString *string, KrStringEncoding encoding, __KrString *&r_string) {
  char *native;
  uint32_t count;
  if (!KrStringConvertToNative(string, native, count)) return false;
  Buffer text(native, KrMemoryDeallocate);
  // Decoding never lengthens the text, so it is done in place.
  uint32_t written = 0;
  for (uint32_t i = 0; i < count; ++i) {
    char c = native[i];
    // Both digits must be present; a '%' too near the end is copied as it stands. Digits that are
    // not hexadecimal count as 0, so "%G1" becomes byte 0x01.
    if (c == '%' && count - i > 2) {
      char byte = static_cast<char>(HexValue(native[i + 1]) << 4 | HexValue(native[i + 2]));
      i += 2;
      // Dropping an escaped carriage return turns "%0D%0A" into a single line feed; a lone "%0D"
      // vanishes.
      if (byte != '\r') native[written++] = byte;
    } else if (c == '+') {
      native[written++] = ' ';
    } else if (c == '\r') {
      // An unescaped carriage return becomes a line feed instead, and a line feed right after it
      // is skipped so that the pair counts once.
      native[written++] = '\n';
      if (i + 1 < count && native[i + 1] == '\n') ++i;
    } else {
      native[written++] = c;
    }
  }
  // The encoding applies only now, to the finished bytes, so "%C3%A9" is read as one UTF-8 letter.
  // The buffer still belongs to text and is freed on return, whatever the result.
  return KrStringCreateWithBytes(native, written, encoding, false, r_string);
}
