// A platform player for the player tests: it keeps every property it is
// given, answers the ones a test sets up, and notes each call it gets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/objects/native-layer.h"
#include "engine/objects/object.h"
#include "engine/objects/platform-player.h"
#include "engine/objects/tests/test-native-layer.h"
#include "foundation/string.h"
#include "foundation/tests/foundation-fixture.h"

// Plays no media: it answers from values a test sets and turns the calls that drive playback,
// drawing and properties into text the test can compare. The code under test makes its players
// through the factory, so the settings and the call log are static and a test reaches the newest
// player through a static pointer. Properties set on one player stay in that player's maps, keyed
// by id, and are read back from there unless the id has a fixed answer. Reset belongs at the start
// of a test, since the static state outlives the players.
class KrFakePlatformPlayer final : public KrPlatformPlayer {
 public:
  struct Track {
    uint32_t id;
    std::string name;
    bool enabled;
  };

  // What every fake made notes; a test clears it.
  static inline std::vector<std::string> calls;
  // Counts the players not yet destroyed. Reset leaves it alone, because players may still exist
  // at that point.
  static inline int alive = 0;
  // Set before a load: the next fakes made fail to attach, or fail loading.
  static inline bool refuses_attach = false;
  // Read when the source string is set and when the load error is asked for, so changing it also
  // affects players that already exist.
  static inline bool load_fails = false;
  // Read at the time of each query, as is the duration, so a test can change it after the player
  // was made.
  static inline KrRectangle movie = {0, 0, 320, 240};
  static inline uint64_t movie_duration = 5000;
  // Copied into a player when it is constructed; later changes reach only players made afterwards.
  static inline std::vector<Track> movie_tracks;
  // The player made most recently, or null once that one is destroyed, even if older ones are
  // still alive.
  static inline KrFakePlatformPlayer *last = nullptr;
  // The window the last fake was attached to.
  static inline void *attached_to = nullptr;
  // The view the fakes report, none unless a test gives one.
  static inline void *native_view = nullptr;
  // The frame an offscreen draw locks, none unless a test gives one.
  static inline KrImageBitmap *frame = nullptr;

  KrFakePlatformPlayer() {
    alive += 1;
    last = this;
    tracks = movie_tracks;
  }
  ~KrFakePlatformPlayer() override {
    alive -= 1;
    // A replacement may be made before the old player goes; the check keeps the old one's
    // destruction from clearing the pointer to the new one.
    if (last == this) last = nullptr;
    calls.push_back("gone");
  }

  // Always succeeds and ignores the first argument. Nothing here deletes the player, so whoever
  // receives it has to.
  static bool Create(uint8_t, KrPlatformPlayer *&r_player) {
    r_player = new KrFakePlatformPlayer;
    return true;
  }
  static const char *Version() { return "7.1"; }
  static KrPlatformPlayerFactory Factory() { return {Create, Version}; }
  // Puts the settings back to their initial values and empties the log. Destroying a player notes
  // "gone", so one destroyed after this call leaves an entry in the new log.
  static void Reset() {
    calls.clear();
    refuses_attach = load_fails = false;
    movie = {0, 0, 320, 240};
    movie_duration = 5000;
    movie_tracks.clear();
    native_view = nullptr;
    attached_to = nullptr;
    frame = nullptr;
  }
  // Joins the log with commas, in call order: a start at rate 1 followed by a stop reads "start 1,
  // stop". An empty log gives an empty string.
  static std::string Calls() {
    std::string text;
    for (const std::string &call : calls) text += (text.empty() ? "" : ", ") + call;
    return text;
  }

