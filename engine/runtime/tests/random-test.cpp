// The engine's generator against the C library's drand48 and a python3 model,
// its ranges and spread, and the start-up that seeds it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/runtime/number-format.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/system.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// What the stand-in for the system's cryptographic source answers; null
// refuses.
const unsigned char *s_random_bytes = nullptr;

}  // namespace

// The system layer's random source lives on the Windows side; natively this
// stand-in serves the start-up's seeding.
bool KrSRandomData(uint32_t count, __KrData *&r_data) {
  if (s_random_bytes == nullptr) return KrErrorThrowGeneric(KrSTR("no random source"));
  return KrDataCreateWithBytes(s_random_bytes, count, r_data);
}

namespace {

// The start-up with 0x12345678 from the system source, in its little-endian bytes.
void StartWithSeed0x12345678() {
  const unsigned char kBytes[4] = {0x78, 0x56, 0x34, 0x12};
  s_random_bytes = kBytes;
  KrUtilitiesInitialize();
  s_random_bytes = nullptr;
}

class ProcessIdSystem : public KrSystemInterface {
 public:
  uint32_t getProcessId() override { return 4242; }
};

class RandomTest : public KrFoundationTest {};

// The first draws after seeding with 0x12345678, from python3:
//   x = 0x12345678 << 16 | 0x330E
//   for i in range(5):
//       x = (0x5DEECE66D * x + 11) % 2**48
//       print((x / 2**48).hex())
TEST_F(RandomTest, SeededSequenceMatchesTheModel) {
  const double kDraws[] = {0x1.70a807e8a2020p-1, 0x1.fa37572c6f000p-5, 0x1.4869769511800p-7,
                           0x1.2838a8d317900p-3, 0x1.975310e634540p-2};
  KrRandomSeed = 0x12345678;
  EXPECT_EQ(KrRandomReseed(), 0x1234u);
  for (double draw : kDraws) {
    EXPECT_EQ(KrRandomReal(), draw);
  }
}

// srand48 sets the same state (the seed above the constant 0x330E), and the
// C library's drand48 answers the state over 2^48 exactly.
TEST_F(RandomTest, SequenceMatchesDrand48) {
  const uint32_t kSeeds[] = {0, 1, 0x12345678, 0xFFFFFFFF, 0x1234ABCD, 20261221};
  for (uint32_t seed : kSeeds) {
    KrRandomSeed = seed;
    EXPECT_EQ(KrRandomReseed(), seed >> 16);
    srand48(static_cast<long>(seed));
    for (int i = 0; i < 10000; ++i) {
      ASSERT_EQ(KrRandomReal(), drand48()) << "seed " << seed << ", draw " << i;
    }
  }
}

TEST_F(RandomTest, IntegersStayInRangeAndSpreadEvenly) {
  KrRandomSeed = 7;
  KrRandomReseed();
  constexpr int32_t kSides = 6;
  constexpr int kDraws = 60000;
  std::vector<int> counts(kSides, 0);
  for (int i = 0; i < kDraws; ++i) {
    uint32_t value = KrRandomInteger(kSides);
    ASSERT_LT(value, static_cast<uint32_t>(kSides));
    ++counts[value];
  }
  // Chi-square with 5 degrees of freedom; 20.5 is its 0.999 quantile.
  double chi_square = 0;
  const double expected = static_cast<double>(kDraws) / kSides;
  for (int count : counts) chi_square += (count - expected) * (count - expected) / expected;
  EXPECT_LT(chi_square, 20.5);

  double sum = 0;
  for (int i = 0; i < kDraws; ++i) {
    double real = KrRandomReal();
    ASSERT_GE(real, 0.0);
    ASSERT_LT(real, 1.0);
    sum += real;
  }
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
  EXPECT_EQ(KrRandomInteger(1), 0u);
  EXPECT_EQ(KrRandomInteger(0), 0u);
}

// The table's entries from python3, stepping the angle as the engine does:
//   a = 0.0
//   for d in range(91):
//       print(d, int(math.sin(a) * 32767), 32767 - int(math.cos(a) * 32767))
//       a += math.pi / 180
TEST_F(RandomTest, StartUpFillsTheQuarterCircle) {
  StartWithSeed0x12345678();
  struct Entry {
    int degree;
    int16_t x, y;
  };
  const Entry kEntries[] = {{0, 0, 0},          {1, 571, 5},         {30, 16383, 4390}, {45, 23169, 9598},
                            {60, 28377, 16384}, {89, 32762, 32196}, {90, 32767, 32767}};
  for (const Entry &e : kEntries) {
    EXPECT_EQ(KrQuarterCircleTable[e.degree][0], e.x) << e.degree;
    EXPECT_EQ(KrQuarterCircleTable[e.degree][1], e.y) << e.degree;
  }
  for (int d = 1; d <= 90; ++d) {
    EXPECT_GE(KrQuarterCircleTable[d][0], KrQuarterCircleTable[d - 1][0]);
    EXPECT_GE(KrQuarterCircleTable[d][1], KrQuarterCircleTable[d - 1][1]);
  }
}

// Four system bytes make the seed, little-endian; the generator runs from it.
TEST_F(RandomTest, StartUpSeedsFromTheSystemSource) {
  StartWithSeed0x12345678();
  EXPECT_EQ(KrRandomSeed, 0x12345678u);
  EXPECT_EQ(KrRandomReal(), 0x1.70a807e8a2020p-1);
}

// Without the system source the seed comes from the clock, the process id and
// an address, and no error is left behind.
TEST_F(RandomTest, StartUpSeedsWithoutTheSystemSource) {
  ProcessIdSystem system;
  KrTheSystem = &system;
  KrRandomSeed = 0;
  KrUtilitiesInitialize();
  KrTheSystem = KrSystemNone();
  const uint32_t seed = KrRandomSeed;
  double first = KrRandomReal();
  EXPECT_EQ(KrRandomReseed(), seed >> 16);
  EXPECT_EQ(KrRandomReal(), first);
}

}  // namespace
