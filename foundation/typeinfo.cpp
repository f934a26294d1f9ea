// Type information: builtin, named, alias, optional, custom and error types,
// interned through the value core so that equal typeinfos are one cell.
#include "foundation/typeinfo.h"

#include <cstring>

#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/foreign-private.h"
#include "foundation/foreign.h"
#include "foundation/hash.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"
#include "foundation/set.h"
#include "foundation/string.h"
#include "foundation/value-private.h"

// Builds typeinfo cells, interns them, and answers how types resolve and conform. A creator makes
// a cell, retains its parts into the union member for its kind, and passes it to Publish, which
// swaps it for the interned cell. The value core reaches back in through kKrTypeInfoValueKind,
// whose hash and equality decide what counts as the same type. Names are bound in a separate step,
// so KrTypeInfoResolve strips aliases, optionals and names before KrResolvedTypeInfoConforms
// compares. KrTypeInfoInitialize must run first, as conformance compares against the global slots
// it fills.
__KrTypeInfo *kKrNullTypeInfo = nullptr;
__KrTypeInfo *kKrBooleanTypeInfo = nullptr;
__KrTypeInfo *kKrNumberTypeInfo = nullptr;
__KrTypeInfo *kKrStringTypeInfo = nullptr;
__KrTypeInfo *kKrNameTypeInfo = nullptr;
__KrTypeInfo *kKrDataTypeInfo = nullptr;
__KrTypeInfo *kKrArrayTypeInfo = nullptr;
__KrTypeInfo *kKrListTypeInfo = nullptr;
__KrTypeInfo *kKrSetTypeInfo = nullptr;
__KrTypeInfo *kKrProperListTypeInfo = nullptr;
__KrTypeInfo *kKrAnyTypeInfo = nullptr;

// These read the slot at the time of the call, so they answer null before KrTypeInfoInitialize and
// after KrTypeInfoFinalize.
__KrTypeInfo *KrNullTypeInfo() { return kKrNullTypeInfo; }
__KrTypeInfo *KrBooleanTypeInfo() { return kKrBooleanTypeInfo; }
__KrTypeInfo *KrNumberTypeInfo() { return kKrNumberTypeInfo; }
__KrTypeInfo *KrStringTypeInfo() { return kKrStringTypeInfo; }
__KrTypeInfo *KrNameTypeInfo() { return kKrNameTypeInfo; }
__KrTypeInfo *KrDataTypeInfo() { return kKrDataTypeInfo; }
__KrTypeInfo *KrArrayTypeInfo() { return kKrArrayTypeInfo; }
__KrTypeInfo *KrListTypeInfo() { return kKrListTypeInfo; }
__KrTypeInfo *KrSetTypeInfo() { return kKrSetTypeInfo; }
__KrTypeInfo *KrProperListTypeInfo() { return kKrProperListTypeInfo; }
__KrTypeInfo *KrAnyTypeInfo() { return kKrAnyTypeInfo; }

namespace {

// The low eight bits of a cell's flags hold its kind, so a kind can be at most 255, the value of
// kKrTypeInfoKindAny.
constexpr uint32_t kKindMask = 0xFFu;

// Every kind shares one cell size, so a typeinfo never grows.
struct TypeInfoCell : __KrTypeInfo {
  // The kind in the flags tells which member is live; nothing else records it. Reading another
  // member reinterprets the same bytes, so the kind must be known before a member is touched.
  union {
    struct {
      KrRecordTypeFieldInfo *fields;
      uint32_t count;
    } record;
    struct {
      KrHandlerTypeFieldInfo *parameters;
      // Leaves out a trailing variadic marker, which CreateHandler turns into a flag.
      uint32_t count;
      __KrTypeInfo *return_type;
      // Native call descriptions, made on first use by foreign calls.
      void *argument_types;
      void *layouts;
    } handler;
    struct {
      // Copied from the caller's table, so that table need not outlive the cell.
      KrValueCustomCallbacks callbacks;
      __KrTypeInfo *base;
    } custom;
    struct {
      __KrName *domain;
      __KrString *message;
    } error;
    struct {
      __KrTypeInfo *base;
    } optional;
    struct {
      __KrName *name;
      __KrTypeInfo *target;
    } alias;
    struct {
      __KrName *name;
      // Null until KrNamedTypeInfoBind. It takes no part in hash or equality, so binding a cell
      // that is already interned does not disturb its lookup.
      __KrTypeInfo *bound;
    } named;
  };
};

TypeInfoCell *Cell(__KrTypeInfo *typeinfo) { return static_cast<TypeInfoCell *>(typeinfo); }
TypeInfoCell *Cell(__KrValue *value) { return static_cast<TypeInfoCell *>(value); }

uint32_t Kind(const __KrValue *typeinfo) { return typeinfo->flags & kKindMask; }

// ORs the kind in, keeping any flag bits KrValueCreate has set. The creators rely on the payload
// starting zeroed: KrNamedTypeInfoCreate, for one, never writes bound, and KrRecordTypeInfoCreate
// may release the cell before its count is set.
bool CreateCell(uint32_t kind, TypeInfoCell *&r_cell) {
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeTypeInfo, sizeof(TypeInfoCell), value)) return false;
  value->flags |= kind & kKindMask;
  r_cell = Cell(value);
  return true;
}

