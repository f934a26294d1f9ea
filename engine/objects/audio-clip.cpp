// The audio clip's samples, its playing through the audio output, and its
// property table, chained to the object table: size (read-only),
// playDestination and playLoudness.
#include "engine/objects/audio-clip.h"

#include <utility>

#include "engine/objects/io.h"
#include "engine/objects/property-table.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/object-services.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "foundation/memory.h"

// Holds a clip's sample bytes with their format and loudness, and plays them through whichever
// output is installed in KrTheAudioOutput. Playback is driven by polling: a timer tick calls
// playStep, which opens the device through startPlaying if it is closed, and the tick queues the
// next one until the sound ends or is refused. The device is shared by all clips, so
// KrPlayingAudioClip tells which clip owns the polls. Saving and loading must keep the same field
// order, and the property functions at the end read and write the clip's flags and loudness.
KrServicePointer<KrAudioOutput> KrTheAudioOutput;
KR_WIRING_SLOT(KrTheAudioOutput);

namespace {

// Since play refuses, playStep on this output goes straight to its timed "playStopped" message.
// readVolume leaves its argument untouched, so callers must test the result first.
class NoAudioOutput final : public KrAudioOutput {
 public:
  bool hasDevice() override { return false; }
  bool isOpen() override { return false; }
  bool play(KrAudioClip *, bool, uint32_t) override { return false; }
  bool isDone() override { return true; }
  void close() override {}
  bool readVolume(uint32_t &) override { return false; }
  void writeVolume(uint32_t) override {}
};

// How often a playing clip looks for its end.
constexpr uint32_t kPlayCheckMilliseconds = 250;

}  // namespace

bool KrSoundLooping = false;
bool KrSoundAvailable = false;
KrHeldObject KrTemplateAudioClip;

// Adding 1 makes up for the fraction lost when the volume was set: loudness 50 is written as
// 32767, which divides to 49.99, truncates to 49 and reads back as 50.
uint16_t KrAudioClipGetDeviceVolume() {
  uint32_t volume;
  if (KrTheAudioOutput->isOpen() || !KrTheAudioOutput->readVolume(volume)) return 0;
  return volume >= 0xFFFF ? 100 : uint16_t(uint32_t(volume / 655.35) + 1);
}

void KrAudioClipSetDeviceVolume(uint16_t loudness) { KrTheAudioOutput->writeVolume(uint32_t(loudness * 655.35)); }

KrAudioOutput *KrObjectsNoAudioOutput() {
  static NoAudioOutput output;
  return &output;
}

KrAudioClip::KrAudioClip(const KrAudioClip &other)
    : KrObject(other),
      m_format(other.m_format),
      m_channels(other.m_channels),
      m_sample_size(other.m_sample_size),
      m_rate(other.m_rate),
      m_loudness(other.m_loudness) {
  // A copy that cannot get its samples is a clip without sound.
  if (!setSamples(other.m_data, other.m_size)) KrErrorReset();
}

KrAudioClip::~KrAudioClip() {
  // A poll still queued names the clip; the device may still be reading
  // the samples about to be freed.
  KrTheScreen->cancelTimers(this, nullptr, nullptr);
  if (KrPlayingAudioClip.get() == this) {
    KrTheAudioOutput->close();
    KrPlayingAudioClip.clear();
  }
  KrMemoryDeallocate(m_data);
}

// The copy is made before the old block is freed, so a failure changes nothing and bytes may even
// point into the old block. A count of 0 leaves a null pointer and size 0.
bool KrClipReplaceBytes(uint8_t *&x_data, uint32_t &x_size, const uint8_t *bytes, uint32_t count) {
  void *copy = nullptr;
  if (count != 0 && !KrMemoryAllocateCopy(bytes, count, copy)) return false;
  KrMemoryDeallocate(x_data);
  x_data = static_cast<uint8_t *>(copy);
  x_size = count;
  return true;
}

bool KrAudioClip::setSamples(const uint8_t *bytes, uint32_t count) {
  return KrClipReplaceBytes(m_data, m_size, bytes, count);
}

void KrAudioClip::setFormat(uint16_t format, uint16_t channels, uint16_t sample_size, uint16_t rate) {
  m_format = format;
  m_channels = channels;
  m_sample_size = sample_size;
  m_rate = rate;
}

