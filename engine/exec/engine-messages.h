// The engine domain's message sending: send, call, send script, send in
// time and dispatch, and the splitting of a message text into its name and
// arguments that the first three share.
#pragma once

#include <cstdint>

#include "engine/script/chunk.h"
#include "engine/script/exec-context.h"

class KrParameter;

// The name is the text up to its first white space (all of it when there is
// none); the rest is cut at commas outside double quotes, and each piece is
// evaluated in the context, errors unrecorded, the piece's own text standing
// in for one that does not evaluate. A trailing comma or space gives a last
// empty argument. False, with an execution error, only when out of memory;
// the caller frees the chain with KrParameterListDelete.
bool KrEngineSplitMessage(KrExecContext &context, __KrString *message, __KrName *&r_name, KrParameter *&r_arguments);

// send and call deliver the message to the target, or to the context's
// object when there is none; send makes the receiver the target and its
// stack the default stack meanwhile, call changes neither. A message nobody
// handles runs as a statement in the receiver; one that reaches a private
// handler, or ends in error, fails with 529. The message lock is lifted for
// the duration.
void KrEngineExecSendMessage(KrExecContext &context, __KrString *message, const KrChunkObjectRef *target);
void KrEngineExecCallMessage(KrExecContext &context, __KrString *message, const KrChunkObjectRef *target);
// The text runs as statements in the receiver.
void KrEngineExecSendScript(KrExecContext &context, __KrString *script, const KrChunkObjectRef *target);
// Queues the message for the target (the context's object when it names
// none) after the delay (unit: the function ids of milliseconds, seconds and
// ticks), its arguments evaluated now; the pending message's id goes into
// the result. 807 when the queue is full.
void KrEngineExecSendInTime(KrExecContext &context, __KrString *message, const KrChunkObjectRef &target, double delay,
                            uint32_t unit);
// Offers the message of the handler kind (command 1, function 2) to the
// front scripts and then the receiver's message path, and sets it to
// "handled", "passed" or "unhandled" by the outcome (empty after an error
// or an exit to top). 240 when the user interrupted, 675 when a handler
// ended in error. The arguments stay the caller's.
void KrEngineExecDispatch(KrExecContext &context, uint32_t handler_kind, __KrName *message,
                          const KrChunkObjectRef *target, KrParameter *arguments);