// Trades a finished cell for the interned one equal to it, which may be an older cell. The
// contents must be complete by now, since the lookup hashes and compares them. The caller gives up
// the cell here: on failure it is released, so creators return this result without cleaning up.
bool Publish(TypeInfoCell *cell, __KrTypeInfo *&r_typeinfo) {
  __KrValue *unique;
  if (!KrValueInterAndRelease(cell, unique)) {
    KrValueRelease(cell);
    return false;
  }
  r_typeinfo = static_cast<__KrTypeInfo *>(unique);
  return true;
}

// Hashes the bytes of the pointer, not what it points at, so the value can differ from one run of
// the program to the next.
uint32_t HashIdentity(uint32_t hash, const void *pointer) {
  return KrHashBytesStream(hash, &pointer, sizeof(pointer));
}

// Gives back the references the creators retained for this kind. Builtin kinds and any hold none
// and fall to the default.
void DestroyTypeInfo(__KrValue *value) {
  TypeInfoCell *cell = Cell(value);
  switch (Kind(value)) {
    case kKrTypeInfoKindRecord:
      // Names and types go first, then the array that holds them; the other order would read freed
      // memory.
      for (uint32_t i = 0; i < cell->record.count; ++i) {
        KrValueRelease(cell->record.fields[i].name);
        KrValueRelease(cell->record.fields[i].type);
      }
      KrMemoryDeleteArray(cell->record.fields);
      break;
    case kKrTypeInfoKindHandler:
      for (uint32_t i = 0; i < cell->handler.count; ++i) KrValueRelease(cell->handler.parameters[i].type);
      KrMemoryDeleteArray(cell->handler.parameters);
      KrValueRelease(cell->handler.return_type);
      break;
    case kKrTypeInfoKindCustom:
      KrValueRelease(cell->custom.base);
      break;
    // The union has no foreign member, so the foreign module tears down that payload.
    case kKrTypeInfoKindForeign:
      KrForeignTypeInfoDestroy(static_cast<__KrTypeInfo *>(value));
      break;
    case kKrTypeInfoKindError:
      KrValueRelease(cell->error.domain);
      KrValueRelease(cell->error.message);
      break;
    case kKrTypeInfoKindOptional:
      KrValueRelease(cell->optional.base);
      break;
    case kKrTypeInfoKindAlias:
      KrValueRelease(cell->alias.name);
      KrValueRelease(cell->alias.target);
      break;
    case kKrTypeInfoKindNamed:
      KrValueRelease(cell->named.name);
      KrValueRelease(cell->named.bound);
      break;
    default:
      break;
  }
}

// Types are compared as pointers, which relies on them being interned. The two handler flags count
// as well: a foreign and a native handler with the same signature stay two types.
bool IsEqualHandler(TypeInfoCell *a, TypeInfoCell *b) {
  const uint32_t flags = kKrTypeInfoFlagForeignHandler | kKrTypeInfoFlagVariadicHandler;
  if ((a->flags & flags) != (b->flags & flags) || a->handler.count != b->handler.count ||
      a->handler.return_type != b->handler.return_type)
    return false;
  // The counts are known to be equal here, which lets one index run over both arrays.
  for (uint32_t i = 0; i < a->handler.count; ++i) {
    if (a->handler.parameters[i].type != b->handler.parameters[i].type ||
        a->handler.parameters[i].mode != b->handler.parameters[i].mode)
      return false;
  }
  return true;
}

// Decides which cells interning merges into one. The kinds must match first, since only then do
// both cells use the same union member.
bool IsEqualTypeInfo(__KrValue *value, __KrValue *other) {
  uint32_t kind = Kind(value);
  if (kind != Kind(other)) return false;
  TypeInfoCell *a = Cell(value);
  TypeInfoCell *b = Cell(other);
  switch (kind) {
    case kKrTypeInfoKindAlias:
      return a->alias.target == b->alias.target && !KrNameIsEmpty(a->alias.name) &&
             KrNameIsEqualToCaseless(a->alias.name, b->alias.name);
    // The bound type is not compared, so a name stands for one type whether or not it is bound
    // yet. Cells with empty names never match.
    case kKrTypeInfoKindNamed:
      return !KrNameIsEmpty(a->named.name) && !KrNameIsEmpty(b->named.name) &&
             KrNameIsEqualToCaseless(a->named.name, b->named.name);
    case kKrTypeInfoKindOptional:
      return a->optional.base == b->optional.base;
    case kKrTypeInfoKindError:
      return a->error.domain == b->error.domain && a->error.message == b->error.message;
    case kKrTypeInfoKindHandler:
      return IsEqualHandler(a, b);
    // Two cells of these kinds are never merged, so creating a record twice from the same fields
    // gives two types.
    case kKrTypeInfoKindCustom:
    case kKrTypeInfoKindRecord:
    case kKrTypeInfoKindForeign:
      return false;
    default:
      // Builtin kinds and any: one typeinfo per kind.
      return true;
  }
}

