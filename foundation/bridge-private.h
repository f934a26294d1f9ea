// What the two bridges share: their objects are custom values holding one
// native pointer, copied by reference and equal when the pointers are.
#pragma once

#include "foundation/bridge.h"

void *&KrBridgeObjectPointer(__KrValue *value);
[[nodiscard]] bool KrBridgeObjectCopy(__KrValue *value, bool release, __KrValue *&r_copy);
[[nodiscard]] bool KrBridgeObjectIsEqual(__KrValue *value, __KrValue *other);
// A new object of the type holding the pointer.
[[nodiscard]] bool KrBridgeObjectCreate(__KrTypeInfo *type, void *pointer, __KrCustomValue *&r_value);
