// The engine's pseudo-random generator, the 48-bit linear congruential one of
// the drand48 family.
#include <cmath>

#include "engine/runtime/number-format.h"

uint32_t KrRandomSeed;

namespace {

// The 48-bit state, multiplier and addend as 16-bit words, least significant
// first; the state before any seeding is drand48's.
struct RandomState {
  uint32_t x[3] = {0x330E, 0xABCD, 0x1234};
  uint32_t a[3] = {0xE66D, 0xDEEC, 0x0005};
  uint32_t c = 11;
};

RandomState s_random;

}  // namespace

double KrRandomReal() {
  // x ← (a × x + c) mod 2^48, a word at a time with the carries held in 64 bits.
  const uint32_t *x = s_random.x, *a = s_random.a;
  uint64_t accu = static_cast<uint64_t>(a[0]) * x[0] + s_random.c;
  uint32_t low = static_cast<uint32_t>(accu & 0xFFFF);
  accu >>= 16;
  accu += static_cast<uint64_t>(a[0]) * x[1] + static_cast<uint64_t>(a[1]) * x[0];
  uint32_t middle = static_cast<uint32_t>(accu & 0xFFFF);
  accu >>= 16;
  accu += static_cast<uint64_t>(a[0]) * x[2] + static_cast<uint64_t>(a[1]) * x[1] +
          static_cast<uint64_t>(a[2]) * x[0];
  s_random.x[0] = low;
  s_random.x[1] = middle;
  s_random.x[2] = static_cast<uint32_t>(accu & 0xFFFF);
  return std::ldexp(static_cast<double>(s_random.x[2]), -16) + std::ldexp(static_cast<double>(middle), -32) +
         std::ldexp(static_cast<double>(low), -48);
}

uint32_t KrRandomInteger(int32_t n) {
  return static_cast<uint32_t>(static_cast<int64_t>(KrRandomReal() * n));
}

uint32_t KrRandomReseed() {
  s_random = RandomState();
  s_random.x[1] = KrRandomSeed & 0xFFFF;
  s_random.x[2] = KrRandomSeed >> 16;
  return s_random.x[2];
}
