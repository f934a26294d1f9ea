// SHA-1 (FIPS 180-4): eighty steps over 64-byte blocks, words and the length
// big-endian.
#include "foundation/digest-private.h"
#include "foundation/digest.h"

namespace {

// Computes SHA-1 digests of messages fed in pieces. The context holds the five-word state, the
// count and the unfinished block; the shared counted helpers do the buffering and padding and call
// Compress for each full block. Initialise before the first update, and again after finishing to
// start another message.
void Compress(uint32_t state[5], const unsigned char *block) {
  uint32_t words[80];
  for (int i = 0; i < 16; ++i) words[i] = KrDigestLoadBE32(block + 4 * i);
  // Must run upwards, since from word 19 on the inputs are themselves expanded words: word 19 uses
  // word 16.
  for (int i = 16; i < 80; ++i) words[i] = KrDigestRotl32(words[i - 3] ^ words[i - 8] ^ words[i - 14] ^ words[i - 16], 1);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int step = 0; step < 80; ++step) {
    uint32_t mix, constant;
    if (step < 20) {
      mix = (b & c) | (~b & d);
      constant = 0x5a827999;
    } else if (step < 40) {
      mix = b ^ c ^ d;
      constant = 0x6ed9eba1;
    } else if (step < 60) {
      // Each bit takes the value that at least two of b, c and d share.
      mix = (b & c) | (b & d) | (c & d);
      constant = 0x8f1bbcdc;
    } else {
      mix = b ^ c ^ d;
      constant = 0xca62c1d6;
    }
    uint32_t next = KrDigestRotl32(a, 5) + mix + e + constant + words[step];
    e = d;
    d = c;
    c = KrDigestRotl32(b, 30);
    b = a;
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

}  // namespace

void KrSha1Init(KrSha1Context &context) {
  context.state[0] = 0x67452301;
  context.state[1] = 0xefcdab89;
  context.state[2] = 0x98badcfe;
  context.state[3] = 0x10325476;
  context.state[4] = 0xc3d2e1f0;
  context.count = 0;
}

void KrSha1Update(KrSha1Context &context, const void *bytes, int64_t count) {
  KrDigestUpdateCounted<64>(context.count, context.buffer, bytes, count,
                            [&](const unsigned char *block) { Compress(context.state, block); });
}

void KrSha1Final(KrSha1Context &context, unsigned char r_digest[kKrSha1DigestSize]) {
  // The count is already in bits, so 3 message bytes store a length of 24.
  KrDigestFinishCounted<64, 8>(context.count, context.buffer,
                               [&](const unsigned char *block) { Compress(context.state, block); });
  for (int i = 0; i < 5; ++i) KrDigestStoreBE32(r_digest + 4 * i, context.state[i]);
}
