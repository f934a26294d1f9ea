// The conventions every library function shares: its generic messages, and
// chunk indexes resolved in the strict mode.
#include "foundation/error.h"
#include "foundation/text-chunk.h"
#include "script/library/library.h"

namespace {

// Turns a message number into its text, raises it as a generic error, and resolves one-based
// ranges and indexes to zero-based ones. The range functions for strings, data and lists count
// their units first and then share one piece of arithmetic; the index functions hand the work to
// the foundation's resolvers through one template. Failed resolutions on both paths end in
// KrLibraryThrow, whose false answer is passed straight on to the caller.
const char *const kMessages[] = {
    "chunk index out of range",
    "needle must be a single char",
    "needle must be a single byte",
    "array key does not exist",
    "pop from empty list",
    "not a list of string",
    "not a single code character",
    "code out of range",
    "cannot combine list with non-string elements",
    "overflow in bitwise operation",
    "overflow in byte operation",
    "not a single byte",
    "list must be non-empty",
    "list must be numeric",
    "source base must be between 2 and 32",
    "destination base must be between 2 and 32",
    "integer overflow",
    "integer overflow, or invalid character in source",
    "list elements are not all of the same type",
    "list type does not have default comparison operator",
    "list contains non-string element",
    "list contains non-data element",
    "list contains non-numeric element",
    "stream is not writable",
    "could not initialize java",
    "division by zero",
};
// Only the number of rows is checked here. Two swapped rows would still compile and raise the
// wrong text, so a new message must take the same place in the enum and in the table.
static_assert(sizeof kMessages / sizeof kMessages[0] == kKrLibraryMessageCount);

bool ResolveCounted(int32_t first, int32_t last, uint32_t (*count)(void *, const KrRange *), void *container,
                    KrRange &r_run) {
  return KrLibraryResolveRange(first, last, count(container, nullptr), r_run);
}

template <typename Container>
bool ResolveIndex(bool (*resolve)(bool, bool, bool, int32_t, Container *, const KrRange *, uint32_t &, uint32_t &),
                  Container *container, int32_t index, KrLibraryIndexRules rules, uint32_t &r_position,
                  bool &r_inside) {
  // These start without a value and are read only once resolve has succeeded; on failure the
  // caller's outputs keep what they held.
  uint32_t position, count;
  if (!resolve(true, rules.allow_before_start, rules.allow_at_end, index, container, nullptr, position, count))
    return KrLibraryThrow(kKrLibraryMessageChunkIndexOutOfRange);
  r_position = position;
  // Index 0, when allowed, and index 1 both resolve to position 0; the zero count is what tells
  // the first from the second.
  r_inside = count != 0;
  return true;
}

}  // namespace

// The message indexes the table directly, so it must name a real row, not kKrLibraryMessageCount.
const char *KrLibraryMessageText(KrLibraryMessage message) { return kMessages[message]; }

bool KrLibraryThrow(KrLibraryMessage message) {
  __KrString *reason;
  if (!KrStringCreateWithCString(kMessages[message], reason)) return false;
  KrErrorThrowGeneric(reason);
  KrValueRelease(reason);
  return false;
}

// The foundation's strict mode refuses every reversed run; the library keeps
// a run whose last unit comes two or more before its first as an empty run
// at its start, and refuses only the one that ends just before it starts.
bool KrLibraryResolveRange(int32_t first, int32_t last, uint32_t length, KrRange &r_run) {
  // A longer container is treated as having 2147483647 units. The sums are made in 64 bits because
  // units + 1 can then reach 2147483648, which int32_t cannot hold.
  int64_t units = length > 2147483647u ? 2147483647 : length;
  int64_t start = first >= 0 ? first - int64_t{1} : first + units;
  // A one-based last unit is also the zero-based end after it, so a positive bound is used
  // unchanged and a negative one gets one more than start does. Over five units, -2 to -1 gives
  // start 3 and end 5, a run of two.
  int64_t end = last >= 0 ? int64_t{last} : last + units + 1;
  int64_t count = start < 0 ? end : end - start;
  // Over five units, 3 to 2 gives start 2 and end 2, a count of zero, which is refused; 4 to 2
  // gives count -1 and passes. The last test bounds the end: 2 to 6 gives 1 + 5 = 6, one more than
  // the units there are.
  if (start < -1 || start == -1 || count == 0 || start + count >= units + 1)
    return KrLibraryThrow(kKrLibraryMessageChunkIndexOutOfRange);
  r_run.offset = static_cast<uint32_t>(start);
  // A negative count must become zero before the cast, or it would wrap to a huge unsigned length.
  r_run.length = count > 0 ? static_cast<uint32_t>(count) : 0;
  return true;
}

bool KrLibraryResolveCharRange(__KrString *string, int32_t first, int32_t last, KrRange &r_run) {
  return ResolveCounted(first, last, KrChunkCountChars, string, r_run);
}

bool KrLibraryResolveCodeunitRange(__KrString *string, int32_t first, int32_t last, KrRange &r_run) {
  return ResolveCounted(first, last, KrChunkCountCodeunits, string, r_run);
}

bool KrLibraryResolveByteRange(__KrData *data, int32_t first, int32_t last, KrRange &r_run) {
  return ResolveCounted(first, last, KrChunkCountBytes, data, r_run);
}

bool KrLibraryResolveElementRange(__KrProperList *list, int32_t first, int32_t last, KrRange &r_run) {
  return ResolveCounted(first, last, KrChunkCountElements, list, r_run);
}

bool KrLibraryResolveCharIndex(__KrString *string, int32_t index, KrLibraryIndexRules rules, uint32_t &r_position,
                               bool &r_inside) {
  return ResolveIndex(KrChunkResolveCharIndex, string, index, rules, r_position, r_inside);
}

bool KrLibraryResolveCodeunitIndex(__KrString *string, int32_t index, KrLibraryIndexRules rules, uint32_t &r_position,
                                   bool &r_inside) {
  return ResolveIndex(KrChunkResolveCodeunitIndex, string, index, rules, r_position, r_inside);
}

bool KrLibraryResolveByteIndex(__KrData *data, int32_t index, KrLibraryIndexRules rules, uint32_t &r_position,
                               bool &r_inside) {
  return ResolveIndex(KrChunkResolveByteIndex, data, index, rules, r_position, r_inside);
}

bool KrLibraryResolveElementIndex(__KrProperList *list, int32_t index, KrLibraryIndexRules rules, uint32_t &r_position,
                                  bool &r_inside) {
  return ResolveIndex(KrChunkResolveElementIndex, list, index, rules, r_position, r_inside);
}
