// The audio clip: a block of sample bytes with its format, kept in a stack's
// list of clips, and the properties it adds to the object's (its size, the
// play destination and its loudness). Importing and playing live with the
// sound layers above the object model.
#pragma once

#include <cstdint>

#include "engine/objects/object.h"

// Bits of the object flags word with an audio clip meaning.
enum : uint32_t {
  // The loudness is not 100 (the record then carries it).
  kKrAudioClipFlagLoudness = 0x4000,
  // The play destination is "external".
  kKrAudioClipFlagExternal = 0x8000,
};

// "Interface.PlayDestination": "external" 0, "internal" 1.
extern const KrEnumTypeInfo kKrPlayDestinationTypeInfo;

class KrAudioClip : public KrObject {
 public:
  KrAudioClip() = default;
  // The samples are copied; the copy is not disposable.
  KrAudioClip(const KrAudioClip &other);
  ~KrAudioClip() override;

  uint32_t getType() const override { return kKrObjectTypeAudioClip; }
  const char *getTypeName() const override { return "audioclip"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onAudioClip(this); }
  const KrPropertyTable *getPropertyTable() override;

  // The number of sample bytes, whole: clips hold far more than 16 bits
  // count.
  uint32_t getSize() const { return m_size; }
  const uint8_t *getSamples() const { return m_data; }
  // Takes a copy of the bytes in place of the old samples; false, with the
  // error pending and the old samples kept, when memory runs out.
  bool setSamples(const uint8_t *bytes, uint32_t count);
  uint16_t getFormat() const { return m_format; }
  uint16_t getChannels() const { return m_channels; }
  uint16_t getSampleSize() const { return m_sample_size; }
  uint16_t getRate() const { return m_rate; }
  void setFormat(uint16_t format, uint16_t channels, uint16_t sample_size, uint16_t rate);
  uint16_t getLoudness() const { return m_loudness; }
  // Clamped to 0..100; a loudness other than 100 sets the loudness flag.
  void setLoudness(int32_t loudness);

 private:
  uint32_t m_size = 0;
  uint8_t *m_data = nullptr;
  // 0 signed linear, 1 mu-law, 2 the playback form.
  uint16_t m_format = 0;
  uint16_t m_channels = 1;
  uint16_t m_sample_size = 1;
  uint16_t m_rate = 8000;
  uint16_t m_loudness = 100;
};
