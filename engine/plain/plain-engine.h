// The plain engine: the engine without a build flavour or a platform layer,
// as tests, fuzz targets and benchmarks run it natively.
#pragma once

// Installs every hook table and service of the engine's layers: the layers
// above each one fill in what they provide, and what only a platform layer
// or a build flavour would provide is answered as the engine answers without
// one. A test puts its stand-ins in afterwards, through the same tables.
void KrPlainEngineInstall();
// Of those, only the answers for what a platform layer or a build flavour
// would give, for tests that bring their own stand-ins for the layers.
void KrPlainEngineInstallPlatform();
