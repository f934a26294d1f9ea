// Caseless non-literal text for the name table: the code points of the
// comparison services under caseless non-literal options (simple case
// folding, then NFC cluster by cluster). Native text and UTF-16 text below
// the combining marks need no normalising, so tables of folded units serve
// them without a walk.
#include <unicode/uchar.h>

#include <cstring>

#include "foundation/name-private.h"
#include "foundation/string-private.h"

namespace {

constexpr uint32_t kFnvBasis = 0x811C9DC5u;
constexpr uint32_t kFnvPrime = 16777619u;
// A unit whose high byte is 0 hashes as one step by the prime squared.
constexpr uint32_t kFnvPrimeSquared = kFnvPrime * kFnvPrime;

// Below this every code point is NFC-stable with combining class 0 and
// composes with nothing, so text made of such code points is its own NFC.
constexpr uint32_t kPlainLimit = 0x300;

char16_t s_native_units[256];
char16_t s_native_folded[256];
char16_t s_plain_folded[kPlainLimit];

uint32_t HashUnit(uint32_t hash, char16_t unit) {
  if (unit < 0x100) return (hash ^ unit) * kFnvPrimeSquared;
  hash = (hash ^ (unit & 0xFFu)) * kFnvPrime;
  return (hash ^ (unit >> 8)) * kFnvPrime;
}

const unsigned char *Bytes(const KrNameText &text) { return static_cast<const unsigned char *>(text.chars); }
const char16_t *Units(const KrNameText &text) { return static_cast<const char16_t *>(text.chars); }

// Native text, or UTF-16 text without code points from kPlainLimit on.
bool IsPlain(const KrNameText &text) {
  if (text.native) return true;
  const char16_t *units = Units(text);
  for (uint32_t i = 0; i < text.length; ++i)
    if (units[i] >= kPlainLimit) return false;
  return true;
}

char16_t PlainFolded(const KrNameText &text, uint32_t index) {
  return text.native ? s_native_folded[Bytes(text)[index]] : s_plain_folded[Units(text)[index]];
}

}  // namespace

KrNameText KrNameTextOfString(__KrString *string) {
  const KrStringCell *cell = KrStringContent(string);
  if (KrStringCellIsNative(cell)) return {cell->native, cell->length, true};
  return {cell->units, cell->length, false};
}

uint32_t KrNameTextHashCaseless(const KrNameText &text) {
  if (!IsPlain(text)) return KrUnicodeHash(Units(text), text.length, kKrStringOptionCompareCaselessNonliteral);
  uint32_t hash = kFnvBasis;
  for (uint32_t i = 0; i < text.length; ++i) hash = HashUnit(hash, PlainFolded(text, i));
  return hash;
}

bool KrNameTextIsEqualCaseless(const KrNameText &text, const KrNameText &other) {
  if (IsPlain(text) && IsPlain(other)) {
    if (text.length != other.length) return false;
    for (uint32_t i = 0; i < text.length; ++i)
      if (PlainFolded(text, i) != PlainFolded(other, i)) return false;
    return true;
  }
  return KrUnicodeCompare(text.chars, text.length, text.native, other.chars, other.length, other.native,
                          kKrStringOptionCompareCaselessNonliteral) == 0;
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
  for (uint32_t byte = 0; byte < 256; ++byte) {
    s_native_units[byte] = KrNativeCharToUnicode(static_cast<char>(byte));
    s_native_folded[byte] = static_cast<char16_t>(u_foldCase(s_native_units[byte], U_FOLD_CASE_DEFAULT));
  }
  for (uint32_t c = 0; c < kPlainLimit; ++c)
    s_plain_folded[c] = static_cast<char16_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
  return true;
}
