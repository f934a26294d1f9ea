// Foreign typeinfos: a copy of the caller's descriptor, its own copy of the
// layout codes, and the libffi type derived from them.
#include <ffi.h>

#include <cstring>
#include <initializer_list>

#include "foundation/error.h"
#include "foundation/foreign-private.h"
#include "foundation/memory.h"
#include "foundation/typeinfo.h"

namespace {

// The typeinfo core sees only the base part. The extra fields are valid to read only once the
// typeinfo is known to be foreign and any named typeinfo has been resolved to the one bound to it.
struct ForeignTypeInfoCell : __KrTypeInfo {
  KrForeignTypeDescriptor descriptor;
  // Not owned: it points either at a static libffi type or at structure below. Null means that
  // libffi cannot describe the layout.
  ffi_type *layout_type;
  // A structure description with its element list after it, owned, when
  // the layout is not a single code.
  ffi_type *structure;
};

// A named typeinfo is a different cell without these fields, so the bound one is looked up before
// the cast. Callers check first that the result is foreign.
ForeignTypeInfoCell *Cell(__KrTypeInfo *typeinfo) {
  return static_cast<ForeignTypeInfoCell *>(KrTypeInfoGetBoundOrSelf(typeinfo));
}

struct Primitive {
  ffi_type *layout_type;
  uint32_t size;
};

// By primitive code.
const Primitive kPrimitives[] = {
    {&ffi_type_void, 0},   {&ffi_type_uint8, 1},  {&ffi_type_uint8, 1},  {&ffi_type_sint8, 1},
    {&ffi_type_uint16, 2}, {&ffi_type_sint16, 2}, {&ffi_type_uint32, 4}, {&ffi_type_sint32, 4},
    {&ffi_type_uint64, 8}, {&ffi_type_sint64, 8}, {&ffi_type_float, 4},  {&ffi_type_double, 8},
    {&ffi_type_pointer, 8},
};
// Codes index the table directly, so its order must follow the primitive codes, as must
// kPrimitiveBuiltins in the builtin file.
constexpr uint32_t kPrimitiveCount = sizeof(kPrimitives) / sizeof(kPrimitives[0]);

// A layout with a code that libffi cannot describe gets no libffi type.
bool DeriveLayoutType(ForeignTypeInfoCell *cell) {
  const KrForeignTypeDescriptor &descriptor = cell->descriptor;
  for (uint32_t i = 0; i < descriptor.layout_count; ++i) {
    // Returns true with layout_type still null: an undescribable layout is a valid result, and
    // false is kept for running out of memory.
    if (KrForeignPrimitiveGetLayoutType(descriptor.layout[i]) == nullptr) return true;
  }
  // A single code shares libffi's static type and allocates nothing. A layout of uint32 and double
  // goes on to build a structure with the elements uint32, double and a final null.
  if (descriptor.layout_count == 1) {
    cell->layout_type = KrForeignPrimitiveGetLayoutType(descriptor.layout[0]);
    return true;
  }
  void *block;
  // One block holds the structure and its elements, so a single delete frees both. The extra
  // element is the null that ends the list for libffi; no line below writes it, nor the size and
  // alignment that libffi fills in itself, so all of them rely on the block starting zeroed.
  if (!KrMemoryNew(sizeof(ffi_type) + (descriptor.layout_count + 1) * sizeof(ffi_type *), block)) return false;
  ffi_type *structure = static_cast<ffi_type *>(block);
  ffi_type **elements = reinterpret_cast<ffi_type **>(structure + 1);
  for (uint32_t i = 0; i < descriptor.layout_count; ++i)
    elements[i] = KrForeignPrimitiveGetLayoutType(descriptor.layout[i]);
  structure->type = FFI_TYPE_STRUCT;
  structure->elements = elements;
  cell->structure = structure;
  cell->layout_type = structure;
  return true;
}

}  // namespace

uint32_t KrForeignPrimitiveGetSize(uint8_t code) { return code < kPrimitiveCount ? kPrimitives[code].size : 0; }

ffi_type *KrForeignPrimitiveGetLayoutType(uint8_t code) {
  return code < kPrimitiveCount ? kPrimitives[code].layout_type : nullptr;
}

