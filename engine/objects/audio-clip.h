// The audio clip: a block of sample bytes with its format, kept in a stack's
// list of clips, and the properties it adds to the object's (its size, the
// play destination and its loudness); reading it from a sound file, and
// playing it through the audio output the platform installs.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/objects/object.h"
#include "engine/runtime/wiring.h"

// Bits of the object flags word with an audio clip meaning.
enum : uint32_t {
  // The loudness is not 100 (the record then carries it).
  kKrAudioClipFlagLoudness = 0x4000,
  // The play destination is "external".
  kKrAudioClipFlagExternal = 0x8000,
};

// "Interface.PlayDestination": "external" 0, "internal" 1.
extern const KrEnumTypeInfo kKrPlayDestinationTypeInfo;

// Sample formats of a clip.
enum : uint16_t {
  // Signed linear samples, 16-bit ones big-endian.
  kKrAudioFormatSignedLinear = 0,
  kKrAudioFormatMuLaw = 1,
  // What the audio output plays: unsigned 8-bit or signed little-endian
  // 16-bit samples, channels interleaved.
  kKrAudioFormatPlayback = 2,
};

class KrAudioClip;

// The platform's audio output. A platform without an audio device installs
// KrObjectsNoAudioOutput.
class KrAudioOutput {
 public:
  // False when there is no device: nothing is played, and a play statement
  // stops silently before it looks for the clip.
  virtual bool hasDevice() = 0;
  // Starts the clip's samples in the playback form, stopping what played;
  // false when the device refuses them.
  virtual bool play(KrAudioClip *clip, bool looping) = 0;
  // Whether the clip started last still sounds.
  virtual bool isPlaying(KrAudioClip *clip) = 0;
  virtual void stop(KrAudioClip *clip) = 0;
  // 0 to 100.
  virtual void setLoudness(uint16_t loudness) = 0;

 protected:
  ~KrAudioOutput() = default;
};
extern KrServicePointer<KrAudioOutput> KrTheAudioOutput;
// The output of a platform without an audio device: it has no device, plays
// nothing (play answers false, isPlaying false) and stopping or a loudness
// does nothing.
KrAudioOutput *KrObjectsNoAudioOutput();

// The name of an object read from a file: the last component of its path.
bool KrObjectNameFromPath(__KrString *path, __KrName *&r_name);

// The G.711 mu-law byte as a 16-bit linear sample.
int16_t KrAudioMuLawToLinear(uint8_t byte);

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

  // Reads a Sun ".snd", AIFF (or uncompressed, byte-swapped or mu-law
  // AIFF-C) or WAVE (PCM or mu-law) sound into the clip, named after the
  // file's last path component; false, the clip unchanged, when the bytes
  // are none of these or do not hold what their headers say.
  bool importFromFile(__KrString *path, KrStream *stream);
  bool importFromBytes(const uint8_t *bytes, uint32_t count);
  // The samples in the playback form, with their size in bytes (1 or 2);
  // false when memory runs out.
  bool getPlaybackSamples(std::vector<uint8_t> &r_samples, uint16_t &r_sample_size) const;

  // Makes the clip the one being played (KrPlayingAudioClip) and starts
  // it; while it plays an "internal" timer every 250 milliseconds notices
  // its end. False, nothing playing, when there is no audio device or it
  // refuses the clip.
  bool startPlaying(bool looping);
  // "internal" of the clip being played: its end lets it go.
  void timer(__KrName *name, KrParameter *parameters) override;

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
