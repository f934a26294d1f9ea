// The cache's hash in steps, inline: the text cache hashes a key on every
// measuring, where the calls alone would cost a good part of the hash.
// Sixteen bytes a step through one wide multiply: keys are texts of a word
// or a few, so a hash a byte at a time would cost more than the probe.
#pragma once

#include <cstdint>
#include <cstring>

namespace KrGCacheHashing {

constexpr uint64_t kMixers[] = {0x9E3779B97F4A7C15u, 0xA0761D6478BD642Fu, 0xE7037ED1A0B428DBu, 0x8EBC6AF09C88C6E3u};

inline uint64_t Load(const uint8_t *bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

inline uint32_t Load32(const uint8_t *bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  return word;
}

// The two halves of the full product folded together.
inline uint64_t Mix(uint64_t a, uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return uint64_t(product) ^ uint64_t(product >> 64);
}

}  // namespace KrGCacheHashing

// The bytes from a seed, words folded in, then the 32-bit hash.
inline uint64_t KrGCacheHashBytes(uint64_t seed, const uint8_t *bytes, uint32_t length) {
  using namespace KrGCacheHashing;
  seed ^= kMixers[0] ^ length;
  uint32_t left = length;
  for (; left > 16; bytes += 16, left -= 16) seed = Mix(Load(bytes) ^ kMixers[1], Load(bytes + 8) ^ seed);
  // The last bytes are read in overlapping loads, never copied to the stack
  // and read back, where the wide load would wait for the narrow stores.
  // From 4 to 16 bytes, four 4-byte words placed by the length; below 4, the
  // first, middle and last bytes. Both are read, from a block of zeros in
  // place of a text too short for them, and one is kept by a mask: a
  // word's length changes from key to key, and branches between the lengths
  // mispredicted at about every key.
  static const uint8_t kZeros[16] = {};
  const uint64_t wide = 0 - uint64_t(left >= 4), some = 0 - uint64_t(left > 0);
  const uint8_t *words = reinterpret_cast<const uint8_t *>((reinterpret_cast<uintptr_t>(bytes) & wide) |
                                                           (reinterpret_cast<uintptr_t>(kZeros) & ~wide));
  const uint32_t span = (left & uint32_t(wide)) | (4 & ~uint32_t(wide)), step = (span >> 3) << 2;
  const uint8_t *ends = reinterpret_cast<const uint8_t *>((reinterpret_cast<uintptr_t>(bytes) & some) |
                                                          (reinterpret_cast<uintptr_t>(kZeros) & ~some));
  const uint32_t last = (left - 1) & uint32_t(some);
  const uint64_t few = uint64_t(ends[0]) << 16 | uint64_t(ends[(last + 1) / 2]) << 8 | ends[last];
  const uint64_t first = ((uint64_t(Load32(words)) << 32 | Load32(words + span - 4)) & wide) | (few & ~wide);
  const uint64_t second = (uint64_t(Load32(words + step)) << 32 | Load32(words + span - 4 - step)) & wide;
  return Mix(first ^ kMixers[2], second ^ seed);
}

inline uint64_t KrGCacheHashWords(uint64_t state, uint64_t first, uint64_t second) {
  using namespace KrGCacheHashing;
  return Mix(first ^ state ^ kMixers[1], second ^ kMixers[2]);
}

inline uint32_t KrGCacheHashFinish(uint64_t state) {
  using namespace KrGCacheHashing;
  return uint32_t(Mix(state ^ kMixers[1], kMixers[3]));
}
