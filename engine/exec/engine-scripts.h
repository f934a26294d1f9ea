// The scripts that see messages besides the message path: front and back
// scripts, the library stacks in use; with them cancelling pending
// messages, and include and require.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrExecContext;
class KrObject;
class KrStack;

// Which list of scripts: back scripts hear what the path leaves unhandled,
// front scripts hear everything before the path does.
enum KrScriptListKind : uint32_t { kKrScriptListBack = 0, kKrScriptListFront = 1 };

// insert script: the object's script, compiled first (265 when it does not
// compile), becomes the list's head; an entry it already had is dropped, so
// inserting again moves it to the front.
void KrEngineExecInsertScript(KrExecContext &context, KrObject *object, KrScriptListKind list);
// remove script: drops the object's entry; remove all: every entry. Neither
// is an error when there is nothing to drop.
void KrEngineExecRemoveScript(KrExecContext &context, KrObject *object, KrScriptListKind list);
void KrEngineExecRemoveAllScripts(KrExecContext &context, KrScriptListKind list);
// The long ids of the live entries from the head, one a line.
void KrEngineEvalFrontScripts(KrExecContext &context, __KrString *&r_text);
void KrEngineEvalBackScripts(KrExecContext &context, __KrString *&r_text);

// start using: the stack, its script compiled (845 when it does not
// compile), goes to the end of the stacks in use and hears "libraryStack".
// By name the stack is found from the default stack (568 when none is).
void KrEngineExecStartUsingStack(KrExecContext &context, KrStack *stack);
void KrEngineExecStartUsingStackByName(KrExecContext &context, __KrString *name);
// stop using: the stack leaves the stacks in use and hears "releaseStack",
// whether it was in use or not.
void KrEngineExecStopUsingStack(KrExecContext &context, KrStack *stack);
void KrEngineExecStopUsingStackByName(KrExecContext &context, __KrString *name);
// "stacksinuse" and "libraries": the short names of the stacks in use, the
// last started first, one a line.
void KrEngineGetStacksInUse(KrExecContext &context, __KrString *&r_text);

// cancel: drops the pending message with the id; 0, or an id no pending
// message has, does nothing.
void KrEngineExecCancelMessage(KrExecContext &context, uint32_t id);

// include and require name script files that a server runs as it serves a
// page; this engine serves none, so they fail with 732 and 735.
void KrEngineExecInclude(KrExecContext &context, __KrString *file, bool require);

