// Opening files as streams through the system interface: the engine path is
// resolved and made native first, and append and offset opens are positioned.
#include "engine/runtime/path.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "foundation/error.h"

// Opening answers null, not an error: whatever the path steps left pending
// is dropped.
KrStream *KrFileOpen(__KrString *path, uint32_t mode, bool map_if_enabled, bool always_map, uint32_t offset) {
  __KrString *resolved;
  if (!KrPathResolve(path, resolved)) {
    KrErrorReset();
    return nullptr;
  }
  __KrString *native;
  bool made_native = KrTheSystem->pathToNative(resolved, native);
  KrValueRelease(resolved);
  if (!made_native) {
    KrErrorReset();
    return nullptr;
  }
  KrStream *stream = always_map ? KrTheSystem->openFileMapped(native, mode)
                                : KrTheSystem->openFileOrDevice(native, mode, map_if_enabled && KrUseMemoryMappedFiles);
  KrValueRelease(native);
  if (stream == nullptr) return nullptr;
  if (mode == kKrSystemFileAppend)
    stream->seek(0, kKrStreamFromEnd);
  else if (offset != 0)
    stream->seek(offset, kKrStreamFromStart);
  return stream;
}

KrStream *KrFileOpenNative(__KrString *native_path, uint32_t mode) {
  return KrTheSystem->openFile(native_path, mode);
}
