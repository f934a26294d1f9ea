// What the program entry needs of the rest of the program: the elevation
// helper of the platform layer, which the program installs before it enters
// (none refuses with exit code 255), and the extension virtual machine's
// start and stop.
#pragma once

#include <cstdint>

#include "script/script.h"

// The elevation helper's body: runs instead of the engine and answers the
// exit code.
using KrElevationHelperEntry = int32_t (*)(void *instance, void *previous_instance, const char *command_line,
                                           int32_t show);
extern KrElevationHelperEntry KrTheElevationHelperMain;
