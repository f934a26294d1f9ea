// The engine's byte streams: the abstract stream every stack file, pickle,
// capsule and script file travels through, the memory and callback streams,
// a file stream over a platform file handle, and the status-code wrappers
// that every caller uses. Shared with the Win32 side: fixed-width types only.
#pragma once

#include <cstdint>

#include "engine/runtime/stream-status.h"
#include "foundation/memory.h"
#include "foundation/value.h"

// Seek origins; any positive origin counts from the start, any negative one
// from the end.
enum KrStreamOrigin : int32_t {
  kKrStreamFromEnd = -1,
  kKrStreamFromCurrent = 0,
  kKrStreamFromStart = 1,
};

// A stream lives from its creation to close, which deletes it.
class KrStream {
 public:
  virtual void close() = 0;
  // The end-of-data flag the last read left behind.
  virtual bool isEOF() = 0;
  virtual bool read(void *buffer, uint32_t count, uint32_t &r_count) = 0;
  virtual bool write(const void *buffer, uint32_t count) = 0;
  virtual bool seek(int64_t offset, int32_t origin) = 0;
  // Makes the position the new end.
  virtual bool truncate() = 0;
  // Settles the position between reading and writing.
  virtual bool sync() = 0;
  virtual bool flush() = 0;
  // Gives one byte back for the next read to return again.
  virtual bool putBack(uint8_t byte) = 0;
  virtual uint64_t tell() = 0;
  // The underlying buffer or native handle.
  virtual void *getFilePointer() = 0;
  virtual uint64_t getFileSize() = 0;
  // Hands the written bytes (C heap, released with free) to the caller.
  virtual bool takeBuffer(void *&r_buffer, uint64_t &r_length) = 0;

 protected:
  virtual ~KrStream() = default;
};

// Bytes in memory: a borrowed read-only block (capacity 0 with data), or a
// block of its own that grows in 4 KiB steps as it is written. Positions
// set by seek keep their low 32 bits, so contents stay below 4 GiB.
class KrMemoryStream : public KrStream {
 public:
  KrMemoryStream(void *data, uint64_t length) : data_(static_cast<uint8_t *>(data)), length_(length) {}

  void close() override;
  bool isEOF() override;
  bool read(void *buffer, uint32_t count, uint32_t &r_count) override;
  bool write(const void *buffer, uint32_t count) override;
  bool seek(int64_t offset, int32_t origin) override;
  bool truncate() override;
  bool sync() override;
  bool flush() override;
  bool putBack(uint8_t byte) override;
  uint64_t tell() override;
  void *getFilePointer() override;
  uint64_t getFileSize() override;
  bool takeBuffer(void *&r_buffer, uint64_t &r_length) override;

  uint64_t capacity() const { return capacity_; }

 protected:
  uint8_t *data_;
  uint64_t position_ = 0;
  uint64_t length_;
  uint64_t capacity_ = 0;
  bool end_ = false;
};

// The callbacks of a callback stream. Read answers 0 when bytes were read, 3
// when the source is exhausted and anything else on error; the seeks answer 0
// on success.
struct KrCallbackStreamCallbacks {
  int32_t (*read)(void *context, void *buffer, uint32_t count, uint32_t &r_count);
  uint64_t (*tell)(void *context);
  int32_t (*seekFromStart)(void *context, int64_t offset);
  int32_t (*seekFromCurrent)(void *context, int64_t offset);
};

// A read-only stream over callbacks; it cannot seek from the end.
class KrCallbackStream : public KrStream {
 public:
  KrCallbackStream(const KrCallbackStreamCallbacks *callbacks, void *context)
      : context_(context), callbacks_(callbacks) {}

