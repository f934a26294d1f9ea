// The player control: it plays one media file through a back end that the
// platform installs. Without a back end a player keeps its settings but can
// load and play nothing, and its version text is "0.0" (KrObjectsNoPlayers).
#pragma once

#include <cstdint>
#include <new>

#include "engine/objects/control.h"
#include "engine/runtime/wiring.h"

// What plays one player's file. A back end is made for each load and
// deleted when the player stops or goes.
class KrPlayerBackend {
 public:
  virtual ~KrPlayerBackend() = default;
  // Opens the native file; false when it cannot be played.
  virtual bool open(__KrString *path) = 0;
  // Plays on from where it stands; the options are the play statement's.
  virtual bool play(bool looping, __KrString *options) = 0;
  virtual bool pause() = 0;
  virtual bool resume() = 0;
  // Moves by frames, backward when negative.
  virtual bool step(int32_t frames) = 0;
  // Stops and goes back to the start.
  virtual bool stop() = 0;
  // False once a play that does not loop reached the end.
  virtual bool isPlaying() = 0;
};

// The platform's players, installed at start-up.
struct KrPlayerPlatform {
  // A new back end, or null when none can be made.
  KrHook<KrPlayerBackend *()> create;
  // The back end's version text.
  KrHook<const char *()> version;
};
KR_HOOK_TABLE_MEMBERS(KrPlayerPlatform, "create", "version");
extern KrPlayerPlatform KrThePlayerPlatform;
// The players of a platform without any: no back end is made, and the
// version text is "0.0".
KrPlayerPlatform KrObjectsNoPlayers();

const char *KrPlayerBackendVersion();

class KrPlayer : public KrControl {
 public:
  KrPlayer() = default;
  // The settings are copied; the copy has loaded nothing and plays nothing.
  KrPlayer(const KrPlayer &other);
  ~KrPlayer() override;

  uint32_t getType() const override { return kKrObjectTypePlayer; }
  const char *getTypeName() const override { return "player"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onPlayer(this); }
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override {
    return new (std::nothrow) KrPlayer(*this);
  }

  // The file played, empty for none; a new file lets the loaded one go.
  __KrString *getFileName() const { return m_file_name; }
  void setFileName(__KrString *path);
  bool isLooping() const { return m_looping; }
  void setLooping(bool looping) { m_looping = looping; }
  bool showsController() const { return m_shows_controller; }
  void setShowController(bool shown) { m_shows_controller = shown; }

  // Loads the file into a new back end; false when there is no back end,
  // no file, or it cannot be opened.
  bool prepare();
  // Plays from where it stands, loading first when needed; false when it
  // cannot play.
  bool playStart(__KrString *options);
  // Pausing a player that plays; unpausing a paused one. Each answers
  // whether it did so.
  bool playPause();
  bool playUnpause();
  bool playStep(int32_t frames);
  // Stops and lets the back end go.
  void playStop();
  // Plays now: started, not paused and not at its end.
  bool isPlaying();
  bool isPaused() const { return m_paused; }

 private:
  __KrString *m_file_name = nullptr;
  KrPlayerBackend *m_backend = nullptr;
  bool m_looping = false;
  bool m_shows_controller = true;
  bool m_started = false;
  bool m_paused = false;
};

inline KrPlayer *KrAsPlayer(KrObject *object) {
  return object != nullptr && object->getType() == kKrObjectTypePlayer ? static_cast<KrPlayer *>(object) : nullptr;
}
