// The value core: cells and their free pools, reference counting, the
// operations every kind answers, null, booleans and custom values.
#include "foundation/value.h"
#include "foundation/value-references.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/error.h"
#include "foundation/hash.h"
#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"
#include "foundation/value-private.h"

// Creates, counts and destroys cells, and routes each generic operation through kKinds by type
// code. A cell starts in KrValueCreate with one reference; its last KrValueRelease leads to
// KrValueDestroy, which takes it out of the inter table, lets its kind release the contents and
// hands the cell to FreeCell. Cells of the low type codes are recycled through s_pools, which
// KrValueCreate draws from first. Custom values add a second dispatch, through the callbacks of
// their typeinfo. KrValueInitialize must run before the three constants below are used, and
// KrValueFinalize releases them.
__KrValue *kKrNull = nullptr;
__KrValue *kKrTrue = nullptr;
__KrValue *kKrFalse = nullptr;

namespace {

// Leaves room for a PooledCell: on a 64-bit platform, 8 bytes of header and 8 of link.
constexpr size_t kMinimumCellSize = 16;
// Codes 0 to 7, null through list, are pooled. A recycled cell is taken without a look at the
// requested size, so creations under one pooled code must agree on their size.
constexpr uint32_t kPooledCodes = 8;
constexpr uint32_t kPoolLimit = 32;

// Released cells of one code, chained through the first word after the header.
struct PooledCell {
  __KrValue header;
  PooledCell *next;
};

struct Pool {
  PooledCell *head;
  uint32_t count;
};

// Null before KrValueInitialize and after KrValueFinalize; creating and freeing cells then go
// straight to the allocator.
Pool *s_pools = nullptr;

// Custom cells: the header, the typeinfo, then the payload.
struct CustomCell : KrValueWithTypeInfo {};
constexpr size_t kCustomPayloadOffset = sizeof(CustomCell);

CustomCell *AsCustom(__KrValue *value) { return static_cast<CustomCell *>(value); }

// Null and booleans need nothing of their own but a description.
bool DescribeNull(__KrValue *, __KrString *&r_description) {
  return KrStringCreateWithCString("<null>", r_description);
}

bool DescribeBoolean(__KrValue *value, __KrString *&r_description) {
  return KrStringCreateWithCString(value == kKrTrue ? "true" : "false", r_description);
}

uint32_t HashNull(__KrValue *) { return 0xDEADBEEFu; }
uint32_t HashBoolean(__KrValue *value) { return value == kKrTrue ? 0xFEEDBEEFu : 0xDEADFEEDu; }
// Identity is settled in KrValueIsEqualTo, so two distinct cells of these kinds are unequal.
bool IsEqualUnique(__KrValue *, __KrValue *) { return false; }

// Valid for custom cells alone, since it reads the typeinfo behind the header. The callbacks come
// from the typeinfo that KrValueGetCustomTypeInfo resolves.
const KrValueCustomCallbacks &CustomCallbacks(__KrValue *value) {
  return *KrCustomTypeInfoGetCallbacks(KrValueGetCustomTypeInfo(static_cast<__KrCustomValue *>(value)));
}

void DestroyCustom(__KrValue *value) {
  const KrValueCustomCallbacks &callbacks = CustomCallbacks(value);
  if (callbacks.destroy != nullptr) callbacks.destroy(value);
  // Released after the callback has run, because the callbacks were reached through this typeinfo
  // and this may be its last reference.
  KrValueRelease(AsCustom(value)->typeinfo);
}

// Without a copy callback, an immutable value serves as its own copy: release passes the caller's
// reference on, otherwise a new one is taken.
bool CopyCustom(__KrValue *value, bool release, __KrValue *&r_copy) {
  const KrValueCustomCallbacks &callbacks = CustomCallbacks(value);
  if (callbacks.copy != nullptr) return callbacks.copy(value, release, r_copy);
  // A mutable value cannot be handed out as its own immutable copy.
  if (KrValueIsMutable(value)) return false;
  r_copy = release ? value : KrValueRetain(value);
  return true;
}

bool IsEqualCustom(__KrValue *value, __KrValue *other) {
  // Compares the stored pointers, before KrTypeInfoGetBoundOrSelf is applied, so values with
  // different stored typeinfos are unequal even if both resolve to the same one.
  if (AsCustom(value)->typeinfo != AsCustom(other)->typeinfo) return false;
  const KrValueCustomCallbacks &callbacks = CustomCallbacks(value);
  if (callbacks.equal == nullptr) return false;
  return callbacks.equal(value, other);
}

// The address serves as hash when there is no callback. A kind whose equal callback can match
// distinct cells also needs a hash callback that gives them the same result, or the inter table
// would miss the match.
uint32_t HashCustom(__KrValue *value) {
  const KrValueCustomCallbacks &callbacks = CustomCallbacks(value);
  if (callbacks.hash != nullptr) return callbacks.hash(value);
  return KrHashPointer(value);
}

bool DescribeCustom(__KrValue *value, __KrString *&r_description) {
  const KrValueCustomCallbacks &callbacks = CustomCallbacks(value);
  if (callbacks.describe != nullptr) return callbacks.describe(value, r_description);
  return KrStringFormat(r_description, "<custom: %p>", static_cast<void *>(value));
}

// A null destroy means there is nothing to release, and a null copy makes CopyThrough share the
// value itself.
const KrValueKind kNullValueKind = {nullptr, nullptr, IsEqualUnique, HashNull, DescribeNull};
const KrValueKind kBooleanValueKind = {nullptr, nullptr, IsEqualUnique, HashBoolean, DescribeBoolean};
const KrValueKind kCustomValueKind = {DestroyCustom, CopyCustom, IsEqualCustom, HashCustom, DescribeCustom};

// The kinds by type code: every code has its row.
const KrValueKind *const kKinds[16] = {
    &kNullValueKind,      &kBooleanValueKind,
    &kKrNumberValueKind, &kKrNameValueKind,
    &kKrStringValueKind,  &kKrDataValueKind,
    &kKrArrayValueKind,  &kKrListValueKind,
    &kKrSetValueKind,     &kKrProperListValueKind,
    &kCustomValueKind,    &kKrRecordValueKind,
    &kKrHandlerValueKind, &kKrTypeInfoValueKind,
    &kKrErrorValueKind, &kKrForeignValueKind,
};

// The code is the top four bits of the flags, so it lies between 0 and 15 and cannot run past the
// table.
const KrValueKind *KindOf(const __KrValue *value) { return kKinds[KrValueGetTypeCode(value)]; }

// Keeps up to 32 cells for each pooled code; one released while its pool is full goes back to the
// allocator. The link overwrites the word after the header, so the contents must already be
// destroyed.
void FreeCell(__KrValue *value) {
  uint32_t code = KrValueGetTypeCode(value);
  if (code < kPooledCodes && s_pools != nullptr && s_pools[code].count < kPoolLimit) {
    PooledCell *cell = reinterpret_cast<PooledCell *>(value);
    cell->next = s_pools[code].head;
    s_pools[code].head = cell;
    s_pools[code].count += 1;
    return;
  }
  KrMemoryDeallocate(value);
}

void KrValueDestroy(__KrValue *value) {
  // Comes before the kind's destroy, because the table finds the entry by hashing the contents.
  if (KrValueIsInterned(value)) KrInterTableRemove(value);
  const KrValueKind *kind = KindOf(value);
  if (kind->destroy != nullptr) kind->destroy(value);
  FreeCell(value);
}

// On success r_copy carries one reference. With release set and no copy routine, that is the
// caller's own reference passed on, so the count stays the same.
bool CopyThrough(__KrValue *value, bool release, __KrValue *&r_copy) {
  const KrValueKind *kind = KindOf(value);
  if (kind->copy != nullptr) return kind->copy(value, release, r_copy);
  r_copy = release ? value : KrValueRetain(value);
  return true;
}

// Only custom values with a mutable_copy callback can succeed; the others get false, and r_copy is
// left alone.
bool MutableCopyThrough(__KrValue *value, bool release, __KrValue *&r_copy) {
  if (KrValueGetTypeCode(value) != kKrValueTypeCodeCustom) return false;
  const KrValueCustomCallbacks &callbacks = CustomCallbacks(value);
  if (callbacks.mutable_copy == nullptr) return false;
  return callbacks.mutable_copy(value, release, r_copy);
}

}  // namespace

