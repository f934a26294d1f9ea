// Records: a typeinfo and one value per field. Every way into an immutable
// record (creation, copies, decoding) checks each value against its field's
// type, and so does every store into a mutable one.
#include "foundation/record.h"

#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/hash.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"
#include "foundation/value-private.h"

namespace {

// The typeinfo the record was made with comes first, where the value core
// looks for it. The record typeinfo it is bound to is kept beside it, so that
// a later rebinding of a named typeinfo cannot change the field count under
// the values.
struct RecordCell : KrValueWithTypeInfo {
  // Borrowed by no one else's rule: the cell holds its own reference to the record typeinfo, and
  // the length of values is always the field count of this typeinfo, never that of the typeinfo in
  // the base.
  __KrTypeInfo *fields;
  // One owned reference per field, in the typeinfo's field order. The cell owns the array too.
  __KrValue **values;
};

constexpr uint32_t kFlagMutable = 1u << 0;

// An unchecked downcast, so the value must already be known to be a record.
RecordCell *CellOf(__KrValue *value) { return static_cast<RecordCell *>(value); }

// RecordCell and __KrRecord are related only through __KrValue, so the cast goes up to that base
// and down again.
__KrRecord *RecordOf(RecordCell *cell) { return static_cast<__KrRecord *>(static_cast<__KrValue *>(cell)); }

bool IsMutableCell(const RecordCell *cell) { return (cell->flags & kFlagMutable) != 0; }

uint32_t FieldCount(const RecordCell *cell) { return KrRecordTypeInfoGetFieldCount(cell->fields); }

// The record typeinfo behind a record's typeinfo, one named binding deep.
bool ResolveFields(__KrTypeInfo *typeinfo, __KrTypeInfo *&r_fields) {
  // Follows a single binding. If the result is still a named typeinfo, there is no record layout
  // to build on and the unbound type error is raised. The typeinfo handed out carries no new
  // reference; CreateCell retains it when a record is made.
  __KrTypeInfo *fields = KrTypeInfoGetBoundOrSelf(typeinfo);
  if (KrTypeInfoIsRecord(fields)) {
    r_fields = fields;
    return true;
  }
  if (KrTypeInfoIsNamed(fields)) return KrErrorThrowUnboundType(fields);
  return KrErrorThrowGeneric(KrSTR("record does not conform to target type: not a record type"));
}

// A linear search in field order, where the first caseless match wins. A miss raises no error and
// leaves r_index unwritten, which is how callers can tell an unknown field from a real failure.
bool FindField(const RecordCell *cell, __KrName *field, uint32_t &r_index) {
  uint32_t count = FieldCount(cell);
  for (uint32_t i = 0; i < count; ++i) {
    if (KrNameIsEqualToCaseless(KrRecordTypeInfoGetFieldName(cell->fields, i), field)) {
      r_index = i;
      return true;
    }
  }
  return false;
}

// Leaves the conformance question's own error when it could not be answered.
bool CheckConforms(__KrTypeInfo *fields, uint32_t index, __KrValue *value) {
  __KrTypeInfo *type = KrRecordTypeInfoGetFieldType(fields, index);
  if (KrTypeInfoConforms(KrValueGetTypeInfo(value), type)) return true;
  if (KrErrorIsPending()) return false;
  KrErrorThrowGenericWithMessage(KrSTR("record field %{field} does not conform to target type %{type}"), "field",
                                 value, "type", type, nullptr);
  // A value without a description (a record, say) cannot fill the message.
  if (!KrErrorIsPending()) KrErrorThrowGeneric(KrSTR("record field does not conform to target type"));
  return false;
}

// A cell holding the values, retained; the values have been checked.
bool CreateCell(__KrTypeInfo *typeinfo, __KrTypeInfo *fields, __KrValue *const *values, uint32_t flags,
                __KrRecord *&r_record) {
  uint32_t count = KrRecordTypeInfoGetFieldCount(fields);
  __KrValue **slots;
  // Both allocations come before the first retain, so a failure in either has no references to
  // undo, and no half-built cell ever reaches DestroyRecord.
  if (!KrMemoryNewArray(count, slots)) return false;
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeRecord, sizeof(RecordCell), value)) {
    KrMemoryDeleteArray(slots);
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) slots[i] = KrValueRetain(values[i]);
  RecordCell *cell = CellOf(value);
  // Merged in rather than assigned, to keep whatever KrValueCreate has already put in the flag
  // word.
  cell->flags |= flags;
  cell->typeinfo = KrValueRetain(typeinfo);
  cell->fields = KrValueRetain(fields);
  cell->values = slots;
  r_record = RecordOf(cell);
  return true;
}

