// What the TLS tests share: authorities and server certificates made by the
// library's command once for the test program, and its test server started on a
// free port of the loopback interface with one of them.
//
// The certificates: "ca" and "other-ca" (authorities), "server" (named
// localhost, signed by ca), "elsewhere" (naming only elsewhere.example, no
// common name, signed by ca); the folders "good" (ca as "trusted.PEM" beside
// other-ca and a text file) and "bad" (ca as "ca.crt" beside other-ca).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/runtime/engine-globals.h"
#include "foundation/string.h"

// The certificates, made once for a test program; the folder goes when the
// program ends.
struct KrTlsTestPki {
  std::string folder;

  static const KrTlsTestPki &Get() {
    static const KrTlsTestPki s_pki;
    return s_pki;
  }
  std::string operator/(const std::string &leaf) const { return folder + "/" + leaf; }

 private:
  KrTlsTestPki() {
    char made[] = "/tmp/kr-security-tls-XXXXXX";
    if (mkdtemp(made) == nullptr) return;
    folder = made;
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string script =
        "cd " + folder + " && exec 2>/dev/null && " +
        // Two authorities; only the first signs.
        "openssl req -x509" + key + " -keyout ca.key -out ca.pem -subj /CN=Test\\ CA -days 2 && " +
        "openssl req -x509" + key + " -keyout other-ca.key -out other-ca.pem -subj /CN=Other\\ CA -days 2 && " +
        // A server named localhost, and one that names only another host and
        // has no common name.
        "openssl req" + key + " -keyout server.key -out server.csr -subj /CN=localhost && " +
        "printf 'subjectAltName=DNS:localhost\\n' > server.ext && " +
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext "
        "-out server.pem && " +
        "openssl req" + key + " -keyout elsewhere.key -out elsewhere.csr -subj /O=Elsewhere && " +
        "printf 'subjectAltName=DNS:elsewhere.example\\n' > elsewhere.ext && " +
        "openssl x509 -req -in elsewhere.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
        "-extfile elsewhere.ext -out elsewhere.pem && " +
        // And one that names no host at all.
        "openssl req" + key + " -keyout nameless.key -out nameless.csr -subj /O=Nameless && " +
        "openssl x509 -req -in nameless.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -out nameless.pem && " +
        // Folders of authorities: the signing one under a ".PEM" name beside
        // a file of another kind, and the signing one under another kind.
        "mkdir good bad && cp ca.pem good/trusted.PEM && cp other-ca.pem good/other.pem && echo junk > good/notes.txt "
        "&& cp ca.pem bad/ca.crt && cp other-ca.pem bad/other.pem";
    if (std::system(script.c_str()) != 0) folder.clear();
  }
  ~KrTlsTestPki() {
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
};

// The library's test server on a free loopback port with one of the
// certificates; it answers each line reversed, and goes with the object.
class KrTlsTestServer {
 public:
  void start(const std::string &name) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length), 0);
    port = ntohs(address.sin_port);
    close(probe);
    const std::string accept = "127.0.0.1:" + std::to_string(port);
    const std::string certificate = KrTlsTestPki::Get() / (name + ".pem"), key = KrTlsTestPki::Get() / (name + ".key");
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execlp("openssl", "openssl", "s_server", "-accept", accept.c_str(), "-cert", certificate.c_str(), "-key",
             key.c_str(), "-rev", "-quiet", static_cast<char *>(nullptr));
      _exit(127);
    }
    // Ready once it accepts; the probe's connection goes without a word.
    for (int attempt = 0; attempt < 200; ++attempt) {
      const int probe_connection = socket(AF_INET, SOCK_STREAM, 0);
      const bool accepted =
          connect(probe_connection, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
      close(probe_connection);
      if (accepted) return;
      usleep(20000);
    }
    FAIL() << "the test server did not start";
  }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

  ~KrTlsTestServer() { stop(); }

  uint16_t port = 0;

 private:
  pid_t pid_ = 0;
};

// The "sslcertificates" text.
inline void KrTlsTestSetCertificates(const std::string &text) {
  KrValueRelease(KrSslCertificates);
  KrSslCertificates = nullptr;
  EXPECT_TRUE(KrStringCreateWithNativeChars(text.data(), static_cast<uint32_t>(text.size()), KrSslCertificates));
}
