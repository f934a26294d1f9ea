// The buffered object streams: 16 KiB transfers on the engine stream for the
// many small fields of object records.
#include "engine/objects/object-stream.h"

#include <cstring>

#include "engine/objects/byte-order.h"
#include "engine/objects/io.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Moves the fields of object records through a 16 KiB block, so that many small fields cost few
// stream calls. On input the typed reads come down to readBytes or readNativeText, which call
// refill when the block is used up; m_position and m_fill bound the unread bytes, and m_available
// counts what may still be taken from the stream. On output the typed writes gather in writeBytes,
// which flushes a full block only when more bytes follow, so the owner has to flush the remainder.
// Failures travel back as a status, and composite reads and writes stop at the first one.
constexpr uint32_t kBufferSize = 16384;

// A native string ends at its first zero byte: what a text holds from a
// zero character on could not be read back, so it is not written, and the
// measure of the string agrees.
uint32_t NativeLength(__KrString *string) {
  uint32_t zero;
  if (KrStringFirstIndexOfChar(string, 0, 0, kKrStringOptionCompareExact, zero)) return zero;
  return KrStringGetLength(string);
}

}  // namespace

KrObjectInputStream::KrObjectInputStream(KrStream *stream, uint32_t available, bool unicode)
    : m_stream(stream), m_available(available), m_unicode(unicode) {}

KrObjectInputStream::~KrObjectInputStream() { KrMemoryDeallocate(m_buffer); }

// Moves unread bytes to the front and tops the block up behind them. A spent budget reports the
// end of data even if the stream holds more, and m_available falls only after a successful read.
KrIOStatus KrObjectInputStream::refill() {
  if (m_available == 0) return kKrIOStatusEndOfData;
  if (m_buffer == nullptr) {
    void *block;
    if (!KrMemoryAllocate(kBufferSize, block)) return kKrIOStatusError;
    m_buffer = static_cast<uint8_t *>(block);
  }
  uint32_t unread = m_fill - m_position;
  std::memmove(m_buffer, m_buffer + m_position, unread);
  m_fill -= m_position;
  // The mark is an offset into the block, so it shifts with the bytes and turns negative once its
  // own byte is dropped: a mark of 16000 at position 16384 becomes -384.
  m_mark -= static_cast<int32_t>(m_position);
  m_position = 0;
  // Asking for no more than the budget leaves whatever follows the record in the stream.
  uint32_t count = kBufferSize - unread < m_available ? kBufferSize - unread : m_available;
  KrIOStatus status = KrStreamReadExact(m_buffer + unread, count, m_stream);
  if (status != kKrIOStatusSuccess) return status;
  m_fill += count;
  m_available -= count;
  return kKrIOStatusSuccess;
}

// Copies in runs because a field may straddle a refill: with 3 bytes unread and 8 wanted, the runs
// are 3 and 5. On failure the earlier runs are already consumed and copied.
KrIOStatus KrObjectInputStream::readBytes(void *buffer, uint32_t count) {
  uint8_t *target = static_cast<uint8_t *>(buffer);
  while (count > 0) {
    if (m_position == m_fill) {
      KrIOStatus status = refill();
      if (status != kKrIOStatusSuccess) return status;
    }
    uint32_t run = m_fill - m_position < count ? m_fill - m_position : count;
    if (target != nullptr) {
      std::memcpy(target, m_buffer + m_position, run);
      target += run;
    }
    m_position += run;
    count -= run;
  }
  return kKrIOStatusSuccess;
}

// The value is stored only after a full read, so a failure leaves r_value as it was.
template <typename T>
KrIOStatus KrObjectInputStream::readBigEndian(T &r_value) {
  T value;
  KrIOStatus status = readBytes(&value, sizeof(T));
  if (status == kKrIOStatusSuccess) r_value = KrByteSwapped(value);
  return status;
}

