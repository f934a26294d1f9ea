// Message sending: the one entry point every message to an object goes
// through, its wrappers, the base message path (front scripts, the target's
// behaviours' before handlers, its own handler, its behaviours' handlers and
// after handlers, then the parent), the guarded run of one handler, timer and
// idle deliveries, and the reporting of a script error that nobody caught.
//
// A send saves the engine state it changes (the default stack, the target,
// the dynamic-path flag and the object's deletion pool) and puts it back on
// every path, since handlers may delete any object, the target included. An
// error travels up as status 0; the outermost send that no script made
// reports it, once.
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/handler-run.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/script-lists.h"
#include "engine/objects/standard-error.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"
#include "engine/script/parameter.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"

uint8_t KrMessageTrace = 0;
KrWindow KrDebugWindow = nullptr;

namespace {

bool PassedOrNotHandled(KrExecStatus status) {
  return status == kKrExecStatusPass || status == kKrExecStatusNotHandled;
}

// A pass that the rest of the path did not handle stays a pass.
KrExecStatus AfterPass(KrExecStatus before, KrExecStatus after) {
  return before == kKrExecStatusPass && after == kKrExecStatusNotHandled ? kKrExecStatusPass : after;
}

// The line and column of an error list's text: those of its first line
// that has a position ("code,line,column[,hint]" a line); 0, 0 for none.
void FirstErrorPosition(__KrString *errors, uint16_t &r_line, uint16_t &r_column) {
  r_line = r_column = 0;
  char *bytes = nullptr;
  if (errors == nullptr || !KrStringConvertToUTF8String(errors, bytes)) {
    KrErrorReset();
    return;
  }
  for (const char *line = bytes; *line != '\0';) {
    unsigned code = 0, at_line = 0, at_column = 0;
    if (std::sscanf(line, "%u,%u,%u", &code, &at_line, &at_column) == 3 && at_line != 0) {
      r_line = uint16_t(at_line > UINT16_MAX ? UINT16_MAX : at_line);
      r_column = uint16_t(at_column > UINT16_MAX ? UINT16_MAX : at_column);
      break;
    }
    const char *end = std::strchr(line, '\n');
    if (end == nullptr) break;
    line = end + 1;
  }
  KrMemoryDeleteArray(bytes);
}

// The object's name in a form for a hint or a report; the empty text when it
// cannot be made, so that a report never fails for want of a name.
void FormatName(KrObject *object, uint32_t form, KrAutoValue<__KrString> &r_name) {
  if (object == nullptr || !object->formatName(form, 0, r_name.out())) {
    KrErrorReset();
    r_name.reset(KrValueRetain(kKrEmptyString));
  }
}

KrExecStatus SendIntegers(KrObject *object, __KrName *name, const int32_t *values, uint32_t count) {
  KrParameterChain parameters;
  for (uint32_t index = 0; index < count; ++index) {
    KrAutoValue<__KrNumber> number;
    if (!KrNumberCreateWithInteger(values[index], number.out()) || !parameters.append(number.get())) {
      KrErrorReset();
      return kKrExecStatusNotHandled;
    }
  }
  return object->message(name, parameters.get(), true, false, false);
}

}  // namespace

void KrObjectRecordRecursionTooDeep(KrObject *object) {
  if (KrExecErrors != nullptr) KrExecErrors->add(kKrExecErrorRecursionTooDeep, 0, 0);
  KrErrorObject.set(object);
}

void KrObjectRecordFailedHandler(KrObject *owner) {
  if (KrExecErrors == nullptr) return;
  KrAutoValue<__KrString> id;
  FormatName(owner, kKrNameFormLongId, id);
  KrExecErrors->addWithValue(kKrExecErrorObjectName, 0, 0, id.get());
}

void KrReportScriptErrorOnStandardError(const char *kind, uint16_t line, uint16_t column, KrObject *object,
                                        __KrString *errors) {
  KrAutoValue<__KrString> name;
  FormatName(object, kKrNameFormLongName, name);
  // The error list's lines are joined by line feeds, with none after the last.
  if (KrStringIsEmpty(errors))
    KrWriteEngineLineToStandardError("%@: Script %s error at line %d, column %d in %@\n", kind, int(line),
                                     int(column), name.get());
  else
    KrWriteEngineLineToStandardError("%@: Script %s error at line %d, column %d in %@\n%@\n", kind, int(line),
                                     int(column), name.get(), errors);
  KrProgramNoteScriptFailure();
}

