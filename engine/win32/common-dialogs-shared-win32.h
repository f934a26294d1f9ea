// What the shell's file dialogs and the classic dialogs share: texts as
// UTF-16 units, the owner window, a filter's items and chosen paths in the
// engine's form; and the classic routes, which systems before Windows 6.0
// (or without the shell's dialog objects) take.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/string.h"

std::u16string KrWin32DialogUnits(__KrString *text);
bool KrWin32DialogText(const std::u16string &units, __KrString *&r_text);
// The window of the dialog parent stack; null when it has none.
HWND KrWin32DialogOwner();
// The items of a filter: the texts between its zeros, up to the first empty one.
std::vector<std::u16string> KrWin32FilterItems(const std::u16string &filter);
// Appends a native path in the engine's form, after a line feed unless the
// paths are empty.
bool KrWin32AppendEnginePath(const std::u16string &native, std::u16string &x_paths);

// The classic open or save dialog with its hook: the filter, the native
// initial folder and name (empty for none); the chosen paths in the
// engine's form and the 1-based type. 0, or the failure (a cancel too).
int32_t KrWin32ShowClassicFileDialog(const std::u16string &filter, const std::u16string &folder,
                                     const std::u16string &name, __KrString *prompt, uint32_t options,
                                     std::u16string &r_paths, UINT &r_type);
// The paths of a classic dialog's choice from the folder and the file
// specification it reported: each name under the folder unless it is a
// whole path, several names when they come quoted.
bool KrWin32ClassicDialogPaths(const std::u16string &folder, const std::u16string &spec, std::u16string &r_paths);
// The old folder browser from the native initial folder (the last chosen
// one when empty): the chosen folder in the engine's form.
int32_t KrWin32BrowseForFolder(const std::u16string &folder, __KrString *prompt, std::u16string &r_path);
