// The system probe and notification commands.
#include "engine/installer/installer-commands.h"

KrStatement *KrListTasksWithModuleCommandCreate() { return nullptr; }
KrStatement *KrCanDeleteKeyCommandCreate() { return nullptr; }
KrStatement *KrCanDeleteFileCommandCreate() { return nullptr; }
KrStatement *KrBounceCommandCreate() { return nullptr; }
KrStatement *KrBounceCancelCommandCreate() { return nullptr; }
KrStatement *KrShowBalloonCommandCreate() { return nullptr; }
