// The gradient record: made with its defaults, copied, destroyed, stored in
// and read from the graphic's attribute-extension block, and carried along
// when the graphic moves, resizes or flips.
#include <algorithm>
#include <cstring>

#include "engine/objects/gradient.h"
#include "engine/objects/object-stream.h"
#include "foundation/memory.h"

namespace {

// Marks a gradient without a capture when it stands in captured_from.x; the other captured fields
// mean nothing then.
constexpr int16_t kNothingCaptured = -32768;

// The stored header: flags, repeat and stop count, then three points.
constexpr uint32_t kStoredHeaderSize = 15;
// Two bytes of offset and four of color, as KrGradientWrite puts them out; KrGradientGetStoredSize
// is right only while these agree.
constexpr uint32_t kStoredStopSize = 6;

// A relative coordinate mapped from the captured extent onto the target's;
// an empty captured extent leaves the coordinate where it is.
int16_t Scaled(int16_t current, int16_t relative, int32_t captured_extent, int32_t target_origin,
               int32_t target_extent) {
  // Also keeps the division below from dividing by zero.
  if (captured_extent == 0) return current;
  // Multiplies before dividing, in 32 bits, to keep the fraction: 50 in an extent of 100, mapped
  // to origin 10 and extent 200, gives 50 * 200 / 100 + 10 = 110.
  return int16_t(int32_t(relative) * target_extent / captured_extent + target_origin);
}

}  // namespace

// The caller owns the result and ends it with KrGradientDestroy; r_gradient is written only on
// success.
bool KrGradientCreate(KrRectangle rectangle, KrGradient *&r_gradient) {
  KrGradient *gradient;
  if (!KrMemoryNew(gradient)) return false;
  if (!KrMemoryNewArray(2, gradient->stops)) {
    KrMemoryDelete(gradient);
    return false;
  }
  gradient->kind = kKrGradientKindLinear;
  gradient->quality = kKrGradientQualityNormal;
  gradient->mirror = 0;
  gradient->wrap = 0;
  gradient->repeat = 1;
  gradient->stop_count = 2;
  // Opaque black at the start to opaque white at the end, the top byte of a color being its alpha.
  gradient->stops[0] = {0, 0xFF000000};
  gradient->stops[1] = {65535, 0xFFFFFFFF};
  const int32_t x = rectangle.x, y = rectangle.y, w = rectangle.width, h = rectangle.height;
  // A rectangle at (0, 0) of 80 by 40 gets from (40, 20), to (70, 20) and via (40, 35).
  gradient->from = {int16_t(x + w / 2), int16_t(y + h / 2)};
  gradient->to = {int16_t(x + w * 7 / 8), int16_t(y + h / 2)};
  gradient->via = {int16_t(x + w / 2), int16_t(y + h * 7 / 8)};
  KrGradientForgetCapture(gradient);
  r_gradient = gradient;
  return true;
}

bool KrGradientCopy(const KrGradient *gradient, KrGradient *&r_copy) {
  KrGradient *copy;
  if (!KrMemoryNew(copy)) return false;
  *copy = *gradient;
  // The assignment above copied the pointer too. The copy needs its own array, or destroying both
  // records would free one array twice.
  copy->stops = nullptr;
  if (gradient->stop_count != 0) {
    if (!KrMemoryNewArray(gradient->stop_count, copy->stops)) {
      KrMemoryDelete(copy);
      return false;
    }
    std::copy(gradient->stops, gradient->stops + gradient->stop_count, copy->stops);
  }
  KrGradientForgetCapture(copy);
  r_copy = copy;
  return true;
}

// Null is accepted, which KrGradientSetArray relies on for an empty slot. The caller's pointer is
// not cleared.
void KrGradientDestroy(KrGradient *gradient) {
  if (gradient == nullptr) return;
  KrMemoryDeleteArray(gradient->stops);
  KrMemoryDelete(gradient);
}

// A default gradient, with two stops, takes 15 + 12 = 27 bytes.
uint32_t KrGradientGetStoredSize(const KrGradient *gradient) {
  return kStoredHeaderSize + kStoredStopSize * gradient->stop_count;
}

KrIOStatus KrGradientWrite(const KrGradient *gradient, KrObjectOutputStream &stream) {
  // Kind goes in the high four bits, quality in bits 2-3, mirror in bit 1 and wrap in bit 0: kind
  // 3, quality 1 and mirror on give 48 + 4 + 2 = 54. KrGradientRead must unpack the same layout.
  KR_TRY(stream.writeUInt8(
      uint8_t(gradient->kind << 4 | gradient->quality << 2 | gradient->mirror << 1 | gradient->wrap)));
  KR_TRY(stream.writeUInt8(gradient->repeat));
  KR_TRY(stream.writeUInt8(gradient->stop_count));
  for (const KrPoint &point : {gradient->from, gradient->to, gradient->via}) {
    KR_TRY(stream.writeUInt16(uint16_t(point.x)));
    KR_TRY(stream.writeUInt16(uint16_t(point.y)));
  }
  for (uint32_t index = 0; index < gradient->stop_count; ++index) {
    KR_TRY(stream.writeUInt16(uint16_t(gradient->stops[index].offset)));
    KR_TRY(stream.writeUInt32(gradient->stops[index].color));
  }
  return kKrIOStatusSuccess;
}

