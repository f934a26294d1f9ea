// The secure socket tests' world: the sockets' test world with engine paths that are the host's own, the trusted
// authority in "sslcertificates", and the library's test server.
#pragma once

#include "engine/exec/security-commands.h"
#include "engine/exec/security-tls.h"
#include "engine/exec/tests/net-sockets-fixture.h"
#include "engine/exec/tests/security-fixture.h"
#include "engine/exec/tests/security-tls-fixture.h"

// The sockets' clock, with engine paths that are the host's own.
class KrTlsSocketTestSystem : public KrSocketTestSystem {
 public:
  bool pathToNative(__KrString *path, __KrString *&r_native) override { return Copy(path, r_native); }
  bool pathFromNative(__KrString *native, __KrString *&r_path) override { return Copy(native, r_path); }
  bool resolvePath(__KrString *path, __KrString *&r_resolved) override { return Copy(path, r_resolved); }

 private:
  static bool Copy(__KrString *from, __KrString *&r_to) {
    r_to = KrValueRetain(from);
    return true;
  }
};

class KrSecureSocketTest : public KrSocketTest {
 protected:
  void SetUp() override {
    KrSocketTest::SetUp();
    ASSERT_FALSE(pki_.folder.empty());
    KrTheSystem = &tls_system_;
    KrTlsErrorReport.reset();
    KrTlsTestSetCertificates(pki_ / "ca.pem");
  }
  void TearDown() override {
    KrOpenSocketsClear();
    server_.stop();
    KrValueRelease(KrSslCertificates);
    KrSslCertificates = nullptr;
    KrSocketTest::TearDown();
  }

  std::string serverName() const { return "127.0.0.1:" + std::to_string(server_.port); }
  // Writes a line and reads the answer up to its line feed; the result
  // after the read, when not empty, follows a bar.
  std::string exchange(KrExecContext &context, const std::string &name, const std::string &line) {
    KrNetworkExecWriteToSocket(context, Text(name).get(), Text(line).get(), nullptr);
    if (!Result().empty()) return "|" + Result();
    KrNetworkExecReadFromSocketUntil(context, Text(name).get(), Text("\n").get(), nullptr);
    return It(context) + (Result().empty() ? "" : "|" + Result());
  }

  const KrTlsTestPki &pki_ = KrTlsTestPki::Get();
  KrTlsSocketTestSystem tls_system_;
  KrTlsTestServer server_;
};
