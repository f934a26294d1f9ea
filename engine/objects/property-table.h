// The object model's property tables: the object table every class table
// ends at, and the row functions of its properties, each applied to a
// KrPropertyTarget.
#pragma once

#include "engine/script/property-row.h"
#include "engine/script/property-table.h"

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
// KrShadowValue), "Interface.Layer" (a uint32_t) and "Interface.InkNames"
// (the 50 inks).
extern const KrCustomTypeInfo kKrShadowTypeInfo;
extern const KrCustomTypeInfo kKrLayerTypeInfo;
extern const KrEnumTypeInfo kKrInkNamesTypeInfo;

// The keys the properties property answers for an object of the type, in
// the class's order (a widget has none); false for a type without a list.
bool KrObjectPropertiesKeys(uint32_t type, const char *const *&r_keys, uint32_t &r_count);
