// Caseless non-literal text for the name table: each code point takes its
// simple case folding, then each cluster (a code point and the marks that
// follow it) is put into NFC. Native text needs no normalising: the code page
// has no combining marks, so a table of folded units serves it.
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <cstring>

#include "foundation/name-private.h"
#include "foundation/string-private.h"

namespace {

constexpr uint32_t kFnvBasis = 0x811C9DC5u;
constexpr uint32_t kFnvPrime = 16777619u;
// A unit whose high byte is 0 hashes as one step by the prime squared.
constexpr uint32_t kFnvPrimeSquared = kFnvPrime * kFnvPrime;

// A cluster is cut after this many units, as the comparison filters do.
constexpr uint32_t kClusterLimit = 256;
// NFC grows a text at most threefold.
constexpr uint32_t kNormalizedCapacity = 3 * (kClusterLimit + 2);

// Below this every code point is NFC-stable with combining class 0, so a
// cluster made of such code points is its own NFC.
constexpr UChar32 kPlainLimit = 0x300;

char16_t s_native_units[256];
char16_t s_native_folded[256];
char16_t s_plain_folded[kPlainLimit];
// Code points below kPlainLimit that start a cluster (Grapheme_Base or White_Space).
bool s_starts_cluster[kPlainLimit];
const UNormalizer2 *s_nfc = nullptr;

uint32_t HashUnit(uint32_t hash, char16_t unit) {
  if (unit < 0x100) return (hash ^ unit) * kFnvPrimeSquared;
  hash = (hash ^ (unit & 0xFFu)) * kFnvPrime;
  return (hash ^ (unit >> 8)) * kFnvPrime;
}

bool StartsCluster(UChar32 c) {
  if (c < kPlainLimit) return s_starts_cluster[c];
  return u_hasBinaryProperty(c, UCHAR_GRAPHEME_BASE) || u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

UChar32 Fold(UChar32 c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  return u_foldCase(c, U_FOLD_CASE_DEFAULT);
}

// The folded, normalised UTF-16 units of a text, one at a time. Native text
// and UTF-16 text without code points from kPlainLimit on fold unit by unit.
class FoldedUnits {
 public:
  explicit FoldedUnits(const KrNameText &text) : m_text(text), m_plain(text.native || IsPlain(text)) {}

  static bool IsPlain(const KrNameText &text) {
    const char16_t *units = static_cast<const char16_t *>(text.chars);
    for (uint32_t i = 0; i < text.length; ++i)
      if (units[i] >= kPlainLimit) return false;
    return true;
  }

  bool Next(char16_t &r_unit) {
    if (m_plain) {
      if (m_offset == m_text.length) return false;
      uint32_t i = m_offset++;
      r_unit = m_text.native ? s_native_folded[static_cast<const unsigned char *>(m_text.chars)[i]]
                             : s_plain_folded[static_cast<const char16_t *>(m_text.chars)[i]];
      return true;
    }
    if (m_index == m_count && !Refill()) return false;
    r_unit = m_out[m_index++];
    return true;
  }

 private:
  UChar32 ReadFolded(uint32_t &x_offset) const {
    const char16_t *units = static_cast<const char16_t *>(m_text.chars);
    UChar32 c = units[x_offset++];
    if (U16_IS_LEAD(c) && x_offset < m_text.length && U16_IS_TRAIL(units[x_offset]))
      c = U16_GET_SUPPLEMENTARY(c, units[x_offset++]);
    return Fold(c);
  }

  bool Refill() {
    if (m_offset >= m_text.length) return false;
    int32_t count = 0;
    bool plain = true;
    UChar32 c = ReadFolded(m_offset);
    for (;;) {
      if (c >= kPlainLimit) plain = false;
      U16_APPEND_UNSAFE(m_cluster, count, c);
      if (m_offset >= m_text.length || static_cast<uint32_t>(count) >= kClusterLimit) break;
      uint32_t next = m_offset;
      c = ReadFolded(next);
      if (StartsCluster(c)) break;
      m_offset = next;
    }
    m_out = m_cluster;
    m_count = count;
    if (!plain) {
      UErrorCode error = U_ZERO_ERROR;
      int32_t normalized = unorm2_normalize(s_nfc, m_cluster, count, m_normalized, kNormalizedCapacity, &error);
      // Should ICU refuse, the cluster is compared as folded only, alike on both sides.
      if (U_SUCCESS(error)) {
        m_out = m_normalized;
        m_count = normalized;
      }
    }
    m_index = 0;
    return true;
  }

  const KrNameText &m_text;
  const bool m_plain;
  uint32_t m_offset = 0;
  const char16_t *m_out = nullptr;
  uint32_t m_count = 0;
  uint32_t m_index = 0;
  char16_t m_cluster[kClusterLimit + 2];
  char16_t m_normalized[kNormalizedCapacity];
};

const unsigned char *Bytes(const KrNameText &text) { return static_cast<const unsigned char *>(text.chars); }
const char16_t *Units(const KrNameText &text) { return static_cast<const char16_t *>(text.chars); }

}  // namespace

KrNameText KrNameTextOfString(__KrString *string) {
  const KrStringCell *cell = KrStringContent(string);
  if (KrStringCellIsNative(cell)) return {cell->native, cell->length, true};
  return {cell->units, cell->length, false};
}

uint32_t KrNameTextHashCaseless(const KrNameText &text) {
  uint32_t hash = kFnvBasis;
  if (text.native) {
    const unsigned char *bytes = Bytes(text);
    for (uint32_t i = 0; i < text.length; ++i) hash = HashUnit(hash, s_native_folded[bytes[i]]);
  } else if (FoldedUnits::IsPlain(text)) {
    const char16_t *units = Units(text);
    for (uint32_t i = 0; i < text.length; ++i) hash = HashUnit(hash, s_plain_folded[units[i]]);
  } else {
    FoldedUnits units(text);
    char16_t unit;
    while (units.Next(unit)) hash = HashUnit(hash, unit);
  }
  return hash;
}

bool KrNameTextIsEqualCaseless(const KrNameText &text, const KrNameText &other) {
  if (text.native && other.native) {
    if (text.length != other.length) return false;
    const unsigned char *a = Bytes(text);
    const unsigned char *b = Bytes(other);
    for (uint32_t i = 0; i < text.length; ++i)
      if (a[i] != b[i] && s_native_folded[a[i]] != s_native_folded[b[i]]) return false;
    return true;
  }
  FoldedUnits a(text);
  FoldedUnits b(other);
  for (;;) {
    char16_t unit_a, unit_b;
    bool has_a = a.Next(unit_a);
    bool has_b = b.Next(unit_b);
    if (has_a != has_b) return false;
    if (!has_a) return true;
    if (unit_a != unit_b) return false;
  }
}

bool KrNameTextIsEqualExact(const KrNameText &text, const KrNameText &other) {
  if (text.length != other.length) return false;
  if (text.native == other.native)
    return std::memcmp(text.chars, other.chars, text.native ? text.length : text.length * sizeof(char16_t)) == 0;
  const unsigned char *bytes = Bytes(text.native ? text : other);
  const char16_t *units = Units(text.native ? other : text);
  for (uint32_t i = 0; i < text.length; ++i)
    if (s_native_units[bytes[i]] != units[i]) return false;
  return true;
}

bool KrNameFoldInitialize() {
  UErrorCode error = U_ZERO_ERROR;
  s_nfc = unorm2_getNFCInstance(&error);
  if (U_FAILURE(error)) return false;
  for (uint32_t byte = 0; byte < 256; ++byte) {
    s_native_units[byte] = KrNativeCharToUnicode(static_cast<char>(byte));
    s_native_folded[byte] = static_cast<char16_t>(Fold(s_native_units[byte]));
  }
  for (UChar32 c = 0; c < kPlainLimit; ++c) {
    s_plain_folded[c] = static_cast<char16_t>(Fold(c));
    s_starts_cluster[c] = u_hasBinaryProperty(c, UCHAR_GRAPHEME_BASE) || u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
  }
  return true;
}
