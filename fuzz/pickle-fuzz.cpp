// Pickles: a record of every field kind read from the input; a record that
// reads is written again, and that must read and write again to as many bytes.
#include <cstring>

#include "foundation/memory.h"
#include "foundation/stream.h"
#include "foundation/tests/pickle-sample.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

// The record read from bytes, or false; a record read is the caller's.
bool ReadRecord(const void *bytes, size_t length, KrPickleSample::Sample &r_record) {
  __KrStream *stream;
  if (!KrMemoryInputStreamCreate(bytes, length, stream)) __builtin_trap();
  std::memset(&r_record, 0, sizeof r_record);
  const bool read = KrPickleRead(stream, &KrPickleSample::kSampleInfo, &r_record);
  KrValueRelease(stream);
  return read;
}

bool WriteRecord(const KrPickleSample::Sample &record, void *&r_bytes, size_t &r_length) {
  __KrStream *stream;
  if (!KrMemoryOutputStreamCreate(stream)) __builtin_trap();
  const bool written =
      KrPickleWrite(stream, &KrPickleSample::kSampleInfo, &record) && KrMemoryOutputStreamFinish(stream, r_bytes, r_length);
  KrValueRelease(stream);
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  KrPickleSample::Sample record;
  if (!ReadRecord(data, size, record)) {
    KrFuzzDropError();
    return 0;
  }
  void *bytes;
  size_t length;
  if (WriteRecord(record, bytes, length)) {
    KrPickleSample::Sample again;
    void *again_bytes;
    size_t again_length;
    if (!ReadRecord(bytes, length, again) || !WriteRecord(again, again_bytes, again_length)) __builtin_trap();
    // Arrays may list their elements in another order once read again.
    if (again_length != length) __builtin_trap();
    KrPickleRelease(&KrPickleSample::kSampleInfo, &again);
    KrMemoryDeallocate(again_bytes);
    KrMemoryDeallocate(bytes);
  }
  KrPickleRelease(&KrPickleSample::kSampleInfo, &record);
  KrFuzzDropError();
  return 0;
}
