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
// walked every time.
#pragma once

#include <cstdint>

#include "engine/runtime/exec-status.h"

class KrObject;
class KrParameter;
class KrCallPathCache;
struct __KrName;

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

  static uint64_t s_generation;
  static Recording *s_recording;
};
