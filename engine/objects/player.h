// The player control: it shows a movie or plays a sound file through a
// platform player (platform-player.h), pushing its settings into it as
// numbered properties and turning the platform's reports into script
// messages. Every player is in the list KrPlayers, newest first.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "engine/objects/control.h"
#include "engine/objects/object-handle.h"
#include "engine/objects/platform-player.h"
#include "engine/objects/player-controller.h"

// The player's settings in the object's flags word.
enum : uint32_t {
  kKrPlayerFlagAlwaysBuffer = 0x8000,
  kKrPlayerFlagDontRefresh = 0x10000,
  kKrPlayerFlagShowController = 0x20000,
  kKrPlayerFlagShowBadge = 0x40000,
  kKrPlayerFlagLooping = 0x80000,
  kKrPlayerFlagPlaySelection = 0x100000,
  kKrPlayerFlagShowSelection = 0x200000,
  kKrPlayerFlagMirrored = 0x800000,
};

// Its state in the second flags word.
enum : uint32_t {
  kKrPlayerStatePrepared = 0x2000,
  kKrPlayerStatePaused = 0x8000,
  kKrPlayerStateClosing = 0x10000,
  kKrPlayerStateTimeChangePending = 0x40000,
};

// The height of the controller bar, and of a player of a sound alone.
constexpr int16_t kKrPlayerControllerHeight = 26;

// "Interface.PlayerStatus".
enum KrPlayerStatus : uint32_t {
  kKrPlayerStatusNone = 0,
  kKrPlayerStatusLoading = 1,
  kKrPlayerStatusPlaying = 2,
  kKrPlayerStatusPaused = 3,
};

struct KrPlayerCallback {
  __KrName *message;
  __KrString *parameter;
  uint64_t time;
};

// The playback operations that the property table, the play command and the
// controller bar reach a player through.
class KrPlayerInterface {
 public:
  virtual ~KrPlayerInterface() = default;

  void setPlatformKind(uint8_t kind) { m_platform_kind = kind; }
  uint8_t getPlatformKind() const { return m_platform_kind; }

  virtual uint64_t getDuration() = 0;
  virtual uint64_t getTimeScale() = 0;
  virtual uint64_t getCurrentTime() = 0;
  virtual void setCurrentTime(uint64_t time, bool notify) = 0;
  virtual void syncSelection(bool notify) = 0;
  virtual void applyPlayRate() = 0;
  virtual bool isStopped() = 0;
  virtual bool prepare(__KrString *options) = 0;
  virtual bool start(__KrString *options) = 0;
  virtual bool setPaused(bool paused) = 0;
  virtual void stepForward() = 0;
  virtual void stepBackward() = 0;
  virtual bool stop() = 0;
  virtual void setStartTime(uint64_t time) = 0;
  virtual void pushEndTime() = 0;
  virtual void setCallbacks(__KrString *text) = 0;
  virtual void applyLoudness() = 0;
  virtual bool isOffscreen() = 0;
  virtual void syncBuffering(bool offscreen_target) = 0;

 protected:
  uint8_t m_platform_kind = 0;
};

class KrPlayer : public KrControl, public KrPlayerInterface {
 public:
  KrPlayer();
  // The settings are copied; the copy has no platform player.
  KrPlayer(const KrPlayer &other);
  ~KrPlayer() override;

