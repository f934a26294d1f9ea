// Hash functions against values worked out independently of the code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/hash.h"

namespace {

constexpr uint32_t kGolden = 0x9E3779B1u;

// The ELF hash, written out from its textbook definition.
uint32_t ReferenceElf(const unsigned char *p, size_t n) {
  uint32_t h = 0;
  for (size_t i = 0; i < n; ++i) {
    h = (h << 4) + p[i];
    uint32_t g = h & 0xF0000000u;
    if (g) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

TEST(HashTest, IntegersHashTheirMagnitude) {
  EXPECT_EQ(KrHashInteger(7), 7u * kGolden);
  EXPECT_EQ(KrHashInteger(-7), KrHashInteger(7));
  EXPECT_EQ(KrHashInteger(INT32_MIN), 0x80000000u * kGolden);
  EXPECT_EQ(KrHashUInteger(3), 3u * kGolden);
  EXPECT_EQ(KrHashBool(true), 1u);
  EXPECT_EQ(KrHashBool(false), 0u);
}

TEST(HashTest, SixtyFourBitValuesFoldBothHalves) {
  const uint64_t v = 0x0000000500000003ull;
  EXPECT_EQ(KrHashUInt64(v), 3u * kGolden + 5u * kGolden);
  EXPECT_EQ(KrHashUSize(v), KrHashUInt64(v));
  EXPECT_EQ(KrHashInt64(-static_cast<int64_t>(v)), KrHashUInt64(v));
  EXPECT_EQ(KrHashSize(-static_cast<int64_t>(v)), KrHashUInt64(v));
  // The most negative value has no positive twin; it must not trap.
  EXPECT_EQ(KrHashInt64(INT64_MIN), 0x80000000u * kGolden);
  int probe = 0;
  EXPECT_EQ(KrHashPointer(&probe), KrHashUSize(reinterpret_cast<uintptr_t>(&probe)));
}

TEST(HashTest, DoublesWithIntegralValuesHashAsIntegers) {
  struct Case {
    double value;
    int32_t integer;
  };
  const Case kCases[] = {{1.0, 1}, {-1.0, 1}, {0.0, 0}, {-0.0, 0}, {42.0, 42}, {2147483647.0, INT32_MAX}};
  for (const Case &c : kCases) EXPECT_EQ(KrHashDouble(c.value), KrHashInteger(c.integer)) << c.value;
  EXPECT_EQ(KrHashDouble(1.0), kGolden);
}

TEST(HashTest, DoublesWithFractionsAndNonFiniteValues) {
  EXPECT_EQ(KrHashDouble(std::numeric_limits<double>::quiet_NaN()), 0u);
  EXPECT_EQ(KrHashDouble(std::numeric_limits<double>::infinity()), 0u);
  EXPECT_EQ(KrHashDouble(-std::numeric_limits<double>::infinity()), 0u);
  // 2.25 rounds to 2; the fraction term is (2 - 2.25) * 0xFFFFFFFF truncated.
  const int64_t fraction = static_cast<int64_t>(-0.25 * 4294967295.0);
  EXPECT_EQ(KrHashDouble(2.25), static_cast<uint32_t>(2 * uint64_t(kGolden) + static_cast<uint64_t>(fraction)));
  EXPECT_EQ(KrHashDouble(2.25), KrHashDouble(-2.25));
  EXPECT_NE(KrHashDouble(2.25), KrHashDouble(2.0));
}

TEST(HashTest, ByteRunsAreTheElfHashAndStreamAcrossPieces) {
  const unsigned char text[] = "the quick brown fox jumps over the lazy dog, again and again";
  const size_t n = sizeof(text) - 1;
  EXPECT_EQ(KrHashBytes(text, n), ReferenceElf(text, n));
  EXPECT_EQ(KrHashBytes(text, 0), 0u);
  const unsigned char abc[] = {0x61, 0x62, 0x63};
  EXPECT_EQ(KrHashBytesStream(KrHashBytes(abc, 2), abc + 2, 1), KrHashBytes(abc, 3));
  for (size_t cut = 0; cut <= n; ++cut)
    EXPECT_EQ(KrHashBytesStream(KrHashBytes(text, cut), text + cut, n - cut), KrHashBytes(text, n));
  EXPECT_EQ(KrHashBytes(KrSpan<const unsigned char>(text, n)), KrHashBytes(text, n));
  EXPECT_EQ(KrHashBytesStream(5, KrSpan<const unsigned char>(text, n)), KrHashBytesStream(5, text, n));
}

TEST(HashTest, CharactersAreFnv1aOverTheUnitBytes) {
  // FNV-1a of the bytes 61 00 62 00 63 00, computed by hand from the definition.
  uint32_t expected = 0x811C9DC5u;
  for (unsigned char byte : {0x61, 0x00, 0x62, 0x00, 0x63, 0x00}) expected = (expected ^ byte) * 16777619u;
  const char16_t units[] = {0x61, 0x62, 0x63};
  const unsigned char native[] = {0x61, 0x62, 0x63};
  EXPECT_EQ(KrHashChars(units, 3), expected);
  EXPECT_EQ(KrHashNativeChars(native, 3), expected);
  EXPECT_EQ(KrHashChars(KrSpan<const char16_t>(units, 3)), expected);
  EXPECT_EQ(KrHashNativeChars(KrSpan<const unsigned char>(native, 3)), expected);
  EXPECT_EQ(KrHashChars(units, 0), 0x811C9DC5u);
}

TEST(HashTest, NativeAndUnitHashesAgreeOnlyWhereTheNumbersAgree) {
  const unsigned char latin[] = {0x41, 0xE9, 0xFF};
  const char16_t latin_units[] = {0x41, 0xE9, 0xFF};
  EXPECT_EQ(KrHashNativeChars(latin, 3), KrHashChars(latin_units, 3));
  // Native 0x80 is the euro sign, U+20AC: the same character, not the same number.
  const unsigned char euro = 0x80;
  const char16_t euro_unit = 0x20AC;
  EXPECT_NE(KrHashNativeChars(&euro, 1), KrHashChars(&euro_unit, 1));
}

}  // namespace
