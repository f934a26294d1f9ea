// Streaming a member out of the payload: stored bytes in one chunk, deflated
// ones through a raw inflater into one 64 KiB buffer, both checked against
// the directory's size and CRC-32. The inflater is ISA-L's, which decodes
// several times faster than zlib's and folds the CRC-32 into the decoding.
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <cstring>

#include "engine/installer/payload-private.h"
#include "foundation/memory.h"

namespace {

constexpr uint32_t kMethodStored = 0;
constexpr uint32_t kMethodDeflated = 8;
constexpr uint32_t kInflateBufferSize = 65536;
// Deflate expands at most 1032 to 1 (258 bytes from two one-bit codes); a
// member declaring more cannot be honest, and would have a reader of the
// whole member allocate for nothing.
constexpr uint64_t kDeflateMaximumRatio = 1032;

// The member's data after its local header, checked to lie in the archive.
bool LocateData(const KrPayloadArchive &archive, const KrPayloadEntry &entry, const uint8_t *&r_data) {
  uint64_t offset = entry.local_header_offset;
  if (offset + kKrPayloadLocalSize > archive.size ||
      KrPayloadReadU32(archive.data + offset) != kKrPayloadLocalSignature)
    return KrPayloadFail(kKrPayloadErrorLocalSignature);
  uint32_t fields[kLocalFieldCount];
  KrPayloadUnpack(archive.data + offset, kKrPayloadLocalLayout, fields);
  uint64_t start = offset + kKrPayloadLocalSize + fields[kLocalNameLength] + fields[kLocalExtraLength];
  if (start + entry.compressed_size > archive.size) return KrPayloadFail(kKrPayloadErrorDataOverrun);
  if (entry.method == kMethodStored && start + entry.uncompressed_size > archive.size)
    return KrPayloadFail(kKrPayloadErrorDataOverrun);
  if (entry.method == kMethodDeflated &&
      entry.uncompressed_size > (entry.compressed_size + uint64_t{1}) * kDeflateMaximumRatio)
    return KrPayloadFail(kKrPayloadErrorSizeMismatch);
  r_data = archive.data + start;
  return true;
}

// Checked before delivery, so that corrupt stored bytes never reach the
// callback.
bool ExtractStored(const KrPayloadEntry &entry, const uint8_t *data, KrPayloadChunkCallback callback, void *context) {
  if (entry.compressed_size != entry.uncompressed_size) return KrPayloadFail(kKrPayloadErrorSizeMismatch);
  if (crc32_gzip_refl(0, data, entry.uncompressed_size) != entry.crc32)
    return KrPayloadFail(kKrPayloadErrorCrcMismatch);
  return callback(context, data, entry.uncompressed_size, 0, entry.uncompressed_size) ||
         KrPayloadFail(kKrPayloadErrorStopped);
}

// Runs the inflater until the stream ends. The buffer offered is never more
// than one byte past what the directory declares is left, so a stream that
// inflates beyond its declared size is caught at that byte and its excess
// never delivered. The inflater has all the member's bytes from the start,
// so a call that produces nothing short of the end means the stream was cut
// short.
bool Inflate(inflate_state &state, uint8_t *buffer, const KrPayloadEntry &entry, KrPayloadChunkCallback callback,
             void *context) {
  uint32_t delivered = 0;
  for (;;) {
    uint32_t remaining = entry.uncompressed_size - delivered;
    uint32_t room = remaining < kInflateBufferSize ? remaining + 1 : kInflateBufferSize;
    state.next_out = buffer;
    state.avail_out = room;
    if (isal_inflate(&state) != ISAL_DECOMP_OK) return KrPayloadFail(kKrPayloadErrorInflate);
    uint32_t produced = room - state.avail_out;
    if (produced > remaining) return KrPayloadFail(kKrPayloadErrorSizeMismatch);
    if (produced > 0) {
      if (!callback(context, buffer, produced, delivered, entry.uncompressed_size))
        return KrPayloadFail(kKrPayloadErrorStopped);
      delivered += produced;
    }
    if (state.block_state == ISAL_BLOCK_FINISH) {
      if (delivered != entry.uncompressed_size) return KrPayloadFail(kKrPayloadErrorSizeMismatch);
      if (state.crc != entry.crc32) return KrPayloadFail(kKrPayloadErrorCrcMismatch);
      return true;
    }
    if (produced == 0) return KrPayloadFail(kKrPayloadErrorInflate);
  }
}

// The inflater's state (some 70 KiB) and the output buffer, in one block.
struct InflateBlock {
  inflate_state state;
  uint8_t buffer[kInflateBufferSize];
};

bool ExtractDeflated(const KrPayloadEntry &entry, const uint8_t *data, KrPayloadChunkCallback callback,
                     void *context) {
  void *block;
  if (!KrMemoryAllocate(sizeof(InflateBlock), block)) return KrPayloadFail(kKrPayloadErrorOutOfMemory);
  InflateBlock &inflater = *static_cast<InflateBlock *>(block);
  isal_inflate_init(&inflater.state);
  // Raw deflate, with the CRC-32 of the output kept as it is made.
  inflater.state.crc_flag = ISAL_GZIP_NO_HDR;
  inflater.state.next_in = const_cast<uint8_t *>(data);
  inflater.state.avail_in = entry.compressed_size;
  const bool extracted = Inflate(inflater.state, inflater.buffer, entry, callback, context);
  KrMemoryDeallocate(block);
  return extracted;
}

// The member's data, once its method is known and its sizes are ones the
// archive can honestly deliver.
bool CheckEntry(const KrPayloadArchive &archive, const KrPayloadEntry &entry, const uint8_t *&r_data) {
  if (!LocateData(archive, entry, r_data)) return false;
  if (entry.method != kMethodStored && entry.method != kMethodDeflated)
    return KrPayloadFail(kKrPayloadErrorUnsupportedMethod);
  return true;
}

bool ExtractEntry(const KrPayloadEntry &entry, const uint8_t *data, KrPayloadChunkCallback callback, void *context) {
  return entry.method == kMethodStored ? ExtractStored(entry, data, callback, context)
                                       : ExtractDeflated(entry, data, callback, context);
}

struct MemberBuffer {
  uint8_t *bytes;
  uint32_t length;
};

bool CopyChunk(void *context, const uint8_t *bytes, uint32_t length, uint32_t before, uint32_t total) {
  MemberBuffer &member = *static_cast<MemberBuffer *>(context);
  if (uint64_t{before} + length > member.length) return false;
  std::memcpy(member.bytes + before, bytes, length);
  return true;
}

}  // namespace

