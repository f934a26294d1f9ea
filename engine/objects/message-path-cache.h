// The shortcut of calls by name along the message path. A call from an
// object mostly walks the same objects to the same handler each time, and
// the objects it passes before anything happens (a handler runs, a script
// is compiled, a closed card or stack is made ready) only look and pass it
// on. The walk records the hop at which the first such thing happened; the
// next call from the same object starts there, as the walk would have
// reached it, while the generation is unchanged. Anything that could change
// those first hops (a script, a behaviour, a parent, an object deleted, a
// card's controls, a stack's externals) moves the generation on; what lies
// at or beyond the recorded hop (front scripts, libraries, back scripts) is
// walked every time. When the first thing to happen is a handler of the
// start object's own script, on an object whose walk is the plain one, the
// next call runs that handler at once, skipping the path's layers that only
// look.
#pragma once

#include <cstdint>

#include "engine/runtime/exec-status.h"
#include "engine/runtime/interface.h"
#include "engine/script/handler-list.h"

class KrObject;
class KrParameter;
class KrScriptHandler;
struct __KrName;

// What a call's shortcut says of the walk from the object that made it, the
// part that a call of the object's own handler reads inline.
class KrOwnCallCache : public KrCallPathCache {
 public:
  uint64_t generation = 0;
  KrObject *start = nullptr;
  // The handler of the start object's script that the walk ran first, with
  // no hop before it; null when anything else came first.
  KrScriptHandler *own = nullptr;
};

class KrMessagePathCache {
 public:
  // Something that decides a walk changed: every shortcut is dropped.
  static void changed() { s_generation += 1; }
  // The walk being recorded goes on from the passing object to the next.
  static void hop(KrObject *next, KrObject *passing) {
    if (s_recording != nullptr) recordHop(next, passing);
  }
  // Something happens at the hop the walk has reached: it is where the
  // next call starts.
  static void event() {
    if (s_recording != nullptr) recordEvent();
  }
  // The event of a handler of the owner's script running for the object.
  static void handlerRuns(KrObject *object, KrObject *owner, KrScriptHandler *handler) {
    if (s_recording != nullptr) recordHandler(object, owner, handler);
  }

  // The handler of the object's own script that the call's last walk ran
  // first, before anything else happened, while nothing that decides the
  // walk has changed since; null when the call is to walk.
  static KrScriptHandler *ownHandler(KrObject *object, KrCallPathCache *x_cache) {
    auto *cache = static_cast<KrOwnCallCache *>(x_cache);
    if (cache == nullptr || KrMessagePathCardActive != 0 || cache->generation != s_generation ||
        cache->start != object)
      return nullptr;
    return cache->own;
  }

  // The call of the kind from the object along its message path, as
  // KrObject::handleMessage with the object passing it, through the call's
  // cache (made when null).
  static KrExecStatus handleCall(KrObject *object, uint32_t kind, __KrName *name, KrParameter *arguments,
                                 KrCallPathCache *&x_cache);

 private:
  struct Recording;
  [[gnu::noinline]] static KrExecStatus walkAndRecord(KrObject *object, uint32_t kind, __KrName *name,
                                                      KrParameter *arguments, KrCallPathCache *&x_cache);
  static void recordHop(KrObject *next, KrObject *passing);
  static void recordEvent();
  static void recordHandler(KrObject *object, KrObject *owner, KrScriptHandler *handler);

  static uint64_t s_generation;
  static Recording *s_recording;
};
