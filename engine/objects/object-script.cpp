// Object scripts: compiling an object's script on demand and recording which
// frequently sent messages it handles, running statements and evaluating an
// expression in the object's context through throw-away scripts, and the
// queries that look for handlers.
#include <new>

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/standard-error.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"
#include "engine/script/parse-errors.h"
#include "foundation/name.h"
#include "foundation/string.h"

KrObject *KrTemporaryScriptObject = nullptr;

namespace {

// The messages whose handling a compilation records in the handler bits.
struct HandlerBit {
  uint8_t bit;
  __KrName *const *name;
};
const HandlerBit kHandlerBits[] = {
    {kKrObjectHandlesIdle, &KrNameIdle},
    {kKrObjectHandlesMouseWithin, &KrNameMouseWithin},
    {kKrObjectHandlesMouseStillDown, &KrNameMouseStillDown},
    {kKrObjectHandlesOpenControl, &KrNameOpenControl},
    {kKrObjectHandlesPreOpenControl, &KrNamePreOpenControl},
    {kKrObjectHandlesResizeControl, &KrNameResizeControl},
    {kKrObjectHandlesCloseControl, &KrNameCloseControl},
};

const char kEvalFailure[] = "Error parsing expression\n";

bool ErrorText(__KrValue *&r_value) {
  __KrString *text;
  if (!KrStringCreateWithCString(kEvalFailure, text)) return false;
  r_value = text;
  return true;
}

// Reports the compile errors in the parse error list as the object's:
// "scriptParsingError" with their text and, when no handler took that up, on
// standard error, so that a script that does not compile never passes
// unseen, with a user interface or without one. The list is then empty.
void ReportParseErrors(KrObject *object) {
  KrAutoValue<__KrString> id, text;
  if (!object->formatName(kKrNameFormLongId, 0, id.out())) KrErrorReset();
  KrParseErrors->addWithValue(kKrParseErrorOutOfMemory, 0, 0, id.get());
  uint16_t line, column;
  KrParseErrors->getFirstPosition(line, column);
  if (KrParseErrors->copyAsString(text.out())) {
    if (object->messageWithString(KrNameScriptParsingError, text.get()) != kKrExecStatusNormal)
      KrReportScriptErrorOnStandardError("parsing", line, column, object, text.get());
  } else {
    KrErrorReset();
  }
  KrParseErrors->clear();
}

// Statements are compiled as the body of a handler of their own.
const char kStatementsScript[] = "on message\n%@\nend message\n";
// Numbered from the header's line, the statements' first line is line 1.
constexpr int16_t kStatementsOwnFirstLine = 0;

// Runs the statements compiled into the list, as the object's, and lets go
// of the list.
KrExecStatus RunStatements(KrObject *object, KrScriptHandlerList *list, KrParameter *parameters,
                           bool discard_errors) {
  KrScriptHandler *handler;
  if (!list->findHandler(kKrScriptHandlerKindMessage, KrNameMessage, handler)) {
    list->destroy();
    return kKrExecStatusError;
  }
  KrObjectPartRef saved_target(KrTarget.getObject(), KrTarget.getPart());
  KrTarget.assign(object, 0);
  const uint8_t saved_lock = KrLockErrorDialogs;
  KrLockErrorDialogs = 1;
  KrExecContext context(object, list, handler);
  const KrExecStatus status = handler->exec(context, parameters);
  KrLockErrorDialogs = saved_lock;
  KrTarget.swap(saved_target);
  list->destroy();
  if (status == kKrExecStatusNormal) return kKrExecStatusNormal;
  if (discard_errors && KrExecErrors != nullptr) KrExecErrors->clear();
  return kKrExecStatusError;
}

}  // namespace

