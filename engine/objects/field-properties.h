// The field's property tables: the whole-field rows, the rows of its text
// forms, of character chunks and of line chunks, each in its own file and
// chained in that order to the control table, so that the lookup finds a
// field's own rows before those of its base classes.
#pragma once

#include <cstdint>

#include "engine/objects/field-range-change.h"
#include "engine/objects/field.h"
#include "engine/script/property-table.h"

struct __KrName;

extern const KrPropertyTable kKrFieldPropertyTable;      // field-properties.cpp
extern const KrPropertyTable kKrFieldTextPropertyTable;  // field-text-properties.cpp
extern const KrPropertyTable kKrFieldCharPropertyTable;  // field-char-properties.cpp
extern const KrPropertyTable kKrFieldLinePropertyTable;  // field-line-properties.cpp

// What a chunk row of the field is applied to: the field, the card whose
// text is meant (0 for the current card), the marked run of the field's
// text [start, end) in field-wide UTF-16 indices (an empty run when the
// chunk marks none) and, for keyed rows, the key (none otherwise).
struct KrFieldChunk {
  KrField *field;
  uint32_t part;
  int32_t start;
  int32_t end;
  __KrName *key;
};
KrFieldChunk KrFieldChunkOf(void *target);

// ---- Whole-field rows (field-properties.cpp).

// How an open field ends a property change that alters its layout (a closed
// one lays out when it opens): kKeepScroll lays out every paragraph again
// and puts the scroll given (by default the present one) back as far as
// the new text allows; kInPlace lays out what needs it and keeps the
// scroll inside the text; kFromTop lays out everything and goes back to the
// top. Each then moves the scrollbar thumbs and redraws the whole field.
enum class KrFieldRelayoutTail { kKeepScroll, kInPlace, kFromTop };
void KrFieldRelayout(KrField *field, KrFieldRelayoutTail tail);
void KrFieldRelayout(KrField *field, KrFieldRelayoutTail tail, int32_t h_scroll, int32_t v_scroll);

// The whole-field enumerations: "Interface.CursorMovement",
// "Interface.TextDirection" (auto is -1), "Interface.KeyboardType" and
// "Interface.ReturnKeyType".
extern const KrEnumTypeInfo kKrFieldCursorMovementTypeInfo;
extern const KrEnumTypeInfo kKrFieldTextDirectionTypeInfo;
extern const KrEnumTypeInfo kKrFieldKeyboardTypeTypeInfo;
extern const KrEnumTypeInfo kKrFieldReturnKeyTypeTypeInfo;

// The text's height cut into pages of the field's view height, and each
// page's first and last character (from 1, a line break counting as one);
// nothing while the field is closed.
struct KrFieldRange;
void KrFieldGetPageHeights(KrField *field, std::vector<int32_t> &r_heights);
void KrFieldGetPageRanges(KrField *field, std::vector<KrFieldRange> &r_ranges);

// ---- Text forms of the field and its chunks (field-text-properties.cpp).

// ---- Character properties of chunks (field-char-properties.cpp).

// "Interface.FieldRanges": ranges of a field's text, one "from,to" line
// each (flaggedRanges, pageRanges). The array is the value's own.
struct KrFieldRange {
  int32_t from;
  int32_t to;
};
struct KrFieldRanges {
  uint32_t count;
  KrFieldRange *ranges;
};
extern const KrCustomTypeInfo kKrFieldRangesTypeInfo;
// Two integers separated by a comma, nothing after the second (blanks
// around each number allowed); false for anything else.
bool KrStringParseIntegerPair(__KrString *text, int32_t &r_first, int32_t &r_second);

// A chunk edit, the bracket round one setter's walk over a field's
// paragraphs, is the field's range change (field-range-change.h): begin
// with the setter's re-layout flag, note each changed paragraph, end once,
// also after a failure.
using KrFieldChunkEditState = KrFieldRangeChange;
constexpr auto KrFieldBeginChunkEdit = KrFieldBeginRangeChange;
constexpr auto KrFieldNoteParagraphChanged = KrFieldNoteChangedParagraph;
constexpr auto KrFieldEndChunkEdit = KrFieldEndRangeChange;

// ---- Paragraph properties of line chunks (field-line-properties.cpp).

// Tab stops of the field and of paragraphs come from a list of values
// through KrInterfaceMakeTabStops (interface-value-types.h): error 453 above
// 65535, widths accumulated, a value below its predecessor taken relative.

// Tab stops as the styledText and HTML interchange write them. property is
// kKrPropertyTabstops or kKrPropertyTabwidths. Parse reads comma-separated
// integers in order, each a 16-bit stop, but for tabWidths, or when smaller
// than the stop before, the stop before plus the value; a bad or negative
// item adds error 204 with the text as hint and fails. The stops come from
// KrMemoryNewArray; none for empty text.
bool KrFieldParseTabStops(KrExecContext &context, uint32_t property, __KrString *text, uint16_t *&r_stops,
                          uint32_t &r_count);
// For tabStops the stops, for tabWidths the first stop and then each stop
// less the one before, joined by commas.
bool KrFieldFormatTabStops(uint32_t property, const uint16_t *stops, uint32_t count, __KrString *&r_text);

// "Interface.FieldTabAlignments": the count and the alignments (0 left,
// 1 center, 2 right, 3 justify), the array from KrMemoryNewArray and owned
// by the value. Parse takes "left", "center" and "right" (caselessly) joined
// by commas and refuses anything else, "justify" included; format writes
// the four names and fails on any other value.
struct KrFieldTabAlignments {
  uint32_t count;
  uint32_t *alignments;
};
bool KrFieldParseTabAlignments(KrExecContext &context, __KrString *text, void *r_storage);
bool KrFieldFormatTabAlignments(KrExecContext &context, void *storage, KrExecValue &r_value);
void KrFieldFreeTabAlignments(KrExecContext &context, void *storage);
extern const KrCustomTypeInfo kKrFieldTabAlignmentsTypeInfo;

