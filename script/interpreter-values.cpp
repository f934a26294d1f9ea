// The declared types and names of registers, and the check of a value
// against a declared type that every store into a typed place makes: values
// that fit pass as they are, ordinary values bound for a foreign type become
// foreign values, and foreign values bound elsewhere are bridged back.
#include "foundation/foreign.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "script/interpreter-private.h"

// Register layout, type checks and per-handler plans for the interpreter. Registers are numbered
// parameters first, then declared locals, then temporaries, which have neither a declared type nor
// a name. A store goes through KrScriptCheckValue or its cached form, which first tries a cheap
// test and only then resolves the type, tests conformance and converts between foreign and
// ordinary values. KrScriptHandlerPlanOf gathers a handler's types and parameter modes once and
// keeps them on the handler until KrScriptFreeHandlerPlan releases them.
__KrTypeInfo *KrScriptHandlerSignature(KrScriptModule *module, KrScriptHandlerDefinition *handler) {
  return module->record.types[handler->type]->typeinfo;
}

// With 2 parameters and 3 locals, registers 0 and 1 take their types from the signature, 2 to 4
// from local_types, and 5 onwards give nullptr, which the value check reads as "accepts anything".
__KrTypeInfo *KrScriptModuleRegisterType(KrScriptModule *module, KrScriptHandlerDefinition *handler, uint32_t reg) {
  __KrTypeInfo *signature = KrScriptHandlerSignature(module, handler);
  const uint32_t parameters = KrHandlerTypeInfoGetParameterCount(signature);
  if (reg < parameters) return KrHandlerTypeInfoGetParameterType(signature, reg);
  // The unsigned subtraction cannot wrap, because registers below the parameter count have already
  // returned.
  if (reg - parameters < handler->local_type_count)
    return module->record.types[handler->local_types[reg - parameters]]->typeinfo;
  return nullptr;
}

// The name table may be shorter than the parameter list, so an index past its end answers the
// empty name instead of reading beyond it.
__KrName *KrScriptModuleParameterName(KrScriptModule *module, KrScriptHandlerDefinition *handler, uint32_t index) {
  const KrScriptHandlerType *signature = KrScriptModuleHandlerSignature(module, handler->type);
  return index < signature->parameter_name_count ? signature->parameter_names[index] : kKrEmptyName;
}

// Locals are named by their position after the parameters; temporaries and locals beyond the
// recorded names get the empty name.
__KrName *KrScriptModuleRegisterName(KrScriptModule *module, KrScriptHandlerDefinition *handler, uint32_t reg) {
  const uint32_t parameters = KrHandlerTypeInfoGetParameterCount(KrScriptHandlerSignature(module, handler));
  if (reg < parameters) return KrScriptModuleParameterName(module, handler, reg);
  const uint32_t local = reg - parameters;
  return local < handler->local_name_count ? handler->local_names[local] : kKrEmptyName;
}

namespace {

// Looks through a named type to the type it is bound to, so that a name bound to a foreign type
// counts as foreign.
bool IsForeign(__KrTypeInfo *type) { return KrTypeInfoIsForeign(KrTypeInfoGetBoundOrSelf(type)); }

// Meaningful only when the bound type is foreign, so callers establish that first.
const KrForeignTypeDescriptor *DescriptorOf(__KrTypeInfo *type) {
  return KrForeignTypeInfoGetDescriptor(KrTypeInfoGetBoundOrSelf(type));
}

// The foreign value's contents as an ordinary value.
bool Bridge(__KrValue *value, __KrValue *&r_bridged) {
  const KrForeignTypeDescriptor *descriptor = DescriptorOf(KrValueGetTypeInfo(value));
  // A type without an importer has no ordinary form, and r_bridged is then left unset.
  if (descriptor->doimport == nullptr) return false;
  return descriptor->doimport(descriptor, KrForeignValueGetContentsPtr(static_cast<__KrForeignValue *>(value)), false,
                              r_bridged);
}

}  // namespace

namespace {

// The common cases that need no resolving: a value of the very type, and an
// ordinary value bound for any, or for an optional any, which takes null too.
bool PassesAsItIs(__KrValue *value, __KrTypeInfo *type) {
  if (type == nullptr || KrValueGetTypeInfo(value) == type) return true;
  // A foreign value of another type may need bridging even when bound for any, so it must take the
  // full check.
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeForeignValue) return false;
  if (type == kKrAnyTypeInfo) return value != kKrNull;
  return KrTypeInfoIsOptional(type) && KrOptionalTypeInfoGetBaseTypeInfo(type) == kKrAnyTypeInfo;
}

}  // namespace

