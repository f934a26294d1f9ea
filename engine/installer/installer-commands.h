// The installer's commands, written after the word "_internal": the payload
// commands and the system probes. The internal statement looks the words
// after "_internal" up in this table before the engine's own.
#pragma once

#include <cstdint>

#include "engine/nodes/internal-commands.h"

// The first word, the second one or null, and the maker of the statement.
using KrInstallerCommand = KrInternalCommandRow;

// The rows in lookup order, ending with a row whose first word is null.
extern const KrInstallerCommand KrInstallerCommands[];

// Makes the internal statement search this table before the engine's own,
// and has payload open look for the ".payload" section of the running
// program's image through the finder (KrInstallerNoImageSection: only files
// are looked at). The program calls it at start-up, before any script is
// compiled.
void KrInstallerCommandsInstall(const uint8_t *(*find_section)(const char *name, uint32_t &r_size));

// The payload commands.
KrStatement *KrPayloadOpenCommandCreate();
KrStatement *KrPayloadCloseCommandCreate();
KrStatement *KrPayloadListCommandCreate();
KrStatement *KrPayloadDescribeCommandCreate();
KrStatement *KrPayloadExtractCommandCreate();
KrStatement *KrPayloadPatchCommandCreate();

// The system probes and notifications.
KrStatement *KrListTasksWithModuleCommandCreate();
KrStatement *KrCanDeleteKeyCommandCreate();
KrStatement *KrCanDeleteFileCommandCreate();
KrStatement *KrBounceCommandCreate();
KrStatement *KrBounceCancelCommandCreate();
KrStatement *KrShowBalloonCommandCreate();
