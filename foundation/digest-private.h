// What the block digests share: byte order helpers, the buffering of updates
// into whole blocks and the Merkle-Damgard padding with the message length.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t KrDigestRotl32(uint32_t value, unsigned bits) { return (value << bits) | (value >> (32 - bits)); }
inline uint32_t KrDigestRotr32(uint32_t value, unsigned bits) { return (value >> bits) | (value << (32 - bits)); }
inline uint64_t KrDigestRotr64(uint64_t value, unsigned bits) { return (value >> bits) | (value << (64 - bits)); }
inline uint64_t KrDigestRotl64(uint64_t value, unsigned bits) {
  return bits == 0 ? value : (value << bits) | (value >> (64 - bits));
}

inline uint32_t KrDigestLoadLE32(const unsigned char *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint32_t KrDigestLoadBE32(const unsigned char *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint64_t KrDigestLoadBE64(const unsigned char *p) {
  return uint64_t(KrDigestLoadBE32(p)) << 32 | KrDigestLoadBE32(p + 4);
}
inline uint64_t KrDigestLoadLE64(const unsigned char *p) {
  return uint64_t(KrDigestLoadLE32(p)) | uint64_t(KrDigestLoadLE32(p + 4)) << 32;
}
inline void KrDigestStoreLE32(unsigned char *p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}
inline void KrDigestStoreBE32(unsigned char *p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}
inline void KrDigestStoreBE64(unsigned char *p, uint64_t value) {
  KrDigestStoreBE32(p, static_cast<uint32_t>(value >> 32));
  KrDigestStoreBE32(p + 4, static_cast<uint32_t>(value));
}
inline void KrDigestStoreLE64(unsigned char *p, uint64_t value) {
  KrDigestStoreLE32(p, static_cast<uint32_t>(value));
  KrDigestStoreLE32(p + 4, static_cast<uint32_t>(value >> 32));
}

// Feeds `count` bytes to a context whose buffer holds `buffered` bytes of an
// unfinished block: whole blocks go to `compress` straight from the input,
// the tail waits in the buffer.
template <unsigned kBlock, typename Compress>
void KrDigestAbsorb(unsigned char *buffer, unsigned buffered, const unsigned char *bytes, uint64_t count,
                    Compress &&compress) {
  if (buffered != 0) {
    unsigned room = kBlock - buffered;
    if (count < room) {
      std::memcpy(buffer + buffered, bytes, count);
      return;
    }
    std::memcpy(buffer + buffered, bytes, room);
    compress(buffer);
    bytes += room;
    count -= room;
  }
  for (; count >= kBlock; bytes += kBlock, count -= kBlock) compress(bytes);
  std::memcpy(buffer, bytes, count);
}

// Ends the message: a 1 bit, zeros up to the length field, and the length
// field itself (`length` holds its bytes, already in the family's order).
template <unsigned kBlock, unsigned kLengthSize, typename Compress>
void KrDigestPad(unsigned char *buffer, unsigned buffered, const unsigned char (&length)[kLengthSize],
                 Compress &&compress) {
  buffer[buffered++] = 0x80;
  if (buffered > kBlock - kLengthSize) {
    std::memset(buffer + buffered, 0, kBlock - buffered);
    compress(buffer);
    buffered = 0;
  }
  std::memset(buffer + buffered, 0, kBlock - kLengthSize - buffered);
  std::memcpy(buffer + kBlock - kLengthSize, length, kLengthSize);
  compress(buffer);
}

// The update and final of the families that count bits in one 64-bit word
// and end with that count big-endian in the last 8 bytes of a length field of
// kLengthSize bytes (SHA-1 and SHA-2).
template <unsigned kBlock, typename Compress>
void KrDigestUpdateCounted(uint64_t &x_bits, unsigned char *buffer, const void *bytes, int64_t count,
                           Compress &&compress) {
  if (count <= 0) return;
  const unsigned buffered = (x_bits >> 3) & (kBlock - 1);
  x_bits += uint64_t(count) << 3;
  KrDigestAbsorb<kBlock>(buffer, buffered, static_cast<const unsigned char *>(bytes), uint64_t(count), compress);
}

template <unsigned kBlock, unsigned kLengthSize, typename Compress>
void KrDigestFinishCounted(uint64_t bits, unsigned char *buffer, Compress &&compress) {
  unsigned char length[kLengthSize] = {};
  KrDigestStoreBE64(length + kLengthSize - 8, bits);
  KrDigestPad<kBlock>(buffer, (bits >> 3) & (kBlock - 1), length, compress);
}
