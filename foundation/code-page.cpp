// The 8-bit character sets kept for text exchange besides the native code
// page: Mac OS Roman and ISO 8859-15, and the precomposed letters that a base
// letter and one combining mark make in each set, the native one included.
#include <algorithm>
#include <array>

#include "foundation/string.h"

namespace {

// Every lookup table holds {byte << 24 | key}, the key in the low 24 bits
// (a code point, or base << 16 | combining mark), sorted by key.
constexpr uint32_t kKeyMask = 0xFFFFFF;

// Orders a table by the low 24 bits alone, ignoring the byte on top. LookUp searches by halves
// over the same masked key, so a table that skips this step would miss entries it holds.
template <size_t N>
constexpr std::array<uint32_t, N> SortedByKey(std::array<uint32_t, N> table) {
  std::sort(table.begin(), table.end(), [](uint32_t a, uint32_t b) { return (a & kKeyMask) < (b & kKeyMask); });
  return table;
}

// The table of the code points of consecutive bytes from first_byte on.
template <size_t N>
constexpr std::array<uint32_t, N> ReverseOf(const char16_t (&units)[N], uint32_t first_byte) {
  std::array<uint32_t, N> table{};
  // The unit at index i belongs to byte first_byte + i: the first Mac OS Roman unit, 0x00C4 with
  // first_byte 0x80, becomes 0x800000C4.
  for (size_t i = 0; i < N; ++i) table[i] = (first_byte + i) << 24 | units[i];
  return SortedByKey(table);
}

// One row of a composition table: the byte a set uses for base followed by mark. The field widths,
// 8 bits and 16, are what let both fit in a 24-bit key.
struct Composition {
  uint8_t byte;
  char base;
  char16_t mark;
};

template <size_t N>
constexpr std::array<uint32_t, N> CompositionTable(const Composition (&compositions)[N]) {
  std::array<uint32_t, N> table{};
  for (size_t i = 0; i < N; ++i) {
    const Composition &entry = compositions[i];
    // Packs a row so that its low 24 bits equal what CompositionKey builds: {0x8A, 'S', 0x030C}
    // becomes 0x8A53030C, since 'S' is 0x53. The two layouts must change together.
    table[i] = uint32_t{entry.byte} << 24 | uint32_t{static_cast<uint8_t>(entry.base)} << 16 | entry.mark;
  }
  return SortedByKey(table);
}

// Finds the entry for a key by binary search and hands back its top byte. On a miss r_byte is left
// untouched, and a key wider than 24 bits simply matches nothing.
template <size_t N>
bool LookUp(const std::array<uint32_t, N> &table, uint32_t key, char &r_byte) {
  const uint32_t *found = std::lower_bound(table.begin(), table.end(), key,
                                           [](uint32_t entry, uint32_t wanted) { return (entry & kKeyMask) < wanted; });
  // The search stops at the first key not below the wanted one, which may be a larger key or the
  // end, so equality still has to be checked.
  if (found == table.end() || (*found & kKeyMask) != key) return false;
  r_byte = static_cast<char>(*found >> 24);
  return true;
}

// Mac OS Roman bytes 0x80 to 0xFF; 0xDB is the euro sign and 0xF0 the
// private-use Apple logo. Bytes below 0x80 are ASCII.
constexpr char16_t kMacRomanHighUnits[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};
constexpr auto kMacRomanReverse = ReverseOf(kMacRomanHighUnits, 0x80);

// ISO 8859-15 differs from Latin-1 only in eight of the bytes 0xA4 to 0xBE.
constexpr uint32_t kIsoTableFirst = 0xA4;
constexpr uint32_t kIsoTableLast = 0xBE;
// One unit for each byte from 0xA4 to 0xBE, both included, hence 0xBE - 0xA4 + 1 = 27. The
// position gives the byte, so a unit left out would shift all that follow it.
constexpr char16_t kIso885915TableUnits[27] = {
    0x20AC, 0x00A5, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1,
    0x00B2, 0x00B3, 0x017D, 0x00B5, 0x00B6, 0x00B7, 0x017E, 0x00B9, 0x00BA, 0x00BB, 0x0152, 0x0153, 0x0178,
};
constexpr auto kIso885915Reverse = ReverseOf(kIso885915TableUnits, kIsoTableFirst);

// The first five rows are the only ones with bytes below 0xC0; KrUnicodeComposeToIso885915 relies
// on that boundary to tell them from the letters shared with Latin-1.
constexpr Composition kNativeCompositions[] = {
    {0x8A, 'S', 0x030C}, {0x8E, 'Z', 0x030C}, {0x9A, 's', 0x030C}, {0x9E, 'z', 0x030C}, {0x9F, 'Y', 0x0308},
    {0xC0, 'A', 0x0300}, {0xC1, 'A', 0x0301}, {0xC2, 'A', 0x0302}, {0xC3, 'A', 0x0303}, {0xC4, 'A', 0x0308},
    {0xC5, 'A', 0x030A}, {0xC7, 'C', 0x0327}, {0xC8, 'E', 0x0300}, {0xC9, 'E', 0x0301}, {0xCA, 'E', 0x0302},
    {0xCB, 'E', 0x0308}, {0xCC, 'I', 0x0300}, {0xCD, 'I', 0x0301}, {0xCE, 'I', 0x0302}, {0xCF, 'I', 0x0308},
    {0xD1, 'N', 0x0303}, {0xD2, 'O', 0x0300}, {0xD3, 'O', 0x0301}, {0xD4, 'O', 0x0302}, {0xD5, 'O', 0x0303},
    {0xD6, 'O', 0x0308}, {0xD9, 'U', 0x0300}, {0xDA, 'U', 0x0301}, {0xDB, 'U', 0x0302}, {0xDC, 'U', 0x0308},
    {0xDD, 'Y', 0x0301}, {0xE0, 'a', 0x0300}, {0xE1, 'a', 0x0301}, {0xE2, 'a', 0x0302}, {0xE3, 'a', 0x0303},
    {0xE4, 'a', 0x0308}, {0xE5, 'a', 0x030A}, {0xE7, 'c', 0x0327}, {0xE8, 'e', 0x0300}, {0xE9, 'e', 0x0301},
    {0xEA, 'e', 0x0302}, {0xEB, 'e', 0x0308}, {0xEC, 'i', 0x0300}, {0xED, 'i', 0x0301}, {0xEE, 'i', 0x0302},
    {0xEF, 'i', 0x0308}, {0xF1, 'n', 0x0303}, {0xF2, 'o', 0x0300}, {0xF3, 'o', 0x0301}, {0xF4, 'o', 0x0302},
    {0xF5, 'o', 0x0303}, {0xF6, 'o', 0x0308}, {0xF9, 'u', 0x0300}, {0xFA, 'u', 0x0301}, {0xFB, 'u', 0x0302},
    {0xFC, 'u', 0x0308}, {0xFD, 'y', 0x0301}, {0xFF, 'y', 0x0308},
};
constexpr auto kNativeComposed = CompositionTable(kNativeCompositions);

// Not only letters compose here: '=' with the overlay 0x0338 makes byte 0xAD, the not-equal sign
// 0x2260.
constexpr Composition kMacRomanCompositions[] = {
    {0x80, 'A', 0x0308}, {0x81, 'A', 0x030A}, {0x82, 'C', 0x0327}, {0x83, 'E', 0x0301}, {0x84, 'N', 0x0303},
    {0x85, 'O', 0x0308}, {0x86, 'U', 0x0308}, {0x87, 'a', 0x0301}, {0x88, 'a', 0x0300}, {0x89, 'a', 0x0302},
    {0x8A, 'a', 0x0308}, {0x8B, 'a', 0x0303}, {0x8C, 'a', 0x030A}, {0x8D, 'c', 0x0327}, {0x8E, 'e', 0x0301},
    {0x8F, 'e', 0x0300}, {0x90, 'e', 0x0302}, {0x91, 'e', 0x0308}, {0x92, 'i', 0x0301}, {0x93, 'i', 0x0300},
    {0x94, 'i', 0x0302}, {0x95, 'i', 0x0308}, {0x96, 'n', 0x0303}, {0x97, 'o', 0x0301}, {0x98, 'o', 0x0300},
    {0x99, 'o', 0x0302}, {0x9A, 'o', 0x0308}, {0x9B, 'o', 0x0303}, {0x9C, 'u', 0x0301}, {0x9D, 'u', 0x0300},
    {0x9E, 'u', 0x0302}, {0x9F, 'u', 0x0308}, {0xAD, '=', 0x0338}, {0xCB, 'A', 0x0300}, {0xCC, 'A', 0x0303},
    {0xCD, 'O', 0x0303}, {0xD8, 'y', 0x0308}, {0xD9, 'Y', 0x0308}, {0xE5, 'A', 0x0302}, {0xE6, 'E', 0x0302},
    {0xE7, 'A', 0x0301}, {0xE8, 'E', 0x0308}, {0xE9, 'E', 0x0300}, {0xEA, 'I', 0x0301}, {0xEB, 'I', 0x0302},
    {0xEC, 'I', 0x0308}, {0xED, 'I', 0x0300}, {0xEE, 'O', 0x0301}, {0xEF, 'O', 0x0302}, {0xF1, 'O', 0x0300},
    {0xF2, 'U', 0x0301}, {0xF3, 'U', 0x0302}, {0xF4, 'U', 0x0300},
};
constexpr auto kMacRomanComposed = CompositionTable(kMacRomanCompositions);

// The letters ISO 8859-15 adds to Latin-1; the Latin-1 letters it keeps
// (bytes 0xC0 to 0xFF) compose as in the native code page.
constexpr Composition kIso885915Compositions[] = {
    {0xA6, 'S', 0x030C}, {0xA8, 's', 0x030C}, {0xB4, 'Z', 0x030C}, {0xB8, 'z', 0x030C}, {0xBE, 'Y', 0x0308},
};
constexpr auto kIso885915Composed = CompositionTable(kIso885915Compositions);

// The key of a base letter and mark, or none when either cannot be in a table.
bool CompositionKey(uint32_t base, uint32_t mark, uint32_t &r_key) {
  // The limits keep the two parts from overlapping. Without the one on the mark, 'R' (0x52) with
  // 0x1030C would give 0x53030C, the key of 'S' with 0x030C, and a wrong letter would be found.
  if (base > 0xFF || mark > 0xFFFF) return false;
  r_key = base << 16 | mark;
  return true;
}

}  // namespace

