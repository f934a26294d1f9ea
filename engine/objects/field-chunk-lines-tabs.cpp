// Tab stops and tab alignments as text: the comma lists that paragraph tab
// stops take in the styledText and HTML interchange, and the field's
// "Interface.FieldTabAlignments" type.
#include <iterator>
#include <string>

#include "engine/objects/field-properties.h"
#include "engine/objects/interface-value-types.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// By alignment number; only the first three are read.
const char *const kTabAlignNames[] = {"left", "center", "right", "justify"};
constexpr uint32_t kReadableTabAligns = 3;

// The alignment an item of the list names, compared caselessly.
bool ReadTabAlignment(__KrString *item, uint32_t &r_alignment) {
  // The result is written only on a match, so the caller must not use it after false.
  for (uint32_t alignment = 0; alignment < kReadableTabAligns; ++alignment) {
    if (KrStringIsEqualToCString(item, kTabAlignNames[alignment], kKrStringOptionCompareCaseless)) {
      r_alignment = alignment;
      return true;
    }
  }
  return false;
}

}  // namespace

bool KrFieldParseTabStops(KrExecContext &context, uint32_t property, __KrString *text, uint16_t *&r_stops,
                          uint32_t &r_count) {
  r_stops = nullptr;
  r_count = 0;
  uint32_t count = 0;
  int32_t *values = nullptr;
  bool ok = KrStringSplitToInt32s(text, ',', count, values);
  uint16_t *stops = nullptr;
  // An empty list needs no array and succeeds with null stops and a count of 0.
  if (ok && count > 0 && !KrMemoryNewArray(count, stops)) {
    KrMemoryDeleteArray(values);
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  int64_t previous = 0;
  for (uint32_t index = 0; ok && index < count; ++index) {
    const int64_t value = values[index];
    // Widths add up, so "10,20,30" gives stops 10, 30 and 60. In a list of positions, a number
    // smaller than the stop before it counts as a distance from it: "50,100,20" gives 50, 100 and
    // 120.
    const int64_t stop = property == kKrPropertyTabwidths || value < previous ? previous + value : value;
    // A stop must fit the 16-bit array; the 64-bit sum lets this test see the true value before it
    // is narrowed.
    ok = value >= 0 && stop <= 65535;
    stops[index] = uint16_t(stop);
    previous = stop;
  }
  KrMemoryDeleteArray(values);
  if (!ok) {
    KrMemoryDeleteArray(stops);
    // A failed split can leave an error pending, while a number out of range does not; both end in
    // the same script error, with the whole text attached.
    if (KrErrorIsPending()) KrErrorReset();
    context.throwError(kKrExecErrorTabStopNotANumber, text);
    return false;
  }
  // The outputs are set only now, so a failure leaves them null and 0. The array passes to the
  // caller, who has to delete it.
  r_stops = stops;
  r_count = count;
  return true;
}

bool KrFieldFormatTabStops(uint32_t property, const uint16_t *stops, uint32_t count, __KrString *&r_text) {
  int32_t *values = nullptr;
  if (count > 0 && !KrMemoryNewArray(count, values)) return false;
  // This reverses the summing of the parser: as widths, stops 10, 30 and 60 become 10, 20 and 30.
  // Other properties list the positions unchanged.
  for (uint32_t index = 0; index < count; ++index)
    values[index] = property == kKrPropertyTabwidths && index > 0 ? int32_t(stops[index]) - stops[index - 1]
                                                                   : int32_t(stops[index]);
  const bool made = KrStringJoinInt32s(values, count, ',', r_text);
  KrMemoryDeleteArray(values);
  return made;
}

bool KrFieldParseTabAlignments(KrExecContext &context, __KrString *text, void *r_storage) {
  KrFieldTabAlignments &list = *static_cast<KrFieldTabAlignments *>(r_storage);
  // The storage is made a valid empty list first, so it can be freed even if parsing fails.
  list = {0, nullptr};
  uint32_t count = 0;
  __KrString **items = nullptr;
  if (!KrStringSplitToStrings(text, ',', count, items)) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  uint32_t *alignments = nullptr;
  bool ok = count == 0 || KrMemoryNewArray(count, alignments);
  if (!ok) KrErrorReset();
  bool read = ok;
  for (uint32_t index = 0; index < count; ++index) {
    // After a mismatch or a failed allocation the short circuit skips the lookup, and with it the
    // write through a null array, but the loop runs on because each item must still be released.
    read = read && ReadTabAlignment(items[index], alignments[index]);
    KrValueRelease(items[index]);
  }
  KrMemoryDeleteArray(items);
  if (!read) {
    KrMemoryDeleteArray(alignments);
    // An unknown name only sets the error status, while lack of memory throws its own error; ok
    // tells the two apart.
    if (ok) context.setStatus(kKrExecStatusError);
    else context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  list = {count, alignments};
  return true;
}

bool KrFieldFormatTabAlignments(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const KrFieldTabAlignments &list = *static_cast<const KrFieldTabAlignments *>(storage);
  for (uint32_t index = 0; index < list.count; ++index) {
    // All numbers are checked before text is built, since they index the name table. The bound is
    // the full table, so "justify" can be written although ReadTabAlignment does not accept it.
    if (list.alignments[index] >= std::size(kTabAlignNames)) {
      context.setStatus(kKrExecStatusError);
      return false;
    }
  }
  KrAutoValue<__KrList> joined;
  bool made = KrListCreateMutable(',', joined.out());
  for (uint32_t index = 0; made && index < list.count; ++index) {
    const char *name = kTabAlignNames[list.alignments[index]];
    made = KrListAppendNativeChars(joined.get(), name, uint32_t(std::char_traits<char>::length(name)));
  }
  __KrString *text = nullptr;
  if (made) made = list.count == 0 ? KrStringCopy(kKrEmptyString, text) : KrListCopyAsString(joined.get(), text);
  return KrInterfaceFormatText(context, made, text, r_value);
}

void KrFieldFreeTabAlignments(KrExecContext &, void *storage) {
  KrFieldTabAlignments &list = *static_cast<KrFieldTabAlignments *>(storage);
  KrMemoryDeleteArray(list.alignments);
  // Clearing the list keeps a repeated call from deleting the same array twice.
  list = {0, nullptr};
}

// The three callbacks cast their untyped storage to KrFieldTabAlignments, so the size given here
// must stay that of the same type.
const KrCustomTypeInfo kKrFieldTabAlignmentsTypeInfo = {"Interface.FieldTabAlignments", sizeof(KrFieldTabAlignments),
                                                        KrFieldParseTabAlignments, KrFieldFormatTabAlignments,
                                                        KrFieldFreeTabAlignments};
