// The wait of a display without windows: each pass runs the timed work, the
// notification queue and, when dispatching, one event; between passes it
// sleeps in the socket poll until the next thing falls due.
#include "engine/runtime/display.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/notify.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"

bool KrScreen::wait(double seconds, bool dispatch, bool return_on_any_event) {
  KrWaitDepth += 1;
  KrTheObjectServices->pushDeletionPool(dispatch);
  double now = KrSystemGetCurrentTime();
  double deadline = (seconds > 0.0 ? seconds : 0.0) + now;
  bool socket_activity = false;
  bool handled = false;
  do {
    runRunloopActions();
    double next = deadline;
    handled = handlePendingMessages(now, next, dispatch);
    if (!handled && dispatch) handled = KrEventQueueDispatch();
    deliverSignals();
    KrTheObjectServices->waitHook();
    bool notified = KrNotifyDispatch(dispatch);
    if ((notified || handled) && return_on_any_event) break;
    if (KrQuitting != 0) break;
    if (next > now) socket_activity = KrSystemPollSockets(handled ? 0.0 : next - now, -1);
    // Read again even without a sleep, or a pass that asks to wake at once
    // would spin against a clock that never moves.
    now = KrSystemGetCurrentTime();
  } while (now < deadline && !(return_on_any_event && (socket_activity || handled)));
  KrTheObjectServices->popDeletionPool(dispatch);
  KrWaitDepth -= 1;
  return KrQuitting != 0;
}
