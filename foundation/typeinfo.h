// Type information: immutable, interned descriptions of types. Named types are
// bound after creation so that modules can refer to each other's types first.
#pragma once

#include "foundation/value.h"

// Gives callers the kinds, field records and functions for building typeinfos, binding names to
// them and asking how they relate. Kinds share their number space with the value type codes, since
// KrBuiltinTypeInfoCreate takes those codes as kinds. The usual path is to create a type, bind it
// if it is named, then pass it to KrTypeInfoResolve or KrTypeInfoConforms. Creators return false
// on failure and write their result only on success. KrTypeInfoInitialize must come first, as it
// fills the globals that conformance compares with.
enum KrTypeInfoKind : uint32_t {
  kKrTypeInfoKindCustom = 10,
  kKrTypeInfoKindRecord = 11,
  kKrTypeInfoKindHandler = 12,
  kKrTypeInfoKindError = 14,
  kKrTypeInfoKindForeign = 251,
  kKrTypeInfoKindOptional = 252,
  kKrTypeInfoKindAlias = 253,
  kKrTypeInfoKindNamed = 254,
  kKrTypeInfoKindAny = 255,
};

// An array passed with a negative count must end in an entry whose name is null.
struct KrRecordTypeFieldInfo {
  __KrName *name;
  __KrTypeInfo *type;
};

// Two handlers need equal modes, parameter by parameter, to conform.
enum KrHandlerTypeFieldMode : uint32_t {
  kKrHandlerTypeFieldModeIn = 0,
  kKrHandlerTypeFieldModeOut = 1,
  kKrHandlerTypeFieldModeInOut = 2,
  // Marks a variadic tail; accepted only as the last entry given to handler creation.
  kKrHandlerTypeFieldModeVariadic = 3,
};

// Here a null type, not a null name, ends an array passed with a negative count.
struct KrHandlerTypeFieldInfo {
  __KrTypeInfo *type;
  KrHandlerTypeFieldMode mode;
};

// The first bit above the kind: 1u << 8 is 256, which leaves the values 0 to 255 untouched. Both
// flags are part of a handler's identity when it is interned.
constexpr uint32_t kKrTypeInfoFlagForeignHandler = 1u << 8;
constexpr uint32_t kKrTypeInfoFlagVariadicHandler = 1u << 9;

// What is left of a typeinfo once aliases and optionals are stripped. With a name, type is what
// the name is bound to; without one, named_type is null and type is the typeinfo itself. The
// pointers are borrowed, so the source typeinfo must stay alive.
struct KrResolvedTypeInfo {
  bool is_optional;
  __KrTypeInfo *named_type;
  __KrTypeInfo *type;
};

// These are named typeinfos, so compare them with a resolved named_type and not with type.
extern __KrTypeInfo *kKrNullTypeInfo;
extern __KrTypeInfo *kKrBooleanTypeInfo;
extern __KrTypeInfo *kKrNumberTypeInfo;
extern __KrTypeInfo *kKrStringTypeInfo;
extern __KrTypeInfo *kKrNameTypeInfo;
extern __KrTypeInfo *kKrDataTypeInfo;
extern __KrTypeInfo *kKrArrayTypeInfo;
extern __KrTypeInfo *kKrListTypeInfo;
extern __KrTypeInfo *kKrSetTypeInfo;
extern __KrTypeInfo *kKrProperListTypeInfo;
extern __KrTypeInfo *kKrAnyTypeInfo;

__KrTypeInfo *KrNullTypeInfo();
__KrTypeInfo *KrBooleanTypeInfo();
__KrTypeInfo *KrNumberTypeInfo();
__KrTypeInfo *KrStringTypeInfo();
__KrTypeInfo *KrNameTypeInfo();
__KrTypeInfo *KrDataTypeInfo();
__KrTypeInfo *KrArrayTypeInfo();
__KrTypeInfo *KrListTypeInfo();
__KrTypeInfo *KrSetTypeInfo();
__KrTypeInfo *KrProperListTypeInfo();
__KrTypeInfo *KrAnyTypeInfo();

// Creation; every result is interned.
[[nodiscard]] bool KrBuiltinTypeInfoCreate(uint32_t kind, __KrTypeInfo *&r_typeinfo);
[[nodiscard]] bool KrAliasTypeInfoCreate(__KrName *name, __KrTypeInfo *target, __KrTypeInfo *&r_typeinfo);
[[nodiscard]] bool KrNamedTypeInfoCreate(__KrName *name, __KrTypeInfo *&r_typeinfo);
// An optional base comes back as itself, with a reference for the caller.
[[nodiscard]] bool KrOptionalTypeInfoCreate(__KrTypeInfo *base, __KrTypeInfo *&r_typeinfo);
[[nodiscard]] bool KrCustomTypeInfoCreate(__KrTypeInfo *base, const KrValueCustomCallbacks *callbacks,
                                          __KrTypeInfo *&r_typeinfo);
[[nodiscard]] bool KrRecordTypeInfoCreate(const KrRecordTypeFieldInfo *fields, int32_t count,
                                          __KrTypeInfo *&r_typeinfo);
[[nodiscard]] bool KrHandlerTypeInfoCreate(const KrHandlerTypeFieldInfo *parameters, int32_t count,
                                           __KrTypeInfo *return_type, __KrTypeInfo *&r_typeinfo);
