// Pickles: the compact binary encoding of native records laid out as static
// field tables describe them. Nothing on the stream names a field; reader and
// writer walk the same descriptor, field after field, with no header.
#pragma once

#include "foundation/stream.h"

enum KrPickleFieldKind : uint32_t {
  kKrPickleFieldKindNone = 0,  // ends a field table
  kKrPickleFieldKindByte = 1,
  kKrPickleFieldKindUInt = 2,
  kKrPickleFieldKindEnum = 3,
  kKrPickleFieldKindValue = 4,
  kKrPickleFieldKindString = 5,
  kKrPickleFieldKindName = 6,
  kKrPickleFieldKindTypeInfo = 7,
  kKrPickleFieldKindBytes = 8,
  kKrPickleFieldKindUIntArray = 9,
  kKrPickleFieldKindValueArray = 10,
  kKrPickleFieldKindNameArray = 11,
  kKrPickleFieldKindTypeInfoArray = 12,
  kKrPickleFieldKindRecordArray = 13,
  kKrPickleFieldKindVariantArray = 14,
};

struct KrPickleRecordField;
struct KrPickleVariantCase;

// A record descriptor: the record's byte size and its field table. As a
// variant descriptor the size is the offset of the u32 tag slot inside every
// alternative and the table is a list of cases ended by the tag -1.
struct KrPickleRecordInfo {
  uint64_t size;
  union {
    const KrPickleRecordField *fields;
    const KrPickleVariantCase *cases;
  };
};

struct KrPickleRecordField {
  KrPickleFieldKind kind;
  const char *name;  // documentation only
  uint64_t value_offset;
  uint64_t count_offset;  // the u32 element count of array kinds
  // The element descriptor of record arrays, the variant descriptor of
  // variant arrays; enumerations keep their number of values here.
  union {
    const KrPickleRecordInfo *nested;
    uintptr_t value_count;
  };
};

struct KrPickleVariantCase {
  int32_t tag;
  const KrPickleRecordInfo *info;
};

// The record must be zero-filled. On failure everything read so far has been
// released again; a truncated memory stream fails with no error pending.
// Buffers and arrays come from KrMemoryNew and are freed with KrMemoryDelete.
[[nodiscard]] bool KrPickleRead(__KrStream *stream, const KrPickleRecordInfo *info, void *x_record);
// A failed write leaves what it wrote on the stream.
[[nodiscard]] bool KrPickleWrite(__KrStream *stream, const KrPickleRecordInfo *info, const void *record);
// Releases every reference and frees every buffer of the record, emptying
// their slots; harmless on a zero-filled or already released record.
void KrPickleRelease(const KrPickleRecordInfo *info, void *x_record);
