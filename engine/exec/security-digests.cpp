// Message digests for scripts: the table of algorithm names and the three
// digest functions over it, hashing with the foundation's digest contexts.
#include "engine/exec/security-digests.h"

#include <cstring>

#include "engine/runtime/engine-globals.h"
#include "foundation/data.h"
#include "foundation/digest.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

using DigestFunction = void (*)(const unsigned char *bytes, int64_t count, unsigned char *r_digest);

// Computes digests through a table whose rows pair a name and an output size with an instance of
// Hash, which wraps one family's init, update and final steps in a common signature. The MD5 and
// SHA-1 functions pick their rows by position, while the general one searches by name; all of them
// finish in Digest.
template <typename Context, auto Init, auto Update, auto Final, uint32_t kParameter>
void Hash(const unsigned char *bytes, int64_t count, unsigned char *r_digest) {
  Context context;
  // Zero marks families whose Init takes the context alone. The choice is made at compile time
  // because the call that does not fit Init would not compile.
  if constexpr (kParameter == 0)
    Init(context);
  else
    Init(context, kParameter);
  Update(context, bytes, count);
  Final(context, r_digest);
}

struct DigestAlgorithm {
  const char *name;
  // The number of bytes in the digest. SHA-3 rows derive it from the rate, which is 200 bytes less
  // twice the digest: for SHA3-256 the rate is 136, and 100 - 136 / 2 gives 32.
  uint32_t size;
  DigestFunction digest;
};

// Searched in order; names compare byte for byte with the lower-cased name.
constexpr DigestAlgorithm kKrDigestAlgorithms[] = {
    {"md5", kKrMd5DigestSize, Hash<KrMd5Context, KrMd5Init, KrMd5Update, KrMd5Final, 0>},
    {"sha-1", kKrSha1DigestSize, Hash<KrSha1Context, KrSha1Init, KrSha1Update, KrSha1Final, 0>},
    {"sha-224", kKrSha224DigestSize,
     Hash<KrSha256Context, KrSha256Init, KrSha256Update, KrSha256Final, kKrSha224DigestSize>},
    {"sha-256", kKrSha256DigestSize,
     Hash<KrSha256Context, KrSha256Init, KrSha256Update, KrSha256Final, kKrSha256DigestSize>},
    {"sha-384", kKrSha384DigestSize,
     Hash<KrSha512Context, KrSha512Init, KrSha512Update, KrSha512Final, kKrSha384DigestSize>},
    {"sha-512", kKrSha512DigestSize,
     Hash<KrSha512Context, KrSha512Init, KrSha512Update, KrSha512Final, kKrSha512DigestSize>},
    {"sha3-224", 100 - kKrSha3_224Rate / 2, Hash<KrSha3Context, KrSha3Init, KrSha3Update, KrSha3Final, kKrSha3_224Rate>},
    {"sha3-256", 100 - kKrSha3_256Rate / 2, Hash<KrSha3Context, KrSha3Init, KrSha3Update, KrSha3Final, kKrSha3_256Rate>},
    {"sha3-384", 100 - kKrSha3_384Rate / 2, Hash<KrSha3Context, KrSha3Init, KrSha3Update, KrSha3Final, kKrSha3_384Rate>},
    {"sha3-512", 100 - kKrSha3_512Rate / 2, Hash<KrSha3Context, KrSha3Init, KrSha3Update, KrSha3Final, kKrSha3_512Rate>},
};

bool Digest(KrExecContext &context, const DigestAlgorithm &algorithm, __KrData *data, __KrData *&r_digest) {
  // Must be large enough for every row of the table; only the row's own size is copied out.
  unsigned char digest[kKrDigestMaxSize];
  algorithm.digest(KrDataGetBytePtr(data), KrDataGetLength(data), digest);
  return KrDataCreateWithBytes(digest, algorithm.size, r_digest) || context.dropErrorAndFail();
}

// Null stands for an unknown name and for a failed conversion alike.
const DigestAlgorithm *FindAlgorithm(__KrString *name) {
  KrAutoValue<__KrString> lowered;
  // Lowercasing works in place, so it is done on a copy and the caller's name stays as it is.
  if (!KrStringMutableCopy(name, lowered.out()) || !KrStringLowercase(lowered.get(), KrBasicLocale)) return nullptr;
  char *chars;
  uint32_t count;
  if (!KrStringConvertToNative(lowered.get(), chars, count)) return nullptr;
  const DigestAlgorithm *found = nullptr;
  // Lengths are compared first, so memcmp stays within both texts and a prefix does not match.
  // "SHA-256" is found as "sha-256", but "sha256" is not. The loop breaks instead of returning so
  // that chars is freed below.
  for (const DigestAlgorithm &algorithm : kKrDigestAlgorithms)
    if (std::strlen(algorithm.name) == count && std::memcmp(algorithm.name, chars, count) == 0) {
      found = &algorithm;
      break;
    }
  KrMemoryDeallocate(chars);
  return found;
}

}  // namespace

bool KrSecurityEvalMd5Digest(KrExecContext &context, __KrData *data, __KrData *&r_digest) {
  // Relies on md5 being the first row and, in the next function, sha-1 the second; reordering the
  // table would change what both compute.
  return Digest(context, kKrDigestAlgorithms[0], data, r_digest);
}

bool KrSecurityEvalSha1Digest(KrExecContext &context, __KrData *data, __KrData *&r_digest) {
  return Digest(context, kKrDigestAlgorithms[1], data, r_digest);
}

bool KrSecurityEvalMessageDigest(KrExecContext &context, __KrData *data, __KrString *algorithm, __KrData *&r_digest) {
  const DigestAlgorithm *found = FindAlgorithm(algorithm);
  if (found == nullptr) return context.dropErrorAndFail();
  return Digest(context, *found, data, r_digest);
}
