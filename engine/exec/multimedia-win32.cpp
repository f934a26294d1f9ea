// The Windows audio output and players. Sounds go to the wave-out device in
// one buffer (looped by the device when asked); players are DirectShow's.
#include <windows.h>
#include <mmsystem.h>

#include <vector>

#include "engine/exec/multimedia.h"
#include "engine/objects/audio-clip.h"
#include "engine/win32/platform-player-win32.h"

namespace {

class WaveOutput final : public KrAudioOutput {
 public:
  bool hasDevice() override { return true; }
  bool play(KrAudioClip *clip, bool looping) override {
    close();
    uint16_t sample_size;
    if (!clip->getPlaybackSamples(m_samples, sample_size) || m_samples.empty() || clip->getRate() == 0) return false;
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = clip->getChannels() != 0 ? clip->getChannels() : 1;
    format.nSamplesPerSec = clip->getRate();
    format.wBitsPerSample = WORD(sample_size * 8);
    format.nBlockAlign = WORD(format.nChannels * sample_size);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    if (waveOutOpen(&m_device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
      m_device = nullptr;
      return false;
    }
    m_clip = clip;
    m_clip_loudness = clip->getLoudness();
    applyLoudness();
    m_header = {};
    m_header.lpData = reinterpret_cast<LPSTR>(m_samples.data());
    m_header.dwBufferLength = DWORD(m_samples.size() / format.nBlockAlign * format.nBlockAlign);
    if (looping) {
      m_header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
      m_header.dwLoops = 0xFFFFFFFF;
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
  bool isPlaying(KrAudioClip *clip) override {
    return clip == m_clip && m_device != nullptr && (m_header.dwFlags & WHDR_DONE) == 0;
  }
  void stop(KrAudioClip *clip) override {
    if (clip == m_clip) close();
  }
  void setLoudness(uint16_t loudness) override {
    m_loudness = loudness;
    applyLoudness();
  }

 private:
  // The output's loudness scaled by the clip's, on both channels.
  void applyLoudness() {
    if (m_device == nullptr) return;
    const DWORD level = DWORD(0xFFFF) * m_loudness / 100 * m_clip_loudness / 100;
    waveOutSetVolume(m_device, level | level << 16);
  }
  void close() {
    if (m_device != nullptr) {
      waveOutReset(m_device);
      if (m_prepared) waveOutUnprepareHeader(m_device, &m_header, sizeof m_header);
      waveOutClose(m_device);
    }
    m_device = nullptr;
    m_prepared = false;
    m_clip = nullptr;
  }

  HWAVEOUT m_device = nullptr;
  WAVEHDR m_header = {};
  bool m_prepared = false;
  std::vector<uint8_t> m_samples;
  KrAudioClip *m_clip = nullptr;
  uint16_t m_loudness = 100;
  uint16_t m_clip_loudness = 100;
};

WaveOutput s_wave_output;

}  // namespace

void KrMultimediaInstallWin32() {
  // A machine without a wave-out device has no audio device to play on.
  KrTheAudioOutput = waveOutGetNumDevs() != 0 ? &s_wave_output : KrObjectsNoAudioOutput();
  KrThePlatformPlayerFactory = KrWin32DSPlayers();
}
