// The Windows audio output and players. Sounds go to the wave-out device in
// one buffer (looped by the device when asked); players drive the media
// control interface with command strings, one alias for each player.
#include <windows.h>
#include <mmsystem.h>

#include <new>
#include <string>
#include <vector>

#include "engine/exec/multimedia.h"
#include "engine/objects/audio-clip.h"
#include "engine/objects/player.h"
#include "engine/runtime/system.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/wide-text-win32.h"

namespace {

// The engine's one wave-out device and its one header.
class WaveOutput final : public KrAudioOutput {
 public:
  bool hasDevice() override { return waveOutGetNumDevs() != 0; }
  bool isOpen() override { return m_device != nullptr; }
  bool play(KrAudioClip *clip, bool looping, uint32_t volume) override {
    close();
    uint16_t sample_size;
    if (!clip->getPlaybackSamples(m_samples, sample_size) || m_samples.empty()) return false;
    const WAVEFORMATEX format = Format(clip->getChannels(), clip->getRate(), sample_size);
    if (!open(format)) return false;
    setVolume(m_device, volume);
    m_header = {};
    m_header.lpData = reinterpret_cast<LPSTR>(m_samples.data());
    m_header.dwBufferLength = DWORD(m_samples.size() / format.nBlockAlign * format.nBlockAlign);
    m_header.dwLoops = 1;
    if (looping) {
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
  bool isDone() override { return m_device == nullptr || (m_header.dwFlags & WHDR_DONE) != 0; }
  void close() override {
    if (m_device != nullptr) {
      waveOutReset(m_device);
      if (m_prepared) waveOutUnprepareHeader(m_device, &m_header, sizeof m_header);
      waveOutClose(m_device);
    }
    m_device = nullptr;
    m_prepared = false;
  }
  bool readVolume(uint32_t &r_volume) override {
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
    const DWORD level = volume > 0xFFFF ? 0xFFFF : volume;
    waveOutSetVolume(device, level | level << 16);
  }

  HWAVEOUT m_device = nullptr;
  WAVEHDR m_header = {};
  bool m_prepared = false;
  std::vector<uint8_t> m_samples;
};

WaveOutput KrSoundDevice;

// Command text in UTF-16 units, as the W functions take it.
std::u16string Units(const std::string &ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// One media-control device opened under an alias of its own.
class MciPlayer final : public KrPlayerBackend {
 public:
  MciPlayer() {
    static unsigned s_count = 0;
    m_alias = Units(" krplayer" + std::to_string(++s_count));
  }
  ~MciPlayer() override {
    if (m_open) send(u"close" + m_alias);
  }

  bool open(__KrString *path) override {
    KrAutoValue<__KrString> native;
    KrWideText wide;
    if (!KrSystemPathToNative(path, native.out()) || !wide.make(native.get())) {
      KrErrorReset();
      return false;
    }
    const std::u16string file = wide.get();
    // A quote would end the file name early.
    if (file.find(u'"') != std::u16string::npos) return false;
    m_open = send(u"open \"" + file + u"\" alias" + m_alias);
    return m_open;
  }
  bool play(bool looping, __KrString *) override {
    // Not every device can repeat: those play once.
    return (looping && send(u"play" + m_alias + u" repeat")) || send(u"play" + m_alias);
  }
  bool pause() override { return send(u"pause" + m_alias); }
  bool resume() override { return send(u"resume" + m_alias); }
  bool step(int32_t frames) override {
    const std::u16string by = Units(" by " + std::to_string(frames < 0 ? -int64_t(frames) : int64_t(frames)));
    return send(u"step" + m_alias + (frames < 0 ? u" reverse" : u"") + by);
  }
  bool stop() override { return send(u"stop" + m_alias) && send(u"seek" + m_alias + u" to start"); }
  bool isPlaying() override {
    std::u16string mode;
    return send(u"status" + m_alias + u" mode", &mode) && mode == u"playing";
  }

 private:
  static bool send(const std::u16string &command, std::u16string *r_reply = nullptr) {
    char16_t reply[128] = {};
    if (mciSendStringW(Wide(command.c_str()), reinterpret_cast<LPWSTR>(reply), sizeof reply / sizeof reply[0] - 1,
                       nullptr) != 0)
      return false;
    if (r_reply != nullptr) *r_reply = reply;
    return true;
  }

  // With its leading space.
  std::u16string m_alias;
  bool m_open = false;
};

KrPlayerBackend *CreateMciPlayer() { return new (std::nothrow) MciPlayer; }
const KrPlayerPlatform kMciPlayers = {CreateMciPlayer, KrPlatformMediaVersion};

}  // namespace

void KrMultimediaInstallWin32() {
  KrTheAudioOutput = &KrSoundDevice;
  KrThePlayerPlatform = kMciPlayers;
}