// Takes the first values up to the field count: with two fields, three values pass and the third
// is ignored, while one value fails as too few. All checks finish before CreateCell retains
// anything, so a mismatch in the last field leaves nothing behind.
bool CreateChecked(__KrTypeInfo *typeinfo, __KrTypeInfo *fields, __KrValue *const *values, uint32_t count,
                   uint32_t flags, __KrRecord *&r_record) {
  uint32_t field_count = KrRecordTypeInfoGetFieldCount(fields);
  if (count < field_count)
    return KrErrorThrowGeneric(KrSTR("record does not conform to target type: not enough fields"));
  for (uint32_t i = 0; i < field_count; ++i) {
    if (!CheckConforms(fields, i, values[i])) return false;
  }
  return CreateCell(typeinfo, fields, values, flags, r_record);
}

// Uses the fields typeinfo kept in the cell instead of resolving the named one again, so a copy
// has the same layout as its source even after a rebinding. Every value is checked again,
// including nulls that CreateCell let into a mutable record unchecked, so copying fails if such a
// field's type does not accept null.
bool CopyCell(RecordCell *cell, uint32_t flags, __KrRecord *&r_copy) {
  return CreateChecked(cell->typeinfo, cell->fields, cell->values, FieldCount(cell), flags, r_copy);
}

// Checks first, so a refused value leaves the old one in place. It does not look at the mutable
// flag; that is up to the caller. The slot must go on owning a reference, since DestroyRecord
// releases every slot.
bool StoreAt(RecordCell *cell, uint32_t index, __KrValue *value) {
  if (!CheckConforms(cell->fields, index, value)) return false;
  KrValueAssign(cell->values[index], value);
  return true;
}

void DestroyRecord(__KrValue *value) {
  RecordCell *cell = CellOf(value);
  // The count is read through cell->fields, so it has to be taken before that typeinfo is released
  // below.
  uint32_t count = FieldCount(cell);
  for (uint32_t i = 0; i < count; ++i) KrValueRelease(cell->values[i]);
  KrMemoryDeleteArray(cell->values);
  KrValueRelease(cell->fields);
  KrValueRelease(cell->typeinfo);
}

// The value core's entry to the two typed copy functions. With release set, a success uses up the
// caller's reference; on failure r_copy is not written and the reference is still the caller's.
bool CopyRecord(__KrValue *value, bool release, __KrValue *&r_copy) {
  __KrRecord *record = static_cast<__KrRecord *>(value);
  __KrRecord *copy;
  if (!(release ? KrRecordCopyAndRelease(record, copy) : KrRecordCopy(record, copy))) return false;
  r_copy = copy;
  return true;
}

bool IsEqualRecord(__KrValue *value, __KrValue *other) {
  const RecordCell *a = CellOf(value);
  const RecordCell *b = CellOf(other);
  // Typeinfos are compared by identity. A record made through a named typeinfo therefore differs
  // from one made directly with the bound record typeinfo, even when all values match. Matching
  // fields also guarantee equal counts for the loop. Mutability plays no part.
  if (a->typeinfo != b->typeinfo || a->fields != b->fields) return false;
  uint32_t count = FieldCount(a);
  for (uint32_t i = 0; i < count; ++i) {
    if (!KrValueIsEqualTo(a->values[i], b->values[i])) return false;
  }
  return true;
}

// Chains the typeinfo's pointer hash with each value's hash, so field order matters. It uses only
// things IsEqualRecord compares, which keeps equal records on equal hashes; a change to one
// function must keep that true of the other. Storing into a mutable record changes its hash.
uint32_t HashRecord(__KrValue *value) {
  const RecordCell *cell = CellOf(value);
  uint32_t word = KrHashPointer(cell->typeinfo);
  uint32_t hash = KrHashBytesStream(0, &word, sizeof word);
  uint32_t count = FieldCount(cell);
  for (uint32_t i = 0; i < count; ++i) {
    word = KrValueHash(cell->values[i]);
    hash = KrHashBytesStream(hash, &word, sizeof word);
  }
  return hash;
}

}  // namespace

// Records have no description.
const KrValueKind kKrRecordValueKind = {DestroyRecord, CopyRecord, IsEqualRecord, HashRecord, nullptr};

bool KrRecordCreate(__KrTypeInfo *typeinfo, __KrValue *const *values, uint32_t count, __KrRecord *&r_record) {
  __KrTypeInfo *fields;
  // The typeinfo as given is kept beside the resolved one, so a record made through a named
  // typeinfo still reports the named one.
  return ResolveFields(typeinfo, fields) && CreateChecked(typeinfo, fields, values, count, 0, r_record);
}

bool KrRecordCreateMutable(__KrTypeInfo *typeinfo, __KrRecord *&r_record) {
  __KrTypeInfo *fields;
  if (!ResolveFields(typeinfo, fields)) return false;
  uint32_t count = KrRecordTypeInfoGetFieldCount(fields);
  // A scratch array of plain pointers: CreateCell makes its own slots and retains each null there,
  // so this array is deleted without releasing its elements, whether or not creation worked.
  __KrValue **nulls;
  if (!KrMemoryNewArray(count, nulls)) return false;
  for (uint32_t i = 0; i < count; ++i) nulls[i] = kKrNull;
  // Goes around CreateChecked on purpose of the initial state: nulls are put in without asking
  // whether the field types accept them.
  bool created = CreateCell(typeinfo, fields, nulls, kFlagMutable, r_record);
  KrMemoryDeleteArray(nulls);
  return created;
}

