// binaryEncode and binaryDecode: script values packed into a block of data,
// and data unpacked into values, by a format of one-letter fields, each with
// an optional encoding in braces and a repeat count.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"

// The count of a field written "*": all of the text, or all that remains.
constexpr int32_t kKrBinaryCountAll = -1;

struct KrBinaryFormatField {
  char16_t letter;
  // Named in braces after the letter; native without them.
  KrStringEncoding encoding;
  // 1 when the field has none; digits past what 31 bits hold stay at the
  // largest count.
  int32_t count;
};

// The field at x_index, which must be before the end of the format; x_index
// moves past it. False when the format is invalid there: an opening brace
// without its closing one, or a name between them that is no encoding.
bool KrStringsBinaryFormatNext(__KrString *format, uint32_t &x_index, KrBinaryFormatField &r_field);

// The values packed by the format into new data. Error 49 for a letter of
// no field, a bit or hex text with another character, or a value that is no
// number (the value the hint of the last two); 50 when a field has no value
// left. An invalid format leaves the context in the error state with no
// number of its own.
bool KrStringsEvalBinaryEncode(KrExecContext &context, __KrString *format, __KrValue *const *values,
                               uint32_t value_count, __KrData *&r_data);

// The data unpacked by the format into the slots, which start empty: a slot
// left empty is a field not decoded (too few bytes) or skipped (x). r_count
// is the number of fields decoded, filled slots and x fields that took a
// slot. Error 47 without data, or for a repeated number field without slots
// enough; 45 when a field has no slot left; 46 for a letter of no field. The
// slots filled are the caller's to release, failure or not.
bool KrStringsExecBinaryDecode(KrExecContext &context, __KrString *format, __KrData *data, __KrValue **r_slots,
                               uint32_t slot_count, uint32_t &r_count);
