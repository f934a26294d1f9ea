// What the program entry needs of the rest of the program: the build-flavour
// hooks the installer build answers, the elevation helper of the platform
// layer and the extension virtual machine's start and stop.
#pragma once

#include "foundation/foundation.h"

// Attaches the process to its parent's console when the parent has one.
void KrModeAttachConsole();
// Runs after the error mode is set; the installer build does nothing here.
void KrModePreStartup();
// The title and text of the start-up failure report.
void KrModeGetStartupErrorMessage(__KrString *&r_title, __KrString *&r_text);

// The elevation helper's body: runs instead of the engine and answers the
// exit code.
int32_t KrElevationHelperMain(void *instance, void *previous_instance, const char *command_line, int32_t show);

// The extension virtual machine's start and stop, around the engine's run.
bool KrScriptInitialize();
void KrScriptFinalize();
