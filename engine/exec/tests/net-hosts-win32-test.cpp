// Names resolved through WinSock on the system's own worker threads:
// "localhost" and a name under ".invalid" (which never resolves), the host
// name against the system's own, and the interface and adapter lists.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/exec/net-hosts.h"
#include "engine/exec/tests/net-hosts-cases.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/notify.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/display-fake.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"

namespace {

class NetHostsWin32Test : public KrStringsTest {
 protected:
  void SetUp() override {
    KrStringsTest::SetUp();
    ASSERT_TRUE(KrNotifyInitialize());
    KrScriptInstallRuntimeServices();
    ASSERT_TRUE(KrVariableCreate(Krresult));
    KrSystemResultHook = [](__KrString *text) { EXPECT_TRUE(Krresult->setValue(text != nullptr ? text : kKrEmptyString)); };
    KrTheSystem = &clock_;
    KrTheScreen = &screen_;
    KrNetworkInstallWin32();
  }
  void TearDown() override {
    KrTheNetworkPlatform = &kKrPortableNetworkPlatform;
    KrTheScreen = nullptr;
    KrTheSystem = KrSystemNone();
    KrSystemResultHook = nullptr;
    KrVariableDestroy(Krresult);
    Krresult = nullptr;
    KrNotifyFinalize();
    KrStringsTest::TearDown();
  }
  static std::string take(__KrString *text) {
    std::string answer = text != nullptr ? KrTestText(text) : "<none>";
    if (text != nullptr) KrValueRelease(text);
    return answer;
  }

  KrFakeClock clock_;
  KrScreen screen_;
};

TEST_F(NetHostsWin32Test, ResolvesLocalhostAndNotAnInvalidName) {
  KrExpectResolveCases(take);
  KrAutoValue<__KrString> host(KrTestString("localhost"));
  __KrString *addresses = nullptr;
  ASSERT_TRUE(KrNetworkEvalHostNameToAddress(context, host.get(), nullptr, addresses));
  EXPECT_EQ(take(addresses), "127.0.0.1");
}

TEST_F(NetHostsWin32Test, HostNameIsTheSystemsAndLocalAddressesAreNoLoopback) {
  // The Unix host's own name, read through the C library the program runs
  // on (a gethostname here would be the socket library's).
  std::string expected;
  std::getline(std::ifstream("/proc/sys/kernel/hostname"), expected);
  ASSERT_FALSE(expected.empty());
  __KrString *name = nullptr;
  ASSERT_TRUE(KrNetworkEvalHostName(name));
  EXPECT_EQ(lstrcmpiA(take(name).c_str(), expected.c_str()), 0) << expected;

  __KrString *local = nullptr;
  ASSERT_TRUE(KrNetworkLocalIPv4Address(local));
  const std::string address = take(local);
  EXPECT_NE(address.rfind("127.", 0), 0u) << address;

  __KrString *adapters = nullptr;
  ASSERT_TRUE(KrNetworkListInterfaceAddresses(adapters));
  const std::string list = take(adapters);
  EXPECT_EQ(list.find("\r"), std::string::npos) << list;
}

}  // namespace
