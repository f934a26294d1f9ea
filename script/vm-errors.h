// The virtual machine's named error types, made at start-up in this order,
// all in the domain "runtime".
#pragma once

#include "foundation/typeinfo.h"

extern __KrTypeInfo *kKrScriptVariableUsedBeforeAssignedErrorTypeInfo;
extern __KrTypeInfo *kKrScriptReturnValueTypeErrorTypeInfo;
extern __KrTypeInfo *kKrScriptVariableValueTypeErrorTypeInfo;
extern __KrTypeInfo *kKrScriptArgumentValueTypeErrorTypeInfo;
extern __KrTypeInfo *kKrScriptNotABooleanValueErrorTypeInfo;
extern __KrTypeInfo *kKrScriptNotAStringValueErrorTypeInfo;
extern __KrTypeInfo *kKrScriptWrongNumberOfArgumentsErrorTypeInfo;
extern __KrTypeInfo *kKrScriptForeignHandlerBindingErrorTypeInfo;
extern __KrTypeInfo *kKrScriptPolymorphicHandlerBindingErrorTypeInfo;
extern __KrTypeInfo *kKrScriptNoMatchingHandlerErrorTypeInfo;
extern __KrTypeInfo *kKrScriptCannotSetReadOnlyPropertyErrorTypeInfo;
extern __KrTypeInfo *kKrScriptPropertyUsedBeforeAssignedErrorTypeInfo;
extern __KrTypeInfo *kKrScriptPropertyValueTypeErrorTypeInfo;
extern __KrTypeInfo *kKrScriptNotAHandlerValueErrorTypeInfo;
extern __KrTypeInfo *kKrScriptHandlerNotFoundErrorTypeInfo;
extern __KrTypeInfo *kKrScriptPropertyNotFoundErrorTypeInfo;

[[nodiscard]] bool KrScriptErrorTypesCreate();
void KrScriptErrorTypesRelease();
