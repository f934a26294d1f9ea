// The system's cryptographic generator for the programs built natively (the
// test, fuzz and benchmark programs): the kernel's, through getrandom. The
// Windows build takes its own from the system layer, which comes first in
// its link and leaves this one unused.
#include <sys/random.h>

#include <cerrno>
#include <vector>

#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/string.h"
#include "foundation/system.h"

bool KrSRandomData(uint32_t count, __KrData *&r_data) {
  std::vector<uint8_t> bytes(count);
  for (uint32_t filled = 0; filled < count;) {
    const ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return KrErrorThrowGeneric(KrSTR("no random source"));
    filled += uint32_t(got);
  }
  return KrDataCreateWithBytes(bytes.data(), count, r_data);
}
