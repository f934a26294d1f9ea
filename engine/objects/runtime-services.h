// The object model's answers to what the runtime asks of it
// (engine/runtime/object-services.h): installed by the program before the
// engine starts, and by tests that run the runtime with the object model;
// with them the behaviour and script-only stack lookups, the menu bar in
// force, the edit keys and the image list's shared patterns.
#pragma once

void KrObjectsInstallRuntimeServices();
// The runtime's path hooks: the root object's library mappings for paths
// beside the engine, and the default stack's file for the resources folder.
void KrObjectsInstallLibraryMappings();
void KrObjectsInstallDefaultStackFile();
