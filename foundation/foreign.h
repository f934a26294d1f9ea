// Foreign types and foreign values: native C data described by a descriptor,
// held inline in a value and converted to and from foundation values.
#pragma once

#include "foundation/value.h"

// libffi's type description; only the foreign-call code looks inside.
typedef struct _ffi_type ffi_type;

// The primitive native types a layout is made of, one byte per code.
enum KrForeignPrimitiveType : uint8_t {
  kKrForeignPrimitiveTypeVoid = 0,
  kKrForeignPrimitiveTypeBool = 1,
  kKrForeignPrimitiveTypeUInt8 = 2,
  kKrForeignPrimitiveTypeSInt8 = 3,
  kKrForeignPrimitiveTypeUInt16 = 4,
  kKrForeignPrimitiveTypeSInt16 = 5,
  kKrForeignPrimitiveTypeUInt32 = 6,
  kKrForeignPrimitiveTypeSInt32 = 7,
  kKrForeignPrimitiveTypeUInt64 = 8,
  kKrForeignPrimitiveTypeSInt64 = 9,
  kKrForeignPrimitiveTypeFloat = 10,
  kKrForeignPrimitiveTypeDouble = 11,
  kKrForeignPrimitiveTypePointer = 12,
};

// Copied into the typeinfo by creation; any callback may be absent.
struct KrForeignTypeDescriptor {
  uint64_t size;
  __KrTypeInfo *base_type;
  __KrTypeInfo *bridge_type;
  const uint8_t *layout;
  uint32_t layout_count;
  bool (*initialize)(void *contents);
  void (*finalize)(void *contents);
  bool (*defined)(void *contents);
  bool (*move)(const KrForeignTypeDescriptor *descriptor, void *source, void *target);
  bool (*copy)(const KrForeignTypeDescriptor *descriptor, void *source, void *target);
  bool (*equal)(const KrForeignTypeDescriptor *descriptor, void *left, void *right, bool &r_equal);
  bool (*hash)(const KrForeignTypeDescriptor *descriptor, void *contents, uint32_t &r_hash);
  bool (*doimport)(const KrForeignTypeDescriptor *descriptor, void *contents, bool release, __KrValue *&r_value);
  bool (*doexport)(const KrForeignTypeDescriptor *descriptor, __KrValue *value, bool release, void *contents);
  bool (*describe)(const KrForeignTypeDescriptor *descriptor, void *contents, __KrString *&r_description);
  __KrTypeInfo *promoted_type;
  void (*promote)(void *contents);
};

// Foreign typeinfos.
[[nodiscard]] bool KrForeignTypeInfoCreate(const KrForeignTypeDescriptor *descriptor, __KrTypeInfo *&r_typeinfo);
[[nodiscard]] bool KrNamedForeignTypeInfoCreate(__KrName *name, const KrForeignTypeDescriptor *descriptor,
                                                __KrTypeInfo *&r_typeinfo);
const KrForeignTypeDescriptor *KrForeignTypeInfoGetDescriptor(__KrTypeInfo *typeinfo);
// None when a layout code has no libffi type.
ffi_type *KrForeignTypeInfoGetLayoutType(__KrTypeInfo *typeinfo);
// A structure type from layout letters; an unknown letter fails with no error set.
[[nodiscard]] bool KrAggregateTypeInfo(__KrString *layout, __KrTypeInfo *&r_typeinfo);

// Foreign values.
[[nodiscard]] bool KrForeignValueCreate(__KrTypeInfo *typeinfo, void *contents, __KrForeignValue *&r_value);
[[nodiscard]] bool KrForeignValueCreateAndRelease(__KrTypeInfo *typeinfo, void *contents, __KrForeignValue *&r_value);
void *KrForeignValueGetContentsPtr(__KrForeignValue *value);
[[nodiscard]] bool KrForeignValueExport(__KrTypeInfo *typeinfo, __KrValue *value, __KrForeignValue *&r_value);

