// The Objective-C bridge on a platform without the Objective-C runtime: its
// object type and id types exist, every object holds the null pointer, and
// delegates cannot be made.
#include <cstring>

#include "foundation/bridge-private.h"
#include "foundation/error.h"
#include "foundation/foreign-private.h"
#include "foundation/hash.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"

__KrTypeInfo *kKrObjcObjectTypeInfo = nullptr;
__KrTypeInfo *kKrObjcIdTypeInfo = nullptr;
__KrTypeInfo *kKrObjcRetainedIdTypeInfo = nullptr;
__KrTypeInfo *kKrObjcAutoreleasedIdTypeInfo = nullptr;

__KrTypeInfo *KrObjcObjectTypeInfo() { return kKrObjcObjectTypeInfo; }
__KrTypeInfo *KrObjcIdTypeInfo() { return kKrObjcIdTypeInfo; }
__KrTypeInfo *KrObjcRetainedIdTypeInfo() { return kKrObjcRetainedIdTypeInfo; }
__KrTypeInfo *KrObjcAutoreleasedIdTypeInfo() { return kKrObjcAutoreleasedIdTypeInfo; }

namespace {

uint32_t HashObject(__KrValue *value) { return KrHashPointer(KrBridgeObjectPointer(value)); }

bool DescribeObject(__KrValue *value, __KrString *&r_description) {
  return KrStringFormat(r_description, "<objc object %p>", KrBridgeObjectPointer(value));
}

const KrValueCustomCallbacks kObjectCallbacks = {
    0, nullptr, KrBridgeObjectCopy, KrBridgeObjectIsEqual, HashObject, DescribeObject, nullptr, nullptr};

bool CreateObject(__KrCustomValue *&r_value) { return KrBridgeObjectCreate(kKrObjcObjectTypeInfo, nullptr, r_value); }

bool IsObject(__KrValue *value) {
  return KrValueGetTypeCode(value) == kKrValueTypeCodeCustom && KrValueGetTypeInfo(value) == kKrObjcObjectTypeInfo;
}

bool CopyId(const KrForeignTypeDescriptor *, void *source, void *target) {
  std::memcpy(target, source, sizeof(void *));
  return true;
}

bool EqualId(const KrForeignTypeDescriptor *, void *, void *, bool &r_equal) {
  r_equal = true;
  return true;
}

bool HashId(const KrForeignTypeDescriptor *, void *contents, uint32_t &r_hash) {
  r_hash = KrHashPointer(*static_cast<void **>(contents));
  return true;
}

bool ImportId(const KrForeignTypeDescriptor *, void *, bool, __KrValue *&r_value) {
  __KrCustomValue *object;
  if (!CreateObject(object)) return false;
  r_value = object;
  return true;
}

// Only the plain id carries the object's pointer out; it is null here anyway.
template <bool kCarriesPointer>
bool ExportId(const KrForeignTypeDescriptor *, __KrValue *value, bool release, void *contents) {
  if (!IsObject(value))
    return KrErrorCreateAndThrow(kKrForeignExportErrorTypeInfo, "type", kKrObjcIdTypeInfo, "reason",
                                 KrSTR("type mismatch"), nullptr);
  void *pointer = kCarriesPointer ? KrBridgeObjectPointer(value) : nullptr;
  std::memcpy(contents, &pointer, sizeof(pointer));
  if (release) KrValueRelease(value);
  return true;
}

template <const char *kFormat>
bool DescribeId(const KrForeignTypeDescriptor *, void *contents, __KrString *&r_description) {
  return KrStringFormat(r_description, kFormat, *static_cast<void **>(contents));
}

constexpr char kIdFormat[] = "<objc id %p>";
constexpr char kRetainedIdFormat[] = "<objc retained id %p>";
constexpr char kAutoreleasedIdFormat[] = "<objc autoreleased id %p>";

struct IdRow {
  __KrTypeInfo **slot;
  const char *name;
  bool (*doexport)(const KrForeignTypeDescriptor *, __KrValue *, bool, void *);
  bool (*describe)(const KrForeignTypeDescriptor *, void *, __KrString *&);
};

const IdRow kIdRows[] = {
    {&kKrObjcIdTypeInfo, "com.brindlex.objc.Id", ExportId<true>, DescribeId<kIdFormat>},
    {&kKrObjcRetainedIdTypeInfo, "com.brindlex.objc.RetainedId", ExportId<false>, DescribeId<kRetainedIdFormat>},
    {&kKrObjcAutoreleasedIdTypeInfo, "com.brindlex.objc.AutoreleasedId", ExportId<false>,
     DescribeId<kAutoreleasedIdFormat>},
};

const uint8_t kPointerLayout[] = {kKrForeignPrimitiveTypePointer};

}  // namespace

