// Instances: made with each variable slot holding its type's default, kept
// while referenced; the last drop releases the slots and lets go of the
// module.
#include "foundation/memory.h"
#include "script/bytecode.h"
#include "script/instance.h"
#include "script/registry-private.h"

bool KrScriptModuleNewInstance(KrScriptModule *module, KrScriptInstance *&r_instance) {
  if ((module->flags & kKrScriptModuleFlagUsable) == 0) return false;
  if (!KrScriptIsModuleWidget(module) && module->shared_instance != nullptr) {
    r_instance = KrScriptInstanceKeep(module->shared_instance);
    return true;
  }
  KrScriptObject *object;
  if (!KrScriptCreateObject(kKrScriptObjectKindInstance, sizeof(KrScriptInstance), object)) return false;
  auto *instance = reinterpret_cast<KrScriptInstance *>(object);
  if (!KrMemoryNewArray(module->slot_count, instance->slots)) {
    KrMemoryDelete(instance);
    return false;
  }
  instance->module = KrScriptRetainModule(module);
  const KrScriptModuleRecord &record = module->record;
  for (uint32_t i = 0; i < record.definition_count; ++i) {
    if (record.definitions[i]->kind != kKrScriptDefinitionKindVariable) continue;
    auto *variable = reinterpret_cast<KrScriptTypedDefinition *>(record.definitions[i]);
    __KrValue *initial = KrTypeInfoGetDefault(record.types[variable->type]->typeinfo);
    instance->slots[variable->slot] = initial != nullptr ? KrValueRetain(initial) : nullptr;
  }
  if (!KrScriptIsModuleWidget(module)) module->shared_instance = instance;
  r_instance = instance;
  return true;
}

KrScriptInstance *KrScriptInstanceKeep(KrScriptInstance *instance) {
  KrScriptRetainObject(&instance->object);
  return instance;
}

void KrScriptInstanceDrop(KrScriptInstance *instance) {
  if (instance != nullptr) KrScriptReleaseObject(&instance->object);
}

void KrScriptDestroyInstance(KrScriptInstance *instance) {
  KrScriptModule *module = instance->module;
  for (uint32_t i = 0; i < module->slot_count; ++i) KrValueRelease(instance->slots[i]);
  KrMemoryDeleteArray(instance->slots);
  // Handler values hold their instance, so none is left in the cache now.
  KrMemoryDeleteArray(instance->handler_values);
  if (module->shared_instance == instance) module->shared_instance = nullptr;
  KrMemoryDelete(instance);
  KrScriptReleaseModule(module);
}

void KrScriptInstanceSetHostPointer(KrScriptInstance *instance, void *host) { instance->host = host; }

void *KrScriptInstanceHostPointer(KrScriptInstance *instance) { return instance->host; }

KrScriptModule *KrScriptInstanceModule(KrScriptInstance *instance) { return instance->module; }
