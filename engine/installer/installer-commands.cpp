// The installer's command table.
#include "engine/installer/installer-commands.h"

#include "engine/installer/payload-commands.h"

const KrInstallerCommand KrInstallerCommands[] = {
    {"payload", "open", KrPayloadOpenCommandCreate},
    {"payload", "close", KrPayloadCloseCommandCreate},
    {"payload", "list", KrPayloadListCommandCreate},
    {"payload", "describe", KrPayloadDescribeCommandCreate},
    {"payload", "extract", KrPayloadExtractCommandCreate},
    {"payload", "patch", KrPayloadPatchCommandCreate},
    {"listTasksWithModule", nullptr, KrListTasksWithModuleCommandCreate},
    {"canDeleteKey", nullptr, KrCanDeleteKeyCommandCreate},
    {"canDeleteFile", nullptr, KrCanDeleteFileCommandCreate},
    {"bounce", nullptr, KrBounceCommandCreate},
    {"bounceCancel", nullptr, KrBounceCancelCommandCreate},
    {"showBalloon", nullptr, KrShowBalloonCommandCreate},
    {nullptr, nullptr, nullptr},
};

void KrInstallerCommandsInstall(const uint8_t *(*find_section)(const char *name, uint32_t &r_size)) {
  KrTheFlavourInternalCommands = KrInstallerCommands;
  KrThePayloadSectionFinder = find_section;
}