  void close() override;
  bool isEOF() override;
  bool read(void *buffer, uint32_t count, uint32_t &r_count) override;
  bool write(const void *buffer, uint32_t count) override;
  bool seek(int64_t offset, int32_t origin) override;
  bool truncate() override;
  bool sync() override;
  bool flush() override;
  bool putBack(uint8_t byte) override;
  uint64_t tell() override;
  void *getFilePointer() override;
  uint64_t getFileSize() override;
  bool takeBuffer(void *&r_buffer, uint64_t &r_length) override;

 private:
  void *context_;
  const KrCallbackStreamCallbacks *callbacks_;
  bool end_ = false;
};

// What a file stream needs of an open platform file, pipe or console: reads
// and writes that may be partial, a 64-bit file pointer and closing.
class KrFileHandle {
 public:
  // A read of 0 bytes with true means the data ended.
  virtual bool read(void *buffer, uint32_t count, uint32_t &r_count) = 0;
  virtual bool write(const void *buffer, uint32_t count, uint32_t &r_count) = 0;
  virtual bool seek(int64_t offset, int32_t origin) = 0;
  virtual bool tell(uint64_t &r_position) = 0;
  virtual bool getSize(uint64_t &r_size) = 0;
  // Sets the end of the file at the file pointer.
  virtual bool truncate() = 0;
  virtual bool flush() = 0;
  // Pipes and consoles give only what is available, and end when closed.
  virtual bool isPipe() = 0;
  virtual void *getNative() = 0;
  // Closes the handle and deletes this object.
  virtual void close() = 0;
  // Has a provisional file stay once closed; other files have nothing to
  // keep.
  virtual bool keep() { return false; }

 protected:
  virtual ~KrFileHandle() = default;
};

// A stream over a file handle, which it owns. Files are read in pieces of at
// most 4 MiB until the count is reached or the data ends. A byte given back
// is returned by the next read and counts in the position until then.
class KrFileStream : public KrStream {
 public:
  explicit KrFileStream(KrFileHandle *handle) : handle_(handle) {}

  void close() override;
  bool isEOF() override;
  bool read(void *buffer, uint32_t count, uint32_t &r_count) override;
  bool write(const void *buffer, uint32_t count) override;
  bool seek(int64_t offset, int32_t origin) override;
  bool truncate() override;
  bool sync() override;
  bool flush() override;
  bool putBack(uint8_t byte) override;
  uint64_t tell() override;
  void *getFilePointer() override;
  uint64_t getFileSize() override;
  bool takeBuffer(void *&r_buffer, uint64_t &r_length) override;
  bool keep() { return handle_->keep(); }

 private:
  bool settle();

  KrFileHandle *handle_;
  bool end_ = false;
  bool has_put_back_ = false;
  uint8_t put_back_ = 0;
};

// The standard streams, opened by the system interface's start-up.
extern KrStream *KrStandardInputStream;
extern KrStream *KrStandardOutputStream;
extern KrStream *KrStandardErrorStream;

// While set, both read wrappers fail so that long loads stop at their next read.
extern uint8_t KrAbortRequested;
// Lets file opening ask for a mapped stream.
extern uint8_t KrUseMemoryMappedFiles;

// Creating and ending streams; creation answers null when memory runs out.
KrMemoryStream *KrMemoryStreamCreateWithData(const void *data, uint32_t length);
KrMemoryStream *KrMemoryStreamCreate();
KrCallbackStream *KrCallbackStreamCreate(const KrCallbackStreamCallbacks *callbacks, void *context);
KrFileStream *KrFileStreamCreate(KrFileHandle *handle);
// Takes the written bytes and closes the stream whatever happens.
KrIOStatus KrMemoryStreamTakeBuffer(KrStream *&x_stream, void *&r_buffer, uint64_t &r_length);
// The same, refusing (and freeing) contents of 4 GiB or more.
KrIOStatus KrMemoryStreamTakeBuffer32(KrStream *&x_stream, void *&r_buffer, uint32_t &r_length);
void KrStreamClose(KrStream *stream);
// Has the provisional file the stream writes stay once it is closed; false
// for any other stream.
bool KrStreamKeepFile(KrStream *stream);

