// Rectangle arithmetic on the engine's 16-bit grid, computed in 32 bits.
#include <algorithm>

#include "engine/runtime/geometry.h"

namespace {

// The casts do not clamp: a width of -1 would become 65535, so callers must bring negative sizes
// to 0 first.
KrRectangle Make(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(width),
          static_cast<uint16_t>(height)};
}

bool IsEmpty(KrRectangle rect) { return rect.width == 0 || rect.height == 0; }
// Right and Bottom are exclusive edges, one past the last pixel, and need 32 bits because 32767 +
// 65535 does not fit in 16.
int32_t Right(KrRectangle rect) { return int32_t{rect.x} + rect.width; }
int32_t Bottom(KrRectangle rect) { return int32_t{rect.y} + rect.height; }

// A band that starts after the other's start loses what lies before the
// other's end; otherwise it ends where the other starts. It never grows.
void CutBand(int32_t &x_start, int32_t &x_length, int32_t other_start, int32_t other_end) {
  // A band from 5 to 15 cut by one from 0 to 8 loses 3 and becomes 8 to 15.
  if (x_start > other_start) {
    int32_t lost = std::clamp(other_end - x_start, 0, x_length);
    x_start += lost;
    x_length -= lost;
  } else {
    // Whatever lies past the other's end goes too, since one band cannot hold two pieces: 0 to 10
    // cut by 4 to 6 leaves 0 to 4.
    x_length = std::clamp(other_start - x_start, 0, x_length);
  }
}

}  // namespace

uint16_t KrRectSet(KrRectangle &r_rect, int16_t x, int16_t y, uint16_t width, uint16_t height) {
  r_rect = {x, y, width, height};
  return height;
}

void KrRect32Set(KrRectangle32 &r_rect, int32_t x, int32_t y, int32_t width, int32_t height) {
  r_rect = {x, y, width, height};
}

bool KrRectContainsPoint(KrRectangle rect, int16_t x, int16_t y) {
  return x >= rect.x && x < Right(rect) && y >= rect.y && y < Bottom(rect);
}

// Emptiness is not treated specially: an empty inner rectangle is inside when its edges are.
bool KrRectIsInside(KrRectangle inner, KrRectangle outer) {
  return inner.x >= outer.x && inner.y >= outer.y && Right(inner) <= Right(outer) && Bottom(inner) <= Bottom(outer);
}

// Only b is widened from zero size to one pixel, so a line or a point must be passed as b; an
// empty a touches nothing.
bool KrRectTouches(KrRectangle a, KrRectangle b) {
  if (b.width == 0) {
    b.width = 1;
    if (b.x < a.x) b.x = static_cast<int16_t>(b.x - 1);
  }
  if (b.height == 0) {
    b.height = 1;
    if (b.y < a.y) b.y = static_cast<int16_t>(b.y - 1);
  }
  return !IsEmpty(KrRectIntersect(a, b));
}

// An empty argument is returned as it is, with its own position. Rectangles that do not overlap
// give a negative difference, which is raised to 0 before Make narrows it.
KrRectangle KrRectIntersect(KrRectangle a, KrRectangle b) {
  if (IsEmpty(a)) return a;
  if (IsEmpty(b)) return b;
  int32_t x = std::max(a.x, b.x);
  int32_t y = std::max(a.y, b.y);
  int32_t width = std::min(Right(a), Right(b)) - x;
  int32_t height = std::min(Bottom(a), Bottom(b)) - y;
  return Make(x, y, std::max(width, 0), std::max(height, 0));
}

// Empty rectangles are ignored rather than stretching the result to their position, so a union can
// be accumulated starting from an empty one.
KrRectangle KrRectUnion(KrRectangle a, KrRectangle b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  int32_t x = std::min(a.x, b.x);
  int32_t y = std::min(a.y, b.y);
  return Make(x, y, std::max(Right(a), Right(b)) - x, std::max(Bottom(a), Bottom(b)) - y);
}

KrRectangle KrRectClip(KrRectangle rect, int16_t x, int16_t y, uint16_t width, uint16_t height) {
  return KrRectIntersect(rect, {x, y, width, height});
}

// Moves the rectangle without resizing it. The left and top limits are applied last and win:
// within 0 to 100, a width of 20 at 90 moves to 80, while a width of 120 ends at 0 and sticks out
// on the right.
KrRectangle KrRectConstrain(KrRectangle rect, int16_t x, int16_t y, uint16_t width, uint16_t height) {
  KrRectangle bounds = {x, y, width, height};
  int32_t left = rect.x;
  int32_t top = rect.y;
  if (Right(rect) > Right(bounds)) left = Right(bounds) - rect.width;
  if (Bottom(rect) > Bottom(bounds)) top = Bottom(bounds) - rect.height;
  return Make(std::max<int32_t>(left, x), std::max<int32_t>(top, y), rect.width, rect.height);
}

KrRectangle KrRectCenter(KrRectangle outer, KrRectangle size) {
  // Halved by an arithmetic shift, so odd negative differences round down.
  int32_t x = outer.x + ((int32_t{outer.width} - size.width) >> 1);
  int32_t y = outer.y + ((int32_t{outer.height} - size.height) >> 1);
  return Make(x, y, size.width, size.height);
}

// Both points belong to the result, hence the added 1: x values 3 and 7 give width 5, and two
// equal points give one pixel.
KrRectangle KrRectFromPoints(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return Make(std::min(x1, x2), std::min(y1, y2), std::abs(int32_t{x2} - x1) + 1, std::abs(int32_t{y2} - y1) + 1);
}

// A negative n grows the rectangle. When n is too large the size stops at 0 but the origin still
// moves by n: width 10 inset by 3 leaves 4, width 5 leaves 0.
KrRectangle KrRectInset(KrRectangle rect, int16_t n) {
  int32_t twice = 2 * int32_t{n};
  int32_t width = rect.width < twice ? 0 : rect.width - twice;
  int32_t height = rect.height < twice ? 0 : rect.height - twice;
  return Make(rect.x + n, rect.y + n, width, height);
}

KrRectangle KrRectOffset(KrRectangle rect, int16_t dx, int16_t dy) {
  return Make(rect.x + dx, rect.y + dy, rect.width, rect.height);
}

KrRectangle KrRectScale(KrRectangle rect, int16_t factor) {
  if (factor >= 0)
    return Make(rect.x * factor, rect.y * factor, rect.width * factor, rect.height * factor);
  // A negative factor divides by its magnitude, rounding towards zero: with -2, a width of 7
  // becomes 3 and an x of -5 becomes -2.
  int32_t divisor = -int32_t{factor};
  return Make(rect.x / divisor, rect.y / divisor, rect.width / divisor, rect.height / divisor);
}

// Cuts only when both rectangles span the same columns or the same rows, because otherwise the
// remainder may not be a rectangle; a is then returned unchanged. With equal columns, rows 0 to 10
// less rows 6 to 16 leave 0 to 6.
KrRectangle KrRectSubtractBand(KrRectangle a, KrRectangle b) {
  int32_t x = a.x, y = a.y, width = a.width, height = a.height;
  if (a.x == b.x && a.width == b.width)
    CutBand(y, height, b.y, Bottom(b));
  else if (a.y == b.y && a.height == b.height)
    CutBand(x, width, b.x, Right(b));
  return Make(x, y, width, height);
}
