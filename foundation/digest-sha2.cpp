// SHA-2 (FIPS 180-4): SHA-224 and SHA-256 over 32-bit words and 64-byte
// blocks, SHA-384 and SHA-512 over 64-bit words and 128-byte blocks. The
// shorter digests differ from the longer ones only in their initial values and
// in how much of the final state they write.
#include "foundation/digest-private.h"
#include "foundation/digest.h"

namespace {

// Hashes a message piece by piece in a context that the caller owns. An initialiser loads the
// starting state, each update hands every full block to Compress, and a final pads the last block
// and writes the state out big-endian. One Compress template serves both word sizes, taking its
// word type, tables and shift amounts from the Words struct it is given. Because the chaining
// state lives in the context, an initialiser must run before the first update.
constexpr uint32_t kRounds256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The upper halves of the first 64 entries are the entries of kRounds256: 0x428a2f98d728ae22
// starts with 0x428a2f98. A change to one table that breaks this match is a typing slip.
constexpr uint64_t kRounds512[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817,
};

// These are the low halves of the kInit384 words, while kInit256 holds the high halves of
// kInit512. The separate starting values are why a SHA-224 digest is not simply a shortened
// SHA-256 digest of the same message.
constexpr uint32_t kInit224[8] = {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                                  0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4};
constexpr uint32_t kInit256[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
constexpr uint64_t kInit384[8] = {0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
                                  0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4};
constexpr uint64_t kInit512[8] = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
                                  0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};

// The two word sizes differ only in their constants and the rotation
// amounts of the four sigma functions.
struct Sha256Words {
  using Word = uint32_t;
  static constexpr int kRounds = 64;
  static constexpr const uint32_t *kConstants = kRounds256;
  static constexpr unsigned kBig0[3] = {2, 13, 22}, kBig1[3] = {6, 11, 25};
  // Unlike the kBig rows, the third number here is a plain right shift, not a rotation.
  static constexpr unsigned kSmall0[3] = {7, 18, 3}, kSmall1[3] = {17, 19, 10};
  static uint32_t Load(const unsigned char *p) { return KrDigestLoadBE32(p); }
  static uint32_t Rotr(uint32_t value, unsigned bits) { return KrDigestRotr32(value, bits); }
};

struct Sha512Words {
  using Word = uint64_t;
  static constexpr int kRounds = 80;
  static constexpr const uint64_t *kConstants = kRounds512;
  static constexpr unsigned kBig0[3] = {28, 34, 39}, kBig1[3] = {14, 18, 41};
  static constexpr unsigned kSmall0[3] = {1, 8, 7}, kSmall1[3] = {19, 61, 6};
  static uint64_t Load(const unsigned char *p) { return KrDigestLoadBE64(p); }
  static uint64_t Rotr(uint64_t value, unsigned bits) { return KrDigestRotr64(value, bits); }
};

// Mixes one block into state in place. The block must have 16 readable words, which is 64 bytes
// for Sha256Words and 128 for Sha512Words.
template <typename W>
void Compress(typename W::Word state[8], const unsigned char *block) {
  using Word = typename W::Word;
  auto big = [](Word x, const unsigned (&r)[3]) { return W::Rotr(x, r[0]) ^ W::Rotr(x, r[1]) ^ W::Rotr(x, r[2]); };
  auto small = [](Word x, const unsigned (&r)[3]) { return W::Rotr(x, r[0]) ^ W::Rotr(x, r[1]) ^ (x >> r[2]); };
  Word w[W::kRounds];
  for (int i = 0; i < 16; ++i) w[i] = W::Load(block + sizeof(Word) * i);
  // Each word reaches back as far as 16 places, so the block's own words must be loaded first:
  // w[16] is built from w[0], w[1], w[9] and w[14]. The sums are meant to wrap at the word size,
  // which unsigned arithmetic guarantees.
  for (int i = 16; i < W::kRounds; ++i)
    w[i] = w[i - 16] + small(w[i - 15], W::kSmall0) + w[i - 7] + small(w[i - 2], W::kSmall1);
  // The rounds work on a copy because the old state is still needed for the addition at the end.
  Word v[8];
  for (int i = 0; i < 8; ++i) v[i] = state[i];
  for (int i = 0; i < W::kRounds; ++i) {
    // Each bit of v[4] selects the matching bit of v[5] when it is 1 and of v[6] when it is 0.
    Word choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
    // Both sums have to be taken before the shift below, which overwrites v[7] and moves all the
    // others.
    Word t1 = v[7] + big(v[4], W::kBig1) + choose + W::kConstants[i] + w[i];
    Word majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
    Word t2 = big(v[0], W::kBig0) + majority;
    // Running downwards reads each word before it is overwritten. Running upwards would spread
    // v[0] through the whole array.
    for (int j = 7; j > 0; --j) v[j] = v[j - 1];
    // After the shift v[4] holds the former v[3], so this adds t1 to that word. The former v[0] is
    // already kept in v[1] and can be replaced.
    v[4] += t1;
    v[0] = t1 + t2;
  }
  // Adding the old state back makes the step one-way; the rounds alone could be run in reverse.
  for (int i = 0; i < 8; ++i) state[i] += v[i];
}

}  // namespace

