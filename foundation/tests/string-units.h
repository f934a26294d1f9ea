// Strings made from and read back as UTF-16 units, for the tests of string
// operations.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/string.h"

// A mutable string of the units, stored natively when every unit fits.
inline __KrString *KrTestMutableString(const std::u16string &text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateMutable(0, string));
  EXPECT_TRUE(KrStringAppendChars(string, text.data(), static_cast<uint32_t>(text.size())));
  return string;
}

inline __KrString *KrTestImmutableString(const std::u16string &text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithChars(text.data(), static_cast<uint32_t>(text.size()), string));
  return string;
}

inline std::u16string KrTestUnitsOf(__KrString *string) {
  std::u16string units(KrStringGetLength(string), u'\0');
  KrStringGetChars(string, {0, 0xFFFFFFFFu}, units.data());
  return units;
}
