// Paragraph attributes from the style array of a styledText paragraph. The
// keys are read in one fixed order (a list style before the depth and indent
// that would otherwise make a disc list), caselessly; a key that is absent
// or whose value does not convert is left alone, and nothing is reported.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/objects/paragraph.h"
#include "engine/objects/property-table.h"
#include "engine/runtime/display.h"
#include "engine/script/exec-context.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"

namespace {

using Context = KrExecContext;

// Each conversion answers false, with the context's status made normal
// again, when the value does not convert.
bool Skipped(Context &context) {
  context.setStatus(kKrExecStatusNormal);
  return false;
}

bool ToInteger(Context &context, __KrValue *value, int32_t &r_integer) {
  return context.convertToInt32(value, r_integer) || Skipped(context);
}

bool ToInt16(Context &context, __KrValue *value, int16_t &r_integer) {
  int32_t integer;
  if (!ToInteger(context, value, integer)) return false;
  r_integer = int16_t(std::clamp<int32_t>(integer, INT16_MIN, INT16_MAX));
  return true;
}

bool ToByte(Context &context, __KrValue *value, uint8_t &r_byte) {
  int32_t integer;
  if (!ToInteger(context, value, integer)) return false;
  r_byte = uint8_t(std::clamp<int32_t>(integer, 0, UINT8_MAX));
  return true;
}

bool ToBool(Context &context, __KrValue *value, bool &r_flag) {
  return context.convertToBool(value, r_flag) || Skipped(context);
}

// A keyword of the enumeration, compared caselessly.
bool ToKeyword(Context &context, const KrEnumTypeInfo &type, __KrValue *value, uint32_t &r_value) {
  KrAutoValue<__KrString> text;
  if (!context.convertToString(value, text.out())) return Skipped(context);
  for (uint32_t index = 0; index < type.count; ++index) {
    if (KrStringIsEqualToCString(text.get(), type.rows[index].name, kKrStringOptionCompareCaseless)) {
      r_value = type.rows[index].value;
      return true;
    }
  }
  return false;
}

// A colour as 0xRRGGBB, by the screen's colour parser.
bool ToColour(Context &context, __KrValue *value, uint32_t &r_colour) {
  KrAutoValue<__KrString> text;
  KrColor colour;
  if (!context.convertToString(value, text.out())) return Skipped(context);
  if (!KrScreen::parseColor(text.get(), colour)) return false;
  r_colour = uint32_t(colour.red >> 8) << 16 | uint32_t(colour.green >> 8) << 8 | uint32_t(colour.blue >> 8);
  return true;
}

// The comma-separated items of the value (as many as the signed 16-bit count
// of a stored record holds), each made an entry by take; false when the
// value or an item does not convert, and r_failed when memory ran out.
template <typename T, typename Take>
bool ReadItems(Context &context, __KrValue *value, std::vector<T> &r_entries, bool &r_failed, Take take) {
  r_failed = false;
  KrAutoValue<__KrString> text;
  if (!context.convertToString(value, text.out())) return Skipped(context);
  KrAutoValue<__KrProperList> items;
  if (!KrStringSplitByDelimiter(text.get(), KrSTR(","), kKrStringOptionCompareExact, items.out())) {
    r_failed = true;
    return false;
  }
  r_entries.resize(std::min<uint32_t>(KrProperListGetLength(items.get()), INT16_MAX));
  for (size_t index = 0; index < r_entries.size(); ++index)
    if (!take(KrProperListFetchElementAtIndex(items.get(), uint32_t(index)), r_entries[index])) return false;
  return true;
}

bool ImportTabStops(Context &context, KrParagraph &paragraph, __KrValue *value) {
  std::vector<uint16_t> stops;
  bool failed;
  const bool read = ReadItems(context, value, stops, failed, [&](__KrValue *item, uint16_t &r_stop) {
    int32_t stop;
    if (!ToInteger(context, item, stop)) return false;
    r_stop = uint16_t(stop);
    return true;
  });
  return !failed && (!read || paragraph.setTabStops(stops.data(), uint16_t(stops.size())));
}

// Any word other than the three alignments rejects the whole list.
bool ImportTabAlignments(Context &context, KrParagraph &paragraph, __KrValue *value) {
  static const char *const kNames[] = {"left", "center", "right"};
  std::vector<uint32_t> alignments;
  bool failed;
  const bool read = ReadItems(context, value, alignments, failed, [&](__KrValue *item, uint32_t &r_alignment) {
    KrAutoValue<__KrString> word;
    if (!context.convertToString(item, word.out())) return Skipped(context);
    for (uint32_t alignment = 0; alignment < std::size(kNames); ++alignment) {
      if (KrStringIsEqualToCString(word.get(), kNames[alignment], kKrStringOptionCompareCaseless)) {
        r_alignment = alignment;
        return true;
      }
    }
    return false;
  });
  return !failed && (!read || paragraph.setTabAlignments(alignments.data(), uint16_t(alignments.size())));
}

// A value read by read and given to the setter as set.
template <typename T, bool (*read)(Context &, __KrValue *, T &), bool (KrParagraph::*set)(T, bool)>
bool ImportValue(Context &context, KrParagraph &paragraph, __KrValue *value) {
  T converted;
  return !read(context, value, converted) || (paragraph.*set)(converted, true);
}

template <bool (KrParagraph::*set)(int16_t, bool)>
constexpr auto Import16 = ImportValue<int16_t, ToInt16, set>;
template <bool (KrParagraph::*set)(uint8_t, bool)>
constexpr auto Import8 = ImportValue<uint8_t, ToByte, set>;
template <bool (KrParagraph::*set)(uint32_t, bool)>
constexpr auto ImportColour = ImportValue<uint32_t, ToColour, set>;

template <uint8_t kSwitch>
bool ImportSwitch(Context &context, KrParagraph &paragraph, __KrValue *value) {
  bool on;
  return !ToBool(context, value, on) || paragraph.setSwitch(kSwitch, on, true);
}

bool ImportTextAlign(Context &context, KrParagraph &paragraph, __KrValue *value) {
  uint32_t align;
  // The enumeration holds the object flag form of the alignment.
  return !ToKeyword(context, kKrTextAlignTypeInfo, value, align) || paragraph.setTextAlign(align >> 9, true);
}

bool ImportListStyle(Context &context, KrParagraph &paragraph, __KrValue *value) {
  uint32_t style;
  return !ToKeyword(context, kKrListStyleTypeInfo, value, style) || paragraph.setListStyle(style);
}

bool ImportListDepth(Context &context, KrParagraph &paragraph, __KrValue *value) {
  int32_t depth;
  return !ToInteger(context, value, depth) || depth < 0 || paragraph.setListDepth(uint32_t(depth));
}

bool ImportListIndex(Context &context, KrParagraph &paragraph, __KrValue *value) {
  int32_t index;
  return !ToInteger(context, value, index) || KrParagraphAttributesSetListIndex(paragraph, index, true);
}

struct StyleKey {
  const char *key;
  bool (*import)(Context &context, KrParagraph &paragraph, __KrValue *value);
};

const StyleKey kStyleKeys[] = {
    {"textAlign", ImportTextAlign},
    {"listStyle", ImportListStyle},
    {"listDepth", ImportListDepth},
    {"listIndent", Import16<&KrParagraph::setListIndent>},
    {"firstIndent", Import16<&KrParagraph::setFirstIndent>},
    {"leftIndent", Import16<&KrParagraph::setLeftIndent>},
    {"rightIndent", Import16<&KrParagraph::setRightIndent>},
    {"spaceAbove", Import16<&KrParagraph::setSpaceAbove>},
    {"spaceBelow", Import16<&KrParagraph::setSpaceBelow>},
    {"tabStops", ImportTabStops},
    {"tabAlign", ImportTabAlignments},
    {"backgroundColor", ImportColour<&KrParagraph::setBackColor>},
    {"borderColor", ImportColour<&KrParagraph::setBorderColor>},
    {"borderWidth", Import8<&KrParagraph::setBorderWidth>},
    {"hGrid", ImportSwitch<kKrParagraphSwitchHGrid>},
    {"vGrid", ImportSwitch<kKrParagraphSwitchVGrid>},
    {"dontWrap", ImportSwitch<kKrParagraphSwitchDontWrap>},
    {"padding", Import8<&KrParagraph::setPadding>},
    {"listIndex", ImportListIndex},
    {"hidden", ImportSwitch<kKrParagraphSwitchHidden>},
};

}  // namespace

bool KrParagraph::importAttributes(KrExecContext &context, __KrArray *style) {
  for (const StyleKey &key : kStyleKeys) {
    KrAutoValue<__KrName> name;
    if (!KrNameCreateWithNativeChars(key.key, uint32_t(strlen(key.key)), name.out())) return false;
    __KrValue *value;
    if (!KrArrayFetchValue(style, false, name.get(), value)) continue;
    if (!key.import(context, *this, value)) return false;
  }
  return true;
}
