// The engine domain's work behind the general commands: running script text
// (do and its kin), get and put, assert, quit, wait and set.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"

class KrObject;
class KrProperty;

// do: the text runs as statements in this context, in the context of the
// handler that called this one (778 when there is none), or in the context
// the debugger chose (debugdo; 564 when that context's stack is locked
// against script access). The context is on the execution-context stack
// while the text runs.
void KrEngineExecDo(KrExecContext &context, __KrString *script, uint16_t line, uint16_t column);
void KrEngineExecDoInCaller(KrExecContext &context, __KrString *script, uint16_t line, uint16_t column);
void KrEngineExecDebugDo(KrExecContext &context, __KrString *script, uint16_t line, uint16_t column);
// do ... as language: the system's other scripting languages run it, with
// their answer in the result; "alternate language not found" when none does.
void KrEngineExecDoAsAlternateLanguage(KrExecContext &context, __KrString *script, __KrString *language);
// do ... in widget: the widget hears "OnDo" with the script.
void KrEngineExecDoInWidget(KrExecContext &context, __KrString *script, KrObject *widget);
// do ... in browser: there is no browser, so it always fails.
void KrInterfaceExecDoInBrowser(KrExecContext &context, __KrString *script);

// get: a copy of the typed value into it.
void KrEngineExecGet(KrExecContext &context, const KrExecValue &value);
// put without a destination replaces the message box; put into, after or
// before the message box; both fail with 467. The unicode form takes
// UTF-16 code units in data (an odd last byte is dropped).
void KrEngineExecPut(KrExecContext &context, __KrString *text);
void KrEngineExecPutUnicode(KrExecContext &context, __KrData *units);
void KrEngineExecPutMessageBox(KrExecContext &context, __KrString *text, uint32_t preposition);
// The server output forms of put (header, content, markup, binary): there
// is no output stream, so each fails with 467.
void KrEngineExecPutOutput(KrExecContext &context);

// assert: decides by the form whether the assertion holds, given whether
// the expression evaluated and, if so, whether it was true. A failed
// evaluation of the plain, true and false forms is an error; any other
// failed assertion clears the execution errors and sends "assertError"
// (handler, line, column, long id) to the context's object.
void KrEngineExecAssert(KrExecContext &context, uint32_t form, bool evaluated, bool value);

// quit: "shutDownRequest" to the default stack's card may refuse it;
// otherwise "shutDown" goes there, the exit code is kept and every running
// handler stops.
void KrEngineExecQuit(KrExecContext &context, int32_t exit_code);

// wait for a time (unit: the function ids of milliseconds, seconds and
// ticks; 0 waits for the first event, at most the duration in seconds);
// wait until or while a condition holds, testing it every quarter second.
// 624 when the wait is aborted; 625 for a condition that is no boolean.
void KrEngineExecWaitFor(KrExecContext &context, double duration, uint32_t unit, bool with_messages);
void KrEngineExecWaitUntil(KrExecContext &context, KrExpression *condition, bool with_messages);
void KrEngineExecWaitWhile(KrExecContext &context, KrExpression *condition, bool with_messages);

// set: the value through the property node; 535 when it cannot be set.
void KrEngineExecSetProperty(KrExecContext &context, KrProperty *property, __KrValue *value);
