// Where the controller bar's parts lie. The buttons stand at fixed places;
// the playhead, the markers and the bands are placed along the well by
// their times as fractions of the duration, in 64-bit products divided as
// unsigned. A time past the duration counts as the duration, so that
// nothing is placed beyond the well, and a marker of no selection is not
// there at all.
#include <algorithm>

#include "engine/objects/player-controller.h"

namespace {

constexpr KrRectangle kEmpty = {0, 0, 0, 0};
// The volume area stands above the volume button, three buttons high; the
// track runs inside it, inset by its margin.
constexpr int32_t kVolumeAreaHeight = 78;
constexpr int32_t kTrackMargin = 10;
constexpr int32_t kTrackWidth = 6;
// The step buttons show from this width of bar, the well from the next.
constexpr int32_t kStepButtonsWidth = 156;
constexpr int32_t kWellWidth = 78;
// The knob the playhead is grabbed by, inside its rectangle.
constexpr int32_t kKnobTop = 7;
constexpr int32_t kKnobWidth = 8;
constexpr int32_t kKnobHeight = 11;

bool Contains(KrRectangle r, int16_t x, int16_t y) { return KrRectContainsPoint(r, x, y); }

// v of d along a span, v held at d.
int64_t Along(uint64_t span, uint64_t v, uint64_t d) { return int64_t(span * std::min(v, d) / d); }

KrRectangle Well(const KrPlayerControllerLayout &l) {
  const KrRectangle &b = l.bar;
  if (b.width < kWellWidth) return kEmpty;
  const int32_t buttons = b.width >= kStepButtonsWidth ? 4 : 2;
  return KrPlayerRect(b.x + 2 * kKrPlayerButtonSize, b.y, int32_t(b.width) - buttons * kKrPlayerButtonSize,
                      kKrPlayerButtonSize);
}

KrRectangle Track(const KrPlayerControllerLayout &l) {
  return KrPlayerRect(l.bar.x + kTrackMargin, l.bar.y - kVolumeAreaHeight + kTrackMargin, kTrackWidth,
                      kVolumeAreaHeight - 2 * kTrackMargin);
}

KrRectangle Thumb(const KrPlayerControllerLayout &l) {
  const KrRectangle t = Track(l);
  const int32_t travel = int32_t(t.height) - kKrPlayerMarkerWidth;
  return KrPlayerRect(l.bar.x + kKrPlayerMarkerWidth / 2,
                      t.y + travel - travel * int32_t(std::min<uint16_t>(l.loudness, 100)) / 100, kKrPlayerMarkerWidth,
                      kKrPlayerMarkerWidth);
}

// A band of the well from time a to time b.
KrRectangle Band(const KrPlayerControllerLayout &l, KrRectangle w, uint64_t a, uint64_t b) {
  const uint64_t span = uint64_t(w.width - kKrPlayerMarkerWidth);
  const int64_t left = w.x + kKrPlayerMarkerWidth / 2;
  if (l.duration == 0) return KrPlayerRect(left, w.y, span, w.height);
  const int64_t from = left + Along(span, a, l.duration);
  const int64_t to = left + Along(span, b, l.duration);
  return KrPlayerRect(from, w.y, to - from, w.height);
}

KrRectangle Marker(const KrPlayerControllerLayout &l, KrRectangle w, uint64_t time, bool at_end) {
  if (time == kKrPlayerNoTime) return kEmpty;
  const uint64_t span = uint64_t(w.width - kKrPlayerMarkerWidth);
  const int64_t offset = l.duration == 0 ? (at_end ? int64_t(span) : 0) : Along(span, time, l.duration);
  return KrPlayerRect(w.x + offset, w.y, kKrPlayerMarkerWidth, w.height);
}

}  // namespace

KrRectangle KrPlayerRect(int64_t x, int64_t y, int64_t width, int64_t height) {
  return {int16_t(x), int16_t(y), uint16_t(std::max<int64_t>(width, 0)), uint16_t(std::max<int64_t>(height, 0))};
}