KrIOStatus KrObjectInputStream::readTag(uint32_t &r_tag, uint32_t &r_length, uint32_t &r_header_size) {
  uint32_t first;
  KrIOStatus status = readBigEndian(first);
  if (status != kKrIOStatusSuccess) return status;
  // A clear top bit means the short header: 0x00001005 is tag 5 with length 16.
  if ((first & 0x80000000u) == 0) {
    r_tag = first & 0xFF;
    r_length = first >> 8;
    r_header_size = 4;
    return kKrIOStatusSuccess;
  }
  uint32_t second;
  status = readBigEndian(second);
  if (status != kKrIOStatusSuccess) return status;
  // The long header splits both numbers: the first word has the low 8 bits of the tag and the low
  // 23 of the length, the second the upper parts. 0x8000102C followed by 0x00000001 is tag 300
  // with length 16.
  r_tag = (first & 0xFF) | (second & 0xFFFFFF) << 8;
  r_length = ((first >> 8) & 0x7FFFFF) | (second >> 24) << 23;
  r_header_size = 8;
  return kKrIOStatusSuccess;
}

KrIOStatus KrObjectInputStream::readUInt8(uint8_t *r_value) { return readBytes(r_value, 1); }
KrIOStatus KrObjectInputStream::readInt8(int8_t &r_value) { return readBytes(&r_value, 1); }
KrIOStatus KrObjectInputStream::readUInt16(uint16_t &r_value) { return readBigEndian(r_value); }
KrIOStatus KrObjectInputStream::readInt16(int16_t &r_value) { return readBigEndian(r_value); }
KrIOStatus KrObjectInputStream::readUInt32(uint32_t &r_value) { return readBigEndian(r_value); }
KrIOStatus KrObjectInputStream::readInt32(int32_t &r_value) { return readBigEndian(r_value); }
KrIOStatus KrObjectInputStream::readUInt64(uint64_t &r_value) { return readBigEndian(r_value); }

KrIOStatus KrObjectInputStream::readFloat32(float &r_value) {
  uint32_t bits;
  KrIOStatus status = readBigEndian(bits);
  // The swap is done on the integer and the bits are then copied, so no float ever holds a
  // byte-swapped pattern.
  if (status == kKrIOStatusSuccess) std::memcpy(&r_value, &bits, 4);
  return status;
}

KrIOStatus KrObjectInputStream::readFloat64(double &r_value) {
  uint64_t bits;
  KrIOStatus status = readBigEndian(bits);
  if (status == kKrIOStatusSuccess) std::memcpy(&r_value, &bits, 8);
  return status;
}

// Gathers text across refills until the zero byte. On success the caller owns the block; if the
// data ends first, the partial text is freed and neither result is set.
KrIOStatus KrObjectInputStream::readNativeText(char *&r_text, uint32_t &r_length) {
  char *text = nullptr;
  uint32_t length = 0;
  for (;;) {
    if (m_position == m_fill) {
      KrIOStatus status = refill();
      if (status != kKrIOStatusSuccess) {
        KrMemoryDeallocate(text);
        return status;
      }
    }
    const uint8_t *start = m_buffer + m_position;
    const void *zero = std::memchr(start, 0, m_fill - m_position);
    uint32_t run = zero != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t *>(zero) - start)
                                   : m_fill - m_position;
    void *grown;
    // The extra byte holds a terminator that the next run overwrites: text arriving as "ab" then
    // "c" takes blocks of 3 and then 4 bytes.
    if (!KrMemoryReallocate(text, length + run + 1, grown)) {
      KrMemoryDeallocate(text);
      return kKrIOStatusError;
    }
    text = static_cast<char *>(grown);
    std::memcpy(text + length, start, run);
    length += run;
    text[length] = '\0';
    m_position += run;
    if (zero != nullptr) {
      // The zero byte is consumed, not kept.
      m_position += 1;
      r_text = text;
      r_length = length;
      return kKrIOStatusSuccess;
    }
  }
}

KrIOStatus KrObjectInputStream::readCounted(uint32_t count, void *&r_block) {
  // The budget bounds what can follow; a larger count is damage.
  if (uint64_t{count} > uint64_t{m_available} + (m_fill - m_position)) return kKrIOStatusError;
  return KrStreamReadInSteps(
      count, [this](void *bytes, uint32_t length) { return readBytes(bytes, length); }, r_block);
}