KrExecStatus KrObject::message(__KrName *name, KrParameter *parameters, bool change_default_stack, bool sent_by_script,
                               bool to_disabled) {
  if (KrLockMessages != 0 || KrMessagesBlocked != 0 || KrExitAllRequested != 0 || getExtraFlag(kKrObjectStateMessagesBlocked) ||
      !hasLiveParent())
    return kKrExecStatusNotHandled;
  // A disabled control hears no clicks of the browse tool, but a script's
  // send still reaches it.
  if (getFlag(kKrObjectFlagDisabled) && !sent_by_script && !to_disabled && getToolInEffect() == kKrToolBrowse)
    return kKrExecStatusNotHandled;

  KrDeletionPool *saved_pool;
  liftDeletionPool(saved_pool);
  KrObjectHandleOf<KrStack> saved_default_stack(KrDefaultStack.getObject());
  KrObjectPartRef saved_target(KrTarget.getObject(), KrTarget.getPart());
  KrObjectHandleOf<KrStack> stack(getStack());
  if (change_default_stack) {
    KrDefaultStack.setObject(stack.getObject());
    KrTarget.assign(this, 0);
  }
  const uint8_t saved_path_active = KrMessagePathCardActive;
  KrMessagePathCardActive = 0;

  KrExecStatus status;
  KrObjectHandle self(this);
  if (KrTheScreen->checkAbortKey()) {
    KrErrorObject.set(this);
    status = kKrExecStatusError;
  } else {
    KrSystemSetAlarm(0.5);
    status = KrFrontScriptsHandle(kKrScriptHandlerKindMessage, name, parameters);
    if (stack.isValid() && PassedOrNotHandled(status)) {
      if (KrDebugWindow != nullptr && stack->getWindowIfOpen() == KrDebugWindow) {
        // A stack paused in the debugger hears nothing until it goes on.
      } else if (self.isValid()) {
        status = AfterPass(status, handleMessage(kKrScriptHandlerKindMessage, name, parameters, this));
      } else {
        status = kKrExecStatusNormal;
      }
    }
  }

  // A script that sent the message keeps the default stack its handler
  // chose; otherwise the one from before comes back.
  KrStack *before = saved_default_stack.getObject();
  if (before != nullptr && before != KrDefaultStack.getObject()) {
    const bool handler_moved_it =
        sent_by_script && change_default_stack && KrDefaultStack.getObject() != stack.getObject();
    if (!handler_moved_it) KrDefaultStack.setObject(before);
  }
  KrTarget.swap(saved_target);
  KrMessagePathCardActive = saved_path_active;
  restoreDeletionPool(saved_pool);

  if (status == kKrExecStatusError && KrErrorLock == 0 && KrTryDepth <= 0) {
    if (!sent_by_script) reportUnhandledError();
    return kKrExecStatusError;
  }
  if (!sent_by_script && Krresult != nullptr) Krresult->clear();
  return status;
}

// The outermost send that no script made reports what went wrong: without a
// user interface on standard error, naming the object whose handler failed,
// else "errorDialog". Either way the errors are then gone, so that the next
// report is of the next error.
void KrObject::reportUnhandledError() {
  if (!KrNoUserInterface) {
    reportScriptError();
    return;
  }
  uint16_t line = 0, column = 0;
  KrAutoValue<__KrString> errors;
  if (KrExecErrors != nullptr) {
    KrExecErrors->getFirstPosition(line, column);
    if (!KrExecErrors->copyWithTrace(errors.out())) KrErrorReset();
  }
  KrReportScriptErrorOnStandardError("execution", line, column, KrErrorObject.isValid() ? KrErrorObject.get() : this,
                                     errors.get());
  if (KrExecErrors != nullptr) KrExecErrors->clear();
  KrErrorObject.clear();
}

// The engine's sends: default stack follows the object, not a script's
// send, disabled objects skipped. Out of memory for the arguments the message
// goes unsent and counts as not handled.
KrExecStatus KrObject::messageWithValues(__KrName *name, __KrValue *const *values, uint32_t count) {
  KrParameterChain parameters;
  for (uint32_t index = 0; index < count; ++index) {
    if (!parameters.append(values[index])) {
      KrErrorReset();
      return kKrExecStatusNotHandled;
    }
  }
  return message(name, parameters.get(), true, false, false);
}

KrExecStatus KrObject::messageWithString(__KrName *name, __KrString *text) {
  __KrValue *values[] = {text};
  return messageWithValues(name, values, 1);
}

