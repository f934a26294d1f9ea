// The in-memory stream: a borrowed read-only block, or a block of its own that
// grows in 4 KiB steps and is handed over without a copy.
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/runtime/stream.h"

namespace {

constexpr uint64_t kGrowthStep = 4096;

// The table pointer and five fields.
static_assert(sizeof(KrMemoryStream) == 48);

}  // namespace

KrMemoryStream *KrMemoryStreamCreateWithData(const void *data, uint32_t length) {
  // The block is only read: a stream with data and no capacity never writes.
  return new (std::nothrow) KrMemoryStream(const_cast<void *>(data), length);
}

KrMemoryStream *KrMemoryStreamCreate() { return new (std::nothrow) KrMemoryStream(nullptr, 0); }

void KrMemoryStream::close() {
  if (capacity_ != 0) std::free(data_);
  delete this;
}

bool KrMemoryStream::isEOF() { return end_; }

bool KrMemoryStream::read(void *buffer, uint32_t count, uint32_t &r_count) {
  uint64_t left = length_ - position_;
  end_ = count > left;
  r_count = end_ ? static_cast<uint32_t>(left) : count;
  if (r_count != 0) std::memcpy(buffer, data_ + position_, r_count);
  position_ += r_count;
  return true;
}

bool KrMemoryStream::write(const void *buffer, uint32_t count) {
  if (data_ != nullptr && capacity_ == 0) return false;
  uint64_t needed = position_ + count;
  if (needed > capacity_) {
    // The next step strictly above what is needed.
    uint64_t capacity = (needed + kGrowthStep) & ~(kGrowthStep - 1);
    void *grown = std::realloc(data_, capacity);
    if (grown == nullptr) return false;
    data_ = static_cast<uint8_t *>(grown);
    capacity_ = capacity;
  }
  if (count != 0) std::memcpy(data_ + position_, buffer, count);
  position_ = needed;
  end_ = false;
  if (position_ > length_) length_ = position_;
  return true;
}

bool KrMemoryStream::seek(int64_t offset, int32_t origin) {
  uint64_t base = origin == kKrStreamFromCurrent ? position_ : origin < 0 ? length_ : 0;
  // Targets below 0 or past the end fail; the sum is taken unsigned so that
  // no offset can overflow it.
  uint64_t target = base + static_cast<uint64_t>(offset);
  bool below = offset < 0 && static_cast<uint64_t>(-(offset + 1)) >= base;
  if (below || target > length_) return false;
  position_ = static_cast<uint32_t>(target);
  end_ = false;
  return true;
}

bool KrMemoryStream::truncate() {
  if (data_ != nullptr && capacity_ == 0) return false;
  length_ = position_;
  return true;
}

bool KrMemoryStream::sync() { return true; }

bool KrMemoryStream::flush() { return true; }

bool KrMemoryStream::putBack(uint8_t byte) {
  if (position_ == 0) return false;
  position_ -= 1;
  return true;
}

uint64_t KrMemoryStream::tell() { return position_; }

void *KrMemoryStream::getFilePointer() { return data_; }

uint64_t KrMemoryStream::getFileSize() { return length_; }

bool KrMemoryStream::takeBuffer(void *&r_buffer, uint64_t &r_length) {
  // A borrowed block is not the stream's to hand over.
  if (data_ != nullptr && capacity_ == 0) return false;
  // An empty stream hands over a block of its own too, so that every
  // successful take gives the caller something to free.
  void *block = std::realloc(data_, length_ == 0 ? 1 : length_);
  if (block == nullptr) return false;
  r_buffer = block;
  r_length = length_;
  data_ = nullptr;
  position_ = length_ = capacity_ = 0;
  end_ = false;
  return true;
}

KrIOStatus KrMemoryStreamTakeBuffer(KrStream *&x_stream, void *&r_buffer, uint64_t &r_length) {
  if (x_stream == nullptr) return kKrIOStatusError;
  bool taken = x_stream->takeBuffer(r_buffer, r_length);
  x_stream->close();
  x_stream = nullptr;
  return taken ? kKrIOStatusSuccess : kKrIOStatusError;
}

KrIOStatus KrMemoryStreamTakeBuffer32(KrStream *&x_stream, void *&r_buffer, uint32_t &r_length) {
  void *buffer;
  uint64_t length;
  KrIOStatus status = KrMemoryStreamTakeBuffer(x_stream, buffer, length);
  if (status != kKrIOStatusSuccess) return status;
  if (length > UINT32_MAX) {
    std::free(buffer);
    return kKrIOStatusError;
  }
  r_buffer = buffer;
  r_length = static_cast<uint32_t>(length);
  return kKrIOStatusSuccess;
}
