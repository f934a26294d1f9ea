// Collation of UTF-16 text under a locale: ICU collators configured by the
// collation flags, comparisons and sort keys.
#include <unicode/coll.h>

#include <cstring>
#include <iterator>
#include <memory>

#include "foundation/error.h"
#include "foundation/locale-private.h"
#include "foundation/memory.h"

// A KrCollator is an icu::Collator; the name only keeps ICU out of the header.
namespace {

// Turns a locale and a word of collation flags into a configured ICU collator, then compares
// UTF-16 text or builds sort keys with it. KrCollatorCompare and KrLocaleCreateCollationKey work
// on a collator that the caller keeps, while KrLocaleCompareChars and KrLocaleCreateSortKey make
// one for a single call and drop it on return. Creation and key building report failure by
// throwing an error; the comparisons can only answer 0.
icu::Collator *IcuCollator(KrCollator *collator) { return reinterpret_cast<icu::Collator *>(collator); }

// Marks strength bits that leave the collator's own strength alone. Zero could not serve, because
// UCOL_PRIMARY is 0.
constexpr int32_t kDefaultStrength = -1;

// ICU's strength for each value of the strength bits.
const int32_t kStrengths[16] = {
    kDefaultStrength, UCOL_PRIMARY,     UCOL_SECONDARY,   UCOL_TERTIARY,    UCOL_QUATERNARY,  kDefaultStrength,
    kDefaultStrength, kDefaultStrength, kDefaultStrength, kDefaultStrength, kDefaultStrength, kDefaultStrength,
    kDefaultStrength, kDefaultStrength, kDefaultStrength, UCOL_IDENTICAL,
};

struct Switch {
  uint32_t flag;
  UColAttribute attribute;
  UColAttributeValue value;
};

const Switch kSwitches[] = {
    {kKrCollationNormalize, UCOL_NORMALIZATION_MODE, UCOL_ON},
    {kKrCollationNumeric, UCOL_NUMERIC_COLLATION, UCOL_ON},
    {kKrCollationIgnorePunctuation, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED},
};

// Indexed by comparison kind. Kind 1, 0x1F, is identical strength (15) with normalization (0x10);
// kind 3, 0x12, is secondary strength with normalization.
const uint32_t kComparisonFlags[] = {0x0F, 0x1F, 0x03, 0x12};

// A collator made for one call.
struct CollatorDeleter {
  // KrCollator is an incomplete type, so the default deleter cannot destroy it; the release
  // function casts back to ICU's class first.
  void operator()(KrCollator *collator) const { KrCollatorRelease(collator); }
};
using OwnedCollator = std::unique_ptr<KrCollator, CollatorDeleter>;

bool MakeCollator(KrLocale *locale, uint32_t flags, OwnedCollator &r_collator) {
  KrCollator *collator;
  if (!KrLocaleCreateCollator(locale, flags, collator)) return false;
  r_collator.reset(collator);
  return true;
}

}  // namespace

uint32_t KrLocaleCollationFlags(uint32_t comparison) {
  return comparison < std::size(kComparisonFlags) ? kComparisonFlags[comparison] : 0;
}

bool KrLocaleCreateCollator(KrLocale *locale, uint32_t flags, KrCollator *&r_collator) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale->icu, status));
  if (U_FAILURE(status) || collator == nullptr) {
    // ICU calls return at once when handed a failing status, so it must be cleared before the
    // default locale is tried.
    status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale::getDefault(), status));
  }
  if (U_FAILURE(status)) return KrUnicodeThrowIcuError(status);
  if (collator == nullptr) return KrErrorThrowOutOfMemory();
  // The mask keeps the index within 0 to 15, the whole table. Flags 0x12 pick entry 2,
  // UCOL_SECONDARY, and the loop below then turns normalization on for 0x10.
  int32_t strength = kStrengths[flags & kKrCollationStrengthMask];
  if (strength != kDefaultStrength) collator->setStrength(static_cast<icu::Collator::ECollationStrength>(strength));
  for (const Switch &option : kSwitches)
    if ((flags & option.flag) != 0) collator->setAttribute(option.attribute, option.value, status);
  // One check covers all the switches, since setAttribute does nothing after a failure. The
  // collator is still owned here, so throwing frees it.
  if (U_FAILURE(status)) return KrUnicodeThrowIcuError(status);
  r_collator = reinterpret_cast<KrCollator *>(collator.release());
  return true;
}

void KrCollatorRelease(KrCollator *collator) { delete IcuCollator(collator); }

int32_t KrCollatorCompare(KrCollator *collator, const char16_t *a, uint32_t count_a, const char16_t *b,
                          uint32_t count_b) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult order =
      IcuCollator(collator)->compare(a, static_cast<int32_t>(count_a), b, static_cast<int32_t>(count_b), status);
  return U_SUCCESS(status) ? order : 0;
}

// Most keys fit a small buffer, which saves ICU the second pass of measuring
// first and writing after.
bool KrLocaleCreateCollationKey(KrCollator *collator, const char16_t *units, uint32_t count, unsigned char *&r_key,
                                uint32_t &r_count) {
  icu::Collator *icu = IcuCollator(collator);
  unsigned char buffer[256];
  // getSortKey returns the full key length even when the buffer is too small. A 300-byte key is
  // therefore measured here, and then written by a second call into an array of exactly 300 bytes.
  const int32_t length = icu->getSortKey(units, static_cast<int32_t>(count), buffer, sizeof buffer);
  // A valid key counts its terminating zero, so even empty text gives at least 1; 0 means that ICU
  // failed.
  if (length <= 0) return KrUnicodeThrowIcuError(U_INTERNAL_PROGRAM_ERROR);
  unsigned char *key;
  if (!KrMemoryNewArray(static_cast<uint32_t>(length), key)) return false;
  if (static_cast<size_t>(length) <= sizeof buffer)
    std::memcpy(key, buffer, static_cast<size_t>(length));
  else
    icu->getSortKey(units, static_cast<int32_t>(count), key, length);
  r_key = key;
  r_count = static_cast<uint32_t>(length);
  return true;
}

int32_t KrLocaleCompareChars(KrLocale *locale, uint32_t flags, const char16_t *a, uint32_t count_a,
                             const char16_t *b, uint32_t count_b) {
  // Noted before the collator is made, so that an error the caller already had pending is not
  // caught and dropped below.
  bool was_pending = KrErrorIsPending();
  OwnedCollator collator;
  if (!MakeCollator(locale, flags, collator)) {
    // The answer has no room for a failure, so none is left pending.
    __KrError *error;
    if (!was_pending && KrErrorCatch(error)) KrValueRelease(error);
    return 0;
  }
  return KrCollatorCompare(collator.get(), a, count_a, b, count_b);
}

bool KrLocaleCreateSortKey(KrLocale *locale, uint32_t flags, const char16_t *units, uint32_t count,
                           unsigned char *&r_key, uint32_t &r_count) {
  OwnedCollator collator;
  return MakeCollator(locale, flags, collator) &&
         KrLocaleCreateCollationKey(collator.get(), units, count, r_key, r_count);
}
