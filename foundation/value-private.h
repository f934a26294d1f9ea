// What the value core needs of each kind: its destructor and its answers to
// copy, equality, hash and description. Each kind's file defines its row; the
// core reaches them through one table indexed by type code.
#pragma once

#include "foundation/value.h"

struct KrValueKind {
  // Releases what the value holds; the core frees or pools the cell itself.
  void (*destroy)(__KrValue *value);
  // An immutable copy; absent for kinds that are always immutable, whose copy
  // is the value itself. With release set the caller's reference is consumed
  // on success.
  bool (*copy)(__KrValue *value, bool release, __KrValue *&r_copy);
  // Called only for two distinct values of this kind that are not both unique.
  bool (*is_equal)(__KrValue *value, __KrValue *other);
  uint32_t (*hash)(__KrValue *value);
  bool (*describe)(__KrValue *value, __KrString *&r_description);
};

// The rows of the kinds; a kind not present in this build has no row.
extern const KrValueKind kKrNumberValueKind;
extern const KrValueKind kKrNameValueKind;
extern const KrValueKind kKrStringValueKind;
extern const KrValueKind kKrDataValueKind;
extern const KrValueKind kKrArrayValueKind;
extern const KrValueKind kKrListValueKind;
extern const KrValueKind kKrSetValueKind;
extern const KrValueKind kKrProperListValueKind;
extern const KrValueKind kKrRecordValueKind;
extern const KrValueKind kKrHandlerValueKind;
extern const KrValueKind kKrTypeInfoValueKind;
extern const KrValueKind kKrErrorValueKind;
extern const KrValueKind kKrForeignValueKind;

// Custom, record, handler, error and foreign cells hold their typeinfo first.
struct KrValueWithTypeInfo : __KrValue {
  __KrTypeInfo *typeinfo;
};

inline uint32_t KrValueGetFlags(const __KrValue *value) { return value->flags; }
inline bool KrValueIsInterned(const __KrValue *value) {
  return (value->flags & kKrValueFlagInterned) != 0 &&
         (value->flags >> kKrValueTypeCodeShift) != kKrValueTypeCodeName;
}

// The inter table, kept by the value core.
[[nodiscard]] bool KrValueInterTableInitialize();
void KrValueInterTableFinalize();
void KrInterTableRemove(__KrValue *value);
uint32_t KrInterTableGetCount();
uint32_t KrInterTableGetSlotCount();

// How many released cells the pool of a code (0 to 7) holds.
uint32_t KrValuePoolGetCount(KrValueTypeCode code);
