// The rows of the character properties of a field's chunks, the field's
// flaggedRanges, and the "Interface.FieldRanges" value type they share with
// pageRanges.
#include <algorithm>
#include <climits>
#include <optional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/objects/block.h"
#include "engine/objects/field-chunk-chars.h"
#include "engine/objects/field-properties.h"
#include "engine/objects/font.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/property-table.h"
#include "engine/objects/interface-value-types.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// An optional sign and at least one digit from x_index on, blanks before
// it skipped; false past 32 bits.
bool ReadInteger(__KrString *text, uint32_t length, uint32_t &x_index, int32_t &r_value) {
  while (x_index < length && KrStringGetCharAtIndex(text, x_index) == u' ') x_index++;
  bool negative = false;
  if (x_index < length && (KrStringGetCharAtIndex(text, x_index) == u'-' ||
                           KrStringGetCharAtIndex(text, x_index) == u'+')) {
    negative = KrStringGetCharAtIndex(text, x_index) == u'-';
    x_index++;
  }
  // 64 bits let the digits reach 2147483648 before the sign is applied. "-2147483648" is therefore
  // accepted, while "2147483648" passes the check in the loop and is refused after it.
  int64_t value = 0;
  const uint32_t first = x_index;
  for (; x_index < length; x_index++) {
    const char16_t unit = KrStringGetCharAtIndex(text, x_index);
    if (unit < u'0' || unit > u'9') break;
    value = value * 10 + (unit - u'0');
    if (value > int64_t(INT32_MAX) + 1) return false;
  }
  // Without this a lone sign, or no number at all, would read as 0.
  if (x_index == first) return false;
  value = negative ? -value : value;
  if (value > INT32_MAX) return false;
  r_value = int32_t(value);
  return true;
}

bool ParseFieldRanges(KrExecContext &context, __KrString *text, void *r_storage) {
  KrFieldRanges &ranges = *static_cast<KrFieldRanges *>(r_storage);
  // Emptied before anything can fail, so after an error the storage holds no stray pointer for
  // FreeFieldRanges to delete.
  ranges = {0, nullptr};
  const uint32_t length = KrStringGetLength(text);
  // The pairs are gathered here first, so a bad line further down leaves no half-filled array
  // behind.
  std::vector<KrFieldRange> pairs;
  for (uint32_t start = 0; start < length;) {
    uint32_t end = start;
    while (end < length && KrStringGetCharAtIndex(text, end) != u'\n') end++;
    // Empty lines are passed over: "1,3\n\n5,9" gives two pairs. A last line without a break is
    // taken too, since the scan also stops at the end of the text.
    if (end > start) {
      KrAutoValue<__KrString> line;
      KrFieldRange pair;
      if (!KrStringCopySubstring(text, {start, end - start}, line.out())) return context.dropErrorAndFail();
      // Only the form is checked. A reversed pair such as "5,2" is stored as it stands, and
      // SetFlaggedRanges deals with it when it is applied.
      if (!KrStringParseIntegerPair(line.get(), pair.from, pair.to)) {
        context.throwError(kKrExecErrorPropertyNoConversion, line.get());
        return false;
      }
      pairs.push_back(pair);
    }
    start = end + 1;
  }
  // Text without pairs is valid and gives the empty list, a count of 0 with a null array.
  if (pairs.empty()) return true;
  if (!KrMemoryNewArray(uint32_t(pairs.size()), ranges.ranges)) return context.dropErrorAndFail();
  ranges.count = uint32_t(pairs.size());
  std::copy(pairs.begin(), pairs.end(), ranges.ranges);
  return true;
}

// Writes the form ParseFieldRanges reads, one pair a line: {1,3} and {5,9} become "1,3\n5,9". An
// empty list gives empty text.
bool FormatFieldRanges(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const KrFieldRanges &ranges = *static_cast<const KrFieldRanges *>(storage);
  std::string text;
  for (uint32_t i = 0; i < ranges.count; i++) {
    if (i != 0) text += '\n';
    text += std::to_string(ranges.ranges[i].from) + ',' + std::to_string(ranges.ranges[i].to);
  }
  __KrString *made = nullptr;
  const bool created = KrStringCreateWithCString(text.c_str(), made);
  return KrInterfaceFormatText(context, created, made, r_value);
}

