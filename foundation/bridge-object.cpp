// The bridges' object values: custom values whose payload is one pointer.
#include "foundation/bridge-private.h"

void *&KrBridgeObjectPointer(__KrValue *value) {
  // The cast is unchecked, so the value must be a custom one whose payload holds a pointer.
  return *static_cast<void **>(KrCustomValuePayload(static_cast<__KrCustomValue *>(value)));
}

bool KrBridgeObjectCopy(__KrValue *value, bool release, __KrValue *&r_copy) {
  // With release set, the caller's own reference moves on to r_copy; otherwise a further reference
  // is taken and the caller keeps its own.
  r_copy = release ? value : KrValueRetain(value);
  return true;
}

bool KrBridgeObjectIsEqual(__KrValue *value, __KrValue *other) {
  return value == other || KrBridgeObjectPointer(value) == KrBridgeObjectPointer(other);
}

bool KrBridgeObjectCreate(__KrTypeInfo *type, void *pointer, __KrCustomValue *&r_value) {
  if (!KrValueCreateCustom(type, sizeof(void *), r_value)) return false;
  KrBridgeObjectPointer(r_value) = pointer;
  return true;
}
