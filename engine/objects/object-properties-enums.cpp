// The named value types the rows of the object model's classes point to:
// the tri-state of hilites ("mixed" beside true and false) and the
// enumerations of list styles, stack styles, accelerator modifiers, button
// menu modes and the styles of buttons, fields, graphics and scrollbars.
#include <iterator>

#include "engine/objects/interface-value-types.h"
#include "engine/objects/property-table.h"
#include "engine/runtime/number-format.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/string.h"

namespace {

constexpr uint32_t kTriStateMixed = 2;

bool KrInterfaceTriStateParse(KrExecContext &context, __KrString *text, void *r_storage) {
  uint32_t &state = *static_cast<uint32_t *>(r_storage);
  bool flag;
  if (KrStringIsEqualToCString(text, "mixed", kKrStringOptionCompareCaseless)) {
    state = kTriStateMixed;
  } else if (KrStringToBoolean(text, flag)) {
    state = flag ? 1 : 0;
  } else {
    context.throwError(kKrExecErrorPropertyNotABoolean);
    return false;
  }
  return true;
}

bool KrInterfaceTriStateFormat(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const uint32_t state = *static_cast<const uint32_t *>(storage);
  if (state != kTriStateMixed) {
    r_value.boolean = state != 0;
    r_value.type = kKrExecValueTypeBool;
    return true;
  }
  __KrString *text = nullptr;
  const bool made = KrStringCreateWithCString("mixed", text);
  return KrInterfaceFormatText(context, made, text, r_value);
}

void FreeNothing(KrExecContext &, void *) {}

const KrEnumTypeInfoRow kListStyleRows[] = {
    {"", 0, 0},         {"disc", 1, 0},        {"circle", 2, 0},      {"square", 3, 0},      {"decimal", 4, 0},
    {"lower latin", 5, 0}, {"upper latin", 6, 0}, {"lower roman", 7, 0}, {"upper roman", 8, 0}, {"skip", 9, 0},
};
const KrEnumTypeInfoRow kStackStyleRows[] = {
    {"modeless", 3, 0}, {"palette", 4, 0}, {"shadow", 4, 0}, {"roundrect", 4, 0}, {"modal", 5, 0},
    {"dialog", 5, 0},   {"movable", 5, 0}, {"sheet", 6, 0},  {"drawer", 13, 1},   {"toplevel", 1, 0},
};
const KrEnumTypeInfoRow kAcceleratorModifiersRows[] = {
    {"shift", 0, 0}, {"control", 1, 0}, {"command", 4, 0}, {"alt", 2, 0}, {"option", 5, 0},
};
const KrEnumTypeInfoRow kButtonMenuModeRows[] = {
    {"tabbed", 1, 0}, {"pulldown", 7, 0}, {"popup", 8, 0}, {"option", 9, 0},
    {"cascade", 10, 0}, {"combobox", 11, 0}, {"", 0, 0},
};
const KrEnumTypeInfoRow kButtonStyleRows[] = {
    {"standard", 0, 0},  {"", 0, 0},          {"menu", 5, 0},         {"popup", 8, 0},
    {"checkbox", 3, 0},  {"radiobutton", 4, 0}, {"roundrect", 1, 0},  {"rectangle", 7, 0},
    {"oval", 6, 0},      {"transparent", 9, 0}, {"shadow", 10, 0},    {"opaque", 11, 0},
};
const KrEnumTypeInfoRow kFieldStyleRows[] = {
    {"scrolling", 0, 0}, {"rectangle", 1, 0}, {"transparent", 2, 0}, {"shadow", 3, 0}, {"opaque", 4, 0},
};
const KrEnumTypeInfoRow kGraphicStyleRows[] = {
    {"rectangle", 0, 0}, {"roundrect", 1, 0}, {"polygon", 2, 0}, {"curve", 3, 0}, {"oval", 4, 0},
    {"regular", 5, 0},   {"line", 6, 0},      {"text", 7, 0},    {"arc", 8, 0},
};
const KrEnumTypeInfoRow kScrollbarStyleRows[] = {{"scrollbar", 0, 0}, {"scale", 1, 0}, {"progress", 2, 0}};

}  // namespace

const KrCustomTypeInfo kKrTriStateTypeInfo = {"Interface.TriState", sizeof(uint32_t), KrInterfaceTriStateParse,
                                              KrInterfaceTriStateFormat, FreeNothing};

const KrEnumTypeInfo kKrListStyleTypeInfo = {"Interface.ListStyle", uint32_t(std::size(kListStyleRows)),
                                             kListStyleRows};
const KrEnumTypeInfo kKrStackStyleTypeInfo = {"Interface.StackStyle", uint32_t(std::size(kStackStyleRows)),
                                              kStackStyleRows};
const KrEnumTypeInfo kKrAcceleratorModifiersTypeInfo = {
    "Interface.AcceleratorModifiers", uint32_t(std::size(kAcceleratorModifiersRows)), kAcceleratorModifiersRows};
const KrEnumTypeInfo kKrButtonMenuModeTypeInfo = {"Interface.ButtonMenuMode", uint32_t(std::size(kButtonMenuModeRows)),
                                                  kButtonMenuModeRows};
const KrEnumTypeInfo kKrButtonStyleTypeInfo = {"Interface.ButtonStyle", uint32_t(std::size(kButtonStyleRows)),
                                               kButtonStyleRows};
const KrEnumTypeInfo kKrFieldStyleTypeInfo = {"Interface.FieldStyle", uint32_t(std::size(kFieldStyleRows)),
                                              kFieldStyleRows};
const KrEnumTypeInfo kKrGraphicStyleTypeInfo = {"Interface.GraphicStyle", uint32_t(std::size(kGraphicStyleRows)),
                                                kGraphicStyleRows};
const KrEnumTypeInfo kKrScrollbarStyleTypeInfo = {"Interface.ScrollbarStyle", uint32_t(std::size(kScrollbarStyleRows)),
                                                  kScrollbarStyleRows};
