// The engine domain's work behind the general commands: running script text
// (do and its kin), get and put, assert, quit, wait and set.
#pragma once

#include <cstdint>

#include "engine/script/chunk.h"
#include "engine/script/exec-context.h"

class KrObject;
class KrProperty;
class KrVarRef;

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
// The server output forms of put (header and new header, content and
// markup as text or UTF-16 data, binary): there is no output stream, so
// each fails with 467.
void KrEngineExecPutHeader(KrExecContext &context, __KrString *header, bool is_new);
void KrEngineExecPutContent(KrExecContext &context, __KrString *text);
void KrEngineExecPutUnicodeContent(KrExecContext &context, __KrData *units);
void KrEngineExecPutMarkup(KrExecContext &context, __KrString *text);
void KrEngineExecPutUnicodeMarkup(KrExecContext &context, __KrData *units);
void KrEngineExecPutBinaryContent(KrExecContext &context, __KrData *bytes);
// Text outside script tags: into the message box; when that fails no
// further message is delivered, and no error is raised.
void KrEngineExecEcho(KrExecContext &context, __KrString *text);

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
// A delay in seconds from a time in the unit (the function ids of
// milliseconds, seconds and ticks; any other unit is seconds).
double KrEngineDelayToSeconds(double duration, uint32_t unit);
void KrEngineExecWaitFor(KrExecContext &context, double duration, uint32_t unit, bool with_messages);
void KrEngineExecWaitUntil(KrExecContext &context, KrExpression *condition, bool with_messages);
void KrEngineExecWaitWhile(KrExecContext &context, KrExpression *condition, bool with_messages);

// set: the value through the property node; 535 when it cannot be set.
void KrEngineExecSetProperty(KrExecContext &context, KrProperty *property, __KrValue *value);

// value(): the text evaluated as one expression in this context, or in a
// copy of it whose object is the one given, run there as that object's
// script would; the empty text gives empty. 618 (hint: the text) when it
// does not evaluate; the value is then null.
void KrEngineEvalValue(KrExecContext &context, __KrString *text, __KrValue *&r_value);
void KrEngineEvalValueWithObject(KrExecContext &context, __KrString *text, const KrChunkObjectRef &object,
                                 __KrValue *&r_value);

// return: the value into the result, to stay there, to be moved into the
// caller's it, or as an error that empties the caller's it.
void KrEngineExecReturnValue(KrExecContext &context, __KrValue *value);
void KrEngineExecReturnForValue(KrExecContext &context, __KrValue *value);
void KrEngineExecReturnForError(KrExecContext &context, __KrValue *value);

// lock and unlock error dialogs (the context's object hears the errors
// meanwhile) and messages.
void KrEngineExecLockErrors(KrExecContext &context);
void KrEngineExecUnlockErrors(KrExecContext &context);
void KrEngineExecLockMessages(KrExecContext &context);
void KrEngineExecUnlockMessages(KrExecContext &context);

// delete variable: the variable or array element the reference names.
void KrEngineExecDeleteVariable(KrExecContext &context, KrVarRef *variable);
// A run of a variable's value to delete: code units, or bytes of data, from
// start up to end; an end before the start deletes nothing.
struct KrVariableChunkRef {
  KrVarRef *variable;
  uint32_t start;
  uint32_t end;
};
void KrEngineExecDeleteVariableChunks(KrExecContext &context, const KrVariableChunkRef *chunks, uint32_t count);
