// RSA with keys made by the library's command at test time: both directions
// with public and private keys, checked against the command's own PKCS #1
// v1.5 operations, the size limits, passphrases and unreadable keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/exec/security-commands.h"
#include "engine/exec/security-library.h"
#include "engine/exec/tests/security-fixture.h"

// Supplies KrSRandomData from the system's generator and runs KrSecurityExecRsa against the
// openssl command. One key pair is made for the whole suite in keys_; the tests only read it
// through key, while tool works in the folder of the single test. rsa folds success and failure
// into one string, so either outcome is checked with a plain comparison. The last test goes
// through the wrapper commands instead and reads it and the result.
bool KrSRandomData(uint32_t count, __KrData *&r_data) { return KrSecurityTestRandomData(count, r_data); }

namespace {

class SecurityRsaTest : public KrSecurityTest {
 protected:
  static void SetUpTestSuite() {
    char folder[] = "/tmp/kr-security-rsa-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    keys_ = folder;
    const std::string in = "cd " + keys_ + " && ";
    // The steps are chained with &&, so one failure fails the suite's setup. All four files hold
    // the same 1024-bit key: public.pem in the general public key form, public1.pem in the PKCS #1
    // form, and locked.pem as the private key under a passphrase.
    ASSERT_EQ(std::system((in + "openssl genrsa -out private.pem 1024 2>/dev/null && "
                                "openssl rsa -in private.pem -pubout -out public.pem 2>/dev/null && "
                                "openssl rsa -in private.pem -RSAPublicKey_out -out public1.pem 2>/dev/null && "
                                "openssl rsa -in private.pem -aes128 -passout pass:sesame -out locked.pem 2>/dev/null")
                               .c_str()),
              0);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(keys_); }

  static std::string key(const char *leaf) {
    std::ifstream in(keys_ + "/" + leaf, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string tool(const std::string &arguments, const std::string &input) {
    // run changes to the scratch folder, so the input is named relatively, while keys need the
    // full path in keys_.
    writeFile("in", input);
    return run("openssl pkeyutl " + arguments + " -pkeyopt rsa_padding_mode:pkcs1 -in in 2>/dev/null");
  }
  // The output, or the failure's text prefixed with "failed:".
  static std::string rsa(bool encrypt, bool public_key, const std::string &data, const std::string &pem,
                         std::optional<std::string_view> passphrase = std::nullopt) {
    std::string output;
    KrSecurityFailure failure;
    if (KrSecurityExecRsa(encrypt, public_key, data, pem, passphrase, output, failure)) return output;
    return "failed:" + failure.text;
  }

  static std::string keys_;
};

std::string SecurityRsaTest::keys_;

const std::string kMessage = "attack at dawn";

TEST_F(SecurityRsaTest, PublicEncryptionIsReadByTheToolAndBack) {
  for (const char *public_leaf : {"public.pem", "public1.pem"}) {
    const std::string encrypted = rsa(true, true, kMessage, key(public_leaf));
    // The block is 1024 / 8 = 128 bytes, whatever the message's length. The assertion stops here
    // so that a failure text is not handed on as ciphertext.
    ASSERT_EQ(encrypted.size(), 128u) << public_leaf << encrypted;
    // Public key padding is random, so two encryptions differ and only the decrypted text can be
    // compared.
    EXPECT_EQ(tool("-decrypt -inkey " + keys_ + "/private.pem", encrypted), kMessage) << public_leaf;
    EXPECT_EQ(rsa(false, false, encrypted, key("private.pem")), kMessage) << public_leaf;
  }
  const std::string theirs = tool("-encrypt -pubin -inkey " + keys_ + "/public.pem", kMessage);
  EXPECT_EQ(rsa(false, false, theirs, key("private.pem")), kMessage);
}

TEST_F(SecurityRsaTest, PrivateEncryptionIsTheToolsRawSignature) {
  const std::string signature = rsa(true, false, kMessage, key("private.pem"));
  // Private key padding is fixed, so here the bytes themselves must agree; hex keeps a mismatch
  // readable.
  EXPECT_EQ(hexOf(signature), hexOf(tool("-sign -inkey " + keys_ + "/private.pem", kMessage)));
  EXPECT_EQ(rsa(false, true, signature, key("public.pem")), kMessage);
  EXPECT_EQ(rsa(false, true, signature, key("public1.pem")), kMessage);
}

TEST_F(SecurityRsaTest, SizesOutsideTheKeysBlockAreRefused) {
  const std::string pem = key("public.pem");
  // PKCS #1 v1.5 padding takes at least 11 of the 128 bytes, leaving 117. The engine's limit is
  // exclusive: 117 bytes are refused and 116 pass.
  EXPECT_EQ(rsa(true, true, std::string(117, 'm'), pem), "failed:error: message too large");
  EXPECT_EQ(rsa(true, true, std::string(116, 'm'), pem).size(), 128u);
  // Ciphertext must be exactly one block, so one byte less or more is refused with the size
  // message.
  EXPECT_EQ(rsa(false, false, std::string(127, 'c'), key("private.pem")), "failed:error: invalid message size");
  EXPECT_EQ(rsa(false, false, std::string(129, 'c'), key("private.pem")), "failed:error: invalid message size");
  // The right length passes the size check, so the failure comes from the decryption itself. Only
  // the fixed start of the text is compared.
  const std::string garbage = rsa(false, false, std::string(128, 'c'), key("private.pem"));
  EXPECT_EQ(garbage.substr(0, 34), "failed:error: SSL operation failed");
}

TEST_F(SecurityRsaTest, KeysAreReadWithTheirPassphraseOrRefused) {
  const std::string encrypted = rsa(true, true, kMessage, key("public.pem"));
  EXPECT_EQ(rsa(false, false, encrypted, key("locked.pem"), "sesame"), kMessage);
  // A wrong passphrase and none at all must end in the same refusal.
  for (std::optional<std::string_view> wrong : {std::optional<std::string_view>("open"),
                                                std::optional<std::string_view>()}) {
    const std::string answer = rsa(false, false, encrypted, key("locked.pem"), wrong);
    EXPECT_EQ(answer.substr(0, 25), "failed:error: invalid key");
  }
  EXPECT_EQ(rsa(true, true, kMessage, "not a key").substr(0, 25), "failed:error: invalid key");
  // A private key is no public key, and the other way round.
  EXPECT_EQ(rsa(true, true, kMessage, key("private.pem")).substr(0, 25), "failed:error: invalid key");
  EXPECT_EQ(rsa(true, false, kMessage, key("public.pem")).substr(0, 25), "failed:error: invalid key");
}

TEST_F(SecurityRsaTest, WrappersPutTheOutputIntoIt) {
  KrAutoValue<__KrString> source(native(kMessage)), pem(native(key("public.pem"))),
      secret(native(key("private.pem")));
  KrSecurityExecEncryptWithRsa(context, source.get(), true, pem.get(), nullptr);
  EXPECT_EQ(result(), "");
  // Copied out now, because the decryption below replaces it with its own output.
  KrAutoValue<__KrString> encrypted(native(it()));
  KrSecurityExecDecryptWithRsa(context, encrypted.get(), false, secret.get(), nullptr);
  EXPECT_EQ(it(), kMessage);
  // The 14 bytes of plain text are not a 128-byte block; the wrapper reports this in the result,
  // without the "failed:" that rsa adds.
  KrSecurityExecDecryptWithRsa(context, source.get(), false, secret.get(), nullptr);
  EXPECT_EQ(result(), "error: invalid message size");
}

}  // namespace
