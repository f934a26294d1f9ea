// Endpoint texts, the service table, and names resolved through the
// system's own resolver on worker threads: "localhost" against the system's
// answer, a name under ".invalid" (which never resolves), the host
// functions and the "defaultnetworkinterface" property.
#include <gtest/gtest.h>

#include <netdb.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "engine/exec/net-hosts.h"
#include "engine/exec/tests/net-hosts-cases.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/notify.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/display-fake.h"
#include "engine/script/exec-errors.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"

namespace {

class NetHostsTest : public KrStringsTest {
 protected:
  // The variable must exist before the hook is set, because StoreResult writes straight into
  // Krresult.
  void SetUp() override {
    KrStringsTest::SetUp();
    ASSERT_TRUE(KrNotifyInitialize());
    KrScriptInstallRuntimeServices();
    ASSERT_TRUE(KrVariableCreate(Krresult));
    KrSystemResultHook = StoreResult;
    KrTheSystem = &clock_;
    KrTheScreen = &screen_;
    // Takes a reference of its own, since TearDown releases whatever the global holds by then.
    KrDefaultNetworkInterface = KrValueRetain(kKrEmptyString);
  }
  // Goes back through SetUp in reverse: the hook is cleared before Krresult is destroyed, so no
  // late result can reach a dead variable. The restrictions are reset here and not in the test
  // that sets them, so an assertion that ends that test early cannot restrict the next one.
  void TearDown() override {
    KrValueRelease(KrDefaultNetworkInterface);
    KrDefaultNetworkInterface = nullptr;
    KrTheScreen = nullptr;
    KrTheSystem = KrSystemNone();
    KrSystemResultHook = nullptr;
    KrSecurityRestrictions = 0;
    KrVariableDestroy(Krresult);
    Krresult = nullptr;
    KrNotifyFinalize();
    KrStringsTest::TearDown();
  }

  // A null text is stored as the empty string, so result() gives "" for both.
  static void StoreResult(__KrString *text) { ASSERT_TRUE(Krresult->setValue(text != nullptr ? text : kKrEmptyString)); }
  static std::string result() {
    KrAutoValue<> value;
    EXPECT_TRUE(Krresult->copyValue(value.out()));
    return KrValueGetTypeCode(value.get()) == kKrValueTypeCodeString ? KrTestText(static_cast<__KrString *>(value.get()))
                                                                      : "";
  }
  static void setResult(const char *text) {
    KrAutoValue<__KrString> string(KrTestString(text));
    StoreResult(string.get());
  }
  // Answers the text and lets it go.
  static std::string take(__KrString *text) {
    std::string answer = text != nullptr ? KrTestText(text) : "<none>";
    if (text != nullptr) KrValueRelease(text);
    return answer;
  }

