// Strings: immutable or mutable runs of UTF-16 code units, stored as native
// (single-byte) characters whenever every unit fits.
#pragma once

#include "foundation/value.h"

bool KrStringCreateWithCString(const char *cstring, __KrString *&r_string);
bool KrStringFormat(__KrString *&r_string, const char *format, ...);
