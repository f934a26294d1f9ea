// Read-only mapping of a whole file, so that a payload archive can be read in
// place. Each platform defines the mapping record it keeps until the unmap.
#pragma once

#include "foundation/base.h"

struct KrFileMapping;

// Maps the file at `path` (8-bit text, used as given). Files of 4 GiB or more
// are refused, since archive offsets are 32-bit. An empty file maps to no
// bytes and size 0.
bool KrFileMapReadOnly(const char *path, KrFileMapping *&r_mapping, const uint8_t *&r_data, uint32_t &r_size);
// Null is allowed.
void KrFileUnmap(KrFileMapping *mapping);
