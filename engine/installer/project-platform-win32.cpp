// The project loader's platform in the Windows program: the sections of the
// program's own loaded image and the single-instance relaunch.
#include "engine/installer/image-section.h"
#include "engine/installer/project.h"
#include "engine/win32/relaunch.h"

void KrProjectInstallWin32() { KrProjectInstall({KrImageFindSection, KrRelaunchForward}); }
