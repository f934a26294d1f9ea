// A stack's password and passkey. The password is never kept, shown or
// read back as it was given: the stack keeps a random salt and a key
// derived from it by PBKDF2 with HMAC-SHA-256, and a passkey unlocks the
// stack when it derives the same key.
#include <cstring>

#include "engine/objects/stack.h"
#include "engine/script/exec-context.h"
#include "foundation/data.h"
#include "foundation/digest.h"
#include "foundation/system.h"

namespace {

// Slow enough that a guessed password costs something, fast enough for a
// script that sets one.
constexpr uint32_t kRounds = 100000;
constexpr uint32_t kBlock = 64;

// HMAC-SHA-256 keeps the inner and outer states after the padded key, so
// that each round hashes only its own message.
struct Hmac {
  KrSha256Context inner;
  KrSha256Context outer;

  Hmac(const uint8_t *key, uint32_t length) {
    uint8_t block[kBlock] = {};
    if (length > kBlock) {
      KrSha256Context hashed;
      KrSha256Init(hashed, kKrSha256DigestSize);
      KrSha256Update(hashed, key, length);
      KrSha256Final(hashed, block);
    } else if (length != 0) {
      std::memcpy(block, key, length);
    }
    uint8_t pad[kBlock];
    KrSha256Init(inner, kKrSha256DigestSize);
    for (uint32_t index = 0; index < kBlock; ++index) pad[index] = block[index] ^ 0x36;
    KrSha256Update(inner, pad, kBlock);
    KrSha256Init(outer, kKrSha256DigestSize);
    for (uint32_t index = 0; index < kBlock; ++index) pad[index] = block[index] ^ 0x5C;
    KrSha256Update(outer, pad, kBlock);
  }

  void sign(const uint8_t *first, uint32_t first_length, const uint8_t *second, uint32_t second_length,
            uint8_t (&r_mac)[32]) const {
    KrSha256Context context = inner;
    KrSha256Update(context, first, first_length);
    KrSha256Update(context, second, second_length);
    uint8_t inner_digest[32];
    KrSha256Final(context, inner_digest);
    context = outer;
    KrSha256Update(context, inner_digest, sizeof inner_digest);
    KrSha256Final(context, r_mac);
  }
};

// Compares every byte, so the time taken tells nothing of where keys part.
bool SameKey(const uint8_t (&a)[32], const uint8_t (&b)[32]) {
  uint8_t difference = 0;
  for (uint32_t index = 0; index < 32; ++index) difference |= a[index] ^ b[index];
  return difference == 0;
}

// The value's bytes: text as the engine converts it to data.
bool SecretOf(KrExecContext &context, __KrValue *value, KrAutoValue<__KrData> &r_data) {
  if (value == nullptr) return KrDataCreateWithBytes(nullptr, 0, r_data.out());
  return context.convertToData(value, r_data.out());
}

}  // namespace

void KrStackPasswordDeriveKey(const uint8_t *secret, uint32_t secret_length, const uint8_t *salt,
                              uint32_t salt_length, uint32_t rounds, uint8_t (&r_key)[32]) {
  const Hmac hmac(secret, secret_length);
  const uint8_t first_block[4] = {0, 0, 0, 1};
  uint8_t round[32];
  hmac.sign(salt, salt_length, first_block, sizeof first_block, round);
  std::memcpy(r_key, round, sizeof round);
  for (uint32_t index = 1; index < rounds; ++index) {
    hmac.sign(round, sizeof round, nullptr, 0, round);
    for (uint32_t byte = 0; byte < 32; ++byte) r_key[byte] ^= round[byte];
  }
}

void KrStack::setPasswordProp(KrExecContext &context, __KrValue *password) {
  KrAutoValue<__KrData> secret;
  if (!SecretOf(context, password, secret)) {
    context.dropErrorAndFail();
    return;
  }
  const uint32_t length = KrDataGetLength(secret.get());
  if (length == 0) {
    m_password = {};
    return;
  }
  KrAutoValue<__KrData> salt;
  if (!KrSRandomData(sizeof m_password.salt, salt.out()) || KrDataGetLength(salt.get()) != sizeof m_password.salt) {
    context.dropErrorAndFail();
    return;
  }
  KrStackPassword made;
  std::memcpy(made.salt, KrDataGetBytePtr(salt.get()), sizeof made.salt);
  KrStackPasswordDeriveKey(KrDataGetBytePtr(secret.get()), length, made.salt, sizeof made.salt, kRounds, made.key);
  made.is_set = 1;
  made.unlocked = 1;
  m_password = made;
}

void KrStack::setPasskeyProp(KrExecContext &context, __KrValue *passkey) {
  if (m_password.is_set == 0) return;
  KrAutoValue<__KrData> secret;
  if (!SecretOf(context, passkey, secret)) {
    context.dropErrorAndFail();
    return;
  }
  uint8_t key[32];
  KrStackPasswordDeriveKey(KrDataGetBytePtr(secret.get()), KrDataGetLength(secret.get()), m_password.salt,
                           sizeof m_password.salt, kRounds, key);
  m_password.unlocked = SameKey(key, m_password.key) ? 1 : 0;
}
