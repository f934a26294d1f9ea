// The display's pending messages: messages sent to objects at a due time,
// kept sorted by due time, and the engine's own timers among them (id 0).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/runtime/display.h"
#include "engine/runtime/number-format.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/system.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Holds messages due for objects in m_pending, an array sorted by due time, and delivers them one
// at a time. Whatever adds a message ends in insertPendingMessage, which takes over the parameter
// chain whether it succeeds or not, so callers must not free it afterwards. Delayed messages take
// their id from m_last_message_id; timers carry id 0 and are still delivered when dispatch is
// false. After a delivery handlePendingMessages gives moves and sockets their turn and brings the
// wake time forward. Targets are kept as proxies and resolved when needed, because an object may
// be deleted while its message waits.
KrObject *Resolve(KrObjectProxy *proxy) {
  return KrTheObjectServices->getObject(proxy);
}

// A message matches when its target is gone, or when it is the target's and
// has the name (any name for none) and, for a value, that very first parameter.
bool IsCancelled(const KrPendingMessage &pending, KrObject *target, __KrName *message, __KrValue *parameter) {
  KrObject *object = Resolve(pending.target);
  if (object == nullptr) return true;
  if (object != target) return false;
  if (message != nullptr && !KrNameIsEqualToCaseless(pending.message, message)) return false;
  if (parameter == nullptr) return true;
  // Compares pointers, not contents, so an equal but separate value does not match.
  return pending.parameters != nullptr && KrTheObjectServices->getParameterValue(pending.parameters) == parameter;
}

}  // namespace

// Without the object model there is nothing to release the target and
// parameters through; only the message name goes.
void KrScreen::removePendingMessage(uint32_t index) {
  // The index must be below m_pending_count. The reference is to the slot itself, so its members
  // have to be released before memmove puts the next message there. Messages after it drop by one
  // index.
  KrPendingMessage &pending = m_pending[index];
  KrTheObjectServices->releaseProxy(pending.target);
  if (pending.parameters != nullptr) KrTheObjectServices->freeParameters(pending.parameters);
  KrValueRelease(pending.message);
  std::memmove(&m_pending[index], &m_pending[index + 1], (m_pending_count - index - 1) * sizeof(KrPendingMessage));
  m_pending_count -= 1;
}

bool KrScreen::insertPendingMessage(KrObject *target, __KrName *message, double due_time, uint32_t id,
                                    KrParameter *parameters, bool from_send) {
  if (dropsTimedWork(parameters)) return true;
  // Capacity goes 16, 32, 64 and so on. Growing may move the array, so the insertion index is
  // worked out afterwards.
  if (m_pending_count == m_pending_capacity &&
      !KrMemoryResizeArray(m_pending_capacity == 0 ? 16 : m_pending_capacity * 2, m_pending, m_pending_capacity)) {
    if (parameters != nullptr) KrTheObjectServices->freeParameters(parameters);
    return false;
  }
  // After every message due at the same time or earlier.
  uint32_t index = uint32_t(std::upper_bound(m_pending, m_pending + m_pending_count, due_time,
                                             [](double time, const KrPendingMessage &pending) {
                                               return time < pending.due_time;
                                             }) -
                            m_pending);
  // With messages due at 1, 2, 2 and 3, a new one due at 2 gets index 3, so equal times keep their
  // order of arrival. The bytes are shifted raw, which requires KrPendingMessage to stay trivially
  // copyable.
  std::memmove(&m_pending[index + 1], &m_pending[index], (m_pending_count - index) * sizeof(KrPendingMessage));
  m_pending[index] = {KrTheObjectServices->retainProxy(target), KrValueRetain(message), due_time, parameters, id,
                      from_send};
  m_pending_count += 1;
  return true;
}

// Moves a message only towards the end, so due_time must not be earlier than its present one, or
// the order breaks. With times 5, 6 and 8, giving index 0 the time 7 leaves 6, 7 and 8.
void KrScreen::reschedulePendingMessage(uint32_t index, double due_time) {
  KrPendingMessage moved = m_pending[index];
  moved.due_time = due_time;
  while (index + 1 < m_pending_count && m_pending[index + 1].due_time <= due_time) {
    m_pending[index] = m_pending[index + 1];
    index += 1;
  }
  m_pending[index] = moved;
}

