// The field's whole-field property rows, the head of its chain of tables:
// its flags, style, margins, scrolls and scrollbars, list hilites, tab
// stops, pages and input settings; and the target of its chunk rows.
#include <iterator>

#include "engine/objects/field-properties.h"
#include "engine/objects/property-table.h"
#include "engine/objects/interface-value-types.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/chunk-object-hooks.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"

// Maps the field's script properties to getter and setter functions through a table of rows. Each
// getter or setter receives an untyped target and storage; FieldOf turns the target into the field
// and the storage casts read or write the value. A setter changes the field's state first and,
// where the layout depends on it, ends in KrFieldRelayout, whose tail says what becomes of the
// scroll. Lists go out through HandOut as arrays the interpreter then owns. At the end the rows
// are joined to the text property table, and KrFieldChunkOf unpacks the target that chunk rows
// receive.
void KrFieldRelayout(KrField *field, KrFieldRelayoutTail tail) {
  KrFieldRelayout(field, tail, field->getHScroll(), field->getVScroll());
}

// Only kKeepScroll uses the scrolls passed in: kInPlace reads the field's current ones and
// kFromTop goes to 0, 0. A setter whose own steps may move the scroll must therefore read both
// values before it starts and pass them here.
void KrFieldRelayout(KrField *field, KrFieldRelayoutTail tail, int32_t h_scroll, int32_t v_scroll) {
  // A closed field keeps its changed flags and values but is neither laid out nor redrawn.
  if (!field->isOpen()) return;
  switch (tail) {
    case KrFieldRelayoutTail::kKeepScroll:
      field->relayoutKeepingScroll(true, h_scroll, v_scroll);
      break;
    case KrFieldRelayoutTail::kInPlace:
      field->relayoutKeepingScroll(false, field->getHScroll(), field->getVScroll());
      break;
    case KrFieldRelayoutTail::kFromTop:
      field->relayoutKeepingScroll(true, 0, 0);
      break;
  }
  // The redraw covers the whole field and follows every tail, since a new layout can move any of
  // the text.
  field->layerRedrawAll();
}