// Safe to run twice: a failed creation runs it before the cell is released.
void KrForeignTypeInfoDestroy(__KrTypeInfo *typeinfo) {
  ForeignTypeInfoCell *cell = static_cast<ForeignTypeInfoCell *>(typeinfo);
  KrValueRelease(cell->descriptor.base_type);
  KrValueRelease(cell->descriptor.bridge_type);
  KrValueRelease(cell->descriptor.promoted_type);
  // The const_cast is legitimate because the codes are the cell's own copy, never the caller's
  // array.
  KrMemoryDeallocate(const_cast<uint8_t *>(cell->descriptor.layout));
  KrMemoryDelete(cell->structure);
  // Clearing the fields leaves a second run with nothing to release again.
  cell->descriptor = {};
  cell->structure = nullptr;
  cell->layout_type = nullptr;
}

bool KrForeignTypeInfoCreate(const KrForeignTypeDescriptor *descriptor, __KrTypeInfo *&r_typeinfo) {
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeTypeInfo, sizeof(ForeignTypeInfoCell), value)) return false;
  // Set before any failure path, so that releasing the cell is handled as for a foreign typeinfo.
  value->flags |= kKrTypeInfoKindForeign;
  ForeignTypeInfoCell *cell = static_cast<ForeignTypeInfoCell *>(static_cast<__KrTypeInfo *>(value));
  void *codes;
  if (!KrMemoryAllocate(descriptor->layout_count, codes)) {
    KrValueRelease(value);
    return false;
  }
  // The guard allows a null layout with a count of zero, which memcpy does not accept even for
  // zero bytes.
  if (descriptor->layout_count > 0) std::memcpy(codes, descriptor->layout, descriptor->layout_count);
  // Brings in the caller's pointers, which the cell does not own yet. Nothing may fail between
  // here and the retains below, or KrForeignTypeInfoDestroy would release references never taken
  // and free the caller's layout.
  cell->descriptor = *descriptor;
  cell->descriptor.layout = static_cast<uint8_t *>(codes);
  // A missing typeinfo stands for none, like kKrNullTypeInfo.
  for (__KrTypeInfo **slot : {&cell->descriptor.base_type, &cell->descriptor.bridge_type,
                              &cell->descriptor.promoted_type})
    *slot = KrValueRetain(*slot != nullptr ? *slot : kKrNullTypeInfo);
  __KrValue *unique;
  if (!DeriveLayoutType(cell) || !KrValueInterAndRelease(value, unique)) {
    KrForeignTypeInfoDestroy(cell);
    KrValueRelease(value);
    return false;
  }
  // Interning may answer with an equal typeinfo made earlier, so the result is taken from unique
  // and value is not used again.
  r_typeinfo = static_cast<__KrTypeInfo *>(unique);
  return true;
}

// Creates the description, creates the name, then binds the two. The holders release both on every
// exit; only take() lets the named one out, so r_typeinfo is not written on failure.
bool KrNamedForeignTypeInfoCreate(__KrName *name, const KrForeignTypeDescriptor *descriptor,
                                  __KrTypeInfo *&r_typeinfo) {
  KrAutoValue<__KrTypeInfo> unnamed;
  KrAutoValue<__KrTypeInfo> named;
  if (!KrForeignTypeInfoCreate(descriptor, unnamed.out()) || !KrNamedTypeInfoCreate(name, named.out()) ||
      !KrNamedTypeInfoBind(named.get(), unnamed.get()))
    return false;
  r_typeinfo = named.take();
  return true;
}

// Accepts a named typeinfo too and returns null if what it stands for is not foreign. The pointer
// leads into the cell, so it lasts only as long as the typeinfo does.
const KrForeignTypeDescriptor *KrForeignTypeInfoGetDescriptor(__KrTypeInfo *typeinfo) {
  if (!KrTypeInfoIsForeign(KrTypeInfoGetBoundOrSelf(typeinfo))) return nullptr;
  return &Cell(typeinfo)->descriptor;
}

ffi_type *KrForeignTypeInfoGetLayoutType(__KrTypeInfo *typeinfo) {
  if (!KrTypeInfoIsForeign(KrTypeInfoGetBoundOrSelf(typeinfo))) return nullptr;
  return Cell(typeinfo)->layout_type;
}
