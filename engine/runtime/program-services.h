// What the program entry needs of the rest of the program: the build-flavour
// hooks the installer build answers, the elevation helper of the platform
// layer and the extension virtual machine's start and stop.
#pragma once

#include "engine/installer/mode.h"
#include "script/script.h"

// The elevation helper's body: runs instead of the engine and answers the
// exit code.
int32_t KrElevationHelperMain(void *instance, void *previous_instance, const char *command_line, int32_t show);