bool KrRecordCopy(__KrRecord *record, __KrRecord *&r_copy) {
  RecordCell *cell = CellOf(record);
  if (!IsMutableCell(cell)) {
    // An immutable record can be shared, so the copy is the same cell with one more reference.
    r_copy = KrValueRetain(record);
    return true;
  }
  return CopyCell(cell, 0, r_copy);
}

// Uses up the caller's reference on success only. A mutable record with a single reference is
// frozen in place, a mutable one with other holders is copied so that they can go on changing
// theirs, and an immutable one is passed straight through.
bool KrRecordCopyAndRelease(__KrRecord *record, __KrRecord *&r_copy) {
  RecordCell *cell = CellOf(record);
  if (IsMutableCell(cell) && KrValueGetRetainCount(record) == 1) {
    cell->flags &= ~kFlagMutable;
  } else if (IsMutableCell(cell)) {
    if (!CopyCell(cell, 0, r_copy)) return false;
    KrValueRelease(record);
    return true;
  }
  r_copy = record;
  return true;
}

// Always builds a new cell, even from an immutable record with one holder.
bool KrRecordMutableCopy(__KrRecord *record, __KrRecord *&r_copy) {
  return CopyCell(CellOf(record), kFlagMutable, r_copy);
}

bool KrRecordMutableCopyAndRelease(__KrRecord *record, __KrRecord *&r_copy) {
  if (!KrRecordMutableCopy(record, r_copy)) return false;
  KrValueRelease(record);
  return true;
}

bool KrRecordIsMutable(__KrRecord *record) { return IsMutableCell(CellOf(record)); }

bool KrRecordFetchValue(__KrRecord *record, __KrName *field, __KrValue *&r_value) {
  RecordCell *cell = CellOf(record);
  uint32_t index;
  if (!FindField(cell, field, index)) return false;
  // No reference is added. A caller that needs the value beyond the next store to this field must
  // retain it.
  r_value = cell->values[index];
  return true;
}

bool KrRecordStoreValue(__KrRecord *record, __KrName *field, __KrValue *value) {
  RecordCell *cell = CellOf(record);
  // Others may hold an immutable record as a constant.
  if (!IsMutableCell(cell)) return KrErrorThrowGeneric(KrSTR("an immutable record cannot be changed"));
  uint32_t index;
  if (!FindField(cell, field, index)) return false;
  return StoreAt(cell, index, value);
}

// The cursor is the index of the next field. With two fields it goes from 0 to 1 to 2, and the
// third call answers false without touching the out arguments.
bool KrRecordIterate(__KrRecord *record, uintptr_t &x_cursor, __KrName *&r_field, __KrValue *&r_value) {
  RecordCell *cell = CellOf(record);
  if (x_cursor >= FieldCount(cell)) return false;
  uint32_t index = static_cast<uint32_t>(x_cursor);
  r_field = KrRecordTypeInfoGetFieldName(cell->fields, index);
  r_value = cell->values[index];
  x_cursor = index + 1;
  return true;
}

bool KrRecordEncodeAsArray(__KrRecord *record, __KrArray *&r_array) {
  RecordCell *cell = CellOf(record);
  // The holder releases the partly filled array if a store fails.
  KrAutoValue<__KrArray> array;
  if (!KrArrayCreateMutable(array.out())) return false;
  uint32_t count = FieldCount(cell);
  for (uint32_t i = 0; i < count; ++i) {
    if (!KrArrayStoreValue(array.get(), false, KrRecordTypeInfoGetFieldName(cell->fields, i), cell->values[i]))
      return false;
  }
  return KrArrayCopyAndRelease(array.take(), r_array);
}

// Walks the typeinfo's fields rather than the array's keys, so extra keys are ignored while a
// missing one ends the decoding. Each value goes through StoreAt's type check, and the holder
// releases the unfinished record on any early return.
bool KrRecordDecodeFromArray(__KrArray *array, __KrTypeInfo *typeinfo, __KrRecord *&r_record) {
  KrAutoValue<__KrRecord> record;
  if (!KrRecordCreateMutable(typeinfo, record.out())) return false;
  RecordCell *cell = CellOf(record.get());
  uint32_t count = FieldCount(cell);
  for (uint32_t i = 0; i < count; ++i) {
    __KrValue *value;
    if (!KrArrayFetchValue(array, false, KrRecordTypeInfoGetFieldName(cell->fields, i), value)) return false;
    if (!StoreAt(cell, i, value)) return false;
  }
  // Nothing else holds the new record yet.
  cell->flags &= ~kFlagMutable;
  r_record = record.take();
  return true;
}

bool KrRecordInitialize() { return true; }

void KrRecordFinalize() {}