  bool getNativeView(void *&r_view) override {
    r_view = native_view;
    return native_view != nullptr;
  }
  bool attach(void *parent) override {
    // Noted even when the attachment is then refused, so a test can see that it was tried.
    attached_to = parent;
    return !refuses_attach;
  }
  bool isPlaying() override { return playing; }
  void start(double rate) override {
    calls.push_back("start " + Number(rate));
    playing = true;
  }
  void stop() override {
    calls.push_back("stop");
    playing = false;
  }
  // Only noted; the playing state does not change.
  void step(int32_t direction) override { calls.push_back("step " + std::to_string(direction)); }
  bool lockBitmap(KrRectangle device, KrImageBitmap *&r_bitmap) override {
    // Noted before the outcome is known, so a failed lock appears in the log too, as in "lock
    // 320x240", with no "unlock" required to follow.
    calls.push_back("lock " + std::to_string(device.width) + "x" + std::to_string(device.height));
    r_bitmap = frame;
    return frame != nullptr;
  }
  void unlockBitmap(KrImageBitmap *) override { calls.push_back("unlock"); }

  // The kind tells what the pointer refers to and must match it, since the value is read through a
  // cast. Each call is logged as "set", the numeric id and the value as text.
  void setProperty(KrPlatformPlayerProperty id, KrPlatformPlayerValueKind type, void *value) override {
    std::string text;
    switch (type) {
      case kKrPlatformPlayerValueKindBool:
        text = *static_cast<bool *>(value) ? "true" : "false";
        bools[id] = *static_cast<bool *>(value);
        break;
      case kKrPlatformPlayerValueKindUInt16:
        text = std::to_string(*static_cast<uint16_t *>(value));
        // Widened into the same map as the 64-bit times, so a value set as one kind can be read
        // back as the other.
        times[id] = *static_cast<uint16_t *>(value);
        break;
      case kKrPlatformPlayerValueKindTime:
        text = std::to_string(*static_cast<uint64_t *>(value));
        times[id] = *static_cast<uint64_t *>(value);
        break;
      case kKrPlatformPlayerValueKindDouble:
        text = Number(*static_cast<double *>(value));
        doubles[id] = *static_cast<double *>(value);
        break;
      case kKrPlatformPlayerValueKindString:
        text = KrTestText(*static_cast<__KrString **>(value));
        // The string itself is logged but not stored. An empty one, which clears the source,
        // leaves the player not loaded, just as a failing load does.
        loaded = !text.empty() && !load_fails;
        break;
      // Marker times are only logged, separated by spaces, such as "10 20"; they cannot be read
      // back.
      case kKrPlatformPlayerValueKindMarkers: {
        const auto &markers = *static_cast<KrPlatformPlayerMarkers *>(value);
        for (uint32_t i = 0; i < markers.count; ++i) text += (i ? " " : "") + std::to_string(markers.times[i]);
        break;
      }
      default:
        break;
    }
    // A kind not handled above still gets an entry, with nothing after the id's trailing space.
    calls.push_back("set " + std::to_string(id) + " " + text);
  }

  void getProperty(KrPlatformPlayerProperty id, KrPlatformPlayerValueKind type, void *value) override {
    // These ids are answered first and without looking at the kind, so a value stored for one of
    // them by setProperty is never returned.
    switch (id) {
      case kKrPlatformPlayerPropertyLoadError:
        *static_cast<bool *>(value) = load_fails;
        return;
      case kKrPlatformPlayerPropertyMovieRect:
        *static_cast<KrRectangle *>(value) = movie;
        return;
      case kKrPlatformPlayerPropertyDuration:
        *static_cast<uint64_t *>(value) = movie_duration;
        return;
      case kKrPlatformPlayerPropertyMediaTypes:
        *static_cast<uint32_t *>(value) = media_types;
        return;
      default:
        break;
    }
    // A property that was never set leaves the caller's variable untouched, so the caller must
    // initialise it. Checking the count first also keeps the lookup from adding an empty entry to
    // the map.
    if (type == kKrPlatformPlayerValueKindBool && bools.count(id) != 0) *static_cast<bool *>(value) = bools[id];
    if (type == kKrPlatformPlayerValueKindTime && times.count(id) != 0) *static_cast<uint64_t *>(value) = times[id];
    if (type == kKrPlatformPlayerValueKindUInt16 && times.count(id) != 0)
      *static_cast<uint16_t *>(value) = uint16_t(times[id]);
    if (type == kKrPlatformPlayerValueKindDouble && doubles.count(id) != 0)
      *static_cast<double *>(value) = doubles[id];
  }

