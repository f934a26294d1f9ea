// The system layer's random source lives on the Windows side; in native test
// programs it refuses, and start-up seeds the generator from the clock.
// Include in one file of a test program.
#pragma once

#include "foundation/error.h"
#include "foundation/string.h"
#include "foundation/system.h"

bool KrSRandomData(uint32_t, __KrData *&) { return KrErrorThrowGeneric(KrSTR("no random source")); }