uint32_t KrUnicodeMapFromMacRoman(char byte) {
  // Goes through unsigned char because plain char may be signed; a high byte would otherwise widen
  // to a huge number and index far outside the table. Byte 0x8A reads index 0x0A, which is 0x00E4.
  uint32_t value = static_cast<unsigned char>(byte);
  return value < 0x80 ? value : kMacRomanHighUnits[value - 0x80];
}

bool KrUnicodeMapToMacRoman(uint32_t codepoint, char &r_byte) {
  // The reverse table covers only bytes 0x80 and up, so ASCII has to be answered before the
  // search.
  if (codepoint < 0x80) {
    r_byte = static_cast<char>(codepoint);
    return true;
  }
  return LookUp(kMacRomanReverse, codepoint, r_byte);
}

bool KrUnicodeMapToIso885915(uint32_t codepoint, char &r_byte) {
  // Up to 0xFF, code points outside the table's range are their own bytes. Those inside it must be
  // looked up, because some were replaced: 0x00A5 is found as byte 0xA5, while 0x00A4 is in no
  // entry and fails, its byte now standing for 0x20AC.
  if (codepoint < kIsoTableFirst || (codepoint > kIsoTableLast && codepoint <= 0xFF)) {
    r_byte = static_cast<char>(codepoint);
    return true;
  }
  return LookUp(kIso885915Reverse, codepoint, r_byte);
}

