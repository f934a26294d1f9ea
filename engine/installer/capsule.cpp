// The capsule reader's life: making and freeing it, and the queue of
// compressed input blocks (memory or file regions) that the inflater is fed
// from, oldest first.
#include <cstring>

#include "engine/installer/capsule-private.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system-interface.h"
#include "foundation/memory.h"

namespace {

void FreeBlock(KrCapsuleBlock *block) {
  if (!block->borrowed) {
    KrMemoryDeallocate(const_cast<uint8_t *>(block->memory));
    KrStreamClose(block->stream);
  }
  KrMemoryDelete(block);
}

// Appends a block at the tail. The queued count is 32 bits wide, so input
// that would take it past that is refused rather than miscounted.
bool KrCapsuleAddBlock(KrCapsule &capsule, uint32_t length, uint32_t position, bool final, bool borrowed,
              const uint8_t *memory, KrStream *stream) {
  if (length > UINT32_MAX - capsule.queued) return false;
  KrCapsuleBlock *block;
  if (!KrMemoryNew(block)) return false;
  block->remaining = length;
  block->position = position;
  block->borrowed = borrowed;
  block->memory = memory;
  block->stream = stream;
  if (capsule.queue_tail != nullptr)
    capsule.queue_tail->next = block;
  else
    capsule.queue = block;
  capsule.queue_tail = block;
  capsule.queued += length;
  capsule.final = final;
  return true;
}

// An empty block is never queued: it would stay in the queue, unread, and
// make the end of processing find input left over.
bool SkipEmpty(KrCapsule &capsule, uint32_t length, bool final) {
  if (length != 0) return false;
  capsule.final = final;
  return true;
}

}  // namespace

bool KrCapsuleCreate(KrCapsuleSectionHandler handler, void *user_data, KrCapsule *&r_capsule) {
  KrCapsule *capsule;
  if (!KrMemoryNew(capsule)) return false;
  void *input = nullptr;
  void *section = nullptr;
  if (!KrMemoryAllocate(kKrCapsuleInputCapacity, input) || !KrMemoryAllocate(kKrCapsuleStepSize, section) ||
      inflateInit2(&capsule->inflater, -MAX_WBITS) != Z_OK) {
    KrMemoryDeallocate(input);
    KrMemoryDeallocate(section);
    KrMemoryDelete(capsule);
    return false;
  }
  capsule->inflater_ready = true;
  capsule->input_buffer = static_cast<uint8_t *>(input);
  capsule->input_capacity = kKrCapsuleInputCapacity;
  capsule->section_buffer = static_cast<uint8_t *>(section);
  capsule->section_capacity = kKrCapsuleStepSize;
  capsule->inflater.next_in = capsule->input_buffer;
  capsule->inflater.avail_in = 0;
  capsule->inflater.next_out = capsule->section_buffer;
  capsule->inflater.avail_out = 0;
  KrMD5Init(capsule->running_digest);
  capsule->handler = handler;
  capsule->user_data = user_data;
  r_capsule = capsule;
  return true;
}

void KrCapsuleDestroy(KrCapsule *capsule) {
  if (capsule == nullptr) return;
  while (capsule->queue != nullptr) {
    KrCapsuleBlock *block = capsule->queue;
    capsule->queue = block->next;
    FreeBlock(block);
  }
  if (capsule->inflater_ready) inflateEnd(&capsule->inflater);
  KrMemoryDeallocate(capsule->input_buffer);
  KrMemoryDeallocate(capsule->section_buffer);
  KrMemoryDelete(capsule);
}

bool KrCapsuleFillFromMemory(KrCapsule *capsule, const void *bytes, uint32_t length, bool final) {
  if (SkipEmpty(*capsule, length, final)) return true;
  if (bytes == nullptr) return false;
  return KrCapsuleAddBlock(*capsule, length, 0, final, true, static_cast<const uint8_t *>(bytes), nullptr);
}

bool KrCapsuleAddCopiedBlock(KrCapsule *capsule, const void *bytes, uint32_t length, bool final) {
  if (SkipEmpty(*capsule, length, final)) return true;
  void *copy;
  if (bytes == nullptr || !KrMemoryAllocateCopy(bytes, length, copy)) return false;
  if (KrCapsuleAddBlock(*capsule, length, 0, final, false, static_cast<const uint8_t *>(copy), nullptr)) return true;
  KrMemoryDeallocate(copy);
  return false;
}

// Blocks count their bytes in 32 bits, so a file of 4 GiB or more, or an
// offset past its end, is refused.
bool KrCapsuleFillFromFile(KrCapsule *capsule, __KrString *path, uint32_t offset, bool final) {
  KrStream *stream = KrFileOpen(path, kKrSystemFileRead, true, false, 0);
  if (stream == nullptr) return false;
  uint64_t length = KrStreamGetLength(stream);
  if (length > UINT32_MAX || offset > length) {
    KrStreamClose(stream);
    return false;
  }
  if (SkipEmpty(*capsule, uint32_t(length - offset), final)) {
    KrStreamClose(stream);
    return true;
  }
  if (KrCapsuleAddBlock(*capsule, uint32_t(length - offset), offset, final, false, nullptr, stream)) return true;
  KrStreamClose(stream);
  return false;
}

bool KrCapsuleIsWaiting(KrCapsule *capsule) { return capsule->waiting; }

bool KrCapsuleReadInput(KrCapsule &capsule, uint8_t *destination, uint32_t n, uint32_t &r_delivered) {
  r_delivered = 0;
  if (n == 0 || capsule.queue == nullptr) return true;
  if (n > capsule.queued) n = capsule.queued & ~3u;
  uint32_t left = n;
  while (left != 0) {
    KrCapsuleBlock *block = capsule.queue;
    uint32_t k = left < block->remaining ? left : block->remaining;
    if (block->memory != nullptr) {
      memcpy(destination, block->memory + block->position, k);
    } else if (KrStreamSeekTo(block->stream, block->position) != kKrIOStatusSuccess ||
               KrStreamReadExact(destination, k, block->stream) != kKrIOStatusSuccess) {
      return false;
    }
    block->remaining -= k;
    block->position += k;
    capsule.queued -= k;
    if (block->remaining == 0) {
      capsule.queue = block->next;
      if (capsule.queue == nullptr) capsule.queue_tail = nullptr;
      FreeBlock(block);
    }
    destination += k;
    left -= k;
  }
  r_delivered = n;
  return true;
}
