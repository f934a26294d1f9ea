// Records: one value per field of a record typeinfo, checked against the
// fields' types, and their conversions to and from arrays keyed by field name.
// Also the conversions of text to integers, reals and booleans used by the
// script layer. Fetches hand out borrowed values; everything handed out
// through an out argument belongs to the caller.
#pragma once

#include "foundation/base.h"
#include "foundation/value.h"

// Creation and copies. The typeinfo is a record typeinfo or a named typeinfo
// bound to one. Every value must conform to its field's type; values past the
// field count are not taken.
[[nodiscard]] bool KrRecordCreate(__KrTypeInfo *typeinfo, __KrValue *const *values, uint32_t count,
                                  __KrRecord *&r_record);
// Every field holds kKrNull until it is stored.
[[nodiscard]] bool KrRecordCreateMutable(__KrTypeInfo *typeinfo, __KrRecord *&r_record);
[[nodiscard]] bool KrRecordCopy(__KrRecord *record, __KrRecord *&r_copy);
[[nodiscard]] bool KrRecordCopyAndRelease(__KrRecord *record, __KrRecord *&r_copy);
[[nodiscard]] bool KrRecordMutableCopy(__KrRecord *record, __KrRecord *&r_copy);
[[nodiscard]] bool KrRecordMutableCopyAndRelease(__KrRecord *record, __KrRecord *&r_copy);

[[nodiscard]] bool KrRecordIsMutable(__KrRecord *record);

// Fields are found by caseless name. A name that is no field answers false
// with no error pending.
[[nodiscard]] bool KrRecordFetchValue(__KrRecord *record, __KrName *field, __KrValue *&r_value);
[[nodiscard]] bool KrRecordStoreValue(__KrRecord *record, __KrName *field, __KrValue *value);
// The cursor starts at 0; false once every field has been handed out.
[[nodiscard]] bool KrRecordIterate(__KrRecord *record, uintptr_t &x_cursor, __KrName *&r_field, __KrValue *&r_value);

// An immutable array of the fields under caseless keys, and back. Decoding
// fails with no error pending when the array lacks a field.
[[nodiscard]] bool KrRecordEncodeAsArray(__KrRecord *record, __KrArray *&r_array);
[[nodiscard]] bool KrRecordDecodeFromArray(__KrArray *array, __KrTypeInfo *typeinfo, __KrRecord *&r_record);

// Text to numbers and booleans. The whole text must have the form; a false
// answer leaves no error pending and the out argument unwritten. With the
// octal flag a leading "0" makes an integer octal.
[[nodiscard]] bool KrTypeConvertStringToLongInteger(__KrString *string, int32_t &r_integer);
[[nodiscard]] bool KrTypeConvertStringToReal(__KrString *string, double &r_real, bool convert_octals);
[[nodiscard]] bool KrTypeConvertDataToReal(__KrData *data, double &r_real, bool convert_octals);
// "true" or "false" in any case.
[[nodiscard]] bool KrTypeConvertStringToBool(__KrString *string, bool &r_bool);

// Component life, called from KrInitialize and KrFinalize; records keep no
// state of their own.
[[nodiscard]] bool KrRecordInitialize();
void KrRecordFinalize();
