// The callback stream: reads, tells and seeks answered by a table of callbacks
// over a context; it neither writes nor seeks from the end.
#include <new>

#include "engine/runtime/stream.h"

// Null when memory runs out. The stream works through both pointers, so the context must stay
// usable until close.
KrCallbackStream *KrCallbackStreamCreate(const KrCallbackStreamCallbacks *callbacks, void *context) {
  return new (std::nothrow) KrCallbackStream(callbacks, context);
}

// The stream deletes itself, so it must come from new and the pointer is dead afterwards. No
// callback is told here.
void KrCallbackStream::close() { delete this; }

bool KrCallbackStream::isEOF() { return end_; }

// The callback's count is passed on even when the answer is false. End of data is such a case,
// told from an error by isEOF.
bool KrCallbackStream::read(void *buffer, uint32_t count, uint32_t &r_count) {
  r_count = 0;
  if (callbacks_ == nullptr || callbacks_->read == nullptr) return false;
  int32_t status = callbacks_->read(context_, buffer, count, r_count);
  end_ = status == kKrIOStatusEndOfData;
  return status == kKrIOStatusSuccess;
}

bool KrCallbackStream::write(const void *buffer, uint32_t count) { return false; }

// A negative origin means from the end, for which no callback is used. The seek callbacks answer 0
// for success.
bool KrCallbackStream::seek(int64_t offset, int32_t origin) {
  if (callbacks_ == nullptr || origin < 0) return false;
  auto callback = origin == kKrStreamFromCurrent ? callbacks_->seekFromCurrent : callbacks_->seekFromStart;
  return callback != nullptr && callback(context_, offset) == 0;
}

bool KrCallbackStream::truncate() { return false; }

bool KrCallbackStream::sync() { return true; }

bool KrCallbackStream::flush() { return true; }

bool KrCallbackStream::putBack(uint8_t byte) { return false; }

uint64_t KrCallbackStream::tell() {
  return callbacks_ == nullptr || callbacks_->tell == nullptr ? 0 : callbacks_->tell(context_);
}

void *KrCallbackStream::getFilePointer() { return nullptr; }

// The callbacks are not asked for a size, so 0 says nothing about the data.
uint64_t KrCallbackStream::getFileSize() { return 0; }

bool KrCallbackStream::takeBuffer(void *&r_buffer, uint64_t &r_length) { return false; }
