// The socket cases over the C library's sockets, and secure sockets through
// the security library against its own test server.
#include <cstdlib>
#include <filesystem>

#include "engine/exec/tests/net-sockets-fixture.h"
#include "engine/runtime/engine-globals.h"

namespace {

using NetSocketsTest = KrSocketTest;

#include "engine/exec/tests/net-sockets-cases.h"

// A server whose certificate, made now, names localhost; it answers each
// line reversed. The certificate is the one authority trusted.
TEST_F(NetSocketsTest, SecureSocketsTalkThroughTlsAndCheckTheirPeer) {
  char folder[] = "/tmp/kr-sockets-tls-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string pki = folder;
  ASSERT_EQ(std::system(("cd " + pki + " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
                         "-nodes -keyout server.key -out server.pem -subj /CN=localhost "
                         "-addext subjectAltName=DNS:localhost -days 1 2>/dev/null")
                            .c_str()),
            0);
  FILE *server = popen(("cd " + pki + " && exec openssl s_server -rev -accept 127.0.0.1:0 -cert server.pem "
                        "-key server.key -naccept 2 2>&1")
                           .c_str(),
                       "r");
  ASSERT_NE(server, nullptr);
  char line[256];
  unsigned port = 0;
  while (port == 0 && std::fgets(line, sizeof line, server) != nullptr) std::sscanf(line, "ACCEPT 127.0.0.1:%u", &port);
  ASSERT_NE(port, 0u);
  KrValueRelease(KrSslCertificates);
  KrSslCertificates = KrTestString((pki + "/server.pem").c_str());

  KrExecContext context = contextFor(button);
  struct Case {
    const char *identifier;
    const char *host;
    bool verify;
    bool talks;
  } const cases[] = {
      {"trusted", "localhost", true, true},
      {"misnamed", "elsewhere.example", true, false},
  };
  for (const Case &c : cases) {
    const std::string name = endpoint(port, c.identifier);
    KrNetworkExecOpenSecureSocket(context, Text(name).get(), nullptr, nullptr, Message(c.host).get(), c.verify);
    ASSERT_EQ(Result(), "") << name;
    KrNetworkExecWriteToSocket(context, Text(name).get(), Text("hello\n").get(), nullptr);
    if (c.talks) {
      EXPECT_EQ(Result(), "") << name;
      KrNetworkExecReadFromSocketFor(context, Text(name).get(), 1, kKrChunkLine, nullptr);
      EXPECT_EQ(It(context), "olleh\n");
      // The server takes one connection at a time.
      KrNetworkExecCloseSocket(context, Text(name).get());
    } else {
      // The handshake's failure stops the write with its reason.
      EXPECT_NE(Result(), "") << name;
      EXPECT_NE(Result(), "timeout") << name;
      KrAutoValue<__KrString> open;
      KrNetworkEvalOpenSockets(context, open.out());
      EXPECT_EQ(KrTestText(open.get()).find(name), std::string::npos);
    }
  }
  KrOpenSocketsClear();
  pclose(server);
  KrValueRelease(KrSslCertificates);
  KrSslCertificates = KrTestString("");
  std::filesystem::remove_all(pki);
}

}  // namespace
