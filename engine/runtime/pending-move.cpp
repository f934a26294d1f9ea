// Objects moving along paths: each move walks its path one straight segment
// at a time at a constant speed, placed by the display's timed work.
#include <cmath>

#include "engine/runtime/display.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/system.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Animates objects along lists of points by the clock rather than by counting steps, so a late
// pass does not slow a move down. addMove settles the speed and links a KrMove into m_moves;
// handleMoves then works out each position from start_time, goes on to the next segment and frees
// what has ended. Targets are held through proxies and looked up on each pass, as the object may
// be deleted in between. A lock freezes progress by noting m_lock_time, and the start times are
// shifted when it ends.
constexpr uint32_t kFirstControlType = 48;

// Reads points[segment + 1], so segment must be below the number of points less one.
double SegmentLength(const KrMovePoint *points, uint16_t segment) {
  return std::hypot(double(points[segment + 1].x - points[segment].x),
                    double(points[segment + 1].y - points[segment].y));
}

// Controls move through their layer-aware setter.
void Place(KrObject *object, int16_t x, int16_t y, uint16_t width, uint16_t height) {
  if (KrTheObjectServices->getType(object) >= kFirstControlType) {
    KrTheObjectServices->setControlRectangle(object, x, y, width, height);
  } else {
    KrTheObjectServices->setRectangle(object, x, y, width, height);
  }
}

// Puts the object's centre on the point and keeps its size. The half is an integer half, as in the
// other placements here: a width of 21 takes off 10.
void PlaceCentred(KrObject *object, KrMovePoint point) {
  int16_t x, y;
  uint16_t width, height;
  KrTheObjectServices->getRectangle(object, x, y, width, height);
  Place(object, int16_t(point.x - width / 2), int16_t(point.y - height / 2), width, height);
}

}  // namespace

// Leaves start_time to the caller. end_x and end_y are corner positions, so handleMoves can
// compare them directly with what getRectangle answers.
void KrScreen::beginSegment(KrMove *move, uint16_t width, uint16_t height) {
  const KrMovePoint &from = move->points[move->segment];
  const KrMovePoint &to = move->points[move->segment + 1];
  move->dx = to.x - from.x;
  move->dy = to.y - from.y;
  move->end_x = int16_t(to.x - width / 2);
  move->end_y = int16_t(to.y - height / 2);
  // A path of no length given a duration has no speed; its segments take no time.
  move->duration = move->speed > 0.0 ? SegmentLength(move->points, move->segment) / move->speed : 0.0;
}

// The move must already be unlinked from its list, as nothing here does that.
void KrScreen::freeMove(KrMove *move) {
  KrTheObjectServices->releaseProxy(move->target);
  KrMemoryDeleteArray(move->points);
  KrMemoryDelete(move);
}

bool KrScreen::addMove(KrObject *object, const KrMovePoint *points, uint16_t count, double &x_duration,
                       bool no_message) {
  // Keeps an object to one move at a time, which is why stopMove can return after its first match.
  // The old move ends even when the new one then cannot be made.
  stopMove(object, false);
  // A path needs two points to have a segment, and an event loop to move.
  if (count < 2 || !hasEventLoop()) return true;
  KrMove *move;
  if (!KrMemoryNew(move)) return false;
  if (!KrMemoryNewArray(count, move->points)) {
    KrMemoryDelete(move);
    return false;
  }
  for (uint16_t index = 0; index < count; ++index) move->points[index] = points[index];
  move->target = KrTheObjectServices->retainProxy(object);
  move->segment_count = uint16_t(count - 1);
  move->no_message = no_message;
  double total = 0.0;
  for (uint16_t segment = 0; segment < move->segment_count; ++segment) total += SegmentLength(points, segment);
  // A given duration fixes one speed for the whole path. Otherwise the speed setting applies, with
  // 0 taken as 1, and the duration goes back to the caller: a length of 300 at speed 200 gives
  // 1.5.
  if (x_duration != 0.0) {
    move->speed = total / x_duration;
  } else {
    move->speed = KrMoveSpeed == 0 ? 1.0 : double(KrMoveSpeed);
    x_duration = total / move->speed;
  }
  int16_t x, y;
  uint16_t width, height;
  KrTheObjectServices->getRectangle(object, x, y, width, height);
  beginSegment(move, width, height);
  Place(object, int16_t(points[0].x - width / 2), int16_t(points[0].y - height / 2), width, height);
  // Unlocking adds the whole locked time to every start time. For a lock at 100, a move added at
  // 103 and an unlock at 110, this gives 100 + 10 = 110; starting from 103 would give 113.
  move->start_time = m_lock_moves ? m_lock_time : KrSystemGetCurrentTime();
  KrMove **link = &m_moves;
  while (*link != nullptr) link = &(*link)->next;
  *link = move;
  return true;
}

