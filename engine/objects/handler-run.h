// The run of one handler of an object's script, which every message the
// path handles and every call of an object's own handler goes through: the
// path cache's note, the recursion guard, the message watcher, the count
// that keeps the compiled script alive, and the handler's own context. Inline
// in the message path and in the script services' own-call route, so that a
// call by name reaches its handler through no frame of its own.
#pragma once

#include "engine/objects/message-path-cache.h"
#include "engine/objects/object.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/program.h"
#include "engine/script/exec-context.h"
#include "engine/script/handler.h"

// A handler run stopped by the recursion guard: error 2, and the object is
// where the error happened.
void KrObjectRecordRecursionTooDeep(KrObject *object);
// A handler that failed adds the long id of the object whose script it is.
void KrObjectRecordFailedHandler(KrObject *owner);

// Runs a handler of the owner's script for the object: the object's own
// script, or a behaviour's whose use makes its script locals the object's.
// Handlers nest on the machine stack, so the guard stops them while it still
// has room.
[[gnu::always_inline]] inline KrExecStatus KrObjectRunHandler(KrObject *object, KrObject *owner,
                                                              KrScriptHandler *handler, KrParameter *parameters,
                                                              KrParentScriptUse *use, bool may_trace = true) {
  KrMessagePathCache::handlerRuns(object, owner, handler);
  if (KrRecursionTooDeep()) {
    KrObjectRecordRecursionTooDeep(object);
    return kKrExecStatusError;
  }
  if (may_trace && KrMessageTrace != 0) object->reportMessageTrace(handler->getKind(), handler->getName(), true);
  owner->beginHandler();
  KrExecContext context(object, owner->getCompiledScript(), handler);
  context.setParentScriptUse(use);
  const KrExecStatus status = handler->exec(context, parameters);
  if (status == kKrExecStatusError) KrObjectRecordFailedHandler(owner);
  owner->endHandler();
  return status;
}

// Whether a call of the object's own handler is the handler's run alone:
// no behaviour's handlers around it and no message watcher to tell.
inline bool KrObjectOwnCallIsPlain(KrObject *object) {
  return object->getParentScriptUse() == nullptr && KrMessageTrace == 0;
}

// The call of the object's own handler when KrObjectOwnCallIsPlain says so:
// the handler's run, whose running count keeps the script alive, then the
// rest of the path for a call it did not handle.
[[gnu::always_inline]] inline KrExecStatus KrObjectRunPlainOwnCall(KrObject *object, uint32_t kind, __KrName *name,
                                                                   KrParameter *parameters,
                                                                   KrScriptHandler *handler) {
  const bool target_was_live = KrTarget.getObject() != nullptr;
  // The plain call has no watcher to tell.
  const KrExecStatus status = KrObjectRunHandler(object, object, handler, parameters, nullptr, false);
  if (status == kKrExecStatusNormal) return status;
  // A handler that deleted the target handled the message.
  if (status != kKrExecStatusError && target_was_live && KrTarget.getObject() == nullptr) return kKrExecStatusNormal;
  return object->passOn(kind, name, parameters, object, status);
}
