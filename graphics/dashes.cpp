// Dash descriptions of strokes and their installation in the raster paint.
#include <algorithm>
#include <cmath>

#include "graphics/paint-private.h"

// Copies the lengths, so the caller's list need not outlive the call. r_dashes is written only on
// success; a failed array deletes the half-built object first.
bool KrGDashesCreate(float phase, const float *lengths, uint32_t count, KrGDashes *&r_dashes) {
  KrGDashes *dashes;
  if (!KrGNew(dashes)) return false;
  if (!KrMemoryNewArray(count, dashes->lengths)) {
    KrGDelete(dashes);
    return false;
  }
  if (count > 0) std::copy(lengths, lengths + count, dashes->lengths);
  dashes->phase = phase;
  dashes->count = count;
  r_dashes = dashes;
  return true;
}

KrGDashes *KrGDashesRetain(KrGDashes *dashes) {
  if (dashes != nullptr) dashes->references += 1;
  return dashes;
}

// The release that brings the count to zero frees the lengths before the object that holds their
// pointer.
void KrGDashesRelease(KrGDashes *dashes) {
  if (dashes == nullptr || --dashes->references != 0) return;
  KrMemoryDeleteArray(dashes->lengths);
  KrGDelete(dashes);
}

float KrGDashesGetPhase(const KrGDashes *dashes) { return dashes == nullptr ? 0 : dashes->phase; }

uint32_t KrGDashesGetCount(const KrGDashes *dashes) { return dashes == nullptr ? 0 : dashes->count; }

const float *KrGDashesGetLengths(const KrGDashes *dashes) { return dashes == nullptr ? nullptr : dashes->lengths; }

// An odd list runs twice, so that on its second pass each length takes the
// opposite on/off role.
bool KrGDashesMakePathEffect(const KrGDashes *dashes, KrGRasterPaint &x_paint) {
  // An empty list succeeds: it clears dashes left in the paint and leaves dash_phase alone.
  if (dashes == nullptr || dashes->count == 0) {
    x_paint.dashes.clear();
    return true;
  }
  // Lengths 1, 2, 3 become 1, 2, 3, 1, 2, 3. Widening before doubling keeps a large count from
  // wrapping.
  uint64_t count = dashes->count % 2 == 0 ? dashes->count : uint64_t(dashes->count) * 2;
  std::vector<double> intervals;
  try {
    intervals.resize(count);
  } catch (const std::bad_alloc &) {
    return false;
  }
  double total = 0;
  for (uint64_t j = 0; j < count; ++j) {
    double length = dashes->lengths[j % dashes->count];
    // The negated comparison refuses NaN as well as negative lengths.
    if (!(length >= 0) || !std::isfinite(length)) return false;
    intervals[j] = length;
    total += length;
  }
  // Single zeros pass, but a pattern of nothing but zeros is refused. The paint is touched only
  // after this, so a refusal keeps its earlier dashes.
  if (!(total > 0) || !std::isfinite(total) || !std::isfinite(dashes->phase)) return false;
  x_paint.dashes = std::move(intervals);
  x_paint.dash_phase = dashes->phase;
  return true;
}
