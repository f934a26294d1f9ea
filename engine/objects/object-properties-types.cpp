// The named value types of the object properties: the shadow, which is a
// boolean or an offset, the layer, the text style word, and the
// enumerations of text alignment, encoding, script status and inks.
#include <cmath>
#include <iterator>

#include "engine/objects/object.h"
#include "engine/objects/property-table.h"
#include "engine/runtime/number-format.h"
#include "engine/script/exec-errors.h"
#include "foundation/string.h"

namespace {

// "true" or "false" sets the flag; a number, taken to the nearest integer,
// is an offset; a number beyond 16 bits is no shadow value either.
bool KrInterfaceShadowParse(KrExecContext &context, __KrString *text, void *r_storage) {
  KrShadowValue &value = *static_cast<KrShadowValue *>(r_storage);
  bool flag;
  if (KrStringToBoolean(text, flag)) {
    // The first member marks the flag form and the payload carries 1 or 0, so "true" is held as
    // {1, 1} and "false" as {1, 0}.
    value = {1, int16_t(flag)};
    return true;
  }
  double number;
  if (KrStringToNumber(text, number, false)) {
    // Ties go to the even integer in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    // Rounding comes before the range test, so 32767.4 is taken as 32767 while 32767.5 becomes
    // 32768 and is refused. NaN fails both comparisons and is refused too.
    const double rounded = std::nearbyint(number);
    if (rounded >= -32768 && rounded <= 32767) {
      value = {0, int16_t(rounded)};
      return true;
    }
  }
  // Text of neither form and a number out of range end here alike, with the storage not written.
  context.throwError(kKrExecErrorPropertyNotABoolean);
  return false;
}

// is_flag decides the type a script gets: {1, 1} gives the boolean true, {0, -4} the integer -4.
// Without it a payload of 1 could be either true or an offset of 1.
bool KrInterfaceShadowFormat(KrExecContext &, void *storage, KrExecValue &r_value) {
  const KrShadowValue &value = *static_cast<const KrShadowValue *>(storage);
  if (value.is_flag != 0) {
    r_value.boolean = value.payload != 0;
    r_value.type = kKrExecValueTypeBool;
  } else {
    r_value.sint = value.payload;
    r_value.type = kKrExecValueTypeInteger;
  }
  return true;
}

// Shared by the three custom types below: their storage holds plain numbers, so there is nothing
// to release when a value is done with.
void FreeNothing(KrExecContext &, void *) {}

// "top" and "bottom" name the ends of the card's layers.
bool KrInterfaceLayerParse(KrExecContext &context, __KrString *text, void *r_storage) {
  uint32_t &layer = *static_cast<uint32_t *>(r_storage);
  if (KrStringIsEqualToCString(text, "top", kKrStringOptionCompareCaseless)) {
    layer = 32767;
    return true;
  }
  if (KrStringIsEqualToCString(text, "bottom", kKrStringOptionCompareCaseless)) {
    layer = 1;
    return true;
  }
  if (KrStringToIntegerStrict(text, layer)) return true;
  context.throwError(kKrExecErrorPropertyNotALayer);
  return false;
}

// The names are not restored: a stored 32767 formats as that number, not as "top".
bool KrInterfaceLayerFormat(KrExecContext &, void *storage, KrExecValue &r_value) {
  r_value.uint = *static_cast<const uint32_t *>(storage);
  r_value.type = kKrExecValueTypeUnsigned;
  return true;
}

// The string forms of the font layer's text style word.
bool KrInterfaceTextStyleParse(KrExecContext &context, __KrString *text, void *r_storage) {
  // Parsed into 32 bits and then narrowed, because the storage has room for a uint16_t and writing
  // the wider word into it would overrun it.
  uint32_t style;
  if (!KrTextAttributeParse(context, kKrPropertyTextstyle, text, style)) return false;
  *static_cast<uint16_t *>(r_storage) = uint16_t(style);
  return true;
}

bool KrInterfaceTextStyleFormat(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const uint16_t style = *static_cast<const uint16_t *>(storage);
  __KrString *made = nullptr;
  // A style of 0 is no style: the empty string.
  const bool formatted = style == 0 ? KrStringCopy(kKrEmptyString, made)
                                    : KrTextAttributeFormat(kKrPropertyTextstyle, style, made);
  // A string that could not be made fails the format before r_value is touched. On success the
  // string is handed to r_value and not released here.
  if (!formatted) return context.dropErrorAndFail();
  r_value.valueref = made;
  r_value.type = kKrExecValueTypeString;
  return true;
}

// The values are the bits kept in the object's flags, so GetTextAlign can store the masked flags
// unshifted: center is 0x200, right 0x400 and justify both bits, 0x600. "left" and the empty text
// share 0.
const KrEnumTypeInfoRow kTextAlignRows[] = {
    {"left", 0, 0}, {"", 0, 0}, {"center", 0x200, 0}, {"right", 0x400, 0}, {"justify", 0x600, 0}};
const KrEnumTypeInfoRow kEncodingRows[] = {{"native", 0, 1}, {"unicode", 1, 1}};
// GetScriptStatus writes these numbers as literals, so renumbering a row means changing that
// getter as well.
const KrEnumTypeInfoRow kScriptStatusRows[] = {
    {"compiled", 0, 0}, {"uncompiled", 1, 0}, {"warning", 2, 0}, {"error", 3, 0}};

// Each value equals its row's position, from 0 to 49. GetInk stores the object's number unchanged,
// so shifting the values would give the inks that objects already hold other names.
const KrEnumTypeInfoRow kInkRows[] = {
    {"clear", 0, 0},          {"srcAnd", 1, 0},        {"srcAndReverse", 2, 0},   {"srcCopy", 3, 0},
    {"notSrcAnd", 4, 0},      {"noop", 5, 0},          {"srcXor", 6, 0},          {"srcOr", 7, 0},
    {"notSrcAndReverse", 8, 0}, {"notSrcXor", 9, 0},   {"reverse", 10, 0},        {"srcOrReverse", 11, 0},
    {"notSrcCopy", 12, 0},    {"notSrcOr", 13, 0},     {"notSrcOrReverse", 14, 0}, {"set", 15, 0},
    {"srcBic", 16, 0},        {"notSrcBic", 17, 0},    {"blend", 18, 0},          {"addpin", 19, 0},
    {"addOver", 20, 0},       {"subPin", 21, 0},       {"transparent", 22, 0},    {"addMax", 23, 0},
    {"subOver", 24, 0},       {"adMin", 25, 0},        {"blendClear", 26, 0},     {"blendSrc", 27, 0},
    {"blendDst", 28, 0},      {"blendSrcOver", 29, 0}, {"blendDstOver", 30, 0},   {"blendSrcIn", 31, 0},
    {"blendDstIn", 32, 0},    {"blendSrcOut", 33, 0},  {"blendDstOut", 34, 0},    {"blendSrcAtop", 35, 0},
    {"blendDstAtop", 36, 0},  {"blendXor", 37, 0},     {"blendPlus", 38, 0},      {"blendMultiply", 39, 0},
    {"blendScreen", 40, 0},   {"blendOverlay", 41, 0}, {"blendDarken", 42, 0},    {"blendLighten", 43, 0},
    {"blendDodge", 44, 0},    {"blendBurn", 45, 0},    {"blendHardLight", 46, 0}, {"blendSoftLight", 47, 0},
    {"blendDifference", 48, 0}, {"blendExclusion", 49, 0},
};

}  // namespace