// Mixes the kind in first, so that cells of different kinds built on the same pointers tend to
// hash apart.
uint32_t HashTypeInfo(__KrValue *value) {
  uint32_t kind = Kind(value);
  uint32_t hash = KrHashBytesStream(0, &kind, sizeof(kind));
  TypeInfoCell *cell = Cell(value);
  switch (kind) {
    case kKrTypeInfoKindAlias:
      // An alias without a name is never shared, so it hashes its own identity.
      if (KrNameIsEmpty(cell->alias.name)) return HashIdentity(hash, value);
      return HashIdentity(HashIdentity(hash, cell->alias.name), cell->alias.target);
    case kKrTypeInfoKindNamed:
      return HashIdentity(hash, cell->named.name);
    case kKrTypeInfoKindOptional:
      return HashIdentity(hash, cell->optional.base);
    case kKrTypeInfoKindError:
      return HashIdentity(HashIdentity(hash, cell->error.domain), cell->error.message);
    case kKrTypeInfoKindRecord:
      hash = KrHashBytesStream(hash, &cell->record.count, sizeof(uint32_t));
      for (uint32_t i = 0; i < cell->record.count; ++i)
        hash = HashIdentity(HashIdentity(hash, cell->record.fields[i].name), cell->record.fields[i].type);
      return hash;
    // The foreign and variadic flags are left out: handlers that differ in those alone share a
    // hash and are told apart by IsEqualHandler.
    case kKrTypeInfoKindHandler:
      hash = HashIdentity(KrHashBytesStream(hash, &cell->handler.count, sizeof(uint32_t)), cell->handler.return_type);
      for (uint32_t i = 0; i < cell->handler.count; ++i) {
        hash = HashIdentity(hash, cell->handler.parameters[i].type);
        // The size fits because KrHandlerTypeFieldMode is declared over uint32_t.
        hash = KrHashBytesStream(hash, &cell->handler.parameters[i].mode, sizeof(uint32_t));
      }
      return hash;
    // Never equal to another cell, so the cell's own address can serve as its content.
    case kKrTypeInfoKindCustom:
    case kKrTypeInfoKindForeign:
      return HashIdentity(hash, value);
    default:
      return hash;
  }
}

bool DescribeTypeInfo(__KrValue *value, __KrString *&r_description) {
  __KrTypeInfo *typeinfo = static_cast<__KrTypeInfo *>(value);
  __KrString *prefix = KrTypeInfoIsOptional(typeinfo) ? KrSTR("optional ") : kKrEmptyString;
  if (KrTypeInfoIsNamed(typeinfo))
    return KrStringFormat(r_description, "<type: %@%@>", prefix, KrNameGetString(Cell(typeinfo)->named.name));
  KrAutoValue<__KrString> unnamed;
  if (!KrStringFormat(unnamed.out(), "unnamed[%p]", static_cast<void *>(value))) return false;
  return KrStringFormat(r_description, "<type: %@%@>", prefix, unnamed.get());
}

// One row of the startup table: the global to fill, the name to create, and the kind of the cell
// bound to that name.
struct BuiltinNamed {
  __KrTypeInfo **slot;
  const char *name;
  uint32_t kind;
};

// The slots receive the named typeinfo, not the builtin cell behind it. So
// KrTypeInfoIsNamed(kKrNumberTypeInfo) is true, and kKrValueTypeCodeNumber shows up only after
// looking through the binding. KrResolvedTypeInfoConforms depends on this when it compares
// named_type with a slot.
const BuiltinNamed kBuiltinNamed[] = {
    {&kKrNullTypeInfo, "brindlex.lang.undefined", kKrValueTypeCodeNull},
    {&kKrBooleanTypeInfo, "brindlex.lang.boolean", kKrValueTypeCodeBoolean},
    {&kKrNumberTypeInfo, "brindlex.lang.number", kKrValueTypeCodeNumber},
    {&kKrStringTypeInfo, "brindlex.lang.string", kKrValueTypeCodeString},
    {&kKrNameTypeInfo, "brindlex.lang.name", kKrValueTypeCodeName},
    {&kKrDataTypeInfo, "brindlex.lang.data", kKrValueTypeCodeData},
    {&kKrArrayTypeInfo, "brindlex.lang.array", kKrValueTypeCodeArray},
    {&kKrListTypeInfo, "brindlex.lang.stringlist", kKrValueTypeCodeList},
    {&kKrSetTypeInfo, "brindlex.lang.set", kKrValueTypeCodeSet},
    {&kKrProperListTypeInfo, "brindlex.lang.list", kKrValueTypeCodeProperList},
    {&kKrAnyTypeInfo, "brindlex.lang.any", kKrTypeInfoKindAny},
};

// Creates the unnamed typeinfo, then the named one of the name bound to it.
bool NameAndBind(__KrName *name, __KrTypeInfo *unnamed, __KrTypeInfo *&r_typeinfo) {
  KrAutoValue<__KrTypeInfo> held(unnamed);
  KrAutoValue<__KrTypeInfo> named;
  if (!KrNamedTypeInfoCreate(name, named.out())) return false;
  // Fails when the name is already bound, since KrNamedTypeInfoCreate may have returned an
  // existing cell. Creating a second named error under a name that is still bound therefore
  // throws.
  if (!KrNamedTypeInfoBind(named.get(), unnamed)) return false;
  // Written last, so a failure leaves r_typeinfo as it was. take() keeps the reference from being
  // released when named goes out of scope.
  r_typeinfo = named.take();
  return true;
}

}  // namespace

