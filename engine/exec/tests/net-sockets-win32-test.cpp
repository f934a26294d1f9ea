// The socket cases over WinSock, under wine.
#include "engine/exec/tests/net-sockets-fixture.h"

namespace {

// Runs the shared cases with the Win32 platforms installed before the base set-up and swapped back
// only after the base tear-down has cleared the sockets.
class NetSocketsTest : public KrSocketTest {
 protected:
  void SetUp() override {
    KrNetworkInstallWin32();
    KrSocketsInstallWin32();
    KrSocketTest::SetUp();
  }
  void TearDown() override {
    KrSocketTest::TearDown();
    KrTheSocketPlatform = &kKrPortableSocketPlatform;
    KrTheNetworkPlatform = &kKrPortableNetworkPlatform;
  }
};

#include "engine/exec/tests/net-sockets-cases.h"

}  // namespace
