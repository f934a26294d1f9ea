// Foreign calls. Each parameter gets one slot of the call's argument block:
// its storage, taken from the block's fixed area and aligned to its size
// (the foreign type's size, or one value reference), what the callee
// receives (the storage itself for an in argument, the address of a cell
// holding the storage's address for out and inout), its libffi layout and
// what releases the storage afterwards. Values go in by the parameter's
// type and come back by it; whatever a slot still holds when the call ends,
// however it ends, is released with the block.
#include <ffi.h>

#include <cstring>

#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/handler.h"
#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"
#include "script/foreign-call.h"

namespace {

// A parameter, result or variadic extra: its resolved type and how it
// travels. Left uninitialised until resolved, as a call keeps room for as
// many as the argument block holds.
struct NativeType {
  __KrTypeInfo *declared;
  KrResolvedTypeInfo resolved;
  // The foreign type's descriptor, or none for a value reference.
  const KrForeignTypeDescriptor *foreign;
  // A foreign handler type travels as a native function pointer.
  bool function_pointer;
  bool undefined;

  uint64_t size() const { return foreign != nullptr ? foreign->size : sizeof(void *); }
  // The type a value made from the storage carries.
  __KrTypeInfo *valueType() const { return resolved.named_type != nullptr ? resolved.named_type : resolved.type; }
};

bool Resolve(__KrTypeInfo *type, NativeType &r_type) {
  r_type.declared = type;
  if (!KrTypeInfoResolve(type, r_type.resolved)) {
    KrErrorReset();
    return KrErrorThrowUnboundType(type);
  }
  __KrTypeInfo *base = r_type.resolved.type;
  r_type.undefined = base == kKrNullTypeInfo || r_type.resolved.named_type == kKrNullTypeInfo;
  r_type.foreign = KrTypeInfoIsForeign(base) ? KrForeignTypeInfoGetDescriptor(base) : nullptr;
  r_type.function_pointer = KrTypeInfoIsHandler(base) && KrHandlerTypeInfoIsForeign(base);
  return true;
}

ffi_type *LayoutOf(const NativeType &type) {
  if (type.undefined) return &ffi_type_void;
  if (type.foreign == nullptr) return &ffi_type_pointer;
  return KrForeignTypeInfoGetLayoutType(type.resolved.type);
}

bool ThrowLibffiFailure() { return KrErrorThrowGeneric(KrSTR("unexpected libffi failure")); }

enum class Release : uint8_t { kNone, kFinalize, kValue };

struct Slot {
  void *argument;
  void *storage;
  ffi_type *layout;
  Release release;
  void (*finalize)(void *contents);
};

// Runs a slot's release action on its storage and clears it.
void ReleaseStorage(Slot &x_slot) {
  if (x_slot.release == Release::kFinalize)
    x_slot.finalize(x_slot.storage);
  else if (x_slot.release == Release::kValue)
    KrValueRelease(*static_cast<__KrValue **>(x_slot.storage));
  x_slot.release = Release::kNone;
}

class KrScriptForeignArguments {
 public:
  KrScriptForeignArguments() = default;
  KrScriptForeignArguments(const KrScriptForeignArguments &) = delete;
  KrScriptForeignArguments &operator=(const KrScriptForeignArguments &) = delete;
  ~KrScriptForeignArguments() {
    for (uint32_t i = 0; i < m_count; ++i) ReleaseStorage(m_slots[i]);
    if (m_result.storage != nullptr) ReleaseStorage(m_result);
  }

