// The platform's media player behind each player control: a reference-counted
// object addressed by numbered settings with typed values, made by the
// factory the platform installs, which reports back through three
// notifications: a marker passed, the time moved, playback ended.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"
#include "engine/runtime/wiring.h"

struct KrImageBitmap;

enum KrPlatformPlayerProperty : uint32_t {
  kKrPlatformPlayerPropertyURL = 0,
  kKrPlatformPlayerPropertyFilename = 1,
  kKrPlatformPlayerPropertyLoadError = 2,
  kKrPlatformPlayerPropertyOffscreen = 3,
  kKrPlatformPlayerPropertyMovieRect = 5,
  kKrPlatformPlayerPropertyMediaTypes = 7,
  kKrPlatformPlayerPropertyDuration = 8,
  kKrPlatformPlayerPropertyTimescale = 9,
  kKrPlatformPlayerPropertyCurrentTime = 10,
  kKrPlatformPlayerPropertyStartTime = 11,
  kKrPlatformPlayerPropertyEndTime = 12,
  kKrPlatformPlayerPropertyPlayRate = 13,
  kKrPlatformPlayerPropertyVolume = 14,
  kKrPlatformPlayerPropertyMarkers = 15,
  kKrPlatformPlayerPropertyLoadedTime = 16,
  kKrPlatformPlayerPropertyLeftBalance = 17,
  kKrPlatformPlayerPropertyRightBalance = 18,
  kKrPlatformPlayerPropertyPan = 19,
  kKrPlatformPlayerPropertyShowSelection = 20,
  kKrPlatformPlayerPropertyPlaySelection = 21,
  kKrPlatformPlayerPropertyLoop = 22,
  kKrPlatformPlayerPropertyMirrored = 23,
  kKrPlatformPlayerPropertyQTVRNode = 25,
  kKrPlatformPlayerPropertyQTVRPan = 26,
  kKrPlatformPlayerPropertyQTVRTilt = 27,
  kKrPlatformPlayerPropertyQTVRZoom = 28,
  kKrPlatformPlayerPropertyQTVRConstraints = 29,
};

enum KrPlatformPlayerTrackProperty : uint32_t {
  kKrPlatformPlayerTrackPropertyId = 0,
  kKrPlatformPlayerTrackPropertyName = 1,
  kKrPlatformPlayerTrackPropertyOffset = 2,
  kKrPlatformPlayerTrackPropertyDuration = 3,
  kKrPlatformPlayerTrackPropertyEnabled = 4,
};

// The form of the value a property's pointer points at.
enum KrPlatformPlayerValueKind : uint32_t {
  kKrPlatformPlayerValueKindBool = 1,           // bool
  kKrPlatformPlayerValueKindUInt16 = 2,         // uint16_t
  kKrPlatformPlayerValueKindUInt32 = 4,         // uint32_t
  kKrPlatformPlayerValueKindTime = 6,           // uint64_t
  kKrPlatformPlayerValueKindDouble = 8,         // double
  kKrPlatformPlayerValueKindRectangle = 9,      // KrRectangle
  kKrPlatformPlayerValueKindName = 11,          // __KrString *
  kKrPlatformPlayerValueKindString = 12,        // __KrString *
  kKrPlatformPlayerValueKindMediaTypes = 20,    // uint32_t bits
  kKrPlatformPlayerValueKindConstraints = 21,   // KrPlayerConstraints
  kKrPlatformPlayerValueKindMarkers = 24,       // KrPlatformPlayerMarkers
};

// The bits of the media types a movie holds.
enum : uint32_t {
  kKrPlayerMediaVideo = 1u << 0,
  kKrPlayerMediaAudio = 1u << 1,
  kKrPlayerMediaText = 1u << 2,
  kKrPlayerMediaPanorama = 1u << 3,
  kKrPlayerMediaSprite = 1u << 4,
};

// The callback times; the platform copies them.
struct KrPlatformPlayerMarkers {
  const uint64_t *times;
  uint32_t count;
};

