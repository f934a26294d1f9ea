// What the ICU-facing foundation files share: ICU failures as foundation errors.
#pragma once

#include <unicode/utypes.h>

// Leaves the generic error "ICU failed: <status name>" pending; answers false.
bool KrUnicodeThrowIcuError(UErrorCode status);
