// The engine's 16-bit geometry: rectangle arithmetic, point lists as scripts
// write them, outlines of rounded rectangles and ovals, hit tests of lines and
// polygons, grid snapping, bit masks of pixel formats and colours as text.
#pragma once

#include <cstdint>

#include "engine/runtime/engine-globals.h"
#include "foundation/foundation.h"

// Right (x + width) and bottom (y + height) lie outside; a rectangle with no
// width or no height is empty.
struct KrRectangle {
  int16_t x;
  int16_t y;
  uint16_t width;
  uint16_t height;
};

struct KrRectangle32 {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

struct KrPoint {
  int16_t x;
  int16_t y;
};

// A move by dx across and dy down.
struct KrOffset {
  int16_t dx;
  int16_t dy;
};

// Separates the independent runs of a point list.
constexpr KrPoint kKrBreakPoint = {-32768, -32768};
inline bool KrPointIsBreak(KrPoint point) { return point.x == kKrBreakPoint.x && point.y == kKrBreakPoint.y; }

// Rectangles. Results are computed in 32 bits and stored back into 16.
uint16_t KrRectSet(KrRectangle &r_rect, int16_t x, int16_t y, uint16_t width, uint16_t height);  // the height
void KrRect32Set(KrRectangle32 &r_rect, int32_t x, int32_t y, int32_t width, int32_t height);
bool KrRectContainsPoint(KrRectangle rect, int16_t x, int16_t y);
// Edges may coincide.
bool KrRectIsInside(KrRectangle inner, KrRectangle outer);
// Whether they overlap once a b without width or height is made one unit
// thick (and moved one unit away when it lies before a's left or top edge).
bool KrRectTouches(KrRectangle a, KrRectangle b);
// An empty operand is the answer itself.
KrRectangle KrRectIntersect(KrRectangle a, KrRectangle b);
// An empty operand gives the other one.
KrRectangle KrRectUnion(KrRectangle a, KrRectangle b);
KrRectangle KrRectClip(KrRectangle rect, int16_t x, int16_t y, uint16_t width, uint16_t height);
// Moves the rectangle inside the bounds; one larger than them ends up at their
// left or top edge.
KrRectangle KrRectConstrain(KrRectangle rect, int16_t x, int16_t y, uint16_t width, uint16_t height);
// A rectangle of size's width and height centred in outer.
KrRectangle KrRectCenter(KrRectangle outer, KrRectangle size);
// The smallest rectangle holding both points, both ends counted.
KrRectangle KrRectFromPoints(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Shrinks by n on every side (a negative n grows); a side shorter than 2n
// becomes 0.
KrRectangle KrRectInset(KrRectangle rect, int16_t n);
KrRectangle KrRectOffset(KrRectangle rect, int16_t dx, int16_t dy);
// Multiplies every field by the factor; a negative factor divides by its size.
KrRectangle KrRectScale(KrRectangle rect, int16_t factor);
// Takes b's band out of a when they share their horizontal (or vertical)
// extent; otherwise a is unchanged.
KrRectangle KrRectSubtractBand(KrRectangle a, KrRectangle b);

// Point lists live in raw arrays (KrResizeRawArray, KrRawArrayFree).
void KrPointsOffset(KrPoint *x_points, uint32_t count, int16_t dx, int16_t dy);
// Appends the "x,y" points of the text, one line each; a blank line appends a
// break marker. False when a point could not be read or a break was made, so
// that callers needing one path can refuse the text.
bool KrPointListParse(KrPoint *&x_points, uint32_t &x_count, __KrString *text);
// The outline of a rounded rectangle (an oval when the radius reaches half the
// size), one point per degree from the rightmost point counterclockwise, limited
// to an arc when arc is not 0. Flag kKrRoundRectWedge puts the outer angles at
// the centre. False only when memory runs out.
constexpr uint32_t kKrRoundRectWedge = 0x40;
bool KrRoundRectPoints(KrPoint *&r_points, uint32_t &r_count, KrRectangle rect, uint16_t radius, uint16_t start,
                       uint16_t arc, uint32_t flags);

// Hit tests. A polyline is hit within half its width plus 4 units; break
// markers count as ordinary points. A polygon is not closed implicitly.
bool KrPolylineHitTest(const KrPoint *points, uint16_t count, int16_t x, int16_t y, uint16_t width);
bool KrPolygonContainsPoint(const KrPoint *points, uint16_t count, int16_t x, int16_t y);
double KrSegmentDistanceSquared(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t px, int16_t py);

// Rounds to the nearest multiple of KrGridSize when KrGrid is on.
void KrGridSnap(int16_t &x_coordinate);

// The position of a mask's lowest set bit and the run of set bits from it.
void KrBitMaskGetShiftAndLength(uint32_t mask, uint16_t &r_shift, uint16_t &r_length);
// "r,g,b" of the high bytes of the channels.
bool KrColorFormat(const KrColor &color, __KrString *&r_string);
