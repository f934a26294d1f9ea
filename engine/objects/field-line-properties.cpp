// The rows of the paragraph properties of a field's line chunks. A getter
// reads every paragraph the chunk touches and answers their one value or
// "mixed"; a setter writes each of them inside a chunk edit, which lays the
// field out again (or redraws the changed band) when it ends.
#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/objects/field-properties.h"
#include "engine/objects/interface-value-types.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/property-table.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// One paragraph's value of a property: numbers, booleans, enumerations and
// colours (0xRRGGBB) in number, tab stops and alignments in list, metadata
// (borrowed) in text. Unset values hold nothing else, so that two unset
// values compare equal.
struct ParagraphValue {
  bool set = false;
  int64_t number = 0;
  std::vector<uint32_t> list;
  __KrString *text = nullptr;

  bool operator==(const ParagraphValue &other) const {
    if (set != other.set || number != other.number || list != other.list) return false;
    if (text == other.text) return true;
    return text != nullptr && other.text != nullptr && KrStringIsEqualTo(text, other.text, kKrStringOptionCompareExact);
  }
};

using Reader = void (*)(const KrParagraph &paragraph, const KrParagraphFieldSettings &field, ParagraphValue &r_value);

enum class ReadResult { kFailed, kMixed, kSame };

// The read walk: the value of the paragraph holding the chunk's start,
// compared with each following one the chunk reaches.
ReadResult KrFieldGetParagraphValue(KrExecContext &context, void *target, Reader read, ParagraphValue &r_value) {
  if (context.hasError()) return ReadResult::kFailed;
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  KrParagraph *first = chunk.field->getParagraphsForCard(chunk.part);
  if (first == nullptr) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return ReadResult::kFailed;
  }
  KrParagraphFieldSettings settings;
  chunk.field->getParagraphSettings(settings);
  int32_t start = chunk.start;
  int32_t end = chunk.end;
  KrParagraph *paragraph = KrFieldIndexToParagraph(chunk.field, first, start, end);
  read(*paragraph, settings, r_value);
  for (;;) {
    end -= paragraph->getLength() + 1;
    paragraph = paragraph->next();
    if (end <= 0 || paragraph == first) return ReadResult::kSame;
    ParagraphValue value;
    read(*paragraph, settings, value);
    if (!(value == r_value)) return ReadResult::kMixed;
  }
}

// Writers change one paragraph; false, with the context failed, stops the
// walk. value is the setter's storage, null for an empty optional value.
using Writer = bool (*)(KrExecContext &context, KrParagraph &paragraph, const void *value);

// The write walk: every paragraph from the one holding the chunk's start
// while the chunk reaches it, including the paragraph after a chunk that
// ends just past a paragraph break.
void KrFieldSetParagraphValue(KrExecContext &context, void *target, const void *value, Writer write,
                              bool relayout_all) {
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  int32_t start = chunk.start;
  int32_t end = chunk.end;
  KrFieldChunkEditState edit;
  KrParagraph *paragraph = KrFieldBeginChunkEdit(relayout_all, chunk.field, chunk.part, start, end, edit);
  if (paragraph == nullptr) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  const KrParagraph *stop = chunk.field->getParagraphsForCard(chunk.part);
  for (;;) {
    paragraph->mergeBlocks();
    if (!write(context, *paragraph, value)) break;
    paragraph->freeAttributesIfEmpty();
    if (paragraph->getOpenCount() != 0) KrFieldNoteParagraphChanged(paragraph, edit, true);
    end -= paragraph->getLength() + 1;
    paragraph = paragraph->next();
    if (end < 0 || paragraph == stop) break;
  }
  KrFieldEndChunkEdit(edit);
}

// Getters by the row's storage. Each runs the read walk through Deliver,
// which sets the frame's mixed flag and answers whether a value is to be
// stored.

template <typename Frame>
bool Deliver(KrExecContext &context, void *target, Reader read, Frame &frame, ParagraphValue &r_value) {
  const ReadResult result = KrFieldGetParagraphValue(context, target, read, r_value);
  if (result == ReadResult::kFailed) return false;
  frame.mixed = result == ReadResult::kMixed;
  return !frame.mixed;
}

template <Reader kRead, typename T>
void GetOptional(KrExecContext &context, void *target, void *storage) {
  auto &frame = *static_cast<KrPropertyMixed<T *> *>(storage);
  ParagraphValue value;
  if (!Deliver(context, target, kRead, frame, value)) return;
  if (value.set) *frame.value = T(value.number);
  else frame.value = nullptr;
}

