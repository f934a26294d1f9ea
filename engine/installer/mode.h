// The installer build's answers to the engine's build-flavour hooks
// (engine/runtime/mode-hooks.h), installed by the installer program before
// the engine starts.
#pragma once

// The portable answers, the project loader among them: the start-up failure
// report is titled "Initialization Error" and shows the string in the
// result, else the reason start-up kept, else "unknown reason"; the
// environment is "installer" ("installer command line" without a user
// interface); the project's main stack may not be saved; a default stack that
// hears "relaunch" is offered to a running instance; do runs no other
// language; legacy arrays never get bit 31 and no decoding state is kept.
void KrModeInstall();
// Attaching to the parent's console when the parent has one: Windows only.
void KrModeInstallConsole();

// 8-bit texts of the system's folders and paths, in the native encoding,
// allocated with KrMemoryAllocate (the caller frees them with
// KrMemoryDeallocate) unless said otherwise.
// The current folder, or null when it is empty or cannot be converted.
char *KrModeGetCurrentFolderCString();
// The temporary folder, kept by the hooks until the next call; null when
// there is none.
const char *KrModeGetTemporaryFolderCString();
// The path resolved against the current folder, or null on failure.
char *KrModeResolvePathCString(const char *path);
// Whether the path names a file (as_file) or a file or folder.
bool KrModePathExistsCString(const char *path, bool as_file);