// The entries are matched by position, so their order must follow the members of KrValueKind.
const KrValueKind kKrTypeInfoValueKind = {DestroyTypeInfo, nullptr, IsEqualTypeInfo, HashTypeInfo, DescribeTypeInfo};

// The kind is the whole content, so repeated calls with one kind share a cell. It suits value type
// codes and kKrTypeInfoKindAny; other kinds need parts that are not filled in here.
bool KrBuiltinTypeInfoCreate(uint32_t kind, __KrTypeInfo *&r_typeinfo) {
  TypeInfoCell *cell;
  if (!CreateCell(kind, cell)) return false;
  return Publish(cell, r_typeinfo);
}

// The target is kept as given, so an alias may point at another alias; KrTypeInfoResolve follows
// the chain.
bool KrAliasTypeInfoCreate(__KrName *name, __KrTypeInfo *target, __KrTypeInfo *&r_typeinfo) {
  TypeInfoCell *cell;
  if (!CreateCell(kKrTypeInfoKindAlias, cell)) return false;
  cell->alias.name = KrValueRetain(name);
  cell->alias.target = KrValueRetain(target);
  return Publish(cell, r_typeinfo);
}

// May hand back an existing cell that already has a binding, so a caller cannot assume the result
// is unbound.
bool KrNamedTypeInfoCreate(__KrName *name, __KrTypeInfo *&r_typeinfo) {
  TypeInfoCell *cell;
  if (!CreateCell(kKrTypeInfoKindNamed, cell)) return false;
  cell->named.name = KrValueRetain(name);
  return Publish(cell, r_typeinfo);
}

bool KrOptionalTypeInfoCreate(__KrTypeInfo *base, __KrTypeInfo *&r_typeinfo) {
  // Optionals do not nest: an optional of optional number is the same cell as optional number. The
  // retain gives the caller a reference of its own, as the path through Publish does. An optional
  // behind a name or alias is not seen here and gets wrapped.
  if (KrTypeInfoIsOptional(base)) {
    r_typeinfo = KrValueRetain(base);
    return true;
  }
  TypeInfoCell *cell;
  if (!CreateCell(kKrTypeInfoKindOptional, cell)) return false;
  cell->optional.base = KrValueRetain(base);
  return Publish(cell, r_typeinfo);
}

// Each successful call makes a distinct type, even for the same base and callbacks, because custom
// cells never compare equal. callbacks is dereferenced and must not be null.
bool KrCustomTypeInfoCreate(__KrTypeInfo *base, const KrValueCustomCallbacks *callbacks, __KrTypeInfo *&r_typeinfo) {
  TypeInfoCell *cell;
  if (!CreateCell(kKrTypeInfoKindCustom, cell)) return false;
  cell->custom.callbacks = *callbacks;
  cell->custom.base = KrValueRetain(base);
  return Publish(cell, r_typeinfo);
}

// A negative count means the array ends with an entry whose name is null: entries a, b, null give
// n = 2. With a count of zero or more no terminator is looked for.
bool KrRecordTypeInfoCreate(const KrRecordTypeFieldInfo *fields, int32_t count, __KrTypeInfo *&r_typeinfo) {
  uint32_t n = 0;
  if (count < 0) {
    while (fields[n].name != nullptr) ++n;
  } else {
    n = static_cast<uint32_t>(count);
  }
  TypeInfoCell *cell;
  if (!CreateCell(kKrTypeInfoKindRecord, cell)) return false;
  // On failure the count is still 0, so destroying the cell releases no field entries.
  if (!KrMemoryNewArray(n, cell->record.fields)) {
    KrValueRelease(cell);
    return false;
  }
  for (uint32_t i = 0; i < n; ++i) {
    cell->record.fields[i] = {KrValueRetain(fields[i].name), KrValueRetain(fields[i].type)};
    // The count follows the filled entries, so it never covers one that has not been written.
    cell->record.count = i + 1;
  }
  return Publish(cell, r_typeinfo);
}

