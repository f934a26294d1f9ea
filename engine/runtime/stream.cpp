// The status-code wrappers over any stream, the standard streams and the
// detection of a text's encoding from its byte-order mark.
#include "engine/runtime/stream.h"

#include <cstring>

// The standard streams are null until set. The input stream is also recognised by its address:
// KrStreamWriteItems accepts writes to it and drops them.
KrStream *KrStandardInputStream = nullptr;
KrStream *KrStandardOutputStream = nullptr;
KrStream *KrStandardErrorStream = nullptr;

namespace {

KrIOStatus StatusOf(bool done) { return done ? kKrIOStatusSuccess : kKrIOStatusError; }

KrIOStatus Seek(KrStream *stream, int64_t offset, int32_t origin) {
  return StatusOf(stream != nullptr && stream->seek(offset, origin));
}

// Only the first length bytes belong to the mark; the rest of the array is zero filler and must
// not be compared.
struct Mark {
  uint8_t bytes[4];
  uint32_t length;
  KrFileEncoding encoding;
};

// In the order they are tried: FF FE 00 00 must win over FF FE.
const Mark kMarks[] = {
    {{0xFF, 0xFE, 0x00, 0x00}, 4, kKrFileEncodingUtf32LE},
    {{0x00, 0x00, 0xFE, 0xFF}, 4, kKrFileEncodingUtf32BE},
    {{0xFE, 0xFF}, 2, kKrFileEncodingUtf16BE},
    {{0xFF, 0xFE}, 2, kKrFileEncodingUtf16LE},
    {{0xEF, 0xBB, 0xBF}, 3, kKrFileEncodingUtf8},
};

}  // namespace

// Closing destroys the stream, so the caller's pointer must not be used again.
void KrStreamClose(KrStream *stream) {
  if (stream != nullptr) stream->close();
}

// Only a file stream can be kept; the cast gives null for other kinds and for a null stream, and
// the answer is false.
bool KrStreamKeepFile(KrStream *stream) {
  auto *file = dynamic_cast<KrFileStream *>(stream);
  return file != nullptr && file->keep();
}

// A short read is an error here, though the bytes that came are in the buffer and the position has
// moved. A requested abort fails the read before the stream is touched.
KrIOStatus KrStreamReadExact(void *buffer, uint32_t count, KrStream *stream) {
  if (KrAbortRequested || buffer == nullptr || stream == nullptr) return kKrIOStatusError;
  uint32_t got;
  return StatusOf(stream->read(buffer, count, got) && got == count);
}

KrIOStatus KrStreamReadSome(void *buffer, uint32_t count, KrStream *stream, uint32_t &r_count) {
  r_count = 0;
  if (KrAbortRequested || buffer == nullptr || stream == nullptr) return kKrIOStatusError;
  bool read = stream->read(buffer, count, r_count);
  // The end is tested before the read's result, because a last, partial read is both. With 10
  // bytes left in a memory stream and 16 asked for, r_count is 10 and the status is end of data,
  // so callers must use r_count bytes before they stop. Asking for exactly 10 is a success, and
  // the next read finds the end.
  if (stream->isEOF()) return kKrIOStatusEndOfData;
  return StatusOf(read);
}

KrIOStatus KrStreamWriteItems(const void *buffer, uint32_t item_size, uint32_t item_count, KrStream *stream) {
  if (stream == nullptr) return kKrIOStatusError;
  if (stream == KrStandardInputStream) return kKrIOStatusSuccess;
  // Widening one factor first makes the product 64-bit: 65536 items of 65536 bytes give 2^32,
  // which is refused, where a 32-bit product would be 0.
  uint64_t size = uint64_t{item_size} * item_count;
  // A product past 32 bits would write a wrapped, shorter run.
  if (size > UINT32_MAX) return kKrIOStatusError;
  return StatusOf(stream->write(buffer, static_cast<uint32_t>(size)));
}

// The old position is restored only when the write succeeds; after an error the caller cannot
// count on where the stream stands.
KrIOStatus KrStreamWriteAt(const void *buffer, uint32_t count, uint32_t offset, KrStream *stream) {
  if (stream == nullptr) return kKrIOStatusError;
  uint64_t position = stream->tell();
  return StatusOf(stream->seek(offset, kKrStreamFromStart) && stream->write(buffer, count) &&
                  stream->seek(static_cast<int64_t>(position), kKrStreamFromStart));
}

// What can be given back depends on the stream: a file stream holds one byte, a memory stream
// steps back and ignores the value, a callback stream refuses.
KrIOStatus KrStreamPutBack(uint8_t byte, KrStream *stream) {
  return StatusOf(stream != nullptr && stream->putBack(byte));
}

KrIOStatus KrStreamTruncate(KrStream *stream) { return StatusOf(stream != nullptr && stream->truncate()); }

KrIOStatus KrStreamFlush(KrStream *stream) { return StatusOf(stream != nullptr && stream->flush()); }

KrIOStatus KrStreamSync(KrStream *stream) { return StatusOf(stream != nullptr && stream->sync()); }

KrIOStatus KrStreamSeekTo(KrStream *stream, int64_t offset) { return Seek(stream, offset, kKrStreamFromStart); }

KrIOStatus KrStreamSeekBy(KrStream *stream, int64_t offset) { return Seek(stream, offset, kKrStreamFromCurrent); }

KrIOStatus KrStreamSeekFromEnd(KrStream *stream, int64_t offset) { return Seek(stream, offset, kKrStreamFromEnd); }

uint64_t KrStreamGetPosition(KrStream *stream) { return stream == nullptr ? 0 : stream->tell(); }

uint64_t KrStreamGetLength(KrStream *stream) { return stream == nullptr ? 0 : stream->getFileSize(); }

// Compares positions instead of asking isEOF, which turns true only after a read has come up
// short. A null stream counts as ended, so a loop over it stops.
bool KrStreamIsAtEnd(KrStream *stream) { return stream == nullptr || stream->getFileSize() == stream->tell(); }

KrFileEncoding KrFileEncodingDetect(const void *bytes, uint32_t length, uint32_t &r_mark_length) {
  for (const Mark &mark : kMarks) {
    // The length test comes first so that a short text is not read past its end: a text of just FF
    // FE skips the four-byte marks and matches UTF-16LE.
    if (length >= mark.length && std::memcmp(bytes, mark.bytes, mark.length) == 0) {
      r_mark_length = mark.length;
      return mark.encoding;
    }
  }
  r_mark_length = 0;
  return kKrFileEncodingNative;
}

KrFileEncoding KrStreamDetectFileEncoding(KrStream *stream, uint32_t &r_mark_length) {
  r_mark_length = 0;
  if (stream == nullptr) return kKrFileEncodingNative;
  uint64_t position = stream->tell();
  uint64_t size = stream->getFileSize();
  uint8_t bytes[4];
  uint32_t got = 0;
  // Asks for no more than the stream holds, so a 3-byte file is read as 3 bytes. When the seek or
  // read fails, got is 0 and the unset bytes are never looked at.
  if (stream->seek(0, kKrStreamFromStart) && !stream->read(bytes, size < 4 ? uint32_t(size) : 4, got)) got = 0;
  // The stream goes back to where it was, not past the mark; r_mark_length tells the caller how
  // much to skip.
  stream->seek(static_cast<int64_t>(position), kKrStreamFromStart);
  return KrFileEncodingDetect(bytes, got, r_mark_length);
}