void FreeFieldRanges(KrExecContext &, void *storage) {
  KrFieldRanges &ranges = *static_cast<KrFieldRanges *>(storage);
  KrMemoryDeleteArray(ranges.ranges);
  // Reset after the delete, so the storage reads as an empty list and not as a count over a dead
  // array.
  ranges = {0, nullptr};
}


// ---- The chunk rows. Each getter reads the run its target marks with the
// read walk, each setter writes it with the write walk.

using Mixed = KrPropertyMixed<void *>;
template <typename T>
using MixedValue = KrPropertyMixed<T>;

// The empty optional to pass as substitute or fallback where a property has nothing to stand in
// for a missing value.
template <typename T>
const std::optional<T> kNone;

// Like the readers below, it tells "the block sets nothing" by leaving r_value empty and still
// returning true. The walk then puts its substitute or fallback in place.
bool ReadFont(KrExecContext &, const KrBlock &block, std::optional<__KrName *> &r_value) {
  __KrName *name;
  if (block.getFontName(name)) r_value = name;
  return true;
}
// Fonts that differ only in case are the same font, so a run of "Helvetica" and "helvetica" is not
// mixed.
bool SameName(__KrName *a, __KrName *b) { return KrNameIsEqualToCaseless(a, b); }
// Compares the name pointers themselves, for the properties whose text is not matched without
// regard to case.
bool SameNameExactly(__KrName *a, __KrName *b) { return a == b; }
template <typename T>
bool Same(const T &a, const T &b) {
  return a == b;
}

// Widens the block's 16-bit value to int32_t, so that sizes and shifts, unsigned and signed, go
// through one instance of the walk.
template <typename T, bool (KrBlock::*Get)(T &) const>
bool ReadNumber(KrExecContext &, const KrBlock &block, std::optional<int32_t> &r_value) {
  T value;
  if ((block.*Get)(value)) r_value = int32_t(value);
  return true;
}

bool ReadStyle(KrExecContext &, const KrBlock &block, std::optional<int32_t> &r_value) {
  uint16_t style;
  // A style of 0 counts as no style set, so the effective form shows the field's style for such a
  // block. The reader in GetTextStyleKeyed differs: there a stored 0 is a value.
  if (block.getFontStyle(style) && style != 0) r_value = style;
  return true;
}

template <bool (KrBlock::*Get)(KrColor &) const>
bool ReadColor(KrExecContext &, const KrBlock &block, std::optional<KrInterfaceNamedColor> &r_value) {
  KrColor color;
  // Blocks keep a colour without a name, so the name stays null here; GetColor fills it in when it
  // packs the answer.
  if ((block.*Get)(color)) r_value = KrInterfaceNamedColor{nullptr, color};
  return true;
}
bool SameColor(const KrInterfaceNamedColor &a, const KrInterfaceNamedColor &b) {
  return KrInterfaceNamedColorEqual(a, b);
}

template <uint32_t kMask>
bool ReadFlag(KrExecContext &, const KrBlock &block, std::optional<bool> &r_value) {
  // A flag is either on or off, so this reader gives a value for any block, and the flag getters
  // pass no substitute or fallback.
  r_value = block.hasFlag(kMask);
  return true;
}

template <__KrName *(KrBlock::*Get)() const>
bool ReadName(KrExecContext &, const KrBlock &block, std::optional<__KrName *> &r_value) {
  __KrName *name = (block.*Get)();
  // An empty name counts as no name, the same as null.
  if (name != nullptr && !KrNameIsEmpty(name)) r_value = name;
  return true;
}

// The read walk over the target's run.
template <typename T, typename Read, typename Equal>
bool Walk(KrExecContext &context, void *target, Read read, Equal equal, const std::optional<T> &substitute,
          const std::optional<T> &fallback, bool &r_mixed, std::optional<T> &r_value) {
  // The substitute stands for a block that sets nothing and so takes part in the comparison; the
  // fallback answers for a run in which no block sets a value. On false the getters return without
  // using the value.
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  return KrFieldGetBlockValue<T>(context, chunk.field, chunk.part, chunk.start, chunk.end, read, equal, substitute,
                                 fallback, r_mixed, r_value);
}

