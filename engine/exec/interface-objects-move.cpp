// Moving objects along paths, and the grab that lets a control follow the
// pointer. The screen runs the moves; these operations hand it the path and
// the duration and, unless told not to, wait for the move to end.
#include <vector>

#include "engine/exec/interface-objects.h"
#include "engine/objects/control.h"
#include "engine/runtime/display.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"

namespace {

double DurationInSeconds(double duration, KrDelayUnit unit) {
  switch (unit) {
    case kKrDelayUnitMilliseconds:
      return duration / 1000.0;
    case kKrDelayUnitSeconds:
      return duration;
    case kKrDelayUnitTicks:
      break;
  }
  return duration / 60.0;
}

void Move(KrExecContext &context, KrObject *object, const std::vector<KrMovePoint> &path, double duration,
          KrDelayUnit unit, bool waiting, bool messages) {
  // The screen counts points in 16 bits; without an event loop nothing moves.
  if (object == nullptr || path.size() < 2 || path.size() > UINT16_MAX || !KrTheScreen->hasEventLoop()) return;
  double seconds = DurationInSeconds(duration, unit);
  KrObjectHandle held(object);
  if (!KrTheScreen->addMove(object, path.data(), uint16_t(path.size()), seconds, waiting)) {
    KrErrorReset();
    return;
  }
  if (!waiting) return;
  if (KrTheScreen->wait(seconds, messages, false)) {
    context.throwError(kKrExecErrorMoveAborted);
    return;
  }
  if (held.isValid()) KrTheScreen->stopMove(held.getObject(), true);
}

}  // namespace

void KrInterfaceExecMoveObjectAlong(KrExecContext &context, KrObject *object, const KrPoint *points, uint32_t count,
                                    bool relative, double duration, KrDelayUnit unit, bool waiting, bool messages) {
  if (object == nullptr) return;
  std::vector<KrMovePoint> path;
  if (count == 1) {
    // From the object's centre to the point, or by the point's offset.
    const KrRectangle rectangle = object->getRectangle();
    const int16_t x = int16_t(rectangle.x + rectangle.width / 2);
    const int16_t y = int16_t(rectangle.y + rectangle.height / 2);
    KrPoint to = points[0];
    if (relative) to = {int16_t(to.x + x), int16_t(to.y + y)};
    path = {{x, y}, {to.x, to.y}};
  } else {
    for (uint32_t index = 0; index < count; ++index) path.push_back({points[index].x, points[index].y});
  }
  Move(context, object, path, duration, unit, waiting, messages);
}

void KrInterfaceExecMoveObjectBetween(KrExecContext &context, KrObject *object, KrPoint from, KrPoint to,
                                      double duration, KrDelayUnit unit, bool waiting, bool messages) {
  Move(context, object, {{from.x, from.y}, {to.x, to.y}}, duration, unit, waiting, messages);
}

void KrInterfaceExecGrab(KrExecContext &, KrControl *control) {
  if (control != nullptr) control->startGrab();
}