bool KrValueCreate(KrValueTypeCode code, size_t size, __KrValue *&r_value) {
  if (size < kMinimumCellSize) size = kMinimumCellSize;
  void *block = nullptr;
  if (code < kPooledCodes && s_pools != nullptr && s_pools[code].head != nullptr) {
    PooledCell *cell = s_pools[code].head;
    s_pools[code].head = cell->next;
    s_pools[code].count -= 1;
    block = cell;
  } else if (!KrMemoryAllocate(size, block)) {
    return false;
  }
  // Clears the old header and pool link of a recycled cell, so kinds can rely on fields that start
  // as zero.
  std::memset(block, 0, size);
  __KrValue *value = static_cast<__KrValue *>(block);
  value->references = 1;
  // The code fills the top four bits and the other flags start clear: a string, code 4, gets
  // 0x40000000.
  value->flags = static_cast<uint32_t>(code) << kKrValueTypeCodeShift;
  r_value = value;
  return true;
}

// Unlike KrValueRelease, this does not accept null. The count is a plain integer, so references to
// one value must not change on two threads at once.
__KrValue *KrValueRetain(__KrValue *value) { return KrValueRetainInline(value); }

void KrValueRelease(__KrValue *value) {
  if (value == nullptr) return;
  if (value->references > 1) {
    value->references -= 1;
    return;
  }
  // The count is still 1 while the value is being destroyed.
  KrValueDestroy(value);
}

