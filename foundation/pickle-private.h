// What the pickle reader, writer and releaser share: slot access, variant
// lookup and the tags of the value and typeinfo encodings.
#pragma once

#include <cstdint>

#include "foundation/pickle.h"
#include "foundation/typeinfo.h"

// Value tags of the encoding; typeinfos use the codes from 17 up.
enum KrPickleTag : uint8_t {
  kKrPickleTagNull = 0,
  kKrPickleTagTrue = 1,
  kKrPickleTagFalse = 2,
  kKrPickleTagZero = 3,
  kKrPickleTagOne = 4,
  kKrPickleTagMinusOne = 5,
  kKrPickleTagPositive = 6,
  kKrPickleTagNegative = 7,
  kKrPickleTagRealZero = 8,
  kKrPickleTagRealOne = 9,
  kKrPickleTagRealMinusOne = 10,
  kKrPickleTagReal = 11,
  kKrPickleTagName = 12,
  kKrPickleTagString = 13,
  kKrPickleTagData = 14,
  kKrPickleTagArray = 15,
  kKrPickleTagProperList = 16,
  kKrPickleTagAlias = 17,
  kKrPickleTagNamed = 18,
  kKrPickleTagOptional = 19,
  kKrPickleTagRecord = 29,
  kKrPickleTagHandler = 30,
  kKrPickleTagError = 31,
};

// The builtin typeinfos in the order of their codes 20 to 28.
struct KrPickleBuiltinType {
  uint8_t code;
  __KrTypeInfo **constant;
};
inline const KrPickleBuiltinType kKrPickleBuiltinTypes[] = {
    {20, &kKrAnyTypeInfo},     {21, &kKrNullTypeInfo},   {22, &kKrBooleanTypeInfo},
    {23, &kKrNumberTypeInfo},  {24, &kKrNameTypeInfo},   {25, &kKrStringTypeInfo},
    {26, &kKrDataTypeInfo},    {27, &kKrArrayTypeInfo},  {28, &kKrProperListTypeInfo},
};

template <typename T>
T &KrPickleSlot(void *record, uint64_t offset) {
  return *reinterpret_cast<T *>(static_cast<unsigned char *>(record) + offset);
}

template <typename T>
const T &KrPickleSlot(const void *record, uint64_t offset) {
  return *reinterpret_cast<const T *>(static_cast<const unsigned char *>(record) + offset);
}

// The alternative's descriptor of a variant tag, or null when the table has
// no descriptor for it.
const KrPickleRecordInfo *KrPickleVariantLookup(const KrPickleRecordInfo *variant, uint32_t tag);
