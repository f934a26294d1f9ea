// Questions asked of a module's exports by name (caselessly, the first match
// in export order winning) and lists of its exported names by kind. The Find
// questions need resolved types and so answer only for usable modules.
#include "foundation/name.h"
#include "script/bytecode.h"
#include "script/registry.h"

namespace {

bool IsUsable(KrScriptModule *module) { return (module->flags & kKrScriptModuleFlagUsable) != 0; }

// Kind 0 matches any kind.
bool Lookup(KrScriptModule *module, __KrName *name, uint32_t kind, KrScriptDefinition *&r_definition) {
  const KrScriptModuleRecord &record = module->record;
  for (uint32_t i = 0; i < record.exported_definition_count; ++i) {
    const KrScriptExportedDefinition &exported = record.exported_definitions[i];
    if (exported.index >= record.definition_count || !KrNameIsEqualToCaseless(exported.name, name)) continue;
    KrScriptDefinition *definition = record.definitions[exported.index];
    if (kind != kKrScriptDefinitionKindUnknown && definition->kind != kind) continue;
    r_definition = definition;
    return true;
  }
  return false;
}

bool ListExports(KrScriptModule *module, uint32_t kind, __KrProperList *&r_list) {
  const KrScriptModuleRecord &record = module->record;
  KrAutoValue<__KrProperList> list;
  if (!KrProperListCreateMutable(list.out())) return false;
  for (uint32_t i = 0; i < record.exported_definition_count; ++i) {
    const KrScriptExportedDefinition &exported = record.exported_definitions[i];
    if (exported.index < record.definition_count && record.definitions[exported.index]->kind == kind &&
        !KrProperListPushElementOntoBack(list.get(), exported.name))
      return false;
  }
  return KrProperListCopyAndRelease(list.take(), r_list);
}

__KrTypeInfo *TypeAt(KrScriptModule *module, uint32_t index) {
  return index < module->record.type_count ? module->record.types[index]->typeinfo : nullptr;
}

// The getter's or setter's type: a variable's own, or the handler's return
// or first parameter type.
__KrTypeInfo *AccessorType(KrScriptModule *module, uint32_t accessor, bool setter) {
  const KrScriptModuleRecord &record = module->record;
  if (accessor == 0 || accessor > record.definition_count) return nullptr;
  KrScriptDefinition *definition = record.definitions[accessor - 1];
  if (definition->kind == kKrScriptDefinitionKindVariable)
    return TypeAt(module, reinterpret_cast<KrScriptTypedDefinition *>(definition)->type);
  if (definition->kind != kKrScriptDefinitionKindHandler) return nullptr;
  __KrTypeInfo *signature = TypeAt(module, reinterpret_cast<KrScriptHandlerDefinition *>(definition)->type);
  if (signature == nullptr) return nullptr;
  if (!setter) return KrHandlerTypeInfoGetReturnType(signature);
  return KrHandlerTypeInfoGetParameterCount(signature) > 0 ? KrHandlerTypeInfoGetParameterType(signature, 0) : nullptr;
}

bool FindHandlerSignature(KrScriptModule *module, __KrName *name, __KrTypeInfo *&r_type) {
  KrScriptDefinition *definition;
  if (!IsUsable(module) || !Lookup(module, name, kKrScriptDefinitionKindHandler, definition)) return false;
  r_type = TypeAt(module, reinterpret_cast<KrScriptHandlerDefinition *>(definition)->type);
  return r_type != nullptr;
}

}  // namespace

bool KrScriptModuleLookupDefinition(KrScriptModule *module, __KrName *name, KrScriptDefinition *&r_definition) {
  return Lookup(module, name, kKrScriptDefinitionKindUnknown, r_definition);
}

bool KrScriptModuleLookupConstant(KrScriptModule *module, __KrName *name, KrScriptDefinition *&r_definition) {
  return Lookup(module, name, kKrScriptDefinitionKindConstant, r_definition);
}

bool KrScriptModuleLookupProperty(KrScriptModule *module, __KrName *name, KrScriptDefinition *&r_definition) {
  return Lookup(module, name, kKrScriptDefinitionKindProperty, r_definition);
}

