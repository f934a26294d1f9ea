// Fixed-width integers and doubles on streams, most significant byte first
// whatever the platform's own order.
#include "foundation/stream.h"

#include <bit>
#include <type_traits>

namespace {

// Fills a local buffer first, so a short or failed read leaves r_value as it was. The width comes
// from T alone, and each public reader below picks it through the type of its out argument.
template <typename T>
bool ReadBigEndian(__KrStream *stream, T &r_value) {
  unsigned char bytes[sizeof(T)];
  if (!KrStreamRead(stream, bytes, sizeof(T))) return false;
  std::make_unsigned_t<T> bits = 0;
  // The first byte read ends up highest: 0x12 then 0x34 gives 0x12, then 0x1234. Narrow types are
  // promoted to int for the shift, hence the cast back to the unsigned type.
  for (unsigned char byte : bytes) bits = static_cast<std::make_unsigned_t<T>>((bits << 8) | byte);
  // Two's complement carries the sign over: the bytes FF FE make 0xFFFE, which as an int16_t is
  // -2.
  r_value = static_cast<T>(bits);
  return true;
}

template <typename T>
bool WriteBigEndian(__KrStream *stream, T value) {
  // Works on the unsigned counterpart so that the right shifts below bring in zeros instead of
  // copies of the sign bit.
  auto bits = static_cast<std::make_unsigned_t<T>>(value);
  unsigned char bytes[sizeof(T)];
  // Fills from the last byte back, as the low byte is taken first: 0x1234 puts 0x34 in bytes[1],
  // then 0x12 in bytes[0]. The test comes before the decrement, so the unsigned index ends the
  // loop without indexing below zero.
  for (size_t i = sizeof(T); i-- > 0;) {
    bytes[i] = static_cast<unsigned char>(bits & 0xFFu);
    bits = static_cast<std::make_unsigned_t<T>>(bits >> 8);
  }
  return KrStreamWrite(stream, bytes, sizeof(T));
}

}  // namespace

bool KrStreamReadUInt8(__KrStream *stream, uint8_t &r_value) { return ReadBigEndian(stream, r_value); }
bool KrStreamReadInt8(__KrStream *stream, int8_t &r_value) { return ReadBigEndian(stream, r_value); }
bool KrStreamReadUInt16(__KrStream *stream, uint16_t &r_value) { return ReadBigEndian(stream, r_value); }
bool KrStreamReadInt16(__KrStream *stream, int16_t &r_value) { return ReadBigEndian(stream, r_value); }
bool KrStreamReadUInt32(__KrStream *stream, uint32_t &r_value) { return ReadBigEndian(stream, r_value); }
bool KrStreamReadInt32(__KrStream *stream, int32_t &r_value) { return ReadBigEndian(stream, r_value); }
bool KrStreamReadUInt64(__KrStream *stream, uint64_t &r_value) { return ReadBigEndian(stream, r_value); }
bool KrStreamReadInt64(__KrStream *stream, int64_t &r_value) { return ReadBigEndian(stream, r_value); }

bool KrStreamReadDouble(__KrStream *stream, double &r_value) {
  uint64_t bits;
  if (!ReadBigEndian(stream, bits)) return false;
  // Reinterprets the bits instead of converting the number, so negative zero and infinities come
  // through intact.
  r_value = std::bit_cast<double>(bits);
  return true;
}

bool KrStreamWriteUInt8(__KrStream *stream, uint8_t value) { return WriteBigEndian(stream, value); }
bool KrStreamWriteInt8(__KrStream *stream, int8_t value) { return WriteBigEndian(stream, value); }
bool KrStreamWriteUInt16(__KrStream *stream, uint16_t value) { return WriteBigEndian(stream, value); }
bool KrStreamWriteInt16(__KrStream *stream, int16_t value) { return WriteBigEndian(stream, value); }
bool KrStreamWriteUInt32(__KrStream *stream, uint32_t value) { return WriteBigEndian(stream, value); }
bool KrStreamWriteInt32(__KrStream *stream, int32_t value) { return WriteBigEndian(stream, value); }
bool KrStreamWriteUInt64(__KrStream *stream, uint64_t value) { return WriteBigEndian(stream, value); }
bool KrStreamWriteInt64(__KrStream *stream, int64_t value) { return WriteBigEndian(stream, value); }

// 1.0 goes out as 3F F0 followed by six zero bytes, which KrStreamReadDouble turns back into 1.0.
bool KrStreamWriteDouble(__KrStream *stream, double value) {
  return WriteBigEndian(stream, std::bit_cast<uint64_t>(value));
}