  // Zeroed storage aligned to its size (at most 16); out of memory when the
  // area is full.
  bool reserve(uint64_t size, void *&r_storage) {
    uint64_t align = 1;
    while (align < size && align < 16) align <<= 1;
    uint64_t start = (m_used + align - 1) & ~(align - 1);
    if (size > kKrScriptForeignStorageSize || start > kKrScriptForeignStorageSize - size)
      return KrErrorThrowOutOfMemory();
    r_storage = m_area + start;
    // A clear of constant size is a store or two; one of the size asked
    // for is a string instruction that costs more than the rest of a
    // small slot's filling. The bytes past the slot are cleared again by
    // whatever reserves them.
    if (size <= 16 && start + 16 <= kKrScriptForeignStorageSize)
      std::memset(r_storage, 0, 16);
    else
      std::memset(r_storage, 0, size);
    m_used = static_cast<uint32_t>(start + size);
    return true;
  }

  // The slot a parameter fills next, or out of memory past the last one.
  bool next(Slot *&r_slot) {
    if (m_count == kKrScriptForeignMaximumArguments) return KrErrorThrowOutOfMemory();
    r_slot = &m_slots[m_count];
    *r_slot = {};
    return true;
  }
  void commit() {
    m_arguments[m_count] = m_slots[m_count].argument;
    m_layouts[m_count] = m_slots[m_count].layout;
    m_count += 1;
  }

  uint32_t count() const { return m_count; }
  Slot &slot(uint32_t index) { return m_slots[index]; }
  Slot &result() { return m_result; }
  void **arguments() { return m_arguments; }
  ffi_type **layouts() { return m_layouts; }

 private:
  Slot m_slots[kKrScriptForeignMaximumArguments];
  void *m_arguments[kKrScriptForeignMaximumArguments];
  ffi_type *m_layouts[kKrScriptForeignMaximumArguments];
  Slot m_result = {};
  uint32_t m_count = 0;
  uint32_t m_used = 0;
  alignas(16) unsigned char m_area[kKrScriptForeignStorageSize];
};

void SetRelease(const NativeType &type, Slot &x_slot) {
  if (type.function_pointer) {
    x_slot.release = Release::kNone;
  } else if (type.foreign == nullptr) {
    x_slot.release = Release::kValue;
  } else if (type.foreign->finalize != nullptr) {
    x_slot.release = Release::kFinalize;
    x_slot.finalize = type.foreign->finalize;
  }
}

bool InitializeForeign(const KrForeignTypeDescriptor *foreign, void *storage) {
  if (foreign->initialize == nullptr) return true;
  return foreign->initialize(storage) || KrErrorIsPending() ||
         KrErrorThrowGeneric(KrSTR("foreign value cannot be initialized"));
}

// The value a foreign value bridges to, or none when its type has no bridge.
bool Bridge(__KrForeignValue *value, __KrValue *&r_bridged) {
  __KrTypeInfo *type = KrTypeInfoGetBoundOrSelf(KrValueGetTypeInfo(value));
  const KrForeignTypeDescriptor *foreign = KrForeignTypeInfoGetDescriptor(type);
  r_bridged = nullptr;
  if (foreign == nullptr || foreign->bridge_type == kKrNullTypeInfo || foreign->doimport == nullptr) return true;
  return foreign->doimport(foreign, KrForeignValueGetContentsPtr(value), false, r_bridged);
}

// Puts an in or inout value into a slot's storage by the parameter's type.
// A refusal that leaves no error of its own is the argument's type error.
class Conversion {
 public:
  // With a cache the last value type found to conform is kept there,
  // retained, and conforms again without being resolved.
  Conversion(KrScriptForeignCallErrors &errors, uint32_t parameter, const NativeType &type, __KrTypeInfo **cache)
      : m_errors(errors), m_parameter(parameter), m_type(type), m_cache(cache) {}

  bool put(__KrValue *value, void *storage) {
    if (value == nullptr) return refuse(value);
    if (m_type.foreign != nullptr) return putForeign(value, storage);
    if (m_type.function_pointer) return putFunction(value, storage);
    KrAutoValue<> bridged;
    if (KrValueGetTypeCode(value) == kKrValueTypeCodeForeignValue &&
        KrTypeInfoGetBoundOrSelf(KrValueGetTypeInfo(value)) != m_type.resolved.type) {
      if (!Bridge(static_cast<__KrForeignValue *>(value), bridged.out())) return refuse(value);
      if (bridged) value = *bridged;
    }
    if (!Conforms(KrValueGetTypeInfo(value))) return refuse(value);
    *static_cast<__KrValue **>(storage) = value == kKrNull ? nullptr : KrValueRetain(value);
    return true;
  }

