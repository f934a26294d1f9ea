// The installer's commands, written after the word "_internal": the payload
// commands and the system probes. The internal statement looks the words
// after "_internal" up in this table before the engine's own.
#pragma once

class KrStatement;

struct KrInstallerCommand {
  // The first word, and the second one or null; both compared exactly.
  const char *first;
  const char *second;
  // A new statement of the command, or null when memory runs out.
  KrStatement *(*create)();
};

// The rows in lookup order, ending with a row whose first word is null.
extern const KrInstallerCommand KrInstallerCommands[];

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
