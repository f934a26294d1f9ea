// RSA behind encrypt and decrypt "using rsa": PEM keys read from memory and
// PKCS #1 v1.5 padding, in all four directions (a private-key encryption is
// a raw signature, a public-key decryption recovers it).
#include <climits>
#include <memory>
#include <new>

#include "engine/exec/security-library.h"
#include "engine/exec/security-openssl.h"

namespace {

// PKCS #1 v1.5 padding takes 11 bytes of every block.
constexpr size_t kPaddingOverhead = 11;

struct RsaFree {
  void operator()(RSA *rsa) const { KrTheSecurityFunctions.RSA_free(rsa); }
};
using RsaKey = std::unique_ptr<RSA, RsaFree>;

struct BioFree {
  void operator()(BIO *bio) const { KrTheSecurityFunctions.BIO_free(bio); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

// The RSA key of a PEM text: a public key as subject public key info or, failing
// that, in the PKCS #1 form; a private key in any PEM private-key form. The
// passphrase is handed over as the default callback's text, so the library
// never prompts for one.
RsaKey ReadKey(std::string_view text, bool public_key, const std::string &passphrase) {
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  if (text.size() > INT_MAX) return nullptr;
  void *secret = const_cast<char *>(passphrase.c_str());
  auto open = [&] { return Bio(f.BIO_new_mem_buf(text.data(), static_cast<int>(text.size()))); };
  Bio bio = open();
  if (bio == nullptr) return nullptr;
  EVP_PKEY *key = public_key ? f.PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, secret)
                             : f.PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, secret);
  if (key != nullptr) {
    RsaKey rsa(f.EVP_PKEY_get1_RSA(key));
    f.EVP_PKEY_free(key);
    return rsa;
  }
  if (!public_key) return nullptr;
  bio = open();
  return bio != nullptr ? RsaKey(f.PEM_read_bio_RSAPublicKey(bio.get(), nullptr, nullptr, secret)) : nullptr;
}

bool Fail(KrSecurityFailure &r_failure, const char *text) {
  r_failure.text = text + KrSecurityTakeErrorReason();
  return false;
}

}  // namespace

bool KrSecurityExecRsa(bool encrypt, bool public_key, std::string_view data, std::string_view key,
                       std::optional<std::string_view> passphrase, std::string &r_result,
                       KrSecurityFailure &r_failure) {
  if (!KrSecurityEnsureLoaded()) {
    r_failure.text = "error: ssl library initialization failed";
    return false;
  }
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  f.ERR_clear_error();
  RsaKey rsa = ReadKey(key, public_key, std::string(passphrase.value_or(std::string_view())));
  if (rsa == nullptr) return Fail(r_failure, "error: invalid key");
  const size_t size = static_cast<size_t>(f.RSA_size(rsa.get()));

  std::string output;
  try {
    output.resize(size);
  } catch (const std::bad_alloc &) {
    r_failure.number = 1;
    return false;
  }
  if (encrypt && data.size() >= size - kPaddingOverhead) return Fail(r_failure, "error: message too large");
  if (!encrypt && data.size() != size) return Fail(r_failure, "error: invalid message size");

  const auto *from = reinterpret_cast<const unsigned char *>(data.data());
  auto *to = reinterpret_cast<unsigned char *>(output.data());
  const int length = static_cast<int>(data.size());
  int written;
  if (encrypt)
    written = public_key ? f.RSA_public_encrypt(length, from, to, rsa.get(), RSA_PKCS1_PADDING)
                         : f.RSA_private_encrypt(length, from, to, rsa.get(), RSA_PKCS1_PADDING);
  else
    written = public_key ? f.RSA_public_decrypt(length, from, to, rsa.get(), RSA_PKCS1_PADDING)
                         : f.RSA_private_decrypt(length, from, to, rsa.get(), RSA_PKCS1_PADDING);
  if (written < 0) return Fail(r_failure, "error: SSL operation failed");
  output.resize(static_cast<size_t>(written));
  r_result = std::move(output);
  return true;
}
