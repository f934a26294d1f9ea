// The list of the network adapters' addresses over stand-in adapter lists:
// one address a line in the system's order, none for a machine without
// adapters, and the empty text when the system cannot list them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/exec/net-hosts.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

std::vector<const char *> s_adapters;
bool s_listed = true;

bool ListStandIns(void (*add)(void *sink, const char *address), void *sink) {
  for (const char *address : s_adapters) add(sink, address);
  return s_listed;
}

class NetInterfaceListTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    platform = kKrPortableNetworkPlatform;
    platform.listAdapterAddresses = ListStandIns;
    KrTheNetworkPlatform = &platform;
  }
  void TearDown() override {
    KrTheNetworkPlatform = &kKrPortableNetworkPlatform;
    KrFoundationTest::TearDown();
  }
  KrNetworkPlatform platform;
};

TEST_F(NetInterfaceListTest, EachAdaptersAddressIsALine) {
  struct Case {
    std::vector<const char *> adapters;
    bool listed;
    const char *text;
  } const kCases[] = {
      {{}, true, ""},
      {{"192.168.1.7"}, true, "192.168.1.7"},
      // An adapter without an address is listed as the system lists it.
      {{"10.0.0.2", "0.0.0.0", "172.16.0.1"}, true, "10.0.0.2\n0.0.0.0\n172.16.0.1"},
      {{"10.0.0.2"}, false, ""},
  };
  for (const Case &c : kCases) {
    s_adapters = c.adapters;
    s_listed = c.listed;
    __KrString *list = nullptr;
    ASSERT_TRUE(KrNetworkListInterfaceAddresses(list));
    EXPECT_EQ(KrTestText(list), c.text);
    KrValueRelease(list);
  }
}

}  // namespace
