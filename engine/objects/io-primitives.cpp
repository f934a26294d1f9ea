// The fixed-width stream primitives, compact lengths, colours, lines, and the
// Macintosh-to-native table of older stack files.
#include <cstring>

#include "engine/objects/byte-order.h"
#include "engine/objects/io.h"
#include "engine/runtime/mode-hooks.h"
#include "foundation/data.h"
#include "foundation/memory.h"

// Reads and writes the basic pieces of a stream: integers, floating-point numbers, compact
// lengths, colours, lines and blocks. Fixed-width values pass through one byte reader and one byte
// writer, which reduce whatever the stream reports to success or error. Integers wider than a byte
// are also swapped when KrSwapByteOrder is set, and compact lengths and colours are built from
// those 16-bit calls. The line and remaining-data readers instead use a call that may return fewer
// bytes than asked for.
uint8_t KrReadingMacCharset = 0;

namespace {

// Indexed by the Macintosh byte; rows 0x20 to 0x7F are the identity.
constexpr uint8_t kMacToNativeLow[32] = {
    0x00, 0x8A, 0x9A, 0xA6, 0xAD, 0xB2, 0xB3, 0xB9, 0x08, 0x09, 0x0A, 0xBC, 0xBD, 0x0D, 0xBE, 0xD0,
    0xD7, 0xDD, 0xDE, 0xF0, 0xFD, 0xFE, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};
// Index 0 stands for byte 0x80, so a lookup must subtract 0x80 first.
constexpr uint8_t kMacToNativeHigh[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x0E, 0xC6, 0xD8,
    0x0F, 0xB1, 0x10, 0x11, 0xA5, 0xB5, 0x12, 0x13, 0x14, 0x15, 0x16, 0xAA, 0xBA, 0x17, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0x18, 0x83, 0x19, 0x1B, 0xAB, 0xBB, 0x85, 0xA0, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0x96, 0x97, 0x93, 0x94, 0x91, 0x92, 0xF7, 0x1C, 0xFF, 0x9F, 0x1D, 0xA4, 0x8B, 0x9B, 0x1E, 0x1F,
    0x87, 0xB7, 0x82, 0x84, 0x89, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0x80, 0xD2, 0xDA, 0xDB, 0xD9, 0x81, 0x88, 0x98, 0xAF, 0x8D, 0x8E, 0x8F, 0xB8, 0x90, 0x9D, 0x9E};

// The bytes go into a local first, so r_value keeps its old content when the read fails.
template <typename T>
KrIOStatus ReadInteger(T &r_value, KrStream *stream) {
  T value;
  KrIOStatus status = KrIOReadBytes(&value, sizeof(T), stream);
  if (status != kKrIOStatusSuccess) return status;
  r_value = KrSwapByteOrder ? KrByteSwapped(value) : value;
  return kKrIOStatusSuccess;
}

// The value is passed by copy, so swapping it in place does not affect the caller.
template <typename T>
KrIOStatus WriteInteger(T value, KrStream *stream) {
  if (KrSwapByteOrder) value = KrByteSwapped(value);
  return KrIOWriteBytes(&value, sizeof(T), 1, stream);
}

}  // namespace

// Both tables map one byte to one byte, so the text is converted in place and its length stays the
// same. Running it twice over the same buffer would convert the converted bytes again.
void KrCharsetMacToNative(char *buffer, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    // Plain char may be signed, and a byte from 0x80 up would then be negative, pass the test
    // below 0x20 and index before the table.
    uint8_t byte = static_cast<uint8_t>(buffer[i]);
    if (byte < 0x20) buffer[i] = static_cast<char>(kMacToNativeLow[byte]);
    else if (byte >= 0x80) buffer[i] = static_cast<char>(kMacToNativeHigh[byte - 0x80]);
  }
}

KrIOStatus KrIOReadBytes(void *buffer, uint32_t count, KrStream *stream) {
  // The abort flag is tested on each call, so a long load stops at its next read.
  if (buffer == nullptr || stream == nullptr || KrAbortRequested) return kKrIOStatusError;
  // An end of stream counts as an error here, because a fixed-width value cut short is unusable.
  return KrModeStreamReadExact(buffer, count, stream) == kKrIOStatusSuccess ? kKrIOStatusSuccess : kKrIOStatusError;
}

