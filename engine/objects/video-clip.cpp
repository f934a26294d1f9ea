// The video clip's bytes, read from a movie file whole, written to a
// temporary file for playing, and stored in its record; its property table,
// chained to the object table.
#include "engine/objects/video-clip.h"

#include "engine/objects/audio-clip.h"
#include "engine/objects/io.h"
#include "engine/objects/property-table.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"

namespace {

// Larger files are refused rather than held in memory whole.
constexpr uint64_t kLargestFile = 0x40000000;
// The record's scale is a fixed-point number over 65535, not 65536.
constexpr double kScaleUnit = 65535.0;

}  // namespace

// The data pointer and size start at their defaults, null and 0, so there are no old bytes to
// replace. A constructor cannot report failure: the pending error is dropped and the copy stays
// without bytes, but with its scale and frame rate.
KrVideoClip::KrVideoClip(const KrVideoClip &other)
    : KrObject(other), m_scale(other.m_scale), m_frame_rate(other.m_frame_rate) {
  if (!setBytes(other.m_data, other.m_size)) KrErrorReset();
}

KrVideoClip::~KrVideoClip() { KrMemoryDeallocate(m_data); }

bool KrVideoClip::setBytes(const uint8_t *bytes, uint32_t count) {
  return KrClipReplaceBytes(m_data, m_size, bytes, count);
}

// The flag is what makes save write the scale, so a scale set to the default 1.0 is stored as
// well.
void KrVideoClip::setScale(double scale) {
  m_scale = scale;
  setFlag(true, kKrVideoClipFlagScale);
}

// The flag, not the number, tells whether there is a rate: a pointer to 0 sets a rate of 0, while
// null clears the flag and resets the number.
void KrVideoClip::setFrameRate(const uint16_t *rate) {
  setFlag(rate != nullptr, kKrVideoClipFlagFrameRate);
  m_frame_rate = rate != nullptr ? *rate : 0;
}

bool KrVideoClip::importFromFile(__KrString *path, KrStream *stream) {
  const uint64_t size = KrStreamGetLength(stream);
  // Besides refusing huge files, this bound keeps the casts of the size to 32 bits below from
  // losing anything.
  if (size == 0 || size >= kLargestFile) return false;
  void *block;
  if (!KrMemoryAllocate(size_t(size), block)) {
    KrErrorReset();
    return false;
  }
  // The stream may stand anywhere when it is handed in, so it is rewound first. The old bytes are
  // still untouched, so a failed seek or read only has to free the new block.
  if (KrStreamSeekTo(stream, 0) != kKrIOStatusSuccess ||
      KrStreamReadExact(block, uint32_t(size), stream) != kKrIOStatusSuccess) {
    KrMemoryDeallocate(block);
    return false;
  }
  // Nothing below can make the import fail, so the old bytes can go now.
  KrMemoryDeallocate(m_data);
  m_data = static_cast<uint8_t *>(block);
  m_size = uint32_t(size);
  // The name is optional: with a null path, or one that yields no name, the clip keeps its present
  // name and the import still succeeds.
  KrAutoValue<__KrName> name;
  if (path != nullptr && KrObjectNameFromPath(path, name.out()))
    setName(name.get());
  else
    KrErrorReset();
  return true;
}

bool KrVideoClip::writeToTemporaryFile(__KrString *&r_path) const {
  if (m_size == 0) return false;
  KrAutoValue<__KrString> path;
  if (!KrSystemGetTemporaryFolder(path.out())) return false;
  KrStream *stream = KrFileOpen(path.get(), 1, false, false, 0);
  if (stream == nullptr) return false;
  // The flush counts as part of the write, since buffered bytes may fail only when they are pushed
  // out. The stream is closed before the deletion below because some systems refuse to delete an
  // open file.
  const bool written =
      KrStreamWriteItems(m_data, 1, m_size, stream) == kKrIOStatusSuccess && KrStreamFlush(stream) == kKrIOStatusSuccess;
  KrStreamClose(stream);
  if (!written) {
    if (!KrSystemDeleteFile(path.get())) KrErrorReset();
    return false;
  }
  // The path passes to the caller only here; on every failure r_path is left as it was.
  r_path = path.take();
  return true;
}

// The size is written even when it is 0. The two optional fields have no marker of their own: the
// flags tell load whether they follow, so both methods must keep the same order and conditions.
KrIOStatus KrVideoClip::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  KR_TRY(KrObject::save(stream, part, force_extended, version));
  KR_TRY(KrIOWriteUInt32(m_size, stream));
  if (m_size != 0) KR_TRY(KrIOWriteBytes(m_data, 1, m_size, stream));
  // The rate passes through a signed 16-bit field and comes back whole: 40000 is written as
  // -25536, and load's cast to uint16_t makes it 40000 again.
  if (getFlag(kKrVideoClipFlagFrameRate)) KR_TRY(KrIOWriteInt16(int16_t(m_frame_rate), stream));
  // The cast cuts the fraction off: 1.0 gives 65535 and reads back exactly, while 1.5 gives
  // 98302.5, is stored as 98302 and reads back as about 1.49999.
  if (getFlag(kKrVideoClipFlagScale)) KR_TRY(KrIOWriteInt32(int32_t(m_scale * kScaleUnit), stream));
  return kKrIOStatusSuccess;
}

