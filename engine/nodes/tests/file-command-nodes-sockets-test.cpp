// open, write, read and close on sockets, run from a button's script
// against the python3 peer on localhost: counted reads by item, line and
// byte, a read up to a sentinel, a read whose data comes back as a
// message, and the texts of a socket that is not open.
#include "engine/exec/tests/net-sockets-fixture.h"
#include "engine/nodes/nodes.h"

namespace {

class FileCommandsSocketsTest : public KrSocketTest {
 protected:
  void SetUp() override {
    KrSocketTest::SetUp();
    KrNodesInstall();
    // Handlers keep their own it.
    KrTheExecHandlerScope = saved_scope;
  }
  // Runs the lines as the button's handler "t", every "S" in a quoted text
  // the peer's TCP endpoint and every "U" its UDP one; answers what the
  // lines noted.
  std::string runIn(const std::string &lines, KrExecStatus status = kKrExecStatusNormal) {
    std::string text = "on t\n" + lines + "\nend t\n";
    for (const auto &[placeholder, port] : {std::pair{"\"S\"", tcp_port}, std::pair{"\"U\"", udp_port}}) {
      const std::string socket = "\"" + endpoint(port) + "\"";
      for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
        text.replace(at, 3, socket);
    }
    setScript(button, text.c_str());
    s_log.clear();
    EXPECT_EQ(send(button, "t"), status) << lines << KrTestErrorListText(KrParseErrors);
    return log();
  }
};

TEST_F(FileCommandsSocketsTest, ScriptsTalkToThePeerThroughTheStatements) {
  EXPECT_EQ(runIn("open socket to \"S\"\n"
                  "note \"[\" & the result & \"]\"\n"
                  "write \"echo\" & return & \"one,two\" & return & \"three four\" & return to socket \"S\"\n"
                  "read from socket \"S\" for 1 item\n"
                  "note it\n"
                  "read from socket \"S\" for 1 line\n"
                  "note it\n"
                  "read from socket \"S\" for 2 bytes\n"
                  "note it\n"
                  "read from socket \"S\" until \"e \"\n"
                  "note it\n"
                  "read from socket \"S\" with message \"arrived\""),
            "[] one, two\n th ree ");
  const int arrived = waitFor("arrived");
  ASSERT_GE(arrived, 0);
  const KrSocketTestScreen::Queued &queued = sockets_screen.queued[size_t(arrived)];
  EXPECT_EQ(queued.target, button);
  ASSERT_EQ(queued.parameters.size(), 2u);
  EXPECT_EQ(queued.parameters[0], endpoint(tcp_port));
  EXPECT_EQ(queued.parameters[1], "four\n");

  EXPECT_EQ(runIn("close socket \"S\"\nnote \"[\" & the result & \"]\"\n"
                  "write \"x\" to socket \"S\"\nnote the result\n"
                  "read from socket \"S\" for 1\nnote the result"),
            "[] socket is not open socket is not open");
  EXPECT_TRUE(KrSockets.empty());
}

TEST_F(FileCommandsSocketsTest, DatagramsComeBackThroughTheReadsMessage) {
  // A datagram read needs a message.
  runIn("open datagram socket to \"U\"\nread from socket \"U\" for 1", kKrExecStatusError);
  EXPECT_EQ(runIn("read from socket \"U\" for 1 with message \"datagram\"\n"
                  "write \"ping\" to socket \"U\" with message \"sent\"\nnote \"[\" & the result & \"]\""),
            "[]");
  const int arrived = waitFor("datagram");
  ASSERT_GE(arrived, 0);
  EXPECT_EQ(sockets_screen.queued[size_t(arrived)].parameters,
            (std::vector<std::string>{endpoint(udp_port), "ping", endpoint(udp_port)}));
  EXPECT_GE(waitFor("sent"), 0);
}

}  // namespace
