// The Debugging domain's rows of the global property table, and the stacks
// in use as libraries.
#include <iterator>

#include "engine/exec/debugging.h"
#include "engine/exec/engine-scripts.h"
#include "engine/nodes/global-properties.h"
#include "engine/script/keyword-table.h"

namespace {

constexpr KrPropertyValueKind kBool = kKrPropertyTypeBool;
constexpr KrPropertyValueKind kUInt16 = kKrPropertyTypeUInt16;
constexpr KrPropertyValueKind kString = kKrPropertyTypeString;

const KrPropertyInfo kRows[] = {
    KrGlobalAccessorRow<KrDebuggingGetTraceAbort, KrDebuggingSetTraceAbort>(kKrPropertyTraceabort, kBool),
    KrGlobalAccessorRow<KrDebuggingGetTraceDelay, KrDebuggingSetTraceDelay>(kKrPropertyTracedelay, kUInt16),
    KrGlobalAccessorRow<KrDebuggingGetTraceReturn, KrDebuggingSetTraceReturn>(kKrPropertyTracereturn, kBool),
    KrGlobalAccessorRow<KrDebuggingGetTraceStack, KrDebuggingSetTraceStack>(kKrPropertyTracestack, kString),
    KrGlobalAccessorRow<KrDebuggingGetTraceUntil, KrDebuggingSetTraceUntil>(kKrPropertyTraceuntil, kUInt16),
    KrGlobalAccessorRow<KrDebuggingGetMessageMessages, KrDebuggingSetMessageMessages>(kKrPropertyMessagemessages,
                                                                                      kBool),
    KrGlobalAccessorRow<KrDebuggingGetDebugContext, KrDebuggingSetDebugContext>(kKrPropertyDebugcontext, kString),
    KrGlobalReadOnlyRow<KrDebuggingGetExecutionContexts>(kKrPropertyExecutioncontexts, kString),
    KrGlobalAccessorRow<KrDebuggingGetBreakpoints, KrDebuggingSetBreakpoints>(kKrPropertyBreakpoints, kString),
    KrGlobalAccessorRow<KrDebuggingGetWatchedVariables, KrDebuggingSetWatchedVariables>(kKrPropertyWatchedvariables,
                                                                                        kString),
    KrGlobalAccessorRow<KrDebuggingGetLogMessage, KrDebuggingSetLogMessage>(kKrPropertyLogmessage, kString),
    // "libraries" and "stacksinuse" are one property.
    KrGlobalReadOnlyRow<KrEngineGetStacksInUse>(kKrPropertyLibraries, kString),
};

}  // namespace

const KrPropertyTable kKrGlobalPropertiesDebugging = {nullptr, uint32_t(std::size(kRows)), kRows};