// True tells the caller to return at once: with no event loop the work is dropped and reported as
// success, and the parameters are already freed.
bool KrScreen::dropsTimedWork(KrParameter *parameters) {
  if (hasEventLoop()) return false;
  if (parameters != nullptr) KrTheObjectServices->freeParameters(parameters);
  return true;
}

bool KrScreen::delayMessage(KrObject *target, __KrName *message, double due_time, KrParameter *parameters,
                            bool from_send) {
  if (dropsTimedWork(parameters)) return true;
  m_last_message_id += 1;
  return insertPendingMessage(target, message, due_time, m_last_message_id, parameters, from_send);
}

bool KrScreen::addMessage(KrObject *target, __KrName *message, __KrValue *first, __KrValue *second,
                          bool from_send) {
  if (dropsTimedWork(nullptr)) return true;
  KrParameter *parameters = nullptr;
  // The chain is built from its end, because a record is given its successor when it is created.
  // When first is null, second becomes the head.
  if (second != nullptr && !KrTheObjectServices->createParameter(second, nullptr, parameters)) return false;
  if (first != nullptr) {
    KrParameter *chain;
    if (!KrTheObjectServices->createParameter(first, parameters, chain)) {
      if (parameters != nullptr) KrTheObjectServices->freeParameters(parameters);
      return false;
    }
    parameters = chain;
  }
  m_last_message_id += 1;
  return insertPendingMessage(target, message, KrSystemGetCurrentTime(), m_last_message_id, parameters, from_send);
}

bool KrScreen::scheduleMessage(KrObject *target, __KrName *message, double due_time, KrParameter *parameters) {
  if (dropsTimedWork(parameters)) return true;
  // The cap is tested on this route alone; timers and addMessage do not pass through it. The
  // parameters are freed here because the caller has already handed them over.
  if (m_pending_count > kKrMaxPendingMessages) {
    if (parameters != nullptr) KrTheObjectServices->freeParameters(parameters);
    return false;
  }
  if (!delayMessage(target, message, due_time, parameters, true)) return false;
  char text[16];
  // delayMessage has just stored the new message's id in m_last_message_id, so the result is the
  // number cancelMessageById takes.
  std::snprintf(text, sizeof text, "%u", m_last_message_id);
  KrSystemSetResult(text);
  return true;
}

bool KrScreen::addTimer(KrObject *target, __KrName *message, uint32_t delay) {
  if (dropsTimedWork(nullptr)) return true;
  // Setting a timer again replaces the earlier one. The match does not look at the id, so other
  // pending messages of this name for the target go too.
  cancelMessages(target, message, nullptr);
  return insertPendingMessage(target, message, KrSystemGetCurrentTime() + delay / 1000.0, 0, nullptr);
}

bool KrScreen::addTimerWithParameter(KrObject *target, __KrValue *parameter, __KrName *message, uint32_t delay) {
  if (dropsTimedWork(nullptr)) return true;
  // Only messages with this very value as first parameter are replaced, so one target can have
  // several timers of the same name. The old timer is gone even if creating the parameter then
  // fails.
  cancelMessages(target, message, parameter);
  KrParameter *parameters;
  if (!KrTheObjectServices->createParameter(parameter, nullptr, parameters)) return false;
  // The delay is in milliseconds and the clock in seconds: 250 adds 0.25.
  return insertPendingMessage(target, message, KrSystemGetCurrentTime() + delay / 1000.0, 0, parameters);
}

void KrScreen::cancelTimers(KrObject *target, __KrName *message, __KrValue *parameter) {
  cancelMessages(target, message, parameter);
}

// Without the object model no target can be resolved, so nothing matches.
void KrScreen::cancelMessages(KrObject *target, __KrName *message, __KrValue *parameter) {
  // Runs from the end down, because a removal shifts the later messages by one and an upward walk
  // would skip the next.
  for (uint32_t index = m_pending_count; index-- > 0;) {
    if (IsCancelled(m_pending[index], target, message, parameter)) removePendingMessage(index);
  }
}

// A message being delivered has left the array before its handler runs, so its id finds nothing
// here and the call does nothing.
void KrScreen::cancelMessageById(uint32_t id) {
  for (uint32_t index = 0; index < m_pending_count; ++index) {
    if (m_pending[index].id != id) continue;
    removePendingMessage(index);
    return;
  }
}