// Loading writes m_loudness directly, but other changes must come through here: save writes the
// field only when the flag is set. Thus 150 becomes 100 and clears the flag, while -5 becomes 0
// and sets it.
void KrAudioClip::setLoudness(int32_t loudness) {
  m_loudness = uint16_t(loudness < 0 ? 0 : loudness > 100 ? 100 : loudness);
  setFlag(m_loudness != 100, kKrAudioClipFlagLoudness);
}

bool KrAudioClip::getPlaybackSamples(std::vector<uint8_t> &r_samples, uint16_t &r_sample_size) const {
  const uint8_t *in = m_data;
  r_samples.clear();
  switch (m_format) {
    case kKrAudioFormatMuLaw:
      r_sample_size = 2;
      r_samples.reserve(size_t(m_size) * 2);
      for (uint32_t i = 0; i < m_size; ++i) {
        const int16_t sample = KrAudioMuLawToLinear(in[i]);
        // Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12.
        r_samples.push_back(uint8_t(sample & 0xFF));
        r_samples.push_back(uint8_t((sample >> 8) & 0xFF));
      }
      return true;
    case kKrAudioFormatSignedLinear:
      r_sample_size = m_sample_size == 2 ? 2 : 1;
      // A trailing partial sample is dropped, so 5 bytes of 16-bit sound give 4, and the swap
      // below never reaches past the end.
      r_samples.assign(in, in + (m_size / r_sample_size) * r_sample_size);
      for (size_t i = 0; i < r_samples.size(); i += r_sample_size) {
        if (r_sample_size == 1)
          r_samples[i] ^= 0x80;
        else
          std::swap(r_samples[i], r_samples[i + 1]);
      }
      return true;
    default:
      r_sample_size = m_sample_size == 2 ? 2 : 1;
      r_samples.assign(in, in + m_size);
      return true;
  }
}

void KrAudioClip::initSound() {
  KrSoundAvailable = KrTheAudioOutput->hasDevice();
  // Without a device the loudness stays as it was, instead of dropping to the 0 that a failed
  // volume reading gives.
  if (KrSoundAvailable) setLoudness(KrAudioClipGetDeviceVolume());
}

bool KrAudioClip::startPlaying() {
  // Later polls pass through here, so an open device is not started again.
  if (KrTheAudioOutput->isOpen()) return true;
  const auto *model = static_cast<const KrAudioClip *>(KrTemplateAudioClip.get());
  const uint32_t engine = model != nullptr ? model->getLoudness() : 100;
  // Multiplying before dividing keeps the precision, and at 100 each the product 655350000 still
  // fits 32 bits. Two loudnesses of 50 give 16383, a quarter of full volume.
  return m_size != 0 && KrTheAudioOutput->play(this, KrSoundLooping, engine * m_loudness * 0xFFFF / 10000);
}

bool KrAudioClip::playStep() {
  if (startPlaying()) {
    if (KrPlayStack.isEmpty() || !KrPlayStack.isValid()) KrPlayStack.set(KrDefaultStack.getObject());
    if (!KrTheAudioOutput->isDone()) return true;
    stopPlaying();
    return false;
  }
  // Scripts waiting for the sound's end still hear of it when it lasted.
  KrStack *stack = KrDefaultStack.getObject();
  KrObject *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  // Bytes per second, despite the name: 8000 samples of one byte on one channel make a 16000-byte
  // clip last 2 seconds. Zero is turned away below because it divides the size.
  const uint32_t frame = uint32_t(m_rate) * m_sample_size * m_channels;
  if (card == nullptr || frame == 0) return false;
  KrAutoValue<__KrString> name;
  KrParameter *parameters = nullptr;
  if (!formatName(kKrNameFormShortName, 0, name.out()) ||
      !KrTheObjectServices->createParameter(name.get(), nullptr, parameters) ||
      !KrTheScreen->delayMessage(card, KrNamePlayStopped, KrSystemGetCurrentTime() + double(m_size) / frame,
                                 parameters))
    KrErrorReset();
  return false;
}

void KrAudioClip::stopPlaying() {
  // A poll left queued could find the device closed and start the clip over again.
  KrTheScreen->cancelTimers(this, nullptr, nullptr);
  KrTheAudioOutput->close();
}

void KrAudioClip::timer(__KrName *name, KrParameter *parameters) {
  // A tick for a clip that is no longer the playing one ends here without queuing another.
  if (!takeTimer(KrNameInternal, name, parameters) || KrPlayingAudioClip.get() != this) return;
  if (playStep()) {
    addTimer(KrNameInternal, kPlayCheckMilliseconds);
    return;
  }
  // Reached both at the sound's end and when the device refused it. This can let the clip go, so
  // no member may be used afterwards.
  KrSoundFinish();
}

