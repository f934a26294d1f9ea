// The object model's answers to what the script core asks of it
// (engine/script/handler-list.h): handlers of objects' scripts, running them
// on the message path, and the behaviours' copies of script locals.
// Installed by the program before the engine starts, and by tests that run
// scripts in objects.
#pragma once

void KrObjectsInstallScriptServices();