  // Runs the screen's wait until the count is no longer zero, for at most
  // ten seconds.
  void waitFor(const int &count) {
    // The count comes in by reference because a callback run inside the wait changes it. The sleep
    // gives the worker threads real time to finish their look-up.
    for (int pass = 0; pass < 1000 && count == 0; ++pass) {
      screen_.wait(0.01, false, true);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // KrTheSystem and KrTheScreen point at these two members, so TearDown must reset both globals
  // before the fixture goes.
  KrFakeClock clock_;
  KrScreen screen_;
};

TEST_F(NetHostsTest, ServiceNamesAreCaseSensitiveAndTheFirstRowWins) {
  struct Case {
    const char *name;
    int port;
  } const cases[] = {{"http", 80}, {"echo", 7}, {"kerberos_master", 751}, {"swat", 901}, {"HTTP", -1}, {"", -1}};
  // A port of -1 marks a name that must not be found; the port variable is then not looked at.
  for (const Case &c : cases) {
    uint16_t port = 0;
    EXPECT_EQ(KrNetworkLookupService(c.name, port), c.port >= 0) << c.name;
    if (c.port >= 0) {
      EXPECT_EQ(port, c.port) << c.name;
    }
  }
}

// A port may be a number or a service name: "ftp" gives 21, while "HTTP" fails as it does in the
// service table. 65536 is one more than 16 bits can hold. A missing host or port is a null, not an
// empty value.
TEST_F(NetHostsTest, SplitsHostAndPort) {
  struct Case {
    const char *text;
    bool ok;
    const char *host;  // "<none>" for none
    int port;          // -1 for none
    const char *result;
  } const cases[] = {
      {"example.com", true, "example.com", -1, "before"},
      {"example.com:8080", true, "example.com", 8080, "before"},
      {"example.com:http", true, "example.com", 80, "before"},
      {"example.com:ftp", true, "example.com", 21, "before"},
      {":80", true, "<none>", 80, "before"},
      {"a:b:c", false, "", 0, "not a valid port"},
      {"example.com:HTTP", false, "", 0, "not a valid port"},
      {"example.com:65536", false, "", 0, "not a valid port"},
      {"example.com:-1", false, "", 0, "not a valid port"},
      {"example.com:8.5", false, "", 0, "not a valid port"},
      {"example.com:", false, "", 0, "not a valid port"},
  };
  for (const Case &c : cases) {
    // The marker shows whether the call touched the result: a successful split must leave "before"
    // standing.
    setResult("before");
    KrAutoValue<__KrString> text(KrTestString(c.text));
    __KrString *host = nullptr;
    KrAutoValue<__KrNumber> port;
    ASSERT_EQ(KrNetworkSplitHostPort(text.get(), host, port.out()), c.ok) << c.text;
    EXPECT_EQ(result(), c.result) << c.text;
    // A failed split is judged by its return value and message alone; the host and port columns of
    // such rows are only fillers.
    if (!c.ok) continue;
    EXPECT_EQ(take(host), c.host) << c.text;
    EXPECT_EQ(port.get() == nullptr ? -1 : KrNumberFetchAsInteger(port.get()), c.port) << c.text;
  }
}

// The first bar cuts before any colon counts, so in "example.com|a:b" the colon belongs to the
// identifier and the port is empty. "h:1:2|x|y" is cut into "h:1:2" and "x|y", then at its first
// colon into "h" and "1:2". Absent parts come back as empty strings, not nulls.
TEST_F(NetHostsTest, SplitsNamesAtTheBarAndThenTheColon) {
  struct Case {
    const char *text;
    const char *host;
    const char *port;
    const char *identifier;
  } const cases[] = {
      {"example.com", "example.com", "", ""},
      {"example.com:80|one", "example.com", "80", "one"},
      {"example.com|a:b", "example.com", "", "a:b"},
      {"h:1:2|x|y", "h", "1:2", "x|y"},
      {"|", "", "", ""},
  };
  for (const Case &c : cases) {
    KrAutoValue<__KrString> text(KrTestString(c.text));
    __KrString *host = nullptr, *port = nullptr, *identifier = nullptr;
    ASSERT_TRUE(KrNetworkSplitName(text.get(), host, port, identifier)) << c.text;
    EXPECT_EQ(take(host), c.host) << c.text;
    EXPECT_EQ(take(port), c.port) << c.text;
    EXPECT_EQ(take(identifier), c.identifier) << c.text;
  }
}

TEST_F(NetHostsTest, ResolvesLocalhostAsTheSystemDoesAndNotAnInvalidName) {
  KrExpectResolveCases(take);
}

// The completion of a resolution that was not waited for runs later, on
// the main thread, once per address and then never again.
TEST_F(NetHostsTest, CompletesAStartedResolutionThroughTheNotificationQueue) {
  // Lives on the test's stack while the resolver keeps its address, so the test has to wait for
  // the completion before it ends.
  struct Calls {
    int count = 0;
    bool success = false;
    bool last = false;
    KrIPv4SocketAddress address = {};
  } calls;
  // The lambda captures nothing, so it can be passed as a plain function pointer; its state comes
  // in through the context.
  auto record = [](void *context, bool success, bool is_last, const void *address, uint32_t length) {
    Calls &seen = *static_cast<Calls *>(context);
    seen.count += 1;
    seen.success = success;
    seen.last = is_last;
    // The length is compared first so that the copy cannot run past the record's address.
    if (success && length == sizeof seen.address) std::memcpy(&seen.address, address, length);
    return false;
  };
  KrAutoValue<__KrString> endpoint(KrTestString("localhost:513"));
  KrIPv4SocketAddress prepared;
  ASSERT_TRUE(KrNetworkResolveSocketAddress(endpoint.get(), prepared, record, &calls));
  // Family and port are checked before any waiting: the call itself fills them in, and only the
  // address comes later.
  EXPECT_EQ(prepared.family, kKrAddressFamilyIPv4);
  // The port is kept in network byte order. 513 is 0x0201, so its two bytes differ and a missing
  // swap would show up as 258.
  EXPECT_EQ(ntohs(prepared.port), 513);
  waitFor(calls.count);
  ASSERT_EQ(calls.count, 1);
  EXPECT_TRUE(calls.success);
  EXPECT_EQ(calls.address.address[0], 127);
  EXPECT_EQ(calls.address.address[3], 1);

  // Needs a record of its own: the first one's count is already 1, and waitFor would return at
  // once.
  Calls failed;
  KrAutoValue<__KrString> invalid(KrTestString(kKrInvalidHost));
  // Starting succeeds even for a name that cannot resolve; the failure arrives through the
  // callback, once and marked as the last.
  ASSERT_TRUE(KrNetworkResolveSocketAddress(invalid.get(), prepared, record, &failed));
  waitFor(failed.count);
  EXPECT_EQ(failed.count, 1);
  EXPECT_FALSE(failed.success);
  EXPECT_TRUE(failed.last);
}

TEST_F(NetHostsTest, HostFunctionsAnswerAsTheSystemDoes) {
  char name[256] = {};
  // One byte less than the zeroed buffer is offered, so the name stays terminated even if it fills
  // the space.
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  __KrString *host_name = nullptr;
  ASSERT_TRUE(KrNetworkEvalHostName(host_name));
  EXPECT_EQ(take(host_name), name);

  struct Case {
    const char *host;
    const char *addresses;
    const char *result;
  } const cases[] = {
      {"localhost", "127.0.0.1", ""},
      {"localhost:25|id", "127.0.0.1", ""},
      {kKrInvalidHost, "", "invalid host address"},
      {"", "", "invalid host address"},
  };
  for (const Case &c : cases) {
    setResult("before");
    KrAutoValue<__KrString> host(KrTestString(c.host));
    __KrString *addresses = nullptr;
    // Without a message the answer comes back directly. A host that cannot be resolved still
    // returns true, with an empty answer and the reason in the result; success clears the earlier
    // "before".
    ASSERT_TRUE(KrNetworkEvalHostNameToAddress(context, host.get(), nullptr, addresses)) << c.host;
    EXPECT_EQ(take(addresses), c.addresses) << c.host;
    EXPECT_EQ(result(), c.result) << c.host;
  }

  // The reverse lookup answers the system's own name for the address.
  char reverse[NI_MAXHOST] = {};
  sockaddr_in loopback = {};
  loopback.sin_family = AF_INET;
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // With no flags set, getnameinfo gives the numeric text for an address that has no name, so a
  // machine without a loopback name can still be compared.
  ASSERT_EQ(getnameinfo(reinterpret_cast<sockaddr *>(&loopback), sizeof loopback, reverse, sizeof reverse, nullptr,
                        0, 0),
            0);
  setResult("before");
  KrAutoValue<__KrString> address(KrTestString("127.0.0.1"));
  __KrString *found = nullptr;
  ASSERT_TRUE(KrNetworkEvalHostAddressToName(context, address.get(), found));
  EXPECT_EQ(take(found), reverse);
  EXPECT_EQ(result(), "");
  KrAutoValue<__KrString> invalid(KrTestString(kKrInvalidHost));
  ASSERT_TRUE(KrNetworkEvalHostAddressToName(context, invalid.get(), found));
  EXPECT_EQ(take(found), "");
  EXPECT_EQ(result(), "invalid host address");
}

TEST_F(NetHostsTest, RestrictedNetworkRaisesItsErrorAndLooksNothingUp) {
  KrSecurityRestrictions = kKrSecurityNetwork;
  KrAutoValue<__KrString> host(KrTestString("localhost"));
  // One pointer serves all three calls and must still be null at the end, which shows that none of
  // them stored an answer. Unlike an unknown host, a restriction makes the call return false and
  // raise a script error.
  __KrString *answer = nullptr;
  EXPECT_FALSE(KrNetworkEvalHostNameToAddress(context, host.get(), nullptr, answer));
  EXPECT_EQ(failure(), kKrExecErrorSecureNetwork);
  EXPECT_FALSE(KrNetworkEvalHostAddressToName(context, host.get(), answer));
  EXPECT_EQ(failure(), kKrExecErrorSecureNetwork);
  EXPECT_FALSE(KrNetworkEvalDnsServers(context, answer));
  EXPECT_EQ(failure(), kKrExecErrorSecureNetwork);
  EXPECT_EQ(answer, nullptr);
}

TEST_F(NetHostsTest, DefaultNetworkInterfaceTakesOnlyTextHoldingADottedAddress) {
  struct Case {
    const char *text;
    bool accepted;
  } const cases[] = {
      {"192.168.1.20", true},
      {"use 10.0.0.1 first", true},
      {"255.255.255.255", true},
      {"10.0.0.256", false},
      {"10.0.0.300", false},
      {"10.0.0", false},
      {"eth0", false},
      {"", true},
  };
  for (const Case &c : cases) {
    KrAutoValue<__KrString> previous(KrTestString("1.2.3.4"));
    // A known good value goes in first, so a refused text can be seen to leave the old setting in
    // place.
    KrNetworkSetDefaultNetworkInterface(context, previous.get());
    KrAutoValue<__KrString> text(KrTestString(c.text));
    KrNetworkSetDefaultNetworkInterface(context, text.get());
    if (c.accepted)
      EXPECT_FALSE(context.hasError()) << c.text;
    else
      EXPECT_EQ(failure(), kKrExecErrorDefaultNetworkInterface) << c.text;
    __KrString *stored = nullptr;
    KrNetworkGetDefaultNetworkInterface(context, stored);
    EXPECT_EQ(take(stored), c.accepted ? c.text : "1.2.3.4") << c.text;
  }
}

}  // namespace
