// Raising the virtual machine's errors with the names their messages need:
// the module, the handler and the register or variable, looked up where the
// failure happened.
#include "foundation/error.h"
#include "script/interpreter-private.h"
#include "script/vm-errors.h"

namespace {

__KrName *DefinitionName(KrScriptModule *module, KrScriptHandlerDefinition *handler) {
  return KrScriptModuleDefinitionName(module, &handler->base);
}

}  // namespace

bool KrScriptThrowRegisterUnassigned(KrScriptModule *module, KrScriptHandlerDefinition *handler, uint32_t reg) {
  return KrErrorCreateAndThrow(kKrScriptVariableUsedBeforeAssignedErrorTypeInfo, "module", KrScriptModuleName(module),
                               "handler", DefinitionName(module, handler), "variable",
                               KrScriptModuleRegisterName(module, handler, reg), nullptr);
}

bool KrScriptThrowVariableUnassigned(KrScriptModule *module, KrScriptDefinition *variable) {
  return KrErrorCreateAndThrow(kKrScriptVariableUsedBeforeAssignedErrorTypeInfo, "module", KrScriptModuleName(module),
                               "variable", KrScriptModuleDefinitionName(module, variable), nullptr);
}

bool KrScriptThrowRegisterType(KrScriptModule *module, KrScriptHandlerDefinition *handler, uint32_t reg,
                               __KrTypeInfo *type, __KrValue *value) {
  return KrErrorCreateAndThrow(kKrScriptVariableValueTypeErrorTypeInfo, "module", KrScriptModuleName(module),
                               "handler", DefinitionName(module, handler), "variable",
                               KrScriptModuleRegisterName(module, handler, reg), "type", type, "value", value,
                               nullptr);
}

bool KrScriptThrowVariableType(KrScriptModule *module, KrScriptDefinition *variable, __KrTypeInfo *type,
                               __KrValue *value) {
  return KrErrorCreateAndThrow(kKrScriptVariableValueTypeErrorTypeInfo, "module", KrScriptModuleName(module),
                               "variable", KrScriptModuleDefinitionName(module, variable), "type", type, "value",
                               value, nullptr);
}

bool KrScriptThrowArgumentType(KrScriptModule *module, KrScriptHandlerDefinition *handler, uint32_t index,
                               __KrTypeInfo *type, __KrValue *value) {
  return KrErrorCreateAndThrow(kKrScriptArgumentValueTypeErrorTypeInfo, "module", KrScriptModuleName(module),
                               "handler", DefinitionName(module, handler), "parameter",
                               KrScriptModuleParameterName(module, handler, index), "type", type, "value", value,
                               nullptr);
}

bool KrScriptThrowReturnType(KrScriptModule *module, KrScriptHandlerDefinition *handler, __KrTypeInfo *type,
                             __KrValue *value) {
  return KrErrorCreateAndThrow(kKrScriptReturnValueTypeErrorTypeInfo, "module", KrScriptModuleName(module), "handler",
                               DefinitionName(module, handler), "type", type, "value", value, nullptr);
}

bool KrScriptThrowArgumentCount(KrScriptModule *module, KrScriptDefinition *handler) {
  return KrErrorCreateAndThrow(kKrScriptWrongNumberOfArgumentsErrorTypeInfo, "module", KrScriptModuleName(module),
                               "handler", KrScriptModuleDefinitionName(module, handler), nullptr);
}

bool KrScriptThrowValueError(__KrTypeInfo *error_type, __KrValue *value) {
  return KrErrorCreateAndThrow(error_type, "value", value, nullptr);
}

bool KrScriptThrowPropertyError(__KrTypeInfo *error_type, KrScriptModule *module, __KrName *property) {
  return KrErrorCreateAndThrow(error_type, "module", KrScriptModuleName(module), "property", property, nullptr);
}

bool KrScriptThrowForeignBinding(KrScriptModule *module, KrScriptDefinition *handler) {
  return KrErrorCreateAndThrow(kKrScriptForeignHandlerBindingErrorTypeInfo, "module", KrScriptModuleName(module),
                               "handler", KrScriptModuleDefinitionName(module, handler), nullptr);
}
