// Locale records: creation by name or Windows identifier, their lifetime,
// their cached names and codes, display names and orientations, and the
// default locale.
#include <unicode/uloc.h>

#include <new>

#include "foundation/error.h"
#include "foundation/locale-private.h"
#include "foundation/memory.h"

// Creates, shares and destroys locale records around an icu::Locale, and answers questions about
// them from ICU. A record starts with one reference; the Windows form maps its identifier to a
// name and then goes through KrLocaleCreateWithName. Name and code strings are made on first
// request and belong to the record until its last release, so getters lend them without a
// reference. The default locale is one such record, held from KrLocaleInitialize to
// KrLocaleFinalize.
KrLocale *kKrDefaultLocale = nullptr;

namespace {

using IcuDisplayWriter = int32_t (*)(const char *, const char *, UChar *, int32_t, UErrorCode *);

// Makes a cached code on first request from ICU's text for it.
__KrString *CachedCode(__KrString *&x_slot, const char *code) {
  // If the string cannot be made, the caller still gets a usable borrowed string, the shared empty
  // one.
  if (x_slot == nullptr && !KrStringCreateWithCString(code, x_slot)) return kKrEmptyString;
  return x_slot;
}

// Tries a stack buffer first. Only when ICU reports an overflow is an array made from the length
// it returned, and the text written again.
bool CopyDisplayText(IcuDisplayWriter write, KrLocale *locale, KrLocale *in_locale, __KrString *&r_name) {
  const char *id = locale->icu.getName();
  const char *in_id = in_locale->icu.getName();
  UChar fixed[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = write(id, in_id, fixed, ULOC_FULLNAME_CAPACITY, &status);
  // Text that exactly fills the buffer gives only a warning about the missing terminator, which is
  // not a failure; the string is made from the length, so no terminator is needed.
  if (status != U_BUFFER_OVERFLOW_ERROR) {
    if (U_FAILURE(status)) return KrUnicodeThrowIcuError(status);
    return KrStringCreateWithChars(fixed, static_cast<uint32_t>(length), r_name);
  }
  char16_t *units;
  if (!KrMemoryNewArray(static_cast<uint32_t>(length) + 1, units)) return false;
  // The overflow is itself a failing status, and ICU would write nothing if it were passed in
  // again.
  status = U_ZERO_ERROR;
  length = write(id, in_id, units, length + 1, &status);
  if (U_FAILURE(status)) {
    KrMemoryDeleteArray(units);
    return KrUnicodeThrowIcuError(status);
  }
  bool created = KrStringCreateWithChars(units, static_cast<uint32_t>(length), r_name);
  KrMemoryDeleteArray(units);
  return created;
}

void Destroy(KrLocale *locale) {
  // Iterators are raw pointers that the record's destructor does not free, so they go first. Kinds
  // never requested are null, which delete ignores.
  for (icu::BreakIterator *iterator : locale->iterators) delete iterator;
  for (__KrString *code : {locale->name, locale->language, locale->country, locale->script})
    if (code != nullptr) KrValueRelease(code);
  // The record was built by placement new in a block from KrMemoryNew, so it is destroyed and its
  // memory returned in two steps.
  locale->~KrLocale();
  KrMemoryDelete(locale);
}

}  // namespace

bool KrLocaleCreateWithName(__KrString *name, KrLocale *&r_locale) {
  // Stays null when the name is "en_US", which selects the literal below; otherwise it owns the
  // converted name until the record is built.
  char *identifier = nullptr;
  // The default locale's name is the common case; it needs no conversion.
  if (!KrStringIsEqualToCString(name, "en_US", kKrStringOptionCompareExact) &&
      !KrStringConvertToCString(name, identifier))
    return false;
  void *block;
  if (!KrMemoryNew(sizeof(KrLocale), block)) {
    KrMemoryDeallocate(identifier);
    return false;
  }
  // icu::Locale keeps its own copy of the identifier, so the converted name can be freed right
  // after.
  r_locale = new (block) KrLocale(identifier != nullptr ? identifier : "en_US");
  KrMemoryDeallocate(identifier);
  return true;
}

bool KrLocaleCreateWithWindowsLocaleId(uint32_t locale_id, KrLocale *&r_locale) {
  UErrorCode status = U_ZERO_ERROR;
  // With no buffer, a known identifier must end in an overflow that carries the needed length. Any
  // other outcome means no mapping; if the status is not a failure, an illegal argument is thrown
  // in its place, so the error always holds a real failure code.
  int32_t length = uloc_getLocaleForLCID(locale_id, nullptr, 0, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR)
    return KrUnicodeThrowIcuError(U_FAILURE(status) ? status : U_ILLEGAL_ARGUMENT_ERROR);
  char *identifier;
  if (!KrMemoryNewArray(static_cast<uint32_t>(length) + 1, identifier)) return false;
  status = U_ZERO_ERROR;
  uloc_getLocaleForLCID(locale_id, identifier, length + 1, &status);
  __KrString *name = nullptr;
  bool created = U_SUCCESS(status) ? KrStringCreateWithCString(identifier, name) : KrUnicodeThrowIcuError(status);
  KrMemoryDeleteArray(identifier);
  if (!created) return false;
  created = KrLocaleCreateWithName(name, r_locale);
  KrValueRelease(name);
  return created;
}

KrLocale *KrLocaleRetain(KrLocale *locale) {
  locale->references += 1;
  return locale;
}

void KrLocaleRelease(KrLocale *locale) {
  if (locale == nullptr) return;
  locale->references -= 1;
  if (locale->references == 0) Destroy(locale);
}

__KrString *KrLocaleGetName(KrLocale *locale) { return CachedCode(locale->name, locale->icu.getName()); }

__KrString *KrLocaleGetLanguage(KrLocale *locale) { return CachedCode(locale->language, locale->icu.getLanguage()); }

__KrString *KrLocaleGetCountry(KrLocale *locale) { return CachedCode(locale->country, locale->icu.getCountry()); }

__KrString *KrLocaleGetScript(KrLocale *locale) { return CachedCode(locale->script, locale->icu.getScript()); }

bool KrLocaleCopyDisplayName(KrLocale *locale, KrLocale *in_locale, __KrString *&r_name) {
  return CopyDisplayText(uloc_getDisplayName, locale, in_locale, r_name);
}

bool KrLocaleCopyDisplayLanguage(KrLocale *locale, KrLocale *in_locale, __KrString *&r_name) {
  return CopyDisplayText(uloc_getDisplayLanguage, locale, in_locale, r_name);
}

bool KrLocaleCopyDisplayCountry(KrLocale *locale, KrLocale *in_locale, __KrString *&r_name) {
  return CopyDisplayText(uloc_getDisplayCountry, locale, in_locale, r_name);
}

bool KrLocaleCopyDisplayScript(KrLocale *locale, KrLocale *in_locale, __KrString *&r_name) {
  return CopyDisplayText(uloc_getDisplayScript, locale, in_locale, r_name);
}

KrLocaleOrientation KrLocaleGetLineOrientation(KrLocale *locale) {
  UErrorCode status = U_ZERO_ERROR;
  // The status is not looked at: on failure ICU answers its unknown layout, which has the same
  // number as kKrLocaleOrientationUnknown.
  return static_cast<KrLocaleOrientation>(uloc_getLineOrientation(locale->icu.getName(), &status));
}

KrLocaleOrientation KrLocaleGetCharacterOrientation(KrLocale *locale) {
  UErrorCode status = U_ZERO_ERROR;
  return static_cast<KrLocaleOrientation>(uloc_getCharacterOrientation(locale->icu.getName(), &status));
}

const icu::Locale &KrLocaleGetIcuLocale(KrLocale *locale) { return locale->icu; }

bool KrIcuStringSetFromString(__KrString *string, icu::UnicodeString &x_text) {
  uint32_t length = KrStringGetLength(string);
  // Opens the ICU string for direct writing. Until releaseBuffer sets the new length, the string
  // must not be used otherwise.
  UChar *buffer = x_text.getBuffer(static_cast<int32_t>(length));
  if (buffer == nullptr) return KrErrorThrowOutOfMemory();
  KrStringGetChars(string, {0, length}, buffer);
  x_text.releaseBuffer(static_cast<int32_t>(length));
  return true;
}

bool KrStringCreateWithIcuString(const icu::UnicodeString &text, __KrString *&r_string) {
  // The length is passed along because ICU's buffer need not end in a zero.
  return KrStringCreateWithChars(text.getBuffer(), static_cast<uint32_t>(text.length()), r_string);
}

bool KrLocaleInitialize() { return KrLocaleCreateWithName(KrSTR("en_US"), kKrDefaultLocale); }

void KrLocaleFinalize() {
  // Gives up only the reference taken at initialization, so a default locale that was retained
  // elsewhere lives on. Release ignores null, so a repeated call does nothing.
  KrLocaleRelease(kKrDefaultLocale);
  kKrDefaultLocale = nullptr;
}