const KrCustomTypeInfo kKrShadowTypeInfo = {"Interface.Shadow", sizeof(KrShadowValue), KrInterfaceShadowParse,
                                            KrInterfaceShadowFormat, FreeNothing};

const KrCustomTypeInfo kKrLayerTypeInfo = {"Interface.Layer", sizeof(uint32_t), KrInterfaceLayerParse,
                                           KrInterfaceLayerFormat, FreeNothing};

const KrCustomTypeInfo kKrTextStyleTypeInfo = {"Interface.TextStyle", sizeof(uint16_t), KrInterfaceTextStyleParse,
                                               KrInterfaceTextStyleFormat, FreeNothing};

const KrEnumTypeInfo kKrTextAlignTypeInfo = {"Interface.TextAlign", uint32_t(std::size(kTextAlignRows)),
                                             kTextAlignRows};
const KrEnumTypeInfo kKrEncodingTypeInfo = {"Interface.Encoding", uint32_t(std::size(kEncodingRows)), kEncodingRows};
const KrEnumTypeInfo kKrScriptStatusTypeInfo = {"Interface.ScriptStatus", uint32_t(std::size(kScriptStatusRows)),
                                                kScriptStatusRows};

const KrEnumTypeInfo kKrInkNamesTypeInfo = {"Interface.InkNames", sizeof(kInkRows) / sizeof(kInkRows[0]), kInkRows};
