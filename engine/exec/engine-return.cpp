// return: the value goes into the result, with the mode telling the caller
// what to do with it (0 leave it there, 1 move it into it, 2 empty it).
#include "engine/exec/engine-commands.h"

void KrEngineExecReturnValue(KrExecContext &context, __KrValue *value) { context.setTheResultToValue(value); }

void KrEngineExecReturnForValue(KrExecContext &context, __KrValue *value) { context.setTheResultForValue(value); }

void KrEngineExecReturnForError(KrExecContext &context, __KrValue *value) { context.setTheResultForError(value); }