bool KrScriptModuleLookupEvent(KrScriptModule *module, __KrName *name, KrScriptDefinition *&r_definition) {
  return Lookup(module, name, kKrScriptDefinitionKindEvent, r_definition);
}

bool KrScriptModuleLookupHandler(KrScriptModule *module, __KrName *name, KrScriptDefinition *&r_definition) {
  return Lookup(module, name, kKrScriptDefinitionKindHandler, r_definition);
}

bool KrScriptModuleListConstants(KrScriptModule *module, __KrProperList *&r_list) {
  return ListExports(module, kKrScriptDefinitionKindConstant, r_list);
}

bool KrScriptModuleListProperties(KrScriptModule *module, __KrProperList *&r_list) {
  return ListExports(module, kKrScriptDefinitionKindProperty, r_list);
}

bool KrScriptModuleListEvents(KrScriptModule *module, __KrProperList *&r_list) {
  return ListExports(module, kKrScriptDefinitionKindEvent, r_list);
}

bool KrScriptModuleListHandlers(KrScriptModule *module, __KrProperList *&r_list) {
  return ListExports(module, kKrScriptDefinitionKindHandler, r_list);
}

bool KrScriptModuleListDependencies(KrScriptModule *module, __KrProperList *&r_list) {
  const KrScriptModuleRecord &record = module->record;
  KrAutoValue<__KrProperList> list;
  if (!KrProperListCreateMutable(list.out())) return false;
  for (uint32_t i = 0; i < record.dependency_count; ++i)
    if (!KrProperListPushElementOntoBack(list.get(), record.dependencies[i].name)) return false;
  return KrProperListCopyAndRelease(list.take(), r_list);
}

bool KrScriptModuleFindConstant(KrScriptModule *module, __KrName *name, __KrValue *&r_value) {
  KrScriptDefinition *definition;
  if (!IsUsable(module) || !Lookup(module, name, kKrScriptDefinitionKindConstant, definition)) return false;
  uint32_t index = reinterpret_cast<KrScriptConstantDefinition *>(definition)->value;
  if (index >= module->record.value_count) return false;
  r_value = module->record.values[index];
  return true;
}

bool KrScriptModuleFindPropertyTypes(KrScriptModule *module, __KrName *name, __KrTypeInfo *&r_getter,
                                     __KrTypeInfo *&r_setter) {
  KrScriptDefinition *definition;
  if (!IsUsable(module) || !Lookup(module, name, kKrScriptDefinitionKindProperty, definition)) return false;
  auto *property = reinterpret_cast<KrScriptPropertyDefinition *>(definition);
  r_getter = AccessorType(module, property->getter, false);
  r_setter = AccessorType(module, property->setter, true);
  return true;
}

bool KrScriptModuleFindEventType(KrScriptModule *module, __KrName *name, __KrTypeInfo *&r_type) {
  KrScriptDefinition *definition;
  if (!IsUsable(module) || !Lookup(module, name, kKrScriptDefinitionKindEvent, definition)) return false;
  r_type = TypeAt(module, reinterpret_cast<KrScriptTypedDefinition *>(definition)->type);
  return r_type != nullptr;
}

bool KrScriptModuleFindHandlerType(KrScriptModule *module, __KrName *name, __KrTypeInfo *&r_type) {
  return FindHandlerSignature(module, name, r_type);
}

bool KrScriptModuleListHandlerParameters(KrScriptModule *module, __KrName *name, __KrProperList *&r_list) {
  KrScriptDefinition *definition;
  if (!IsUsable(module) || !Lookup(module, name, kKrScriptDefinitionKindHandler, definition)) return false;
  const KrScriptHandlerType *signature =
      KrScriptModuleHandlerSignature(module, reinterpret_cast<KrScriptHandlerDefinition *>(definition)->type);
  KrAutoValue<__KrProperList> list;
  if (signature == nullptr || !KrProperListCreateMutable(list.out())) return false;
  for (uint32_t i = 0; i < KrScriptSignatureParameterCount(signature); ++i) {
    __KrName *parameter = i < signature->parameter_name_count ? signature->parameter_names[i] : kKrEmptyName;
    if (!KrProperListPushElementOntoBack(list.get(), parameter)) return false;
  }
  return KrProperListCopyAndRelease(list.take(), r_list);
}
