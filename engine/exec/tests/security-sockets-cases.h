// The cases of the secure socket tests, run in the fixture
// SecuritySocketsTest of a platform's test program against the library's
// test server: a socket opened secure,
// and a plain one made secure by the secure command, carry lines both ways
// once the peer is verified; a peer that fails verification closes the
// socket with the check's text; securing a socket that is not open says so.
#pragma once

TEST_F(SecuritySocketsTest, ASecureSocketCarriesLinesOnceItsPeerIsVerified) {
  server_.start("server");
  KrExecContext context = contextFor(button);
  KrAutoValue<__KrName> host = Message("localhost");
  KrNetworkExecOpenSecureSocket(context, Text(serverName()).get(), nullptr, nullptr, host.get(), true);
  ASSERT_EQ(Result(), "");
  EXPECT_EQ(exchange(context, serverName(), "over tls\n"), "slt revo\n");
  EXPECT_EQ(exchange(context, serverName(), "and again\n"), "niaga dna\n");
  KrNetworkExecCloseSocket(context, Text(serverName()).get());
}

TEST_F(SecuritySocketsTest, TheSecureCommandTurnsTlsOnForAnOpenSocket) {
  server_.start("server");
  KrExecContext context = contextFor(button);
  KrAutoValue<__KrName> host = Message("localhost");
  KrNetworkExecSecureSocket(context, Text(serverName()).get(), true, host.get());
  EXPECT_EQ(Result(), "socket is not open");
  KrNetworkExecOpenSocket(context, Text(serverName()).get(), nullptr, nullptr, nullptr);
  ASSERT_EQ(Result(), "");
  KrNetworkExecSecureSocket(context, Text(serverName()).get(), true, host.get());
  EXPECT_EQ(Result(), "");
  EXPECT_EQ(exchange(context, serverName(), "made secure\n"), "eruces edam\n");
}

TEST_F(SecuritySocketsTest, APeerThatFailsVerificationClosesTheSocket) {
  struct Case {
    const char *host;
    const char *certificates;
    bool verify;
    const char *expected;  // the start of what the exchange answers
  };
  const Case kCases[] = {
      {"wrong.example", "ca.pem", true, "|application verification failure"},
      {"localhost", "other-ca.pem", true, "|-Error with certificate at depth: 0"},
      {"wrong.example", "other-ca.pem", false, "cba\n"},
  };
  for (const Case &c : kCases) {
    server_.start("server");
    KrTlsTestSetCertificates(pki_ / c.certificates);
    KrExecContext context = contextFor(button);
    KrAutoValue<__KrName> host = Message(c.host);
    KrNetworkExecOpenSecureSocket(context, Text(serverName()).get(), nullptr, nullptr, host.get(), c.verify);
    ASSERT_EQ(Result(), "");
    const std::string answer = exchange(context, serverName(), "abc\n");
    EXPECT_EQ(answer.substr(0, std::string(c.expected).size()), c.expected) << c.host << ": " << answer;
    KrOpenSocketsClear();
    server_.stop();
  }
}