// The object record must be loaded first, as the flags tested below belong to it.
KrIOStatus KrVideoClip::load(KrStream *stream, uint32_t version) {
  KR_TRY(KrObject::load(stream, version));
  uint32_t size;
  KR_TRY(KrIOReadUInt32(size, stream));
  void *bytes = nullptr;
  // The new bytes are read before the old ones are freed, so a failure here keeps the old ones.
  // For a size of 0 the pointer stays null and the clip ends up empty.
  if (size != 0) KR_TRY(KrIOReadCounted(size, stream, bytes));
  KrMemoryDeallocate(m_data);
  m_data = static_cast<uint8_t *>(bytes);
  m_size = size;
  if (getFlag(kKrVideoClipFlagFrameRate)) {
    int16_t rate;
    KR_TRY(KrIOReadInt16(rate, stream));
    m_frame_rate = uint16_t(rate);
  }
  if (getFlag(kKrVideoClipFlagScale)) {
    int32_t scale;
    KR_TRY(KrIOReadInt32(scale, stream));
    m_scale = scale / kScaleUnit;
  }
  return kKrIOStatusSuccess;
}

namespace {

// The cast is unchecked: it relies on these accessors being reached through the table that
// KrVideoClip answers for itself.
KrVideoClip *ClipOf(void *target) {
  return static_cast<KrVideoClip *>(static_cast<KrPropertyTarget *>(target)->object);
}

void GetDontRefresh(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = ClipOf(target)->getFlag(kKrVideoClipFlagDontRefresh);
}

void SetDontRefresh(KrExecContext &, void *target, void *storage) {
  ClipOf(target)->setFlag(*static_cast<bool *>(storage), kKrVideoClipFlagDontRefresh);
}

// For this optional property the storage holds a pointer to the number's place: the rate is
// written through it, or the pointer is set to null to say there is none.
void GetFrameRate(KrExecContext &, void *target, void *storage) {
  KrVideoClip *clip = ClipOf(target);
  uint32_t *&slot = *static_cast<uint32_t **>(storage);
  if (clip->getFlag(kKrVideoClipFlagFrameRate))
    *slot = clip->getFrameRate();
  else
    slot = nullptr;
}

// Here the storage is itself the pointer to the number, one level less than in the getter, and
// null means no rate.
void SetFrameRate(KrExecContext &, void *target, void *storage) {
  const auto *rate = static_cast<const uint32_t *>(storage);
  const uint16_t value = rate != nullptr ? uint16_t(*rate) : 0;
  ClipOf(target)->setFrameRate(rate != nullptr ? &value : nullptr);
}

void GetScale(KrExecContext &, void *target, void *storage) { *static_cast<double *>(storage) = ClipOf(target)->getScale(); }

void SetScale(KrExecContext &, void *target, void *storage) { ClipOf(target)->setScale(*static_cast<double *>(storage)); }

void GetSize(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ClipOf(target)->getSize();
}

// The clip's bytes are taken as native characters, without any decoding of the movie.
void GetText(KrExecContext &context, void *target, void *storage) {
  KrVideoClip *clip = ClipOf(target);
  __KrString *&slot = *static_cast<__KrString **>(storage);
  if (!KrStringCreateWithNativeChars(reinterpret_cast<const char *>(clip->getBytes()), clip->getSize(), slot)) {
    slot = nullptr;
    context.throwError(kKrExecErrorOutOfMemory);
  }
}

// A null text counts as the empty one. setBytes copies, so the converted characters are freed here
// whether or not it succeeded; they start as null for a conversion that fails.
void SetText(KrExecContext &context, void *target, void *storage) {
  __KrString *text = *static_cast<__KrString **>(storage);
  char *chars = nullptr;
  uint32_t count = 0;
  if (!KrStringConvertToNative(text != nullptr ? text : kKrEmptyString, chars, count) ||
      !ClipOf(target)->setBytes(reinterpret_cast<const uint8_t *>(chars), count))
    context.throwError(kKrExecErrorSetProperty);
  KrMemoryDeallocate(chars);
}

constexpr uint32_t kObject = kKrPropertyChunkModeObject;

// The size row has no setter, so the size changes only along with the bytes, for instance through
// the text property.
const KrPropertyInfo kVideoClipRows[] = {
    {kKrPropertyDontrefresh, 0, kKrPropertyTypeBool, nullptr, GetDontRefresh, SetDontRefresh, 0, 0, kObject},
    {kKrPropertyFramerate, 0, kKrPropertyTypeOptionalUInt16, nullptr, GetFrameRate, SetFrameRate, 0, 0, kObject},
    {kKrPropertyScale, 0, kKrPropertyTypeDouble, nullptr, GetScale, SetScale, 0, 0, kObject},
    {kKrPropertySize, 0, kKrPropertyTypeUInt32, nullptr, GetSize, nullptr, 0, 0, kObject},
    {kKrPropertyText, 0, kKrPropertyTypeString, nullptr, GetText, SetText, 0, 0, kObject},
};

const KrPropertyTable kVideoClipPropertyTable = {
    &kKrObjectPropertyTable, sizeof(kVideoClipRows) / sizeof(kVideoClipRows[0]), kVideoClipRows};

}  // namespace

const KrPropertyTable *KrVideoClip::getPropertyTable() { return &kVideoClipPropertyTable; }
