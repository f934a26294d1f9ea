// The engine's life as the program entry drives it: start-up on the start
// fibre, one main-loop step at a time on the main-loop fibre, and shutdown,
// whose answer is the process exit code.
#pragma once

#include "foundation/foundation.h"

bool KrEngineInitialize(int32_t argument_count, __KrString **arguments, __KrString **environment);
bool KrMainLoopStep();
int32_t KrEngineShutdown();
