// The script core's answers to what the runtime asks of it
// (engine/runtime/script-services.h): installed by the program before the
// engine starts, and by tests that run the runtime with the script core.
#pragma once

void KrScriptInstallRuntimeServices();
