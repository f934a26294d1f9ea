// Whole-file loads and saves for scripts, reporting the texts scripts see:
// "can't open file", "error reading file" and "error writing file".
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "foundation/data.h"
#include "foundation/memory.h"

namespace {

// Disk access refused by secure mode and a file that will not open report
// the same text.
KrStream *Open(__KrString *path, uint32_t mode) {
  KrStream *stream = KrSecurityAllowsDisk() ? KrFileOpen(path, mode, false, false, 0) : nullptr;
  if (stream == nullptr) KrSystemSetResult("can't open file");
  return stream;
}

}  // namespace

bool KrFileLoadBinary(__KrString *path, __KrData *&r_data) {
  KrStream *stream = Open(path, kKrSystemFileRead);
  if (stream == nullptr) return false;
  uint64_t size = stream->getFileSize();
  void *bytes = nullptr;
  bool ok = size <= UINT32_MAX && KrMemoryAllocate(size != 0 ? size : 1, bytes) &&
            KrStreamReadExact(bytes, static_cast<uint32_t>(size), stream) == kKrIOStatusSuccess &&
            KrDataCreateWithBytesAndRelease(bytes, static_cast<uint32_t>(size), r_data);
  stream->close();
  if (!ok) {
    KrMemoryDeallocate(bytes);
    KrSystemSetResult("error reading file");
    return false;
  }
  KrSystemSetResult(nullptr);
  return true;
}

bool KrFileSaveBinary(__KrString *path, __KrData *data) {
  KrStream *stream = Open(path, kKrSystemFileWrite);
  if (stream == nullptr) return false;
  bool ok = stream->write(KrDataGetBytePtr(data), KrDataGetLength(data));
  stream->close();
  if (!ok) KrSystemSetResult("error writing file");
  return ok;
}
