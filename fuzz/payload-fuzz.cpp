// The payload archive: open, list, describe, extract every member through a
// chunk callback and whole into memory, and join every name to a folder,
// which every name of an archive that opens must allow; and the same bytes
// as the image section that carries an archive.
#include <vector>

#include "engine/installer/payload-archive.h"
#include "foundation/memory.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

bool CollectName(void *context, __KrString *name) {
  static_cast<std::vector<__KrString *> *>(context)->push_back(KrValueRetain(name));
  return true;
}

// Checks that the chunks come in order and stay inside the declared total.
bool TakeChunk(void *context, const uint8_t *bytes, uint32_t length, uint32_t before, uint32_t total) {
  uint64_t &seen = *static_cast<uint64_t *>(context);
  if (before != seen || uint64_t{before} + length > total) __builtin_trap();
  seen += length;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  const uint8_t *carried;
  uint32_t carried_size;
  if (KrPayloadSectionGetArchive(data, size, carried, carried_size) &&
      (carried < data || carried_size > size - static_cast<size_t>(carried - data)))
    __builtin_trap();
  KrPayloadArchive *archive;
  if (!KrPayloadArchiveOpen(data, static_cast<uint32_t>(size), archive)) {
    KrFuzzDropError();
    return 0;
  }
  std::vector<__KrString *> names;
  if (!KrPayloadArchiveForEachName(archive, CollectName, &names)) __builtin_trap();
  __KrString *folder;
  if (!KrStringCreateWithCString("C:/Program Files/Target", folder)) __builtin_trap();
  for (__KrString *name : names) {
    KrPayloadMemberInfo info;
    if (!KrPayloadArchiveDescribe(archive, name, info)) __builtin_trap();
    uint64_t seen = 0;
    const bool extracted = KrPayloadArchiveExtract(archive, name, TakeChunk, &seen);
    if (extracted && seen != info.uncompressed_size) __builtin_trap();
    uint8_t *bytes = nullptr;
    uint32_t length = 0;
    if (KrPayloadArchiveReadMember(archive, name, bytes, length)) {
      if (length != info.uncompressed_size) __builtin_trap();
      KrMemoryDeallocate(bytes);
    }
    // An archive holding a name that would leave the folder does not open.
    __KrString *path;
    if (!KrPayloadMemberPathJoin(folder, name, path)) __builtin_trap();
    KrValueRelease(path);
    KrFuzzDropError();
    KrValueRelease(name);
  }
  KrValueRelease(folder);
  KrPayloadArchiveClose(archive);
  KrFuzzDropError();
  return 0;
}
