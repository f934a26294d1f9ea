// The Windows audio output and players. Sounds go to the wave-out device in
// one buffer (looped by the device when asked); players are DirectShow's.
#include <windows.h>
#include <mmsystem.h>

#include <vector>

#include "engine/exec/multimedia.h"
#include "engine/objects/audio-clip.h"
#include "engine/win32/ds-player-win32.h"

namespace {

// The engine's one wave-out device and its one header.
class WaveOutput final : public KrAudioOutput {
 public:
  bool hasDevice() override { return waveOutGetNumDevs() != 0; }
  bool isOpen() override { return m_device != nullptr; }
  // The device reads from m_samples after this returns, which is why the bytes and the header are
  // members rather than locals. They must stay unchanged until close() has run, so that call comes
  // first.
  bool play(KrAudioClip *clip, bool looping, uint32_t volume) override {
    close();
    uint16_t sample_size;
    if (!clip->getPlaybackSamples(m_samples, sample_size) || m_samples.empty()) return false;
    const WAVEFORMATEX format = Format(clip->getChannels(), clip->getRate(), sample_size);
    if (!open(format)) return false;
    setVolume(m_device, volume);
    m_header = {};
    m_header.lpData = reinterpret_cast<LPSTR>(m_samples.data());
    // Rounds down to whole frames: 16-bit stereo has a block of 4 bytes, so 4099 bytes of samples
    // give a length of 4096.
    m_header.dwBufferLength = DWORD(m_samples.size() / format.nBlockAlign * format.nBlockAlign);
    m_header.dwLoops = 1;
    if (looping) {
      // The single buffer is both the first and the last of the loop, so it carries both flags.
      m_header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
      m_header.dwLoops = 65535;
    }
    if (waveOutPrepareHeader(m_device, &m_header, sizeof m_header) != MMSYSERR_NOERROR) {
      close();
      return false;
    }
    m_prepared = true;
    if (waveOutWrite(m_device, &m_header, sizeof m_header) != MMSYSERR_NOERROR) {
      close();
      return false;
    }
    return true;
  }
  // The device is opened without a callback, so the end is found by polling the flag the driver
  // sets in the header.
  bool isDone() override { return m_device == nullptr || (m_header.dwFlags & WHDR_DONE) != 0; }
  void close() override {
    if (m_device != nullptr) {
      // The reset makes the device give the buffer back; a header that is still queued cannot be
      // unprepared.
      waveOutReset(m_device);
      if (m_prepared) waveOutUnprepareHeader(m_device, &m_header, sizeof m_header);
      waveOutClose(m_device);
    }
    m_device = nullptr;
    m_prepared = false;
  }
  bool readVolume(uint32_t &r_volume) override {
    // Without a sound the device is opened just for the query, in a plain mono format. While one
    // is open the answer is false and r_volume is untouched.
    if (m_device != nullptr || !open(Format(1, 22050, 1))) return false;
    DWORD volume = 0;
    const bool read = waveOutGetVolume(m_device, &volume) == MMSYSERR_NOERROR;
    close();
    r_volume = volume & 0xFFFF;
    return read;
  }
  void writeVolume(uint32_t volume) override {
    if (m_device != nullptr) {
      setVolume(m_device, volume);
      return;
    }
    if (!open(Format(1, 22050, 1))) return;
    setVolume(m_device, volume);
    close();
  }

 private:
  static WAVEFORMATEX Format(uint16_t channels, uint16_t rate, uint16_t sample_size) {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    // Counting zero channels as one keeps them from making nBlockAlign zero, which play() divides
    // by.
    format.nChannels = channels != 0 ? channels : 1;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = WORD(sample_size * 8);
    format.nBlockAlign = WORD(format.nChannels * sample_size);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return format;
  }
  bool open(const WAVEFORMATEX &format) {
    if (waveOutOpen(&m_device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL | WAVE_ALLOWSYNC) == MMSYSERR_NOERROR)
      return true;
    m_device = nullptr;
    return false;
  }
  static void setVolume(HWAVEOUT device, uint32_t volume) {
    // The low word is the left channel and the high word the right, so 0x8000 becomes 0x80008000.
    // Larger values are capped first, or they would spill into the other channel.
    const DWORD level = volume > 0xFFFF ? 0xFFFF : volume;
    waveOutSetVolume(device, level | level << 16);
  }

  HWAVEOUT m_device = nullptr;
  WAVEHDR m_header = {};
  bool m_prepared = false;
  std::vector<uint8_t> m_samples;
};

WaveOutput KrSoundDevice;

}  // namespace

void KrMultimediaInstallWin32() {
  KrTheAudioOutput = &KrSoundDevice;
  KrThePlatformPlayerFactory = KrWin32DSPlayers();
}
