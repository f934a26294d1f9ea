// The shortcut of calls by name along the message path: the recording of a
// walk's first hops and the start of the next walk at the recorded hop.
#include "engine/objects/message-path-cache.h"

#include <new>

#include "engine/objects/object.h"
#include "engine/runtime/interface.h"
#include "engine/script/handler-list.h"

uint64_t KrMessagePathCache::s_generation = 1;
KrMessagePathCache::Recording *KrMessagePathCache::s_recording = nullptr;

namespace {

// A walk passes few objects before it meets a handler; one that passes more
// starts from the last of these.
constexpr uint32_t kMostPassed = 8;

class PathCache final : public KrOwnCallCache {
 public:
  // The hop the next walk starts at: the object and the one passing to it.
  KrObject *frame = nullptr;
  KrObject *passing = nullptr;
  // The objects passed before it, nearest first: a failure that none of
  // the later ones records as the error object, the nearest living one of
  // them would have.
  KrObjectHandle passed[kMostPassed];
  uint32_t passed_count = 0;
  // Walks started from it and still running: a call the walk makes of the
  // same node leaves the cache as it is.
  uint32_t busy = 0;
};

}  // namespace

struct KrMessagePathCache::Recording {
  KrObject *frame;
  KrObject *passing;
  KrObject *passed[kMostPassed];
  uint32_t passed_count;
  uint64_t generation;
  bool frozen;
  KrScriptHandler *own;
};

void KrMessagePathCache::recordHop(KrObject *next, KrObject *passing) {
  Recording &recording = *s_recording;
  if (recording.frozen) return;
  if (recording.passed_count == kMostPassed) {
    recordEvent();
    return;
  }
  recording.passed[recording.passed_count++] = passing;
  recording.frame = next;
  recording.passing = passing;
}

void KrMessagePathCache::recordEvent() {
  Recording &recording = *s_recording;
  if (recording.frozen) return;
  recording.frozen = true;
  recording.generation = s_generation;
}

// A handler of the start object's own script run before any hop, on an
// object without behaviours whose walk is the plain one, is all that the
// next call's walk would do before the handler: the call may run it at once.
void KrMessagePathCache::recordHandler(KrObject *object, KrObject *owner, KrScriptHandler *handler) {
  Recording &recording = *s_recording;
  if (recording.frozen) return;
  if (recording.passed_count == 0 && object == recording.frame && owner == object &&
      object->getParentScriptUse() == nullptr && object->walksPlainly())
    recording.own = handler;
  recordEvent();
}

namespace {

// From the recorded hop on, with the error object the passed objects would
// have set.
[[gnu::noinline]] KrExecStatus WalkFromFrame(PathCache *cache, uint32_t kind, __KrName *name,
                                             KrParameter *arguments) {
  cache->busy += 1;
  const KrExecStatus status = cache->frame->handleMessage(kind, name, arguments, cache->passing);
  if (status == kKrExecStatusError) {
    for (uint32_t index = 0; index < cache->passed_count && !KrErrorObject.isValid(); ++index) {
      if (KrObject *passed = cache->passed[index].getObject()) KrErrorObject.set(passed);
    }
  }
  cache->busy -= 1;
  return status;
}

}  // namespace

// The common call finds its cache current and starts where it says, with
// nothing to keep on the way; the rest is out of line.
KrExecStatus KrMessagePathCache::handleCall(KrObject *object, uint32_t kind, __KrName *name, KrParameter *arguments,
                                            KrCallPathCache *&x_cache) {
  auto *cache = static_cast<PathCache *>(x_cache);
  // A dynamic path changes the walk at every stack; it is walked in full.
  if (KrMessagePathCardActive != 0) return object->handleMessage(kind, name, arguments, object);
  if (cache != nullptr && cache->generation == s_generation && cache->start == object) {
    if (cache->frame == object) return object->handleMessage(kind, name, arguments, object);
    return WalkFromFrame(cache, kind, name, arguments);
  }
  return walkAndRecord(object, kind, name, arguments, x_cache);
}

KrExecStatus KrMessagePathCache::walkAndRecord(KrObject *object, uint32_t kind, __KrName *name, KrParameter *arguments,
                                               KrCallPathCache *&x_cache) {
  Recording recording{object, object, {}, 0, 0, false, nullptr};
  Recording *outer = s_recording;
  s_recording = &recording;
  const KrExecStatus status = object->handleMessage(kind, name, arguments, object);
  s_recording = outer;
  if (!recording.frozen) recording.generation = s_generation;

  // A call of the same node during the walk may have made the cache.
  if (x_cache == nullptr) x_cache = new (std::nothrow) PathCache;
  auto *cache = static_cast<PathCache *>(x_cache);
  if (cache == nullptr || cache->busy != 0) return status;
  cache->generation = recording.generation;
  cache->start = object;
  cache->frame = recording.frame;
  cache->passing = recording.passing;
  cache->passed_count = recording.passed_count;
  cache->own = recording.own;
  for (uint32_t index = 0; index < kMostPassed; ++index) {
    KrObject *passed = index < recording.passed_count ? recording.passed[recording.passed_count - 1 - index] : nullptr;
    cache->passed[index].setObject(passed);
  }
  return status;
}