// The write walk over the target's run, with the property's re-layout.
enum Relayout { kRelayoutField, kRelayoutParagraphs, kRedrawOnly };
// The three kinds of re-layout become two flags for the field: whole field, or redraw only.
// kRelayoutParagraphs sets neither. Pick the kind by what the property can change: a font or size
// affects the layout, a colour does not.
bool Write(KrExecContext &context, void *target, Relayout relayout, KrBlockWriter writer, const void *value) {
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  const bool written = KrFieldSetBlockValue(context, chunk.field, chunk.part, chunk.start, chunk.end,
                                            relayout == kRelayoutField, relayout == kRedrawOnly, writer, value);
  // With no re-layout asked for, the new look has to be brought to the screen by a redraw here.
  if (relayout == kRedrawOnly) chunk.field->redrawIfOpenControl();
  return written;
}

// Returns a reference of its own, which the receiver of the storage must release; a null name
// gives null.
__KrString *StringOf(__KrName *name) { return name != nullptr ? KrValueRetain(KrNameGetString(name)) : nullptr; }

template <bool kEffective>
void GetTextFont(KrExecContext &context, void *target, void *storage) {
  auto &slot = *static_cast<MixedValue<__KrString *> *>(storage);
  // The field's font serves as substitute and fallback in the effective form. A block without a
  // font thus equals one set to the field's own font, and the two together are not mixed. The
  // plain form compares just what the blocks hold.
  const std::optional<__KrName *> field_font =
      kEffective ? std::optional<__KrName *>(KrFieldChunkOf(target).field->getTextFont()) : std::nullopt;
  std::optional<__KrName *> value;
  if (!Walk<__KrName *>(context, target, ReadFont, SameName, field_font, field_font, slot.mixed, value)) return;
  slot.value = value.has_value() ? StringOf(*value) : nullptr;
}

void SetTextFont(KrExecContext &context, void *target, void *storage) {
  Write(context, target, kRelayoutField, KrBlockWriteTextFont, storage);
}

// The plain textSize and textShift: empty where no block has one.
template <typename Slot, typename T, bool (KrBlock::*Get)(T &) const>
void GetOptionalNumber(KrExecContext &context, void *target, void *storage) {
  // slot.value arrives pointing at room for the number. Writing through it gives a value, and
  // setting the pointer to null gives empty, so a size or shift of 0 stays distinct from none.
  auto &slot = *static_cast<MixedValue<Slot *> *>(storage);
  std::optional<int32_t> value;
  if (!Walk<int32_t>(context, target, ReadNumber<T, Get>, Same<int32_t>, kNone<int32_t>, kNone<int32_t>, slot.mixed,
                     value))
    return;
  if (value.has_value())
    *slot.value = Slot(*value);
  else
    slot.value = nullptr;
}

// Set and unset sizes differ here too: only a run without any size reads
// as the field's.
void GetEffectiveTextSize(KrExecContext &context, void *target, void *storage) {
  auto &slot = *static_cast<MixedValue<uint32_t> *>(storage);
  // The field's size is passed as fallback but not as substitute. In a field of size 12, a run
  // with no sizes reads 12, while a block set to 12 beside an unset one is mixed.
  const std::optional<int32_t> field_size = KrFieldChunkOf(target).field->getTextSize();
  std::optional<int32_t> value;
  if (!Walk<int32_t>(context, target, ReadNumber<uint16_t, &KrBlock::getFontSize>, Same<int32_t>, kNone<int32_t>,
                     field_size, slot.mixed, value))
    return;
  slot.value = value.has_value() ? uint32_t(*value) : 0;
}

void SetTextSize(KrExecContext &context, void *target, void *storage) {
  Write(context, target, kRelayoutField, KrBlockWriteTextSize, storage);
}

void GetEffectiveTextShift(KrExecContext &context, void *target, void *storage) {
  auto &slot = *static_cast<MixedValue<int32_t> *>(storage);
  // The field is not asked for a shift: an unset block stands at 0. Because 0 is also the
  // substitute, a block set to 0 next to an unset one is not mixed.
  const std::optional<int32_t> zero = 0;
  std::optional<int32_t> value;
  if (!Walk<int32_t>(context, target, ReadNumber<int16_t, &KrBlock::getTextShift>, Same<int32_t>, zero, zero,
                     slot.mixed, value))
    return;
  slot.value = value.value_or(0);
}

