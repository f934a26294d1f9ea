// The file stream over a platform file handle, with its one-byte put-back
// slot: a byte given back is what the next read returns first, and until then
// it still counts in the position.
#include <algorithm>
#include <new>

#include "engine/runtime/stream.h"

namespace {

// Large reads go to the platform in pieces.
constexpr uint32_t kReadPiece = 4 << 20;

}  // namespace

KrFileStream *KrFileStreamCreate(KrFileHandle *handle) { return new (std::nothrow) KrFileStream(handle); }

void KrFileStream::close() {
  handle_->close();
  delete this;
}

bool KrFileStream::isEOF() { return end_; }

bool KrFileStream::read(void *buffer, uint32_t count, uint32_t &r_count) {
  uint8_t *bytes = static_cast<uint8_t *>(buffer);
  uint32_t got = 0;
  end_ = false;
  if (count != 0 && has_put_back_) {
    bytes[got++] = put_back_;
    has_put_back_ = false;
  }
  bool pipe = handle_->isPipe();
  while (got < count) {
    uint32_t piece;
    bool read = handle_->read(bytes + got, std::min(count - got, kReadPiece), piece);
    if (!read) {
      r_count = got;
      return false;
    }
    if (piece == 0) {
      end_ = true;
      // A file answers what it had; a closed pipe that gave nothing fails.
      r_count = got;
      return !pipe || got != 0;
    }
    got += piece;
    if (pipe) break;
  }
  r_count = got;
  return true;
}

bool KrFileStream::write(const void *buffer, uint32_t count) {
  if (this == KrStandardInputStream) return true;
  if (!handle_->isPipe() && !settle()) return false;
  const uint8_t *bytes = static_cast<const uint8_t *>(buffer);
  for (uint32_t done = 0; done < count;) {
    uint32_t piece;
    if (!handle_->write(bytes + done, count - done, piece) || piece == 0) return false;
    done += piece;
  }
  return true;
}

bool KrFileStream::seek(int64_t offset, int32_t origin) {
  int32_t from = origin > 0 ? kKrStreamFromStart : origin < 0 ? kKrStreamFromEnd : kKrStreamFromCurrent;
  // The handle is one byte past a byte given back.
  if (from == kKrStreamFromCurrent && has_put_back_) offset -= 1;
  if (!handle_->seek(offset, from)) return false;
  has_put_back_ = false;
  end_ = false;
  return true;
}

bool KrFileStream::truncate() { return settle() && handle_->truncate(); }

bool KrFileStream::sync() {
  if (has_put_back_) return settle();
  uint64_t position;
  return handle_->tell(position) && handle_->seek(static_cast<int64_t>(position), kKrStreamFromStart);
}

bool KrFileStream::flush() { return handle_->flush(); }

bool KrFileStream::putBack(uint8_t byte) {
  if (has_put_back_) return false;
  put_back_ = byte;
  has_put_back_ = true;
  return true;
}

uint64_t KrFileStream::tell() {
  uint64_t position;
  if (!handle_->tell(position)) return 0;
  return has_put_back_ && position != 0 ? position - 1 : position;
}

void *KrFileStream::getFilePointer() { return handle_->getNative(); }

uint64_t KrFileStream::getFileSize() {
  uint64_t size;
  return handle_->getSize(size) ? size : 0;
}

bool KrFileStream::takeBuffer(void *&r_buffer, uint64_t &r_length) { return false; }

// Moves the handle back over a byte given back, so that writing and
// truncating happen at the stream's position.
bool KrFileStream::settle() {
  if (!has_put_back_) return true;
  if (!handle_->seek(-1, kKrStreamFromCurrent)) return false;
  has_put_back_ = false;
  return true;
}
