// Text bytes between the native encoding, UTF-8 and UTF-16 (host order).
#include "engine/runtime/system.h"

namespace {

bool Convert(const void *bytes, uint32_t length, KrStringEncoding from, KrStringEncoding to, unsigned char *&r_bytes,
             uint32_t &r_length) {
  __KrString *string;
  if (!KrStringCreateWithBytes(bytes, length, from, false, string)) return false;
  bool ok = KrStringConvertToBytes(string, to, false, r_bytes, r_length);
  KrValueRelease(string);
  return ok;
}

}  // namespace

bool KrTextNativeToUtf16(const void *bytes, uint32_t length, unsigned char *&r_bytes, uint32_t &r_length) {
  return Convert(bytes, length, kKrStringEncodingNative, kKrStringEncodingUTF16, r_bytes, r_length);
}

bool KrTextUtf16ToNative(const void *bytes, uint32_t length, unsigned char *&r_bytes, uint32_t &r_length) {
  return Convert(bytes, length, kKrStringEncodingUTF16, kKrStringEncodingNative, r_bytes, r_length);
}

bool KrTextNativeToUtf8(const void *bytes, uint32_t length, unsigned char *&r_bytes, uint32_t &r_length) {
  return Convert(bytes, length, kKrStringEncodingNative, kKrStringEncodingUTF8, r_bytes, r_length);
}

bool KrTextUtf8ToNative(const void *bytes, uint32_t length, unsigned char *&r_bytes, uint32_t &r_length) {
  return Convert(bytes, length, kKrStringEncodingUTF8, kKrStringEncodingNative, r_bytes, r_length);
}
