// A record with one field of every pickle kind, nested records and a variant
// of three alternatives: what the pickle tests write and read, and what the
// pickle fuzz target reads. FIELD and ARRAY make further field rows.
#pragma once

#include <cstddef>

#include "foundation/pickle.h"

namespace KrPickleSample {

struct Inner {
  uint32_t number;
  __KrString *label;
};

// Alternatives keep their tag in the first slot.
struct Counted {
  uint32_t tag;
  uint32_t count;
};
struct Labelled {
  uint32_t tag;
  __KrName *name;
  uint8_t flag;
};

struct Sample {
  uint8_t byte;
  uint32_t uint;
  uint32_t enumeration;
  __KrValue *value;
  __KrString *string;
  __KrName *name;
  __KrTypeInfo *typeinfo;
  uint8_t *bytes;
  uint32_t byte_count;
  uint32_t *uints;
  uint32_t uint_count;
  __KrValue **values;
  uint32_t value_count;
  __KrName **names;
  uint32_t name_count;
  __KrTypeInfo **typeinfos;
  uint32_t typeinfo_count;
  Inner *inners;
  uint32_t inner_count;
  void **variants;
  uint32_t variant_count;
};

#define FIELD(kind, record, member) {kKrPickleFieldKind##kind, #member, offsetof(record, member), 0, {nullptr}}
#define ARRAY(kind, record, member, count, nested) \
  {kKrPickleFieldKind##kind, #member, offsetof(record, member), offsetof(record, count), {nested}}

const KrPickleRecordField kInnerFields[] = {FIELD(UInt, Inner, number), FIELD(String, Inner, label), {}};
const KrPickleRecordInfo kInnerInfo = {sizeof(Inner), {kInnerFields}};
const KrPickleRecordField kCountedFields[] = {FIELD(UInt, Counted, count), {}};
const KrPickleRecordInfo kCountedInfo = {sizeof(Counted), {kCountedFields}};
const KrPickleRecordField kLabelledFields[] = {FIELD(Name, Labelled, name), FIELD(Byte, Labelled, flag), {}};
const KrPickleRecordInfo kLabelledInfo = {sizeof(Labelled), {kLabelledFields}};
const KrPickleVariantCase kCases[] = {{3, &kCountedInfo}, {7, &kLabelledInfo}, {9, nullptr}, {-1, nullptr}};
const KrPickleRecordInfo kVariantInfo = {0, {.cases = kCases}};

const KrPickleRecordField kSampleFields[] = {
    FIELD(Byte, Sample, byte),
    FIELD(UInt, Sample, uint),
    {kKrPickleFieldKindEnum, "enumeration", offsetof(Sample, enumeration), 0, {.value_count = 4}},
    FIELD(Value, Sample, value),
    FIELD(String, Sample, string),
    // Kinds above the table's are neither read nor written.
    {static_cast<KrPickleFieldKind>(99), "ignored", offsetof(Sample, byte), 0, {nullptr}},
    FIELD(Name, Sample, name),
    FIELD(TypeInfo, Sample, typeinfo),
    ARRAY(Bytes, Sample, bytes, byte_count, nullptr),
    ARRAY(UIntArray, Sample, uints, uint_count, nullptr),
    ARRAY(ValueArray, Sample, values, value_count, nullptr),
    ARRAY(NameArray, Sample, names, name_count, nullptr),
    ARRAY(TypeInfoArray, Sample, typeinfos, typeinfo_count, nullptr),
    ARRAY(RecordArray, Sample, inners, inner_count, &kInnerInfo),
    ARRAY(VariantArray, Sample, variants, variant_count, &kVariantInfo),
    {},
};
const KrPickleRecordInfo kSampleInfo = {sizeof(Sample), {kSampleFields}};

}  // namespace KrPickleSample
