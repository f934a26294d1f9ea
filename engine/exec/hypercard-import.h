// Importing HyperCard stacks: a stack file of HyperCard 1 or 2 (data fork,
// MacBinary or BinHex) becomes a new main stack with its cards, shared
// backgrounds, buttons, fields, pictures, icons, cursors and sounds. What
// cannot be converted is listed in the import log (hcimportstat).
#pragma once

#include "engine/runtime/stream.h"
#include "foundation/string.h"

class KrStack;

// Imports the stream under the file name (the name the stack takes when
// the file stores none; only what follows its last "/"): 0 with the new
// main stack, 2 and no stack when the file is no usable HyperCard stack.
// When the import logged problems and error dialogs are not locked, the
// stack opens and the "HyperCard Import Status" stack shows the log.
KrIOStatus KrHyperCardImportStack(__KrString *file_name, KrStream *stream, KrStack *&r_stack);

// Lets the stack file loader import files that are neither binary nor
// script-only stacks as HyperCard stacks.
void KrHyperCardImportInstall();
