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

// A string of the units, stored natively when they all fit or widened to
// UTF-16 (with the can-be-native hint a widening sets).
inline __KrString *KrTestStoredString(const std::u16string &units, bool wide) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithChars(units.data(), static_cast<uint32_t>(units.size()), string));
  if (wide) {
    EXPECT_NE(KrStringGetCharPtr(string), nullptr);
  }
  return string;
}

// The check run on the four storage pairs of two texts, with the pair's
// number (bit 0: the first wide, bit 1: the second).
template <typename Check>
void KrTestForEachStorage(const std::u16string &a, const std::u16string &b, Check &&check) {
  for (int pair = 0; pair < 4; ++pair) {
    KrAutoValue<__KrString> x(KrTestStoredString(a, (pair & 1) != 0));
    KrAutoValue<__KrString> y(KrTestStoredString(b, (pair & 2) != 0));
    check(*x, *y, pair);
  }
}
