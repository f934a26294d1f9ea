// SHA-3 (FIPS 202): the Keccak-f[1600] permutation as a sponge, absorbing
// rate-sized blocks of little-endian lanes and padded with the SHA-3 domain
// bits 01 followed by the pad10*1 rule.
#include "foundation/digest-private.h"
#include "foundation/digest.h"

namespace {

constexpr uint64_t kRoundConstants[24] = {
    0x0000000000000001, 0x0000000000008082, 0x800000000000808a, 0x8000000080008000, 0x000000000000808b,
    0x0000000080000001, 0x8000000080008081, 0x8000000000008009, 0x000000000000008a, 0x0000000000000088,
    0x0000000080008009, 0x000000008000000a, 0x000000008000808b, 0x800000000000008b, 0x8000000000008089,
    0x8000000000008003, 0x8000000000008002, 0x8000000000000080, 0x000000000000800a, 0x800000008000000a,
    0x8000000080008081, 0x8000000000008080, 0x0000000080000001, 0x8000000080008008,
};
// The rotation of lane x + 5y in the rho step.
constexpr unsigned kRotations[25] = {0,  1,  62, 28, 27, 36, 44, 6,  55, 20, 3,  10, 43,
                                     25, 39, 41, 45, 15, 21, 8,  18, 2,  61, 56, 14};

void Permute(uint64_t lanes[25]) {
  for (uint64_t constant : kRoundConstants) {
    uint64_t columns[5];
    for (int x = 0; x < 5; ++x)
      columns[x] = lanes[x] ^ lanes[x + 5] ^ lanes[x + 10] ^ lanes[x + 15] ^ lanes[x + 20];
    for (int x = 0; x < 5; ++x) {
      uint64_t theta = columns[(x + 4) % 5] ^ KrDigestRotl64(columns[(x + 1) % 5], 1);
      for (int y = 0; y < 25; y += 5) lanes[x + y] ^= theta;
    }
    uint64_t moved[25];
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y) moved[y + 5 * ((2 * x + 3 * y) % 5)] = KrDigestRotl64(lanes[x + 5 * y], kRotations[x + 5 * y]);
    for (int y = 0; y < 25; y += 5)
      for (int x = 0; x < 5; ++x) lanes[x + y] = moved[x + y] ^ (~moved[(x + 1) % 5 + y] & moved[(x + 2) % 5 + y]);
    lanes[0] ^= constant;
  }
}

void XorByte(uint64_t lanes[25], uint32_t position, unsigned char byte) {
  lanes[position / 8] ^= uint64_t(byte) << (8 * (position % 8));
}

}  // namespace

void KrSha3Init(KrSha3Context &context, uint32_t rate) {
  for (uint64_t &lane : context.lanes) lane = 0;
  context.position = 0;
  context.rate = rate;
  context.finished = false;
}

void KrSha3Update(KrSha3Context &context, const void *bytes, int64_t count) {
  if (count <= 0 || context.finished) return;
  const unsigned char *input = static_cast<const unsigned char *>(bytes);
  // Whole blocks at a block boundary go in a lane at a time.
  for (; context.position == 0 && count >= context.rate; input += context.rate, count -= context.rate) {
    for (uint32_t lane = 0; lane < context.rate / 8; ++lane) context.lanes[lane] ^= KrDigestLoadLE64(input + 8 * lane);
    Permute(context.lanes);
  }
  for (int64_t index = 0; index < count; ++index) {
    XorByte(context.lanes, context.position, input[index]);
    if (++context.position == context.rate) {
      Permute(context.lanes);
      context.position = 0;
    }
  }
}

uint32_t KrSha3DigestSize(const KrSha3Context &context) { return 100 - context.rate / 2; }

void KrSha3Final(KrSha3Context &context, unsigned char *r_digest) {
  if (!context.finished) {
    XorByte(context.lanes, context.position, 0x06);
    XorByte(context.lanes, context.rate - 1, 0x80);
    Permute(context.lanes);
    context.finished = true;
  }
  // Every digest size is below the rate, so one squeeze is enough.
  for (uint32_t index = 0; index < KrSha3DigestSize(context); ++index)
    r_digest[index] = static_cast<unsigned char>(context.lanes[index / 8] >> (8 * (index % 8)));
}
