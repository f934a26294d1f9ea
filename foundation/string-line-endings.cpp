// Converting the line endings of a string between LF, CR and CR LF in one
// pass, turning the Unicode separators into breaks on request.
#include "foundation/error.h"
#include "foundation/string-private.h"

namespace {

// The source form, from the first CR and the first LF.
template <typename Unit>
KrStringLineEnding Detect(const Unit *units, uint32_t length) {
  for (uint32_t i = 0; i < length; i++) {
    if (units[i] == '\n') return kKrStringLineEndingLF;
    if (units[i] == '\r') return i + 1 < length && units[i + 1] == '\n' ? kKrStringLineEndingCRLF : kKrStringLineEndingCR;
  }
  return kKrStringLineEndingLF;
}

// Writes the converted units to r_units, when given, and answers their count.
template <typename Unit>
void Put(Unit *r_units, uint64_t &x_count, Unit unit) {
  if (r_units != nullptr) r_units[x_count] = unit;
  x_count++;
}

template <typename Unit>
uint64_t Convert(const Unit *units, uint32_t length, KrStringLineEnding target, uint32_t separators, Unit *r_units) {
  uint64_t count = 0;
  for (uint32_t i = 0; i < length; i++) {
    Unit unit = units[i];
    bool is_break = unit == '\n' || unit == '\r';
    if (unit == '\r' && i + 1 < length && units[i + 1] == '\n') i++;
    if constexpr (sizeof(Unit) == 2) {
      if (unit == 0x2028 && (separators & kKrStringSeparatorLine) != 0) unit = '\v';
      if (unit == 0x2029 && (separators & kKrStringSeparatorParagraph) != 0) is_break = true;
    }
    if (!is_break) {
      Put(r_units, count, unit);
      continue;
    }
    if (target != kKrStringLineEndingLF) Put(r_units, count, Unit('\r'));
    if (target != kKrStringLineEndingCR) Put(r_units, count, Unit('\n'));
  }
  return count;
}

template <typename Unit>
bool Normalize(const Unit *units, uint32_t length, KrStringLineEnding target, uint32_t separators,
               __KrString *&r_string) {
  // A first pass counts, so that the buffer is no larger than the result.
  uint64_t needed = Convert<Unit>(units, length, target, separators, nullptr);
  Unit *converted;
  if (needed > kKrStringMaximumLength) return KrErrorThrowOutOfMemory();
  if (!KrMemoryNewArray(static_cast<uint32_t>(needed) + 1, converted)) return false;
  auto count = static_cast<uint32_t>(Convert(units, length, target, separators, converted));
  bool ok;
  if constexpr (sizeof(Unit) == 1)
    ok = KrStringCreateWithNativeChars(converted, count, r_string);
  else
    ok = KrStringCreateUnicodeWithChars(converted, count, r_string);
  KrMemoryDeleteArray(converted);
  return ok;
}

}  // namespace

bool KrStringNormalizeLineEndings(__KrString *string, KrStringLineEnding target, uint32_t separators,
                                  __KrString *&r_string, KrStringLineEnding *r_detected) {
  KrStringCell *cell = KrStringContent(string);
  bool native = KrStringCellIsNative(cell);
  if (r_detected != nullptr)
    *r_detected = native ? Detect(cell->native, cell->length) : Detect(cell->units, cell->length);
  return native ? Normalize(cell->native, cell->length, target, separators, r_string)
                : Normalize(cell->units, cell->length, target, separators, r_string);
}
