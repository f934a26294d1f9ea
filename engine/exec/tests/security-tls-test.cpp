// TLS client connections against the library's own test server, with
// certificates made at test time: a trusted server carries data both ways,
// an untrusted chain or a wrong host name fails verification (and passes
// without it), "sslcertificates" files and folders, the name matching of
// certificate names and the server name taken from a socket's name.
#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "engine/exec/security-library.h"
#include "engine/exec/security-tls.h"
#include "engine/exec/tests/security-fixture.h"
#include "engine/exec/tests/security-tls-fixture.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/posix-files.h"

bool KrSRandomData(uint32_t count, __KrData *&r_data) { return KrSecurityTestRandomData(count, r_data); }

namespace {

// A plain non-blocking TCP socket to the test server, in the part a socket
// of the engine plays for its connection.
struct TestSocket {
  int descriptor = -1;
  uint16_t flags = kKrTlsHandshakePending;
  void *connection = nullptr;
  void *context = nullptr;
  uint32_t events = 0;

  static int64_t Send(void *socket, const void *bytes, uint32_t length) {
    return ::send(static_cast<TestSocket *>(socket)->descriptor, bytes, length, MSG_NOSIGNAL);
  }
  static int64_t Receive(void *socket, void *buffer, uint32_t size) {
    return ::recv(static_cast<TestSocket *>(socket)->descriptor, buffer, size, 0);
  }
  static bool WouldBlock(void *) { return errno == EAGAIN || errno == EWOULDBLOCK; }
  static void Register(void *socket, uint32_t events) { static_cast<TestSocket *>(socket)->events |= events; }

  KrTlsEndpoint endpoint(bool verify, const std::string &server_name) {
    return {&flags, &connection, &context, verify, server_name, this, Send, Receive, WouldBlock, Register};
  }
  // Waits a little for the socket to become readable or writable.
  void wait() const {
    pollfd entry = {descriptor, POLLIN, 0};
    poll(&entry, 1, 50);
  }
};

class SecurityTlsTest : public KrSecurityTest {
 protected:
  void SetUp() override {
    KrSecurityTest::SetUp();
    ASSERT_FALSE(pki_.folder.empty());
    KrTheSystem = &system_;
    KrTlsErrorReport.reset();
  }
  void TearDown() override {
    server_.stop();
    KrValueRelease(KrSslCertificates);
    KrSslCertificates = nullptr;
    KrTheSystem = KrSystemNone();
    KrSecurityTest::TearDown();
  }

