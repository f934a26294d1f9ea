// The parts of the installer's build-flavour answers that mode.cpp installs.
#pragma once

struct KrModeHooks;

// The answers about stacks, their files and their windows.
void KrModeInstallStackAnswers(KrModeHooks &x_hooks);