template <Reader kRead, typename T>
void GetValue(KrExecContext &context, void *target, void *storage) {
  auto &frame = *static_cast<KrPropertyMixed<T> *>(storage);
  ParagraphValue value;
  if (Deliver(context, target, kRead, frame, value)) frame.value = T(value.number);
}

// A copy of the list from KrMemoryNewArray; false, the context failed,
// when memory runs out.
template <typename T>
bool CopyList(KrExecContext &context, const std::vector<uint32_t> &list, T *&r_elements) {
  r_elements = nullptr;
  if (list.empty()) return true;
  if (!KrMemoryNewArray(uint32_t(list.size()), r_elements)) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  std::copy(list.begin(), list.end(), r_elements);
  return true;
}

// Tab stops as positions, or as widths from the stop before (the first
// from 0).
template <Reader kRead, bool kWidths>
void GetTabStops(KrExecContext &context, void *target, void *storage) {
  auto &frame = *static_cast<KrPropertyMixed<KrPropertyList<int32_t>> *>(storage);
  ParagraphValue value;
  if (!Deliver(context, target, kRead, frame, value)) return;
  if (kWidths)
    for (size_t index = value.list.size(); index-- > 1;) value.list[index] -= value.list[index - 1];
  if (CopyList(context, value.list, frame.value.elements)) frame.value.count = uint32_t(value.list.size());
}

template <Reader kRead>
void GetTabAlignments(KrExecContext &context, void *target, void *storage) {
  auto &frame = *static_cast<KrPropertyMixed<void *> *>(storage);
  ParagraphValue value;
  if (!Deliver(context, target, kRead, frame, value)) return;
  auto &list = *static_cast<KrFieldTabAlignments *>(frame.value);
  list = {0, nullptr};
  if (CopyList(context, value.list, list.alignments)) list.count = uint32_t(value.list.size());
}

// A stored colour byte b reads as b × 257; an unset colour is the empty name.
template <Reader kRead>
void GetColor(KrExecContext &context, void *target, void *storage) {
  auto &frame = *static_cast<KrPropertyMixed<void *> *>(storage);
  ParagraphValue value;
  if (!Deliver(context, target, kRead, frame, value)) return;
  auto &color = *static_cast<KrInterfaceNamedColor *>(frame.value);
  const uint32_t rgb = uint32_t(value.number);
  const KrColor channels = {uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257),
                            uint16_t((rgb & 0xFF) * 257)};
  KrInterfaceNamedColorPack(channels, value.set ? nullptr : kKrEmptyString, color);
}

// Paragraphs that differ answer the empty text.
template <Reader kRead>
void GetText(KrExecContext &context, void *target, void *storage) {
  ParagraphValue value;
  const ReadResult result = KrFieldGetParagraphValue(context, target, kRead, value);
  if (result == ReadResult::kFailed) return;
  __KrString *text = result == ReadResult::kSame && value.text != nullptr ? value.text : kKrEmptyString;
  *static_cast<__KrString **>(storage) = KrValueRetain(text);
}

// Readers.

void SetNumber(ParagraphValue &r_value, bool set, int64_t number) {
  r_value.set = set;
  r_value.number = set ? number : 0;
}

void ReadListStyle(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  SetNumber(r, true, p.getListStyle());
}
void ReadListDepth(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  SetNumber(r, p.isList(), p.getListDepth());
}
void ReadListIndent(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  int16_t indent = 0;
  const bool set = p.getListIndent(indent);
  SetNumber(r, set, indent);
}

template <uint32_t kPresence, auto kGet>
void ReadOwn(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  SetNumber(r, p.hasAttribute(kPresence), (p.*kGet)());
}
// The own value, 0 when unset.
template <auto kGet>
void ReadOrZero(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  SetNumber(r, true, (p.*kGet)());
}
// 16-bit spacing reads unsigned.
template <uint32_t kPresence, auto kGet>
void ReadOwnUnsigned(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  SetNumber(r, p.hasAttribute(kPresence), uint16_t((p.*kGet)()));
}
template <auto kGet>
void ReadUnsignedOrZero(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  SetNumber(r, true, uint16_t((p.*kGet)()));
}

void ReadEffectiveFirstIndent(const KrParagraph &p, const KrParagraphFieldSettings &field, ParagraphValue &r) {
  SetNumber(r, true, p.getEffectiveFirstIndent(field));
}