bool KrScreen::listPendingMessages(uint16_t width, uint16_t precision, uint16_t required, __KrString *&r_list) {
  __KrString *list;
  if (!KrStringCreateMutable(0, list)) return false;
  KrAutoValue<__KrString> holder(list);
  bool first = true;
  for (uint32_t index = 0; index < m_pending_count; ++index) {
    const KrPendingMessage &pending = m_pending[index];
    // Timers share id 0 and are left out, as are messages whose target is gone.
    KrObject *object = pending.id == 0 ? nullptr : Resolve(pending.target);
    if (object == nullptr) continue;
    __KrString *time;
    if (!KrNumberToStringWithFormat(pending.due_time, width, precision, required, time)) return false;
    KrAutoValue<__KrString> time_holder(time);
    __KrString *name;
    if (!KrTheObjectServices->getLongName(object, name)) return false;
    KrAutoValue<__KrString> name_holder(name);
    if (!KrStringAppendFormat(list, first ? "%u,%@,%@,%@" : "\n%u,%@,%@,%@", pending.id, time,
                              KrNameGetString(pending.message), name)) {
      return false;
    }
    // Cleared only after a line went in, so skipped entries leave no stray line break.
    first = false;
  }
  return KrStringCopy(list, r_list);
}

// Delivers at most one message a call. On return x_now is the clock after the handler, if one was
// taken off the queue, and x_next has only ever been lowered.
bool KrScreen::handlePendingMessages(double &x_now, double &x_next, bool dispatch) {
  bool delivered = false;
  uint32_t index = 0;
  while (index < m_pending_count && m_pending[index].due_time <= x_now) {
    KrPendingMessage &pending = m_pending[index];
    // Held-back messages stay where they are, and the walk steps over them to find timers due
    // behind them.
    if (!dispatch && pending.id != 0) {
      index += 1;
      continue;
    }
    if (!dispatch && KrNameIsEqualToCaseless(pending.message, KrNameIdle)) {
      // Idle work waits for a wait that may run script; keep its beat. It
      // must fall due later than now, or an idle rate of 0 would keep it
      // due for ever and the walk would never end.
      double due = x_now + KrIdleRate / 1000.0;
      // The index stays put: either the next message has moved into this slot, or the idle one is
      // still there, now due after x_now, which ends the loop.
      reschedulePendingMessage(index, due > x_now ? due : std::nextafter(x_now, INFINITY));
      continue;
    }
    // Copied and taken out before the handler runs. The handler may add messages, which can move
    // the array under the reference, and a wait inside it must not deliver this one again.
    KrPendingMessage taken = pending;
    std::memmove(&m_pending[index], &m_pending[index + 1], (m_pending_count - index - 1) * sizeof(KrPendingMessage));
    m_pending_count -= 1;
    KrObject *object = Resolve(taken.target);
    if (object != nullptr) {
      void *saved = KrTheObjectServices->saveAndResetHandlerState();
      // A handler may wait and so deliver others inside this one.
      const bool outer_send = m_delivering_send;
      m_delivering_send = taken.from_send;
      KrTheObjectServices->timer(object, taken.message, taken.parameters);
      m_delivering_send = outer_send;
      KrTheObjectServices->restoreHandlerState(saved);
    }
    // Freed only now, since the handler was given them. A message whose target is gone gets here
    // too, without running anything, and still makes the call answer true.
    if (taken.parameters != nullptr) KrTheObjectServices->freeParameters(taken.parameters);
    KrTheObjectServices->releaseProxy(taken.target);
    KrValueRelease(taken.message);
    // The handler took time, so the moves and socket checks below need a fresh clock.
    x_now = KrSystemGetCurrentTime();
    delivered = true;
    break;
  }
  if (m_moves != nullptr) handleMoves(x_now, x_next);
  double sockets = KrTheObjectServices->checkSocketTimeouts(x_now);
  if (sockets < x_next) x_next = sockets;
  // When dispatch is true and another message is already due, this leaves x_next no later than
  // x_now.
  if (m_pending_count > 0 && (dispatch || m_pending[0].id == 0) && m_pending[0].due_time < x_next) {
    x_next = m_pending[0].due_time;
  }
  return delivered;
}
