// Making a module usable: its dependencies first (a module met again on the
// way is a cycle), its imports resolved against their exports, its type table
// turned into type descriptions in table order, and its code validated. A
// failure leaves the module loaded and not usable, to be tried again.
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "script/bytecode.h"
#include "script/instance.h"
#include "script/registry-private.h"
#include "script/registry.h"

namespace {

using ForeignTypeGetter = __KrTypeInfo *(*)();
using ForeignTypeConstructor = bool (*)(__KrString *argument, __KrTypeInfo *&r_type);

// Hands back the throw's own result, so a caller can write return Malformed(module), or put it
// after || to report and fail in one expression.
bool Malformed(KrScriptModule *module) {
  return KrErrorThrowGenericWithMessage(KrSTR("%{name} is not valid - malformed bytecode"), "name",
                                        KrScriptModuleName(module), nullptr);
}

// The three trailing arguments stay null for messages that do not mention %{definition},
// %{expected} or %{actual}.
bool NotUsable(KrScriptModule *module, __KrString *message, KrScriptDependency &dependency,
               __KrName *definition = nullptr, __KrString *expected = nullptr, __KrString *actual = nullptr) {
  return KrErrorThrowGenericWithMessage(message, "name", KrScriptModuleName(module), "dependency",
                                        dependency.name, "definition", definition, "expected", expected, "actual",
                                        actual, nullptr);
}

bool NotFound(KrScriptModule *module, KrScriptDependency &dependency, KrScriptImportedDefinition &import) {
  return NotUsable(module, KrSTR("%{name} not usable - %{dependency}.%{definition} not found"), dependency,
                   import.name);
}

// The target must have been made usable first, since a re-export is followed through the target's
// own resolved imports. The import is written only at the end, so a failure leaves it as it was.
bool ResolveImport(KrScriptModule *module, KrScriptDependency &dependency, KrScriptModule *target,
                   KrScriptImportedDefinition &import) {
  KrScriptDefinition *definition;
  KrScriptModule *holder = target;
  if (!KrScriptModuleLookupDefinition(target, import.name, definition))
    return NotFound(module, dependency, import);
  // A re-export stands for what it resolved to, one level deep.
  if (definition->kind == kKrScriptDefinitionKindExternal) {
    // Say A imports x from B, and B's x is an external definition with index 2: then B's
    // imported_definitions[2] tells where x really lives. B's imports went through this same
    // function, so what they hold is never external itself, and one step is enough however long
    // the chain.
    uint32_t index = reinterpret_cast<KrScriptExternalDefinition *>(definition)->index;
    KrScriptImportedDefinition *again =
        index < target->record.imported_definition_count ? &target->record.imported_definitions[index] : nullptr;
    // An index past the target's import table and an import that was never resolved are both
    // reported as not found.
    if (again == nullptr || again->resolved_definition == nullptr)
      return NotFound(module, dependency, import);
    // The holder moves along with the definition: ImportedType later searches the holder's tables,
    // and the definition is not in the target's.
    holder = again->resolved_module;
    definition = again->resolved_definition;
  }
  // A handler import also accepts a foreign handler, but an import of a foreign handler does not
  // accept a plain one. The kind compared is that of the definition behind a re-export, not
  // external.
  const bool matches = definition->kind == import.kind || (import.kind == kKrScriptDefinitionKindHandler &&
                                                           definition->kind == kKrScriptDefinitionKindForeignHandler);
  if (!matches)
    return NotUsable(module,
                     KrSTR("%{name} not usable - %{dependency}.%{definition} expected to be %{expected}, but is "
                           "%{actual}"),
                     dependency, import.name, KrScriptDefinitionKindName(import.kind),
                     KrScriptDefinitionKindName(definition->kind));
  import.resolved_module = holder;
  import.resolved_definition = definition;
  return true;
}

// Handles one dependency completely: find it, make it usable, resolve the imports that name it by
// this index, then give the module its own instance of it.
bool EnsureDependency(KrScriptModule *module, uint32_t index) {
  KrScriptModuleRecord &record = module->record;
  KrScriptDependency &dependency = record.dependencies[index];
  KrScriptModule *target;
  if (!KrScriptFindLoadedModule(dependency.name, target))
    return NotUsable(module, KrSTR("%{name} not usable - dependent module not found %{dependency}"), dependency);
  if (KrScriptIsModuleWidget(target))
    return NotUsable(module, KrSTR("%{name} not usable - depends on widget module %{dependency}"), dependency);
  // Recurses through the public entry point, whose flags catch a cycle. It has to come before the
  // imports, which read what the target resolved. The error raised in there is passed on
  // unchanged.
  if (!KrScriptEnsureModuleIsUsable(target)) return false;
  for (uint32_t i = 0; i < record.imported_definition_count; ++i)
    if (record.imported_definitions[i].module == index &&
        !ResolveImport(module, dependency, target, record.imported_definitions[i]))
      return false;
  KrScriptInstance *instance;
  // The new instance is made before the old one is dropped, so a failure keeps the instance of an
  // earlier attempt, and a repeated attempt replaces it.
  if (!KrScriptModuleNewInstance(target, instance)) return false;
  KrScriptInstanceDrop(dependency.instance);
  dependency.instance = instance;
  return true;
}

// The description of an earlier type entry, or null when the index does not
// name one: entries refer only backwards.
__KrTypeInfo *Earlier(KrScriptModule *module, uint32_t index, uint32_t before) {
  // MakeUsable fills the table in order, so entries below before are already described when this
  // is asked. Entry 3 may name 0 to 2; 3 itself gives null, which rules out a type that contains
  // itself. The pointer is borrowed from the table, not retained.
  return index < before ? module->record.types[index]->typeinfo : nullptr;
}

// The whole string as a decimal number.
bool ParseIndex(__KrString *binding, uint32_t &r_index) {
  uint32_t length = KrStringGetLength(binding);
  uint64_t value = 0;
  // Nine digits at most give 999999999, which fits 32 bits, so the cast below loses nothing.
  // Longer strings are refused even when leading zeros would keep the number small.
  if (length == 0 || length > 9) return false;
  for (uint32_t i = 0; i < length; ++i) {
    char16_t unit = KrStringGetCharAtIndex(binding, i);
    if (unit < u'0' || unit > u'9') return false;
    // "531" goes through 5, 53 and 531.
    value = value * 10 + (unit - u'0');
  }
  r_index = static_cast<uint32_t>(value);
  return true;
}

// A binding takes one of three forms: "symbol:argument" calls a constructor, a decimal number in a
// module with shims picks a shim, and the rest names a getter symbol. In each case r_type receives
// a reference that the caller owns.
bool ResolveForeignType(KrScriptModule *module, __KrString *binding, __KrTypeInfo *&r_type) {
  uint32_t colon;
  // Only the first colon splits, so "a:b:c" is the symbol "a" with the argument "b:c".
  if (KrStringFirstIndexOfChar(binding, u':', 0, kKrStringOptionCompareExact, colon)) {
    KrAutoValue<__KrString> symbol;
    KrAutoValue<__KrString> argument;
    // Ranges are an offset and a length: "ab:cd" has its colon at 2 and length 5, giving {0, 2}
    // and {3, 2}. A colon at the very end gives an empty argument.
    if (!KrStringCopySubstring(binding, {0, colon}, symbol.out()) ||
        !KrStringCopySubstring(binding, {colon + 1, KrStringGetLength(binding) - colon - 1}, argument.out()))
      return false;
    auto constructor = reinterpret_cast<ForeignTypeConstructor>(KrScriptLookupSelfSymbol(symbol.get()));
    if (constructor == nullptr)
      return KrErrorThrowGenericWithMessage(
          KrSTR("%{name} not usable - unable to resolve foreign type constructor '%{type}'"), "name",
          KrScriptModuleName(module), "type", binding, nullptr);
    return constructor(argument.get(), r_type);
  }
  uint32_t index;
  __KrTypeInfo *type = nullptr;
  // Without a shim table a string of digits is looked up as a symbol like any other; with one, a
  // binding that is not a number still falls through to the symbol lookup.
  if (module->shims != nullptr && ParseIndex(binding, index)) {
    // The shim writes the getter's result through its first parameter; a getter takes no
    // arguments, hence the null array. An entry without a function leaves type null, to be refused
    // below.
    if (KrScriptBuiltinShim shim = KrScriptModuleShim(module, index)) shim(&type, nullptr);
  } else if (auto getter = reinterpret_cast<ForeignTypeGetter>(KrScriptLookupSelfSymbol(binding))) {
    type = getter();
  }
  // A getter that answers no type resolves nothing either.
  if (type == nullptr)
    return KrErrorThrowGenericWithMessage(KrSTR("%{name} not usable - unable to resolve foreign type '%{type}'"),
                                          "name", KrScriptModuleName(module), "type", binding, nullptr);
  // What a getter or shim answers is borrowed, so it is retained here; the constructor path above
  // hands over its result as it is.
  r_type = KrValueRetain(type);
  return true;
}

// The name is borrowed from the record and set only when the answer is true. If a definition is
// exported under several names, the first export wins.
bool IsExported(KrScriptModule *module, uint32_t definition, __KrName *&r_name) {
  const KrScriptModuleRecord &record = module->record;
  for (uint32_t i = 0; i < record.exported_definition_count; ++i)
    if (record.exported_definitions[i].index == definition) {
      r_name = record.exported_definitions[i].name;
      return true;
    }
  return false;
}

// The description an imported type resolved to: the defining module's entry
// for that type definition.
__KrTypeInfo *ImportedType(const KrScriptImportedDefinition &import) {
  const KrScriptModuleRecord &record = import.resolved_module->record;
  // The index counts in the holder's definition table, so it can be compared with that module's
  // type entries and not with the importing module's.
  uint32_t index = KrScriptModuleDefinitionIndex(import.resolved_module, import.resolved_definition);
  for (uint32_t i = 0; i < record.type_count; ++i)
    if (record.types[i]->kind == kKrScriptTypeKindDefined &&
        reinterpret_cast<KrScriptDefinedType *>(record.types[i])->index == index)
      return record.types[i]->typeinfo;
  return nullptr;
}

// An external definition shares the description its defining module made. A type definition of
// this module gets an alias or a named type over the entry it refers to. Other kinds are
// malformed.
bool ResolveDefinedType(KrScriptModule *module, uint32_t index, uint32_t before, __KrTypeInfo *&r_type) {
  const KrScriptModuleRecord &record = module->record;
  if (index >= record.definition_count) return Malformed(module);
  KrScriptDefinition *definition = record.definitions[index];
  if (definition->kind == kKrScriptDefinitionKindExternal) {
    uint32_t import = reinterpret_cast<KrScriptExternalDefinition *>(definition)->index;
    if (import >= record.imported_definition_count) return Malformed(module);
    const KrScriptImportedDefinition &imported = record.imported_definitions[import];
    __KrTypeInfo *type = imported.resolved_definition != nullptr ? ImportedType(imported) : nullptr;
    if (type == nullptr) return Malformed(module);
    r_type = KrValueRetain(type);
    return true;
  }
  if (definition->kind != kKrScriptDefinitionKindType) return Malformed(module);
  __KrTypeInfo *target = Earlier(module, reinterpret_cast<KrScriptTypedDefinition *>(definition)->type, before);
  if (target == nullptr) return Malformed(module);
  __KrName *exported;
  // A type that is not exported has no public name, so it becomes an alias with the empty name.
  if (!IsExported(module, index, exported)) return KrAliasTypeInfoCreate(kKrEmptyName, target, r_type);
  KrAutoValue<__KrString> text;
  KrAutoValue<__KrName> name;
  // The exported name is used, not the definition's own: Thing exported from com.example.Shapes
  // becomes com.example.Shapes.Thing.
  if (!KrStringFormat(text.out(), "%@.%@", KrNameGetString(KrScriptModuleName(module)), KrNameGetString(exported)) ||
      !KrNameCreate(text.get(), name.out()))
    return false;
  // A target that is already an alias, a named type or an optional is only aliased under the new
  // name; other targets get a named type of their own, bound to them.
  if (KrTypeInfoIsAlias(target) || KrTypeInfoIsNamed(target) || KrTypeInfoIsOptional(target))
    return KrAliasTypeInfoCreate(name.get(), target, r_type);
  KrAutoValue<__KrTypeInfo> named;
  if (!KrNamedTypeInfoCreate(name.get(), named.out())) return false;
  // The same name met again (a module loaded anew) is bound already.
  if (!KrNamedTypeInfoIsBound(named.get()) && !KrNamedTypeInfoBind(named.get(), target)) return false;
  r_type = named.take();
  return true;
}

bool ResolveHandlerType(KrScriptModule *module, const KrScriptHandlerType &entry, uint32_t before,
                        __KrTypeInfo *&r_type) {
  __KrTypeInfo *return_type = Earlier(module, entry.return_type, before);
  if (return_type == nullptr) return Malformed(module);
  KrHandlerTypeFieldInfo *parameters;
  if (!KrMemoryNewArray(entry.parameter_count, parameters)) return false;
  bool ok = true;
  // Failures in the loop set ok instead of returning, so the scratch array is freed on every path
  // below.
  for (uint32_t i = 0; ok && i < entry.parameter_count; ++i) {
    parameters[i].type = Earlier(module, entry.parameters[i].type, before);
    uint32_t mode = entry.parameters[i].mode;
    // The mode is unsigned, so one upper bound covers the range; a value beyond variadic is read
    // as in, not refused.
    parameters[i].mode = mode <= kKrHandlerTypeFieldModeVariadic ? static_cast<KrHandlerTypeFieldMode>(mode)
                                                                 : kKrHandlerTypeFieldModeIn;
    ok = parameters[i].type != nullptr || Malformed(module);
  }
  const auto count = static_cast<int32_t>(entry.parameter_count);
  // Both handler kinds share one entry layout and differ only in which description is created.
  ok = ok && (entry.base.kind == kKrScriptTypeKindForeignHandler
                  ? KrForeignHandlerTypeInfoCreate(parameters, count, return_type, r_type)
                  : KrHandlerTypeInfoCreate(parameters, count, return_type, r_type));
  KrMemoryDeleteArray(parameters);
  return ok;
}

// Works like ResolveHandlerType: fields keep their table order, each type must be an earlier
// entry, and the scratch array is freed on success and failure alike.
bool ResolveRecordType(KrScriptModule *module, const KrScriptRecordType &entry, uint32_t before,
                       __KrTypeInfo *&r_type) {
  KrRecordTypeFieldInfo *fields;
  if (!KrMemoryNewArray(entry.field_count, fields)) return false;
  bool ok = true;
  for (uint32_t i = 0; ok && i < entry.field_count; ++i) {
    fields[i] = {entry.fields[i].name, Earlier(module, entry.fields[i].type, before)};
    ok = fields[i].type != nullptr || Malformed(module);
  }
  ok = ok && KrRecordTypeInfoCreate(fields, static_cast<int32_t>(entry.field_count), r_type);
  KrMemoryDeleteArray(fields);
  return ok;
}

// The kind decides which structure the entry is read as. The entry's own index is passed on as the
// bound for Earlier, so it can refer only to entries before it.
bool ResolveType(KrScriptModule *module, uint32_t index, __KrTypeInfo *&r_type) {
  KrScriptType *entry = module->record.types[index];
  switch (entry->kind) {
    case kKrScriptTypeKindDefined:
      return ResolveDefinedType(module, reinterpret_cast<KrScriptDefinedType *>(entry)->index, index, r_type);
    case kKrScriptTypeKindForeign:
      return ResolveForeignType(module, reinterpret_cast<KrScriptForeignType *>(entry)->binding, r_type);
    case kKrScriptTypeKindOptional: {
      __KrTypeInfo *base = Earlier(module, reinterpret_cast<KrScriptOptionalType *>(entry)->type, index);
      return base != nullptr ? KrOptionalTypeInfoCreate(base, r_type) : Malformed(module);
    }
    case kKrScriptTypeKindRecord:
      return ResolveRecordType(module, *reinterpret_cast<KrScriptRecordType *>(entry), index, r_type);
    default: return ResolveHandlerType(module, *reinterpret_cast<KrScriptHandlerType *>(entry), index, r_type);
  }
}

// The order matters: types may refer to imported ones, and these need the dependencies resolved.
// Nothing is undone on failure; a later attempt runs every step again and overwrites the results.
bool MakeUsable(KrScriptModule *module) {
  KrScriptModuleRecord &record = module->record;
  for (uint32_t i = 0; i < record.dependency_count; ++i)
    if (!EnsureDependency(module, i)) return false;
  // An import naming no dependency would be left unresolved for the code that uses it.
  for (uint32_t i = 0; i < record.imported_definition_count; ++i)
    if (record.imported_definitions[i].resolved_definition == nullptr) return Malformed(module);
  // Null unless callbacks were attached, as for built-in modules. It runs before the type table,
  // whose shims call native code, and runs again if a later step fails and the module is retried.
  if (module->builtin_initialize != nullptr && !module->builtin_initialize()) return false;
  for (uint32_t i = 0; i < record.type_count; ++i) {
    KrAutoValue<__KrTypeInfo> type;
    if (!ResolveType(module, i, type.out())) return false;
    // Stored before the next entry is resolved, because that entry may read it through Earlier. It
    // also replaces a description left by a failed attempt.
    KrValueAssign(record.types[i]->typeinfo, type.get());
  }
  return KrScriptValidateModule(module);
}

// Indexed by the kind's number, so the order must follow the kind constants. Each entry is a
// function, so its string is asked for only when a message needs it.
__KrString *(*const kKindWords[])() = {
    [] { return KrSTR("unknown"); },  [] { return KrSTR("external"); }, [] { return KrSTR("type"); },
    [] { return KrSTR("constant"); }, [] { return KrSTR("variable"); }, [] { return KrSTR("handler"); },
    [] { return KrSTR("handler"); },  [] { return KrSTR("property"); }, [] { return KrSTR("event"); },
    [] { return KrSTR("syntax"); },   [] { return KrSTR("group"); }};

}  // namespace

__KrString *KrScriptDefinitionKindName(uint32_t kind) {
  // A kind past the end of the table takes entry 0, "unknown", instead of reading beyond it.
  return kKindWords[kind < sizeof kKindWords / sizeof kKindWords[0] ? kind : 0]();
}

// Once a module is usable this returns at once, so a dependency shared by several modules is
// worked through only once.
bool KrScriptEnsureModuleIsUsable(KrScriptModule *module) {
  if ((module->flags & kKrScriptModuleFlagUsable) != 0) return true;
  if ((module->flags & kKrScriptModuleFlagEnsuring) != 0)
    return KrErrorThrowGeneric(KrSTR("cyclic module dependency"));
  // Marks the module as in progress. If A depends on B and B on A, the call for B comes back to A,
  // finds this flag and fails instead of recursing without end.
  module->flags |= kKrScriptModuleFlagEnsuring;
  const bool usable = MakeUsable(module);
  // Cleared on success and failure alike; left set after a failure, it would make the next attempt
  // report a cycle that is not there.
  module->flags &= ~kKrScriptModuleFlagEnsuring;
  if (usable) module->flags |= kKrScriptModuleFlagUsable;
  return usable;
}