  void countTracks(uint32_t &r_count) override { r_count = uint32_t(tracks.size()); }
  // Turns a track's id into its position, which the track property calls take: with ids 7 and 9,
  // looking up 9 gives 1. When no track matches, the index is left as it was.
  bool findTrackWithId(uint32_t id, uint32_t &r_index) override {
    for (size_t i = 0; i < tracks.size(); ++i) {
      if (tracks[i].id == id) {
        r_index = uint32_t(i);
        return true;
      }
    }
    return false;
  }
  void setTrackProperty(uint32_t index, KrPlatformPlayerTrackProperty id, KrPlatformPlayerValueKind,
                        void *value) override {
    // Other track properties are ignored. The index is used directly, so it must be below the
    // track count.
    if (id == kKrPlatformPlayerTrackPropertyEnabled) tracks[index].enabled = *static_cast<bool *>(value);
  }
  void reserved1() override {}
  void reserved2() override {}
  void getTrackProperty(uint32_t index, KrPlatformPlayerTrackProperty id, KrPlatformPlayerValueKind,
                        void *value) override {
    const Track &track = tracks[index];
    switch (id) {
      case kKrPlatformPlayerTrackPropertyId:
        *static_cast<uint32_t *>(value) = track.id;
        return;
      // Makes a new string for each request and keeps no reference to it, so releasing it is left
      // to the caller.
      case kKrPlatformPlayerTrackPropertyName:
        *static_cast<__KrString **>(value) = KrTestString(track.name.c_str());
        return;
      case kKrPlatformPlayerTrackPropertyOffset:
        *static_cast<uint32_t *>(value) = 0;
        return;
      case kKrPlatformPlayerTrackPropertyDuration:
        *static_cast<uint32_t *>(value) = uint32_t(movie_duration);
        return;
      case kKrPlatformPlayerTrackPropertyEnabled:
        *static_cast<bool *>(value) = track.enabled;
        return;
    }
  }

  bool playing = false;
  bool loaded = false;
  // Belongs to the one player, unlike the movie settings, so a test sets it after the player has
  // been made.
  uint32_t media_types = 0;
  std::vector<Track> tracks;
  std::map<uint32_t, bool> bools;
  std::map<uint32_t, uint64_t> times;
  std::map<uint32_t, double> doubles;

 private:
  static std::string Number(double value) {
    char text[32];
    // Drops trailing zeros and keeps six significant digits, so rates read as "1" or "0.5" in the
    // log.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
};

// The layer a fake's view becomes: it counts itself and keeps the last area
// it was told to take.
class KrFakePlayerLayer final : public KrTestNativeLayer {
 public:
  // Separate from the player's count: a player can be alive without a layer.
  static inline int alive = 0;
  // Static, so it can still be read after the layer is destroyed, and it keeps its value from one
  // test to the next unless it is cleared.
  static inline KrRectangle area = {};
  KrFakePlayerLayer(KrObject *object, void *view) : KrTestNativeLayer(object, view) { alive += 1; }
  static bool Create(KrObject *object, void *view, KrNativeLayer *&r_layer) {
    r_layer = new KrFakePlayerLayer(object, view);
    return true;
  }
  void onGeometryChanged(KrRectangle rectangle) override {
    // Stored before the base class gets the same rectangle, so the base behaviour still takes
    // place.
    area = rectangle;
    KrTestNativeLayer::onGeometryChanged(rectangle);
  }

 private:
  // Private, so a layer can be neither a local variable nor deleted through this type; it has to
  // end through its base class.
  ~KrFakePlayerLayer() override { alive -= 1; }
};