// A panorama's limits: three pairs of a minimum and a maximum.
struct KrPlayerConstraints {
  float values[6];
};

// The operations stand in a fixed order (the destructor first, two reserved
// ones last); a platform that lacks one answers false, zero or nothing.
class KrPlatformPlayer {
 public:
  KrPlatformPlayer(const KrPlatformPlayer &) = delete;
  KrPlatformPlayer &operator=(const KrPlatformPlayer &) = delete;

  void retain() { m_references += 1; }
  // The last release destroys the player.
  void release() {
    if (--m_references == 0) delete this;
  }

  virtual ~KrPlatformPlayer() = default;

  // The view the control hosts as its native layer; false without one.
  virtual bool getNativeView(void *&r_view) = 0;
  // Places the view inside the stack's window; false makes the load fail.
  virtual bool attach(void *parent) = 0;
  virtual bool isPlaying() = 0;
  // Plays from the current position at the rate; stop keeps the position.
  virtual void start(double rate) = 0;
  virtual void stop() = 0;
  // One frame, forward for +1 and back for -1.
  virtual void step(int32_t direction) = 0;
  // Offscreen: the current frame at the size; false when there is none.
  virtual bool lockBitmap(KrRectangle device_rect, KrImageBitmap *&r_bitmap) = 0;
  virtual void unlockBitmap(KrImageBitmap *bitmap) = 0;
  // The value points at the form its kind names; a get of an id the
  // platform does not know leaves it as the caller set it.
  virtual void setProperty(KrPlatformPlayerProperty id, KrPlatformPlayerValueKind kind, void *value) = 0;
  virtual void getProperty(KrPlatformPlayerProperty id, KrPlatformPlayerValueKind kind, void *value) = 0;
  virtual void countTracks(uint32_t &r_count) = 0;
  virtual bool findTrackWithId(uint32_t id, uint32_t &r_index) = 0;
  virtual void setTrackProperty(uint32_t index, KrPlatformPlayerTrackProperty id, KrPlatformPlayerValueKind kind,
                                void *value) = 0;
  virtual void getTrackProperty(uint32_t index, KrPlatformPlayerTrackProperty id, KrPlatformPlayerValueKind kind,
                                void *value) = 0;
  // No caller; kept so that the table keeps its order.
  virtual void reserved1() = 0;
  virtual void reserved2() = 0;

 protected:
  KrPlatformPlayer() = default;

 private:
  uint32_t m_references = 1;
};

// The platform's players, installed at start-up.
struct KrPlatformPlayerFactory {
  // A player with one reference, or false when none can be made; the kind
  // is the player's dontUseQT setting.
  KrHook<bool(uint8_t kind, KrPlatformPlayer *&r_player)> create;
  // The media framework's version text.
  KrHook<const char *()> version;
};
KR_HOOK_TABLE_MEMBERS(KrPlatformPlayerFactory, "create", "version");
extern KrPlatformPlayerFactory KrThePlatformPlayerFactory;
// The answer of a build without a media framework: no player is made and
// the version text is "0.0".
KrPlatformPlayerFactory KrObjectsNoPlatformPlayers();

bool KrPlatformPlayerCreate(uint8_t kind, KrPlatformPlayer *&r_player);
const char *KrPlatformPlayerVersion();

// What a platform player reports, on the main thread. Each goes to the player
// control whose platform player it is, and does nothing when none has it
// (the control may be gone already).
class KrPlayer;
KrPlayer *KrPlatformPlayerFindControl(KrPlatformPlayer *platform);
// The control sends the callbacks of the marker at that time.
void KrPlatformPlayerNotifyMarker(KrPlatformPlayer *platform, uint64_t time);
// The control redraws its controller and posts "currentTimeChanged".
void KrPlatformPlayerNotifyCurrentTimeChanged(KrPlatformPlayer *platform);
// The control wakes the wait, redraws and posts "playStopped".
void KrPlatformPlayerNotifyFinished(KrPlatformPlayer *platform);
