// The secure socket cases over the C library's sockets.
#include "engine/exec/tests/security-sockets-fixture.h"

bool KrSRandomData(uint32_t count, __KrData *&r_data) { return KrSecurityTestRandomData(count, r_data); }

namespace {

using SecuritySocketsTest = KrSecureSocketTest;

#include "engine/exec/tests/security-sockets-cases.h"

}  // namespace
