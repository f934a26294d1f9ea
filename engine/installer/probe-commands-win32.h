// The system probes over Windows: processes and their modules, version
// resources, delete access to registry keys and files, and the balloon on
// the screen's tray icon.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include "engine/installer/probe-commands.h"

// Installs these as the probe commands' system services.
void KrProbeServicesInstall();

bool KrProcessListUsingModule(KrProcessVisitor visit, void *context);
bool KrProcessHasModule(uint32_t process_id, KrModuleVisitor visit, void *context);
// The full path of the module's file in the process.
bool KrProcessGetImagePath(HANDLE process, HMODULE module, __KrString *&r_path);
// The file's US-English description, or the empty string and false.
bool KrFileGetDescription(__KrString *path, __KrString *&r_description);
bool KrRegistryCanDeleteKey(__KrString *key);
bool KrFileCanDelete(__KrString *path);
void KrTrayShowBalloon(__KrString *title, __KrString *text);

// What KrTrayShowBalloon asks of the shell for the icon on the window: an
// information balloon, the title cut to 63 units and the text to 255.
NOTIFYICONDATAW KrTrayBalloonData(HWND window, __KrString *title, __KrString *text);