 private:
  // As the foundation's conformance, against the target resolved already.
  bool Conforms(__KrTypeInfo *source) {
    if (source == m_type.declared || (m_cache != nullptr && *m_cache == source)) return true;
    KrResolvedTypeInfo resolved;
    if (!KrTypeInfoResolve(source, resolved) || !KrResolvedTypeInfoConforms(resolved, m_type.resolved)) return false;
    if (m_cache != nullptr) KrValueAssign(*m_cache, source);
    return true;
  }

  bool refuse(__KrValue *value) {
    return KrErrorIsPending() ? false : m_errors.argumentValueType(m_parameter, m_type.declared, value);
  }

  bool putForeign(__KrValue *value, void *storage) {
    const KrForeignTypeDescriptor *foreign = m_type.foreign;
    if (value == kKrNull) return InitializeForeign(foreign, storage);
    KrAutoValue<> bridged;
    if (KrValueGetTypeCode(value) == kKrValueTypeCodeForeignValue) {
      __KrForeignValue *held = static_cast<__KrForeignValue *>(value);
      if (KrForeignTypeInfoGetDescriptor(KrTypeInfoGetBoundOrSelf(KrValueGetTypeInfo(held))) == foreign) {
        if (foreign->copy == nullptr || !foreign->copy(foreign, KrForeignValueGetContentsPtr(held), storage))
          return refuse(value);
        return true;
      }
      if (!Bridge(held, bridged.out()) || !bridged) return refuse(value);
      value = *bridged;
    }
    if (foreign->doexport == nullptr || !foreign->doexport(foreign, value, false, storage)) return refuse(value);
    return true;
  }

  bool putFunction(__KrValue *value, void *storage) {
    void *function = nullptr;
    if (value != kKrNull) {
      if (KrValueGetTypeCode(value) != kKrValueTypeCodeHandler) return refuse(value);
      if (!KrHandlerGetFunctionPtr(static_cast<__KrHandler *>(value), function)) return false;
    }
    *static_cast<void **>(storage) = function;
    return true;
  }

  KrScriptForeignCallErrors &m_errors;
  uint32_t m_parameter;
  const NativeType &m_type;
  __KrTypeInfo **m_cache;
};

// A value made from a slot's storage, which it takes over: the slot's
// release action is cleared once the value owns the contents.
bool TakeValue(const NativeType &type, Slot &x_slot, __KrValue *&r_value) {
  void *storage = x_slot.storage;
  if (type.undefined) {
    r_value = KrValueRetain(kKrNull);
    return true;
  }
  if (type.function_pointer) {
    // A native function pointer has no handler value; it comes back as a
    // foreign pointer, or nothing for null.
    void *function = *static_cast<void **>(storage);
    if (function == nullptr) {
      r_value = KrValueRetain(kKrNull);
      return true;
    }
    __KrForeignValue *pointer;
    if (!KrForeignValueCreate(KrForeignPointerTypeInfo(), storage, pointer)) return false;
    r_value = pointer;
    return true;
  }
  if (type.foreign == nullptr) {
    __KrValue *value = *static_cast<__KrValue **>(storage);
    r_value = value != nullptr ? value : KrValueRetain(kKrNull);
    x_slot.release = Release::kNone;
    return true;
  }
  const KrForeignTypeDescriptor *foreign = type.foreign;
  if (foreign->defined != nullptr && !foreign->defined(storage)) {
    r_value = KrValueRetain(kKrNull);
    return true;
  }
  __KrForeignValue *value;
  bool made = foreign->move != nullptr ? KrForeignValueCreateAndRelease(type.valueType(), storage, value)
                                       : KrForeignValueCreate(type.valueType(), storage, value);
  if (!made) return KrErrorIsPending() || KrErrorThrowGeneric(KrSTR("foreign value cannot be made"));
  if (foreign->move != nullptr) x_slot.release = Release::kNone;
  r_value = value;
  return true;
}

void WriteRegister(__KrValue *&x_register, __KrValue *value) {
  KrValueRelease(x_register);
  x_register = value;
}

}  // namespace