KrExecStatus KrObject::messageWithTwoStrings(__KrName *name, __KrString *first, __KrString *second) {
  __KrValue *values[] = {first, second};
  return messageWithValues(name, values, 2);
}

KrExecStatus KrObject::messageWithThreeStrings(__KrName *name, __KrString *first, __KrString *second,
                                               __KrString *third) {
  __KrValue *values[] = {first, second, third};
  return messageWithValues(name, values, 3);
}

KrExecStatus KrObject::messageWithFourStrings(__KrName *name, __KrString *first, __KrString *second, __KrString *third,
                                              __KrString *fourth) {
  __KrValue *values[] = {first, second, third, fourth};
  return messageWithValues(name, values, 4);
}

KrExecStatus KrObject::messageWithInteger(__KrName *name, int32_t value) { return SendIntegers(this, name, &value, 1); }

KrExecStatus KrObject::messageWithTwoIntegers(__KrName *name, int32_t first, int32_t second) {
  const int32_t values[] = {first, second};
  return SendIntegers(this, name, values, 2);
}

KrExecStatus KrObject::messageWithThreeIntegers(__KrName *name, int32_t first, int32_t second, int32_t third) {
  const int32_t values[] = {first, second, third};
  return SendIntegers(this, name, values, 3);
}

KrExecStatus KrObject::messageWithFourIntegers(__KrName *name, int32_t first, int32_t second, int32_t third,
                                               int32_t fourth) {
  const int32_t values[] = {first, second, third, fourth};
  return SendIntegers(this, name, values, 4);
}

[[gnu::always_inline]] inline KrExecStatus KrObject::runOwnPart(uint32_t kind, __KrName *name, KrParameter *parameters,
                                                                 KrScriptHandler *own) {
  const bool target_was_live = KrTarget.getObject() != nullptr;
  // The count keeps the compiled script, and the object, alive while its
  // handlers run.
  beginHandler();
  struct EndHandler {
    KrObject *object;
    ~EndHandler() { object->endHandler(); }
  } end_handler{this};

  // Compiled once; a message to a compiled script goes straight to it. A
  // handler given is of the compiled script, which the running count keeps.
  if (own == nullptr && m_handlers == nullptr) parseScript(true, false);
  KrExecStatus after = kKrExecStatusNotHandled;
  if (kind == kKrScriptHandlerKindMessage && m_behaviour != nullptr) {
    after = handleInBehaviors(kKrScriptHandlerKindBefore, name, parameters);
    if (after == kKrExecStatusError || after == kKrExecStatusExitToTop) return after;
  }

  KrExecStatus status = kKrExecStatusNotHandled;
  KrScriptHandler *handler = own;
  if (handler != nullptr || (m_handlers != nullptr && m_handlers->findHandler(KrScriptHandlerKind(kind), name, handler) &&
                             !handler->isPrivate())) {
    status = KrObjectRunHandler(this, this, handler, parameters, nullptr);
    if (status == kKrExecStatusError) return status;
  }
  if (m_behaviour != nullptr && PassedOrNotHandled(status)) {
    status = handleInBehaviors(kind, name, parameters);
    if (status == kKrExecStatusError) return status;
  }
  if (kind == kKrScriptHandlerKindMessage && m_behaviour != nullptr) {
    after = handleInBehaviors(kKrScriptHandlerKindAfter, name, parameters);
    if (after == kKrExecStatusError || after == kKrExecStatusExitToTop) return after;
  }
  // A handler that deleted the target handled the message.
  if (PassedOrNotHandled(after) && target_was_live && KrTarget.getObject() == nullptr) return kKrExecStatusNormal;
  return status;
}

KrExecStatus KrObject::handleSelf(uint32_t kind, __KrName *name, KrParameter *parameters) {
  return runOwnPart(kind, name, parameters, nullptr);
}

KrExecStatus KrObject::handleOwnCall(uint32_t kind, __KrName *name, KrParameter *parameters,
                                     KrScriptHandler *handler) {
  if (KrObjectOwnCallIsPlain(this)) return KrObjectRunPlainOwnCall(this, kind, name, parameters, handler);
  // Behaviours' handlers around it, or the message watcher, whose report is
  // made with the own part's count held.
  const KrExecStatus status = runOwnPart(kind, name, parameters, handler);
  // A handled call is done, whoever's rest of the path would come next.
  if (status == kKrExecStatusNormal) return status;
  return passOn(kind, name, parameters, this, status);
}

