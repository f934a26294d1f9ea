// The engine utilities' start-up: the quarter-circle table and the random
// generator seeded from the system's randomness.
#include <cmath>
#include <ctime>

#include "engine/runtime/number-format.h"
#include "engine/runtime/system.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/system.h"

int16_t KrQuarterCircleTable[91][2];

namespace {

uint32_t SeedFromSystem() {
  __KrData *data;
  if (KrSRandomData(4, data)) {
    const unsigned char *bytes = KrDataGetBytePtr(data);
    uint32_t seed = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    KrValueRelease(data);
    return seed;
  }
  KrErrorReset();
  // Without system randomness, something that differs between runs.
  return static_cast<uint32_t>(std::time(nullptr)) + KrSystemGetProcessId() +
         static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&KrRandomSeed));
}

}  // namespace

void KrUtilitiesInitialize() {
  const double step = M_PI / 180;
  double angle = 0;
  for (int16_t(&point)[2] : KrQuarterCircleTable) {
    point[0] = static_cast<int16_t>(std::sin(angle) * 32767);
    point[1] = static_cast<int16_t>(32767 - static_cast<int32_t>(std::cos(angle) * 32767));
    angle += step;
  }
  KrRandomSeed = SeedFromSystem();
  KrRandomReseed();
}