// The builtin foreign types, each a named typeinfo "__builtin__.<name>".
extern __KrTypeInfo *kKrBoolTypeInfo;
extern __KrTypeInfo *kKrCBoolTypeInfo;
extern __KrTypeInfo *kKrUInt8TypeInfo;
extern __KrTypeInfo *kKrSInt8TypeInfo;
extern __KrTypeInfo *kKrUInt16TypeInfo;
extern __KrTypeInfo *kKrSInt16TypeInfo;
extern __KrTypeInfo *kKrUInt32TypeInfo;
extern __KrTypeInfo *kKrSInt32TypeInfo;
extern __KrTypeInfo *kKrUInt64TypeInfo;
extern __KrTypeInfo *kKrSInt64TypeInfo;
extern __KrTypeInfo *kKrFloatTypeInfo;
extern __KrTypeInfo *kKrDoubleTypeInfo;
extern __KrTypeInfo *kKrPointerTypeInfo;
extern __KrTypeInfo *kKrUIntSizeTypeInfo;
extern __KrTypeInfo *kKrSIntSizeTypeInfo;
extern __KrTypeInfo *kKrUIntPtrTypeInfo;
extern __KrTypeInfo *kKrSIntPtrTypeInfo;
extern __KrTypeInfo *kKrNaturalUIntTypeInfo;
extern __KrTypeInfo *kKrNaturalSIntTypeInfo;
extern __KrTypeInfo *kKrNaturalFloatTypeInfo;
extern __KrTypeInfo *kKrCCharTypeInfo;
extern __KrTypeInfo *kKrCUCharTypeInfo;
extern __KrTypeInfo *kKrCSCharTypeInfo;
extern __KrTypeInfo *kKrCUShortTypeInfo;
extern __KrTypeInfo *kKrCSShortTypeInfo;
extern __KrTypeInfo *kKrCUIntTypeInfo;
extern __KrTypeInfo *kKrCSIntTypeInfo;
extern __KrTypeInfo *kKrCULongTypeInfo;
extern __KrTypeInfo *kKrCSLongTypeInfo;
extern __KrTypeInfo *kKrCULongLongTypeInfo;
extern __KrTypeInfo *kKrCSLongLongTypeInfo;
extern __KrTypeInfo *kKrUIntTypeInfo;
extern __KrTypeInfo *kKrSIntTypeInfo;

__KrTypeInfo *KrForeignBoolTypeInfo();
__KrTypeInfo *KrForeignCBoolTypeInfo();
__KrTypeInfo *KrForeignUInt8TypeInfo();
__KrTypeInfo *KrForeignSInt8TypeInfo();
__KrTypeInfo *KrForeignUInt16TypeInfo();
__KrTypeInfo *KrForeignSInt16TypeInfo();
__KrTypeInfo *KrForeignUInt32TypeInfo();
__KrTypeInfo *KrForeignSInt32TypeInfo();
__KrTypeInfo *KrForeignUInt64TypeInfo();
__KrTypeInfo *KrForeignSInt64TypeInfo();
__KrTypeInfo *KrForeignFloatTypeInfo();
__KrTypeInfo *KrForeignDoubleTypeInfo();
__KrTypeInfo *KrForeignPointerTypeInfo();
__KrTypeInfo *KrForeignUIntSizeTypeInfo();
__KrTypeInfo *KrForeignSIntSizeTypeInfo();
__KrTypeInfo *KrForeignUIntPtrTypeInfo();
__KrTypeInfo *KrForeignSIntPtrTypeInfo();
__KrTypeInfo *KrForeignNaturalUIntTypeInfo();
__KrTypeInfo *KrForeignNaturalSIntTypeInfo();
__KrTypeInfo *KrForeignNaturalFloatTypeInfo();
__KrTypeInfo *KrForeignCCharTypeInfo();
__KrTypeInfo *KrForeignCUCharTypeInfo();
__KrTypeInfo *KrForeignCSCharTypeInfo();
__KrTypeInfo *KrForeignCUShortTypeInfo();
__KrTypeInfo *KrForeignCSShortTypeInfo();
__KrTypeInfo *KrForeignCUIntTypeInfo();
__KrTypeInfo *KrForeignCSIntTypeInfo();
__KrTypeInfo *KrForeignCULongTypeInfo();
__KrTypeInfo *KrForeignCSLongTypeInfo();
__KrTypeInfo *KrForeignCULongLongTypeInfo();
__KrTypeInfo *KrForeignCSLongLongTypeInfo();
__KrTypeInfo *KrForeignUIntTypeInfo();
__KrTypeInfo *KrForeignSIntTypeInfo();

// Errors of conversion, with info "type" and "reason" (aggregates: "field").
extern __KrTypeInfo *kKrForeignImportErrorTypeInfo;
extern __KrTypeInfo *kKrForeignExportErrorTypeInfo;
extern __KrTypeInfo *kKrForeignAggregateExportErrorTypeInfo;

[[nodiscard]] bool KrForeignInitialize();
void KrForeignFinalize();