KrExecStatus KrObject::handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) {
  return KrObject::passOn(kind, name, parameters, passing, handleSelf(kind, name, parameters));
}

KrExecStatus KrObject::passOn(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing,
                              KrExecStatus status) {
  if (passing != nullptr && PassedOrNotHandled(status) && hasLiveParent()) {
    KrMessagePathCache::hop(getParent(), this);
    status = AfterPass(status, getParent()->handleMessage(kind, name, parameters, this));
  }
  if (status == kKrExecStatusError && !KrErrorObject.isValid()) KrErrorObject.set(this);
  return status;
}

KrExecStatus KrObject::handleInBehaviors(uint32_t kind, __KrName *name, KrParameter *parameters) {
  KrExecStatus status = kKrExecStatusNotHandled;
  for (KrParentScriptUse *use = m_behaviour; use != nullptr; use = use->getNext()) {
    KrObject *behaviour = use->getBehaviourObject();
    if (behaviour == nullptr) return status;
    if (behaviour->m_handlers == nullptr) behaviour->parseScript(true, false);
    KrScriptHandlerList *list = behaviour->m_handlers;
    KrScriptHandler *handler;
    if (list == nullptr || !list->findHandler(KrScriptHandlerKind(kind), name, handler) || handler->isPrivate())
      continue;
    status = execBehaviorHandler(handler, parameters, use);
    if (!PassedOrNotHandled(status)) return status;
  }
  return status;
}

KrExecStatus KrObject::execBehaviorHandler(KrScriptHandler *handler, KrParameter *parameters, KrParentScriptUse *use) {
  KrObject *behaviour = use->getBehaviourObject();
  if (behaviour == nullptr) return kKrExecStatusNotHandled;
  return KrObjectRunHandler(this, behaviour, handler, parameters, use);
}

KrExecStatus KrObject::sendIfHandled(uint8_t bit, __KrName *name) {
  KrObject *object = this;
  KrParentScriptUse *use = m_behaviour;
  while (object != nullptr) {
    object->parseScript(true, false);
    if ((object->m_handler_bits & bit) != 0) return message(name, nullptr, true, false, false);
    if (use == nullptr) break;
    object = use->getBehaviourObject();
    use = use->getNext();
  }
  return kKrExecStatusNormal;
}

KrExecStatus KrObject::sendFromOutside(uint32_t kind, __KrName *name, KrParameter *parameters) {
  KrObjectHandleOf<KrStack> saved_default_stack(KrDefaultStack.getObject());
  KrObjectPartRef saved_target(KrTarget.getObject(), KrTarget.getPart());
  KrStack *stack = getStack();
  KrDefaultStack.setObject(stack);
  KrTarget.assign(this, 0);
  KrObjectHandle self(this);

  KrExecStatus status = KrFrontScriptsHandle(kind, name, parameters);
  const uint8_t saved_path_active = KrMessagePathCardActive;
  KrMessagePathCardActive = KrMessagePathCard.isValid();
  if (!self.isValid())
    status = kKrExecStatusNormal;
  else if (PassedOrNotHandled(status))
    status = handleMessage(kind, name, parameters, this);

  if (KrDefaultStack.getObject() == stack) KrDefaultStack.setObject(saved_default_stack.getObject());
  KrTarget.swap(saved_target);
  KrMessagePathCardActive = saved_path_active;
  return status;
}

void KrObject::addTimer(__KrName *message, uint32_t delay) {
  if (!KrTheScreen->addTimer(this, message, delay)) KrErrorReset();
}

void KrObject::scheduleIdle() { addTimer(KrNameIdle, KrIdleRate); }

bool KrObject::takesIdle() { return isOpen() && getToolInEffect() == kKrToolBrowse; }

bool KrObject::takeTimer(__KrName *own, __KrName *name, KrParameter *parameters) {
  if (KrNameIsEqualToCaseless(name, own)) return true;
  KrObject::timer(name, parameters);
  return false;
}

