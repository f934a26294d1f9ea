// What the running handler was given and the variables it sees: paramCount,
// param, params, and the global, local and variable name lists.
#include <vector>

#include "engine/exec/engine-functions-private.h"
#include "engine/exec/engine-functions.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"
#include "engine/script/variable.h"
#include "foundation/string.h"

namespace {

// A name list of the handler list, or empty without one.
bool ScriptNames(KrExecContext &context, bool globals, __KrString *&r_names) {
  // The handler list is tested before use: without one the answer is an empty list and success,
  // not an error.
  KrScriptHandlerList *list = context.getHandlerList();
  if (list == nullptr) return KrEngineFunctionsEmpty(r_names);
  // The flag picks which list is read. When the list cannot make its names, dropErrorAndFail is
  // called and its answer is returned, so callers pass a false straight on.
  return (globals ? list->getGlobalNames(r_names) : list->getLocalNames(r_names)) || context.dropErrorAndFail();
}

}  // namespace

// Outside a handler the count is 0 and the call still succeeds.
bool KrEngineEvalParamCount(KrExecContext &context, int32_t &r_count) {
  KrScriptHandler *handler = context.getHandler();
  r_count = handler != nullptr ? handler->getParamCount() : 0;
  return true;
}

bool KrEngineEvalParam(KrExecContext &context, int32_t index, __KrValue *&r_value) {
  KrScriptHandler *handler = context.getHandler();
  // The sign is tested before the cast below, which would turn -1 into 4294967295. A negative
  // index reads as empty, just as a missing handler does.
  if (handler == nullptr || index < 0) {
    r_value = KrValueRetain(kKrEmptyString);
    return true;
  }
  if (handler->getParam(context, uint32_t(index), r_value)) return true;
  return context.dropErrorAndFail();
}

// name, then "(" for a function or a space for a command, the values each
// in double quotes and separated by commas, and ")" for a function.
bool KrEngineEvalParams(KrExecContext &context, __KrString *&r_params) {
  KrScriptHandler *handler = context.getHandler();
  if (handler == nullptr) return KrEngineFunctionsEmpty(r_params);
  const bool function = handler->getKind() == kKrScriptHandlerKindFunction;
  // The text grows in a mutable string of its own, and r_params is written only by the copy at the
  // end, so a failure halfway hands out no partial text.
  KrAutoValue<__KrString> text;
  if (!KrStringCreateMutable(0, text.out()) ||
      !KrStringAppendFormat(text.get(), function ? "%@(" : "%@ ", KrNameGetString(handler->getName())))
    return context.dropErrorAndFail();
  // Parameters are numbered from 1 here. With the values 1 and 2 a function f gives f("1","2") and
  // a command f gives f "1","2"; without parameters the function gives f() and the command its
  // name and a space.
  for (uint16_t number = 1; number <= handler->getParamCount(); ++number) {
    KrAutoValue<> value;
    KrAutoValue<__KrString> value_text;
    if (!handler->getParam(context, number, value.out())) return context.dropErrorAndFail();
    // A failed conversion returns plain false, without the dropErrorAndFail that the failures
    // around it go through.
    if (!context.convertToString(value.get(), value_text.out())) return false;
    if (!KrStringAppendFormat(text.get(), number == 1 ? "\"%@\"" : ",\"%@\"", value_text.get()))
      return context.dropErrorAndFail();
  }
  if (function && !KrStringAppendFormat(text.get(), ")")) return context.dropErrorAndFail();
  return KrStringCopy(text.get(), r_params) || context.dropErrorAndFail();
}

bool KrEngineEvalGlobalNames(KrExecContext &context, __KrString *&r_names) {
  KrAutoValue<__KrString> names;
  if (!KrStringCreateMutable(0, names.out())) return context.dropErrorAndFail();
  // The list keeps the newest global first; the names read oldest first.
  std::vector<KrVariable *> globals;
  for (KrVariable *variable = KrGlobalVariables; variable != nullptr; variable = variable->getNext()) {
    // An unset global is left out unless its deferred flag is set.
    if (!variable->isUnset() || variable->flags.deferred != 0) globals.push_back(variable);
  }
  // The walk backwards undoes the list's order: globals met as c, b, a come out as a,b,c. The
  // comma goes before every name but the first, so no globals give an empty string.
  for (auto it = globals.rbegin(); it != globals.rend(); ++it) {
    if (!KrStringAppendFormat(names.get(), it == globals.rbegin() ? "%@" : ",%@", KrNameGetString((*it)->getName())))
      return context.dropErrorAndFail();
  }
  return KrStringCopy(names.get(), r_names) || context.dropErrorAndFail();
}

// A running handler answers for its own variables; the handler list's locals are read only when
// there is no handler.
bool KrEngineEvalLocalNames(KrExecContext &context, __KrString *&r_names) {
  if (KrScriptHandler *handler = context.getHandler())
    return handler->getVariableNames(false, r_names) || context.dropErrorAndFail();
  return ScriptNames(context, false, r_names);
}

bool KrEngineEvalVariableNames(KrExecContext &context, __KrString *&r_names) {
  if (KrScriptHandler *handler = context.getHandler())
    return handler->getVariableNames(true, r_names) || context.dropErrorAndFail();
  KrAutoValue<__KrString> locals, globals;
  if (!ScriptNames(context, false, locals.out()) || !ScriptNames(context, true, globals.out())) return false;
  // Locals stand on the first line and globals on the second. The line feed is there even when
  // both are empty, so a caller can rely on two lines outside a handler.
  return KrStringFormat(r_names, "%@\n%@", locals.get(), globals.get()) || context.dropErrorAndFail();
}