void SetTextShift(KrExecContext &context, void *target, void *storage) {
  Write(context, target, kRelayoutField, KrBlockWriteTextShift, storage);
}

template <bool kEffective>
void GetTextStyle(KrExecContext &context, void *target, void *storage) {
  // For a custom type the slot holds a pointer to the caller's storage, here a uint16_t of style
  // bits, which is written through and not replaced.
  auto &slot = *static_cast<Mixed *>(storage);
  // Together with ReadStyle's rule for 0, this makes a block without style bits read as the
  // field's style in the effective form and as 0, plain text, in the other.
  const std::optional<int32_t> field_style =
      kEffective ? std::optional<int32_t>(KrFieldChunkOf(target).field->getTextStyle()) : std::nullopt;
  std::optional<int32_t> value;
  if (!Walk<int32_t>(context, target, ReadStyle, Same<int32_t>, field_style, field_style, slot.mixed, value))
    return;
  *static_cast<uint16_t *>(slot.value) = uint16_t(value.value_or(0));
}

void SetTextStyle(KrExecContext &context, void *target, void *storage) {
  Write(context, target, kRelayoutParagraphs, KrBlockWriteTextStyle, storage);
}

// The keyed textStyle: the key must be one of the style keywords.
bool KeywordOf(KrExecContext &context, void *target, KrTextStyleKeyword &r_keyword) {
  // A target without a key is looked up as the empty string, so a null name never reaches
  // KrNameGetString.
  __KrName *key = KrFieldChunkOf(target).key;
  return KrTextStyleKeywordFromName(context, key != nullptr ? KrNameGetString(key) : kKrEmptyString, r_keyword);
}

template <bool kEffective>
void GetTextStyleKeyed(KrExecContext &context, void *target, void *storage) {
  KrTextStyleKeyword keyword;
  if (!KeywordOf(context, target, keyword)) return;
  std::optional<bool> field_has;
  if (kEffective) {
    bool has;
    KrFieldChunkOf(target).field->getTextStyleAttribute(context, KrFieldChunkOf(target).key, has);
    // Has to be tested before has is read, since has starts unset and a failed call may not have
    // filled it.
    if (context.hasError()) return;
    field_has = has;
  }
  // Here a stored style of 0 answers false for the keyword; only a block with no style at all
  // leaves the value empty.
  const auto read = [keyword](KrExecContext &, const KrBlock &block, std::optional<bool> &r_value) {
    uint16_t style;
    if (block.getFontStyle(style)) r_value = KrTextStyleHasKeyword(style, keyword);
    return true;
  };
  // Held in a local because the type of the slot depends on kEffective and is not settled until
  // the walk is done.
  bool mixed;
  std::optional<bool> value;
  if (!Walk<bool>(context, target, read, Same<bool>, field_has, field_has, mixed, value)) return;
  // The two forms have different storage: the effective one holds the bool itself, the plain one a
  // pointer that is null for empty. Each must match the kind given in its row of kCharRows, as the
  // cast is unchecked.
  if (kEffective) {
    auto &slot = *static_cast<MixedValue<bool> *>(storage);
    slot.mixed = mixed;
    slot.value = value.value_or(false);
    return;
  }
  auto &slot = *static_cast<MixedValue<bool *> *>(storage);
  slot.mixed = mixed;
  if (value.has_value())
    *slot.value = *value;
  else
    slot.value = nullptr;
}

void SetTextStyleKeyed(KrExecContext &context, void *target, void *storage) {
  KrTextStyleKeyword keyword;
  if (!KeywordOf(context, target, keyword)) return;
  // Missing storage means the keyword is switched off. The field's own style travels in the key
  // beside the keyword and the new state, as the writer is given no field. The key is a local,
  // valid just for the call to Write.
  const KrBlockStyleKey key = {keyword, storage != nullptr && *static_cast<bool *>(storage),
                               KrFieldChunkOf(target).field->getTextStyle()};
  Write(context, target, kRelayoutParagraphs, KrBlockWriteStyleKey, &key);
}