bool KrUnicodeComposeToNative(uint32_t base, uint32_t mark, char &r_byte) {
  uint32_t key;
  // The key is set only when CompositionKey succeeds, so the order of the two calls matters.
  return CompositionKey(base, mark, key) && LookUp(kNativeComposed, key, r_byte);
}

bool KrUnicodeComposeToMacRoman(uint32_t base, uint32_t mark, char &r_byte) {
  uint32_t key;
  return CompositionKey(base, mark, key) && LookUp(kMacRomanComposed, key, r_byte);
}

bool KrUnicodeComposeToIso885915(uint32_t base, uint32_t mark, char &r_byte) {
  uint32_t key;
  if (!CompositionKey(base, mark, key)) return false;
  // The set's own letters come first, since the native table places them elsewhere: 'S' with
  // 0x030C is 0xA6 here but 0x8A there.
  if (LookUp(kIso885915Composed, key, r_byte)) return true;
  char native;
  // Only native bytes from 0xC0 up mean the same letter in both sets: 'e' with 0x0301 misses the
  // first table and is accepted as 0xE9. The local variable keeps r_byte unchanged when the byte
  // is refused.
  if (!LookUp(kNativeComposed, key, native) || static_cast<unsigned char>(native) < 0xC0) return false;
  r_byte = native;
  return true;
}
