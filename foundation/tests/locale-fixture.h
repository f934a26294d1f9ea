// Owners of the locales and break iterator records that the locale and index
// mapping tests make, released at the end of their scope.
#pragma once

#include "foundation/locale.h"
#include "foundation/tests/foundation-fixture.h"

class KrTestLocale {
 public:
  explicit KrTestLocale(const char *name) {
    KrAutoValue<__KrString> string(KrTestString(name));
    EXPECT_TRUE(KrLocaleCreateWithName(*string, m_locale));
  }
  KrTestLocale(const KrTestLocale &) = delete;
  KrTestLocale &operator=(const KrTestLocale &) = delete;
  ~KrTestLocale() { KrLocaleRelease(m_locale); }

  operator KrLocale *() const { return m_locale; }

 private:
  KrLocale *m_locale = nullptr;
};

class KrTestBreakIterator {
 public:
  KrTestBreakIterator(KrLocale *locale, KrBreakIteratorKind kind) {
    EXPECT_TRUE(KrLocaleBreakIteratorCreate(locale, kind, m_iterator));
  }
  KrTestBreakIterator(const KrTestBreakIterator &) = delete;
  KrTestBreakIterator &operator=(const KrTestBreakIterator &) = delete;
  ~KrTestBreakIterator() { KrBreakIteratorRelease(m_iterator); }

  operator KrBreakIterator *() const { return m_iterator; }

 private:
  KrBreakIterator *m_iterator = nullptr;
};