KrScriptCheck KrScriptCheckValue(__KrValue *value, __KrTypeInfo *type, __KrValue *&r_checked) {
  if (PassesAsItIs(value, type)) {
    // Passing a value through still adds a reference, so the caller owns r_checked separately from
    // the value it handed in.
    r_checked = KrValueRetain(value);
    return kKrScriptCheckPassed;
  }
  KrResolvedTypeInfo resolved;
  // An error while resolving is reported as Failed, apart from Mismatch, which means that the
  // check ran and the value's type does not conform.
  if (!KrTypeInfoResolve(type, resolved)) return kKrScriptCheckFailed;
  __KrTypeInfo *value_type = KrValueGetTypeInfo(value);
  if (!KrTypeInfoConforms(value_type, type)) return kKrScriptCheckMismatch;
  const bool value_foreign = KrValueGetTypeCode(value) == kKrValueTypeCodeForeignValue;
  const bool type_foreign = IsForeign(resolved.type);
  // No conversion is needed when both sides are ordinary, or both are foreign with the same
  // descriptor. The order of the tests keeps DescriptorOf from being asked about an ordinary type.
  if (value_foreign == type_foreign &&
      (!value_foreign || DescriptorOf(value_type) == DescriptorOf(resolved.type))) {
    r_checked = KrValueRetain(value);
    return kKrScriptCheckPassed;
  }
  if (!value_foreign) {
    // Null in an optional foreign place stays null; there are no contents to export.
    if (value == kKrNull && resolved.is_optional) {
      r_checked = KrValueRetain(value);
      return kKrScriptCheckPassed;
    }
    __KrForeignValue *exported;
    if (!KrForeignValueExport(resolved.type, value, exported)) return kKrScriptCheckFailed;
    r_checked = exported;
    return kKrScriptCheckPassed;
  }
  // Only foreign values get this far, which the cast inside Bridge relies on.
  return Bridge(value, r_checked) ? kKrScriptCheckPassed : kKrScriptCheckFailed;
}

// Unlike the typed check, this treats a missing importer as no error: the foreign value itself is
// retained and answered. False comes only from an import that fails.
bool KrScriptBridgeValue(__KrValue *value, __KrValue *&r_bridged) {
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeForeignValue &&
      DescriptorOf(KrValueGetTypeInfo(value))->doimport != nullptr)
    return Bridge(value, r_bridged);
  r_bridged = KrValueRetain(value);
  return true;
}

// Whether a value passes unchanged depends only on its type, except for the
// null value (optional types) and foreign values (their descriptors), which
// are never cached.
KrScriptCheck KrScriptCheckValueCached(__KrValue *value, __KrTypeInfo *type, __KrTypeInfo *&x_passing,
                                       __KrValue *&r_checked) {
  __KrTypeInfo *value_type = KrValueGetTypeInfo(value);
  // x_passing remembers the last type that passed unchanged, so a run of equal-typed stores skips
  // resolving and conformance. The slot must belong to one declared type, since a hit never looks
  // at the type argument.
  if (value_type == x_passing && value != kKrNull) {
    r_checked = KrValueRetain(value);
    return kKrScriptCheckPassed;
  }
  KrScriptCheck check = KrScriptCheckValue(value, type, r_checked);
  // A result that differs from the value was converted, and caching its type would let the next
  // such value through unconverted.
  if (check == kKrScriptCheckPassed && r_checked == value && value != kKrNull &&
      KrValueGetTypeCode(value) != kKrValueTypeCodeForeignValue)
    KrValueAssign(x_passing, value_type);
  return check;
}

bool KrScriptHandlerPlanOf(KrScriptModule *module, KrScriptHandlerDefinition *handler,
                           const KrScriptHandlerPlan *&r_plan) {
  // Built on first use and then shared; r_plan is borrowed from the handler and must not be freed
  // by the caller.
  if (handler->plan != nullptr) {
    r_plan = handler->plan;
    return true;
  }
  __KrTypeInfo *signature = KrScriptHandlerSignature(module, handler);
  const uint32_t parameters = KrHandlerTypeInfoGetParameterCount(signature);
  const uint32_t typed = parameters + handler->local_type_count;
  KrScriptHandlerPlan *plan;
  if (!KrMemoryNew(plan)) return false;
  *plan = {parameters, typed, true, nullptr, nullptr, nullptr};
  // The extra slot at index typed is for the return value: with 2 parameters and 3 locals, indices
  // 0 to 4 are registers and 5 is the result.
  if (!KrMemoryNewArray(parameters, plan->modes) || !KrMemoryNewArray(typed + 1, plan->types) ||
      !KrMemoryNewArray(typed + 1, plan->passing)) {
    KrScriptFreeHandlerPlan(plan);
    return false;
  }
  // all_in stays true for a handler without parameters and turns false for good at the first one
  // with another mode.
  for (uint32_t i = 0; i < parameters; ++i) {
    plan->modes[i] = KrHandlerTypeInfoGetParameterMode(signature, i);
    plan->all_in = plan->all_in && plan->modes[i] == kKrHandlerTypeFieldModeIn;
  }
  for (uint32_t reg = 0; reg < typed; ++reg) plan->types[reg] = KrScriptModuleRegisterType(module, handler, reg);
  plan->types[typed] = KrHandlerTypeInfoGetReturnType(signature);
  // Attached only once complete, so a failed allocation leaves the handler without a plan and a
  // later call starts afresh.
  handler->plan = plan;
  r_plan = plan;
  return true;
}

void KrScriptFreeHandlerPlan(KrScriptHandlerPlan *plan) {
  if (plan == nullptr) return;
  // The arrays may be missing when building stopped halfway. The bound is inclusive to cover the
  // return slot. Only the passing types are released, as KrValueAssign took references to them;
  // the entries of types are borrowed.
  if (plan->passing != nullptr)
    for (uint32_t i = 0; i <= plan->first_temporary; ++i) KrValueRelease(plan->passing[i]);
  KrMemoryDeleteArray(plan->modes);
  KrMemoryDeleteArray(plan->types);
  KrMemoryDeleteArray(plan->passing);
  KrMemoryDelete(plan);
}
