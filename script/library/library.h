// What every library function of the extension language shares: C linkage
// under its own name (modules bind it by name as well as by shim), the one
// table of its generic error messages, and one-based chunk indexes resolved
// strictly, a failure raising "chunk index out of range".
#pragma once

#include "foundation/data.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"

// A library function, exported from the program under its own name.
#define KR_LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))

// The generic messages of the library functions, one row each.
enum KrLibraryMessage : uint32_t {
  kKrLibraryMessageChunkIndexOutOfRange,
  kKrLibraryMessageNeedleNotSingleChar,
  kKrLibraryMessageNeedleNotSingleByte,
  kKrLibraryMessageArrayKeyMissing,
  kKrLibraryMessagePopFromEmptyList,
  kKrLibraryMessageNotListOfString,
  kKrLibraryMessageNotSingleCodeChar,
  kKrLibraryMessageCodeOutOfRange,
  kKrLibraryMessageCombineNonString,
  kKrLibraryMessageBitwiseOverflow,
  kKrLibraryMessageByteOverflow,
  kKrLibraryMessageNotSingleByte,
  kKrLibraryMessageListEmpty,
  kKrLibraryMessageListNotNumeric,
  kKrLibraryMessageSourceBaseRange,
  kKrLibraryMessageDestinationBaseRange,
  kKrLibraryMessageIntegerOverflow,
  kKrLibraryMessageIntegerOverflowOrInvalid,
  kKrLibraryMessageSortMixedTypes,
  kKrLibraryMessageSortNoDefaultComparison,
  kKrLibraryMessageSortNonString,
  kKrLibraryMessageSortNonData,
  kKrLibraryMessageSortNonNumeric,
  kKrLibraryMessageStreamNotWritable,
  kKrLibraryMessageJavaUnavailable,
  // Integer division and remainder by zero, which must not trap.
  kKrLibraryMessageDivisionByZero,
  kKrLibraryMessageCount,
};

// The message's text.
const char *KrLibraryMessageText(KrLibraryMessage message);
// Raises the generic error with the message as its reason; answers false.
bool KrLibraryThrow(KrLibraryMessage message);

// A one-based range of units resolved to a zero-based run. The counting
// callbacks are the foundation's (KrChunkCountChars and the rest).
[[nodiscard]] bool KrLibraryResolveRange(int32_t first, int32_t last, uint32_t length, KrRange &r_run);
[[nodiscard]] bool KrLibraryResolveCharRange(__KrString *string, int32_t first, int32_t last, KrRange &r_run);
[[nodiscard]] bool KrLibraryResolveCodeunitRange(__KrString *string, int32_t first, int32_t last, KrRange &r_run);
[[nodiscard]] bool KrLibraryResolveByteRange(__KrData *data, int32_t first, int32_t last, KrRange &r_run);
[[nodiscard]] bool KrLibraryResolveElementRange(__KrProperList *list, int32_t first, int32_t last, KrRange &r_run);

// A one-based index resolved to a zero-based position; r_inside is false for
// the position before the first unit (index 0, when allowed).
struct KrLibraryIndexRules {
  bool allow_before_start;
  bool allow_at_end;
};
[[nodiscard]] bool KrLibraryResolveCharIndex(__KrString *string, int32_t index, KrLibraryIndexRules rules,
                                             uint32_t &r_position, bool &r_inside);
[[nodiscard]] bool KrLibraryResolveCodeunitIndex(__KrString *string, int32_t index, KrLibraryIndexRules rules,
                                                 uint32_t &r_position, bool &r_inside);
[[nodiscard]] bool KrLibraryResolveByteIndex(__KrData *data, int32_t index, KrLibraryIndexRules rules,
                                             uint32_t &r_position, bool &r_inside);
[[nodiscard]] bool KrLibraryResolveElementIndex(__KrProperList *list, int32_t index, KrLibraryIndexRules rules,
                                                uint32_t &r_position, bool &r_inside);

// A zero-based offset found by a search, as the one-based offset the
// functions answer; 0 when nothing was found.
inline uint32_t KrLibraryOffsetFound(bool found, uint32_t offset) { return found ? offset + 1 : 0; }
