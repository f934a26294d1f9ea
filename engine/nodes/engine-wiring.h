// What each of the engine's layers gives the layers below it, the same in
// every program: the part of a program's wiring that no build flavour or
// platform layer changes.
#pragma once

// Installs every such table and service, including the engine's answers for
// the parts not built yet. A program then installs its build flavour's and
// platform's own.
void KrEngineInstallLayers();
