// Break iterator records over the iterators a locale keeps, one per kind, and
// the search for the next word that chunk and index mapping build on.
#include <unicode/utext.h>

#include <algorithm>
#include <new>

#include "foundation/error.h"
#include "foundation/locale-private.h"
#include "foundation/memory.h"
#include "foundation/string-index.h"

struct KrBreakIterator {
  KrLocale *locale;
  uint32_t kind;
  // The locale's iterator, null for a kind it does not have.
  icu::BreakIterator *iterator;
  icu::UnicodeString text;
};

namespace {

using IteratorMaker = icu::BreakIterator *(*)(const icu::Locale &, UErrorCode &);

const IteratorMaker kIteratorMakers[kKrBreakIteratorKindCount] = {
    &icu::BreakIterator::createCharacterInstance, &icu::BreakIterator::createWordInstance,
    &icu::BreakIterator::createLineInstance,      &icu::BreakIterator::createSentenceInstance,
    &icu::BreakIterator::createTitleInstance,
};

// ICU's offsets are int32; a string is never longer.
int32_t IcuOffset(uint32_t offset) { return static_cast<int32_t>(std::min<uint32_t>(offset, INT32_MAX)); }

bool MakeIterator(KrLocale *locale, uint32_t kind) {
  if (kind >= kKrBreakIteratorKindCount || locale->iterators[kind] != nullptr) return true;
  UErrorCode status = U_ZERO_ERROR;
  icu::BreakIterator *iterator = kIteratorMakers[kind](locale->icu, status);
  if (U_FAILURE(status)) {
    delete iterator;
    return KrUnicodeThrowIcuError(status);
  }
  if (iterator == nullptr) return KrErrorThrowOutOfMemory();
  locale->iterators[kind] = iterator;
  return true;
}

// Points the shared iterator at an empty text, so that it holds no reference
// to a record's text once that is gone.
void DetachText(icu::BreakIterator *iterator) {
  UErrorCode status = U_ZERO_ERROR;
  UText empty = UTEXT_INITIALIZER;
  utext_openUChars(&empty, u"", 0, &status);
  iterator->setText(&empty, status);
  utext_close(&empty);
}

}  // namespace

bool KrLocaleBreakIteratorCreate(KrLocale *locale, KrBreakIteratorKind kind, KrBreakIterator *&r_iterator) {
  if (!MakeIterator(locale, kind)) return false;
  void *block;
  if (!KrMemoryNew(sizeof(KrBreakIterator), block)) return false;
  icu::BreakIterator *iterator = kind < kKrBreakIteratorKindCount ? locale->iterators[kind] : nullptr;
  r_iterator = new (block) KrBreakIterator{KrLocaleRetain(locale), kind, iterator, {}};
  return true;
}

void KrBreakIteratorRelease(KrBreakIterator *iterator) {
  if (iterator == nullptr) return;
  KrLocale *locale = iterator->locale;
  if (iterator->iterator != nullptr && locale->readers[iterator->kind] == iterator) {
    DetachText(iterator->iterator);
    locale->readers[iterator->kind] = nullptr;
  }
  iterator->~KrBreakIterator();
  KrMemoryDelete(iterator);
  KrLocaleRelease(locale);
}

bool KrBreakIteratorSetText(KrBreakIterator *iterator, __KrString *string) {
  if (!KrIcuStringSetFromString(string, iterator->text)) return false;
  if (iterator->iterator != nullptr) {
    iterator->iterator->setText(iterator->text);
    iterator->locale->readers[iterator->kind] = iterator;
  }
  return true;
}

int32_t KrBreakIteratorNext(KrBreakIterator *iterator) {
  return iterator->iterator != nullptr ? iterator->iterator->next() : -1;
}

int32_t KrBreakIteratorAdvance(KrBreakIterator *iterator, int32_t count) {
  return iterator->iterator != nullptr ? iterator->iterator->next(count) : -1;
}

int32_t KrBreakIteratorFollowing(KrBreakIterator *iterator, uint32_t offset) {
  return iterator->iterator != nullptr ? iterator->iterator->following(IcuOffset(offset)) : -1;
}

int32_t KrBreakIteratorPreceding(KrBreakIterator *iterator, uint32_t offset) {
  return iterator->iterator != nullptr ? iterator->iterator->preceding(IcuOffset(offset)) : -1;
}

bool KrBreakIteratorIsBoundary(KrBreakIterator *iterator, uint32_t offset) {
  return iterator->iterator != nullptr && iterator->iterator->isBoundary(IcuOffset(offset));
}

bool KrBreakIteratorFindNextWord(__KrString *string, KrBreakIterator *iterator, KrRange &x_range) {
  uint32_t start = x_range.offset + x_range.length;
  for (;;) {
    int32_t end = KrBreakIteratorNext(iterator);
    if (end < 0) return false;
    if (KrStringHasWordPartBetween(string, start, static_cast<uint32_t>(end))) {
      x_range = {start, static_cast<uint32_t>(end) - start};
      return true;
    }
    start = static_cast<uint32_t>(end);
  }
}
