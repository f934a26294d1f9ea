// Case mapping, folding and normalisation of UTF-16 text, each into a new
// buffer of the foundation's allocator.
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>

#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/unicode.h"
#include "foundation/unicode-private.h"

namespace {

// ICU measures text in int32 units.
constexpr uint32_t kIcuLengthLimit = INT32_MAX;

// ICU's case mappers take no null source, even an empty one.
const UChar *IcuSource(const char16_t *units, uint32_t count) { return count != 0 ? units : u""; }

// Runs an ICU-style writer (destination, capacity, status; answers the length
// it needs) into a new buffer. The first try, sized from the source, fits most
// texts; on overflow the length the writer asked for sizes the second.
template <typename Write>
bool WriteNewBuffer(uint32_t count, Write write, char16_t *&r_units, uint32_t &r_count) {
  // The limit itself is refused too, so a count that passes leaves room for a terminator and casts
  // to a positive int32 inside the writers.
  if (count >= kIcuLengthLimit) return KrUnicodeThrowIcuError(U_INDEX_OUTOFBOUNDS_ERROR);
  // Eight units give 8 + 2 + 1 = 11. Upper-casing eight U+00DF yields sixteen units, so the first
  // run overflows and the second gets 17. The sum is 64-bit because a count near the limit plus
  // its quarter would exceed int32.
  uint64_t guess = static_cast<uint64_t>(count) + count / 4 + 1;
  int32_t capacity = static_cast<int32_t>(std::min<uint64_t>(guess, kIcuLengthLimit));
  void *block;
  if (!KrMemoryAllocate(capacity * sizeof(char16_t), block)) return false;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = write(static_cast<UChar *>(block), capacity, &status);
  // A result of exactly the capacity fits but leaves no room for the zero.
  if (status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING) {
    // Keeps length + 1 below within int32.
    if (length >= static_cast<int32_t>(kIcuLengthLimit)) {
      KrMemoryDeallocate(block);
      return KrUnicodeThrowIcuError(U_INDEX_OUTOFBOUNDS_ERROR);
    }
    capacity = length + 1;
    void *resized;
    // On failure the first block is still held here and has to be freed before returning.
    if (!KrMemoryReallocate(block, capacity * sizeof(char16_t), resized)) {
      KrMemoryDeallocate(block);
      return false;
    }
    block = resized;
    // ICU functions return at once when handed a failing status, so the overflow must be cleared
    // before the second run.
    status = U_ZERO_ERROR;
    length = write(static_cast<UChar *>(block), capacity, &status);
  }
  // Warnings are not failures to U_FAILURE, which is why the unterminated case is tested by name
  // above.
  if (U_FAILURE(status)) {
    KrMemoryDeallocate(block);
    return KrUnicodeThrowIcuError(status);
  }
  char16_t *units = static_cast<char16_t *>(block);
  // The length is below the capacity by now, so the zero fits. It is not counted in r_count, and
  // an empty text still gets a one-unit buffer. The outputs are set only on success, when the
  // caller takes over the block.
  units[length] = 0;
  r_units = units;
  r_count = static_cast<uint32_t>(length);
  return true;
}

// Simple lower-case mapping of each code point, as an ICU-style writer.
int32_t WriteSimpleLowercase(const char16_t *units, uint32_t count, UChar *dest, int32_t capacity,
                             UErrorCode *status) {
  // Counts the units needed, not those written, in 64 bits so that it can pass the int32 range and
  // be checked after the loop.
  int64_t length = 0;
  uint32_t index = 0;
  while (index < count) {
    UChar32 codepoint;
    U16_NEXT(units, index, count, codepoint);
    codepoint = u_tolower(codepoint);
    // Once a code point fails to fit, the length passes the capacity and nothing later is written,
    // so the output never has a gap. The loop still runs on to measure the whole result for the
    // retry.
    if (length + U16_LENGTH(codepoint) <= capacity) {
      int32_t at = static_cast<int32_t>(length);
      U16_APPEND_UNSAFE(dest, at, codepoint);
    }
    length += U16_LENGTH(codepoint);
  }
  if (length >= kIcuLengthLimit) {
    *status = U_INDEX_OUTOFBOUNDS_ERROR;
    return 0;
  }
  if (length > capacity) *status = U_BUFFER_OVERFLOW_ERROR;
  // Mirrors ICU's own report for a result that exactly fills the buffer, so WriteNewBuffer makes
  // room for the zero.
  if (length == capacity) *status = U_STRING_NOT_TERMINATED_WARNING;
  return static_cast<int32_t>(length);
}

using CaseMapper = int32_t (*)(UChar *, int32_t, const UChar *, int32_t, const char *, UErrorCode *);

// Without a break iterator of our own ICU uses its word iterator for the locale.
int32_t ToTitle(UChar *dest, int32_t capacity, const UChar *source, int32_t length, const char *locale,
                UErrorCode *status) {
  return u_strToTitle(dest, capacity, source, length, nullptr, locale, status);
}

// The mapper may run twice over the same source, which must therefore stay unchanged until this
// returns.
bool MapCase(CaseMapper mapper, const char *locale, const char16_t *units, uint32_t count, char16_t *&r_units,
             uint32_t &r_count) {
  const UChar *source = IcuSource(units, count);
  // To ICU a null locale means the process default, while an empty one means the root locale.
  // Passing the empty one keeps results independent of the machine's settings.
  const char *icu_locale = locale != nullptr ? locale : "";
  return WriteNewBuffer(
      count,
      [&](UChar *dest, int32_t capacity, UErrorCode *r_status) {
        return mapper(dest, capacity, source, static_cast<int32_t>(count), icu_locale, r_status);
      },
      r_units, r_count);
}

using NormalizerGetter = const UNormalizer2 *(*)(UErrorCode *);

// The normaliser is fetched before any memory is allocated, so a failure here has nothing to free.
// It is a shared ICU instance and must not be closed.
bool Normalize(NormalizerGetter getter, const char16_t *units, uint32_t count, char16_t *&r_units,
               uint32_t &r_count) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2 *normalizer = getter(&status);
  if (U_FAILURE(status)) return KrUnicodeThrowIcuError(status);
  return WriteNewBuffer(
      count,
      [&](UChar *dest, int32_t capacity, UErrorCode *r_status) {
        return unorm2_normalize(normalizer, IcuSource(units, count), static_cast<int32_t>(count), dest, capacity,
                                r_status);
      },
      r_units, r_count);
}

