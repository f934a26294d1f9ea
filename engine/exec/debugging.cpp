// The debugger's settings as global properties: the tracer's switches, the
// trace stack, the breakpoint and watched-variable lists and the log
// handler; and what the script core's debugger hooks need of the objects.
#include "engine/exec/debugging.h"

#include "engine/exec/interface-properties.h"
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/debug.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler.h"
#include "foundation/name.h"

namespace {

// Lets the script core's debugger reach handlers, behaviours and objects through one interface. It
// holds no state, so a single instance serves every context.
class DebugServices final : public KrDebugServices {
 public:
  __KrName *getHandlerName(KrScriptHandler *handler) override { return handler->getName(); }
  KrObject *getBehaviourObject(KrParentScriptUse *use) override { return use->getBehaviourObject(); }
  bool resolveObject(KrExecContext &context, __KrString *reference, KrObject *&r_object) override {
    // Text that names no object gives null and so false, which setting debugcontext by
    // "object,line" turns into an error status.
    r_object = KrInterfaceResolveObjectText(context, reference);
    return r_object != nullptr;
  }
  // What waits on a breakpoint (extensions' run-loop actions) runs once.
  void notifyBreakListeners() override {
    KrTheScreen->runRunloopActions();
  }
};

// Static because KrTheDebugServices keeps a bare pointer to it after KrDebuggingInstall returns.
DebugServices s_debug_services;

}  // namespace

// The switches are held as numbers: getters read any non-zero value as true, and setters store
// just 1 or 0.
void KrDebuggingGetTraceAbort(KrExecContext &, bool &r_value) { r_value = KrTraceAbort != 0; }
void KrDebuggingSetTraceAbort(KrExecContext &, bool value) { KrTraceAbort = value ? 1 : 0; }
void KrDebuggingGetTraceDelay(KrExecContext &, uint32_t &r_value) { r_value = KrTraceDelay; }
void KrDebuggingSetTraceDelay(KrExecContext &, uint32_t value) { KrTraceDelay = uint16_t(value); }
void KrDebuggingGetTraceReturn(KrExecContext &, bool &r_value) { r_value = KrTraceReturn != 0; }
void KrDebuggingSetTraceReturn(KrExecContext &, bool value) { KrTraceReturn = value ? 1 : 0; }
void KrDebuggingGetTraceUntil(KrExecContext &, uint32_t &r_value) { r_value = KrTraceUntil; }
void KrDebuggingSetTraceUntil(KrExecContext &, uint32_t value) { KrTraceUntil = value; }
void KrDebuggingGetMessageMessages(KrExecContext &, bool &r_value) { r_value = KrMessageTrace != 0; }
void KrDebuggingSetMessageMessages(KrExecContext &, bool value) { KrMessageTrace = value ? 1 : 0; }

void KrDebuggingGetTraceStack(KrExecContext &context, __KrString *&r_value) {
  r_value = nullptr;
  KrObject *stack = KrTraceStack.get();
  // Having no trace stack is not a failure: the value stays null and the status is untouched.
  if (stack != nullptr && !stack->formatName(kKrNameFormName, 0, r_value)) {
    r_value = nullptr;
    context.dropErrorAndFail();
  }
}

void KrDebuggingSetTraceStack(KrExecContext &context, __KrString *value) {
  if (KrStringIsEmpty(value)) {
    KrTraceStack.clear();
    return;
  }
  KrStack *from = KrDefaultStack.getObject();
  // A missing default stack and an unknown name end in the same error, and in both cases the
  // earlier trace stack stays chosen.
  KrStack *stack = from != nullptr ? from->findStackByString(value) : nullptr;
  if (stack == nullptr) {
    context.throwError(kKrExecErrorDefaultStackNotFound, value);
    return;
  }
  KrTraceStack.set(stack);
}

void KrDebuggingGetBreakpoints(KrExecContext &context, __KrString *&r_value) {
  if (!KrDebugGetBreakpoints(r_value)) {
    // Cleared again after a failure, so that the caller is not left with a half-made value to
    // release.
    r_value = nullptr;
    context.dropErrorAndFail();
  }
}

void KrDebuggingSetBreakpoints(KrExecContext &context, __KrString *value) { KrDebugSetBreakpoints(context, value); }

void KrDebuggingGetWatchedVariables(KrExecContext &context, __KrString *&r_value) {
  if (!KrDebugGetWatchedVariables(r_value)) {
    r_value = nullptr;
    context.dropErrorAndFail();
  }
}

void KrDebuggingSetWatchedVariables(KrExecContext &context, __KrString *value) {
  KrDebugSetWatchedVariables(context, value);
}

void KrDebuggingGetLogMessage(KrExecContext &, __KrString *&r_value) {
  // The string belongs to the name, so it is retained here; otherwise the caller's release would
  // take away the name's own reference.
  r_value = KrLogMessage != nullptr ? KrValueRetain(KrNameGetString(KrLogMessage)) : nullptr;
}

void KrDebuggingSetLogMessage(KrExecContext &context, __KrString *value) {
  __KrName *name;
  // The new name is made before the old one is released, so a failure leaves the present log
  // handler in force. KrLogMessage then takes over the new reference.
  if (!KrNameCreate(value, name)) {
    context.dropErrorAndFail();
    return;
  }
  KrValueRelease(KrLogMessage);
  KrLogMessage = name;
}

// Must run before debugcontext is set by "object,line", as that path calls through
// KrTheDebugServices without checking it.
void KrDebuggingInstall() { KrTheDebugServices = &s_debug_services; }