KrIOStatus KrObjectInputStream::readString(__KrString *&r_string) {
  if (m_unicode) {
    uint32_t count;
    KrIOStatus status = readUInt32(count);
    if (status != kKrIOStatusSuccess) return status;
    void *bytes = nullptr;
    // readCounted needs at least one byte, so an empty string is made from a null block and a zero
    // count.
    if (count > 0) status = readCounted(count, bytes);
    if (status == kKrIOStatusSuccess &&
        !KrStringCreateWithBytes(bytes, count, kKrStringEncodingUTF8, false, r_string))
      status = kKrIOStatusError;
    KrMemoryDeallocate(bytes);
    return status;
  }
  char *text;
  uint32_t length;
  KrIOStatus status = readNativeText(text, length);
  if (status != kKrIOStatusSuccess) return status;
  bool made = KrStringCreateWithNativeChars(text, length, r_string);
  KrMemoryDeallocate(text);
  return made ? kKrIOStatusSuccess : kKrIOStatusError;
}

KrIOStatus KrObjectInputStream::readName(__KrName *&r_name) {
  __KrString *string;
  KrIOStatus status = readString(string);
  if (status != kKrIOStatusSuccess) return status;
  bool made = KrNameCreate(string, r_name);
  // The string is only a step towards the name, and is released whether or not the name was made.
  KrValueRelease(string);
  return made ? kKrIOStatusSuccess : kKrIOStatusError;
}

// Translates in place, and only after a complete read. The caller frees the text.
KrIOStatus KrObjectInputStream::readCString(char *&r_text) {
  uint32_t length;
  KrIOStatus status = readNativeText(r_text, length);
  if (status == kKrIOStatusSuccess && KrReadingMacCharset) KrCharsetMacToNative(r_text, length);
  return status;
}

KrIOStatus KrObjectInputStream::readColor(KrColor &r_color) {
  KrIOStatus status = readUInt16(r_color.red);
  if (status == kKrIOStatusSuccess) status = readUInt16(r_color.green);
  if (status == kKrIOStatusSuccess) status = readUInt16(r_color.blue);
  return status;
}

void KrObjectInputStream::mark() { m_mark = static_cast<int32_t>(m_position); }

KrIOStatus KrObjectInputStream::skipToEndOfBlock(uint32_t length) {
  // With the mark at 100, the position at 130 and a length of 50, 20 bytes are left to skip. A
  // negative result means that more was read than the block holds. The signed 64-bit sum allows
  // for a negative mark.
  int64_t remaining = static_cast<int64_t>(length) + m_mark - static_cast<int64_t>(m_position);
  if (remaining < 0) return kKrIOStatusError;
  KrIOStatus status = readBytes(nullptr, static_cast<uint32_t>(remaining));
  m_mark = static_cast<int32_t>(remaining);
  return status;
}

KrIOStatus KrObjectInputStream::skipRest() {
  // Dropping the unread bytes first gives each refill the whole block: a budget of 40000 is
  // consumed as 16384, 16384 and 7232.
  m_position = m_fill;
  while (m_available > 0) {
    KrIOStatus status = refill();
    if (status != kKrIOStatusSuccess) return status;
    m_position = m_fill;
  }
  return kKrIOStatusSuccess;
}

KrObjectOutputStream::KrObjectOutputStream(KrStream *stream) : m_stream(stream) {
  void *block;
  if (KrMemoryAllocate(kBufferSize, block)) m_buffer = static_cast<uint8_t *>(block);
}

KrObjectOutputStream::~KrObjectOutputStream() { KrMemoryDeallocate(m_buffer); }

// The argument has no effect here. When the write fails, m_fill stays as it was and the bytes
// remain in the block.
KrIOStatus KrObjectOutputStream::flush(bool) {
  if (m_buffer == nullptr) return kKrIOStatusError;
  KrIOStatus status = m_fill == 0 ? kKrIOStatusSuccess : KrStreamWriteItems(m_buffer, 1, m_fill, m_stream);
  if (status == kKrIOStatusSuccess) m_fill = 0;
  return status;
}

KrIOStatus KrObjectOutputStream::writeBytes(const void *bytes, uint32_t count) {
  if (m_buffer == nullptr) return kKrIOStatusError;
  const uint8_t *source = static_cast<const uint8_t *>(bytes);
  while (count > 0) {
    if (m_fill == kBufferSize) {
      KrIOStatus status = flush(false);
      if (status != kKrIOStatusSuccess) return status;
    }
    uint32_t run = kBufferSize - m_fill < count ? kBufferSize - m_fill : count;
    std::memcpy(m_buffer + m_fill, source, run);
    m_fill += run;
    source += run;
    count -= run;
  }
  return kKrIOStatusSuccess;
}