[[nodiscard]] bool KrForeignHandlerTypeInfoCreate(const KrHandlerTypeFieldInfo *parameters, int32_t count,
                                                  __KrTypeInfo *return_type, __KrTypeInfo *&r_typeinfo);
[[nodiscard]] bool KrErrorTypeInfoCreate(__KrName *domain, __KrString *message, __KrTypeInfo *&r_typeinfo);
[[nodiscard]] bool KrNamedErrorTypeInfoCreate(__KrName *name, __KrName *domain, __KrString *message,
                                              __KrTypeInfo *&r_typeinfo);
[[nodiscard]] bool KrNamedCustomTypeInfoCreate(__KrName *name, __KrTypeInfo *base,
                                               const KrValueCustomCallbacks *callbacks, __KrTypeInfo *&r_typeinfo);

// Kind tests; they do not look through names.
uint32_t KrTypeInfoGetKind(__KrTypeInfo *typeinfo);
[[nodiscard]] bool KrTypeInfoIsAlias(__KrTypeInfo *typeinfo);
[[nodiscard]] bool KrTypeInfoIsNamed(__KrTypeInfo *typeinfo);
[[nodiscard]] bool KrTypeInfoIsOptional(__KrTypeInfo *typeinfo);
[[nodiscard]] bool KrTypeInfoIsRecord(__KrTypeInfo *typeinfo);
[[nodiscard]] bool KrTypeInfoIsHandler(__KrTypeInfo *typeinfo);
[[nodiscard]] bool KrTypeInfoIsError(__KrTypeInfo *typeinfo);
[[nodiscard]] bool KrTypeInfoIsForeign(__KrTypeInfo *typeinfo);
[[nodiscard]] bool KrTypeInfoIsCustom(__KrTypeInfo *typeinfo);

// Accessors; all answer borrowed values.
__KrTypeInfo *KrTypeInfoGetBoundOrSelf(__KrTypeInfo *typeinfo);
__KrName *KrNamedTypeInfoGetName(__KrTypeInfo *typeinfo);
// Needs a named typeinfo; the kind is not tested.
[[nodiscard]] bool KrNamedTypeInfoIsBound(__KrTypeInfo *typeinfo);
__KrTypeInfo *KrNamedTypeInfoGetBoundTypeInfo(__KrTypeInfo *typeinfo);
__KrName *KrAliasTypeInfoGetName(__KrTypeInfo *typeinfo);
__KrTypeInfo *KrAliasTypeInfoGetTarget(__KrTypeInfo *typeinfo);
__KrTypeInfo *KrOptionalTypeInfoGetBaseTypeInfo(__KrTypeInfo *typeinfo);
// From here to the end of the group, a bound name is accepted in place of the type it stands for.
const KrValueCustomCallbacks *KrCustomTypeInfoGetCallbacks(__KrTypeInfo *typeinfo);
__KrTypeInfo *KrCustomTypeInfoGetBaseTypeInfo(__KrTypeInfo *typeinfo);
uint32_t KrRecordTypeInfoGetFieldCount(__KrTypeInfo *typeinfo);
__KrName *KrRecordTypeInfoGetFieldName(__KrTypeInfo *typeinfo, uint32_t index);
__KrTypeInfo *KrRecordTypeInfoGetFieldType(__KrTypeInfo *typeinfo, uint32_t index);
[[nodiscard]] bool KrHandlerTypeInfoIsForeign(__KrTypeInfo *typeinfo);
[[nodiscard]] bool KrHandlerTypeInfoIsVariadic(__KrTypeInfo *typeinfo);
__KrTypeInfo *KrHandlerTypeInfoGetReturnType(__KrTypeInfo *typeinfo);
uint32_t KrHandlerTypeInfoGetParameterCount(__KrTypeInfo *typeinfo);
KrHandlerTypeFieldMode KrHandlerTypeInfoGetParameterMode(__KrTypeInfo *typeinfo, uint32_t index);
__KrTypeInfo *KrHandlerTypeInfoGetParameterType(__KrTypeInfo *typeinfo, uint32_t index);
__KrName *KrErrorTypeInfoGetDomain(__KrTypeInfo *typeinfo);
__KrString *KrErrorTypeInfoGetMessage(__KrTypeInfo *typeinfo);

// Binding of named typeinfos.
[[nodiscard]] bool KrNamedTypeInfoBind(__KrTypeInfo *named, __KrTypeInfo *typeinfo);
// Needed before a bound name can be given another type.
[[nodiscard]] bool KrNamedTypeInfoUnbind(__KrTypeInfo *named);
[[nodiscard]] bool KrNamedTypeInfoResolve(__KrTypeInfo *named, __KrTypeInfo *&r_bound);

// Questions.
[[nodiscard]] bool KrTypeInfoResolve(__KrTypeInfo *typeinfo, KrResolvedTypeInfo &r_resolved);
// The order of arguments matters: number conforms to any, but any does not conform to number.
[[nodiscard]] bool KrTypeInfoConforms(__KrTypeInfo *source, __KrTypeInfo *target);
// For callers that have resolved both sides already. Handler parts are still resolved on the way.
[[nodiscard]] bool KrResolvedTypeInfoConforms(const KrResolvedTypeInfo &source, const KrResolvedTypeInfo &target);
// Answers a null pointer when the type has no default or a name on the way is unbound.
__KrValue *KrTypeInfoGetDefault(__KrTypeInfo *typeinfo);

[[nodiscard]] bool KrTypeInfoInitialize();
void KrTypeInfoFinalize();