namespace {

const KrEnumTypeInfoRow kCursorMovementRows[] = {{"default", 0, 0}, {"visual", 1, 0}, {"logical", 2, 0}};
// "auto" is -1 in the field but travels as an unsigned enum value, 4294967295; SetTextDirection
// casts it back to a signed -1.
const KrEnumTypeInfoRow kTextDirectionRows[] = {{"auto", uint32_t(-1), 0}, {"rtl", 1, 0}, {"ltr", 0, 0}};
const KrEnumTypeInfoRow kKeyboardTypeRows[] = {
    {"", 0, 0},       {"default", 1, 0}, {"alphabet", 2, 0}, {"numeric", 3, 0}, {"decimal", 4, 0},
    {"number", 5, 0}, {"phone", 6, 0},   {"email", 7, 0},    {"url", 8, 0},     {"contact", 9, 0},
};
const KrEnumTypeInfoRow kReturnKeyTypeRows[] = {
    {"", 0, 0},     {"default", 1, 0}, {"go", 2, 0},    {"google", 3, 0}, {"join", 4, 0},  {"next", 5, 0},
    {"route", 6, 0}, {"search", 7, 0}, {"send", 8, 0}, {"yahoo", 9, 0},  {"done", 10, 0}, {"emergency call", 11, 0},
};

// The styles' values in "Interface.FieldStyle".
enum FieldStyle : uint32_t { kScrolling = 0, kRectangle = 1, kTransparent = 2, kShadow = 3, kOpaque = 4 };

// The bits SetStyle clears before it builds a new frame, and the ones it puts back when a
// scrollbar cannot be made.
constexpr uint32_t kFrameFlags = kKrObjectFlagShowBorder | kKrObjectFlagOpaque | kKrObjectFlagShadow;
constexpr uint32_t kAutoTab = 0x4000;

// Neither cast is checked: the target must be a KrPropertyTarget whose object is a field. Chunk
// rows get another kind of target and go through KrFieldChunkOf instead.
KrField *FieldOf(void *target) { return static_cast<KrField *>(static_cast<KrPropertyTarget *>(target)->object); }
// These casts are unchecked too, so each getter and setter must pick the one that matches the
// storage its row is called with.
bool &BoolIn(void *storage) { return *static_cast<bool *>(storage); }
int32_t &Int32In(void *storage) { return *static_cast<int32_t *>(storage); }
uint32_t &UInt32In(void *storage) { return *static_cast<uint32_t *>(storage); }

// The values as an array handed to the interpreter, which frees it.
template <typename T, typename U>
void HandOut(KrExecContext &context, const std::vector<T> &values, uint32_t &r_count, U *&r_elements) {
  // The result is emptied first, so that an empty list, or a failure below, leaves a count of 0.
  // An empty list allocates nothing and is no error.
  r_count = 0;
  r_elements = nullptr;
  if (values.empty()) return;
  if (!KrMemoryNewArray(uint32_t(values.size()), r_elements)) {
    // The allocator's own error is reset, and the failure is reported to the script through the
    // context instead.
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  r_count = uint32_t(values.size());
  // The copy converts element by element, which lets the unsigned line numbers of GetHilitedLines
  // go out in a list of int32_t.
  std::copy(values.begin(), values.end(), r_elements);
}

// For rows whose storage is a list of int32_t; tab alignments and page ranges have structures of
// their own and call HandOut directly.
template <typename T>
void FillList(KrExecContext &context, const std::vector<T> &values, void *storage) {
  auto &list = *static_cast<KrPropertyList<int32_t> *>(storage);
  HandOut(context, values, list.count, list.elements);
}

// The tail is a plain int in the templates so that this marker can stand beside the values of
// KrFieldRelayoutTail.
constexpr int kNoRelayout = -1;

template <uint32_t kFlag>
void GetFlag(KrExecContext &, void *target, void *storage) {
  BoolIn(storage) = FieldOf(target)->getFlag(kFlag);
}

// A flag whose change, when it alters the layout, ends in the tail given.
template <uint32_t kFlag, int kTail>
void SetFlag(KrExecContext &, void *target, void *storage) {
  KrField *field = FieldOf(target);
  // changeFlag answers whether the bit really changed, so setting a flag to the value it has costs
  // no layout. With kNoRelayout the test fails before the tail is used.
  if (field->changeFlag(BoolIn(storage), kFlag) && kTail != kNoRelayout)
    KrFieldRelayout(field, KrFieldRelayoutTail(kTail));
}

constexpr int kKeepScroll = int(KrFieldRelayoutTail::kKeepScroll);
constexpr int kInPlace = int(KrFieldRelayoutTail::kInPlace);

// A grid column stands at every tab stop, so a grid does not wrap.
void SetVGrid(KrExecContext &, void *target, void *storage) {
  KrField *field = FieldOf(target);
  // Switching the grid off leaves kKrFieldFlagDontWrap on. Switching it on when it is already on
  // can still change something: if wrapping was allowed again meanwhile, the second changeFlag
  // stops it and the field is laid out.
  bool changed = field->changeFlag(BoolIn(storage), kKrFieldFlagVGrid);
  if (BoolIn(storage)) changed |= field->changeFlag(true, kKrFieldFlagDontWrap);
  if (changed) KrFieldRelayout(field, KrFieldRelayoutTail::kKeepScroll);
}

void GetAutoHilite(KrExecContext &, void *target, void *storage) {
  // The stored bit means the opposite of the property, so both getter and setter negate it; a
  // field with the bit clear has autohilight on.
  BoolIn(storage) = !FieldOf(target)->getFlag(kKrFieldFlagNoAutoHilite);
}

void SetAutoHilite(KrExecContext &, void *target, void *storage) {
  FieldOf(target)->setFlag(!BoolIn(storage), kKrFieldFlagNoAutoHilite);
}

// Serves two rows, the lock itself and traversalOn. kBit tells setLockTextProp which bit to
// change, and both then share its handling of the text cursor, the focus and the layout.
template <uint32_t kBit>
void SetLockText(KrExecContext &context, void *target, void *storage) {
  FieldOf(target)->setLockTextProp(context, kBit, BoolIn(storage));
}

void SetSharedText(KrExecContext &context, void *target, void *storage) {
  FieldOf(target)->setSharedTextProp(context, BoolIn(storage));
}

// A list keeps its lines whole and its text locked; one that stops being a
// list while focused shows its insertion cursor again.
void SetListBehavior(KrExecContext &, void *target, void *storage) {
  KrField *field = FieldOf(target);
  // This comes before the test for a change, so an open field loses its hilites even when the
  // property is set to the value it already has.
  if (field->isOpen()) field->clearHilites();
  const bool value = BoolIn(storage);
  if (!field->changeFlag(value, kKrFieldFlagListBehavior)) return;
  // Both bits are only switched on here. A field that stops being a list stays locked and
  // unwrapped until those properties are set themselves. The cast is needed because the two flags
  // may come from different enums.
  if (value)
    field->setFlag(true, uint32_t(kKrFieldFlagDontWrap) | kKrControlFlagLockText);
  else if (field->getExtraFlag(kKrControlStateFocused))
    field->blinkCursorLater();
  KrFieldRelayout(field, KrFieldRelayoutTail::kKeepScroll);
}

void GetStyle(KrExecContext &, void *target, void *storage) {
  const KrField *field = FieldOf(target);
  // The style is not stored but read back from the flags, and the order of the tests matters. A
  // vertical scrollbar decides first, whatever the frame. Shadow is tested before border because
  // SetStyle gives a shadow field both bits: with the tests swapped it would read as a rectangle.
  // What stays opaque with neither bit is kOpaque.
  uint32_t style = kOpaque;
  if (field->getFlag(kKrControlFlagVScrollbar))
    style = kScrolling;
  else if (!field->getFlag(kKrObjectFlagOpaque))
    style = kTransparent;
  else if (field->getFlag(kKrObjectFlagShadow))
    style = kShadow;
  else if (field->getFlag(kKrObjectFlagShowBorder))
    style = kRectangle;
  UInt32In(storage) = style;
}

// Only a scrolling field keeps its scrollbars; a transparent one is drawn
// without fill or border, in three-D.
void SetStyle(KrExecContext &context, void *target, void *storage) {
  KrField *field = FieldOf(target);
  const uint32_t style = UInt32In(storage);
  // Read before anything changes, because the scrollbar setters below lay the field out themselves
  // and may move the scroll; the last line hands these values back.
  const int32_t h_scroll = field->getHScroll(), v_scroll = field->getVScroll();
  const uint32_t old_flags = field->getFlags();
  field->setFlag(false, kFrameFlags);
  if (style == kScrolling) {
    // The answer is true as well when the field already had the bar. On false the setter has taken
    // its own flag back and thrown the error, so only the frame bits remain to be restored.
    if (!field->setScrollbarFlagProp(context, true, true)) {
      field->setFlag(true, old_flags & kFrameFlags);
      return;
    }
    field->setFlag(true, kKrObjectFlagShowBorder | kKrObjectFlagOpaque);
  } else {
    field->setScrollbarFlagProp(context, false, false);
    field->setScrollbarFlagProp(context, true, false);
    // The position in the table is the style's value: 3, kShadow, picks shadow, opaque and border.
    // Entry 0 is a placeholder, since kScrolling takes the branch above. Reordering FieldStyle
    // means reordering this table.
    static constexpr uint32_t kStyleFlags[] = {
        0,
        kKrObjectFlagShowBorder | kKrObjectFlagOpaque,
        kKrObjectFlagThreeD,
        kKrObjectFlagShadow | kKrObjectFlagOpaque | kKrObjectFlagShowBorder,
        kKrObjectFlagOpaque,
    };
    // A value beyond the table sets no frame bits, so the field is left without fill, border or
    // shadow.
    if (style < std::size(kStyleFlags)) field->setFlag(true, kStyleFlags[style]);
  }
  // Compares the whole flag word, scrollbar bits included. Setting a rectangle field without
  // scrollbars to rectangle clears the frame bits and sets them again, ends with equal flags and
  // needs no further layout.
  if (field->getFlags() == old_flags) return;
  field->layerResetAttrs();
  KrFieldRelayout(field, KrFieldRelayoutTail::kKeepScroll, h_scroll, v_scroll);
}

void GetFirstIndent(KrExecContext &, void *target, void *storage) {
  Int32In(storage) = FieldOf(target)->getFirstIndent();
}

void SetFirstIndent(KrExecContext &, void *target, void *storage) {
  KrField *field = FieldOf(target);
  // The indent is narrowed to 16 bits, so values outside -32768 to 32767 do not survive.
  field->setFirstIndent(int16_t(Int32In(storage)));
  KrFieldRelayout(field, KrFieldRelayoutTail::kInPlace);
}

void GetWideMargins(KrExecContext &, void *target, void *storage) {
  // Only the left margin is looked at, and any value from kKrFieldWideMargin upward counts as
  // wide.
  BoolIn(storage) = FieldOf(target)->getLeftMargin() >= kKrFieldWideMargin;
}

void SetWideMargins(KrExecContext &context, void *target, void *storage) {
  KrField *field = FieldOf(target);
  const int16_t margin = BoolIn(storage) ? kKrFieldWideMargin : kKrFieldNarrowMargin;
  // The left margin stands for all four: when it already has the wanted width, the others are left
  // as they are, even if they differ.
  if (field->getLeftMargin() == margin) return;
  // The qualified name calls the control's setter itself, not an override in the field; the layout
  // follows once, below.
  field->KrControl::setMarginsProp(context, {0, margin, margin, margin, margin});
  KrFieldRelayout(field, KrFieldRelayoutTail::kInPlace);
}

template <bool kVertical>
void GetScroll(KrExecContext &, void *target, void *storage) {
  const KrField *field = FieldOf(target);
  Int32In(storage) = kVertical ? field->getVScroll() : field->getHScroll();
}

// A closed field has no view to scroll.
template <bool kVertical>
void SetScroll(KrExecContext &context, void *target, void *storage) {
  KrField *field = FieldOf(target);
  if (!field->isOpen()) return;
  const int32_t value = Int32In(storage);
  // The field scrolls by a distance, not to a position: a new value of 50 with the scroll at 20
  // passes 30, and a new value of 5 passes -15.
  const bool sent = kVertical ? field->vScroll(value - field->getVScroll(), true)
                              : field->hScroll(value - field->getHScroll(), true);
  if (!sent) {
    // Only the status is set here; this function throws no error of its own.
    context.setStatus(kKrExecStatusError);
    return;
  }
  // Reached only after a successful scroll, so that the bars follow the new position.
  field->setScrollbars(true);
}

template <bool kVertical>
void SetScrollbar(KrExecContext &context, void *target, void *storage) {
  FieldOf(target)->setScrollbarFlagProp(context, kVertical, BoolIn(storage));
}

void GetScrollbarWidth(KrExecContext &, void *target, void *storage) {
  UInt32In(storage) = FieldOf(target)->getScrollbarWidth();
}

void SetScrollbarWidth(KrExecContext &context, void *target, void *storage) {
  // The width is narrowed to 16 bits; an equal width is then ignored by the field's setter.
  FieldOf(target)->setScrollbarWidthProp(context, uint16_t(UInt32In(storage)));
}

void GetFormattedWidth(KrExecContext &, void *target, void *storage) {
  Int32In(storage) = FieldOf(target)->getFormattedWidth();
}

void GetFormattedHeight(KrExecContext &, void *target, void *storage) {
  Int32In(storage) = FieldOf(target)->getFormattedHeight();
}

void GetCursorMovement(KrExecContext &, void *target, void *storage) {
  UInt32In(storage) = uint32_t(FieldOf(target)->getCursorMovement());
}

void SetCursorMovement(KrExecContext &, void *target, void *storage) {
  FieldOf(target)->setCursorMovement(int32_t(UInt32In(storage)));
}

void GetTextDirection(KrExecContext &, void *target, void *storage) {
  UInt32In(storage) = uint32_t(FieldOf(target)->getTextDirection());
}

void SetTextDirection(KrExecContext &, void *target, void *storage) {
  KrField *field = FieldOf(target);
  field->setTextDirection(int32_t(UInt32In(storage)));
  KrFieldRelayout(field, KrFieldRelayoutTail::kFromTop);
}

// The string goes out with a reference added for the reader, while the field keeps its own.
void GetLabel(KrExecContext &, void *target, void *storage) {
  *static_cast<__KrString **>(storage) = KrValueRetain(FieldOf(target)->getLabel());
}

void SetLabel(KrExecContext &, void *target, void *storage) {
  // A null string is accepted: setLabel stores the empty string for it, so the label is never null
  // after a set.
  FieldOf(target)->setLabel(*static_cast<__KrString **>(storage));
}

void GetHilitedLines(KrExecContext &context, void *target, void *storage) {
  std::vector<uint32_t> numbers;
  FieldOf(target)->getHilitedLines(numbers);
  FillList(context, numbers, storage);
}

// Numbers of no line hilite nothing.
void SetHilitedLines(KrExecContext &, void *target, void *storage) {
  KrField *field = FieldOf(target);
  if (!field->isOpen()) return;
  const auto &list = *static_cast<const KrPropertyList<int32_t> *>(storage);
  std::vector<uint32_t> numbers;
  // Zero and negative numbers all become 0. A plain cast would turn -1 into 4294967295, a huge
  // line number. The list keeps its length: 3, -1 becomes 3, 0.
  for (uint32_t index = 0; index < list.count; ++index)
    numbers.push_back(list.elements[index] > 0 ? uint32_t(list.elements[index]) : 0);
  field->setHilitedLines(numbers.data(), uint32_t(numbers.size()), true);
  field->layerRedrawAll();
}

// In widths form each stop is given as its distance from the one before.
template <bool kWidths>
void GetTabStops(KrExecContext &context, void *target, void *storage) {
  std::vector<int32_t> values;
  int32_t previous = 0;
  // Stops at 50, 120 and 200 read as those numbers in the plain form and as 50, 70 and 80 in
  // widths form, the first width being measured from 0.
  for (const uint16_t stop : FieldOf(target)->getTabStops()) {
    values.push_back(kWidths ? stop - previous : stop);
    previous = stop;
  }
  FillList(context, values, storage);
}

// Stops that cannot be made (one beyond 65535) leave the field without any.
template <bool kWidths>
void SetTabStops(KrExecContext &context, void *target, void *storage) {
  KrField *field = FieldOf(target);
  const auto &list = *static_cast<const KrPropertyList<int32_t> *>(storage);
  // The scrolls are read before the stops change and passed to the relayout, so that the view
  // stays where it was.
  const int32_t h_scroll = field->getHScroll(), v_scroll = field->getVScroll();
  uint16_t *stops = nullptr;
  uint32_t count = 0;
  KrInterfaceMakeTabStops(context, kWidths, list.elements, list.count, stops, count);
  // The field gets a vector copied from the array, so the array can be freed right after. With a
  // null pointer and a count of 0 the vector is simply empty.
  field->setTabStops(std::vector<uint16_t>(stops, stops + count));
  KrMemoryDeleteArray(stops);
  KrFieldRelayout(field, KrFieldRelayoutTail::kKeepScroll, h_scroll, v_scroll);
}

void GetTabAlign(KrExecContext &context, void *target, void *storage) {
  const std::vector<uint32_t> &aligns = FieldOf(target)->getTabAlignments();
  auto &value = *static_cast<KrFieldTabAlignments *>(storage);
  HandOut(context, aligns, value.count, value.alignments);
}

void SetTabAlign(KrExecContext &, void *target, void *storage) {
  KrField *field = FieldOf(target);
  const auto &value = *static_cast<const KrFieldTabAlignments *>(storage);
  // The array still belongs to the caller: the vector is a copy, and nothing here frees the
  // original.
  field->setTabAlignments(std::vector<uint32_t>(value.alignments, value.alignments + value.count));
  KrFieldRelayout(field, KrFieldRelayoutTail::kFromTop);
}

void GetPageHeights(KrExecContext &context, void *target, void *storage) {
  std::vector<int32_t> heights;
  // A page's height is the view's height less the room left on it: in a view of 100 with no
  // insets, a page closed after three lines of 30 counts 90. A closed field gives an empty list.
  KrFieldGetPageHeights(FieldOf(target), heights);
  FillList(context, heights, storage);
}

void GetPageRanges(KrExecContext &context, void *target, void *storage) {
  std::vector<KrFieldRange> ranges;
  // Ranges count characters from 1 with both ends included, and the break after a paragraph counts
  // as one. Two one-line paragraphs of 10 and 12 characters, each on its own page, give 1 to 11
  // and 12 to 24.
  KrFieldGetPageRanges(FieldOf(target), ranges);
  auto &value = *static_cast<KrFieldRanges *>(storage);
  HandOut(context, ranges, value.count, value.ranges);
}

template <bool kReturnKey>
void GetKeyboardType(KrExecContext &, void *target, void *storage) {
  const KrField *field = FieldOf(target);
  UInt32In(storage) = kReturnKey ? field->getReturnKeyType() : field->getKeyboardType();
}

template <bool kReturnKey>
void SetKeyboardType(KrExecContext &, void *target, void *storage) {
  KrField *field = FieldOf(target);
  // The value is narrowed to the 8 bits the field takes. Both types are set in one call, so the
  // one not being changed is read from the field and passed back.
  const uint8_t value = uint8_t(UInt32In(storage));
  if (kReturnKey)
    field->setKeyboardTypes(field->getKeyboardType(), value);
  else
    field->setKeyboardTypes(value, field->getReturnKeyType());
}

// An optional enum: the getter's storage holds a pointer to the value, hence the double
// indirection, while the setter gets the value's address directly, or null for no value. The
// alignment is kept as bits of the flag word and is masked out unshifted, so the enum's values
// must be those bits.
void GetTextAlign(KrExecContext &, void *target, void *storage) {
  **static_cast<uint32_t **>(storage) = FieldOf(target)->getFlags() & kKrObjectFlagTextAlign;
}

void SetTextAlign(KrExecContext &context, void *target, void *storage) {
  KrField *field = FieldOf(target);
  // Null storage, meaning the property was emptied, sets the alignment to 0.
  field->setTextAlignProp(context, storage != nullptr ? UInt32In(storage) : 0);
  KrFieldRelayout(field, KrFieldRelayoutTail::kFromTop);
}

constexpr uint32_t kObject = kKrPropertyChunkModeObject;

using KrObjectPropertyRows::Row;

// For properties that are one bit and nothing more. A flag with side effects, such as the lock or
// the shared text, needs a Row with its own setter. Without a tail the change causes no layout or
// redraw.
template <uint32_t kFlag, int kTail = kNoRelayout>
constexpr KrPropertyInfo FlagRow(uint32_t id) {
  return Row(id, kKrPropertyTypeBool, GetFlag<kFlag>, SetFlag<kFlag, kTail>);
}

// A null setter makes a row read-only: the formatted sizes, the page heights and the page ranges
// are computed from the layout. Several rows pair the plain GetFlag with a special setter, because
// reading the bit is simple but changing it is not.
const KrPropertyInfo kFieldRows[] = {
    FlagRow<kAutoTab>(kKrPropertyAutotab),
    FlagRow<kKrFieldFlagDontSearch>(kKrPropertyDontsearch),
    FlagRow<kKrFieldFlagDontWrap, kKeepScroll>(kKrPropertyDontwrap),
    FlagRow<kKrFieldFlagFixedLineHeight, kKeepScroll>(kKrPropertyFixedlineheight),
    Row(kKrPropertyLocktext, kKrPropertyTypeBool, GetFlag<kKrControlFlagLockText>,
        SetLockText<kKrControlFlagLockText>),
    Row(kKrPropertySharedtext, kKrPropertyTypeBool, GetFlag<kKrFieldFlagSharedText>, SetSharedText),
    FlagRow<kKrFieldFlagShowLines, kInPlace>(kKrPropertyShowlines),
    FlagRow<kKrFieldFlagHGrid, kKeepScroll>(kKrPropertyHgrid),
    Row(kKrPropertyVgrid, kKrPropertyTypeBool, GetFlag<kKrFieldFlagVGrid>, SetVGrid),
    Row(kKrPropertyStyle, kKrPropertyTypeEnum, GetStyle, SetStyle, &kKrFieldStyleTypeInfo),
    Row(kKrPropertyAutohilight, kKrPropertyTypeBool, GetAutoHilite, SetAutoHilite),
    FlagRow<kKrFieldFlagAutoArm>(kKrPropertyAutoarm),
    Row(kKrPropertyFirstindent, kKrPropertyTypeInt16, GetFirstIndent, SetFirstIndent),
    Row(kKrPropertyWidemargins, kKrPropertyTypeBool, GetWideMargins, SetWideMargins),
    Row(kKrPropertyHscroll, kKrPropertyTypeInt32, GetScroll<false>, SetScroll<false>),
    Row(kKrPropertyScroll, kKrPropertyTypeInt32, GetScroll<true>, SetScroll<true>),
    Row(kKrPropertyHscrollbar, kKrPropertyTypeBool, GetFlag<kKrControlFlagHScrollbar>, SetScrollbar<false>),
    Row(kKrPropertyVscrollbar, kKrPropertyTypeBool, GetFlag<kKrControlFlagVScrollbar>, SetScrollbar<true>),
    Row(kKrPropertyScrollbarwidth, kKrPropertyTypeUInt16, GetScrollbarWidth, SetScrollbarWidth),
    Row(kKrPropertyFormattedwidth, kKrPropertyTypeInt32, GetFormattedWidth, nullptr),
    Row(kKrPropertyFormattedheight, kKrPropertyTypeInt32, GetFormattedHeight, nullptr),
    Row(kKrPropertyAutoselect, kKrPropertyTypeBool, GetFlag<kKrFieldFlagListBehavior>, SetListBehavior),
    FlagRow<kKrFieldFlagMultipleHilites>(kKrPropertyMultiplehilites),
    FlagRow<kKrFieldFlagNonContiguousHilites>(kKrPropertyNoncontiguoushilites),
    Row(kKrPropertyCursorMovement, kKrPropertyTypeEnum, GetCursorMovement, SetCursorMovement,
        &kKrFieldCursorMovementTypeInfo),
    Row(kKrPropertyTextdirection, kKrPropertyTypeEnum, GetTextDirection, SetTextDirection,
        &kKrFieldTextDirectionTypeInfo),
    Row(kKrPropertyLabel, kKrPropertyTypeString, GetLabel, SetLabel),
    FlagRow<kKrFieldFlagToggleHilites>(kKrPropertyTogglehilites),
    FlagRow<kKrFieldFlagThreeDHilite, kInPlace>(kKrPropertyThreedhilite),
    Row(kKrPropertyHilitedline, kKrPropertyTypeItemsOfInt32s, GetHilitedLines, SetHilitedLines),
    Row(kKrPropertyTabstops, kKrPropertyTypeItemsOfInt32s, GetTabStops<false>, SetTabStops<false>),
    Row(kKrPropertyTabalign, kKrPropertyTypeCustom, GetTabAlign, SetTabAlign, &kKrFieldTabAlignmentsTypeInfo),
    Row(kKrPropertyTabwidths, kKrPropertyTypeItemsOfInt32s, GetTabStops<true>, SetTabStops<true>),
    Row(kKrPropertyPageheights, kKrPropertyTypeLinesOfInt32s, GetPageHeights, nullptr),
    Row(kKrPropertyPageranges, kKrPropertyTypeCustom, GetPageRanges, nullptr, &kKrFieldRangesTypeInfo),
    Row(kKrPropertyKeyboardtype, kKrPropertyTypeEnum, GetKeyboardType<false>, SetKeyboardType<false>,
        &kKrFieldKeyboardTypeTypeInfo),
    Row(kKrPropertyReturnkeytype, kKrPropertyTypeEnum, GetKeyboardType<true>, SetKeyboardType<true>,
        &kKrFieldReturnKeyTypeTypeInfo),
    // The effective form is the object's: the same bits.
    {kKrPropertyTextalign, 0, kKrPropertyTypeOptionalEnum, &kKrTextAlignTypeInfo, GetTextAlign, SetTextAlign, 1, 0,
     kObject},
    // Focusability goes with the lock: a field that can no longer be tabbed
    // to gives up the focus through the same setter.
    Row(kKrPropertyTraversalon, kKrPropertyTypeBool, GetFlag<kKrObjectFlagTraversalOn>,
        SetLockText<kKrObjectFlagTraversalOn>),
};

}  // namespace

// The rows above already point at these type infos, which works because the header declares them
// first. The counts come from std::size, so a new enum row needs no other change.
const KrEnumTypeInfo kKrFieldCursorMovementTypeInfo = {"Interface.CursorMovement",
                                                       uint32_t(std::size(kCursorMovementRows)), kCursorMovementRows};
const KrEnumTypeInfo kKrFieldTextDirectionTypeInfo = {"Interface.TextDirection",
                                                      uint32_t(std::size(kTextDirectionRows)), kTextDirectionRows};
const KrEnumTypeInfo kKrFieldKeyboardTypeTypeInfo = {"Interface.KeyboardType", uint32_t(std::size(kKeyboardTypeRows)),
                                                     kKeyboardTypeRows};
const KrEnumTypeInfo kKrFieldReturnKeyTypeTypeInfo = {"Interface.ReturnKeyType",
                                                      uint32_t(std::size(kReturnKeyTypeRows)), kReturnKeyTypeRows};

// The first member links to the field's text properties, the next table in the chain; the row
// count again follows the array.
const KrPropertyTable kKrFieldPropertyTable = {&kKrFieldTextPropertyTable, uint32_t(std::size(kFieldRows)),
                                               kFieldRows};

const KrPropertyTable *KrField::getPropertyTable() { return &kKrFieldPropertyTable; }

// The target here must be a KrPropertyTextTarget with a mark, since the mark is followed without a
// test. The mark's offset and length become a start and an end just past the run: offset 10 with
// length 5 gives 10 and 15.
KrFieldChunk KrFieldChunkOf(void *target) {
  const auto *chunk = static_cast<const KrPropertyTextTarget *>(target);
  const KrRange run = chunk->mark->getRange();
  return {static_cast<KrField *>(chunk->object), chunk->part, int32_t(run.offset), int32_t(run.offset + run.length),
          chunk->key};
}
