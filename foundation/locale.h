// Locales over ICU: what depends on language and region, that is the
// locale's names, the boundaries of characters, words, lines and sentences,
// and collation. ICU's types stay behind opaque pointers so that the Win32
// side can include this header.
#pragma once

#include "foundation/string.h"

// A reference-counted locale (not a foundation value), with its break
// iterators made on first use and kept.
struct KrLocale;

// The locale of "en_US", from KrLocaleInitialize to KrLocaleFinalize.
extern KrLocale *kKrDefaultLocale;

// Creation. A name ICU does not know gets ICU's fallback for it; only memory
// can fail. The Windows form fails, with an error pending, when ICU has no
// mapping for the identifier.
[[nodiscard]] bool KrLocaleCreateWithName(__KrString *name, KrLocale *&r_locale);
[[nodiscard]] bool KrLocaleCreateWithWindowsLocaleId(uint32_t locale_id, KrLocale *&r_locale);
KrLocale *KrLocaleRetain(KrLocale *locale);
void KrLocaleRelease(KrLocale *locale);

// ICU's full name and codes of the locale, borrowed; empty when it has none.
__KrString *KrLocaleGetName(KrLocale *locale);
__KrString *KrLocaleGetLanguage(KrLocale *locale);
__KrString *KrLocaleGetCountry(KrLocale *locale);
__KrString *KrLocaleGetScript(KrLocale *locale);

// The names of the locale, its language, country or script written in the
// language of in_locale.
[[nodiscard]] bool KrLocaleCopyDisplayName(KrLocale *locale, KrLocale *in_locale, __KrString *&r_name);
[[nodiscard]] bool KrLocaleCopyDisplayLanguage(KrLocale *locale, KrLocale *in_locale, __KrString *&r_name);
[[nodiscard]] bool KrLocaleCopyDisplayCountry(KrLocale *locale, KrLocale *in_locale, __KrString *&r_name);
[[nodiscard]] bool KrLocaleCopyDisplayScript(KrLocale *locale, KrLocale *in_locale, __KrString *&r_name);

// Layout orientations, numbered as ICU numbers them.
enum KrLocaleOrientation : uint32_t {
  kKrLocaleOrientationLeftToRight = 0,
  kKrLocaleOrientationRightToLeft = 1,
  kKrLocaleOrientationTopToBottom = 2,
  kKrLocaleOrientationBottomToTop = 3,
  kKrLocaleOrientationUnknown = 4,
};
KrLocaleOrientation KrLocaleGetLineOrientation(KrLocale *locale);
KrLocaleOrientation KrLocaleGetCharacterOrientation(KrLocale *locale);

// Break iterators, numbered as ICU numbers its kinds.
enum KrBreakIteratorKind : uint32_t {
  kKrBreakIteratorKindCharacter = 0,
  kKrBreakIteratorKindWord = 1,
  kKrBreakIteratorKindLine = 2,
  kKrBreakIteratorKindSentence = 3,
  kKrBreakIteratorKindTitle = 4,
};

// A record over the locale's own iterator of a kind: every record of one
// locale and kind shares it, so only one may be in use at a time and setting
// the text of one sets it for all. A record keeps its locale alive. A kind
// above 4 gives a record without an iterator, which finds no boundaries.
struct KrBreakIterator;
[[nodiscard]] bool KrLocaleBreakIteratorCreate(KrLocale *locale, KrBreakIteratorKind kind,
                                               KrBreakIterator *&r_iterator);
// Null is allowed.
void KrBreakIteratorRelease(KrBreakIterator *iterator);
// The iterator takes a copy of the string's text and starts at 0.
[[nodiscard]] bool KrBreakIteratorSetText(KrBreakIterator *iterator, __KrString *string);

// Holds a break iterator record for one walk over a text and releases it.
class KrAutoBreakIterator {
 public:
  KrAutoBreakIterator() = default;
  KrAutoBreakIterator(const KrAutoBreakIterator &) = delete;
  KrAutoBreakIterator &operator=(const KrAutoBreakIterator &) = delete;
  ~KrAutoBreakIterator() { KrBreakIteratorRelease(m_iterator); }

  // The locale's iterator of the kind, set to the string's text.
  bool open(KrLocale *locale, KrBreakIteratorKind kind, __KrString *string) {
    return KrLocaleBreakIteratorCreate(locale, kind, m_iterator) && KrBreakIteratorSetText(m_iterator, string);
  }
  KrBreakIterator *get() const { return m_iterator; }

 private:
  KrBreakIterator *m_iterator = nullptr;
};
// Boundaries in UTF-16 units, or -1 when there is none.
int32_t KrBreakIteratorNext(KrBreakIterator *iterator);
int32_t KrBreakIteratorAdvance(KrBreakIterator *iterator, int32_t count);
int32_t KrBreakIteratorFollowing(KrBreakIterator *iterator, uint32_t offset);
int32_t KrBreakIteratorPreceding(KrBreakIterator *iterator, uint32_t offset);
[[nodiscard]] bool KrBreakIteratorIsBoundary(KrBreakIterator *iterator, uint32_t offset);
// The next segment from the end of x_range (the previous word) onwards that
// holds a letter or digit, stepping the iterator, which must be of words over
// the string's text; false when the text runs out.
[[nodiscard]] bool KrBreakIteratorFindNextWord(__KrString *string, KrBreakIterator *iterator, KrRange &x_range);

// Collation flags: bits 0-3 the strength (1 primary, 2 secondary,
// 3 tertiary, 4 quaternary, 15 identical, 0 ICU's default), then switches.
constexpr uint32_t kKrCollationStrengthMask = 0x0F;
constexpr uint32_t kKrCollationNormalize = 0x10;
constexpr uint32_t kKrCollationNumeric = 0x20;
constexpr uint32_t kKrCollationIgnorePunctuation = 0x40;

// The flags of a comparison kind (KrStringOptions 0 to 3); 0 for others.
uint32_t KrLocaleCollationFlags(uint32_t comparison);

// An ICU collator configured by collation flags.
struct KrCollator;
[[nodiscard]] bool KrLocaleCreateCollator(KrLocale *locale, uint32_t flags, KrCollator *&r_collator);
// Null is allowed.
void KrCollatorRelease(KrCollator *collator);
// -1, 0 or 1 as a sorts before, with or after b; 0 when ICU fails.
int32_t KrCollatorCompare(KrCollator *collator, const char16_t *a, uint32_t count_a, const char16_t *b,
                          uint32_t count_b);
// A sort key whose byte order is the collation order: r_count bytes (ICU's
// terminating zero included) in an array of KrMemoryNewArray that the caller
// frees with KrMemoryDeleteArray.
[[nodiscard]] bool KrLocaleCreateCollationKey(KrCollator *collator, const char16_t *units, uint32_t count,
                                              unsigned char *&r_key, uint32_t &r_count);
// The same, each with a collator made for the call. The comparison answers 0
// when no collator can be made.
int32_t KrLocaleCompareChars(KrLocale *locale, uint32_t flags, const char16_t *a, uint32_t count_a,
                             const char16_t *b, uint32_t count_b);
[[nodiscard]] bool KrLocaleCreateSortKey(KrLocale *locale, uint32_t flags, const char16_t *units, uint32_t count,
                                         unsigned char *&r_key, uint32_t &r_count);

// Component life, called from KrInitialize and KrFinalize: the default locale.
[[nodiscard]] bool KrLocaleInitialize();
void KrLocaleFinalize();