bool KrScriptHandlerListHasMessageHandler(KrScriptHandlerList *list, __KrName *name) {
  if (list == nullptr) return false;
  KrScriptHandler *handler;
  if (list->findHandler(kKrScriptHandlerKindMessage, name, handler) && !handler->isPrivate()) return true;
  return list->findHandler(kKrScriptHandlerKindBefore, name, handler) ||
         list->findHandler(kKrScriptHandlerKindAfter, name, handler);
}

bool KrObject::parseScript(bool report_errors, bool force) {
  if (!force && (m_handler_bits & kKrObjectScriptFailed) != 0) {
    // A failure that a quiet compilation found (looking for a handler, say)
    // is compiled once more the first time a report is asked for, so that
    // it is reported at all.
    if (!report_errors || (m_internal_flags & kKrObjectInternalScriptFailureUnreported) == 0) return false;
    force = true;
    // Its errors may still be in the list; they come again.
    if (KrParseErrors != nullptr) KrParseErrors->clear();
  }
  if (KrStringIsEmpty(m_script) || !hasLiveParent()) {
    m_handler_bits = 0;
    return true;
  }
  if (!force && m_handlers != nullptr) return true;
  // A compiled script whose handlers are running stays until they end.
  if (m_handlers != nullptr && m_running_handlers > 0) return true;

  // A compile on the way is something a walk does there; its result is
  // something the walks that follow meet.
  KrMessagePathCache::event();
  KrMessagePathCache::changed();
  KrTheScreen->cancelMessages(this, KrNameIdle, nullptr);
  m_handler_bits = 0;
  if (m_handlers == nullptr) m_handlers = new (std::nothrow) KrScriptHandlerList;
  if (m_handlers == nullptr || !m_handlers->parseString(this, m_script)) {
    m_handler_bits |= kKrObjectScriptFailed;
    // The partial script goes before the report, so that the message finds
    // none of its handlers.
    freeCompiledScript();
    if (!report_errors) m_internal_flags |= kKrObjectInternalScriptFailureUnreported;
    if (report_errors && hasLiveParent() && KrParseErrors != nullptr) {
      m_internal_flags &= ~kKrObjectInternalScriptFailureUnreported;
      ReportParseErrors(this);
    }
    return false;
  }

  for (const HandlerBit &row : kHandlerBits) {
    if (KrScriptHandlerListHasMessageHandler(m_handlers, *row.name)) m_handler_bits |= row.bit;
  }
  if ((m_handler_bits & kKrObjectHandlesIdle) != 0 && isOpen()) scheduleIdle();
  return true;
}

void KrObject::setScriptText(__KrString *text) {
  KrValueAssign(m_script, text != nullptr ? text : kKrEmptyString);
  m_internal_flags &= ~(kKrObjectInternalScriptState | kKrObjectInternalScriptFailureUnreported);
  m_handler_bits &= ~kKrObjectScriptFailed;
  KrMessagePathCache::changed();
  // The handlers of a running script are still in use: a forced compilation
  // replaces them once they have ended.
  if (m_running_handlers == 0) freeCompiledScript();
}

// A script of its own for the text put into the format, compiled for the
// object; the behaviour registry leaves the copies of the object's script
// locals alone, since they belong to its real script.
bool KrObject::makeTemporaryScript(const char *format, __KrString *text, KrScriptHandlerList *&r_list,
                                   int16_t first_line) {
  KrAutoValue<__KrString> script;
  if (!KrStringFormat(script.out(), format, text)) return false;
  KrScriptHandlerList *list = new (std::nothrow) KrScriptHandlerList;
  if (list == nullptr) return KrErrorThrowOutOfMemory();
  KrObject *saved = KrTemporaryScriptObject;
  KrTemporaryScriptObject = this;
  const bool compiled = list->parseString(this, script.get(), first_line);
  KrTemporaryScriptObject = saved;
  if (!compiled) {
    list->destroy();
    return false;
  }
  r_list = list;
  return true;
}