template <uint32_t kSlot, bool (KrBlock::*Get)(KrColor &) const, bool kEffective>
void GetColor(KrExecContext &context, void *target, void *storage) {
  auto &slot = *static_cast<Mixed *>(storage);
  auto &color = *static_cast<KrInterfaceNamedColor *>(slot.value);
  KrInterfaceNamedColor field_color;
  // Initialised even in the plain form, because the free at the end runs for both forms.
  KrInterfaceNamedColorInit(field_color);
  std::optional<KrInterfaceNamedColor> fallback;
  if (kEffective) {
    if (!KrFieldChunkOf(target).field->getColorValue(context, kSlot, true, field_color, false)) {
      KrInterfaceNamedColorFree(context, &field_color);
      // The getter must not end as if it had succeeded: if the field failed without raising an
      // error, the status is set here; an error already raised is kept.
      if (!context.hasError()) context.setStatus(kKrExecStatusError);
      return;
    }
    fallback = field_color;
  }
  std::optional<KrInterfaceNamedColor> value;
  // A mixed answer leaves the storage empty: the caller frees it only when
  // it formats it.
  if (Walk<KrInterfaceNamedColor>(context, target, ReadColor<Get>, SameColor, fallback, fallback, slot.mixed,
                                  value) &&
      !slot.mixed) {
    // With no colour in the run the answer is a default colour with an empty name, packed like any
    // other so that the caller can treat both alike.
    if (value.has_value())
      KrInterfaceNamedColorPack(value->color, value->name, color);
    else
      KrInterfaceNamedColorPack(KrColor{}, kKrEmptyString, color);
  }
  // Freed after the walk and the packing, since fallback and value are made from field_color and
  // may still refer to its name. The failing path above frees it for itself.
  KrInterfaceNamedColorFree(context, &field_color);
}

// A colour moves no text, so a redraw is enough. The writer is a template argument, which lets one
// setter serve both colour rows.
template <KrBlockWriter kWriter>
void SetColor(KrExecContext &context, void *target, void *storage) {
  Write(context, target, kRedrawOnly, kWriter, storage);
}

// linkText, imageSource and metadata have no mixed form: the common value
// of the run, else empty.
template <__KrName *(KrBlock::*Get)() const>
void GetName(KrExecContext &context, void *target, void *storage) {
  bool mixed;
  std::optional<__KrName *> value;
  __KrString *&slot = *static_cast<__KrString **>(storage);
  // Null is the empty answer and is set first, so a failed walk or a mixed run leaves it in place.
  slot = nullptr;
  if (!Walk<__KrName *>(context, target, ReadName<Get>, SameNameExactly, kNone<__KrName *>, kNone<__KrName *>,
                        mixed, value))
    return;
  // A run over two different links gives empty, not the first link. The string carries a new
  // reference for the caller.
  if (!mixed && value.has_value()) slot = StringOf(*value);
}

void SetLinkText(KrExecContext &context, void *target, void *storage) {
  Write(context, target, kRelayoutParagraphs, KrBlockWriteLinkText, storage);
}

// An insertion point shows no image.
void SetImageSource(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  // Nothing is written for an empty range, and no error is raised.
  if (chunk.start == chunk.end) return;
  Write(context, target, kRelayoutField, KrBlockWriteImageSource, storage);
}

void SetMetadata(KrExecContext &context, void *target, void *storage) {
  Write(context, target, kRelayoutParagraphs, KrBlockWriteMetadata, storage);
}

void GetVisited(KrExecContext &context, void *target, void *storage) {
  bool mixed;
  std::optional<bool> value;
  bool &slot = *static_cast<bool *>(storage);
  slot = false;
  if (!Walk<bool>(context, target, ReadFlag<kKrBlockFlagLinkVisited>, Same<bool>, kNone<bool>, kNone<bool>, mixed,
                  value))
    return;
  // True when the whole run is visited; a run visited in part reads false, as this property has no
  // way to say mixed.
  slot = !mixed && value.value_or(false);
}

void SetVisited(KrExecContext &context, void *target, void *storage) {
  Write(context, target, kRelayoutParagraphs, KrBlockWriteVisited, storage);
}

// Unlike visited, this slot can say mixed, so a run flagged in part is told apart from one without
// flags.
void GetFlagged(KrExecContext &context, void *target, void *storage) {
  auto &slot = *static_cast<MixedValue<bool> *>(storage);
  std::optional<bool> value;
  if (!Walk<bool>(context, target, ReadFlag<kKrBlockFlagFlagged>, Same<bool>, kNone<bool>, kNone<bool>, slot.mixed,
                  value))
    return;
  slot.value = value.value_or(false);
}

