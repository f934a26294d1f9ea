// The module registry: built-in module descriptors, making modules usable
// (dependencies first, imports resolved against exports, types described,
// code validated), the queries over a module's exports, the current module
// and the loader of foreign libraries.
#pragma once

#include "foundation/proper-list.h"
#include "script/module.h"

struct KrScriptBuiltinModuleInfo {
  KrScriptBuiltinModuleInfo *next;  // set once registered
  KrScriptModule *module;           // read at start-up
  const uint8_t *data;
  uint64_t size;
  bool (*initialize)();
  void (*finalize)();
  const KrScriptBuiltinShim *shims;
};

// Links the descriptor at the head of the list, once.
void KrScriptRegisterBuiltinModule(KrScriptBuiltinModuleInfo *descriptor);
// Registers every built-in module the program carries; a program's wiring
// calls it before the virtual machine starts.
void KrScriptRegisterBuiltinModules();
[[nodiscard]] bool KrScriptForEachBuiltinModule(bool (*callback)(void *context, KrScriptModule *module),
                                                void *context);
void KrScriptAttachBuiltinModuleCallbacks(KrScriptModule *module, bool (*initialize)(), void (*finalize)(),
                                          const KrScriptBuiltinShim *shims);
// The entry of the module's shim table, or none when the program lacks its
// native function; the index must lie inside the table.
KrScriptBuiltinShim KrScriptModuleShim(KrScriptModule *module, uint32_t index);

using KrScriptLibraryLoader = bool (*)(KrScriptModule *module, __KrString *name, __KrSLibrary *&r_library);
void KrScriptSetLibraryLoader(KrScriptLibraryLoader loader);
__KrSLibrary *KrScriptGetSelfLibrary();
// An empty name is the program's own image; otherwise the loader decides,
// or with none installed the name is loaded as a path.
[[nodiscard]] bool KrScriptLoadForeignLibrary(KrScriptModule *module, __KrString *name, __KrSLibrary *&r_library);

KrScriptModule *KrScriptGetCurrentModule();
KrScriptModule *KrScriptGetCurrentModuleSwap(KrScriptModule *module);

[[nodiscard]] bool KrScriptEnsureModuleIsUsable(KrScriptModule *module);
// The word for a definition kind, as messages name it.
__KrString *KrScriptDefinitionKindName(uint32_t kind);

// Exported definitions by name, caselessly; the first match wins and nothing
// is retained.
[[nodiscard]] bool KrScriptModuleLookupDefinition(KrScriptModule *module, __KrName *name,
                                                  KrScriptDefinition *&r_definition);
[[nodiscard]] bool KrScriptModuleLookupConstant(KrScriptModule *module, __KrName *name,
                                                KrScriptDefinition *&r_definition);
[[nodiscard]] bool KrScriptModuleLookupProperty(KrScriptModule *module, __KrName *name,
                                                KrScriptDefinition *&r_definition);
[[nodiscard]] bool KrScriptModuleLookupEvent(KrScriptModule *module, __KrName *name, KrScriptDefinition *&r_definition);
[[nodiscard]] bool KrScriptModuleLookupHandler(KrScriptModule *module, __KrName *name,
                                               KrScriptDefinition *&r_definition);

// Proper lists of exported names of one kind, in export order.
[[nodiscard]] bool KrScriptModuleListConstants(KrScriptModule *module, __KrProperList *&r_list);
[[nodiscard]] bool KrScriptModuleListProperties(KrScriptModule *module, __KrProperList *&r_list);
[[nodiscard]] bool KrScriptModuleListEvents(KrScriptModule *module, __KrProperList *&r_list);
[[nodiscard]] bool KrScriptModuleListHandlers(KrScriptModule *module, __KrProperList *&r_list);
[[nodiscard]] bool KrScriptModuleListDependencies(KrScriptModule *module, __KrProperList *&r_list);

// These answer false, with no error, on a module that is not usable.
[[nodiscard]] bool KrScriptModuleFindConstant(KrScriptModule *module, __KrName *name, __KrValue *&r_value);
[[nodiscard]] bool KrScriptModuleFindPropertyTypes(KrScriptModule *module, __KrName *name,
                                                   __KrTypeInfo *&r_getter, __KrTypeInfo *&r_setter);
[[nodiscard]] bool KrScriptModuleFindEventType(KrScriptModule *module, __KrName *name, __KrTypeInfo *&r_type);
[[nodiscard]] bool KrScriptModuleFindHandlerType(KrScriptModule *module, __KrName *name, __KrTypeInfo *&r_type);
[[nodiscard]] bool KrScriptModuleListHandlerParameters(KrScriptModule *module, __KrName *name,
                                                       __KrProperList *&r_list);