bool KrObjcObjectCreateWithId(void *, __KrCustomValue *&r_value) { return CreateObject(r_value); }
bool KrObjcObjectCreateWithRetainedId(void *, __KrCustomValue *&r_value) { return CreateObject(r_value); }
bool KrObjcObjectCreateWithAutoreleasedId(void *, __KrCustomValue *&r_value) { return CreateObject(r_value); }
void *KrObjcObjectGetId(__KrCustomValue *value) { return KrBridgeObjectPointer(value); }
void *KrObjcObjectGetRetainedId(__KrCustomValue *) { return nullptr; }
void *KrObjcObjectGetAutoreleasedId(__KrCustomValue *) { return nullptr; }

bool KrObjcCreateDelegate(__KrString *, __KrArray *, __KrCustomValue *&) { return false; }
bool KrObjcCreateDelegateWithContext(__KrString *, __KrArray *, __KrValue *, __KrCustomValue *&) { return false; }
bool KrObjcCreateInformalDelegate(__KrProperList *, __KrArray *, __KrCustomValue *&) { return false; }
bool KrObjcCreateInformalDelegateWithContext(__KrProperList *, __KrArray *, __KrValue *, __KrCustomValue *&) {
  return false;
}

__KrCustomValue *KrObjcObjectCreateActionProxy(__KrHandler *, __KrValue *) {
  __KrCustomValue *proxy;
  return CreateObject(proxy) ? proxy : nullptr;
}

void *KrObjcObjectGetActionProxySelector() { return nullptr; }

bool KrObjcModuleInitialize() { return true; }
void KrObjcModuleFinalize() {}

bool KrObjcInitialize() {
  KrAutoValue<__KrName> object_name;
  if (!KrForeignNameCreate("com.brindlex.objc.ObjcObject", object_name.out()) ||
      !KrNamedCustomTypeInfoCreate(object_name.get(), kKrNullTypeInfo, &kObjectCallbacks, kKrObjcObjectTypeInfo))
    return false;
  for (const IdRow &row : kIdRows) {
    KrForeignTypeDescriptor descriptor = {};
    descriptor.size = sizeof(void *);
    descriptor.base_type = kKrNullTypeInfo;
    descriptor.bridge_type = kKrObjcObjectTypeInfo;
    descriptor.layout = kPointerLayout;
    descriptor.layout_count = 1;
    descriptor.move = CopyId;
    descriptor.copy = CopyId;
    descriptor.equal = EqualId;
    descriptor.hash = HashId;
    descriptor.doimport = ImportId;
    descriptor.doexport = row.doexport;
    descriptor.describe = row.describe;
    descriptor.promoted_type = kKrNullTypeInfo;
    KrAutoValue<__KrName> name;
    if (!KrForeignNameCreate(row.name, name.out()) || !KrNamedForeignTypeInfoCreate(name.get(), &descriptor, *row.slot))
      return false;
  }
  return true;
}

void KrObjcFinalize() {
  for (const IdRow &row : kIdRows) {
    KrValueRelease(*row.slot);
    *row.slot = nullptr;
  }
  KrValueRelease(kKrObjcObjectTypeInfo);
  kKrObjcObjectTypeInfo = nullptr;
}
