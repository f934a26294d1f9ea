// Conversions between charset bytes and UTF-16: UTF-8 through the engine's
// own codecs, every other charset through the system interface.
#include "engine/runtime/charset.h"
#include "engine/runtime/cstring.h"
#include "engine/runtime/system.h"

namespace {

// Bytes produced, or needed when the capacity is 0.
uint32_t Convert(const void *source, uint32_t size, void *target, uint32_t capacity, uint8_t code, bool to_unicode) {
  if (code == kKrCharsetUtf8) {
    if (to_unicode)
      return KrUtf8BytesToUtf16(static_cast<const char *>(source), size, static_cast<char16_t *>(target), capacity);
    return KrUtf16BytesToUtf8(static_cast<const char16_t *>(source), size, static_cast<char *>(target), capacity);
  }
  // Without a platform's system object no other charset converts.
  if (to_unicode) return KrTheSystem->convertCharset(source, size, target, capacity, code, kKrCharsetUnicode);
  return KrTheSystem->convertCharset(source, size, target, capacity, kKrCharsetUnicode, code);
}

bool ConvertData(__KrData *data, uint8_t code, bool to_unicode, __KrData *&r_data) {
  uint32_t length = KrDataGetLength(data);
  if (length == 0) {
    r_data = KrValueRetain(kKrEmptyData);
    return true;
  }
  const unsigned char *bytes = KrDataGetBytePtr(data);
  uint32_t needed = Convert(bytes, length, nullptr, 0, code, to_unicode);
  // The system answers nothing for bytes it cannot convert; only the engine's
  // UTF-8 decoder drops every byte of a text that is all invalid.
  if (needed == 0 && code != kKrCharsetUtf8) return false;
  void *buffer;
  if (!KrMemoryAllocate(needed, buffer)) return false;
  uint32_t written = needed == 0 ? 0 : Convert(bytes, length, buffer, needed, code, to_unicode);
  if (written > needed || (written == 0 && needed != 0)) {
    KrMemoryDeallocate(buffer);
    return false;
  }
  if (KrDataCreateWithBytesAndRelease(buffer, written, r_data)) return true;
  KrMemoryDeallocate(buffer);
  return false;
}

void ConvertInto(const void *source, uint32_t length, void *target, int32_t size, int32_t &r_written, uint8_t code,
                 bool to_unicode) {
  uint32_t capacity = size > 0 ? static_cast<uint32_t>(size) : 0;
  r_written = static_cast<int32_t>(Convert(source, length, capacity == 0 ? nullptr : target, capacity, code,
                                           to_unicode));
}

}  // namespace

bool KrDataToUnicode(__KrData *data, uint8_t code, __KrData *&r_data) { return ConvertData(data, code, true, r_data); }

bool KrDataFromUnicode(__KrData *data, uint8_t code, __KrData *&r_data) {
  return ConvertData(data, code, false, r_data);
}

void KrCharsetBytesToUnicode(const char *bytes, uint32_t length, char16_t *r_units, int32_t size, int32_t &r_written,
                             uint8_t code) {
  ConvertInto(bytes, length, r_units, size, r_written, code, true);
}

void KrCharsetUnicodeToBytes(const char16_t *units, uint32_t length, char *r_bytes, int32_t size, int32_t &r_written,
                             uint8_t code) {
  ConvertInto(units, length, r_bytes, size, r_written, code, false);
}