// Each piece is read through KrIOReadBytes, so the abort test applies between pieces as well.
KrIOStatus KrIOReadCounted(uint32_t count, KrStream *stream, void *&r_block) {
  return KrStreamReadInSteps(
      count, [stream](void *bytes, uint32_t length) { return KrIOReadBytes(bytes, length, stream); }, r_block);
}

KrIOStatus KrIOWriteBytes(const void *buffer, uint32_t item_size, uint32_t item_count, KrStream *stream) {
  // Multiplied in 64 bits: 65536 items of 65536 bytes would wrap to 0 in 32 bits and pass as a
  // successful empty write.
  const uint64_t count = uint64_t(item_size) * item_count;
  if (count > UINT32_MAX) return kKrIOStatusError;
  return KrModeStreamWrite(buffer, uint32_t(count), stream) == kKrIOStatusSuccess ? kKrIOStatusSuccess
                                                                                  : kKrIOStatusError;
}

KrIOStatus KrIOReadRemainingData(KrStream *stream, __KrData *&r_data) {
  uint64_t position = KrStreamGetPosition(stream);
  uint64_t length = KrStreamGetLength(stream);
  // A position at or past the end gives 0 instead of a wrapped, huge count. The buffer then stays
  // null and an empty data value is made.
  uint32_t count = length > position ? static_cast<uint32_t>(length - position) : 0;
  void *buffer = nullptr;
  if (count > 0 && !KrMemoryAllocate(count, buffer)) return kKrIOStatusError;
  uint32_t read = 0;
  if (count > 0) KrStreamReadSome(buffer, count, stream, read);
  // Only what could be read is part of the data.
  if (!KrDataCreateWithBytesAndRelease(buffer, read, r_data)) {
    // The data value takes the buffer over only when it is created, so on failure it is freed
    // here.
    KrMemoryDeallocate(buffer);
    return kKrIOStatusError;
  }
  return kKrIOStatusSuccess;
}

// Reads up to count bytes as a block, cuts the text at the first newline after any leading ones,
// and moves the stream back to just past it.
KrIOStatus KrIOReadLine(char *buffer, uint32_t count, KrStream *stream) {
  if (buffer == nullptr || count == 0) return kKrIOStatusError;
  uint32_t read = 0;
  KrIOStatus status = KrStreamReadSome(buffer, count, stream, read);
  if (status == kKrIOStatusError) return kKrIOStatusError;
  // Only a read error fails, so callers cannot tell the end of the stream from an empty line by
  // the status.
  if (read == 0) {
    // Nothing left: an empty line.
    buffer[0] = '\0';
    return kKrIOStatusSuccess;
  }
  buffer[read - 1] = '\0';
  // Leading newlines are stepped over in the search but stay at the front of the buffer.
  uint32_t start = 0;
  while (start < read - 1 && buffer[start] == '\n') ++start;
  for (uint32_t i = start; i < read - 1; ++i) {
    if (buffer[i] != '\n') continue;
    buffer[i] = '\0';
    // If 10 bytes were read and the newline is at index 3, the stream goes back 10 - 4 = 6 bytes,
    // and the next read starts right after the newline.
    int64_t back = static_cast<int64_t>(read) - static_cast<int64_t>(i + 1);
    if (back > 0 && KrStreamSeekBy(stream, -back) != kKrIOStatusSuccess) return kKrIOStatusError;
    break;
  }
  return kKrIOStatusSuccess;
}

// Single bytes have no byte order, so they skip the swapping helper.
KrIOStatus KrIOReadUInt8(uint8_t &r_value, KrStream *stream) { return KrIOReadBytes(&r_value, 1, stream); }
KrIOStatus KrIOReadInt8(int8_t &r_value, KrStream *stream) { return KrIOReadBytes(&r_value, 1, stream); }
KrIOStatus KrIOReadUInt16(uint16_t &r_value, KrStream *stream) { return ReadInteger(r_value, stream); }
KrIOStatus KrIOReadInt16(int16_t &r_value, KrStream *stream) { return ReadInteger(r_value, stream); }
KrIOStatus KrIOReadUInt32(uint32_t &r_value, KrStream *stream) { return ReadInteger(r_value, stream); }
KrIOStatus KrIOReadInt32(int32_t &r_value, KrStream *stream) { return ReadInteger(r_value, stream); }
KrIOStatus KrIOReadFloat64(double &r_value, KrStream *stream) { return KrIOReadBytes(&r_value, 8, stream); }