// The resolved types of a signature's fixed parameters, then its result.
struct KrScriptForeignSignature {
  uint32_t fixed;
  bool variadic;
  KrHandlerTypeFieldMode *modes;
  NativeType *types;  // fixed + 1
  // Per parameter, the value type last found to conform to it, retained.
  __KrTypeInfo **conforming;
};

namespace {

// The types of the call's signature: those prepared when bound, or each
// resolved when first asked for, in the order the call needs them.
class Types {
 public:
  Types(const KrScriptForeignCallable &callable, __KrTypeInfo *signature)
      : m_prepared(callable.prepared), m_signature(signature) {}

  bool parameter(uint32_t index, const NativeType *&r_type) {
    if (m_prepared != nullptr) {
      r_type = &m_prepared->types[index];
      return true;
    }
    r_type = &m_resolved[index];
    return Resolve(KrHandlerTypeInfoGetParameterType(m_signature, index), m_resolved[index]);
  }
  __KrTypeInfo **cache(uint32_t index) { return m_prepared != nullptr ? &m_prepared->conforming[index] : nullptr; }
  bool result(const NativeType *&r_type) {
    if (m_prepared != nullptr) {
      r_type = &m_prepared->types[m_prepared->fixed];
      return true;
    }
    r_type = &m_result;
    return Resolve(KrHandlerTypeInfoGetReturnType(m_signature), m_result);
  }