  // Connects the plain socket, trying while the server starts.
  void connectSocket(TestSocket &socket) const {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(server_.port);
    for (int attempt = 0; attempt < 100; ++attempt) {
      socket.descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
      if (::connect(socket.descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        fcntl(socket.descriptor, F_SETFL, fcntl(socket.descriptor, F_GETFL) | O_NONBLOCK);
        return;
      }
      close(socket.descriptor);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FAIL() << "the test server did not start";
  }

  // Runs the handshake to its end: "" when it completed, else the error
  // number and the text a failed socket would show.
  static std::string handshake(TestSocket &socket, KrTlsEndpoint &endpoint) {
    for (int step = 0; step < 200; ++step) {
      int32_t error = 0;
      if (!KrTlsConnect(endpoint, error)) {
        const std::optional<std::string> text = KrSocketTlsErrorText();
        return std::to_string(error) + ":" + text.value_or("(none)");
      }
      if ((socket.flags & kKrTlsHandshakeComplete) != 0) return "";
      socket.wait();
    }
    return "timed out";
  }

  // Sends a line and reads until as many bytes other than line feeds are
  // back (the server may break a long line).
  static std::string exchange(TestSocket &socket, KrTlsEndpoint &endpoint, const std::string &line) {
    const auto content = [](const std::string &text) { return text.size() - std::count(text.begin(), text.end(), '\n'); };
    int32_t error = 0;
    size_t sent = 0;
    for (int step = 0; step < 200 && sent < line.size(); ++step) {
      const int64_t written = KrTlsSend(endpoint, reinterpret_cast<const uint8_t *>(line.data()) + sent,
                                        static_cast<uint32_t>(line.size() - sent), error);
      if (written > 0) sent += static_cast<size_t>(written);
      else if (error != kKrTlsErrorTryAgain) return "send failed " + std::to_string(error);
      else socket.wait();
    }
    std::string answer;
    uint8_t buffer[65536];
    for (int step = 0; step < 200 && content(answer) < content(line); ++step) {
      const int64_t got = KrTlsReceive(endpoint, buffer, sizeof buffer, error);
      if (got > 0) answer.append(reinterpret_cast<const char *>(buffer), static_cast<size_t>(got));
      else if (error != kKrTlsErrorTryAgain) return "receive failed " + std::to_string(error);
      else socket.wait();
    }
    return answer;
  }

  const KrTlsTestPki &pki_ = KrTlsTestPki::Get();
  KrPosixSystem system_;
  KrTlsTestServer server_;
};

TEST_F(SecurityTlsTest, AVerifiedConnectionCarriesDataBothWays) {
  KrTlsTestSetCertificates(pki_ / "ca.pem");
  server_.start("server");
  TestSocket socket;
  connectSocket(socket);
  KrTlsEndpoint endpoint = socket.endpoint(true, KrTlsServerName("", "localhost:" + std::to_string(server_.port)));
  ASSERT_EQ(handshake(socket, endpoint), "");
  EXPECT_NE(socket.events & kKrTlsEventRead, 0u);
  // A read that finds nothing yet holds no write back: the server answers
  // only what it is sent.
  uint8_t nothing[16];
  int32_t error = 0;
  EXPECT_EQ(KrTlsReceive(endpoint, nothing, sizeof nothing, error), -1);
  EXPECT_EQ(error, kKrTlsErrorTryAgain);
  EXPECT_EQ(exchange(socket, endpoint, "hello, secure world\n"), "dlrow eruces ,olleh\n");
  // A long line goes out in pieces and comes back whole (the server turns
  // round each piece it reads by itself).
  const std::string long_line = std::string(100000, 'x') + "y\n";
  const std::string long_answer = exchange(socket, endpoint, long_line);
  EXPECT_EQ(std::count(long_answer.begin(), long_answer.end(), 'x'), 100000);
  EXPECT_EQ(std::count(long_answer.begin(), long_answer.end(), 'y'), 1);
  KrTlsClose(endpoint);
  EXPECT_EQ(socket.context, nullptr);
  EXPECT_EQ(socket.connection, nullptr);
  EXPECT_EQ(socket.flags, 0);
  close(socket.descriptor);
}

TEST_F(SecurityTlsTest, VerificationRefusesWhatItCannotTrust) {
  struct Case {
    const char *server;
    std::string certificates;
    bool verify;
    const char *host;
    const char *expected;  // the start of the handshake's answer
  };
  const std::string ca = pki_ / "ca.pem", other = pki_ / "other-ca.pem";
  const Case kCases[] = {
      {"server", other, true, "localhost",
       "1:-Error with certificate at depth: 0\n  issuer   = /CN=Test CA\n  subject  = /CN=localhost\n  err 20:"},
      {"server", other, false, "localhost", ""},
      {"server", ca, true, "wrong.example", "32:application verification failure"},
      {"server", ca, false, "wrong.example", ""},
      // A certificate whose only name is another host's is no certificate
      // of this one, common name or not.
      {"elsewhere", ca, true, "localhost", "32:application verification failure"},
      {"elsewhere", ca, true, "elsewhere.example", ""},
      // Nor is one that names no host, however well its chain verifies.
      {"nameless", ca, true, "localhost", "32:application verification failure"},
      {"nameless", ca, false, "localhost", ""},
      {"server", pki_ / "good", true, "localhost", ""},
      {"server", pki_ / "bad", true, "localhost", "1:-Error with certificate at depth: 0"},
      {"server", other + "\n" + ca + "\n", true, "localhost", ""},
  };
  for (const Case &c : kCases) {
    KrTlsTestSetCertificates(c.certificates);
    server_.start(c.server);
    TestSocket socket;
    connectSocket(socket);
    KrTlsEndpoint endpoint = socket.endpoint(c.verify, c.host);
    const std::string answer = handshake(socket, endpoint);
    EXPECT_EQ(answer.substr(0, std::string(c.expected).size()), c.expected)
        << c.server << " " << c.certificates << " " << c.host << ": " << answer;
    if (answer.empty()) {
      EXPECT_EQ(exchange(socket, endpoint, "abc\n"), "cba\n");
    }
    KrTlsClose(endpoint);
    close(socket.descriptor);
    server_.stop();
  }
}

TEST_F(SecurityTlsTest, AuthoritiesThatCannotBeLoadedStopTheContext) {
  for (const std::string &path : {std::string("/no/such/authorities.pem"), pki_ / "server.csr"}) {
    KrTlsTestSetCertificates(path);
    TestSocket socket;
    KrTlsEndpoint endpoint = socket.endpoint(true, "localhost");
    int32_t error = -1;
    EXPECT_FALSE(KrTlsConnect(endpoint, error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(socket.context, nullptr);
    EXPECT_EQ(KrSocketTlsErrorText().value_or(""), "Error loading CA file and/or directory " + path);
  }
}

TEST_F(SecurityTlsTest, CertificateNamesMatchLabelByLabel) {
  struct Case {
    const char *certificate;
    const char *host;
    bool matches;
  };
  const Case kCases[] = {
      {"example.com", "example.com", true},
      {"*.example.com", "www.example.com", true},
      {"*.example.com", "a.b.example.com", false},
      {"*.example.com", "example.com", false},
      {"w*.example.com", "www.example.com", true},
      {"*w.example.com", "www.example.com", true},
      {"x*.example.com", "www.example.com", false},
      {"ww*ww.example.com", "www.example.com", false},
      {"EXAMPLE.COM", "example.com", false},
      {"example.com", "example.com.", false},
      {"example.co", "example.com", false},
      {"", "example.com", false},
  };
  for (const Case &c : kCases)
    EXPECT_EQ(KrTlsNameMatches(c.certificate, c.host), c.matches) << c.certificate << " " << c.host;
}

TEST_F(SecurityTlsTest, TheServerNameComesFromTheHostOrTheSocketsName) {
  EXPECT_EQ(KrTlsServerName("", "example.com:443"), "example.com");
  EXPECT_EQ(KrTlsServerName("", "example.com:443|first"), "example.com");
  EXPECT_EQ(KrTlsServerName("", "example.com|first"), "example.com");
  EXPECT_EQ(KrTlsServerName("verified.example", "127.0.0.1:443"), "verified.example");
  EXPECT_EQ(KrTlsServerName("", "plain"), "plain");
}

}  // namespace
