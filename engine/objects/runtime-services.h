// The object model's answers to what the runtime asks of it
// (engine/runtime/object-services.h): installed by the program before the
// engine starts, and by tests that run the runtime with the object model.
#pragma once

void KrObjectsInstallRuntimeServices();
