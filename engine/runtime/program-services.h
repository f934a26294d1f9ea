// What the program entry needs of the rest of the program: the elevation
// helper of the platform layer, which the program installs before it enters,
// and the extension virtual machine's start and stop.
#pragma once

#include <cstdint>

#include "engine/runtime/wiring.h"
#include "script/script.h"

// The elevation helper's body: runs instead of the engine and answers the
// exit code.
extern KrHook<int32_t(void *instance, void *previous_instance, const char *command_line, int32_t show)>
    KrTheElevationHelperMain;
