// Changing the case of a mutable string in place: native text through the
// Windows-1252 case tables, character for character; UTF-16 text through the
// Unicode services (simple folding) and the locale's full case mappings.
#include "foundation/locale-private.h"
#include "foundation/string-private.h"

namespace {

constexpr uint32_t kChangeClears = kKrStringFlagHasNumber | kKrStringFlagIsChecked;

// The upper-case image of each native character, the reverse of the fold
// table: 0xDF and 0xB5 have no single native capital and stay.
constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (uint32_t c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
  for (uint32_t c = 0; c < 256; ++c)
    if (kKrNativeFold[c] != c) table[kKrNativeFold[c]] = static_cast<unsigned char>(c);
  return table;
}
constexpr std::array<unsigned char, 256> kNativeUpper = MakeUpperTable();

// ICU's identifier of a locale; null is the root locale.
const char *LocaleName(KrLocale *locale) {
  return locale != nullptr ? KrLocaleGetIcuLocale(locale).getName() : nullptr;
}

using UnitMapping = bool (*)(const char *locale, const char16_t *units, uint32_t count, char16_t *&r_units,
                             uint32_t &r_count);

bool FoldUnits(const char *, const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count) {
  return KrUnicodeFold(units, count, r_units, r_count);
}

// Native storage goes through the table in place; UTF-16 storage gets the
// mapping's new buffer, whose length may differ. Its hints are worked out
// again when asked for: a full mapping can take nativisable text out of the
// code page ("\xB5" upper-cases to U+039C, "I" lower-cases to U+0131 in
// Turkish).
bool MapCase(__KrString *string, const std::array<unsigned char, 256> &table, UnitMapping mapping, const char *locale) {
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  if (KrStringCellIsNative(cell)) {
    auto *bytes = reinterpret_cast<unsigned char *>(cell->native);
    for (uint32_t i = 0; i < cell->length; ++i) bytes[i] = table[bytes[i]];
    cell->flags = (cell->flags & ~kChangeClears) | kKrStringFlagHints;
    return true;
  }
  char16_t *units;
  uint32_t count;
  if (!mapping(locale, cell->units, cell->length, units, count)) return false;
  KrMemoryDeallocate(cell->units);
  cell->units = units;
  cell->length = count;
  cell->capacity = 0;
  cell->flags &= ~(kChangeClears | kKrStringFlagHints);
  return true;
}

}  // namespace

char KrNativeCharLowercase(char native) { return static_cast<char>(kKrNativeFold[static_cast<unsigned char>(native)]); }

char KrNativeCharUppercase(char native) { return static_cast<char>(kNativeUpper[static_cast<unsigned char>(native)]); }

bool KrStringFold(__KrString *string, KrStringOptions options) {
  if (!KrStringOptionsAreCaseless(options)) return true;
  return MapCase(string, kKrNativeFold, FoldUnits, nullptr);
}

bool KrStringLowercase(__KrString *string, KrLocale *locale) {
  return MapCase(string, kKrNativeFold, KrUnicodeLowercase, LocaleName(locale));
}

bool KrStringUppercase(__KrString *string, KrLocale *locale) {
  return MapCase(string, kNativeUpper, KrUnicodeUppercase, LocaleName(locale));
}
