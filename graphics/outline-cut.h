// Keeping outlines inside what Cairo can rasterise. Cairo holds device
// coordinates in 24.8 fixed point: a shape reaching past 2^23 pixels wraps
// round, and Cairo then crashes or asks for gigabytes; well before that, an
// edge some 10^5 pixels long each way already fills the wrong pixels. Such a
// shape is cut down to the device area that can show, in device space, before
// Cairo sees it. Fills keep their winding inside the area exactly; strokes keep
// every mark that can reach the area, broken into open pieces outside it.
#pragma once

#include <vector>

#include "graphics/graphics-private.h"

// Device coordinates up to this far from the origin go to Cairo unchanged:
// no edge between them is long enough to go wrong.
inline constexpr double kKrGRasterLimit = 16384.0;

struct KrGDeviceArea {
  double left, top, right, bottom;
};

// An outline flattened into device space: moves, lines and closes.
struct KrGDeviceOutline {
  struct Point {
    double x, y;
  };
  std::vector<uint8_t> verbs;  // kKrGVerbMove, kKrGVerbLine, kKrGVerbClose
  std::vector<Point> points;
  void AddTo(cairo_t *cr) const;  // under an identity matrix
};

enum class KrGOutlineFit { kFits, kCut, kNonFinite };

// Whether the outline's points under the transform, grown by reach device
// pixels, stay inside the raster limit; control points bound their curves.
KrGOutlineFit KrGOutlineCheckFit(const KrGOutline &outline, KrGAffineTransform to_device, double reach);

// The outline under the transform, flattened and cut down to the area:
// contours as polygons clipped to it (for filling and clipping), or as
// polylines whose segments outside it are dropped (for stroking, where the
// area must already be grown by the pen's reach).
void KrGOutlineCut(const KrGOutline &outline, KrGAffineTransform to_device, KrGDeviceArea area, bool polygons,
                   KrGDeviceOutline &r_cut);