  uint32_t getType() const override { return kKrObjectTypePlayer; }
  const char *getTypeName() const override { return "player"; }
  const KrPropertyTable *getPropertyTable() override;
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onPlayer(this); }
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override;
  KrIOStatus load(KrStream *stream, uint32_t version) override;
  uint32_t open() override;
  uint32_t close() override;
  void timer(__KrName *name, KrParameter *parameters) override;
  void removeReferences() override;
  void toolChanged(uint32_t tool) override;
  bool keyDown(__KrString *text, uint32_t key) override;
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) override;
  KrRectangle getNativeLayerRect(KrRectangle rectangle) override;
  // The border changes the movie's area: the native view follows it.
  void setShowBorderProp(KrExecContext &context, bool value) override;
  void setBorderWidthProp(KrExecContext &context, uint32_t width) override;
  void select() override;
  void deselect() override;
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override;
  // Stores the loudness and nothing more: the volume popup applies it.
  virtual void setLoudnessValue(uint16_t loudness) { m_loudness = loudness; }

  // KrPlayerInterface.
  uint64_t getDuration() override;
  uint64_t getTimeScale() override;
  uint64_t getCurrentTime() override;
  void setCurrentTime(uint64_t time, bool notify) override;
  void syncSelection(bool notify) override;
  void applyPlayRate() override;
  bool isStopped() override;
  bool prepare(__KrString *options) override;
  bool start(__KrString *options) override;
  bool setPaused(bool paused) override;
  void stepForward() override;
  void stepBackward() override;
  bool stop() override;
  void setStartTime(uint64_t time) override;
  void pushEndTime() override;
  void setCallbacks(__KrString *text) override;
  void applyLoudness() override;
  bool isOffscreen() override;
  void syncBuffering(bool offscreen_target) override;

  // A player the play command made for one playback: it is not saved and it
  // deletes itself when it stops (and its file with it, when asked).
  void makeDisposable(__KrString *file, bool delete_file);
  bool isDisposable() const { return m_disposable; }
  __KrString *getFileName() const { return m_file_name; }
  // The filename property: a new name stops the movie and loads the new one.
  void setFileName(__KrString *name);
  bool isPrepared() const { return getExtraFlag(kKrPlayerStatePrepared); }
  bool isPaused() const { return getExtraFlag(kKrPlayerStatePaused); }
  double getPlayRate() const { return m_play_rate; }
  bool isPlaying() { return !isStopped(); }
  KrPlatformPlayer *getPlatformPlayer() const { return m_platform; }
  const KrObjectHandle &nextPlayer() const { return m_next_player; }
  KrPlayerStatus getStatus();
  // The movie's natural rectangle with the controller and border around it;
  // without a movie the size it had when it was last loaded.
  KrRectangle getFormattedRect();
  // The platform's reports.
  void timeChanged();
  void finished();
  void fireCallbacks(uint64_t time);
  void attachNativeView();
  void detachNativeView();
  void redrawIfOpen();
  const std::vector<KrPlayerCallback> &getCallbacks() const { return m_callback_table; }
  uint16_t getLoudness() const { return m_loudness; }
  void setPlayRateValue(double rate) { m_play_rate = rate; }
  uint64_t getStartTime() const { return m_start_time; }
  uint64_t getEndTime() const { return m_end_time; }

  // The controller bar (player-controller.cpp): the bottom of the player
  // inside its border, its parts, and the mouse and keys over it. The
  // mouse operations take the pointer where the control last saw it.
  KrRectangle getControllerRect();
  KrPlayerControllerLayout getControllerLayout();
  KrRectangle getControllerPartRect(uint32_t part);
  uint32_t hitTestController(int16_t x, int16_t y);
  void controllerMouseDown();
  void controllerShiftMouseDown();
  void controllerMouseMove(int16_t x, int16_t y);
  void controllerMouseUp();
  bool controllerKeyDown(__KrString *text, uint32_t key);
  bool controllerShiftKeyDown(__KrString *text, uint32_t key);
  void recordSelection();
  // A held step button scans at double speed, on each "internal".
  void scanTick();
  uint8_t getControllerState() const { return m_controller_state; }
  void setControllerStateBit(uint8_t bit, bool set) {
    m_controller_state = set ? uint8_t(m_controller_state | bit) : uint8_t(m_controller_state & ~bit);
  }
  uint32_t getTrackedPart() const { return m_tracked_part; }
  void redrawController();
  void redrawControllerPart(uint32_t part);

  // The drawing (engine/render/player-drawing.cpp): the movie's frame when
  // it is drawn offscreen, the controller bar and the border.
  void drawPlayer(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite);
  void drawController(KrDrawingContext *context);

 private:
  friend struct KrPlayerProperties;
  // Sets the rectangle again, so that the native view takes the new movie
  // area, and redraws.
  void borderChanged();

  // Loaded: a platform player and a file name.
  bool isLoaded() const;
  bool resolveFileName(__KrString *name, __KrString *&r_resolved);
  void parseCallbacks();
  void freeCallbacks();
  void fitToMovie(KrRectangle movie);
  void setPlaySelection(bool play);
  void deleteTemporaryFile();
  // Sends one of the player's own state messages through its timer.
  void sendState(__KrName *message);
  void releasePlatform();
  void link();

  // A platform property, or the fallback without a platform player (or when
  // the platform does not know the id).
  template <typename T>
  T getPlatform(KrPlatformPlayerProperty id, KrPlatformPlayerValueKind type, T fallback) {
    T value = fallback;
    if (m_platform != nullptr) m_platform->getProperty(id, type, &value);
    return value;
  }
  template <typename T>
  void setPlatform(KrPlatformPlayerProperty id, KrPlatformPlayerValueKind type, T value) {
    if (m_platform != nullptr) m_platform->setProperty(id, type, &value);
  }

  __KrString *m_file_name = nullptr;
  __KrString *m_resolved_name = nullptr;
  bool m_disposable = false;
  bool m_delete_file = false;
  double m_scale = 1.0;
  double m_play_rate = 1.0;
  uint64_t m_start_time = kKrPlayerNoTime;
  uint64_t m_end_time = kKrPlayerNoTime;
  __KrString *m_callbacks = nullptr;
  uint16_t m_formatted_width = 0;
  uint16_t m_formatted_height = 0;
  uint16_t m_loudness = 100;
  uint64_t m_remembered_time = 0;
  double m_left_balance = 100.0;
  double m_right_balance = 100.0;
  double m_audio_pan = 0.0;
  KrObjectHandle m_next_player;
  KrPlatformPlayer *m_platform = nullptr;
  std::vector<KrPlayerCallback> m_callback_table;
  // The controller part the mouse drags, from its press to its release.
  uint32_t m_tracked_part = kKrPlayerPartNone;
  uint8_t m_controller_state = kKrPlayerPauseAfterStep;
  // Set once the stop of a disposable player deleted it, or while the
  // player goes anyway.
  bool m_going = false;
};

// The most recent player; each leads to the one made before it.
extern KrObjectHandle KrPlayers;

inline KrPlayer *KrAsPlayer(KrObject *object) {
  return object != nullptr && object->getType() == kKrObjectTypePlayer ? static_cast<KrPlayer *>(object) : nullptr;
}

void KrPlayersStopOnStack(KrStack *stack);
void KrPlayersCloseOnStack(KrStack *stack);
void KrPlayersSyncBuffering(KrStack *stack, bool offscreen_target);
void KrPlayersAttachNativeLayers(KrStack *stack);
// Every player shown on the stack lets its view go from the window, before
// the window goes.
void KrPlayersDetachFromStack(KrStack *stack);
KrPlayer *KrPlayersFindByName(__KrString *name);
KrPlayer *KrPlayersFindById(uint32_t id);

// The player's drawing, installed by the rendering layer.
struct KrPlayerDrawingHooks {
  KrHook<void(KrPlayer *player, KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite)> draw;
};
KR_HOOK_TABLE_MEMBERS(KrPlayerDrawingHooks, "draw");
extern KrPlayerDrawingHooks KrThePlayerDrawingHooks;