void SetFlagged(KrExecContext &context, void *target, void *storage) {
  Write(context, target, kRelayoutParagraphs, KrBlockWriteFlagged, storage);
}

// ---- flaggedRanges: the flagged runs of a range of a part's text, in
// characters from 1 counted from the range's start.

bool GetFlaggedRanges(KrExecContext &context, KrField *field, uint32_t part, int32_t start, int32_t end,
                      KrFieldRanges &r_ranges) {
  // Emptied first, so each early return leaves a list that can be freed.
  r_ranges = {0, nullptr};
  KrParagraph *first = field->getParagraphsForCard(part);
  int32_t origin, unused;
  // Field indices and characters are counted differently, so the start is turned into a character
  // position; the list is later counted from it. An empty range suffices, as the end is not used.
  if (first == nullptr || !field->unmapRange(part, start, start, origin, unused)) return context.dropErrorAndFail();
  // From here start and end count from the start of the found paragraph, not of the text.
  KrParagraph *paragraph = KrFieldIndexToParagraph(field, first, start, end);
  // Characters in the paragraphs ahead, which getFlaggedRanges needs to give positions in the
  // whole text rather than in its paragraph.
  int32_t before = 0;
  for (KrParagraph *walked = first; walked != paragraph; walked = walked->next())
    before += KrFieldParagraphSpan(walked, true);
  std::vector<KrFieldRange> collected;
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  do {
    const int32_t length = paragraph->getLength();
    if (!paragraph->getFlaggedRanges(uint32_t(before), start, std::min(end, length), ranges))
      return context.dropErrorAndFail();
    // Takes the positions back to the start of the range: with an origin of 10, a run at 11 to 13
    // is listed as 1,3.
    for (const auto &[from, to] : ranges) collected.push_back({int32_t(from) - origin, int32_t(to) - origin});
    before += KrFieldParagraphSpan(paragraph, true);
    // The 1 is the paragraph break. With end at 20 and a paragraph of length 7, 12 remain for the
    // next one. Paragraphs form a ring, so the loop also stops on coming round to the first, which
    // is what ends it for an end of INT32_MAX.
    end -= length + 1;
    // Only the first paragraph can begin partway; those after it are read from their start.
    start = 0;
    paragraph = paragraph->next();
  } while (end > 0 && paragraph != first);
  if (collected.empty()) return true;
  if (!KrMemoryNewArray(uint32_t(collected.size()), r_ranges.ranges)) return context.dropErrorAndFail();
  r_ranges.count = uint32_t(collected.size());
  std::copy(collected.begin(), collected.end(), r_ranges.ranges);
  return true;
}

// Clears the flags of the range, then flags each listed run of it. The
// underline is drawn, so an open field is redrawn.
void SetFlaggedRanges(KrExecContext &context, KrField *field, uint32_t part, int32_t start, int32_t end,
                      const KrFieldRanges &ranges) {
  // The writer takes its value by pointer, so both states need a variable to point to.
  const bool off = false, on = true;
  int32_t origin, unused;
  // Clearing comes first, so that within the range the listed runs end up as the flagged ones; an
  // empty list just removes the flags.
  if (!KrFieldSetBlockValue(context, field, part, start, end, false, true, KrBlockWriteFlagged, &off)) return;
  if (!field->unmapRange(part, start, start, origin, unused)) {
    context.dropErrorAndFail();
    return;
  }
  for (uint32_t i = 0; i < ranges.count; i++) {
    // Characters from - 1 to to of the range's text, kept inside it.
    const KrFieldRange &range = ranges.ranges[i];
    // With an origin of 10, the pair 2,4 gives first 11 and last 14, a count of 3 for characters
    // 2, 3 and 4. The sums are made in 64 bits, as a number near INT32_MAX plus the origin would
    // overflow 32.
    const int64_t first = std::clamp<int64_t>(int64_t(origin) + range.from - 1, 0, INT32_MAX);
    // last is held at first or above, so a reversed pair gives a count of 0, not a negative one:
    // with an origin of 10, 5,2 gives 14 and 14.
    const int64_t last = std::clamp<int64_t>(int64_t(origin) + range.to, first, INT32_MAX);
    int32_t from, to;
    // Turns characters back into field indices, the reverse of unmapRange; it takes a start and a
    // count, not an end.
    if (!field->mapCharacterRange(part, int32_t(first), int32_t(last - first), from, to)) {
      context.dropErrorAndFail();
      return;
    }
    // An empty run has nothing to flag, so reversed pairs are dropped here without an error.
    if (from >= to) continue;
    if (!KrFieldSetBlockValue(context, field, part, from, to, false, true, KrBlockWriteFlagged, &on)) return;
  }
  field->redrawIfOpenControl();
}

