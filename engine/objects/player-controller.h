// The player's controller bar as geometry: its parts, numbered as the hit
// test names them, and where each lies for a bar and the movie's times. The
// player (player-controller.cpp) and its drawing both read it.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"

enum KrPlayerControllerPart : uint32_t {
  kKrPlayerPartNone = 0,
  kKrPlayerPartVolume = 1,
  kKrPlayerPartVolumeArea = 2,
  kKrPlayerPartVolumeTrack = 3,
  kKrPlayerPartVolumeThumb = 4,
  kKrPlayerPartPlay = 8,
  kKrPlayerPartStepBack = 9,
  kKrPlayerPartStepForward = 10,
  kKrPlayerPartPlayhead = 11,
  kKrPlayerPartWell = 12,
  kKrPlayerPartSelectionStart = 13,
  kKrPlayerPartSelectionEnd = 14,
  kKrPlayerPartSelection = 15,
  kKrPlayerPartVolumeLevel = 16,
  kKrPlayerPartPlayed = 17,
  kKrPlayerPartLoaded = 18,
};

// A start or end time of this value means no selection.
constexpr uint64_t kKrPlayerNoTime = 4294967295u;

// The bits of the player's controller state.
enum : uint8_t {
  kKrPlayerPauseAfterStep = 0x1,
  kKrPlayerInsideTrackedStep = 0x2,
  kKrPlayerVolumePopupShown = 0x4,
  kKrPlayerStepBackPressed = 0x8,
  kKrPlayerStepForwardPressed = 0x10,
  kKrPlayerRecordingSelection = 0x20,
};

// The button and well sizes: the bar is one button high.
constexpr int32_t kKrPlayerButtonSize = 26;
// The width of the playhead and of the selection markers.
constexpr int32_t kKrPlayerMarkerWidth = 13;

// What the parts are worked out from: the bar, the movie's duration, the
// current, start, end and loaded times, and the loudness.
struct KrPlayerControllerLayout {
  KrRectangle bar;
  uint64_t duration;
  uint64_t current;
  uint64_t start;
  uint64_t end;
  uint64_t loaded;
  uint16_t loudness;
  bool has_platform;
  bool show_selection;
};

// A rectangle cut to 16-bit coordinates, a negative size taken as 0.
KrRectangle KrPlayerRect(int64_t x, int64_t y, int64_t width, int64_t height);

// The part's rectangle; an empty one for a part the bar has not.
KrRectangle KrPlayerControllerPartRect(const KrPlayerControllerLayout &layout, uint32_t part);
// The part under the point, or kKrPlayerPartNone.
uint32_t KrPlayerControllerHitTest(const KrPlayerControllerLayout &layout, int16_t x, int16_t y);
// The movie time at x in the well: the point is held inside it.
uint64_t KrPlayerControllerTimeAt(const KrPlayerControllerLayout &layout, int16_t x);
// The loudness the volume track gives a pointer at y, 0 to 100.
uint16_t KrPlayerControllerLoudnessAt(KrRectangle track, int16_t y);