namespace {

// Shared by native and foreign creation, which differ in the flag they pass. A negative count
// means the list ends at the first entry with a null type.
bool CreateHandler(const KrHandlerTypeFieldInfo *parameters, int32_t count, __KrTypeInfo *return_type,
                   uint32_t flags, __KrTypeInfo *&r_typeinfo) {
  uint32_t n = 0;
  if (count < 0) {
    while (parameters[n].type != nullptr) ++n;
  } else {
    n = static_cast<uint32_t>(count);
  }
  // A variadic marker is allowed only as the last entry, and not as the first.
  for (uint32_t i = 0; i < n; ++i) {
    // With three entries, a marker at i = 2 has i + 1 == n and passes, while one at i = 1 is
    // refused. Checking before CreateCell leaves nothing to release on this path.
    if (parameters[i].mode == kKrHandlerTypeFieldModeVariadic && (i == 0 || i + 1 != n))
      return KrErrorThrowGeneric(KrSTR("Variadic parameter cannot be first, and must be last"));
  }
  // The marker becomes a flag and is dropped from the array: in, in, variadic is stored as two
  // parameters plus the variadic bit.
  if (n > 0 && parameters[n - 1].mode == kKrHandlerTypeFieldModeVariadic) {
    flags |= kKrTypeInfoFlagVariadicHandler;
    n -= 1;
  }
  TypeInfoCell *cell;
  if (!CreateCell(kKrTypeInfoKindHandler, cell)) return false;
  // Must happen before Publish, because equality reads these flags and the cell that comes back
  // may be shared.
  cell->flags |= flags;
  if (!KrMemoryNewArray(n, cell->handler.parameters)) {
    KrValueRelease(cell);
    return false;
  }
  for (uint32_t i = 0; i < n; ++i) {
    cell->handler.parameters[i] = {KrValueRetain(parameters[i].type), parameters[i].mode};
    cell->handler.count = i + 1;
  }
  cell->handler.return_type = KrValueRetain(return_type);
  return Publish(cell, r_typeinfo);
}

}  // namespace

bool KrHandlerTypeInfoCreate(const KrHandlerTypeFieldInfo *parameters, int32_t count, __KrTypeInfo *return_type,
                             __KrTypeInfo *&r_typeinfo) {
  return CreateHandler(parameters, count, return_type, 0, r_typeinfo);
}

bool KrForeignHandlerTypeInfoCreate(const KrHandlerTypeFieldInfo *parameters, int32_t count,
                                    __KrTypeInfo *return_type, __KrTypeInfo *&r_typeinfo) {
  return CreateHandler(parameters, count, return_type, kKrTypeInfoFlagForeignHandler, r_typeinfo);
}

// Domain and message are compared as pointers, so equal text held in two string cells gives two
// error types.
bool KrErrorTypeInfoCreate(__KrName *domain, __KrString *message, __KrTypeInfo *&r_typeinfo) {
  TypeInfoCell *cell;
  if (!CreateCell(kKrTypeInfoKindError, cell)) return false;
  cell->error.domain = KrValueRetain(domain);
  cell->error.message = KrValueRetain(message);
  return Publish(cell, r_typeinfo);
}

// The result is the named typeinfo; the error's parts are reached through its binding, as
// KrErrorTypeInfoGetDomain does.
bool KrNamedErrorTypeInfoCreate(__KrName *name, __KrName *domain, __KrString *message, __KrTypeInfo *&r_typeinfo) {
  __KrTypeInfo *unnamed;
  if (!KrErrorTypeInfoCreate(domain, message, unnamed)) return false;
  return NameAndBind(name, unnamed, r_typeinfo);
}

bool KrNamedCustomTypeInfoCreate(__KrName *name, __KrTypeInfo *base, const KrValueCustomCallbacks *callbacks,
                                 __KrTypeInfo *&r_typeinfo) {
  __KrTypeInfo *unnamed;
  if (!KrCustomTypeInfoCreate(base, callbacks, unnamed)) return false;
  return NameAndBind(name, unnamed, r_typeinfo);
}

uint32_t KrTypeInfoGetKind(__KrTypeInfo *typeinfo) { return Kind(typeinfo); }
bool KrTypeInfoIsAlias(__KrTypeInfo *typeinfo) { return Kind(typeinfo) == kKrTypeInfoKindAlias; }
bool KrTypeInfoIsNamed(__KrTypeInfo *typeinfo) { return Kind(typeinfo) == kKrTypeInfoKindNamed; }
bool KrTypeInfoIsOptional(__KrTypeInfo *typeinfo) { return Kind(typeinfo) == kKrTypeInfoKindOptional; }
bool KrTypeInfoIsRecord(__KrTypeInfo *typeinfo) { return Kind(typeinfo) == kKrTypeInfoKindRecord; }
bool KrTypeInfoIsHandler(__KrTypeInfo *typeinfo) { return Kind(typeinfo) == kKrTypeInfoKindHandler; }
bool KrTypeInfoIsError(__KrTypeInfo *typeinfo) { return Kind(typeinfo) == kKrTypeInfoKindError; }
bool KrTypeInfoIsForeign(__KrTypeInfo *typeinfo) { return Kind(typeinfo) == kKrTypeInfoKindForeign; }
bool KrTypeInfoIsCustom(__KrTypeInfo *typeinfo) { return Kind(typeinfo) == kKrTypeInfoKindCustom; }

// Looks through one name and no further: aliases, optionals and unbound names come back as they
// are. Accessors built on it accept a bound name in place of the type, but not an alias of it.
__KrTypeInfo *KrTypeInfoGetBoundOrSelf(__KrTypeInfo *typeinfo) {
  if (KrTypeInfoIsNamed(typeinfo) && Cell(typeinfo)->named.bound != nullptr) return Cell(typeinfo)->named.bound;
  return typeinfo;
}

