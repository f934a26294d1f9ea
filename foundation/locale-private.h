// The locale record and the ICU conversions that the locale, break iterator
// and text services share. Includes ICU: never include it beside Windows
// headers.
#pragma once

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "foundation/locale.h"
#include "foundation/unicode-private.h"

constexpr uint32_t kKrBreakIteratorKindCount = 5;

struct KrLocale {
  explicit KrLocale(const char *identifier) : icu(identifier) {}

  uint32_t references = 1;
  icu::Locale icu;
  // Made on first request.
  __KrString *name = nullptr;
  __KrString *language = nullptr;
  __KrString *country = nullptr;
  __KrString *script = nullptr;
  icu::BreakIterator *iterators[kKrBreakIteratorKindCount] = {};
  // The record whose text each shared iterator reads, so that releasing that
  // record can take the text away from the iterator first.
  KrBreakIterator *readers[kKrBreakIteratorKindCount] = {};
};

const icu::Locale &KrLocaleGetIcuLocale(KrLocale *locale);


// Replaces the ICU string's content with the string's UTF-16 units.
[[nodiscard]] bool KrIcuStringSetFromString(__KrString *string, icu::UnicodeString &x_text);
[[nodiscard]] bool KrStringCreateWithIcuString(const icu::UnicodeString &text, __KrString *&r_string);
