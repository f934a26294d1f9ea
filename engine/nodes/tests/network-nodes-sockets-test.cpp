// accept run from a button's script: a TCP listener that a python3 client
// connects to and writes through, a datagram listener on the port the
// system chose, a port out of range; load, unload and post handing their
// URLs to the script's URL handlers; the socket functions on what is open;
// host names resolved at once and as a message; load extension from a
// file, which reads it but finds no module in it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/exec/tests/net-sockets-fixture.h"
#include "engine/nodes/nodes.h"
#include "engine/runtime/secure-mode.h"
#include "engine/script/var-ref.h"

namespace {

class NetworkNodesSocketsTest : public KrSocketTest {
 protected:
  void SetUp() override {
    KrSocketTest::SetUp();
    KrNodesInstall();
    KrTheExecHandlerScope = saved_scope;
    ASSERT_TRUE(KrVariableCreate(Krurlresult));
  }
  void TearDown() override {
    for (FILE *client : clients) pclose(client);
    KrVariableDestroy(Krurlresult);
    Krurlresult = nullptr;
    KrSocketTest::TearDown();
  }
  // Runs the lines as the button's handler "t", beside the URL handlers;
  // answers what the lines noted.
  std::string runIn(const std::string &lines, KrExecStatus status = kKrExecStatusNormal) {
    const std::string text = "on t\n" + lines +
                             "\nend t\n"
                             "on loadURL pUrl, pMessage\n  note \"load\" && pUrl && pMessage\nend loadURL\n"
                             "on unloadURL pUrl\n  note \"unload\" && pUrl\nend unloadURL\n"
                             "on postURL pData, pUrl\n  note \"post\" && pData && pUrl\nend postURL\n";
    setScript(button, text.c_str());
    s_log.clear();
    KrExecErrors->clear();
    // Sent as by a script, a failure keeps its error lines.
    EXPECT_EQ(send(button, "t", status != kKrExecStatusNormal), status) << lines << KrTestErrorListText(KrParseErrors);
    return log();
  }
  // A python3 program run beside the test with the port in its text.
  void client(const std::string &program) {
    FILE *started = popen(("exec python3 -c \"" + program + "\"").c_str(), "r");
    ASSERT_NE(started, nullptr);
    clients.push_back(started);
  }

  std::vector<FILE *> clients;
};

TEST_F(NetworkNodesSocketsTest, ATcpListenerTakesAPythonClientsConnection) {
  const std::string port = runIn("accept connections on port 0 with message \"incoming\"\nnote it");
  ASSERT_FALSE(port.empty());
  EXPECT_EQ(runIn("note opensockets() is \"" + port + "\""), "true");
  client("import socket,time; s=socket.create_connection(('127.0.0.1'," + port +
         ")); s.sendall(b'hello'); time.sleep(2)");
  const int incoming = waitFor("incoming");
  ASSERT_GE(incoming, 0);
  const std::vector<std::string> parameters = sockets_screen.queued[size_t(incoming)].parameters;
  ASSERT_EQ(parameters.size(), 2u);
  EXPECT_EQ(parameters[1], port);
  EXPECT_EQ(sockets_screen.queued[size_t(incoming)].target, button);
  const std::string connection = parameters[0];
  EXPECT_EQ(runIn("read from socket \"" + connection + "\" for 5\nnote it\nnote peeraddress(\"" + connection +
                  "\") is not empty"),
            "hello true");
}

TEST_F(NetworkNodesSocketsTest, ADatagramListenerHearsOnThePortTheSystemChose) {
  const std::string port = runIn("accept datagram connections on port 0 with message \"heard\"\nnote it");
  ASSERT_FALSE(port.empty());
  EXPECT_GT(std::stoi(port), 0);
  client("import socket; socket.socket(socket.AF_INET,socket.SOCK_DGRAM).sendto(b'ping',('127.0.0.1'," + port + "))");
  const int heard = waitFor("heard");
  ASSERT_GE(heard, 0);
  const std::vector<std::string> parameters = sockets_screen.queued[size_t(heard)].parameters;
  ASSERT_EQ(parameters.size(), 3u);
  EXPECT_EQ(parameters[1], "ping");
  EXPECT_EQ(parameters[2], port);
}

TEST_F(NetworkNodesSocketsTest, APortOutOfRangeOpensNothing) {
  for (const char *port : {"70000", "65536", "\"x\""}) {
    runIn(std::string("accept connections on port ") + port + " with message \"m\"", kKrExecStatusError);
    EXPECT_EQ(KrTestErrorListText(KrExecErrors).substr(0, 2), "4,") << port;
    EXPECT_TRUE(KrSockets.empty()) << port;
  }
}

TEST_F(NetworkNodesSocketsTest, UrlCommandsReachTheScriptsUrlHandlers) {
  EXPECT_EQ(runIn("load url \"http://example.invalid/a\" with message \"done\""),
            "load http://example.invalid/a done");
  // Without a message the handler gets the empty name.
  EXPECT_EQ(runIn("load \"http://example.invalid/b\""), "load http://example.invalid/b ");
  EXPECT_EQ(runIn("unload url \"http://example.invalid/a\""), "unload http://example.invalid/a");
  // unload extension never reaches the URL handler.
  EXPECT_EQ(runIn("unload extension \"http://example.invalid/a\"\nnote the result"), "module not loaded");
  KrAutoValue<__KrString> answer(KrTestString("the answer"));
  ASSERT_TRUE(Krurlresult->setValue(answer.get()));
  EXPECT_EQ(runIn("post \"a=1\" to url \"http://example.invalid/form\"\nnote it"),
            "post a=1 http://example.invalid/form the answer");
}

TEST_F(NetworkNodesSocketsTest, HostNamesResolveAtOnceOrLaterAsAMessage) {
  EXPECT_EQ(runIn("note hostnametoaddress(\"127.0.0.1\")"), "127.0.0.1");
  EXPECT_EQ(runIn("note \"[\" & hostnametoaddress(\"127.0.0.1\", \"resolved\") & \"]\""), "[]");
  const int resolved = waitFor("resolved");
  ASSERT_GE(resolved, 0);
  EXPECT_EQ(sockets_screen.queued[size_t(resolved)].parameters,
            (std::vector<std::string>{"127.0.0.1", "127.0.0.1"}));
  EXPECT_EQ(runIn("note the hostname is not empty"), "true");
}

TEST_F(NetworkNodesSocketsTest, ExtensionFilesAreReadButHoldNoModule) {
  char folder[] = "/tmp/kr-extension-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/module.lcm";
  std::ofstream(file) << "not a module";
  EXPECT_EQ(runIn("load extension from file \"" + file + "\"\nnote the result"), "failed to load module");
  EXPECT_EQ(runIn("load extension from file \"" + std::string(folder) + "/none.lcm\"\nnote the result"),
            "can't open file");
  // Restricted, the file form has emptied the result and reads nothing.
  const uint32_t saved = KrSecurityRestrictions;
  KrSecurityRestrictions |= kKrSecurityExtension;
  EXPECT_EQ(runIn("load extension from file \"" + file + "\"\nnote the result"), "no permission to load module");
  KrSecurityRestrictions = saved | kKrSecurityDisk;
  EXPECT_EQ(runIn("load extension from file \"" + file + "\"\nnote the result"), "can't open file");
  KrSecurityRestrictions = saved;
  std::remove(file.c_str());
  rmdir(folder);
}

}  // namespace