 private:
  const KrScriptForeignSignature *m_prepared;
  __KrTypeInfo *m_signature;
  NativeType m_resolved[kKrScriptForeignMaximumArguments];
  NativeType m_result;
};

// Adds the slot of declared parameter i.
bool AddParameter(KrScriptForeignArguments &x_block, const NativeType &type, __KrTypeInfo **cache,
                  KrHandlerTypeFieldMode mode, uint32_t index, __KrValue *value, KrScriptForeignCallErrors &errors) {
  Slot *slot = nullptr;
  if (!x_block.next(slot) || !x_block.reserve(type.size(), slot->storage)) return false;
  if (mode == kKrHandlerTypeFieldModeOut) {
    if (type.foreign != nullptr && !InitializeForeign(type.foreign, slot->storage)) return false;
  } else if (!Conversion(errors, index, type, cache).put(value, slot->storage)) {
    return false;
  }
  SetRelease(type, *slot);
  if (mode == kKrHandlerTypeFieldModeIn) {
    slot->argument = slot->storage;
    slot->layout = LayoutOf(type);
    if (slot->layout == nullptr) return ThrowLibffiFailure();
  } else {
    void *cell = nullptr;
    if (!x_block.reserve(sizeof(void *), cell)) return false;
    *static_cast<void **>(cell) = slot->storage;
    slot->argument = cell;
    slot->layout = &ffi_type_pointer;
  }
  x_block.commit();
  return true;
}

// Adds a variadic extra as an in argument of its own type, promoted as C
// promotes it when its foreign type says so.
bool AddExtra(KrScriptForeignArguments &x_block, __KrValue *value) {
  Slot *slot = nullptr;
  if (!x_block.next(slot)) return false;
  if (KrValueGetTypeCode(value) != kKrValueTypeCodeForeignValue) {
    if (!x_block.reserve(sizeof(void *), slot->storage)) return false;
    *static_cast<__KrValue **>(slot->storage) = value == kKrNull ? nullptr : KrValueRetain(value);
    slot->release = Release::kValue;
    slot->layout = &ffi_type_pointer;
  } else {
    __KrForeignValue *held = static_cast<__KrForeignValue *>(value);
    __KrTypeInfo *type = KrTypeInfoGetBoundOrSelf(KrValueGetTypeInfo(held));
    const KrForeignTypeDescriptor *foreign = KrForeignTypeInfoGetDescriptor(type);
    const KrForeignTypeDescriptor *passed = foreign;
    bool promotes = foreign->promote != nullptr && foreign->promoted_type != kKrNullTypeInfo;
    if (promotes) {
      type = KrTypeInfoGetBoundOrSelf(foreign->promoted_type);
      passed = KrForeignTypeInfoGetDescriptor(type);
    }
    uint64_t size = passed->size > foreign->size ? passed->size : foreign->size;
    if (!x_block.reserve(size, slot->storage)) return false;
    if (foreign->copy == nullptr || !foreign->copy(foreign, KrForeignValueGetContentsPtr(held), slot->storage))
      return KrErrorIsPending() || KrErrorThrowGeneric(KrSTR("foreign value cannot be copied"));
    if (promotes) foreign->promote(slot->storage);
    if (passed->finalize != nullptr) {
      slot->release = Release::kFinalize;
      slot->finalize = passed->finalize;
    }
    slot->layout = KrForeignTypeInfoGetLayoutType(type);
    if (slot->layout == nullptr) return ThrowLibffiFailure();
  }
  slot->argument = slot->storage;
  x_block.commit();
  return true;
}

bool CallC(const KrScriptForeignCallable &callable, KrScriptForeignArguments &x_block, uint32_t fixed,
           const NativeType &result, bool variadic) {
  ffi_cif local;
  ffi_cif *cif = static_cast<ffi_cif *>(callable.cif);
  if (variadic) {
    ffi_type *layout = LayoutOf(result);
    if (layout == nullptr ||
        ffi_prep_cif_var(&local, FFI_DEFAULT_ABI, fixed, x_block.count(), layout, x_block.layouts()) != FFI_OK)
      return ThrowLibffiFailure();
    cif = &local;
  }
  if (cif == nullptr) return ThrowLibffiFailure();
  ffi_call(cif, reinterpret_cast<void (*)()>(callable.function), x_block.result().storage, x_block.arguments());
  return true;
}

}  // namespace

bool KrScriptForeignBindC(void *function, __KrTypeInfo *signature, KrScriptForeignCallable &r_callable) {
  void *cif = nullptr;
  if (!KrHandlerTypeInfoIsVariadic(KrTypeInfoGetBoundOrSelf(signature)) &&
      !KrHandlerTypeInfoGetLayoutType(signature, 1, cif))
    return false;
  r_callable = {kKrScriptForeignC, function, cif};
  return true;
}

bool KrScriptForeignPrepare(__KrTypeInfo *signature, KrScriptForeignCallable &x_callable) {
  signature = KrTypeInfoGetBoundOrSelf(signature);
  const uint32_t fixed = KrHandlerTypeInfoGetParameterCount(signature);
  // Calls past the argument block's bound fail as they always have.
  if (fixed > kKrScriptForeignMaximumArguments) return true;
  KrScriptForeignSignature *prepared;
  if (!KrMemoryNew(prepared)) return false;
  *prepared = {fixed, KrHandlerTypeInfoIsVariadic(signature), nullptr, nullptr, nullptr};
  bool resolved = KrMemoryNewArray(fixed, prepared->modes) && KrMemoryNewArray(fixed + 1, prepared->types) &&
                  KrMemoryNewArray(fixed, prepared->conforming);
  const bool allocated = resolved;
  for (uint32_t i = 0; resolved && i < fixed; ++i) {
    prepared->modes[i] = KrHandlerTypeInfoGetParameterMode(signature, i);
    resolved = Resolve(KrHandlerTypeInfoGetParameterType(signature, i), prepared->types[i]);
  }
  resolved = resolved && Resolve(KrHandlerTypeInfoGetReturnType(signature), prepared->types[fixed]);
  x_callable.prepared = prepared;
  if (resolved) return true;
  KrScriptForeignUnprepare(x_callable);
  if (!allocated) return false;
  KrErrorReset();
  return true;
}

