// What the engine and widgets ask of an instance by name: reading and writing
// exported properties (a variable or a handler on either side) and calling
// exported handlers.
#include "foundation/error.h"
#include "script/interpreter-private.h"
#include "script/registry.h"
#include "script/vm-errors.h"

namespace {

// The getter or setter definition of an exported property, or null.
KrScriptDefinition *Accessor(KrScriptModule *module, uint32_t accessor) {
  return accessor != 0 && accessor <= module->record.definition_count ? module->record.definitions[accessor - 1]
                                                                      : nullptr;
}

bool FindProperty(KrScriptInstance *instance, __KrName *name, KrScriptPropertyDefinition *&r_property) {
  KrScriptDefinition *definition;
  if (!KrScriptModuleLookupProperty(instance->module, name, definition))
    return KrScriptThrowPropertyError(kKrScriptPropertyNotFoundErrorTypeInfo, instance->module, name);
  r_property = reinterpret_cast<KrScriptPropertyDefinition *>(definition);
  return true;
}

}  // namespace

bool KrScriptInstanceReadProperty(KrScriptInstance *instance, __KrName *name, __KrValue *&r_value) {
  KrScriptPropertyDefinition *property = nullptr;
  if (!FindProperty(instance, name, property)) return false;
  KrScriptModule *module = instance->module;
  KrScriptDefinition *getter = Accessor(module, property->getter);
  if (getter == nullptr) return true;
  if (getter->kind == kKrScriptDefinitionKindVariable) {
    __KrValue *value = instance->slots[reinterpret_cast<KrScriptTypedDefinition *>(getter)->slot];
    if (value == nullptr)
      return KrScriptThrowPropertyError(kKrScriptPropertyUsedBeforeAssignedErrorTypeInfo, module,
                                        KrScriptModuleDefinitionName(module, &property->base));
    r_value = KrValueRetain(value);
    return true;
  }
  if (getter->kind == kKrScriptDefinitionKindHandler)
    return KrScriptCallHandlerOfInstance(instance, getter, nullptr, 0, &r_value);
  return true;
}

bool KrScriptInstanceWriteProperty(KrScriptInstance *instance, __KrName *name, __KrValue *value) {
  KrScriptPropertyDefinition *property = nullptr;
  if (!FindProperty(instance, name, property)) return false;
  KrScriptModule *module = instance->module;
  KrScriptDefinition *setter = Accessor(module, property->setter);
  if (setter == nullptr)
    return KrScriptThrowPropertyError(kKrScriptCannotSetReadOnlyPropertyErrorTypeInfo, module, name);
  __KrTypeInfo *type = nullptr;
  if (setter->kind == kKrScriptDefinitionKindVariable) {
    type = module->record.types[reinterpret_cast<KrScriptTypedDefinition *>(setter)->type]->typeinfo;
  } else if (setter->kind == kKrScriptDefinitionKindHandler) {
    __KrTypeInfo *signature = KrScriptHandlerSignature(module, reinterpret_cast<KrScriptHandlerDefinition *>(setter));
    if (KrHandlerTypeInfoGetParameterCount(signature) > 0) type = KrHandlerTypeInfoGetParameterType(signature, 0);
  } else {
    return false;
  }
  if (type != nullptr && !KrTypeInfoConforms(KrValueGetTypeInfo(value), type))
    return KrErrorCreateAndThrow(kKrScriptPropertyValueTypeErrorTypeInfo, "module", KrScriptModuleName(module),
                                 "property", name, "type", type, "value", value, nullptr);
  if (setter->kind == kKrScriptDefinitionKindVariable) {
    KrValueAssign(instance->slots[reinterpret_cast<KrScriptTypedDefinition *>(setter)->slot], value);
    return true;
  }
  __KrValue *argument = value;
  return KrScriptCallHandlerOfInstance(instance, setter, &argument, 1, nullptr);
}

bool KrScriptInstanceInvokeHandler(KrScriptInstance *instance, __KrName *name, __KrValue **x_arguments,
                                   uint32_t count, __KrValue *&r_result) {
  KrScriptDefinition *handler;
  if (!KrScriptModuleLookupHandler(instance->module, name, handler))
    return KrErrorCreateAndThrow(kKrScriptHandlerNotFoundErrorTypeInfo, "module", KrScriptModuleName(instance->module),
                                 "handler", name, nullptr);
  return KrScriptCallHandlerOfInstance(instance, handler, x_arguments, count, &r_result);
}

bool KrScriptInstanceInvokeHandlerIfPresent(KrScriptInstance *instance, __KrName *name, __KrValue **x_arguments,
                                            uint32_t count, __KrValue *&r_result) {
  KrScriptDefinition *handler;
  if (!KrScriptModuleLookupHandler(instance->module, name, handler)) {
    r_result = KrValueRetain(kKrNull);
    return true;
  }
  return KrScriptCallHandlerOfInstance(instance, handler, x_arguments, count, &r_result);
}
