// The Unicode knowledge the string record and its comparisons need, over ICU:
// the pairwise grapheme cluster rule, NFC, and the code points a comparison
// under the options sees (case folded, normalised).
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include "foundation/memory.h"
#include "foundation/string-private.h"

namespace {

bool IsBreakAlways(int32_t value) {
  return value == U_GCB_CONTROL || value == U_GCB_CR || value == U_GCB_LF;
}

// Code points of a record, surrogate pairs combined.
template <typename Visit>
void ForEachCodepoint(const KrStringCell *cell, Visit &&visit) {
  if (KrStringCellIsNative(cell)) {
    for (uint32_t i = 0; i < cell->length; ++i) visit(KrNativeCharToUnicode(cell->native[i]));
    return;
  }
  uint32_t i = 0;
  while (i < cell->length) {
    UChar32 codepoint;
    U16_NEXT(cell->units, i, cell->length, codepoint);
    visit(static_cast<uint32_t>(codepoint));
  }
}

}  // namespace

bool KrStringUnicodeIsGraphemeBoundary(uint32_t before, uint32_t after) {
  int32_t x = u_getIntPropertyValue(static_cast<UChar32>(before), UCHAR_GRAPHEME_CLUSTER_BREAK);
  int32_t y = u_getIntPropertyValue(static_cast<UChar32>(after), UCHAR_GRAPHEME_CLUSTER_BREAK);
  if (IsBreakAlways(x) || IsBreakAlways(y)) return true;
  if (x == U_GCB_L && (y == U_GCB_L || y == U_GCB_V || y == U_GCB_LV || y == U_GCB_LVT)) return false;
  if ((x == U_GCB_LV || x == U_GCB_V) && (y == U_GCB_V || y == U_GCB_T)) return false;
  if ((x == U_GCB_LVT || x == U_GCB_T) && y == U_GCB_T) return false;
  if (x == U_GCB_REGIONAL_INDICATOR && y == U_GCB_REGIONAL_INDICATOR) return false;
  if (y == U_GCB_EXTEND || y == U_GCB_SPACING_MARK) return false;
  return x != U_GCB_PREPEND;
}

bool KrStringUnicodeNormalizeNFC(const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2 *nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return false;
  int32_t needed = unorm2_normalize(nfc, units, static_cast<int32_t>(count), nullptr, 0, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
  char16_t *buffer;
  if (!KrMemoryNewArray(static_cast<uint32_t>(needed) + 1, buffer)) return false;
  status = U_ZERO_ERROR;
  unorm2_normalize(nfc, units, static_cast<int32_t>(count), buffer, needed + 1, &status);
  if (U_FAILURE(status)) {
    KrMemoryDeallocate(buffer);
    return false;
  }
  r_units = buffer;
  r_count = static_cast<uint32_t>(needed);
  return true;
}

bool KrStringUnicodeComparable(const KrStringCell *cell, KrStringOptions options, char16_t *&r_units,
                               uint32_t &r_count) {
  bool caseless = (options & kKrStringOptionCompareCaseless) != 0;
  // Simple folding maps one code point to one, so twice the length holds it.
  char16_t *units;
  if (!KrMemoryNewArray(2 * cell->length + 1, units)) return false;
  uint32_t count = 0;
  ForEachCodepoint(cell, [&](uint32_t codepoint) {
    if (caseless) codepoint = static_cast<uint32_t>(u_foldCase(static_cast<UChar32>(codepoint), U_FOLD_CASE_DEFAULT));
    U16_APPEND_UNSAFE(units, count, codepoint);
  });
  // Native text is compared as it is; only UTF-16 text is normalised.
  if ((options & kKrStringOptionCompareNonliteral) != 0 && !KrStringCellIsNative(cell)) {
    char16_t *normal;
    bool normalized = KrStringUnicodeNormalizeNFC(units, count, normal, count);
    KrMemoryDeallocate(units);
    if (!normalized) return false;
    units = normal;
  }
  r_units = units;
  r_count = count;
  return true;
}

uint32_t KrStringNextBoundary(__KrString *string, uint32_t index) {
  KrStringCell *cell = KrStringContent(string);
  if (KrStringIsTrivial(string)) return index + 1 < cell->length ? index + 1 : 0xFFFFFFFFu;
  uint32_t i = index;
  UChar32 previous;
  U16_NEXT(cell->units, i, cell->length, previous);
  while (i < cell->length) {
    uint32_t at = i;
    UChar32 next;
    U16_NEXT(cell->units, i, cell->length, next);
    if (KrStringUnicodeIsGraphemeBoundary(static_cast<uint32_t>(previous), static_cast<uint32_t>(next))) return at;
    previous = next;
  }
  return 0xFFFFFFFFu;
}