// The stops are read into a fixed buffer first (a count byte allows at most
// 255), so that a record cut short allocates nothing and leaves the
// gradient's stops as they were.
KrIOStatus KrGradientRead(KrGradient *gradient, KrObjectInputStream &stream) {
  uint8_t flags, repeat, count;
  KR_TRY(stream.readUInt8(&flags));
  KR_TRY(stream.readUInt8(&repeat));
  KR_TRY(stream.readUInt8(&count));
  int16_t coordinates[6];
  for (int16_t &coordinate : coordinates) KR_TRY(stream.readInt16(coordinate));
  KrGradientStop stops[255];
  for (uint32_t index = 0; index < count; ++index) {
    uint16_t offset;
    KR_TRY(stream.readUInt16(offset));
    KR_TRY(stream.readUInt32(stops[index].color));
    stops[index].offset = offset;
  }
  // Stays null for a count of 0, when the copy below moves nothing.
  KrGradientStop *owned = nullptr;
  if (count != 0 && !KrMemoryNewArray(count, owned)) return kKrIOStatusError;
  std::copy(stops, stops + count, owned);
  // Nothing from here on can fail, so the record is replaced as a whole or not at all.
  KrMemoryDeleteArray(gradient->stops);
  gradient->stops = owned;
  gradient->stop_count = count;
  gradient->kind = flags >> 4;
  gradient->quality = (flags >> 2) & 3;
  gradient->mirror = (flags >> 1) & 1;
  gradient->wrap = flags & 1;
  gradient->repeat = repeat;
  gradient->from = {coordinates[0], coordinates[1]};
  gradient->to = {coordinates[2], coordinates[3]};
  gradient->via = {coordinates[4], coordinates[5]};
  return kKrIOStatusSuccess;
}

bool KrGradientHasCapture(const KrGradient *gradient) { return gradient->captured_from.x != kNothingCaptured; }

void KrGradientForgetCapture(KrGradient *gradient) {
  gradient->captured_from = {kNothingCaptured, 0};
  gradient->captured_to = {0, 0};
  gradient->captured_via = {0, 0};
  gradient->captured_rect = {0, 0, 0, 0};
}

// The capture needs no shift: its points are relative to the captured rectangle, and
// KrGradientScale adds the target's origin itself.
void KrGradientMove(KrGradient *gradient, int32_t dx, int32_t dy) {
  for (KrPoint *point : {&gradient->from, &gradient->to, &gradient->via}) {
    point->x = int16_t(point->x + dx);
    point->y = int16_t(point->y + dy);
  }
}

void KrGradientScale(KrGradient *gradient, KrRectangle old_points_rect, KrRectangle target) {
  KrPoint *const points[] = {&gradient->from, &gradient->to, &gradient->via};
  KrPoint *const captured[] = {&gradient->captured_from, &gradient->captured_to, &gradient->captured_via};
  // Taken once and then reused, so rounding does not build up over repeated resizes. A point
  // captured at 50 in a width of 100 falls to 0 at width 1, yet returns to 50 when the width is
  // 100 again. While a capture is held, old_points_rect is ignored.
  if (!KrGradientHasCapture(gradient)) {
    gradient->captured_rect = old_points_rect;
    for (int index = 0; index < 3; ++index)
      *captured[index] = {int16_t(points[index]->x - old_points_rect.x), int16_t(points[index]->y - old_points_rect.y)};
  }
  const KrRectangle &from = gradient->captured_rect;
  for (int index = 0; index < 3; ++index) {
    points[index]->x = Scaled(points[index]->x, captured[index]->x, from.width, target.x, target.width);
    points[index]->y = Scaled(points[index]->y, captured[index]->y, from.height, target.y, target.height);
  }
}

// Mirrors the captured points, not the current ones, so the flip shows at the next
// KrGradientScale: a captured 30 in a width of 100 becomes 70. Without a capture nothing changes.
void KrGradientFlipHorizontally(KrGradient *gradient) {
  if (!KrGradientHasCapture(gradient)) return;
  for (KrPoint *point : {&gradient->captured_from, &gradient->captured_to, &gradient->captured_via})
    point->x = int16_t(gradient->captured_rect.width - point->x);
}

// The same across the captured height, leaving x alone.
void KrGradientFlipVertically(KrGradient *gradient) {
  if (!KrGradientHasCapture(gradient)) return;
  for (KrPoint *point : {&gradient->captured_from, &gradient->captured_to, &gradient->captured_via})
    point->y = int16_t(gradient->captured_rect.height - point->y);
}
