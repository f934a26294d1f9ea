// The installer build's answers to the engine's build-flavour hooks
// (engine/runtime/mode-hooks.h), installed by the installer program before
// the engine starts.
#pragma once

// The portable answers, the project loader among them: the start-up failure
// report is titled "Initialization Error" and shows the string in the
// result, else the reason start-up kept, else "unknown reason"; legacy arrays
// never get bit 31 and no decoding state is kept.
void KrModeInstall();
// Attaching to the parent's console when the parent has one: Windows only.
void KrModeInstallConsole();
