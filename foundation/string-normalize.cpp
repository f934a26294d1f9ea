// The four Unicode normal forms of a string, each as a new immutable string.
// Every native character is its own NFC form, so native text is copied as it
// is for NFC; it does hold compatibility characters ("\xBD", "\x85", "\x99")
// that NFKC changes.
#include "foundation/string-private.h"

namespace {

using Normalizer = bool (*)(const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count);

// The result is stored natively when it can be.
bool CreateNormalized(const char16_t *source, uint32_t length, Normalizer normalize, __KrString *&r_string) {
  char16_t *units;
  uint32_t count;
  if (!normalize(source, length, units, count)) return false;
  bool created = KrStringCreateWithChars(units, count, r_string);
  KrMemoryDeallocate(units);
  return created;
}

bool ComposedCopy(__KrString *string, Normalizer normalize, bool native_is_normal, __KrString *&r_string) {
  KrStringCell *cell = KrStringContent(string);
  if (!KrStringCellIsNative(cell)) return CreateNormalized(cell->units, cell->length, normalize, r_string);
  if (native_is_normal) return KrStringCopy(string, r_string);
  // Widened into a buffer of its own: a composed form leaves the source alone.
  char16_t *units;
  if (!KrMemoryNewArray(cell->length + 1, units)) return false;
  KrNativeCharsToUnicode(cell->native, cell->length, units);
  bool created = CreateNormalized(units, cell->length, normalize, r_string);
  KrMemoryDeleteArray(units);
  return created;
}

// The decomposed forms work on the string's own units, widened in place.
bool DecomposedCopy(__KrString *string, Normalizer normalize, __KrString *&r_string) {
  if (!KrStringResolveIndirect(string) || !KrStringMakeUnicode(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  return CreateNormalized(cell->units, cell->length, normalize, r_string);
}

}  // namespace

bool KrStringNormalizedCopyNFC(__KrString *string, __KrString *&r_string) {
  return ComposedCopy(string, KrUnicodeNormalizeNFC, true, r_string);
}

bool KrStringNormalizedCopyNFKC(__KrString *string, __KrString *&r_string) {
  return ComposedCopy(string, KrUnicodeNormalizeNFKC, false, r_string);
}

bool KrStringNormalizedCopyNFD(__KrString *string, __KrString *&r_string) {
  return DecomposedCopy(string, KrUnicodeNormalizeNFD, r_string);
}

bool KrStringNormalizedCopyNFKD(__KrString *string, __KrString *&r_string) {
  return DecomposedCopy(string, KrUnicodeNormalizeNFKD, r_string);
}
