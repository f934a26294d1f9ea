// Foreign handler definitions of a module: bound lazily, the first time one
// is called or fetched as a value, and called with argument values.
#pragma once

#include "script/instance.h"

// Binds the definition unless it is bound. With r_available none (a call)
// every failure raises; with it (fetching the handler as a value) a handler
// that this system cannot provide (library or symbol missing, Objective-C,
// Java) answers true with *r_available false and nothing pending.
[[nodiscard]] bool KrScriptResolveForeignHandler(KrScriptInstance *instance, KrScriptDefinition *definition,
                                                 bool *r_available);

// The module's library of the name, each opened once per module (names
// compared exactly); the empty name is the program's own image. The caller
// releases the library; false, with an error pending or none, when it
// cannot be loaded.
[[nodiscard]] bool KrScriptModuleLoadLibrary(KrScriptModule *module, __KrString *name, __KrSLibrary *&r_library);

// Binds the definition if need be and calls it: the values hold one
// reference each and the out and inout ones are replaced, as is the result
// when asked for.
[[nodiscard]] bool KrScriptForeignCallDefinition(KrScriptInstance *instance, KrScriptDefinition *definition,
                                                 __KrValue **x_arguments, uint32_t count, __KrValue **r_result);
