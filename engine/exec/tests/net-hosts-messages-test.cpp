// hostNameToAddress with a message: the answer is empty at once, and the
// message, queued later for the object whose handler asked, carries the host
// text and the addresses; an object deleted meanwhile gets nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/exec/net-hosts.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/notify.h"
#include "engine/script/runtime-services.h"

namespace {

class NetHostsMessagesTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    ASSERT_TRUE(KrNotifyInitialize());
    KrScriptInstallRuntimeServices();
  }
  void TearDown() override {
    KrNotifyFinalize();
    KrScriptedTreeTest::TearDown();
  }
  // Runs the notification queue until a message is queued, for at most ten
  // seconds.
  void waitForMessage() {
    for (int pass = 0; pass < 1000 && screen.queued.empty(); ++pass) {
      KrNotifyDispatch(false);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::string ask(KrObject *object, const char *host) {
    KrExecContext context(object, nullptr, nullptr);
    KrAutoValue<__KrString> text(KrTestString(host));
    KrAutoValue<__KrName> message(name("addressesFound"));
    __KrString *answer = nullptr;
    EXPECT_TRUE(KrNetworkEvalHostNameToAddress(context, text.get(), message.get(), answer));
    std::string got = KrTestText(answer);
    KrValueRelease(answer);
    return got;
  }
};

TEST_F(NetHostsMessagesTest, TheMessageCarriesTheHostAndItsAddressesLater) {
  struct Case {
    const char *host;
    const char *addresses;
  } const cases[] = {{"localhost:80|id", "127.0.0.1"}, {"no-such-host.invalid", ""}};
  for (const Case &c : cases) {
    screen.queued.clear();
    EXPECT_EQ(ask(button, c.host), "") << c.host;
    waitForMessage();
    ASSERT_EQ(screen.queued.size(), 1u) << c.host;
    EXPECT_EQ(screen.queued[0].target, button);
    EXPECT_EQ(screen.queued[0].message, "addressesFound");
    EXPECT_EQ(screen.queued[0].first, c.host);
    EXPECT_EQ(screen.queued[0].second, c.addresses);
  }
}

TEST_F(NetHostsMessagesTest, AnObjectGoneBeforeTheAnswerGetsNoMessage) {
  KrButton *doomed = add<KrButton>("Doomed", group);
  EXPECT_EQ(ask(doomed, "localhost"), "");
  doomed->removeReferences();
  // A second request after the first shows when the first's answer is in.
  EXPECT_EQ(ask(button, "localhost"), "");
  waitForMessage();
  // Both answers are in once the second one is: each worker pushes its
  // answer after its own look-up, in whatever order they end.
  for (int pass = 0; pass < 20; ++pass) {
    KrNotifyDispatch(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(screen.queued.size(), 1u);
  EXPECT_EQ(screen.queued[0].target, button);
}

}  // namespace
