// The player's settings and its play state over the platform's back end.
#include "engine/objects/player.h"

#include "foundation/string.h"

KrPlayerPlatform KrThePlayerPlatform;
KR_WIRING_TABLE(KrThePlayerPlatform, KrPlayerPlatform);

KrPlayerPlatform KrObjectsNoPlayers() {
  return {[]() -> KrPlayerBackend * { return nullptr; }, [] { return "0.0"; }};
}

const char *KrPlayerBackendVersion() { return KrThePlayerPlatform.version(); }

KrPlayer::KrPlayer(const KrPlayer &other)
    : KrControl(other),
      m_file_name(other.m_file_name != nullptr ? KrValueRetain(other.m_file_name) : nullptr),
      m_looping(other.m_looping),
      m_shows_controller(other.m_shows_controller) {}

KrPlayer::~KrPlayer() {
  playStop();
  KrValueRelease(m_file_name);
}

void KrPlayer::setFileName(__KrString *path) {
  playStop();
  KrValueAssign(m_file_name, path);
}

bool KrPlayer::prepare() {
  playStop();
  if (m_file_name == nullptr || KrStringIsEmpty(m_file_name)) return false;
  KrPlayerBackend *backend = KrThePlayerPlatform.create();
  if (backend == nullptr) return false;
  if (!backend->open(m_file_name)) {
    delete backend;
    return false;
  }
  m_backend = backend;
  return true;
}

bool KrPlayer::playStart(__KrString *options) {
  if (m_backend == nullptr && !prepare()) return false;
  if (!m_backend->play(m_looping, options != nullptr ? options : kKrEmptyString)) return false;
  m_started = true;
  m_paused = false;
  return true;
}

bool KrPlayer::playPause() {
  if (m_backend == nullptr || !m_started || m_paused || !m_backend->pause()) return false;
  m_paused = true;
  return true;
}

bool KrPlayer::playUnpause() {
  if (m_backend == nullptr || !m_paused || !m_backend->resume()) return false;
  m_paused = false;
  return true;
}

bool KrPlayer::playStep(int32_t frames) { return m_backend != nullptr && m_backend->step(frames); }

void KrPlayer::playStop() {
  if (m_backend != nullptr) {
    m_backend->stop();
    delete m_backend;
    m_backend = nullptr;
  }
  m_started = false;
  m_paused = false;
}

bool KrPlayer::isPlaying() {
  if (m_backend == nullptr || !m_started || m_paused) return false;
  if (m_backend->isPlaying()) return true;
  m_started = false;
  return false;
}
