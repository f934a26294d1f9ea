// The payload commands.
#include "engine/installer/installer-commands.h"

KrStatement *KrPayloadOpenCommandCreate() { return nullptr; }
KrStatement *KrPayloadCloseCommandCreate() { return nullptr; }
KrStatement *KrPayloadListCommandCreate() { return nullptr; }
KrStatement *KrPayloadDescribeCommandCreate() { return nullptr; }
KrStatement *KrPayloadExtractCommandCreate() { return nullptr; }
KrStatement *KrPayloadPatchCommandCreate() { return nullptr; }