bool KrPayloadArchiveExtract(KrPayloadArchive *archive, __KrString *name, KrPayloadChunkCallback callback,
                             void *context) {
  const KrPayloadEntry *entry;
  const uint8_t *data;
  return KrPayloadArchiveLookup(archive, name, entry) && CheckEntry(*archive, *entry, data) &&
         ExtractEntry(*entry, data, callback, context);
}

// The block is only allocated once the checks have bounded the declared size
// by what the member's bytes can deliver: the stored bytes themselves, or the
// deflate ratio times the compressed ones.
bool KrPayloadArchiveReadMember(KrPayloadArchive *archive, __KrString *name, uint8_t *&r_bytes, uint32_t &r_length) {
  const KrPayloadEntry *entry;
  const uint8_t *data;
  if (!KrPayloadArchiveLookup(archive, name, entry) || !CheckEntry(*archive, *entry, data)) return false;
  void *block;
  if (!KrMemoryAllocate(entry->uncompressed_size, block)) return KrPayloadFail(kKrPayloadErrorOutOfMemory);
  MemberBuffer member = {static_cast<uint8_t *>(block), entry->uncompressed_size};
  if (!ExtractEntry(*entry, data, CopyChunk, &member)) {
    KrMemoryDeallocate(block);
    return false;
  }
  r_bytes = member.bytes;
  r_length = member.length;
  return true;
}