// Alignments as Interface.TextAlign values, in bits 9-10.
void ReadTextAlign(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  uint32_t align = 0;
  const bool set = p.getTextAlign(align);
  SetNumber(r, set, int64_t(align) << 9);
}
void ReadEffectiveTextAlign(const KrParagraph &p, const KrParagraphFieldSettings &field, ParagraphValue &r) {
  SetNumber(r, true, int64_t(p.getEffectiveTextAlign(field)) << 9);
}

void ReadTabStops(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  r.set = p.hasAttribute(kKrParagraphHasTabStops);
  if (r.set) r.list.assign(p.getAttributes()->tab_stops, p.getAttributes()->tab_stops + p.getAttributes()->tab_stop_count);
}
void ReadEffectiveTabStops(const KrParagraph &p, const KrParagraphFieldSettings &field, ParagraphValue &r) {
  ReadTabStops(p, field, r);
  if (!r.set && field.tab_stops != nullptr) r.list.assign(field.tab_stops, field.tab_stops + field.tab_stop_count);
  r.set = true;
}
void ReadTabAlignments(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  r.set = p.hasAttribute(kKrParagraphHasTabAlign);
  if (r.set)
    r.list.assign(p.getAttributes()->tab_alignments,
                  p.getAttributes()->tab_alignments + p.getAttributes()->tab_align_count);
}
void ReadEffectiveTabAlignments(const KrParagraph &p, const KrParagraphFieldSettings &field, ParagraphValue &r) {
  ReadTabAlignments(p, field, r);
  if (!r.set && field.tab_alignments != nullptr)
    r.list.assign(field.tab_alignments, field.tab_alignments + field.tab_align_count);
  r.set = true;
}

template <auto kGet>
void ReadColor(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  uint32_t color = 0;
  const bool set = (p.*kGet)(color);
  SetNumber(r, set, color);
}

template <uint32_t kSwitch>
void ReadSwitch(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  bool on = false;
  const bool set = p.getSwitch(kSwitch, on);
  SetNumber(r, set, on);
}
template <auto kGet>
void ReadEffectiveSwitch(const KrParagraph &p, const KrParagraphFieldSettings &field, ParagraphValue &r) {
  SetNumber(r, true, (p.*kGet)(field));
}

template <bool kVisible>
void ReadHidden(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  SetNumber(r, true, p.getHidden() != kVisible);
}

void ReadMetadata(const KrParagraph &p, const KrParagraphFieldSettings &, ParagraphValue &r) {
  r.set = true;
  r.text = p.getMetadata();
}

// Writers, through the paragraph's attribute setters. A setter that fails
// has left its error pending.
bool Wrote(KrExecContext &context, bool written) {
  if (written) return true;
  KrErrorReset();
  context.throwError(kKrExecErrorOutOfMemory);
  return false;
}

bool WriteListStyle(KrExecContext &context, KrParagraph &p, const void *value) {
  return Wrote(context, p.setListStyle(*static_cast<const uint32_t *>(value)));
}

bool WriteListDepth(KrExecContext &context, KrParagraph &p, const void *value) {
  const uint32_t depth = value != nullptr ? *static_cast<const uint32_t *>(value) : 0;
  if (depth < 1 || depth > kKrListDepthMax) {
    context.throwError(kKrExecErrorPropertyOutOfRange);
    return false;
  }
  return Wrote(context, p.setListDepth(depth));
}

bool WriteListIndex(KrExecContext &context, KrParagraph &p, const void *value) {
  if (value == nullptr) return Wrote(context, KrParagraphAttributesSetListIndex(p, 0, false));
  return Wrote(context, KrParagraphAttributesSetListIndex(p, int32_t(std::min(*static_cast<const uint32_t *>(value), 65535u)), true));
}

// 16-bit values: the kinds have checked the range.
template <auto kSet>
bool WriteInt16(KrExecContext &context, KrParagraph &p, const void *value) {
  if (value == nullptr) return Wrote(context, (p.*kSet)(0, false));
  return Wrote(context, (p.*kSet)(int16_t(*static_cast<const int32_t *>(value)), true));
}
template <auto kSet>
bool WriteUInt16(KrExecContext &context, KrParagraph &p, const void *value) {
  if (value == nullptr) return Wrote(context, (p.*kSet)(0, false));
  return Wrote(context, (p.*kSet)(int16_t(uint16_t(*static_cast<const uint32_t *>(value))), true));
}
template <auto kSet>
bool WriteUInt8(KrExecContext &context, KrParagraph &p, const void *value) {
  if (value == nullptr) return Wrote(context, (p.*kSet)(0, false));
  return Wrote(context, (p.*kSet)(uint8_t(*static_cast<const uint32_t *>(value)), true));
}