// The chunk form takes its target as a KrFieldChunk, the field form below as a KrPropertyTarget.
// The chunk mode of the row decides which is passed, so the two pairs of accessors cannot be
// swapped.
void GetChunkFlaggedRanges(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  GetFlaggedRanges(context, chunk.field, chunk.part, chunk.start, chunk.end, *static_cast<KrFieldRanges *>(storage));
}

void SetChunkFlaggedRanges(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  SetFlaggedRanges(context, chunk.field, chunk.part, chunk.start, chunk.end, *static_cast<KrFieldRanges *>(storage));
}

// The whole field's form: the whole text of the part (the shared text
// with sharedText, as the field keeps it).
KrField *FieldOf(void *target) { return static_cast<KrField *>(static_cast<KrPropertyTarget *>(target)->object); }

void GetFieldFlaggedRanges(KrExecContext &context, void *target, void *storage) {
  // INT32_MAX stands for the end of the text, so the length need not be worked out first.
  GetFlaggedRanges(context, FieldOf(target), static_cast<KrPropertyTarget *>(target)->part, 0, INT32_MAX, *static_cast<KrFieldRanges *>(storage));
}

void SetFieldFlaggedRanges(KrExecContext &context, void *target, void *storage) {
  SetFlaggedRanges(context, FieldOf(target), static_cast<KrPropertyTarget *>(target)->part, 0, INT32_MAX, *static_cast<KrFieldRanges *>(storage));
}

// For properties with a single form: both the effective mark and the mark that an effective form
// exists are 0, and there is no key.
constexpr KrPropertyInfo Chars(uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter, KrPropertySetter setter,
                               const void *type_info = nullptr) {
  return {id, 0, kind, type_info, getter, setter, 0, 0, kKrPropertyChunkModeChars};
}
// The plain and effective rows of one property, and the keyed ones.
constexpr KrPropertyInfo Plain(uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter, KrPropertySetter setter,
                               const void *type_info = nullptr, uint8_t keyed = 0) {
  // The 1 after the setter is shared with Effective and tells that the property has both forms;
  // the 0 after the id makes this the plain one.
  return {id, 0, kind, type_info, getter, setter, 1, keyed, kKrPropertyChunkModeChars};
}
constexpr KrPropertyInfo Effective(uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter,
                                   const void *type_info = nullptr, uint8_t keyed = 0) {
  // The setter is null because an effective value is worked out from the block and the field; a
  // change goes through the plain row.
  return {id, 1, kind, type_info, getter, nullptr, 1, keyed, kKrPropertyChunkModeChars};
}

constexpr const void *kColor = &kKrInterfaceNamedColorTypeInfo;
// The first argument is the type written through the slot, the second the type the block's getter
// fills, which must match its signature.
constexpr KrPropertyGetter kGetTextSize = GetOptionalNumber<uint32_t, uint16_t, &KrBlock::getFontSize>;
constexpr KrPropertyGetter kGetTextShift = GetOptionalNumber<int32_t, int16_t, &KrBlock::getTextShift>;

