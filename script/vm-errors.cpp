// The named error types of the virtual machine: one table, made in order at
// start-up and released at shut-down.
#include "script/vm-errors.h"

#include "foundation/error.h"

__KrTypeInfo *kKrScriptVariableUsedBeforeAssignedErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptReturnValueTypeErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptVariableValueTypeErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptArgumentValueTypeErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptNotABooleanValueErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptNotAStringValueErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptWrongNumberOfArgumentsErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptForeignHandlerBindingErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptPolymorphicHandlerBindingErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptNoMatchingHandlerErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptCannotSetReadOnlyPropertyErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptPropertyUsedBeforeAssignedErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptPropertyValueTypeErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptNotAHandlerValueErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptHandlerNotFoundErrorTypeInfo = nullptr;
__KrTypeInfo *kKrScriptPropertyNotFoundErrorTypeInfo = nullptr;

namespace {

const KrErrorTypeRow kErrorRows[] = {
    {&kKrScriptVariableUsedBeforeAssignedErrorTypeInfo, "brindlex.lang.VariableUsedBeforeAssignedError",
     "Variables must be assigned before being used - variable %{variable} in %{module}.%{handler}"},
    {&kKrScriptReturnValueTypeErrorTypeInfo, "brindlex.lang.ReturnValueTypeError",
     "Value is not of correct type for return - expected type %{type} when returning from %{module}.%{handler}"},
    {&kKrScriptVariableValueTypeErrorTypeInfo, "brindlex.lang.VariableValueTypeError",
     "Value is not of correct type for assignment to variable - expected type %{type} for assigning to variable "
     "%{variable} in %{module}.%{handler}"},
    {&kKrScriptArgumentValueTypeErrorTypeInfo, "brindlex.lang.ArgumentValueTypeError",
     "Value is not of correct type for passing as argument - expected type %{type} for passing to parameter "
     "%{parameter} of %{module}.%{handler}"},
    {&kKrScriptNotABooleanValueErrorTypeInfo, "brindlex.lang.NotABooleanValueError", "Value is not a boolean"},
    {&kKrScriptNotAStringValueErrorTypeInfo, "brindlex.lang.NotAStringValueError", "Value is not a string"},
    {&kKrScriptWrongNumberOfArgumentsErrorTypeInfo, "brindlex.lang.WrongNumberOfArgumentsError",
     "Wrong number of arguments passed to handler %{module}.%{handler}"},
    {&kKrScriptForeignHandlerBindingErrorTypeInfo, "brindlex.lang.ForeignHandlerBindingError",
     "Unable to bind foreign handler %{module}.%{handler}"},
    {&kKrScriptPolymorphicHandlerBindingErrorTypeInfo, "brindlex.lang.PolymorphicHandlerBindingError",
     "Unable to bind appropriate handler"},
    {&kKrScriptNoMatchingHandlerErrorTypeInfo, "brindlex.lang.NoMatchingHandlerError",
     "No matching handler for arguments with types (%{types}) - possible handlers (%{handlers})"},
    {&kKrScriptCannotSetReadOnlyPropertyErrorTypeInfo, "brindlex.lang.CannotSetReadOnlyPropertyError",
     "Cannot set read-only property %{module}.%{property}"},
    {&kKrScriptPropertyUsedBeforeAssignedErrorTypeInfo, "brindlex.lang.PropertyUsedBeforeAssignedError",
     "Properties must be set before begin used - property %{module}.%{property}"},
    {&kKrScriptPropertyValueTypeErrorTypeInfo, "brindlex.lang.PropertyValueTypeError",
     "Value is not of correct type for setting property - expected type %{type} for setting property "
     "%{module}.%{property}"},
    {&kKrScriptNotAHandlerValueErrorTypeInfo, "brindlex.lang.NotAHandlerValueError", "Value is not a handler"},
    {&kKrScriptHandlerNotFoundErrorTypeInfo, "brindlex.lang.HandlerNotFoundError",
     "No handler %{handler} in module %{module}"},
    {&kKrScriptPropertyNotFoundErrorTypeInfo, "brindlex.lang.PropertyNotFoundError",
     "No property %{property} in module %{module}"},
};

}  // namespace

bool KrScriptErrorTypesCreate() { return KrErrorTypesCreate("runtime", kErrorRows); }

void KrScriptErrorTypesRelease() { KrErrorTypesRelease(kErrorRows); }
