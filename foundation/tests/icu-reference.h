// ICU's own forms of a text, the references that the tests of comparison,
// names and text filters check the foundation's answers against.
#pragma once

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>
#include <unicode/utypes.h>

#include <string>

// The simple case folding of every code point.
inline std::u16string KrTestIcuFold(const std::u16string &text) {
  std::u16string folded;
  for (size_t i = 0; i < text.size();) {
    UChar32 c;
    U16_NEXT(text.data(), i, text.size(), c);
    c = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    char16_t units[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(units, length, c);
    folded.append(units, static_cast<size_t>(length));
  }
  return folded;
}

// The whole text in NFC.
inline std::u16string KrTestIcuNfc(const std::u16string &text) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2 *nfc = unorm2_getNFCInstance(&status);
  std::u16string result(3 * text.size() + 1, u'\0');
  const int32_t count = unorm2_normalize(nfc, text.data(), static_cast<int32_t>(text.size()), result.data(),
                                         static_cast<int32_t>(result.size()), &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  result.resize(U_SUCCESS(status) ? static_cast<size_t>(count) : 0);
  return result;
}
