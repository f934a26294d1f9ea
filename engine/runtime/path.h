// Engine paths: forward slashes, an optional drive ("C:") or network share
// ("//server/share"), relative paths taken from the current folder. The native
// form exists only at the system interface.
#pragma once

#include "engine/runtime/wiring.h"
#include "foundation/string.h"

// Makes the path absolute through the system interface and normalises it.
bool KrPathResolve(__KrString *path, __KrString *&r_path);
// Removes "." and ".." segments and doubled slashes (a leading "//" stays).
bool KrPathNormalize(__KrString *path, __KrString *&r_path);
bool KrPathAppend(__KrString *folder, __KrString *leaf, __KrString *&r_path);

// Splits at the last slash; either output may be null. Keeping roots leaves a
// drive ("C:", "C:/") or a share ("//server/share") whole in the folder.
bool KrPathSplit(__KrString *path, __KrString **r_folder, __KrString **r_leaf, bool keep_roots);
bool KrPathSplitRoots(__KrString *path, __KrString **r_folder, __KrString **r_leaf);
bool KrPathSplitPlain(__KrString *path, __KrString **r_folder, __KrString **r_leaf);

bool KrPathIsAbsolute(__KrString *path);
bool KrPathBeginsWithSlash(__KrString *path);
bool KrPathHasDriveColon(__KrString *path);
bool KrPathEndsWithSeparator(__KrString *path);

// A path beginning "./" names a file beside the engine: the dispatcher's
// library mapping of the rest when there is one, else the engine's folder
// joined to the path; any other path comes back as it is.
bool KrPathResolveRelative(__KrString *path, __KrString *&r_path);
// Where those come from: the engine's folder (false when it is not known),
// which start-up sets, and the dispatcher's library mappings (false when the
// name has none), which the object model installs.
extern bool (*KrPathEngineFolderHook)(__KrString *&r_folder);
extern KrHook<bool(__KrString *name, __KrString *&r_path)> KrPathLibraryMappingHook;

// Every '/' becomes '\' and every '\' becomes '/'.
bool KrPathSwapSlashes(__KrString *string, __KrString *&r_string);
void KrCStringSwapSlashes(char *text);