template <typename T>
KrIOStatus KrObjectOutputStream::writeBigEndian(T value) {
  T swapped = KrByteSwapped(value);
  return writeBytes(&swapped, sizeof(T));
}

KrIOStatus KrObjectOutputStream::writeTag(uint32_t tag, uint32_t length) {
  if (tag < 256 && length <= 0x7FFFFF) return writeBigEndian(length << 8 | tag);
  // The flag takes the place of bit 23 of the length, which therefore travels in the second word:
  // length 0x800000 with tag 5 is written as 0x80000005, 0x01000000. Lengths must fit in 31 bits,
  // as bit 31 is shifted out.
  KrIOStatus status = writeBigEndian(((length | 0x800000) << 8) | (tag & 0xFF));
  if (status != kKrIOStatusSuccess) return status;
  return writeBigEndian((length >> 23) << 24 | tag >> 8);
}

KrIOStatus KrObjectOutputStream::writeUInt8(uint8_t value) { return writeBytes(&value, 1); }
KrIOStatus KrObjectOutputStream::writeUInt16(uint16_t value) { return writeBigEndian(value); }
KrIOStatus KrObjectOutputStream::writeUInt32(uint32_t value) { return writeBigEndian(value); }
KrIOStatus KrObjectOutputStream::writeUInt64(uint64_t value) { return writeBigEndian(value); }

KrIOStatus KrObjectOutputStream::writeFloat32(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return writeBigEndian(bits);
}

KrIOStatus KrObjectOutputStream::writeFloat64(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  return writeBigEndian(bits);
}

KrIOStatus KrObjectOutputStream::writeString(__KrString *string, bool unicode) {
  if (unicode) {
    char *bytes = nullptr;
    uint32_t count = 0;
    // A null string keeps the null pointer and zero count, so just the four count bytes are
    // written; writeBytes does not touch its source when the count is zero.
    if (string != nullptr && !KrStringConvertToUTF8(string, bytes, count)) return kKrIOStatusError;
    KrIOStatus status = writeUInt32(count);
    if (status == kKrIOStatusSuccess) status = writeBytes(bytes, count);
    KrMemoryDeallocate(bytes);
    return status;
  }
  char *chars = nullptr;
  uint32_t count = 0;
  if (string != nullptr && !KrStringConvertToNative(string, chars, count)) return kKrIOStatusError;
  // Anything written past an inner zero would be read as the next field. Characters a, b, zero, c
  // go out as a, b and the terminator, 3 bytes, matching NativeLength plus one.
  if (const void *zero = count != 0 ? std::memchr(chars, 0, count) : nullptr)
    count = static_cast<uint32_t>(static_cast<const char *>(zero) - chars);
  KrIOStatus status = writeBytes(chars, count);
  if (status == kKrIOStatusSuccess) status = writeUInt8(0);
  KrMemoryDeallocate(chars);
  return status;
}

KrIOStatus KrObjectOutputStream::writeName(__KrName *name, bool unicode) {
  return writeString(KrNameGetString(name), unicode);
}

KrIOStatus KrObjectOutputStream::writeColor(const KrColor &color) {
  KrIOStatus status = writeUInt16(color.red);
  if (status == kKrIOStatusSuccess) status = writeUInt16(color.green);
  if (status == kKrIOStatusSuccess) status = writeUInt16(color.blue);
  return status;
}

uint32_t KrObjectOutputStreamMeasureString(__KrString *string, bool unicode) {
  if (string == nullptr) return unicode ? 4 : 1;
  if (!unicode) return NativeLength(string) + 1;
  // The UTF-8 size depends on the characters, so the text is converted just to count it: a lone é
  // takes 2 bytes and measures 6 with its count.
  char *bytes = nullptr;
  uint32_t count = 0;
  if (!KrStringConvertToUTF8(string, bytes, count)) return 4;
  KrMemoryDeallocate(bytes);
  return count + 4;
}