// Answers false, without raising an error, when ICU fails or the text is too long, so false can
// also mean that the form could not be determined.
bool IsNormalized(NormalizerGetter getter, const char16_t *units, uint32_t count) {
  if (count >= kIcuLengthLimit) return false;
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2 *normalizer = getter(&status);
  if (U_FAILURE(status)) return false;
  UBool normalized = unorm2_isNormalized(normalizer, IcuSource(units, count), static_cast<int32_t>(count), &status);
  return U_SUCCESS(status) && normalized;
}

}  // namespace

// Returns false in every case, so that a failing function can return the call directly. If the
// message cannot be built, the ICU error is not raised.
bool KrUnicodeThrowIcuError(UErrorCode status) {
  __KrString *reason;
  if (!KrStringFormat(reason, "ICU failed: %s", u_errorName(status))) return false;
  KrErrorThrowGeneric(reason);
  KrValueRelease(reason);
  return false;
}

bool KrUnicodeLowercase(const char *locale, const char16_t *units, uint32_t count, char16_t *&r_units,
                        uint32_t &r_count) {
  return MapCase(u_strToLower, locale, units, count, r_units, r_count);
}

// Uses full mappings, so the result may be longer than the source, and the locale matters: under
// "tr" an i becomes U+0130.
bool KrUnicodeUppercase(const char *locale, const char16_t *units, uint32_t count, char16_t *&r_units,
                        uint32_t &r_count) {
  return MapCase(u_strToUpper, locale, units, count, r_units, r_count);
}

bool KrUnicodeTitlecase(const char *locale, const char16_t *units, uint32_t count, char16_t *&r_units,
                        uint32_t &r_count) {
  return MapCase(ToTitle, locale, units, count, r_units, r_count);
}

// Maps each code point by itself, with no locale or context: a final sigma U+03C2 stays distinct
// from U+03C3, and U+0130 becomes a plain i.
bool KrUnicodeFold(const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count) {
  return WriteNewBuffer(
      count,
      [&](UChar *dest, int32_t capacity, UErrorCode *r_status) {
        return WriteSimpleLowercase(units, count, dest, capacity, r_status);
      },
      r_units, r_count);
}

bool KrUnicodeNormalizeNFC(const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count) {
  return Normalize(unorm2_getNFCInstance, units, count, r_units, r_count);
}

// A lone U+00E9 becomes two units, e and U+0301. That exactly fills the first buffer of 1 + 0 + 1
// units, so the writer runs again with three.
bool KrUnicodeNormalizeNFD(const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count) {
  return Normalize(unorm2_getNFDInstance, units, count, r_units, r_count);
}

// Compatibility forms are replaced as well, so the ligature U+FB01 becomes the letters f and i,
// and the original text cannot be recovered from the result.
bool KrUnicodeNormalizeNFKC(const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count) {
  return Normalize(unorm2_getNFKCInstance, units, count, r_units, r_count);
}

bool KrUnicodeNormalizeNFKD(const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count) {
  return Normalize(unorm2_getNFKDInstance, units, count, r_units, r_count);
}

bool KrUnicodeIsNormalizedNFC(const char16_t *units, uint32_t count) {
  return IsNormalized(unorm2_getNFCInstance, units, count);
}

bool KrUnicodeIsNormalizedNFD(const char16_t *units, uint32_t count) {
  return IsNormalized(unorm2_getNFDInstance, units, count);
}

bool KrUnicodeIsNormalizedNFKC(const char16_t *units, uint32_t count) {
  return IsNormalized(unorm2_getNFKCInstance, units, count);
}

bool KrUnicodeIsNormalizedNFKD(const char16_t *units, uint32_t count) {
  return IsNormalized(unorm2_getNFKDInstance, units, count);
}