uint32_t KrValueGetRetainCount(const __KrValue *value) { return value->references; }

void KrValueAssign(__KrValue *&x_slot, __KrValue *value) {
  if (x_slot == value) return;
  // Retained before the old value is released, since the old value may hold the last other
  // reference to the new one.
  KrValueRetain(value);
  KrValueRelease(x_slot);
  x_slot = value;
}

KrValueTypeCode KrValueGetTypeCode(const __KrValue *value) {
  return static_cast<KrValueTypeCode>(value->flags >> kKrValueTypeCodeShift);
}

// The result is borrowed: no reference is added for the caller.
__KrTypeInfo *KrValueGetTypeInfo(__KrValue *value) {
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeNull: return kKrNullTypeInfo;
    case kKrValueTypeCodeBoolean: return kKrBooleanTypeInfo;
    case kKrValueTypeCodeNumber: return kKrNumberTypeInfo;
    case kKrValueTypeCodeName: return kKrNameTypeInfo;
    case kKrValueTypeCodeString: return kKrStringTypeInfo;
    case kKrValueTypeCodeData: return kKrDataTypeInfo;
    case kKrValueTypeCodeArray: return kKrArrayTypeInfo;
    case kKrValueTypeCodeList: return kKrListTypeInfo;
    case kKrValueTypeCodeSet: return kKrSetTypeInfo;
    case kKrValueTypeCodeProperList: return kKrProperListTypeInfo;
    case kKrValueTypeCodeTypeInfo: return kKrNullTypeInfo;
    default:
      // Custom, record, handler, error and foreign cells keep theirs after the header.
      return reinterpret_cast<KrValueWithTypeInfo *>(value)->typeinfo;
  }
}

bool KrValueCopy(__KrValue *value, __KrValue *&r_copy) { return CopyThrough(value, false, r_copy); }

bool KrValueCopyAndRelease(__KrValue *value, __KrValue *&r_copy) { return CopyThrough(value, true, r_copy); }

// Kinds other than custom count as immutable, as does a custom kind without the is_mutable
// callback.
bool KrValueIsMutable(__KrValue *value) {
  if (KrValueGetTypeCode(value) != kKrValueTypeCodeCustom) return false;
  const KrValueCustomCallbacks &callbacks = CustomCallbacks(value);
  return callbacks.is_mutable != nullptr && callbacks.is_mutable(value);
}

bool KrValueMutableCopy(__KrValue *value, __KrValue *&r_copy) { return MutableCopyThrough(value, false, r_copy); }

bool KrValueMutableCopyAndRelease(__KrValue *value, __KrValue *&r_copy) {
  return MutableCopyThrough(value, true, r_copy);
}

bool KrValueIsEqualTo(__KrValue *value, __KrValue *other) {
  if (value == other) return true;
  if (KrValueGetTypeCode(value) != KrValueGetTypeCode(other)) return false;
  // Two unique values in different cells are unequal without a look at their contents. If just one
  // is unique the contents must still be compared, which is how an uninterned value finds its
  // interned equal.
  if (KrValueIsUnique(value) && KrValueIsUnique(other)) return false;
  const KrValueKind *kind = KindOf(value);
  return kind->is_equal != nullptr && kind->is_equal(value, other);
}