void KrScreen::stopMove(KrObject *object, bool to_end) {
  for (KrMove **link = &m_moves; *link != nullptr; link = &(*link)->next) {
    KrMove *move = *link;
    if (KrTheObjectServices->getObject(move->target) != object) continue;
    // points[segment_count] is the last point of the path. It is read before freeMove deletes the
    // array. Stopping a move this way sends no "moveStopped".
    if (to_end) PlaceCentred(object, move->points[move->segment_count]);
    *link = move->next;
    freeMove(move);
    return;
  }
}

void KrScreen::handleMoves(double now, double &r_next) {
  if (m_lock_moves) return;
  // The step interval only brings the wake forward: a wait must still end
  // at its own deadline.
  double step = now + KrMoveInterval / 1000.0;
  if (step < r_next) r_next = step;
  bool moved = false;
  // Finished moves are taken off the ring first: their "moveStopped" runs
  // script, which may start or stop moves.
  KrMove *finished = nullptr;
  KrMove **link = &m_moves;
  while (*link != nullptr) {
    KrMove *move = *link;
    KrObject *object = KrTheObjectServices->getObject(move->target);
    if (object == nullptr) {
      *link = move->next;
      freeMove(move);
      continue;
    }
    int16_t x, y;
    uint16_t width, height;
    KrTheObjectServices->getRectangle(object, x, y, width, height);
    int16_t new_x = move->end_x;
    int16_t new_y = move->end_y;
    double elapsed = now - move->start_time;
    // The position test ends a segment early when rounding has already put the object on its end
    // point; left is then 0.
    bool done = elapsed >= move->duration || (x == move->end_x && y == move->end_y);
    double left = done && elapsed > move->duration ? elapsed - move->duration : 0.0;
    if (!done) {
      const KrMovePoint &from = move->points[move->segment];
      // From x 100 with dx 50 and duration 2, an elapsed 0.5 gives 112.5, rounded to 113; a width
      // of 21 then puts the corner at 103.
      new_x = int16_t(std::lround(from.x + elapsed * move->dx / move->duration) - width / 2);
      new_y = int16_t(std::lround(from.y + elapsed * move->dy / move->duration) - height / 2);
    }
    // Time left over runs on into the next segments, so one pass may finish several. With
    // durations 1.0 and 0.2 and 1.3 elapsed, left is 0.3 and then 0.1 for the third segment. The
    // object is placed on the last corner reached, and the set-back start_time carries it further
    // on the next pass.
    while (done && move->segment + 1 < move->segment_count) {
      move->segment += 1;
      beginSegment(move, width, height);
      move->start_time = now - left;
      done = left >= move->duration;
      if (done) {
        left -= move->duration;
        new_x = move->end_x;
        new_y = move->end_y;
      }
    }
    if (new_x != x || new_y != y) {
      Place(object, new_x, new_y, width, height);
      moved = true;
    }
    if (done) {
      *link = move->next;
      move->next = finished;
      finished = move;
    } else {
      link = &move->next;
    }
  }
  while (finished != nullptr) {
    KrMove *move = finished;
    finished = move->next;
    // Looked up afresh, since script run for an earlier finished move may have deleted this
    // object.
    KrObject *object = KrTheObjectServices->getObject(move->target);
    if (object != nullptr && !move->no_message) {
      if (KrLockMessages != 0) {
        addMessage(object, KrNameMoveStopped, nullptr, nullptr);
      } else {
        KrTheObjectServices->message(object, KrNameMoveStopped);
      }
    }
    freeMove(move);
  }
  // Runs once for all the moves of the pass, after their messages.
  if (moved && (KrPendingUpdates & 1) != 0) KrTheObjectServices->runPendingUpdates(1);
}

bool KrScreen::listMovingObjects(__KrString *&r_list) {
  __KrString *list;
  if (!KrStringCreateMutable(0, list)) return false;
  KrAutoValue<__KrString> holder(list);
  const char *separator = "";
  for (KrMove *move = m_moves; move != nullptr; move = move->next) {
    KrObject *object = KrTheObjectServices->getObject(move->target);
    if (object == nullptr) continue;
    __KrString *name;
    if (!KrTheObjectServices->getLongName(object, name)) return false;
    KrAutoValue<__KrString> name_holder(name);
    if (!KrStringAppendFormat(list, "%s%@", separator, name)) return false;
    // Set only after a name went in, so deleted objects leave no empty lines.
    separator = "\n";
  }
  return KrStringCopy(list, r_list);
}

void KrScreen::setLockMoves(bool lock) {
  // A repeated lock must not reset m_lock_time, or the time already spent locked would be missing
  // from the shift at unlock.
  if (lock == m_lock_moves || !hasEventLoop()) return;
  double now = KrSystemGetCurrentTime();
  if (!lock) {
    for (KrMove *move = m_moves; move != nullptr; move = move->next) move->start_time += now - m_lock_time;
  }
  m_lock_moves = lock;
  m_lock_time = now;
}
