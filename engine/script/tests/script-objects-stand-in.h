// A stand-in object model for the handler tests and benchmarks: an object
// is its compiled script, so that calls reach the handlers of the script
// that makes them; no object uses another's script as a behaviour. Running a
// handler is guarded against deep recursion as the object model guards it.
#pragma once

#include "engine/runtime/program.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"

inline KrScriptHandlerList *KrTestListOf(KrObject *object) { return reinterpret_cast<KrScriptHandlerList *>(object); }
inline KrObject *KrTestObjectOf(KrScriptHandlerList *list) { return reinterpret_cast<KrObject *>(list); }

class KrTestObjects final : public KrScriptObjectServices {
 public:
  bool findHandler(KrObject *object, KrScriptHandlerKind kind, __KrName *name, KrScriptHandler *&r_handler) override {
    return KrTestListOf(object)->findHandler(kind, name, r_handler);
  }
  KrObject *getBehaviourObject(KrParentScriptUse *) override { return nullptr; }
  KrExecStatus execHandler(KrExecContext &context, KrScriptHandler *handler, KrParameter *arguments) override {
    if (TooDeep()) return kKrExecStatusError;
    KrExecContext inner(context.getObject(), handler->getHandlerList(), handler);
    return handler->exec(inner, arguments);
  }
  KrExecStatus sendCall(KrObject *object, KrScriptHandlerKind kind, __KrName *name, KrParameter *arguments,
                        KrCallPathCache **) override {
    KrScriptHandler *handler;
    if (object == nullptr || !findHandler(object, kind, name, handler)) return kKrExecStatusNotHandled;
    if (TooDeep()) return kKrExecStatusError;
    KrExecContext context(object, KrTestListOf(object), handler);
    return handler->exec(context, arguments);
  }
  bool getLongId(KrObject *, __KrString *&r_id) override { return KrStringCreateWithCString("stand-in", r_id); }
  bool isUsedAsBehaviour(KrObject *) override { return false; }
  void renumberBehaviourLocals(KrObject *, const uint32_t *, uint32_t, __KrValue *const *, uint16_t) override {}
  void dropBehaviourLocals(KrObject *) override {}
  KrVariable *getBehaviourVariable(KrParentScriptUse *, uint16_t) override { return nullptr; }

 private:
  static bool TooDeep() {
    if (!KrRecursionTooDeep()) return false;
    KrExecErrors->add(kKrExecErrorRecursionTooDeep, 0, 0);
    return true;
  }
};

// The stand-in as the script core's object model, for tests that need no
// objects of their own.
inline void KrTestInstallScriptObjects() {
  static KrTestObjects s_objects;
  KrTheScriptObjectServices = &s_objects;
}
