// The tests of "is" whose bodies live in the domains above the script core
// (arrays, strings, engine type tests, dates and the clipboard): the syntax
// nodes install them at start-up. A test that cannot decide fails with the
// operator's own error for its operand.
#pragma once

#include <cstdint>

#include "engine/runtime/wiring.h"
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
  KrHook<bool(KrExecContext &context, __KrName *key, __KrArray *array, bool &r_result)> among_keys;
  KrHook<bool(KrExecContext &context, __KrData *needle, __KrData *data, bool &r_result)> among_bytes;
  // Chunk types 61 to 70 of the keyword tables.
  KrHook<bool(KrExecContext &context, uint32_t chunk_type, __KrString *value, __KrString *text,
              bool &r_result)> among_chunks;
  // The keys of the clipboard or drag data that the property id of the
  // expression table names (clipboardData, rawDragData, ...).
  KrHook<bool(KrExecContext &context, uint16_t property, __KrName *key, bool &r_result)> among_data_keys;
  KrHook<bool(KrExecContext &context, KrExecPoint point, KrExecRectangle rectangle, bool &r_result)> within;
  KrHook<bool(KrExecContext &context, __KrValue *value, KrIsStrictKind kind, bool &r_result)> strictly;
  // "is a": colour, date, integer, boolean, number, point, rectangle, array
  // and ASCII string, indexed by the type word's id of table 31 (2 to 10).
  // The ids 0 and 1 ("a" and "among") name no type.
  KrHook<bool(KrExecContext &context, __KrValue *value, bool &r_result)> type_tests[11];
};
KR_HOOK_TABLE_MEMBERS(KrIsOperatorHooks, "among_keys", "among_bytes", "among_chunks", "among_data_keys", "within",
                      "strictly", "type_tests[0]", "type_tests[1]", "type_tests[2]", "type_tests[3]", "type_tests[4]",
                      "type_tests[5]", "type_tests[6]", "type_tests[7]", "type_tests[8]", "type_tests[9]",
                      "type_tests[10]");

extern KrIsOperatorHooks KrTheIsOperatorHooks;
// The script core's own tests: integer, boolean, number and array; every
// other form cannot decide.
KrIsOperatorHooks KrIsOperatorCoreHooks();
