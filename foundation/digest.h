// Message digests: MD5, SHA-1, SHA-224/256, SHA-384/512 and the SHA-3 family,
// each a context made by an initialiser, fed by updates and ended by a final
// that writes the digest as raw bytes. The engine's digest functions, name-
// based identifiers, the project capsule check and the single-instance
// relaunch all hash through these.
//
// An update with a count of 0 or less changes nothing. A final ends the
// context: it must be initialised again before it hashes anything else, except
// for SHA-3, whose context ignores updates after its final and answers the
// same digest to a second final.
#pragma once

#include <cstdint>

constexpr uint32_t kKrMd5DigestSize = 16;
constexpr uint32_t kKrSha1DigestSize = 20;
constexpr uint32_t kKrSha224DigestSize = 28;
constexpr uint32_t kKrSha256DigestSize = 32;
constexpr uint32_t kKrSha384DigestSize = 48;
constexpr uint32_t kKrSha512DigestSize = 64;
// The largest digest of any family, for buffers that take any of them.
constexpr uint32_t kKrDigestMaxSize = 64;

struct KrMd5Context {
  uint32_t count[2];  // bits fed so far, low word first
  uint32_t state[4];
  unsigned char buffer[64];
};

struct KrSha1Context {
  uint32_t state[5];
  uint64_t count;  // bits
  unsigned char buffer[64];
};

struct KrSha256Context {
  uint32_t state[8];
  uint64_t count;  // bits
  unsigned char buffer[64];
  uint32_t digest_size;  // 28 or 32
};

struct KrSha512Context {
  uint64_t state[8];
  uint64_t count;  // bits; messages never reach 2^64 bits
  unsigned char buffer[128];
  uint32_t digest_size;  // 48 or 64
};

// The SHA-3 rates in bytes; the digest is 100 - rate / 2 bytes.
constexpr uint32_t kKrSha3_224Rate = 144;
constexpr uint32_t kKrSha3_256Rate = 136;
constexpr uint32_t kKrSha3_384Rate = 104;
constexpr uint32_t kKrSha3_512Rate = 72;

struct KrSha3Context {
  uint64_t lanes[25];
  uint32_t position;  // bytes absorbed into the current block
  uint32_t rate;
  bool finished;
};

void KrMd5Init(KrMd5Context &context);
void KrMd5Update(KrMd5Context &context, const void *bytes, int64_t count);
void KrMd5Final(KrMd5Context &context, unsigned char r_digest[kKrMd5DigestSize]);
// The digest of what was fed so far; the context goes on unchanged.
void KrMd5Peek(const KrMd5Context &context, unsigned char r_digest[kKrMd5DigestSize]);
void KrMd5Digest(const void *bytes, int64_t count, unsigned char r_digest[kKrMd5DigestSize]);

void KrSha1Init(KrSha1Context &context);
void KrSha1Update(KrSha1Context &context, const void *bytes, int64_t count);
void KrSha1Final(KrSha1Context &context, unsigned char r_digest[kKrSha1DigestSize]);

// digest_size 28 makes SHA-224, anything else SHA-256.
void KrSha256Init(KrSha256Context &context, uint32_t digest_size);
void KrSha256Update(KrSha256Context &context, const void *bytes, int64_t count);
// Writes context.digest_size bytes.
void KrSha256Final(KrSha256Context &context, unsigned char *r_digest);

// digest_size 48 makes SHA-384, anything else SHA-512.
void KrSha512Init(KrSha512Context &context, uint32_t digest_size);
void KrSha512Update(KrSha512Context &context, const void *bytes, int64_t count);
void KrSha512Final(KrSha512Context &context, unsigned char *r_digest);

// rate is one of the kKrSha3_*Rate values.
void KrSha3Init(KrSha3Context &context, uint32_t rate);
void KrSha3Update(KrSha3Context &context, const void *bytes, int64_t count);
// Writes 100 - rate / 2 bytes.
void KrSha3Final(KrSha3Context &context, unsigned char *r_digest);
uint32_t KrSha3DigestSize(const KrSha3Context &context);
