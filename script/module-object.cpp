// Script objects and modules: reference counting, destruction by kind, the
// loaded-module list and the plain questions asked of a module.
#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "script/interpreter-private.h"
#include "script/registry-private.h"

namespace {

// Linked through the modules, newest first; the links hold no references.
KrScriptModule *s_loaded_modules = nullptr;

void UnlinkLoadedModule(KrScriptModule *module) {
  for (KrScriptModule **link = &s_loaded_modules; *link != nullptr; link = &(*link)->next_loaded)
    if (*link == module) {
      *link = module->next_loaded;
      return;
    }
}

}  // namespace

bool KrScriptCreateObject(KrScriptObjectKind kind, size_t size, KrScriptObject *&r_object) {
  void *block;
  if (!KrMemoryNew(size, block)) return false;
  auto *object = static_cast<KrScriptObject *>(block);
  object->references = 1;
  object->kind = kind;
  r_object = object;
  return true;
}

KrScriptObject *KrScriptRetainObject(KrScriptObject *object) {
  object->references += 1;
  return object;
}

void KrScriptReleaseObject(KrScriptObject *object) {
  if (object == nullptr) return;
  if (object->references > 1) {
    object->references -= 1;
    return;
  }
  KrScriptDestroyObject(object);
}

void KrScriptReleaseObjectArray(KrScriptObject *const *objects, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) KrScriptReleaseObject(objects[i]);
}

void KrScriptDestroyObject(KrScriptObject *object) {
  switch (object->kind) {
    case kKrScriptObjectKindModule: KrScriptDestroyModule(reinterpret_cast<KrScriptModule *>(object)); return;
    case kKrScriptObjectKindInstance: KrScriptDestroyInstance(reinterpret_cast<KrScriptInstance *>(object)); return;
    default: KrMemoryDelete(object); return;
  }
}

KrScriptModule *KrScriptRetainModule(KrScriptModule *module) {
  KrScriptRetainObject(&module->object);
  return module;
}

void KrScriptReleaseModule(KrScriptModule *module) {
  if (module != nullptr) KrScriptReleaseObject(&module->object);
}

uint32_t KrScriptGetModuleRetainCount(KrScriptModule *module) {
  return module != nullptr ? module->object.references : 0;
}

void KrScriptLinkLoadedModule(KrScriptModule *module) {
  module->next_loaded = s_loaded_modules;
  s_loaded_modules = module;
}

void KrScriptDestroyModule(KrScriptModule *module) {
  if (module->builtin_finalize != nullptr) module->builtin_finalize();
  KrScriptModuleRecord &record = module->record;
  for (uint32_t i = 0; i < record.dependency_count; ++i) {
    KrScriptReleaseObject(reinterpret_cast<KrScriptObject *>(record.dependencies[i].instance));
    record.dependencies[i].instance = nullptr;
  }
  for (uint32_t i = 0; i < record.definition_count; ++i) {
    KrScriptDefinition *definition = record.definitions[i];
    if (definition != nullptr && definition->kind == kKrScriptDefinitionKindForeignHandler)
      KrScriptForeignUnprepare(reinterpret_cast<KrScriptForeignHandlerDefinition *>(definition)->callable);
    if (definition != nullptr && definition->kind == kKrScriptDefinitionKindHandler)
      KrScriptFreeHandlerPlan(reinterpret_cast<KrScriptHandlerDefinition *>(definition)->plan);
  }
  for (uint32_t i = 0; i < record.type_count; ++i) {
    KrValueRelease(record.types[i]->typeinfo);
    record.types[i]->typeinfo = nullptr;
  }
  UnlinkLoadedModule(module);
  KrValueRelease(module->libraries);
  KrScriptFreeDecodedCode(module->decoded);
  KrScriptReleaseModuleRecord(module);
  KrMemoryDelete(module);
}

KrScriptModule *KrScriptLoadedModules() { return s_loaded_modules; }

bool KrScriptFindLoadedModule(__KrName *name, KrScriptModule *&r_module) {
  for (KrScriptModule *module = s_loaded_modules; module != nullptr; module = module->next_loaded)
    if (KrNameIsEqualToCaseless(module->record.name, name)) {
      r_module = module;
      return true;
    }
  return false;
}

__KrName *KrScriptModuleName(KrScriptModule *module) { return module->record.name; }

bool KrScriptIsModuleLibrary(KrScriptModule *module) {
  return module->record.module_kind == kKrScriptModuleKindLibrary;
}

bool KrScriptIsModuleWidget(KrScriptModule *module) {
  return module->record.module_kind == kKrScriptModuleKindWidget;
}

uint32_t KrScriptModuleDefinitionIndex(KrScriptModule *module, KrScriptDefinition *definition) {
  const KrScriptModuleRecord &record = module->record;
  for (uint32_t i = 0; i < record.definition_count; ++i)
    if (record.definitions[i] == definition) return i;
  return UINT32_MAX;
}

__KrName *KrScriptModuleDefinitionName(KrScriptModule *module, KrScriptDefinition *definition) {
  const KrScriptModuleRecord &record = module->record;
  uint32_t index = KrScriptModuleDefinitionIndex(module, definition);
  return index < record.definition_name_count ? record.definition_names[index] : kKrEmptyName;
}
