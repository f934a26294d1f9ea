// The engine's functions: what the engine and the language are, what the
// running handler was given and who is running, the result, pending
// messages and the command line, and the type tests of the "is" operator's
// strict, colour, point, rectangle and within forms.
//
// Every operation takes the context first and answers whether it succeeded;
// results are new references owned by the caller. Only param, owner and
// commandArgument can fail for a reason of their own; the others fail only
// when memory runs out, leaving the context in the error state.
#pragma once

#include <cstdint>

#include "engine/script/chunk.h"
#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

// The engine's build number, a constant of each build.
constexpr int32_t kKrEngineBuildNumber = 15000;

// Identity: the release version ("9.6.0"), the platform "Win32", the
// program's environment ("installer", ...) and the build number; the
// architecture for machine and processor, "NT major.minor" (empty where the
// system cannot say) and the operating system's last error code.
bool KrEngineEvalVersion(KrExecContext &context, __KrName *&r_version);
bool KrEngineEvalPlatform(KrExecContext &context, __KrName *&r_platform);
bool KrEngineEvalEnvironment(KrExecContext &context, __KrName *&r_environment);
// The build flavour's encryption of the text; a flavour without one fails
// the function with no message of its own.
bool KrEngineEvalKrEncrypt(KrExecContext &context, __KrString *text, __KrString *&r_text);
bool KrEngineEvalBuildNumber(KrExecContext &context, int32_t &r_number);
bool KrEngineEvalMachine(KrExecContext &context, __KrString *&r_machine);
bool KrEngineEvalProcessor(KrExecContext &context, __KrString *&r_processor);
bool KrEngineEvalSystemVersion(KrExecContext &context, __KrString *&r_version);
bool KrEngineEvalSysError(KrExecContext &context, uint32_t &r_error);

// The words the language knows, one a line in table order: the commands,
// the built-in constants, the functions and the properties.
bool KrEngineEvalCommandNames(KrExecContext &context, __KrString *&r_names);
bool KrEngineEvalConstantNames(KrExecContext &context, __KrString *&r_names);
bool KrEngineEvalFunctionNames(KrExecContext &context, __KrString *&r_names);
bool KrEngineEvalPropertyNames(KrExecContext &context, __KrString *&r_names);

// Variables: the globals that hold a value (a comma list); inside a handler
// the lines of its parameters, its locals and the script's locals (and, for
// variableNames, the globals the script declares); outside one the script
// locals (and the declared globals on a second line).
bool KrEngineEvalGlobalNames(KrExecContext &context, __KrString *&r_names);
bool KrEngineEvalLocalNames(KrExecContext &context, __KrString *&r_names);
bool KrEngineEvalVariableNames(KrExecContext &context, __KrString *&r_names);

// The running handler's parameters: their count (0 outside a handler);
// param 0 is the handler's name, 1 to the count a copy of that parameter,
// any other index and every index outside a handler empty; params is the
// call as text, name then the quoted values (bracketed for a function).
bool KrEngineEvalParamCount(KrExecContext &context, int32_t &r_count);
bool KrEngineEvalParam(KrExecContext &context, int32_t index, __KrValue *&r_value);
bool KrEngineEvalParams(KrExecContext &context, __KrString *&r_params);

// Who is running: the context's object (a field's or button's text, any
// other object's name; empty without one), the target's name (empty
// without one), for the plain word target a field target's text, and an
// object's owner property.
bool KrEngineEvalMe(KrExecContext &context, __KrString *&r_me);
bool KrEngineEvalTarget(KrExecContext &context, __KrString *&r_target);
bool KrEngineEvalTargetText(KrExecContext &context, __KrString *&r_target);
bool KrEngineEvalOwner(KrExecContext &context, const KrChunkObjectRef &object, __KrString *&r_owner);

// A copy of the result; the pending messages with an id whose object still
// exists, one line each (id, due time, message, long id); whether an
// interrupt was asked for.
bool KrEngineEvalResult(KrExecContext &context, __KrValue *&r_result);
bool KrEngineEvalPendingMessages(KrExecContext &context, __KrString *&r_messages);
bool KrEngineEvalInterrupt(KrExecContext &context, bool &r_interrupt);

// The command line: the program path (empty when there is none), the
// argument of a number (empty past the last; 0 is error 862) and the array
// of all of them.
bool KrEngineEvalCommandName(KrExecContext &context, __KrString *&r_name);
bool KrEngineEvalCommandArgument(KrExecContext &context, uint32_t index, __KrString *&r_argument);
bool KrEngineEvalCommandArguments(KrExecContext &context, __KrArray *&r_arguments);

// The kinds of "is strictly": the value's own foundation kind, never a
// conversion (a name is a string, the text 1 is not an integer).
enum KrEngineStrictKind : uint32_t {
  kKrEngineStrictNothing = 0,
  kKrEngineStrictBoolean = 1,
  kKrEngineStrictInteger = 2,
  kKrEngineStrictReal = 3,
  kKrEngineStrictString = 4,
  kKrEngineStrictBinaryString = 5,
  kKrEngineStrictArray = 6,
};
bool KrEngineEvalIsStrictly(KrExecContext &context, __KrValue *value, KrEngineStrictKind kind, bool &r_result);
bool KrEngineEvalIsNotStrictly(KrExecContext &context, __KrValue *value, KrEngineStrictKind kind, bool &r_result);

// Whether the value's text reads as a colour, a point (two integers) or a
// rectangle (four: left, top, right, bottom); these never fail for the
// value's sake.
bool KrEngineEvalIsAColor(KrExecContext &context, __KrValue *value, bool &r_result);
bool KrEngineEvalIsNotAColor(KrExecContext &context, __KrValue *value, bool &r_result);
bool KrEngineEvalIsAPoint(KrExecContext &context, __KrValue *value, bool &r_result);
bool KrEngineEvalIsNotAPoint(KrExecContext &context, __KrValue *value, bool &r_result);
bool KrEngineEvalIsARectangle(KrExecContext &context, __KrValue *value, bool &r_result);
bool KrEngineEvalIsNotARectangle(KrExecContext &context, __KrValue *value, bool &r_result);

// Whether the point lies in the rectangle: its left and top edges inside,
// its right and bottom edges outside.
bool KrEngineEvalIsWithin(KrExecContext &context, KrExecPoint point, KrExecRectangle rectangle, bool &r_result);
bool KrEngineEvalIsNotWithin(KrExecContext &context, KrExecPoint point, KrExecRectangle rectangle, bool &r_result);
