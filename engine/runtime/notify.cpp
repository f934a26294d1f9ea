// The cross-thread notification queue. One lock guards both lists and the
// lent wake event; callbacks always run without it, so they may push again.
#include "engine/runtime/notify.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// A blocked poster's record, on its own stack beside its request: the queue
// only marks it done, so nothing the poster still waits on is ever freed.
struct Waiter {
  std::condition_variable done_changed;
  bool done = false;
};

struct Request {
  Request *next;
  bool cancel_aware;
  KrNotifyCallback callback;
  void *context;
  Waiter *waiter;
};

// First in, first out: appended at the tail, taken from the head. The tail
// points into the list itself, so a list is never copied.
struct List {
  List() = default;
  List(const List &) = delete;
  List &operator=(const List &) = delete;

  Request *head = nullptr;
  Request **tail = &head;
};

std::mutex gLock;
bool gOpen = false;
std::thread::id gMainThread;
List gNormal;
List gSafe;
std::atomic<bool> gPending{false};
KrNotifyWakeEvent gWakeEvent = {nullptr, nullptr, nullptr};

// These run with gLock held.
void Append(List &x_list, Request *request) {
  request->next = nullptr;
  *x_list.tail = request;
  x_list.tail = &request->next;
}

Request *Pop(List &x_list) {
  Request *request = x_list.head;
  if (request == nullptr) return nullptr;
  x_list.head = request->next;
  if (x_list.head == nullptr) x_list.tail = &x_list.head;
  return request;
}

Request *TakeAll(List &x_list) {
  Request *head = x_list.head;
  x_list.head = nullptr;
  x_list.tail = &x_list.head;
  return head;
}

void NotePending() {
  gPending.store(gNormal.head != nullptr || gSafe.head != nullptr, std::memory_order_relaxed);
}

void SignalWake() {
  if (gWakeEvent.signal != nullptr) gWakeEvent.signal(gWakeEvent.event);
}

// Function pointers pass through the generic function type so that the cast
// back to the type the poster gave is plain.
template <typename To, typename From>
To CastCallback(From callback) {
  return reinterpret_cast<To>(reinterpret_cast<void (*)()>(callback));
}

void Run(const Request &request, bool cancelled) {
  if (request.cancel_aware)
    CastCallback<KrNotifyCancelCallback>(request.callback)(request.context, cancelled);
  else if (!cancelled)
    request.callback(request.context);
}

// Ends a request that ran or was cancelled: its blocked poster is told (under
// the lock, so the poster cannot return before the notice is complete), or
// the queue frees it.
void Finish(Request *request) {
  if (request->waiter == nullptr) {
    std::free(request);
    return;
  }
  std::lock_guard<std::mutex> hold(gLock);
  request->waiter->done = true;
  request->waiter->done_changed.notify_one();
}

bool KrNotifyDrainList(List &x_list) {
  bool ran = false;
  for (;;) {
    Request *request;
    {
      std::lock_guard<std::mutex> hold(gLock);
      if (x_list.head == nullptr) break;
      if (gWakeEvent.reset != nullptr) gWakeEvent.reset(gWakeEvent.event);
      request = Pop(x_list);
      NotePending();
    }
    Run(*request, false);
    Finish(request);
    ran = true;
  }
  return ran;
}

void KrNotifyCancelList(Request *head) {
  while (head != nullptr) {
    Request *request = head;
    head = request->next;
    Run(*request, true);
    Finish(request);
  }
}

}  // namespace

bool KrNotifyInitialize() {
  std::lock_guard<std::mutex> hold(gLock);
  if (!gOpen) {
    gOpen = true;
    gMainThread = std::this_thread::get_id();
  }
  return true;
}

void KrNotifyFinalize() {
  Request *normal;
  Request *safe;
  {
    std::lock_guard<std::mutex> hold(gLock);
    if (!gOpen) return;
    gOpen = false;
    normal = TakeAll(gNormal);
    safe = TakeAll(gSafe);
    NotePending();
  }
  KrNotifyCancelList(normal);
  KrNotifyCancelList(safe);
}

bool KrNotifyPush(KrNotifyCallback callback, void *context, bool blocking, bool safe_only, bool cancel_aware) {
  if (!blocking) {
    // calloc, not the foundation's allocator: pushes come from threads the
    // foundation does not serve.
    Request *request = static_cast<Request *>(std::calloc(1, sizeof(Request)));
    if (request == nullptr) return false;
    *request = {nullptr, cancel_aware, callback, context, nullptr};
    std::lock_guard<std::mutex> hold(gLock);
    if (!gOpen) {
      std::free(request);
      return false;
    }
    Append(safe_only ? gSafe : gNormal, request);
    NotePending();
    SignalWake();
    return true;
  }

  std::unique_lock<std::mutex> hold(gLock);
  if (std::this_thread::get_id() == gMainThread) {
    // Waiting for itself would never end: the main thread runs it now.
    hold.unlock();
    if (safe_only) return false;
    Request request = {nullptr, cancel_aware, callback, context, nullptr};
    Run(request, false);
    return true;
  }
  if (!gOpen) return false;
  Waiter waiter;
  Request request = {nullptr, cancel_aware, callback, context, &waiter};
  Append(safe_only ? gSafe : gNormal, &request);
  NotePending();
  SignalWake();
  waiter.done_changed.wait(hold, [&waiter] { return waiter.done; });
  return true;
}

bool KrNotifyPush(KrNotifyCancelCallback callback, void *context, bool blocking, bool safe_only) {
  return KrNotifyPush(CastCallback<KrNotifyCallback>(callback), context, blocking, safe_only, true);
}

bool KrNotifyDispatch(bool include_safe) {
  bool ran = KrNotifyDrainList(gNormal);
  if (include_safe && KrNotifyDrainList(gSafe)) ran = true;
  return ran;
}

void KrNotifyWake() {
  std::lock_guard<std::mutex> hold(gLock);
  SignalWake();
}

bool KrNotifyIsPending() {
  return gPending.load(std::memory_order_relaxed);
}

void KrNotifyLendWakeEvent(const KrNotifyWakeEvent *event) {
  std::lock_guard<std::mutex> hold(gLock);
  gWakeEvent = event != nullptr ? *event : KrNotifyWakeEvent{nullptr, nullptr, nullptr};
}