// This group reads its union member without testing the kind, so the caller must know it. An alias
// passed to KrNamedTypeInfoIsBound, for example, would have its target read as the bound type.
__KrName *KrNamedTypeInfoGetName(__KrTypeInfo *typeinfo) { return Cell(typeinfo)->named.name; }
bool KrNamedTypeInfoIsBound(__KrTypeInfo *typeinfo) { return Cell(typeinfo)->named.bound != nullptr; }
__KrTypeInfo *KrNamedTypeInfoGetBoundTypeInfo(__KrTypeInfo *typeinfo) { return Cell(typeinfo)->named.bound; }
__KrName *KrAliasTypeInfoGetName(__KrTypeInfo *typeinfo) { return Cell(typeinfo)->alias.name; }
__KrTypeInfo *KrAliasTypeInfoGetTarget(__KrTypeInfo *typeinfo) { return Cell(typeinfo)->alias.target; }
__KrTypeInfo *KrOptionalTypeInfoGetBaseTypeInfo(__KrTypeInfo *typeinfo) { return Cell(typeinfo)->optional.base; }

// The pointer leads into the cell and is good only while the typeinfo lives. An unbound name must
// not be passed: it would come back as itself and the wrong union member would be read.
const KrValueCustomCallbacks *KrCustomTypeInfoGetCallbacks(__KrTypeInfo *typeinfo) {
  return &Cell(KrTypeInfoGetBoundOrSelf(typeinfo))->custom.callbacks;
}

// Answers the immediate base as given at creation, still a name if a name was given.
__KrTypeInfo *KrCustomTypeInfoGetBaseTypeInfo(__KrTypeInfo *typeinfo) {
  return Cell(KrTypeInfoGetBoundOrSelf(typeinfo))->custom.base;
}

uint32_t KrRecordTypeInfoGetFieldCount(__KrTypeInfo *typeinfo) {
  return Cell(KrTypeInfoGetBoundOrSelf(typeinfo))->record.count;
}

// The index is not checked; it must be below KrRecordTypeInfoGetFieldCount.
__KrName *KrRecordTypeInfoGetFieldName(__KrTypeInfo *typeinfo, uint32_t index) {
  return Cell(KrTypeInfoGetBoundOrSelf(typeinfo))->record.fields[index].name;
}

__KrTypeInfo *KrRecordTypeInfoGetFieldType(__KrTypeInfo *typeinfo, uint32_t index) {
  return Cell(KrTypeInfoGetBoundOrSelf(typeinfo))->record.fields[index].type;
}

bool KrHandlerTypeInfoIsForeign(__KrTypeInfo *typeinfo) {
  return (KrTypeInfoGetBoundOrSelf(typeinfo)->flags & kKrTypeInfoFlagForeignHandler) != 0;
}

// The flag is the one sign of a variadic tail, since the parameter count does not include it.
bool KrHandlerTypeInfoIsVariadic(__KrTypeInfo *typeinfo) {
  return (KrTypeInfoGetBoundOrSelf(typeinfo)->flags & kKrTypeInfoFlagVariadicHandler) != 0;
}

__KrTypeInfo *KrHandlerTypeInfoGetReturnType(__KrTypeInfo *typeinfo) {
  return Cell(KrTypeInfoGetBoundOrSelf(typeinfo))->handler.return_type;
}

uint32_t KrHandlerTypeInfoGetParameterCount(__KrTypeInfo *typeinfo) {
  return Cell(KrTypeInfoGetBoundOrSelf(typeinfo))->handler.count;
}

// The index must be below the parameter count. Variadic mode is not answered here, because
// CreateHandler strips the marker.
KrHandlerTypeFieldMode KrHandlerTypeInfoGetParameterMode(__KrTypeInfo *typeinfo, uint32_t index) {
  return Cell(KrTypeInfoGetBoundOrSelf(typeinfo))->handler.parameters[index].mode;
}

__KrTypeInfo *KrHandlerTypeInfoGetParameterType(__KrTypeInfo *typeinfo, uint32_t index) {
  return Cell(KrTypeInfoGetBoundOrSelf(typeinfo))->handler.parameters[index].type;
}

__KrName *KrErrorTypeInfoGetDomain(__KrTypeInfo *typeinfo) {
  return Cell(KrTypeInfoGetBoundOrSelf(typeinfo))->error.domain;
}

__KrString *KrErrorTypeInfoGetMessage(__KrTypeInfo *typeinfo) {
  return Cell(KrTypeInfoGetBoundOrSelf(typeinfo))->error.message;
}

// Binds once: a second bind throws, even for the same typeinfo, until KrNamedTypeInfoUnbind clears
// the first.
bool KrNamedTypeInfoBind(__KrTypeInfo *named, __KrTypeInfo *typeinfo) {
  TypeInfoCell *cell = Cell(named);
  if (cell->named.bound != nullptr) {
    // A named offer is reported by its name, any other by the typeinfo itself.
    __KrValue *offered = KrTypeInfoIsNamed(typeinfo) ? static_cast<__KrValue *>(KrNamedTypeInfoGetName(typeinfo))
                                                     : static_cast<__KrValue *>(typeinfo);
    return KrErrorThrowGenericWithMessage(KrSTR("Can't bind typeinfo %{name}: already bound to %{self}"), "self",
                                          cell->named.name, "name", offered, nullptr);
  }
  // Retained, so a type that mentions its own name, such as a record with a field of that type,
  // forms a cycle of references that unbinding breaks.
  cell->named.bound = KrValueRetain(typeinfo);
  return true;
}

