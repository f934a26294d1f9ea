// The interface operations that save stacks to their files and revert them
// to what the files hold. Saving empties the result first and leaves the
// writer's message there when the file cannot be written.
#pragma once

#include "foundation/foundation.h"

class KrExecContext;
class KrObject;
class KrStack;

// The stack saved (a substack through its main stack; the current card
// hears "saveStackRequest" first and may keep the save from happening):
// to its own file or to the path, in the stack file version setting, the
// newest format, or the version the text names ("8.1", "7.0"). Disk
// access must be allowed (error 679).
void KrInterfaceExecSaveStack(KrExecContext &context, KrStack *stack);
void KrInterfaceExecSaveStackAs(KrExecContext &context, KrStack *stack, __KrString *path);
void KrInterfaceExecSaveStackWithNewest(KrExecContext &context, KrStack *stack);
void KrInterfaceExecSaveStackAsWithNewest(KrExecContext &context, KrStack *stack, __KrString *path);
void KrInterfaceExecSaveStackWithVersion(KrExecContext &context, KrStack *stack, __KrString *version);
void KrInterfaceExecSaveStackAsWithVersion(KrExecContext &context, KrStack *stack, __KrString *path,
                                           __KrString *version);

// The top stack (nothing when there is none), or the object, which must be
// a stack (error 888), thrown away and loaded again from its file, then
// opened as it was open. A substack reverts its main stack; the first main
// stack cannot be reverted (error 512). A stack with no file, or whose
// file is no longer there, is kept as it is and the status is failure.
void KrInterfaceExecRevert(KrExecContext &context);
void KrInterfaceExecRevertStack(KrExecContext &context, KrObject *stack);