KrRectangle KrPlayerControllerPartRect(const KrPlayerControllerLayout &l, uint32_t part) {
  const KrRectangle &b = l.bar;
  const bool steps = b.width >= kStepButtonsWidth;
  const KrRectangle w = Well(l);
  const uint64_t d = l.duration;
  switch (part) {
    case kKrPlayerPartVolume:
      return KrPlayerRect(b.x, b.y, kKrPlayerButtonSize, kKrPlayerButtonSize);
    case kKrPlayerPartVolumeArea:
      return KrPlayerRect(b.x, b.y - kVolumeAreaHeight, kKrPlayerButtonSize, kVolumeAreaHeight);
    case kKrPlayerPartVolumeTrack:
      return Track(l);
    case kKrPlayerPartVolumeThumb:
      return Thumb(l);
    case kKrPlayerPartVolumeLevel: {
      const KrRectangle t = Track(l);
      const KrRectangle k = Thumb(l);
      return KrPlayerRect(t.x, k.y + 2, t.width, t.y + int32_t(t.height) - k.y);
    }
    case kKrPlayerPartPlay:
      return KrPlayerRect(b.x + kKrPlayerButtonSize, b.y, kKrPlayerButtonSize, kKrPlayerButtonSize);
    case kKrPlayerPartStepBack:
      return steps
                 ? KrPlayerRect(b.x + b.width - 2 * kKrPlayerButtonSize, b.y, kKrPlayerButtonSize, kKrPlayerButtonSize)
                 : kEmpty;
    case kKrPlayerPartStepForward:
      return steps ? KrPlayerRect(b.x + b.width - kKrPlayerButtonSize, b.y, kKrPlayerButtonSize, kKrPlayerButtonSize)
                   : kEmpty;
    case kKrPlayerPartWell:
      return w;
    default:
      break;
  }
  // The rest lie along the well.
  if (w.width == 0) return kEmpty;
  const uint64_t span = uint64_t(w.width - kKrPlayerMarkerWidth);
  switch (part) {
    case kKrPlayerPartPlayhead:
      if (!l.has_platform) return kEmpty;
      return KrPlayerRect(w.x + 2 + (d == 0 ? 0 : Along(span, l.current, d)), w.y, kKrPlayerMarkerWidth, w.height);
    case kKrPlayerPartSelectionStart:
      return Marker(l, w, l.start, false);
    case kKrPlayerPartSelectionEnd:
      return Marker(l, w, l.end, true);
    case kKrPlayerPartSelection:
      return Band(l, w, l.start, l.end);
    case kKrPlayerPartPlayed: {
      const bool selection = l.show_selection && l.start != l.end;
      const uint64_t a = selection ? std::min(l.start, d) : 0;
      const uint64_t b_time = selection ? std::max(a, std::min(l.end, d)) : d;
      const uint64_t c = std::clamp(l.current == 0 ? a : l.current, a, b_time);
      KrRectangle band = Band(l, w, a, c);
      if (d == 0) band.width = 0;
      return band;
    }
    case kKrPlayerPartLoaded:
      return KrPlayerRect(w.x + kKrPlayerMarkerWidth / 2, w.y, d == 0 ? 0 : Along(span, l.loaded, d), w.height);
    default:
      return kEmpty;
  }
}

uint32_t KrPlayerControllerHitTest(const KrPlayerControllerLayout &l, int16_t x, int16_t y) {
  // Over a marker the playhead wins only by its knob.
  const KrRectangle head = KrPlayerControllerPartRect(l, kKrPlayerPartPlayhead);
  if (Contains(head, x, y)) {
    for (uint32_t marker : {kKrPlayerPartSelectionStart, kKrPlayerPartSelectionEnd}) {
      if (!Contains(KrPlayerControllerPartRect(l, marker), x, y)) continue;
      const KrRectangle knob = KrPlayerRect(head.x, head.y + kKnobTop, kKnobWidth, kKnobHeight);
      return Contains(knob, x, y) ? uint32_t(kKrPlayerPartPlayhead) : marker;
    }
  }
  static constexpr uint32_t kOrder[] = {kKrPlayerPartPlay,         kKrPlayerPartVolume,    kKrPlayerPartStepBack,
                                        kKrPlayerPartStepForward,  kKrPlayerPartPlayhead,  kKrPlayerPartSelectionStart,
                                        kKrPlayerPartSelectionEnd, kKrPlayerPartWell,      kKrPlayerPartVolumeThumb,
                                        kKrPlayerPartVolumeTrack,  kKrPlayerPartVolumeArea};
  for (uint32_t part : kOrder) {
    if (Contains(KrPlayerControllerPartRect(l, part), x, y)) return part;
  }
  return kKrPlayerPartNone;
}

uint64_t KrPlayerControllerTimeAt(const KrPlayerControllerLayout &l, int16_t x) {
  const KrRectangle w = Well(l);
  if (w.width == 0) return 0;
  const int32_t into = std::clamp<int32_t>(x - w.x, 0, w.width);
  return l.duration * uint64_t(into) / w.width;
}

uint16_t KrPlayerControllerLoudnessAt(KrRectangle track, int16_t y) {
  if (track.height == 0) return 0;
  const int32_t loudness = (track.y + int32_t(track.height) - y) * 100 / int32_t(track.height);
  return uint16_t(std::clamp(loudness, 0, 100));
}
