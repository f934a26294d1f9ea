// System regions (HRGN) beside the graphics library's regions: the small
// operations the stack windows use, the conversions both ways, the clip of a
// device context and the batches a window shape is built in.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"
#include "graphics/geometry.h"

#include <windows.h>

struct KrGRegion;

// A region belongs to whoever made it, until it is given to a window as its
// shape; a null region may be destroyed.
bool KrWin32RegionCreate(HRGN &r_region);
void KrWin32RegionDestroy(HRGN region);
bool KrWin32RegionOffset(HRGN region, int32_t dx, int32_t dy);
bool KrWin32RegionAddRect(HRGN region, KrRectangle rectangle);
// Each rectangle of the region in turn until the callback answers false;
// answers the last answer (true for an empty region), false when the
// region's data cannot be read.
using KrWin32RegionIterateCallback = bool (*)(void *context, KrGIntegerRectangle rectangle);
bool KrWin32RegionIterate(HRGN region, KrWin32RegionIterateCallback callback, void *context);
bool KrWin32RegionToGRegion(HRGN region, KrGRegion *&r_region);
// A new system region, the union of the region's rectangles, each scaled
// and then held to what a system rectangle of 16-bit place and size can
// be; null when it cannot be made.
HRGN KrWin32RegionFromGRegion(const KrGRegion *region, float scale);
// The shape region is the window's from then on, also when this fails.
bool KrWin32RegionSetWindowShape(HRGN region, HWND window);
// The region, in the context's logical units, becomes its clip; a region
// that cannot be converted leaves an empty clip.
void KrWin32RegionSelectClip(const KrGRegion *region, HDC context);

// A region made of many rectangles, gathered in a region-data buffer and
// handed to the system in batches so that each region made from them stays
// small.
class KrWin32RegionBuilder {
 public:
  KrWin32RegionBuilder() = default;
  KrWin32RegionBuilder(const KrWin32RegionBuilder &) = delete;
  KrWin32RegionBuilder &operator=(const KrWin32RegionBuilder &) = delete;
  ~KrWin32RegionBuilder();
  // Empty rectangles are passed over; a failure stays until the finish.
  void add(const RECT &rectangle);
  // The region made, empty when nothing was added; null on failure. The
  // caller owns it.
  HRGN finish();

 private:
  bool flush();

  RGNDATAHEADER *m_data = nullptr;  // the header, then the rectangles
  uint32_t m_capacity = 0;          // rectangles
  HRGN m_result = nullptr;
  bool m_failed = false;
};