void KrObject::timer(__KrName *name, KrParameter *parameters) {
  if (KrNameIsEqualToCaseless(name, KrNameIdle)) {
    if (!takesIdle() || (m_handler_bits & kKrObjectHandlesIdle) == 0) return;
    KrObjectHandle self(this);
    const KrExecStatus status = message(KrNameIdle, nullptr, true, true, false);
    if (!self.isValid()) return;
    if (status == kKrExecStatusError)
      reportUnhandledError();
    else
      scheduleIdle();
    return;
  }

  KrObjectHandle self(this);
  KrMessagePassed = 0;
  KrExecStatus status = message(name, parameters, true, true, false);
  if (!self.isValid()) return;
  if (PassedOrNotHandled(status) && KrNameIsEqualToCaseless(name, KrNameErrorDialog)) {
    // No script shows the error: it is reported on standard error, as
    // without a user interface, and the run goes on.
    KrAutoValue<__KrString> errors;
    KrAutoValue<> value;
    KrExecContext context(this, nullptr, nullptr);
    if (parameters == nullptr || !parameters->eval(context, value.out()) ||
        !context.convertToString(value.get(), errors.out())) {
      KrErrorReset();
      errors.reset(KrValueRetain(kKrEmptyString));
    }
    uint16_t line, column;
    FirstErrorPosition(errors.get(), line, column);
    KrReportScriptErrorOnStandardError("execution", line, column, this, errors.get());
    return;
  }
  if (status == kKrExecStatusNotHandled && KrMessagePassed == 0 && KrTheScreen->isDeliveringSend()) {
    // A script's send that no handler took is run as a statement: the name
    // followed by its parameters, so that a command word works as it does
    // in send. A message of the engine's own that nothing takes is simply
    // not handled.
    KrAutoValue<__KrString> text;
    bool made;
    if (parameters == nullptr) {
      made = KrStringCopy(KrNameGetString(name), text.out());
    } else {
      KrExecContext context(this, nullptr, nullptr);
      KrAutoValue<> value;
      KrAutoValue<__KrString> arguments;
      made = parameters->eval(context, value.out()) && context.convertToString(value.get(), arguments.out()) &&
             KrStringFormat(text.out(), "%@ %@", KrNameGetString(name), arguments.get());
    }
    KrScriptHandler *handler = made ? findHandler(kKrScriptHandlerKindMessage, name) : nullptr;
    if (!made)
      KrErrorReset();
    else if (handler == nullptr || !handler->isPrivate())
      status = executeStatements(text.get(), nullptr, false);
  }
  if (status == kKrExecStatusError && !KrNameIsEqualToCaseless(name, KrNameErrorDialog)) reportUnhandledError();
}

void KrObject::reportScriptError() {
  if (!KrErrorObject.isValid()) KrErrorObject.set(this);
  KrAutoValue<__KrString> parse_text(KrValueRetain(kKrEmptyString));
  if (KrParseErrors != nullptr && KrParseErrors->getCount() != 0) {
    KrAutoValue<__KrString> id;
    FormatName(KrErrorObject.get(), kKrNameFormLongId, id);
    KrParseErrors->addWithValue(kKrParseErrorOutOfMemory, 0, 0, id.get());
    if (!KrParseErrors->copyAsString(parse_text.out())) {
      KrErrorReset();
      parse_text.reset(KrValueRetain(kKrEmptyString));
    }
    KrParseErrors->clear();
  }
  KrAutoValue<__KrString> exec_text;
  if (KrExecErrors == nullptr || !KrExecErrors->copyAsString(exec_text.out())) {
    KrErrorReset();
    exec_text.reset(KrValueRetain(kKrEmptyString));
  }
  KrObject *target = KrErrorDialogsLocker.isValid() ? KrErrorDialogsLocker.get() : KrErrorObject.get();
  if (!KrTheScreen->addMessage(target, KrNameErrorDialog, exec_text.get(), parse_text.get()))
    KrErrorReset();
  if (KrExecErrors != nullptr) KrExecErrors->clear();
  KrErrorObject.clear();
}

void KrObject::reportMessageTrace(uint32_t kind, __KrName *name, bool handled) {
  static const char *const kKindWords[] = {"undefined", "message", "function", "getprop",
                                           "setprop",   "before",  "after",    "private"};
  KrAutoValue<__KrString> word;
  if (!KrStringCreateWithCString(kKindWords[kind < 8 ? kind : 0], word.out())) {
    KrErrorReset();
    return;
  }
  KrAutoValue<> result;
  if (Krresult != nullptr && !Krresult->copyValue(result.out())) KrErrorReset();
  KrMessageTrace = 0;
  messageWithTwoStrings(handled ? KrNameMessageHandled : KrNameMessageNotHandled, word.get(), KrNameGetString(name));
  KrMessageTrace = 1;
  if (Krresult != nullptr && result && !Krresult->setValue(result.get())) KrErrorReset();
}