uint32_t KrValueHash(__KrValue *value) {
  const KrValueKind *kind = KindOf(value);
  if (kind->hash == nullptr) return KrHashPointer(value);
  return kind->hash(value);
}

// Inter hands unique values straight back, and KrValueIsEqualTo tells two of them apart by
// address.
bool KrValueIsUnique(__KrValue *value) {
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeNull:
    case kKrValueTypeCodeBoolean:
    case kKrValueTypeCodeName:
      return true;
    case kKrValueTypeCodeCustom:
      if ((CustomCallbacks(value).flags & kKrValueCustomFlagUnique) != 0) return true;
      break;
    default:
      break;
  }
  // For the remaining kinds, uniqueness comes from having been put in the inter table.
  return (value->flags & kKrValueFlagInterned) != 0;
}

bool KrValueCopyDescription(__KrValue *value, __KrString *&r_description) {
  const KrValueKind *kind = KindOf(value);
  if (kind->describe == nullptr) return false;
  return kind->describe(value, r_description);
}

bool KrValueCreateCustom(__KrTypeInfo *typeinfo, size_t payload_size, __KrCustomValue *&r_value) {
  // A payload so large that the total wraps cannot be had: handing out a cell
  // without the payload would let the caller write past it.
  if (payload_size > SIZE_MAX - kCustomPayloadOffset) return KrErrorThrowOutOfMemory();
  // On a 64-bit platform the payload starts at 16, so a payload of 8 bytes makes a cell of 24.
  size_t size = kCustomPayloadOffset + payload_size;
  __KrValue *cell;
  if (!KrValueCreate(kKrValueTypeCodeCustom, size, cell)) return false;
  // The cell owns this reference until DestroyCustom releases it.
  AsCustom(cell)->typeinfo = KrValueRetain(typeinfo);
  r_value = static_cast<__KrCustomValue *>(cell);
  return true;
}

// Resolves the stored typeinfo through its binding, whereas KrValueGetTypeInfo returns the stored
// one as it is.
__KrTypeInfo *KrValueGetCustomTypeInfo(__KrCustomValue *value) {
  return KrTypeInfoGetBoundOrSelf(AsCustom(value)->typeinfo);
}

void *KrCustomValuePayload(__KrCustomValue *value) {
  return reinterpret_cast<unsigned char *>(value) + kCustomPayloadOffset;
}

// Creates no cell: the caller gets a reference to one of the two shared constants, which lets
// other code test a boolean by address.
bool KrBooleanCreateWithBool(bool flag, __KrValue *&r_value) {
  r_value = KrValueRetain(flag ? kKrTrue : kKrFalse);
  return true;
}

uint32_t KrValuePoolGetCount(KrValueTypeCode code) {
  return (code < kPooledCodes && s_pools != nullptr) ? s_pools[code].count : 0;
}

bool KrValueInitialize() {
  void *pools;
  // The pools are read by the first KrValueCreate below, so this memory must arrive zeroed for
  // their heads to be null and their counts 0.
  if (!KrMemoryNew(sizeof(Pool) * kPooledCodes, pools)) return false;
  s_pools = static_cast<Pool *>(pools);
  // The requested size of 0 is raised to the 16-byte minimum.
  if (!KrValueCreate(kKrValueTypeCodeNull, 0, kKrNull) || !KrValueCreate(kKrValueTypeCodeBoolean, 0, kKrTrue) ||
      !KrValueCreate(kKrValueTypeCodeBoolean, 0, kKrFalse))
    return false;
  return KrValueInterTableInitialize();
}

// The constants are released while the pools still exist, so their cells land there and are freed
// by the loop below.
void KrValueFinalize() {
  KrValueRelease(kKrFalse);
  KrValueRelease(kKrTrue);
  KrValueRelease(kKrNull);
  kKrFalse = kKrTrue = kKrNull = nullptr;
  KrValueInterTableFinalize();
  if (s_pools != nullptr) {
    for (uint32_t code = 0; code < kPooledCodes; ++code) {
      PooledCell *cell = s_pools[code].head;
      while (cell != nullptr) {
        // Read before the cell is freed, because the link lives inside it.
        PooledCell *next = cell->next;
        KrMemoryDeallocate(cell);
        cell = next;
      }
    }
    KrMemoryDelete(s_pools);
    // Makes a cell released after this point go to the allocator instead of a pool that is gone.
    s_pools = nullptr;
  }
}