bool WriteTextAlign(KrExecContext &context, KrParagraph &p, const void *value) {
  if (value == nullptr) return Wrote(context, p.setTextAlign(0, false));
  return Wrote(context, p.setTextAlign((*static_cast<const uint32_t *>(value) >> 9) & 0x3, true));
}

// A list the stops cannot be made of leaves the paragraph as it was.
template <bool kWidths>
bool WriteTabStops(KrExecContext &context, KrParagraph &p, const void *value) {
  const auto &list = *static_cast<const KrPropertyList<int32_t> *>(value);
  if (list.count > UINT16_MAX) {
    context.throwError(kKrExecErrorPropertyOutOfRange);
    return false;
  }
  uint16_t *stops;
  uint32_t count;
  if (!KrInterfaceMakeTabStops(context, kWidths, list.elements, list.count, stops, count)) return false;
  const bool written = p.setTabStops(stops, uint16_t(count));
  KrMemoryDeleteArray(stops);
  return Wrote(context, written);
}

// An empty list is an own setting too: it hides the field's alignments.
bool WriteTabAlignments(KrExecContext &context, KrParagraph &p, const void *value) {
  const auto &list = *static_cast<const KrFieldTabAlignments *>(value);
  if (list.count > UINT16_MAX) {
    context.throwError(kKrExecErrorPropertyOutOfRange);
    return false;
  }
  return Wrote(context, p.setTabAlignments(list.alignments, uint16_t(list.count), true));
}

// Stored as the high byte of each channel; the empty name unsets.
template <auto kSet>
bool WriteColor(KrExecContext &context, KrParagraph &p, const void *value) {
  const auto &named = *static_cast<const KrInterfaceNamedColor *>(value);
  if (named.name != nullptr && KrStringIsEmpty(named.name)) return Wrote(context, (p.*kSet)(0, false));
  const KrColor &c = named.color;
  return Wrote(context, (p.*kSet)(uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | (c.blue >> 8), true));
}

template <uint32_t kSwitch>
bool WriteSwitch(KrExecContext &context, KrParagraph &p, const void *value) {
  if (value == nullptr) return Wrote(context, p.setSwitch(kSwitch, false, false));
  return Wrote(context, p.setSwitch(kSwitch, *static_cast<const bool *>(value), true));
}

// Hidden is set with its presence bit and cleared with it.
template <bool kVisible>
bool WriteHidden(KrExecContext &context, KrParagraph &p, const void *value) {
  const bool hidden = *static_cast<const bool *>(value) != kVisible;
  return Wrote(context, p.setHidden(hidden, hidden));
}

bool WriteMetadata(KrExecContext &context, KrParagraph &p, const void *value) {
  return Wrote(context, p.setMetadata(*static_cast<__KrString *const *>(value)));
}

template <Writer kWrite, bool kRelayoutAll = true>
void Set(KrExecContext &context, void *target, void *storage) {
  KrFieldSetParagraphValue(context, target, storage, kWrite, kRelayoutAll);
}

// A background colour shows in the whole field, not only the band of its
// paragraphs.
void SetBackColor(KrExecContext &context, void *target, void *storage) {
  KrFieldSetParagraphValue(context, target, storage, WriteColor<&KrParagraph::setBackColor>, false);
  KrField *field = KrFieldChunkOf(target).field;
  if (field->isOpen()) field->layerRedrawAll();
}

constexpr uint32_t kLines = kKrPropertyChunkModeLines;

// A row serving both forms, and the plain and effective rows of an id.
constexpr KrPropertyInfo Row(uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter, KrPropertySetter setter,
                             const void *type_info = nullptr) {
  return {id, 0, kind, type_info, getter, setter, 0, 0, kLines};
}
constexpr KrPropertyInfo Plain(uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter, KrPropertySetter setter,
                               const void *type_info = nullptr) {
  return {id, 0, kind, type_info, getter, setter, 1, 0, kLines};
}
constexpr KrPropertyInfo Effective(uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter,
                                   const void *type_info = nullptr) {
  return {id, 1, kind, type_info, getter, nullptr, 1, 0, kLines};
}