bool KrNamedTypeInfoUnbind(__KrTypeInfo *named) {
  TypeInfoCell *cell = Cell(named);
  if (cell->named.bound == nullptr) return KrErrorThrowGeneric(KrSTR("Can't unbind typeinfo: not bound"));
  KrValueRelease(cell->named.bound);
  // Null is what marks a name as unbound, so this also allows a new bind. The cell is shared, so
  // every holder of the name sees the change.
  cell->named.bound = nullptr;
  return true;
}

// Throws for an unbound name, where KrNamedTypeInfoGetBoundTypeInfo answers null. The result is
// borrowed.
bool KrNamedTypeInfoResolve(__KrTypeInfo *named, __KrTypeInfo *&r_bound) {
  TypeInfoCell *cell = Cell(named);
  if (cell->named.bound == nullptr) return KrErrorThrowGeneric(KrSTR("Can't resolve typeinfo: not bound"));
  r_bound = cell->named.bound;
  return true;
}

// Takes an optional of an alias of number apart by recursing on the optional's base and looping
// over the alias, giving is_optional true, named_type kKrNumberTypeInfo and type the builtin cell
// bound to it. On failure r_resolved is not written.
bool KrTypeInfoResolve(__KrTypeInfo *typeinfo, KrResolvedTypeInfo &r_resolved) {
  while (KrTypeInfoIsAlias(typeinfo)) typeinfo = Cell(typeinfo)->alias.target;
  if (KrTypeInfoIsNamed(typeinfo)) {
    __KrTypeInfo *bound;
    if (!KrNamedTypeInfoResolve(typeinfo, bound)) return false;
    // What the name is bound to is taken as it stands, not resolved in turn.
    r_resolved = {false, typeinfo, bound};
    return true;
  }
  if (KrTypeInfoIsOptional(typeinfo)) {
    if (!KrTypeInfoResolve(Cell(typeinfo)->optional.base, r_resolved)) return false;
    // Set after the recursive call, which writes the whole struct with is_optional false when the
    // base is not optional.
    r_resolved.is_optional = true;
    return true;
  }
  // No name was met, so named_type is null and comparisons by name must allow for that.
  r_resolved = {false, nullptr, typeinfo};
  return true;
}

namespace {

// A handler conforms when its results can stand for the target's and the
// target's arguments can stand for its own, parameter by parameter.
bool HandlerConforms(__KrTypeInfo *source, __KrTypeInfo *target) {
  // The caller has checked the source's kind but not the target's, and Cell(target) is read as a
  // handler below.
  if (!KrTypeInfoIsHandler(target)) return false;
  TypeInfoCell *s = Cell(source);
  TypeInfoCell *t = Cell(target);
  if (s->handler.count != t->handler.count) return false;
  // Goes through KrTypeInfoConforms, so a handler that returns a handler recurses back here.
  if (!KrTypeInfoConforms(s->handler.return_type, t->handler.return_type)) return false;
  for (uint32_t i = 0; i < s->handler.count; ++i) {
    const KrHandlerTypeFieldInfo &from = s->handler.parameters[i];
    const KrHandlerTypeFieldInfo &to = t->handler.parameters[i];
    if (from.mode != to.mode) return false;
    if (from.mode != kKrHandlerTypeFieldModeOut && !KrTypeInfoConforms(from.type, to.type)) return false;
    if (from.mode != kKrHandlerTypeFieldModeIn && !KrTypeInfoConforms(to.type, from.type)) return false;
  }
  return true;
}

}  // namespace

namespace {

// A foreign source conforms through its bridge type, or through its chain of
// base types to the target's named type.
bool ForeignConforms(const KrResolvedTypeInfo &source, const KrResolvedTypeInfo &target) {
  __KrTypeInfo *bridge = KrForeignTypeInfoGetDescriptor(source.type)->bridge_type;
  // Null and kKrNullTypeInfo both mean there is no bridge. Without this test, two foreign types
  // lacking a bridge could match each other on that alone.
  bool bridged = bridge != kKrNullTypeInfo && bridge != nullptr;
  if (bridged && KrTypeInfoIsForeign(target.type) &&
      KrForeignTypeInfoGetDescriptor(target.type)->bridge_type == bridge)
    return true;
  // Compared with the name, not what it is bound to, so a match needs the descriptor to hold a
  // named typeinfo such as kKrNumberTypeInfo.
  if (bridged && bridge == target.named_type) return true;
  __KrTypeInfo *current = source.type;
  while (current != kKrNullTypeInfo && current != nullptr) {
    // current is not null inside the loop, so a target without a name never matches. The test
    // comes before the name is looked through, while current is still the pointer that named_type
    // would hold.
    if (current == target.named_type) return true;
    current = KrTypeInfoGetBoundOrSelf(current);
    if (!KrTypeInfoIsForeign(current)) break;
    current = KrForeignTypeInfoGetDescriptor(current)->base_type;
  }
  return false;
}

}  // namespace

