// The display's cache of the platform's displays, and the choice of the
// display a rectangle belongs on.
#include <cstring>

#include "engine/runtime/display.h"

// Ends the life of every pointer that getDisplays or getNearestDisplay has handed out. The zero
// count makes the next getDisplays ask the platform again.
void KrScreen::clearDisplays() {
  KrMemoryDeleteArray(m_displays);
  m_displays = nullptr;
  m_display_count = 0;
}

// The array handed back stays owned by the screen: callers neither free it nor keep it past the
// next call that may refill the cache.
void KrScreen::getDisplays(bool working_area, const KrDisplayInfo *&r_displays, uint32_t &r_count) {
  // One list is kept for both kinds of area, so asking for the other kind replaces it. Where
  // platformHasDisplays answers false, the list is fetched anew on every call.
  if (m_display_count == 0 || working_area != m_displays_working_area || !platformHasDisplays()) {
    clearDisplays();
    KrDisplayInfo *displays;
    uint32_t count;
    // On failure the cache stays as cleared, and the caller gets null and a count of 0.
    if (platformGetDisplays(working_area, displays, count)) {
      m_displays = displays;
      m_display_count = count;
    }
    m_displays_working_area = working_area;
  }
  r_displays = m_displays;
  r_count = m_display_count;
}

// Fetches the list again for the kind of area last asked for and tells whether it differs from the
// cached one. A failed query counts as no displays.
bool KrScreen::refreshDisplays() {
  KrDisplayInfo *displays = nullptr;
  uint32_t count = 0;
  if (!platformGetDisplays(m_displays_working_area, displays, count)) count = 0;
  // The counts are compared first, so the byte comparison runs only over arrays of equal length.
  // It needs the old array, hence before clearDisplays; the same displays in another order count
  // as a change.
  bool changed = count != m_display_count ||
                 (count > 0 && std::memcmp(displays, m_displays, count * sizeof(KrDisplayInfo)) != 0);
  clearDisplays();
  m_displays = displays;
  m_display_count = count;
  return changed;
}

float KrScreen::getMaxScale() {
  const KrDisplayInfo *displays;
  uint32_t count;
  getDisplays(false, displays, count);
  if (count == 0) return 1.0f;
  float scale = displays[0].pixel_scale;
  for (uint32_t index = 1; index < count; ++index) {
    if (displays[index].pixel_scale > scale) scale = displays[index].pixel_scale;
  }
  return scale;
}

namespace {

// The shared length on one axis, 0 when the spans only touch or lie apart: 0 to 100 and 60 to 160
// share 40. The 64-bit result lets the caller multiply two of them into an area without overflow.
int64_t Overlap(int32_t start_a, int32_t length_a, int32_t start_b, int32_t length_b) {
  int32_t start = start_a > start_b ? start_a : start_b;
  int32_t end_a = start_a + length_a;
  int32_t end_b = start_b + length_b;
  int32_t end = end_a < end_b ? end_a : end_b;
  return end > start ? end - start : 0;
}

// Twice the centre, to stay in integers.
int64_t CentreDistanceSquared(const KrDisplayArea &a, const KrDisplayArea &b) {
  // Coordinates are widened before doubling. An x of 10 and a width of 20 give 40, twice the
  // centre at 20; the squared distances come out four times too large, which does not affect their
  // order.
  int64_t dx = (2 * int64_t(a.x) + a.width) - (2 * int64_t(b.x) + b.width);
  int64_t dy = (2 * int64_t(a.y) + a.height) - (2 * int64_t(b.y) + b.height);
  return dx * dx + dy * dy;
}

}  // namespace

// Picks the display sharing the largest area with the rectangle, or failing any overlap the one
// whose centre is nearest. Ties go to the earlier display, and null comes back only when there are
// no displays. The result points into the cache.
const KrDisplayInfo *KrScreen::getNearestDisplay(const KrDisplayArea &area) {
  const KrDisplayInfo *displays;
  uint32_t count;
  getDisplays(false, displays, count);
  const KrDisplayInfo *best = nullptr;
  int64_t best_overlap = 0;
  for (uint32_t index = 0; index < count; ++index) {
    const KrDisplayArea &viewport = displays[index].viewport;
    int64_t overlap = Overlap(area.x, area.width, viewport.x, viewport.width) *
                      Overlap(area.y, area.height, viewport.y, viewport.height);
    if (overlap > best_overlap) {
      best = &displays[index];
      best_overlap = overlap;
    }
  }
  if (best != nullptr) return best;
  int64_t best_distance = 0;
  for (uint32_t index = 0; index < count; ++index) {
    int64_t distance = CentreDistanceSquared(area, displays[index].viewport);
    // The null test accepts the first display at whatever distance, which gives the later ones
    // something to beat.
    if (best == nullptr || distance < best_distance) {
      best = &displays[index];
      best_distance = distance;
    }
  }
  return best;
}
