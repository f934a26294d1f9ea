// What the foreign-type files share with each other and with the typeinfo and
// handler code: the cell hook, the primitive tables and the builtin lookups.
#pragma once

#include "foundation/foreign.h"

// Releases what a foreign typeinfo holds; the typeinfo core calls it when the
// last reference to a foreign typeinfo goes.
void KrForeignTypeInfoDestroy(__KrTypeInfo *typeinfo);

// Size (and alignment) in bytes of a primitive code, 0 for void or an unknown code.
uint32_t KrForeignPrimitiveGetSize(uint8_t code);
// libffi's type of a primitive code, none for an unknown code.
ffi_type *KrForeignPrimitiveGetLayoutType(uint8_t code);
// The builtin foreign type that stands for a primitive code (the fixed-width one).
__KrTypeInfo *KrForeignPrimitiveGetBuiltinType(uint8_t code);

// A name from a C string.
[[nodiscard]] bool KrForeignNameCreate(const char *text, __KrName *&r_name);

// Frees the call interfaces cached for handler typeinfos; foreign finalisation runs it.
void KrHandlerLayoutCacheFinalize();