void KrScriptForeignUnprepare(KrScriptForeignCallable &x_callable) {
  KrScriptForeignSignature *prepared = x_callable.prepared;
  if (prepared == nullptr) return;
  if (prepared->conforming != nullptr)
    for (uint32_t i = 0; i < prepared->fixed; ++i) KrValueRelease(prepared->conforming[i]);
  KrMemoryDeleteArray(prepared->conforming);
  KrMemoryDeleteArray(prepared->modes);
  KrMemoryDeleteArray(prepared->types);
  KrMemoryDelete(prepared);
  x_callable.prepared = nullptr;
}

bool KrScriptForeignCall(const KrScriptForeignCallable &callable, __KrTypeInfo *signature, __KrValue **registers,
                         uint32_t count, __KrValue **r_result, KrScriptForeignCallErrors &errors) {
  const KrScriptForeignSignature *prepared = callable.prepared;
  if (prepared == nullptr) signature = KrTypeInfoGetBoundOrSelf(signature);
  const uint32_t fixed = prepared != nullptr ? prepared->fixed : KrHandlerTypeInfoGetParameterCount(signature);
  const bool variadic = prepared != nullptr ? prepared->variadic : KrHandlerTypeInfoIsVariadic(signature);
  if (count < fixed || (count > fixed && !variadic)) return errors.wrongNumberOfArguments();
  if (fixed > kKrScriptForeignMaximumArguments) return KrErrorThrowOutOfMemory();
  auto mode = [&](uint32_t i) {
    return prepared != nullptr ? prepared->modes[i] : KrHandlerTypeInfoGetParameterMode(signature, i);
  };
  Types types(callable, signature);
  KrScriptForeignArguments block;
  for (uint32_t i = 0; i < fixed; ++i) {
    const NativeType *type;
    if (!types.parameter(i, type) || !AddParameter(block, *type, types.cache(i), mode(i), i, registers[i], errors))
      return false;
  }
  for (uint32_t i = fixed; i < count; ++i)
    if (!AddExtra(block, registers[i] != nullptr ? registers[i] : kKrNull)) return false;

  const NativeType *result;
  if (!types.result(result)) return false;
  Slot &returned = block.result();
  if (!result->undefined) {
    // libffi widens small integral results to a whole register.
    uint64_t size = result->size() > sizeof(ffi_arg) ? result->size() : sizeof(ffi_arg);
    if (!block.reserve(size, returned.storage)) return false;
    SetRelease(*result, returned);
  }

  switch (callable.kind) {
    case kKrScriptForeignC:
      if (!CallC(callable, block, fixed, *result, variadic)) return false;
      break;
    case kKrScriptForeignShim:
      reinterpret_cast<KrScriptBuiltinShim>(callable.function)(returned.storage, block.arguments());
      break;
    default:
      return KrErrorThrowGeneric(KrSTR("foreign handler is not bound"));
  }
  if (KrErrorIsPending()) return false;

  __KrValue *value;
  if (!TakeValue(*result, returned, value)) return false;
  if (r_result != nullptr)
    WriteRegister(*r_result, value);
  else
    KrValueRelease(value);
  for (uint32_t i = 0; i < fixed; ++i) {
    if (mode(i) == kKrHandlerTypeFieldModeIn) continue;
    const NativeType *type;
    if (!types.parameter(i, type) || !TakeValue(*type, block.slot(i), value)) return false;
    WriteRegister(registers[i], value);
  }
  return true;
}
