// The object model's property tables: the object table every class table
// ends at, and the row functions of its properties, each applied to a
// KrPropertyTarget.
#pragma once

#include "engine/objects/font.h"
#include "engine/script/property-row.h"
#include "engine/script/property-table.h"

// The rows of the classes' tables for properties of the whole object: a
// property of one form, and the plain and effective forms of one that has
// both. A table names them with using-declarations.
namespace KrObjectPropertyRows {
constexpr KrPropertyInfo Row(uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter = nullptr,
                             KrPropertySetter setter = nullptr, const void *type_info = nullptr) {
  return {id, 0, kind, type_info, getter, setter, 0, 0, kKrPropertyChunkModeObject};
}
constexpr KrPropertyInfo Plain(uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter, KrPropertySetter setter,
                               const void *type_info = nullptr) {
  return {id, 0, kind, type_info, getter, setter, 1, 0, kKrPropertyChunkModeObject};
}
constexpr KrPropertyInfo Effective(uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter,
                                   KrPropertySetter setter = nullptr, const void *type_info = nullptr) {
  return {id, 1, kind, type_info, getter, setter, 1, 0, kKrPropertyChunkModeObject};
}
}  // namespace KrObjectPropertyRows

// The set properties of custom property sets (customKeys and
// customProperties also keyed by a set's name; an empty key is the plain
// form).
void KrObjectGetCustomPropertySet(KrExecContext &context, void *target, void *storage);
void KrObjectSetCustomPropertySet(KrExecContext &context, void *target, void *storage);
void KrObjectGetCustomPropertySets(KrExecContext &context, void *target, void *storage);
void KrObjectSetCustomPropertySets(KrExecContext &context, void *target, void *storage);
void KrObjectGetCustomKeys(KrExecContext &context, void *target, void *storage);
void KrObjectSetCustomKeys(KrExecContext &context, void *target, void *storage);
void KrObjectGetCustomProperties(KrExecContext &context, void *target, void *storage);
void KrObjectSetCustomProperties(KrExecContext &context, void *target, void *storage);

// The named value types of the object table's rows: "Interface.Shadow" (a
// KrShadowValue), "Interface.Layer" (a uint32_t), "Interface.TextStyle" (a
// uint16_t text style word), and the enumerations "Interface.TextAlign",
// "Interface.Encoding", "Interface.ScriptStatus" and "Interface.InkNames"
// (the 50 inks).
extern const KrCustomTypeInfo kKrShadowTypeInfo;
extern const KrCustomTypeInfo kKrLayerTypeInfo;
extern const KrCustomTypeInfo kKrTextStyleTypeInfo;
extern const KrEnumTypeInfo kKrTextAlignTypeInfo;
extern const KrEnumTypeInfo kKrEncodingTypeInfo;
extern const KrEnumTypeInfo kKrScriptStatusTypeInfo;
extern const KrEnumTypeInfo kKrInkNamesTypeInfo;

// The named value types of the rows of the object model's classes:
// "Interface.TriState" (a uint32_t: 0 false, 1 true, 2 "mixed"), and the
// enumerations "Interface.ListStyle", "Interface.StackStyle",
// "Interface.AcceleratorModifiers" (a set: the value is a bit number),
// "Interface.ButtonMenuMode", "Interface.ButtonStyle",
// "Interface.FieldStyle", "Interface.GraphicStyle" and
// "Interface.ScrollbarStyle".
extern const KrCustomTypeInfo kKrTriStateTypeInfo;
extern const KrEnumTypeInfo kKrListStyleTypeInfo;
extern const KrEnumTypeInfo kKrStackStyleTypeInfo;
extern const KrEnumTypeInfo kKrAcceleratorModifiersTypeInfo;
extern const KrEnumTypeInfo kKrButtonMenuModeTypeInfo;
extern const KrEnumTypeInfo kKrButtonStyleTypeInfo;
extern const KrEnumTypeInfo kKrFieldStyleTypeInfo;
extern const KrEnumTypeInfo kKrGraphicStyleTypeInfo;
extern const KrEnumTypeInfo kKrScrollbarStyleTypeInfo;

// The keys the properties property answers for an object of the type, in
// the class's order (a widget has none); false for a type without a list.
bool KrObjectPropertiesKeys(uint32_t type, const char *const *&r_keys, uint32_t &r_count);

// The UTF-16 forms of text properties (tooltips, labels, titles): the text
// encoded, and data decoded, which must be of an even length (else
// execution error 361). A failure leaves the context's status at error.
bool KrPropertyTextToUtf16(KrExecContext &context, __KrString *text, __KrData *&r_data);
bool KrPropertyTextFromUtf16(KrExecContext &context, __KrData *data, __KrString *&r_text);
