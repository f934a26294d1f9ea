// The one table of call shims that the built-in modules' foreign handlers
// and foreign types bind by index: each entry calls one native function of
// the program directly, with its arguments read from the foreign call's
// argument block. Entries whose native function is not in the program yet
// are empty, and binding one is refused.
#pragma once

#include <array>

#include "script/module.h"

constexpr uint32_t kKrScriptBuiltinShimCount = 822;

extern const std::array<KrScriptBuiltinShim, kKrScriptBuiltinShimCount> kKrScriptBuiltinShims;

// The number operation that a shim of the table computes, or none.
KrScriptNumberOperation KrScriptBuiltinNumberOperation(KrScriptBuiltinShim shim);
