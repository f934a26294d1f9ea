// The socket cases over the C library's sockets.
#include "engine/exec/tests/net-sockets-fixture.h"

namespace {

using NetSocketsTest = KrSocketTest;

#include "engine/exec/tests/net-sockets-cases.h"

}  // namespace
