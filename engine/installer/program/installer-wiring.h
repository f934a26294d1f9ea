// The installer program's wiring: every hook table and service pointer of
// the engine's layers, filled in from the layers above them, the installer
// build and the Windows platform layer.
#pragma once

void KrInstallerProgramInstall();
