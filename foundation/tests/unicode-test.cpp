// ICU's start-up: it succeeds, may run again after a finalisation, and leaves
// ICU able to open data that lives only in the common data package.
#include <gtest/gtest.h>
#include <unicode/ubrk.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <string>

#include "foundation/unicode.h"

namespace {

TEST(UnicodeLife, StartsAgainAfterFinalising) {
  ASSERT_TRUE(KrUnicodeInitialize());
  KrUnicodeFinalize();
  ASSERT_TRUE(KrUnicodeInitialize());
}

TEST(UnicodeLife, IcuFindsItsCommonData) {
  ASSERT_TRUE(KrUnicodeInitialize());
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator *words = ubrk_open(UBRK_WORD, "en_US", u"two words", 9, &status);
  ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  EXPECT_EQ(ubrk_following(words, 0), 3);
  ubrk_close(words);

  // A warning here would say ICU fell back to the root collator.
  status = U_ZERO_ERROR;
  UCollator *swedish = ucol_open("sv", &status);
  ASSERT_EQ(status, U_ZERO_ERROR) << u_errorName(status);
  // Swedish sorts z before ö.
  EXPECT_EQ(ucol_strcoll(swedish, u"z", 1, u"\u00F6", 1), UCOL_LESS);
  ucol_close(swedish);

  UChar name[32];
  status = U_ZERO_ERROR;
  int32_t length = uloc_getDisplayLanguage("de", "fr", name, 32, &status);
  ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  EXPECT_EQ(std::u16string(name, length), u"allemand");
}

}  // namespace
