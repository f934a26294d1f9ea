// The relaunch request's words: the bytes are copied into units once, then
// walked; nothing is read past the count the sender gave.
#include "engine/win32/relaunch-words.h"

#include <cstring>
#include <new>

namespace {

bool IsWhiteSpace(char16_t unit) {
  if ((unit >= 0x09 && unit <= 0x0D) || unit == 0x20 || unit == 0x85 || unit == 0xA0) return true;
  if (unit < 0x1680) return false;
  return unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 ||
         unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

}  // namespace

bool KrRelaunchSplitWords(const void *bytes, uint32_t byte_count, KrRelaunchWordCallback word, void *context) {
  const uint32_t length = byte_count / sizeof(char16_t);
  if (length == 0) return true;
  char16_t *units = new (std::nothrow) char16_t[length];
  if (units == nullptr) return false;
  std::memcpy(units, bytes, length * sizeof(char16_t));
  for (uint32_t index = 0; index < length; ++index)
    if (units[index] == u'\\') units[index] = u'/';
  bool going = true;
  uint32_t at = 0;
  while (going && at < length) {
    while (at < length && IsWhiteSpace(units[at])) at += 1;
    if (at == length) break;
    uint32_t start = at;
    uint32_t end;
    if (units[at] == u'"') {
      start = at + 1;
      end = start;
      while (end < length && units[end] != u'"') end += 1;
      at = end < length ? end + 1 : end;
    } else {
      end = at;
      while (end < length && !IsWhiteSpace(units[end])) end += 1;
      at = end;
    }
    if (end > start) going = word(units + start, end - start, context);
  }
  delete[] units;
  return going;
}
