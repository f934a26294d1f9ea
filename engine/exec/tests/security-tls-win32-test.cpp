// The security code inside a Windows program: the library loads and runs a
// cipher, the system's "ROOT" store serves as the trusted authorities, and
// "sslcertificates" names its files as Windows paths, which the library
// opens under their host names.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/exec/security-library.h"
#include "engine/exec/security-tls.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/system.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/string.h"

namespace {

// A self-signed authority; only its form matters here.
const char kAuthority[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBjjCCATWgAwIBAgIUIw5b3BqUlnBx1dgtG1AOhjsp9DcwCgYIKoZIzj0EAwIw\n"
    "HDEaMBgGA1UEAwwRS3IgVGVzdCBBdXRob3JpdHkwIBcNMjYxMjI4MDUyNjQyWhgP\n"
    "MjEyNjEyMDQwNTI2NDJaMBwxGjAYBgNVBAMMEUtyIFRlc3QgQXV0aG9yaXR5MFkw\n"
    "EwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAExtGDiaOHiS3el8aWKeuqaNc3r6/i5Jzv\n"
    "Kxzc26DrrpkQ79M/x/f3KOZUELxs/WU7FbS02cQrmMgL6d5F53bfG6NTMFEwHQYD\n"
    "VR0OBBYEFLVBRbH8DpP5DOKNbjT2xtjZ6+cIMB8GA1UdIwQYMBaAFLVBRbH8DpP5\n"
    "DOKNbjT2xtjZ6+cIMA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDRwAwRAIg\n"
    "Rvns0c8UFUsdJPGRQofpDapZzCuDmoVJz3VFRALfHXICIHXTT73oCqC4LE1O0LQq\n"
    "HeuF/henM7ZZ3eFP1VjqaNnp\n"
    "-----END CERTIFICATE-----\n";

// Each test runs with a Win32 system interface in KrTheSystem and the security code installed for
// it. makeContext puts a list of certificate files into the global KrSslCertificates and reports
// whether a TLS context could be made from it; writeTemporary supplies a real file whose name that
// list can carry. The system pointer, the list and the error report are globals, so SetUp and
// TearDown bracket every test.
class SecurityTlsWin32Test : public KrStringsTest {
 protected:
  void SetUp() override {
    KrStringsTest::SetUp();
    // Created once, by the first test to get here, and shared by the later ones; TearDown only
    // takes it out of KrTheSystem and does not destroy it.
    static KrSystemInterface *const s_system = KrSystemInterfaceCreate();
    KrTheSystem = s_system;
    KrSecurityInstallWin32();
    // The report is global, so it is emptied here lest a test see the error of an earlier one.
    KrTlsErrorReport.reset();
  }
  void TearDown() override {
    KrValueRelease(KrSslCertificates);
    // makeContext releases whatever this pointer holds, so a stale one would be released a second
    // time by the next test.
    KrSslCertificates = nullptr;
    KrTheSystem = KrSystemNone();
    KrStringsTest::TearDown();
  }

  // Whether a context gets its authorities, with the text of a failure.
  static std::string makeContext(const std::string &certificates) {
    KrValueRelease(KrSslCertificates);
    KrSslCertificates = nullptr;
    EXPECT_TRUE(KrStringCreateWithNativeChars(certificates.data(), static_cast<uint32_t>(certificates.size()),
                                              KrSslCertificates));
    // The endpoint holds pointers to these three locals, so it must be closed before they go out
    // of scope.
    uint16_t flags = kKrTlsHandshakePending;
    void *connection = nullptr, *context = nullptr;
    KrTlsEndpoint endpoint = {&flags, &connection, &context, true, "localhost", nullptr, nullptr, nullptr, nullptr,
                              nullptr};
    if (!KrTlsEnsureContext(endpoint)) return "failed: " + KrSocketTlsErrorText().value_or("");
    KrTlsClose(endpoint);
    return "ok";
  }

  // A file of the temporary folder, written, as the engine names it.
  static std::string writeTemporary(const char *leaf, const std::string &bytes) {
    // wchar_t has 16 bits on Windows, so char16_t units pass through the casts unchanged. The
    // folder comes back with a trailing backslash, which is why the leaf is appended directly.
    char16_t folder[MAX_PATH];
    EXPECT_NE(GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(folder)), 0u);
    const std::u16string path = std::u16string(folder) + std::u16string(leaf, leaf + std::char_traits<char>::length(leaf));
    // CREATE_ALWAYS empties a file left by an earlier run. The share mode of 0 keeps others from
    // opening the file until the handle is closed, so that has to happen before the library reads
    // it.
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(file);
    // Each UTF-16 unit is narrowed to one char, which keeps the path intact only if it is plain
    // ASCII.
    std::string engine(path.begin(), path.end());
    // The engine separates folders with slashes: C:\Temp\a.pem becomes C:/Temp/a.pem.
    for (char &unit : engine)
      if (unit == '\\') unit = '/';
    return engine;
  }
};

TEST_F(SecurityTlsWin32Test, TheLibraryLoadsAndCiphers) {
  ASSERT_TRUE(KrSecurityEnsureLoaded());
  std::string encrypted, decrypted;
  KrSecurityFailure failure;
  // The first argument chooses the direction, false to encrypt and true to decrypt; both calls
  // need the same cipher and password for the text to come back.
  ASSERT_TRUE(KrSecurityExecCipher(false, "aes-128-cbc", "under wine", "pw", true, std::nullopt, std::nullopt, 0,
                                   encrypted, failure));
  ASSERT_TRUE(KrSecurityExecCipher(true, "aes-128-cbc", encrypted, "pw", true, std::nullopt, std::nullopt, 0,
                                   decrypted, failure));
  EXPECT_EQ(decrypted, "under wine");
}

TEST_F(SecurityTlsWin32Test, TheSystemStoreServesWhenNoAuthoritiesAreNamed) {
  EXPECT_EQ(makeContext(""), "ok");
  // Read once, the lists serve the next context too.
  EXPECT_EQ(makeContext(""), "ok");
}

TEST_F(SecurityTlsWin32Test, NamedAuthoritiesAreOpenedUnderTheirHostNames) {
  const std::string authority = writeTemporary("kr-security-authority.pem", kAuthority);
  EXPECT_EQ(makeContext(authority), "ok");
  // No such file is written, and the error must give the name as the engine spelled it, with
  // slashes.
  const std::string missing = authority + ".missing";
  EXPECT_EQ(makeContext(missing), "failed: Error loading CA file and/or directory " + missing);
  // The checks above are EXPECTs, which do not end the test, so the file is removed even when one
  // of them fails.
  DeleteFileW(reinterpret_cast<LPCWSTR>(std::u16string(authority.begin(), authority.end()).c_str()));
}

}  // namespace