KrIOStatus KrAudioClip::save(KrStream *stream, uint32_t part, bool, uint32_t version) {
  KR_TRY(KrObject::save(stream, part, false, version));
  KR_TRY(KrIOWriteUInt32(m_size, stream));
  // An empty clip writes only its zero size, and load skips the bytes on the same test.
  if (m_size != 0) KR_TRY(KrIOWriteBytes(m_data, 1, m_size, stream));
  for (uint16_t field : {m_format, m_channels, m_sample_size, m_rate}) KR_TRY(KrIOWriteUInt16(field, stream));
  if (getFlag(kKrAudioClipFlagLoudness)) KR_TRY(KrIOWriteUInt16(m_loudness, stream));
  return kKrIOStatusSuccess;
}

KrIOStatus KrAudioClip::load(KrStream *stream, uint32_t version) {
  KR_TRY(KrObject::load(stream, version));
  uint32_t size;
  KR_TRY(KrIOReadUInt32(size, stream));
  void *samples = nullptr;
  // The samples are read into a local first, so a failed read leaves the old ones in place.
  if (size != 0) KR_TRY(KrIOReadCounted(size, stream, samples));
  KrMemoryDeallocate(m_data);
  m_data = static_cast<uint8_t *>(samples);
  m_size = size;
  for (uint16_t *field : {&m_format, &m_channels, &m_sample_size, &m_rate}) KR_TRY(KrIOReadUInt16(*field, stream));
  // The flag tells whether the record has this field, so it can be tested only after the object's
  // part is loaded.
  if (getFlag(kKrAudioClipFlagLoudness)) KR_TRY(KrIOReadUInt16(m_loudness, stream));
  return kKrIOStatusSuccess;
}

namespace {

const KrEnumTypeInfoRow kPlayDestinationRows[] = {{"external", 0, 0}, {"internal", 1, 0}};

// The casts are unchecked: the target must be a KrPropertyTarget whose object is an audio clip,
// which holds when it is reached through this class's table.
KrAudioClip *ClipOf(void *target) {
  return static_cast<KrAudioClip *>(static_cast<KrPropertyTarget *>(target)->object);
}

void GetSize(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ClipOf(target)->getSize();
}

void GetPlayDestination(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ClipOf(target)->getFlag(kKrAudioClipFlagExternal) ? 0 : 1;
}

void SetPlayDestination(KrExecContext &, void *target, void *storage) {
  // Only 0, "external", sets the flag; other values clear it, and the getter then reports 1.
  ClipOf(target)->setFlag(*static_cast<uint32_t *>(storage) == 0, kKrAudioClipFlagExternal);
}

void GetPlayLoudness(KrExecContext &, void *target, void *storage) {
  *static_cast<int32_t *>(storage) = ClipOf(target)->getLoudness();
}

void SetPlayLoudness(KrExecContext &, void *target, void *storage) {
  ClipOf(target)->setLoudness(*static_cast<int32_t *>(storage));
}

constexpr uint32_t kObject = kKrPropertyChunkModeObject;

const KrPropertyInfo kAudioClipRows[] = {
    {kKrPropertySize, 0, kKrPropertyTypeUInt16, nullptr, GetSize, nullptr, 0, 0, kObject},
    {kKrPropertyPlaydestination, 0, kKrPropertyTypeEnum, &kKrPlayDestinationTypeInfo, GetPlayDestination,
     SetPlayDestination, 0, 0, kObject},
    {kKrPropertyPlayloudness, 0, kKrPropertyTypeInt32, nullptr, GetPlayLoudness, SetPlayLoudness, 0, 0, kObject},
};

const KrPropertyTable kAudioClipPropertyTable = {
    &kKrObjectPropertyTable, sizeof(kAudioClipRows) / sizeof(kAudioClipRows[0]), kAudioClipRows};

}  // namespace

const KrEnumTypeInfo kKrPlayDestinationTypeInfo = {
    "Interface.PlayDestination", sizeof(kPlayDestinationRows) / sizeof(kPlayDestinationRows[0]),
    kPlayDestinationRows};

const KrPropertyTable *KrAudioClip::getPropertyTable() { return &kAudioClipPropertyTable; }
