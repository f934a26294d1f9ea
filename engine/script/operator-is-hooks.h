// The tests of "is" whose bodies live in the domains above the script core
// (arrays, strings, engine type tests, dates and the clipboard): the syntax
// nodes install them at start-up. A form whose test is not installed fails
// with the operator's own error for its operand.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"

// The kinds of "is strictly": nothing, boolean, integer, real, string,
// binary string, array.
enum KrIsStrictKind : uint32_t {
  kKrIsStrictNothing = 0,
  kKrIsStrictBoolean = 1,
  kKrIsStrictInteger = 2,
  kKrIsStrictReal = 3,
  kKrIsStrictString = 4,
  kKrIsStrictBinaryString = 5,
  kKrIsStrictArray = 6,
};

// Each answers whether it could decide; the context is left in the error
// state when it could not.
struct KrIsOperatorHooks {
  bool (*among_keys)(KrExecContext &context, __KrName *key, __KrArray *array, bool &r_result);
  bool (*among_bytes)(KrExecContext &context, __KrData *needle, __KrData *data, bool &r_result);
  // Chunk types 61 to 70 of the keyword tables.
  bool (*among_chunks)(KrExecContext &context, uint32_t chunk_type, __KrString *value, __KrString *text,
                       bool &r_result);
  // The keys of the clipboard or drag data that the property id of the
  // expression table names (clipboardData, rawDragData, ...).
  bool (*among_data_keys)(KrExecContext &context, uint16_t property, __KrName *key, bool &r_result);
  bool (*within)(KrExecContext &context, KrExecPoint point, KrExecRectangle rectangle, bool &r_result);
  bool (*strictly)(KrExecContext &context, __KrValue *value, KrIsStrictKind kind, bool &r_result);
  // "is a": colour, date, integer, boolean, number, point, rectangle, array
  // and ASCII string, indexed by the type word's id of table 31 (2 to 10).
  bool (*type_tests[11])(KrExecContext &context, __KrValue *value, bool &r_result);
};

extern KrIsOperatorHooks KrTheIsOperatorHooks;