KrIOStatus KrIOWriteUInt8(uint8_t value, KrStream *stream) { return KrIOWriteBytes(&value, 1, 1, stream); }
KrIOStatus KrIOWriteInt8(int8_t value, KrStream *stream) { return KrIOWriteBytes(&value, 1, 1, stream); }
KrIOStatus KrIOWriteUInt16(uint16_t value, KrStream *stream) { return WriteInteger(value, stream); }
KrIOStatus KrIOWriteInt16(int16_t value, KrStream *stream) { return WriteInteger(value, stream); }
KrIOStatus KrIOWriteUInt32(uint32_t value, KrStream *stream) { return WriteInteger(value, stream); }
KrIOStatus KrIOWriteInt32(int32_t value, KrStream *stream) { return WriteInteger(value, stream); }
KrIOStatus KrIOWriteFloat32(float value, KrStream *stream) { return KrIOWriteBytes(&value, 4, 1, stream); }
KrIOStatus KrIOWriteFloat64(double value, KrStream *stream) { return KrIOWriteBytes(&value, 8, 1, stream); }

// The top bit of the first word says whether a second follows. The first then gives the low 15
// bits and the second the 16 above them, so up to 0x7FFFFFFF can be held.
KrIOStatus KrIOReadCompactUInt32(uint32_t &r_value, KrStream *stream) {
  uint16_t first;
  KrIOStatus status = KrIOReadUInt16(first, stream);
  if (status != kKrIOStatusSuccess) return status;
  if ((first & 0x8000) == 0) {
    r_value = first;
    return kKrIOStatusSuccess;
  }
  uint16_t second;
  status = KrIOReadUInt16(second, stream);
  if (status != kKrIOStatusSuccess) return status;
  // For 100000 the words are 0x86A0 and 3: 3 << 15 is 98304, and the low bits 0x06A0 add 1696.
  r_value = static_cast<uint32_t>(second) << 15 | (first & 0x7FFF);
  return kKrIOStatusSuccess;
}

KrIOStatus KrIOWriteCompactUInt32(uint32_t value, KrStream *stream) {
  // The reader takes single words up to 0x7FFF, but values from 0x4000 are already written as two.
  // 0x4000 becomes 0xC000 and 0, which reads back as 0x4000.
  if (value <= 0x3FFF) return KrIOWriteUInt16(static_cast<uint16_t>(value), stream);
  // The low word goes first because it carries the flag the reader tests.
  KrIOStatus status = KrIOWriteUInt16(static_cast<uint16_t>((value & 0x7FFF) | 0x8000), stream);
  if (status != kKrIOStatusSuccess) return status;
  return KrIOWriteUInt16(static_cast<uint16_t>(value >> 15), stream);
}

// Reading stops at the first failure, and the channels read before it have already been replaced
// in r_color.
KrIOStatus KrIOReadColor(KrColor &r_color, KrStream *stream) {
  KrIOStatus status = KrIOReadUInt16(r_color.red, stream);
  if (status == kKrIOStatusSuccess) status = KrIOReadUInt16(r_color.green, stream);
  if (status == kKrIOStatusSuccess) status = KrIOReadUInt16(r_color.blue, stream);
  return status;
}

// The order red, green, blue must match the reader's. A failure part way leaves the earlier
// channels in the stream.
KrIOStatus KrIOWriteColor(const KrColor &color, KrStream *stream) {
  KrIOStatus status = KrIOWriteUInt16(color.red, stream);
  if (status == kKrIOStatusSuccess) status = KrIOWriteUInt16(color.green, stream);
  if (status == kKrIOStatusSuccess) status = KrIOWriteUInt16(color.blue, stream);
  return status;
}