KrExecStatus KrObject::executeStatements(__KrString *statements, KrParameter *parameters, bool discard_errors) {
  KrScriptHandlerList *list;
  KrErrorLock += 1;
  const bool compiled = makeTemporaryScript(kStatementsScript, statements, list, kStatementsOwnFirstLine);
  KrErrorLock -= 1;
  if (!compiled) {
    KrErrorReset();
    return kKrExecStatusError;
  }
  return RunStatements(this, list, parameters, discard_errors);
}

bool KrObject::executeReportingErrors(__KrString *statements) {
  KrScriptHandlerList *list;
  if (!makeTemporaryScript(kStatementsScript, statements, list, kStatementsOwnFirstLine)) {
    KrErrorReset();
    if (KrParseErrors != nullptr) ReportParseErrors(this);
    return false;
  }
  if (RunStatements(this, list, nullptr, false) == kKrExecStatusNormal) return true;
  reportUnhandledError();
  return false;
}

void KrObject::evalExpression(KrExecContext &context, __KrString *expression, __KrValue *&r_value) {
  KrScriptHandlerList *list;
  KrScriptHandler *handler;
  if (!makeTemporaryScript("on eval\nreturn %@\nend eval\n", expression, list)) {
    KrErrorReset();
    if (!ErrorText(r_value)) r_value = KrValueRetain(kKrEmptyString);
    context.setStatus(kKrExecStatusError);
    return;
  }
  if (!list->findHandler(kKrScriptHandlerKindMessage, KrNameEval, handler)) handler = nullptr;

  KrObjectPartRef saved_target(KrTarget.getObject(), KrTarget.getPart());
  KrTarget.assign(this, 0);
  KrScriptHandlerList *saved_list = context.getHandlerList();
  KrScriptHandler *saved_handler = context.getHandler();
  const KrExecStatus saved_status = context.getStatus();
  context.setHandlerList(list);
  context.setHandler(handler);
  const uint8_t saved_lock = KrLockErrorDialogs;
  KrLockErrorDialogs = 1;
  beginHandler();
  const KrExecStatus status = handler != nullptr ? handler->exec(context, nullptr) : kKrExecStatusError;
  bool evaluated = status == kKrExecStatusNormal && Krresult != nullptr && Krresult->copyValue(r_value);
  endHandler();
  KrLockErrorDialogs = saved_lock;
  context.setHandlerList(saved_list);
  context.setHandler(saved_handler);
  KrTarget.swap(saved_target);
  list->destroy();
  if (evaluated) {
    context.setStatus(saved_status);
    return;
  }
  KrErrorReset();
  if (!ErrorText(r_value)) r_value = KrValueRetain(kKrEmptyString);
  context.setStatus(kKrExecStatusError);
}

KrScriptHandler *KrObject::findHandler(uint32_t kind, __KrName *name) {
  if (m_handlers == nullptr && !parseScript(false, false)) return nullptr;
  KrScriptHandler *handler;
  if (m_handlers == nullptr || !m_handlers->findHandler(KrScriptHandlerKind(kind), name, handler)) return nullptr;
  return handler;
}

bool KrObject::hasHandler(__KrName *name) {
  KrObject *object = this;
  KrParentScriptUse *use = m_behaviour;
  while (object != nullptr) {
    if (object->m_handlers == nullptr) object->parseScript(false, false);
    if (KrScriptHandlerListHasMessageHandler(object->m_handlers, name)) return true;
    if (use == nullptr) break;
    object = use->getBehaviourObject();
    use = use->getNext();
  }
  return false;
}

void KrObject::sendEditScript(const uint32_t *position) {
  KrAutoValue<__KrString> id, where;
  if (!formatName(kKrNameFormLongId, 0, id.out()) ||
      (position != nullptr && !KrStringFormat(where.out(), "%u", unsigned(*position)))) {
    KrErrorReset();
    return;
  }
  if (position == nullptr)
    messageWithString(KrNameEditScript, id.get());
  else
    messageWithTwoStrings(KrNameEditScript, id.get(), where.get());
}
