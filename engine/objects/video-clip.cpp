// The video clip's bytes, read from a movie file whole.
#include "engine/objects/video-clip.h"

#include "engine/objects/audio-clip.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"

namespace {

// Larger files are refused rather than held in memory whole.
constexpr uint64_t kLargestFile = 0x40000000;

}  // namespace

KrVideoClip::KrVideoClip(const KrVideoClip &other) : KrObject(other) {
  if (other.m_size == 0) return;
  void *block;
  if (!KrMemoryAllocateCopy(other.m_data, other.m_size, block)) {
    KrErrorReset();
    return;
  }
  m_data = static_cast<uint8_t *>(block);
  m_size = other.m_size;
}

KrVideoClip::~KrVideoClip() { KrMemoryDeallocate(m_data); }

bool KrVideoClip::importFromFile(__KrString *path, KrStream *stream) {
  const uint64_t size = KrStreamGetLength(stream);
  if (size == 0 || size >= kLargestFile) return false;
  void *block;
  if (!KrMemoryAllocate(size_t(size), block)) {
    KrErrorReset();
    return false;
  }
  if (KrStreamSeekTo(stream, 0) != kKrIOStatusSuccess ||
      KrStreamReadExact(block, uint32_t(size), stream) != kKrIOStatusSuccess) {
    KrMemoryDeallocate(block);
    return false;
  }
  KrMemoryDeallocate(m_data);
  m_data = static_cast<uint8_t *>(block);
  m_size = uint32_t(size);
  KrAutoValue<__KrName> name;
  if (path != nullptr && KrObjectNameFromPath(path, name.out()))
    setName(name.get());
  else
    KrErrorReset();
  return true;
}
