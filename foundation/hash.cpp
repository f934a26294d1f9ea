// Hash functions: multiplicative hashes for scalars, the ELF hash for byte runs
// and FNV-1a over the bytes of UTF-16 units for text.
#include "foundation/hash.h"

#include <cmath>

namespace {

constexpr uint32_t kGolden = 0x9E3779B1u;
constexpr uint32_t kFnvOffset = 0x811C9DC5u;
constexpr uint32_t kFnvPrime = 16777619u;
// A native character is a unit whose high byte is 0, so the two FNV steps fold
// into one: XOR the character, multiply by the prime; XOR 0, multiply again.
constexpr uint32_t kFnvPrimeSquared = 0x26027A69u;

uint32_t HashHighLow(uint64_t v) {
  return static_cast<uint32_t>(v) * kGolden + static_cast<uint32_t>(v >> 32) * kGolden;
}

uint64_t Magnitude(int64_t v) {
  // Two's complement negation in unsigned arithmetic keeps INT64_MIN defined.
  return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// Converts as a truncating double-to-integer conversion does on x86: values
// that do not fit (and NaN) become the integer with only the top bit set.
int64_t TruncateToInt64(double x) {
  if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<int64_t>(x);
}

}  // namespace

uint32_t KrHashBool(bool value) { return value ? 1 : 0; }

uint32_t KrHashInteger(int32_t value) {
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  return magnitude * kGolden;
}

uint32_t KrHashUInteger(uint32_t value) { return value * kGolden; }

uint32_t KrHashSize(int64_t value) { return HashHighLow(Magnitude(value)); }
uint32_t KrHashUSize(uint64_t value) { return HashHighLow(value); }
uint32_t KrHashInt64(int64_t value) { return HashHighLow(Magnitude(value)); }
uint32_t KrHashUInt64(uint64_t value) { return HashHighLow(value); }

uint32_t KrHashPointer(const void *pointer) {
  return HashHighLow(reinterpret_cast<uintptr_t>(pointer));
}

uint32_t KrHashDouble(double value) {
  double m = std::fabs(value);
  double a = std::floor(m + 0.5);
  double b = std::fmod(a, 4294967295.0);
  uint64_t high = static_cast<uint64_t>(TruncateToInt64(b));
  uint64_t low = static_cast<uint64_t>(TruncateToInt64((a - m) * 4294967295.0));
  return static_cast<uint32_t>(high * kGolden + low);
}

uint32_t KrHashBytesStream(uint32_t seed, const void *bytes, size_t count) {
  const unsigned char *p = static_cast<const unsigned char *>(bytes);
  uint32_t h = seed;
  for (size_t i = 0; i < count; ++i) {
    h = (h << 4) + p[i];
    uint32_t t = h & 0xF0000000u;
    if (t != 0) h ^= t >> 24;
    h &= ~t;
  }
  return h;
}

uint32_t KrHashBytes(const void *bytes, size_t count) { return KrHashBytesStream(0, bytes, count); }

uint32_t KrHashChars(const char16_t *chars, size_t count) {
  uint32_t h = kFnvOffset;
  for (size_t i = 0; i < count; ++i) {
    h = (h ^ (chars[i] & 0xFFu)) * kFnvPrime;
    h = (h ^ (chars[i] >> 8)) * kFnvPrime;
  }
  return h;
}

uint32_t KrHashNativeChars(const unsigned char *chars, size_t count) {
  uint32_t h = kFnvOffset;
  for (size_t i = 0; i < count; ++i) h = (h ^ chars[i]) * kFnvPrimeSquared;
  return h;
}

uint32_t KrHashBytes(KrSpan<const unsigned char> bytes) { return KrHashBytes(bytes.data, bytes.size); }
uint32_t KrHashBytesStream(uint32_t seed, KrSpan<const unsigned char> bytes) {
  return KrHashBytesStream(seed, bytes.data, bytes.size);
}
uint32_t KrHashNativeChars(KrSpan<const unsigned char> chars) { return KrHashNativeChars(chars.data, chars.size); }
uint32_t KrHashChars(KrSpan<const char16_t> chars) { return KrHashChars(chars.data, chars.size); }
