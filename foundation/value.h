// The common value: every datum of the foundation is a reference-counted heap
// cell that starts with this header. Kinds are told apart by the type code in
// the top four bits of the flags; the operations here work on any kind and
// dispatch on that code to the kind's own routines.
#pragma once

#include "foundation/base.h"

struct __KrValue {
  uint32_t references;
  uint32_t flags;
};

// Each kind's reference type. The layouts behind them are private to the kinds.
struct __KrNumber : __KrValue {};
struct __KrName : __KrValue {};
struct __KrString : __KrValue {};
struct __KrData : __KrValue {};
struct __KrArray : __KrValue {};
struct __KrList : __KrValue {};
struct __KrSet : __KrValue {};
struct __KrProperList : __KrValue {};
struct __KrCustomValue : __KrValue {};
struct __KrRecord : __KrValue {};
struct __KrHandler : __KrValue {};
struct __KrTypeInfo : __KrValue {};
struct __KrError : __KrValue {};
struct __KrForeignValue : __KrValue {};

enum KrValueTypeCode : uint32_t {
  kKrValueTypeCodeNull = 0,
  kKrValueTypeCodeBoolean = 1,
  kKrValueTypeCodeNumber = 2,
  kKrValueTypeCodeName = 3,
  kKrValueTypeCodeString = 4,
  kKrValueTypeCodeData = 5,
  kKrValueTypeCodeArray = 6,
  kKrValueTypeCodeList = 7,
  kKrValueTypeCodeSet = 8,
  kKrValueTypeCodeProperList = 9,
  kKrValueTypeCodeCustom = 10,
  kKrValueTypeCodeRecord = 11,
  kKrValueTypeCodeHandler = 12,
  kKrValueTypeCodeTypeInfo = 13,
  kKrValueTypeCodeError = 14,
  kKrValueTypeCodeForeignValue = 15,
};

// Flag layout shared by every kind.
constexpr uint32_t kKrValueTypeCodeShift = 28;
constexpr uint32_t kKrValueFlagInterned = 1u << 27;
constexpr uint32_t kKrValueKindFlagsMask = (1u << 27) - 1;

// Slot counts of the open-addressing tables (the inter table and arrays), and
// the most entries each size may hold; both end with the mark 0xFFFFFFFF.
extern const uint32_t kKrHashTableSizes[41];
extern const uint32_t kKrHashTableCapacities[41];

// Callbacks that give a custom value kind its behaviour; any may be absent.
struct KrValueCustomCallbacks {
  uint32_t flags;  // bit 0: unique, no two distinct values are equal
  void (*destroy)(__KrValue *value);
  bool (*copy)(__KrValue *value, bool release, __KrValue *&r_copy);
  bool (*equal)(__KrValue *value, __KrValue *other);
  uint32_t (*hash)(__KrValue *value);
  bool (*describe)(__KrValue *value, __KrString *&r_description);
  bool (*is_mutable)(__KrValue *value);
  bool (*mutable_copy)(__KrValue *value, bool release, __KrValue *&r_copy);
};
constexpr uint32_t kKrValueCustomFlagUnique = 1u << 0;

extern __KrValue *kKrNull;
extern __KrValue *kKrTrue;
extern __KrValue *kKrFalse;

// Cells and references.
[[nodiscard]] bool KrValueCreate(KrValueTypeCode code, size_t size, __KrValue *&r_value);
__KrValue *KrValueRetain(__KrValue *value);
void KrValueRelease(__KrValue *value);
uint32_t KrValueGetRetainCount(const __KrValue *value);
void KrValueAssign(__KrValue *&x_slot, __KrValue *value);
KrValueTypeCode KrValueGetTypeCode(const __KrValue *value);
__KrTypeInfo *KrValueGetTypeInfo(__KrValue *value);

// Copies.
[[nodiscard]] bool KrValueCopy(__KrValue *value, __KrValue *&r_copy);
[[nodiscard]] bool KrValueCopyAndRelease(__KrValue *value, __KrValue *&r_copy);
[[nodiscard]] bool KrValueIsMutable(__KrValue *value);
[[nodiscard]] bool KrValueMutableCopy(__KrValue *value, __KrValue *&r_copy);
[[nodiscard]] bool KrValueMutableCopyAndRelease(__KrValue *value, __KrValue *&r_copy);

// Comparison, hashing and uniquing.
[[nodiscard]] bool KrValueIsEqualTo(__KrValue *value, __KrValue *other);
uint32_t KrValueHash(__KrValue *value);
[[nodiscard]] bool KrValueIsUnique(__KrValue *value);
[[nodiscard]] bool KrValueInter(__KrValue *value, __KrValue *&r_unique);
[[nodiscard]] bool KrValueInterAndRelease(__KrValue *value, __KrValue *&r_unique);

// Description.
[[nodiscard]] bool KrValueCopyDescription(__KrValue *value, __KrString *&r_description);

// Custom values.
[[nodiscard]] bool KrValueCreateCustom(__KrTypeInfo *typeinfo, size_t payload_size, __KrCustomValue *&r_value);
__KrTypeInfo *KrValueGetCustomTypeInfo(__KrCustomValue *value);
void *KrCustomValuePayload(__KrCustomValue *value);

// Booleans.
[[nodiscard]] bool KrBooleanCreateWithBool(bool flag, __KrValue *&r_value);

// Component life, called from KrInitialize and KrFinalize.
[[nodiscard]] bool KrValueInitialize();
void KrValueFinalize();

// Typed conveniences over the operations above, so that kind references pass
// without casts and out arguments of a kind's own type can be filled.
template <typename T>
inline T *KrValueRetain(T *value) {
  return static_cast<T *>(KrValueRetain(static_cast<__KrValue *>(value)));
}

template <typename T>
inline void KrValueAssign(T *&x_slot, T *value) {
  __KrValue *slot = x_slot;
  KrValueAssign(slot, value);
  x_slot = static_cast<T *>(slot);
}

// Owns one reference and releases it when it goes out of scope.
template <typename T = __KrValue>
class KrAutoValue {
 public:
  KrAutoValue() = default;
  explicit KrAutoValue(T *value) : m_value(value) {}
  KrAutoValue(const KrAutoValue &) = delete;
  KrAutoValue &operator=(const KrAutoValue &) = delete;
  ~KrAutoValue() { KrValueRelease(m_value); }

  T *get() const { return m_value; }
  T *operator*() const { return m_value; }
  T *operator->() const { return m_value; }
  explicit operator bool() const { return m_value != nullptr; }
  // The out-argument slot; any value already held is released first.
  T *&out() {
    KrValueRelease(m_value);
    m_value = nullptr;
    return m_value;
  }
  // Gives up ownership without releasing.
  T *take() {
    T *value = m_value;
    m_value = nullptr;
    return value;
  }
  void reset(T *value = nullptr) {
    KrValueRelease(m_value);
    m_value = value;
  }

 private:
  T *m_value = nullptr;
};
