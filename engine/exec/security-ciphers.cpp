// Symmetric ciphers by name, behind encrypt and decrypt, and the list of
// cipher names. The password form writes and reads the classic salted format
// ("Salted__", 8 bytes of salt, the cipher text) with MD5 key derivation, so
// its output interoperates with the library's own enc command.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/exec/security-library.h"
#include "engine/exec/security-openssl.h"

namespace {

constexpr char kSaltMagic[] = "Salted__";
constexpr size_t kSaltMagicSize = 8;
constexpr size_t kSaltSize = 8;
constexpr size_t kIvSize = 16;
constexpr size_t kKeyBufferSize = 64;
constexpr uint16_t kMaxKeyBits = 2048;

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX *context) const { KrTheSecurityFunctions.EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

bool LibraryFailure(KrSecurityFailure &r_failure) {
  r_failure.text = KrSecurityTakeErrorReason();
  return false;
}

bool Fail(KrSecurityFailure &r_failure, const char *text) {
  r_failure.text = text;
  return false;
}

// The first bytes of a text into a zeroed buffer of the given size.
void CopyPadded(std::string_view text, unsigned char *buffer, size_t size) {
  std::memset(buffer, 0, size);
  std::memcpy(buffer, text.data(), std::min(size, text.size()));
}

struct ListWalk {
  std::string *list;
  bool failed;
};

void AppendCipherName(const OBJ_NAME *name, void *argument) {
  ListWalk &walk = *static_cast<ListWalk *>(argument);
  if (walk.failed || name->name == nullptr || name->name[0] < 'a' || name->name[0] > 'z') return;
  try {
    if (!walk.list->empty()) walk.list->push_back('\n');
    walk.list->append(name->name);
    if (const EVP_CIPHER *cipher = KrTheSecurityFunctions.EVP_get_cipherbyname(name->name))
      walk.list->append("," + std::to_string(KrTheSecurityFunctions.EVP_CIPHER_get_key_length(cipher) * 8));
  } catch (const std::bad_alloc &) {
    walk.failed = true;
  }
}

}  // namespace

bool KrSecurityListCipherNames(std::string &r_list, std::string &r_error) {
  r_list.clear();
  if (!KrSecurityEnsureLoaded()) {
    KrSecurityLastErrorText(r_error);
    return false;
  }
  if (KrTheSecurityFunctions.OBJ_NAME_do_all_sorted == nullptr) return true;
  ListWalk walk = {&r_list, false};
  KrTheSecurityFunctions.OBJ_NAME_do_all_sorted(OBJ_NAME_TYPE_CIPHER_METH, AppendCipherName, &walk);
  return !walk.failed;
}

bool KrSecurityExecCipher(bool decrypt, std::string_view cipher_name, std::string_view data, std::string_view key,
                          bool password_mode, std::optional<std::string_view> salt, std::optional<std::string_view> iv,
                          uint16_t key_size, std::string &r_result, KrSecurityFailure &r_failure) {
  if (!KrSecurityEnsureLoaded()) return Fail(r_failure, "ssl library not found");
  if (key_size > kMaxKeyBits) return false;
  // The library counts bytes in an int; longer inputs are refused as the
  // output they would need could not be made either.
  if (data.size() > INT_MAX / 2 || key.size() > INT_MAX / 2) {
    r_failure.number = 1;
    return false;
  }
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  f.ERR_clear_error();
  const EVP_CIPHER *cipher = f.EVP_get_cipherbyname(std::string(cipher_name).c_str());
  if (cipher == nullptr) return Fail(r_failure, "invalid cipher name");

  const int direction = decrypt ? 0 : 1;
  CipherContext context(f.EVP_CIPHER_CTX_new());
  if (context == nullptr || f.EVP_CipherInit_ex(context.get(), cipher, nullptr, nullptr, nullptr, direction) != 1 ||
      (key_size != 0 && f.EVP_CIPHER_CTX_set_key_length(context.get(), key_size / 8) != 1))
    return LibraryFailure(r_failure);
  const int key_length = f.EVP_CIPHER_CTX_get_key_length(context.get());
  if (key_length < 0) return LibraryFailure(r_failure);

  // A variable-length cipher can take a key longer than the usual buffer;
  // the buffer always holds the whole key.
  std::vector<unsigned char> key_bytes(std::max(kKeyBufferSize, static_cast<size_t>(key_length)), 0);
  unsigned char iv_bytes[kIvSize] = {};
  unsigned char salt_bytes[kSaltSize] = {};
  std::string_view text = data;
  const bool has_salt = salt.has_value() && !salt->empty();

  if (password_mode) {
    if (has_salt)
      CopyPadded(*salt, salt_bytes, kSaltSize);
    else if (f.RAND_bytes(salt_bytes, kSaltSize) != 1)
      return LibraryFailure(r_failure);
    // The salted header needs all its 16 bytes before the salt is read.
    if (decrypt && data.size() >= kSaltMagicSize + kSaltSize && data.substr(0, kSaltMagicSize) == kSaltMagic) {
      if (!has_salt) std::memcpy(salt_bytes, data.data() + kSaltMagicSize, kSaltSize);
      text = data.substr(kSaltMagicSize + kSaltSize);
    }
    if (f.EVP_BytesToKey(cipher, f.EVP_md5(), salt_bytes, reinterpret_cast<const unsigned char *>(key.data()),
                         static_cast<int>(key.size()), 1, key_bytes.data(), iv_bytes) <= 0)
      return LibraryFailure(r_failure);
  } else {
    if (key.size() != static_cast<size_t>(key_length))
      return Fail(r_failure, "invalid keystring for specified keysize");
    std::memcpy(key_bytes.data(), key.data(), key.size());
  }
  if (iv.has_value() && !iv->empty()) CopyPadded(*iv, iv_bytes, kIvSize);

  // A null cipher keeps the context's cipher and the key length set above.
  if (f.EVP_CipherInit_ex(context.get(), nullptr, nullptr, key_bytes.data(), iv_bytes, direction) != 1)
    return LibraryFailure(r_failure);

  const size_t block_size = static_cast<size_t>(std::max(f.EVP_CIPHER_get_block_size(cipher), 1));
  std::string output;
  try {
    output.resize(text.size() + block_size + 18);
  } catch (const std::bad_alloc &) {
    r_failure.number = 1;
    return false;
  }
  unsigned char *out = reinterpret_cast<unsigned char *>(output.data());
  size_t written = 0;
  if (password_mode && !decrypt) {
    std::memcpy(out, kSaltMagic, kSaltMagicSize);
    std::memcpy(out + kSaltMagicSize, salt_bytes, kSaltSize);
    written = kSaltMagicSize + kSaltSize;
  }
  int length = 0;
  if (!text.empty()) {
    if (f.EVP_CipherUpdate(context.get(), out + written, &length, reinterpret_cast<const unsigned char *>(text.data()),
                           static_cast<int>(text.size())) != 1)
      return LibraryFailure(r_failure);
    written += static_cast<size_t>(length);
  }
  if (f.EVP_CipherFinal_ex(context.get(), out + written, &length) != 1) return LibraryFailure(r_failure);
  written += static_cast<size_t>(length);
  output.resize(written);
  r_result = std::move(output);
  return true;
}
