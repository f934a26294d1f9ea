// The compiled images of the built-in modules, generated at build time from
// their interfaces (make-builtin-images.py).
#pragma once

#include <cstdint>

extern const uint8_t kKrScriptBuiltinImageBuiltin[];
extern const uint64_t kKrScriptBuiltinImageBuiltinSize;
extern const uint8_t kKrScriptBuiltinImageForeign[];
extern const uint64_t kKrScriptBuiltinImageForeignSize;
extern const uint8_t kKrScriptBuiltinImageArithmetic[];
extern const uint64_t kKrScriptBuiltinImageArithmeticSize;
