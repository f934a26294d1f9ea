// Buffered object streams over an engine stream, for the extension blocks of
// object records: big-endian fields (floating-point ones too), tag-and-length
// block headers, block marks to skip what a reader does not know, and a byte
// budget that keeps a reader inside its record.
#pragma once

#include <cstdint>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "foundation/foundation.h"

class KrObjectInputStream {
 public:
  // Takes at most available bytes from the stream; the buffer comes with the
  // first read.
  KrObjectInputStream(KrStream *stream, uint32_t available, bool unicode);
  virtual ~KrObjectInputStream();
  KrObjectInputStream(const KrObjectInputStream &) = delete;
  KrObjectInputStream &operator=(const KrObjectInputStream &) = delete;

  KrIOStatus readTag(uint32_t &r_tag, uint32_t &r_length, uint32_t &r_header_size);
  KrIOStatus readUInt8(uint8_t *r_value);  // null skips the byte
  KrIOStatus readInt8(int8_t &r_value);
  KrIOStatus readUInt16(uint16_t &r_value);
  KrIOStatus readInt16(int16_t &r_value);
  KrIOStatus readUInt32(uint32_t &r_value);
  KrIOStatus readInt32(int32_t &r_value);
  KrIOStatus readUInt64(uint64_t &r_value);
  KrIOStatus readFloat32(float &r_value);
  KrIOStatus readFloat64(double &r_value);
  // Unicode: a u32 byte count and UTF-8; otherwise native text up to a zero byte.
  KrIOStatus readString(__KrString *&r_string);
  KrIOStatus readName(__KrName *&r_name);
  // Native text, translated from the Macintosh set while KrReadingMacCharset.
  KrIOStatus readCString(char *&r_text);
  KrIOStatus readColor(KrColor &r_color);
  KrIOStatus readBytes(void *buffer, uint32_t count);  // null skips them
  // Exactly count bytes (at least one) in a new block (KrMemoryDeallocate);
  // a count past the budget is refused, and the block grows as bytes arrive.
  KrIOStatus readCounted(uint32_t count, void *&r_block);
  // The start of the current block, for skipToEndOfBlock.
  void mark();
  KrIOStatus skipToEndOfBlock(uint32_t length);
  // Consumes everything the budget still allows.
  KrIOStatus skipRest();
  virtual KrIOStatus refill();

 private:
  KrIOStatus readNativeText(char *&r_text, uint32_t &r_length);
  template <typename T>
  KrIOStatus readBigEndian(T &r_value);

  KrStream *m_stream;
  int32_t m_mark = 0;
  uint8_t *m_buffer = nullptr;
  uint32_t m_position = 0;
  uint32_t m_fill = 0;
  uint32_t m_available;
  bool m_unicode;
};

class KrObjectOutputStream {
 public:
  KrObjectOutputStream(KrStream *stream);
  // Does not flush: the owner flushes once at the end.
  virtual ~KrObjectOutputStream();
  KrObjectOutputStream(const KrObjectOutputStream &) = delete;
  KrObjectOutputStream &operator=(const KrObjectOutputStream &) = delete;

  // False when the buffer could not be made; every write then fails.
  bool isValid() const { return m_buffer != nullptr; }

  KrIOStatus writeTag(uint32_t tag, uint32_t length);
  KrIOStatus writeUInt8(uint8_t value);
  KrIOStatus writeUInt16(uint16_t value);
  KrIOStatus writeUInt32(uint32_t value);
  KrIOStatus writeUInt64(uint64_t value);
  KrIOStatus writeFloat32(float value);
  KrIOStatus writeFloat64(double value);
  // Unicode: a u32 count of UTF-8 bytes and the bytes; otherwise native
  // characters and a zero byte (a null or empty string is the zero byte).
  KrIOStatus writeString(__KrString *string, bool unicode);
  KrIOStatus writeName(__KrName *name, bool unicode);
  KrIOStatus writeColor(const KrColor &color);
  KrIOStatus writeBytes(const void *bytes, uint32_t count);
  virtual KrIOStatus flush(bool final);

 private:
  template <typename T>
  KrIOStatus writeBigEndian(T value);

  KrStream *m_stream;
  uint8_t *m_buffer = nullptr;
  uint32_t m_fill = 0;
};

// The bytes writeString will produce.
uint32_t KrObjectOutputStreamMeasureString(__KrString *string, bool unicode);
