// URL encoding of text, as folder listings and the URL functions give names.
#include "engine/runtime/url.h"

#include "foundation/memory.h"

namespace {

bool StaysAsItIs(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         byte == '*' || byte == '-' || byte == '.' || byte == '_';
}

}  // namespace

bool KrStringUrlEncode(__KrString *string, bool utf8, __KrString *&r_string) {
  unsigned char *bytes;
  uint32_t count;
  if (!KrStringConvertToBytes(string, utf8 ? kKrStringEncodingUTF8 : kKrStringEncodingNative, false, bytes, count))
    return false;
  // At most six characters for each byte ("%0D%0A" for a line feed).
  void *block;
  if (!KrMemoryAllocate(static_cast<size_t>(count) * 6 + 1, block)) {
    KrMemoryDeallocate(bytes);
    return false;
  }
  static const char kHex[] = "0123456789ABCDEF";
  char *out = static_cast<char *>(block), *cursor = out;
  for (uint32_t i = 0; i < count; i++) {
    unsigned char byte = bytes[i];
    if (StaysAsItIs(byte)) {
      *cursor++ = static_cast<char>(byte);
    } else if (byte == ' ') {
      *cursor++ = '+';
    } else if (byte == '\n') {
      for (const char *p = "%0D%0A"; *p != 0; p++) *cursor++ = *p;
    } else {
      *cursor++ = '%';
      *cursor++ = kHex[byte >> 4];
      *cursor++ = kHex[byte & 15];
    }
  }
  KrMemoryDeallocate(bytes);
  bool ok = KrStringCreateWithNativeChars(out, static_cast<uint32_t>(cursor - out), r_string);
  KrMemoryDeallocate(out);
  return ok;
}