using P = KrParagraph;

const KrPropertyInfo kLineRows[] = {
    Row(kKrPropertyMetadata, kKrPropertyTypeString, GetText<ReadMetadata>, Set<WriteMetadata, false>),
    Row(kKrPropertyListstyle, kKrPropertyTypeMixedEnum, GetValue<ReadListStyle, uint32_t>, Set<WriteListStyle>,
        &kKrListStyleTypeInfo),
    Row(kKrPropertyListdepth, kKrPropertyTypeMixedOptionalUInt32, GetOptional<ReadListDepth, uint32_t>,
        Set<WriteListDepth>),
    Row(kKrPropertyListindent, kKrPropertyTypeMixedOptionalInt16, GetOptional<ReadListIndent, int32_t>,
        Set<WriteInt16<&P::setListIndent>>),
    Plain(kKrPropertyListindex, kKrPropertyTypeMixedOptionalUInt32,
          GetOptional<ReadOwn<kKrParagraphHasListIndex, &P::getListIndex>, uint32_t>, Set<WriteListIndex>),
    Effective(kKrPropertyListindex, kKrPropertyTypeMixedUInt32ReadOnly,
              GetValue<ReadOrZero<&P::getListIndex>, uint32_t>),
    Plain(kKrPropertyFirstindent, kKrPropertyTypeMixedOptionalInt16,
          GetOptional<ReadOwn<kKrParagraphHasFirstIndent, &P::getFirstIndent>, int32_t>,
          Set<WriteInt16<&P::setFirstIndent>>),
    Effective(kKrPropertyFirstindent, kKrPropertyTypeMixedInt16, GetValue<ReadEffectiveFirstIndent, int32_t>),
    Plain(kKrPropertyLeftindent, kKrPropertyTypeMixedOptionalInt16,
          GetOptional<ReadOwn<kKrParagraphHasLeftIndent, &P::getLeftIndent>, int32_t>,
          Set<WriteInt16<&P::setLeftIndent>>),
    Effective(kKrPropertyLeftindent, kKrPropertyTypeMixedInt16, GetValue<ReadOrZero<&P::getLeftIndent>, int32_t>),
    Plain(kKrPropertyRightindent, kKrPropertyTypeMixedOptionalInt16,
          GetOptional<ReadOwn<kKrParagraphHasRightIndent, &P::getRightIndent>, int32_t>,
          Set<WriteInt16<&P::setRightIndent>>),
    Effective(kKrPropertyRightindent, kKrPropertyTypeMixedInt16, GetValue<ReadOrZero<&P::getRightIndent>, int32_t>),
    Plain(kKrPropertyTextalign, kKrPropertyTypeMixedOptionalEnum, GetOptional<ReadTextAlign, uint32_t>,
          Set<WriteTextAlign>, &kKrTextAlignTypeInfo),
    Effective(kKrPropertyTextalign, kKrPropertyTypeMixedEnum, GetValue<ReadEffectiveTextAlign, uint32_t>,
              &kKrTextAlignTypeInfo),
    Plain(kKrPropertySpaceabove, kKrPropertyTypeMixedOptionalUInt16,
          GetOptional<ReadOwnUnsigned<kKrParagraphHasSpaceAbove, &P::getSpaceAbove>, uint32_t>,
          Set<WriteUInt16<&P::setSpaceAbove>>),
    Effective(kKrPropertySpaceabove, kKrPropertyTypeMixedUInt16,
              GetValue<ReadUnsignedOrZero<&P::getSpaceAbove>, uint32_t>),
    Plain(kKrPropertySpacebelow, kKrPropertyTypeMixedOptionalUInt16,
          GetOptional<ReadOwnUnsigned<kKrParagraphHasSpaceBelow, &P::getSpaceBelow>, uint32_t>,
          Set<WriteUInt16<&P::setSpaceBelow>>),
    Effective(kKrPropertySpacebelow, kKrPropertyTypeMixedUInt16,
              GetValue<ReadUnsignedOrZero<&P::getSpaceBelow>, uint32_t>),
    Plain(kKrPropertyTabstops, kKrPropertyTypeMixedItemsOfInt32s, GetTabStops<ReadTabStops, false>,
          Set<WriteTabStops<false>>),
    Effective(kKrPropertyTabstops, kKrPropertyTypeMixedItemsOfInt32s, GetTabStops<ReadEffectiveTabStops, false>),
    Plain(kKrPropertyTabwidths, kKrPropertyTypeMixedItemsOfInt32s, GetTabStops<ReadTabStops, true>,
          Set<WriteTabStops<true>>),
    Effective(kKrPropertyTabwidths, kKrPropertyTypeMixedItemsOfInt32s, GetTabStops<ReadEffectiveTabStops, true>),
    Plain(kKrPropertyTabalign, kKrPropertyTypeMixedCustom, GetTabAlignments<ReadTabAlignments>,
          Set<WriteTabAlignments>, &kKrFieldTabAlignmentsTypeInfo),
    Effective(kKrPropertyTabalign, kKrPropertyTypeMixedCustom, GetTabAlignments<ReadEffectiveTabAlignments>,
              &kKrFieldTabAlignmentsTypeInfo),
    Plain(kKrPropertyBorderwidth, kKrPropertyTypeMixedOptionalUInt8,
          GetOptional<ReadOwn<kKrParagraphHasBorderWidth, &P::getBorderWidth>, uint32_t>,
          Set<WriteUInt8<&P::setBorderWidth>>),
    Effective(kKrPropertyBorderwidth, kKrPropertyTypeMixedUInt32ReadOnly,
              GetValue<ReadOrZero<&P::getBorderWidth>, uint32_t>),
    Plain(kKrPropertyBackcolor, kKrPropertyTypeMixedCustom, GetColor<ReadColor<&P::getBackColor>>, SetBackColor,
          &kKrInterfaceNamedColorTypeInfo),
    Effective(kKrPropertyBackcolor, kKrPropertyTypeMixedCustom, GetColor<ReadColor<&P::getBackColor>>,
              &kKrInterfaceNamedColorTypeInfo),
    Plain(kKrPropertyBordercolor, kKrPropertyTypeMixedCustom, GetColor<ReadColor<&P::getBorderColor>>,
          Set<WriteColor<&P::setBorderColor>>, &kKrInterfaceNamedColorTypeInfo),
    Effective(kKrPropertyBordercolor, kKrPropertyTypeMixedCustom, GetColor<ReadColor<&P::getBorderColor>>,
              &kKrInterfaceNamedColorTypeInfo),
    Plain(kKrPropertyHgrid, kKrPropertyTypeMixedOptionalBool, GetOptional<ReadSwitch<kKrParagraphSwitchHGrid>, bool>,
          Set<WriteSwitch<kKrParagraphSwitchHGrid>>),
    Effective(kKrPropertyHgrid, kKrPropertyTypeMixedBool, GetValue<ReadEffectiveSwitch<&P::getEffectiveHGrid>, bool>),
    Plain(kKrPropertyVgrid, kKrPropertyTypeMixedOptionalBool, GetOptional<ReadSwitch<kKrParagraphSwitchVGrid>, bool>,
          Set<WriteSwitch<kKrParagraphSwitchVGrid>>),
    Effective(kKrPropertyVgrid, kKrPropertyTypeMixedBool, GetValue<ReadEffectiveSwitch<&P::getEffectiveVGrid>, bool>),
    Plain(kKrPropertyDontwrap, kKrPropertyTypeMixedOptionalBool,
          GetOptional<ReadSwitch<kKrParagraphSwitchDontWrap>, bool>, Set<WriteSwitch<kKrParagraphSwitchDontWrap>>),
    Effective(kKrPropertyDontwrap, kKrPropertyTypeMixedBool,
              GetValue<ReadEffectiveSwitch<&P::getEffectiveDontWrap>, bool>),
    Plain(kKrPropertyPadding, kKrPropertyTypeMixedOptionalUInt8,
          GetOptional<ReadOwn<kKrParagraphHasPadding, &P::getPadding>, uint32_t>, Set<WriteUInt8<&P::setPadding>>),
    Effective(kKrPropertyPadding, kKrPropertyTypeMixedUInt32ReadOnly, GetValue<ReadOrZero<&P::getPadding>, uint32_t>),
    Row(kKrPropertyHidden, kKrPropertyTypeMixedBool, GetValue<ReadHidden<false>, bool>, Set<WriteHidden<false>>),
    Row(kKrPropertyVis, kKrPropertyTypeMixedBool, GetValue<ReadHidden<true>, bool>, Set<WriteHidden<true>>),
};

}  // namespace

const KrPropertyTable kKrFieldLinePropertyTable = {&kKrControlPropertyTable, uint32_t(std::size(kLineRows)),
                                                   kLineRows};
