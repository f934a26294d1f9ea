// MD5 (RFC 1321): four rounds of sixteen steps over 64-byte blocks, words and
// the length little-endian.
#include "foundation/digest-private.h"
#include "foundation/digest.h"

namespace {

// Computes MD5 digests, either in one call or from a message fed in pieces. The context carries
// everything between calls: the chaining state, the message length in bits as two 32-bit halves
// (low half first), and the bytes of an unfinished block. Updates pass whole blocks to Compress
// and keep the tail; finishing pads that tail, compresses it and writes out the state. A context
// must be initialised before its first update, and again after finishing if it is to hash another
// message.
constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// Rows are rounds and columns repeat every four steps: step 21 is in round 1, column 1, and
// rotates by 9. No entry is 0, which KrDigestRotl32 could not take, as it would shift by 32.
constexpr unsigned kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void Compress(uint32_t state[4], const unsigned char *block) {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = KrDigestLoadLE32(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (unsigned step = 0; step < 64; ++step) {
    unsigned round = step / 16;
    uint32_t mix;
    unsigned word;
    switch (round) {
      case 0:
        mix = (b & c) | (~b & d);
        word = step;
        break;
      case 1:
        mix = (d & b) | (~d & c);
        // The factors 5, 3 and 7 are odd, so each round uses all sixteen words once, in its own
        // order. Here steps 16, 17 and 18 read words 1, 6 and 11.
        word = (5 * step + 1) % 16;
        break;
      case 2:
        mix = b ^ c ^ d;
        word = (3 * step + 5) % 16;
        break;
      default:
        mix = c ^ (b | ~d);
        word = (7 * step) % 16;
        break;
    }
    uint32_t next = b + KrDigestRotl32(a + mix + kSines[step] + words[word], kShifts[round][step % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  // The block's result is added to the incoming state, not stored over it, which chains the blocks
  // together.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

// Bits become bytes, modulo 64: after 70 bytes the count is 560, and 6 bytes wait in the buffer.
// The high half only adds multiples of 64 bytes.
unsigned Buffered(const KrMd5Context &context) { return (context.count[0] >> 3) & 63; }

}  // namespace

void KrMd5Init(KrMd5Context &context) {
  context.count[0] = context.count[1] = 0;
  context.state[0] = 0x67452301;
  context.state[1] = 0xefcdab89;
  context.state[2] = 0x98badcfe;
  context.state[3] = 0x10325476;
}

void KrMd5Update(KrMd5Context &context, const void *bytes, int64_t count) {
  if (count <= 0) return;
  // Must be read before the count moves on, since it is derived from it.
  unsigned buffered = Buffered(context);
  // Joining the halves carries between them: 0xfffffff8 in the low half plus one byte gives low 0,
  // high 1.
  uint64_t bits = (uint64_t(context.count[1]) << 32 | context.count[0]) + (uint64_t(count) << 3);
  context.count[0] = static_cast<uint32_t>(bits);
  context.count[1] = static_cast<uint32_t>(bits >> 32);
  KrDigestAbsorb<64>(context.buffer, buffered, static_cast<const unsigned char *>(bytes), uint64_t(count),
                     [&](const unsigned char *block) { Compress(context.state, block); });
}

void KrMd5Final(KrMd5Context &context, unsigned char r_digest[kKrMd5DigestSize]) {
  unsigned char length[8];
  KrDigestStoreLE32(length, context.count[0]);
  KrDigestStoreLE32(length + 4, context.count[1]);
  KrDigestPad<64>(context.buffer, Buffered(context), length,
                  [&](const unsigned char *block) { Compress(context.state, block); });
  for (int i = 0; i < 4; ++i) KrDigestStoreLE32(r_digest + 4 * i, context.state[i]);
}

void KrMd5Peek(const KrMd5Context &context, unsigned char r_digest[kKrMd5DigestSize]) {
  // Finishing compresses padding into the state, so it works on a copy and the running hash can go
  // on.
  KrMd5Context copy = context;
  KrMd5Final(copy, r_digest);
}

void KrMd5Digest(const void *bytes, int64_t count, unsigned char r_digest[kKrMd5DigestSize]) {
  KrMd5Context context;
  KrMd5Init(context);
  KrMd5Update(context, bytes, count);
  KrMd5Final(context, r_digest);
}