void KrSha256Init(KrSha256Context &context, uint32_t digest_size) {
  // The stored size is normalised to 28 or 32, so it always agrees with the initial values. Asking
  // for 20 gives SHA-256, and the final then writes 32 bytes.
  context.digest_size = digest_size == kKrSha224DigestSize ? kKrSha224DigestSize : kKrSha256DigestSize;
  const uint32_t *init = context.digest_size == kKrSha224DigestSize ? kInit224 : kInit256;
  for (int i = 0; i < 8; ++i) context.state[i] = init[i];
  context.count = 0;
}

void KrSha256Update(KrSha256Context &context, const void *bytes, int64_t count) {
  KrDigestUpdateCounted<64>(context.count, context.buffer, bytes, count,
                            [&](const unsigned char *block) { Compress<Sha256Words>(context.state, block); });
}

void KrSha256Final(KrSha256Context &context, unsigned char *r_digest) {
  // The second argument is the length field in bytes. With the one marker byte, a tail of 55 bytes
  // still fits (55 + 1 + 8 = 64), while 56 takes an extra block.
  KrDigestFinishCounted<64, 8>(context.count, context.buffer,
                               [&](const unsigned char *block) { Compress<Sha256Words>(context.state, block); });
  // SHA-224 writes 28 / 4 = 7 words and leaves out the eighth; SHA-256 writes all 8.
  for (uint32_t i = 0; i < context.digest_size / 4; ++i) KrDigestStoreBE32(r_digest + 4 * i, context.state[i]);
}

void KrSha512Init(KrSha512Context &context, uint32_t digest_size) {
  // Any size but 48 becomes 64, even 28 or 32, so the output buffer must then hold 64 bytes.
  context.digest_size = digest_size == kKrSha384DigestSize ? kKrSha384DigestSize : kKrSha512DigestSize;
  const uint64_t *init = context.digest_size == kKrSha384DigestSize ? kInit384 : kInit512;
  for (int i = 0; i < 8; ++i) context.state[i] = init[i];
  context.count = 0;
}

void KrSha512Update(KrSha512Context &context, const void *bytes, int64_t count) {
  KrDigestUpdateCounted<128>(context.count, context.buffer, bytes, count,
                             [&](const unsigned char *block) { Compress<Sha512Words>(context.state, block); });
}

// The length field is 128 bits; its high half is always zero here.
void KrSha512Final(KrSha512Context &context, unsigned char *r_digest) {
  KrDigestFinishCounted<128, 16>(context.count, context.buffer,
                                 [&](const unsigned char *block) { Compress<Sha512Words>(context.state, block); });
  // SHA-384 writes 48 / 8 = 6 of the 8 state words.
  for (uint32_t i = 0; i < context.digest_size / 8; ++i) KrDigestStoreBE64(r_digest + 8 * i, context.state[i]);
}