// Expects both sides to come from KrTypeInfoResolve. A number, for example, conforms by equal
// name, to any, or to a foreign type that bridges to number, and otherwise falls through to the
// last return.
bool KrResolvedTypeInfoConforms(const KrResolvedTypeInfo &source, const KrResolvedTypeInfo &target) {
  // The null test stops two unnamed types from matching merely because neither has a name.
  if (source.named_type != nullptr && source.named_type == target.named_type) return true;
  // Comes before the test for any, so undefined conforms to optional any but not to plain any.
  if (source.named_type == kKrNullTypeInfo) return target.is_optional;
  if (target.named_type == kKrAnyTypeInfo) return true;
  if (KrTypeInfoIsForeign(source.type)) return ForeignConforms(source, target);
  if (KrTypeInfoIsForeign(target.type)) {
    __KrTypeInfo *bridge = KrForeignTypeInfoGetDescriptor(target.type)->bridge_type;
    // The null test keeps an unnamed source, whose named_type is null, from matching a missing
    // bridge.
    return bridge != kKrNullTypeInfo && bridge != nullptr && bridge == source.named_type;
  }
  if (KrTypeInfoIsRecord(source.type)) return false;
  if (KrTypeInfoIsHandler(source.type)) return HandlerConforms(source.type, target.type);
  if (KrTypeInfoIsCustom(source.type)) {
    // Walk the chain of bases looking for the target's named type.
    __KrTypeInfo *current = source.type;
    // For a custom type based on kKrStringTypeInfo, the first pass steps from the custom cell to
    // its base and the second finds string, so the type conforms to string. The walk ends after
    // the first base that is not custom.
    while (current != kKrNullTypeInfo && current != nullptr) {
      if (current == target.named_type) return true;
      current = KrTypeInfoGetBoundOrSelf(current);
      if (!KrTypeInfoIsCustom(current)) break;
      current = Cell(current)->custom.base;
    }
    return false;
  }
  return false;
}

bool KrTypeInfoConforms(__KrTypeInfo *source, __KrTypeInfo *target) {
  // Lets a type conform to itself without resolving, so even an unbound name does.
  if (source == target) return true;
  KrResolvedTypeInfo resolved_source, resolved_target;
  // False can also mean that a name was unbound, in which case KrNamedTypeInfoResolve has thrown.
  if (!KrTypeInfoResolve(source, resolved_source) || !KrTypeInfoResolve(target, resolved_target)) return false;
  return KrResolvedTypeInfoConforms(resolved_source, resolved_target);
}

// Follows any mix of aliases and names, and throws nothing: an unbound name gives a null pointer.
__KrValue *KrTypeInfoGetDefault(__KrTypeInfo *typeinfo) {
  for (;;) {
    if (KrTypeInfoIsAlias(typeinfo)) {
      typeinfo = Cell(typeinfo)->alias.target;
    } else if (KrTypeInfoIsNamed(typeinfo)) {
      typeinfo = Cell(typeinfo)->named.bound;
      if (typeinfo == nullptr) return nullptr;
    } else {
      break;
    }
  }
  switch (Kind(typeinfo)) {
    case kKrValueTypeCodeNull:
    // An optional ignores its base's default, so optional number gives kKrNull and not kKrZero.
    case kKrTypeInfoKindOptional: return kKrNull;
    case kKrValueTypeCodeBoolean: return kKrFalse;
    case kKrValueTypeCodeNumber: return kKrZero;
    case kKrValueTypeCodeName: return kKrEmptyName;
    case kKrValueTypeCodeString: return kKrEmptyString;
    case kKrValueTypeCodeData: return kKrEmptyData;
    case kKrValueTypeCodeArray: return kKrEmptyArray;
    case kKrValueTypeCodeList: return kKrEmptyList;
    case kKrValueTypeCodeSet: return kKrEmptySet;
    case kKrValueTypeCodeProperList: return kKrEmptyProperList;
    // Any, custom, record, handler, error and foreign kinds have no default here. The answer is a
    // null pointer, unlike the kKrNull value given for undefined.
    default: return nullptr;
  }
}

// Cannot be repeated without KrTypeInfoFinalize in between: the slots keep the names bound, so the
// second bind of a name would throw.
bool KrTypeInfoInitialize() {
  for (const BuiltinNamed &entry : kBuiltinNamed) {
    __KrTypeInfo *builtin;
    if (!KrBuiltinTypeInfoCreate(entry.kind, builtin)) return false;
    KrAutoValue<__KrName> name;
    if (!KrNameCreateWithNativeChars(entry.name, strlen(entry.name), name.out()) ||
        !NameAndBind(name.get(), builtin, *entry.slot))
      return false;
  }
  return true;
}

// Drops the references held by the slots. Typeinfos held elsewhere live on, but conformance can no
// longer recognise any or undefined by their slots, so this belongs after the last use.
void KrTypeInfoFinalize() {
  for (const BuiltinNamed &entry : kBuiltinNamed) {
    KrValueRelease(*entry.slot);
    *entry.slot = nullptr;
  }
}
