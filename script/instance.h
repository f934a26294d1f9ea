// Module instances: one value slot per module variable, the handler values
// made from the instance's handlers, and an opaque host pointer. A module
// that is not a widget module has one shared instance; a widget module a new
// one for each widget. The interpreter runs handlers against an instance.
#pragma once

#include "foundation/handler.h"
#include "script/module.h"

struct KrScriptHandlerValueCacheEntry {
  KrScriptDefinition *definition;
  __KrHandler *value;
};

struct KrScriptInstance {
  KrScriptObject object;
  KrScriptModule *module;  // owned
  __KrValue **slots;       // slot count of the module, each a value or null
  KrScriptHandlerValueCacheEntry *handler_values;  // sorted by definition address
  uint32_t handler_value_count;
  uint32_t handler_value_capacity;
  void *host;
};

// False with no error when the module is not usable.
[[nodiscard]] bool KrScriptModuleNewInstance(KrScriptModule *module, KrScriptInstance *&r_instance);
KrScriptInstance *KrScriptInstanceKeep(KrScriptInstance *instance);
void KrScriptInstanceDrop(KrScriptInstance *instance);
void KrScriptInstanceSetHostPointer(KrScriptInstance *instance, void *host);
void *KrScriptInstanceHostPointer(KrScriptInstance *instance);
KrScriptModule *KrScriptInstanceModule(KrScriptInstance *instance);