// The kind in a row must agree with the type its getter and setter cast the storage to; nothing
// checks this. A property may have several rows: flaggedRanges has one for the field and one for a
// chunk, and textStyle has four, plain and effective, each with and without a key.
constexpr KrPropertyInfo kCharRows[] = {
    {kKrPropertyFlaggedranges, 0, kKrPropertyTypeCustom, &kKrFieldRangesTypeInfo, GetFieldFlaggedRanges,
     SetFieldFlaggedRanges, 0, 0, kKrPropertyChunkModeObject},
    Chars(kKrPropertyLinktext, kKrPropertyTypeString, GetName<&KrBlock::getLinkText>, SetLinkText),
    Chars(kKrPropertyImagesource, kKrPropertyTypeString, GetName<&KrBlock::getImageSource>, SetImageSource),
    Chars(kKrPropertyMetadata, kKrPropertyTypeString, GetName<&KrBlock::getMetadata>, SetMetadata),
    Chars(kKrPropertyVisited, kKrPropertyTypeBool, GetVisited, SetVisited),
    Chars(kKrPropertyFlagged, kKrPropertyTypeMixedBool, GetFlagged, SetFlagged),
    Chars(kKrPropertyFlaggedranges, kKrPropertyTypeCustom, GetChunkFlaggedRanges, SetChunkFlaggedRanges,
          &kKrFieldRangesTypeInfo),
    Plain(kKrPropertyFirstcolor, kKrPropertyTypeMixedCustom, GetColor<kKrColorFore, &KrBlock::getForeColor, false>,
          SetColor<KrBlockWriteForeColor>, kColor),
    Effective(kKrPropertyFirstcolor, kKrPropertyTypeMixedCustom,
              GetColor<kKrColorFore, &KrBlock::getForeColor, true>, kColor),
    Plain(kKrPropertyBackcolor, kKrPropertyTypeMixedCustom, GetColor<kKrColorBack, &KrBlock::getBackColor, false>,
          SetColor<KrBlockWriteBackColor>, kColor),
    Effective(kKrPropertyBackcolor, kKrPropertyTypeMixedCustom,
              GetColor<kKrColorBack, &KrBlock::getBackColor, true>, kColor),
    Plain(kKrPropertyTextfont, kKrPropertyTypeMixedString, GetTextFont<false>, SetTextFont),
    Effective(kKrPropertyTextfont, kKrPropertyTypeMixedString, GetTextFont<true>),
    Plain(kKrPropertyTextsize, kKrPropertyTypeMixedOptionalUInt16, kGetTextSize, SetTextSize),
    Effective(kKrPropertyTextsize, kKrPropertyTypeMixedUInt16, GetEffectiveTextSize),
    Plain(kKrPropertyTextstyle, kKrPropertyTypeMixedCustom, GetTextStyle<false>, SetTextStyle,
          &kKrTextStyleTypeInfo),
    Effective(kKrPropertyTextstyle, kKrPropertyTypeMixedCustom, GetTextStyle<true>, &kKrTextStyleTypeInfo),
    Plain(kKrPropertyTextshift, kKrPropertyTypeMixedOptionalInt16, kGetTextShift, SetTextShift),
    Effective(kKrPropertyTextshift, kKrPropertyTypeMixedInt16, GetEffectiveTextShift),
    Plain(kKrPropertyTextstyle, kKrPropertyTypeMixedOptionalBool, GetTextStyleKeyed<false>, SetTextStyleKeyed,
          nullptr, 1),
    Effective(kKrPropertyTextstyle, kKrPropertyTypeMixedBool, GetTextStyleKeyed<true>, nullptr, 1),
};

}  // namespace

// Blanks may stand around both numbers, but nothing else may: " 3 , 7 " gives 3 and 7, while "3
// 7", "3," and "3,7x" fail. On failure r_first may already have been written, so use the results
// only after true.
bool KrStringParseIntegerPair(__KrString *text, int32_t &r_first, int32_t &r_second) {
  const uint32_t length = KrStringGetLength(text);
  uint32_t index = 0;
  if (!ReadInteger(text, length, index, r_first)) return false;
  while (index < length && KrStringGetCharAtIndex(text, index) == u' ') index++;
  if (index >= length || KrStringGetCharAtIndex(text, index) != u',') return false;
  index++;
  if (!ReadInteger(text, length, index, r_second)) return false;
  while (index < length && KrStringGetCharAtIndex(text, index) == u' ') index++;
  // Anything left after the second number refuses the whole text.
  return index == length;
}

// The functions stand in the order parse, format, free, and all three take the storage as a
// KrFieldRanges, whose size is given here.
const KrCustomTypeInfo kKrFieldRangesTypeInfo = {"Interface.FieldRanges", sizeof(KrFieldRanges), ParseFieldRanges,
                                                 FormatFieldRanges, FreeFieldRanges};

// Linked to the line properties' table by its first member. The row count is taken from the array,
// so a row can be added without changing a number here.
const KrPropertyTable kKrFieldCharPropertyTable = {&kKrFieldLinePropertyTable, uint32_t(std::size(kCharRows)),
                                                   kCharRows};
