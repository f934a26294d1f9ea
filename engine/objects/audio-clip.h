// The audio clip: a block of sample bytes with its format, kept in a stack's
// list of clips, and the properties it adds to the object's (its size, the
// play destination and its loudness); reading it from a sound file, and
// playing it through the audio output the platform installs.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/objects/object.h"
#include "engine/runtime/interface.h"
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

// The platform's wave output: one device and one buffer for the whole
// engine, its end found by polling. A platform without an audio device
// installs KrObjectsNoAudioOutput.
class KrAudioOutput {
 public:
  // False when there is no device: nothing is played, and a play statement
  // stops silently before it looks for the clip.
  virtual bool hasDevice() = 0;
  // Whether the device is open for a clip (playing it or done with it).
  virtual bool isOpen() = 0;
  // Opens the device for the clip's samples, which are in the playback
  // form, sets the volume (0..65535) on both channels and writes the
  // samples once, or looped 65535 times; false, the device closed, when
  // any step is refused.
  virtual bool play(KrAudioClip *clip, bool looping, uint32_t volume) = 0;
  // Whether the open device has played its buffer to the end.
  virtual bool isDone() = 0;
  // Resets the device, lets its buffer go and closes it.
  virtual void close() = 0;
  // The left channel's volume (0..65535) of the device opened briefly for
  // 8-bit mono at 22050 per second; false when it is open already or cannot
  // be opened.
  virtual bool readVolume(uint32_t &r_volume) = 0;
  // The volume on both channels of the open device, or of the device
  // opened briefly as readVolume does.
  virtual void writeVolume(uint32_t volume) = 0;

 protected:
  ~KrAudioOutput() = default;
};
extern KrServicePointer<KrAudioOutput> KrTheAudioOutput;
// The output of a platform without an audio device: it has no device, is
// never open, refuses to play and has no volume.
KrAudioOutput *KrObjectsNoAudioOutput();

// The next playbacks loop (the play statement's "looping").
extern bool KrSoundLooping;
// The engine's start-up found a sound device (KrAudioClip::initSound).
extern bool KrSoundAvailable;

// The template audio clip, whose loudness is the engine's: every clip
// plays at its own loudness times this one's. The interface domain holds it
// here when it makes the template.
extern KrHeldObject KrTemplateAudioClip;

// The device's loudness (0..100), 0 when it is open or cannot be opened.
uint16_t KrAudioClipGetDeviceVolume();
// Sets the device's volume to the loudness (0..100).
void KrAudioClipSetDeviceVolume(uint16_t loudness);

// The 80-bit IEEE extended number (big-endian, as AIFF stores its rate).
double KrIeeeExtendedToDouble(const uint8_t bytes[10]);

// The name of an object read from a file: the last component of its path.
bool KrObjectNameFromPath(__KrString *path, __KrName *&r_name);
// A clip's bytes replaced by a copy of count bytes; false, with the error
// pending and the old bytes kept, when memory runs out.
bool KrClipReplaceBytes(uint8_t *&x_data, uint32_t &x_size, const uint8_t *bytes, uint32_t count);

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
  // file's last path component; bytes with none of their signatures are
  // signed 8-bit mono samples at 11000 per second. False, the clip
  // unchanged, for an empty file or one whose header does not hold what it
  // says.
  bool importFromFile(__KrString *path, KrStream *stream);
  bool importFromBytes(const uint8_t *bytes, uint32_t count);
  // The samples in the playback form, with their size in bytes (1 or 2);
  // false when memory runs out.
  bool getPlaybackSamples(std::vector<uint8_t> &r_samples, uint16_t &r_sample_size) const;

  // A clip made for one playback goes when the playback ends.
  void setDisposable(bool disposable) { m_disposable = disposable; }
  bool isDisposable() const { return m_disposable; }
  // The playbacks that follow loop (KrSoundLooping).
  static void setLooping(bool looping) { KrSoundLooping = looping; }
  static bool isSoundAvailable() { return KrSoundAvailable; }
  // The engine's start-up, on the template: whether there is a device, and
  // the device's volume as the engine's loudness.
  void initSound();

  // Opens the device for the clip and starts it, at its loudness times the
  // engine's; true at once while the device is open already (one clip plays
  // at a time). False, the device closed, when the device refuses it.
  bool startPlaying();
  // One poll of the playback: true while it sounds. Its end closes the
  // device; a clip the device refused is "played" by a "playStopped" to
  // the default stack's card after the time it would have lasted.
  bool playStep();
  // Stops the device at once.
  void stopPlaying();
  // The clip asked is always the one being played.
  bool isPlaying() const { return true; }
  // "internal" polls the playback every 250 milliseconds; its end lets the
  // clip go (KrSoundFinish).
  void timer(__KrName *name, KrParameter *parameters) override;

  // Tag 20's body: the object record, the samples, their format and the
  // loudness when it is not 100.
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override;
  KrIOStatus load(KrStream *stream, uint32_t version) override;

 private:
  uint32_t m_size = 0;
  uint8_t *m_data = nullptr;
  // 0 signed linear, 1 mu-law, 2 the playback form.
  uint16_t m_format = 0;
  uint16_t m_channels = 1;
  uint16_t m_sample_size = 1;
  uint16_t m_rate = 8000;
  uint16_t m_loudness = 100;
  bool m_disposable = false;
};
