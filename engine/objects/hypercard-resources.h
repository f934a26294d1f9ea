// The resource fork of a HyperCard stack: icons, cursors and sounds.
#pragma once

#include "engine/objects/hypercard-bytes.h"
#include "engine/objects/hypercard-read.h"

// Reads the resources the importer converts into the file's records and
// logs the others; false when the fork's map does not fit in it.
bool KrHyperCardReadResources(KrHyperCardBytes fork, KrHyperCardFile &x_file);

// The rate of a sound header: the integer part of its fixed-point rate
// divided by 1.05946309434 to the power of (base note - 60), at most 65535.
uint16_t KrHyperCardSoundRate(uint32_t fixed_rate, uint8_t base_note);