// File modes of the system interface: 0 read an existing file, 1 write
// (create or empty), 2 read and write (open or create), 3 append (open or
// create), 4 read and write (create or empty), 5 provisional (see
// kKrSystemFileProvisional). The path is an engine path.
KrStream *KrFileOpen(__KrString *path, uint32_t mode, bool map_if_enabled, bool always_map, uint32_t offset);
KrStream *KrFileOpenNative(__KrString *native_path, uint32_t mode);

// Exactly count bytes (at least one) in a new block of the foundation's
// allocator, through read_exact(bytes, n). The block grows in steps as the
// bytes arrive, so a count taken from the input that the source cannot
// deliver fails having allocated no more than about twice what it held.
template <typename ReadExact>
KrIOStatus KrStreamReadInSteps(uint32_t count, ReadExact read_exact, void *&r_block) {
  constexpr uint64_t kFirstStep = 65536;
  void *block = nullptr;
  uint64_t read = 0;
  while (read < count) {
    uint64_t size = read * 2 > kFirstStep ? read * 2 : kFirstStep;
    if (size > count) size = count;
    void *grown;
    if (!KrMemoryReallocate(block, size, grown)) {
      KrMemoryDeallocate(block);
      return kKrIOStatusError;
    }
    block = grown;
    if (read_exact(static_cast<char *>(block) + read, static_cast<uint32_t>(size - read)) != kKrIOStatusSuccess) {
      KrMemoryDeallocate(block);
      return kKrIOStatusError;
    }
    read = size;
  }
  if (block == nullptr) return kKrIOStatusError;
  r_block = block;
  return kKrIOStatusSuccess;
}

// Reading and writing; a null stream or buffer is an error.
KrIOStatus KrStreamReadExact(void *buffer, uint32_t count, KrStream *stream);
KrIOStatus KrStreamReadSome(void *buffer, uint32_t count, KrStream *stream, uint32_t &r_count);
// Writes to the standard input stream are swallowed with success.
KrIOStatus KrStreamWriteItems(const void *buffer, uint32_t item_size, uint32_t item_count, KrStream *stream);
// Writes at the offset and returns to the position it found.
KrIOStatus KrStreamWriteAt(const void *buffer, uint32_t count, uint32_t offset, KrStream *stream);
KrIOStatus KrStreamPutBack(uint8_t byte, KrStream *stream);
KrIOStatus KrStreamTruncate(KrStream *stream);
KrIOStatus KrStreamFlush(KrStream *stream);
KrIOStatus KrStreamSync(KrStream *stream);
KrIOStatus KrStreamSeekTo(KrStream *stream, int64_t offset);
KrIOStatus KrStreamSeekBy(KrStream *stream, int64_t offset);
KrIOStatus KrStreamSeekFromEnd(KrStream *stream, int64_t offset);

uint64_t KrStreamGetPosition(KrStream *stream);
uint64_t KrStreamGetLength(KrStream *stream);
bool KrStreamIsAtEnd(KrStream *stream);

// The encoding a byte-order mark announces, and the mark's length.
enum KrFileEncoding : uint32_t {
  kKrFileEncodingNative = 1,
  kKrFileEncodingUtf8 = 2,
  kKrFileEncodingUtf16 = 3,
  kKrFileEncodingUtf16LE = 4,
  kKrFileEncodingUtf16BE = 5,
  kKrFileEncodingUtf32 = 6,
  kKrFileEncodingUtf32LE = 7,
  kKrFileEncodingUtf32BE = 8,
};

KrFileEncoding KrFileEncodingDetect(const void *bytes, uint32_t length, uint32_t &r_mark_length);
// Reads at most four bytes and leaves the position where it was.
KrFileEncoding KrStreamDetectFileEncoding(KrStream *stream, uint32_t &r_mark_length);
