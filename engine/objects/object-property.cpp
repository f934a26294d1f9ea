// An object's properties through its property tables: the lookup of the row
// by id and form in the class's table and then the second table, the getter
// or setter called with the object as target, and the typed accessors for
// code that reads or writes one property without a script.
#include "engine/objects/object.h"
#include "engine/objects/property-table.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/name.h"

namespace {

// The extension point searched after the class's table; it has no rows.
const KrPropertyTable kSecondPropertyTable = {nullptr, 0, nullptr};

// The row of the request in the class's table, else in the second table,
// when it has the function asked for; otherwise the error, recorded at no
// position since the caller's statement records its own.
const KrPropertyInfo *FindRow(KrObject *object, uint32_t property, bool has_key, bool effective, bool setting) {
  const KrPropertyInfo *row =
      KrPropertyTableFind(object->getPropertyTable(), property, effective, has_key, kKrPropertyChunkModeObject);
  if (row == nullptr)
    row = KrPropertyTableFind(object->getSecondPropertyTable(), property, effective, has_key,
                              kKrPropertyChunkModeObject);
  if (row != nullptr && (setting ? row->setter : row->getter) != nullptr) return row;
  if (KrExecErrors != nullptr) KrExecErrors->add(setting ? kKrExecErrorSetProperty : kKrExecErrorGetProperty, 0, 0);
  return nullptr;
}

}  // namespace

const KrPropertyTable *KrObject::getPropertyTable() { return &kKrObjectPropertyTable; }

const KrPropertyTable *KrObject::getSecondPropertyTable() { return &kSecondPropertyTable; }

bool KrObject::getProp(KrExecContext &context, uint32_t part, uint32_t property, __KrName *key, bool effective,
                       KrExecValue &r_value) {
  r_value.valueref = nullptr;
  r_value.type = kKrExecValueTypeNone;
  const bool has_key = key != nullptr && !KrNameIsEmpty(key);
  const KrPropertyInfo *row = FindRow(this, property, has_key, effective, false);
  if (row == nullptr) return false;
  KrPropertyTarget target = {this, part, has_key ? key : nullptr};
  KrPropertyInfoCallGetter(context, *row, &target, r_value);
  return !context.hasError();
}

bool KrObject::setProp(KrExecContext &context, uint32_t part, uint32_t property, __KrName *key, bool effective,
                       const KrExecValue &value) {
  const bool has_key = key != nullptr && !KrNameIsEmpty(key);
  const KrPropertyInfo *row = FindRow(this, property, has_key, effective, true);
  if (row == nullptr) return false;
  KrPropertyTarget target = {this, part, has_key ? key : nullptr};
  KrPropertyInfoCallSetter(context, *row, &target, value);
  return !context.hasError();
}

bool KrObject::trySetStringProp(uint32_t property, __KrString *text) {
  KrExecContext context(this, nullptr, nullptr);
  return setStringProp(context, 0, property, false, text);
}

namespace {

// Reads the property and converts it to the slot type wanted.
bool GetAs(KrObject *object, KrExecContext &context, uint32_t part, uint32_t property, bool effective,
           uint32_t type, KrExecValue &r_value) {
  KrExecValue value;
  if (!object->getProp(context, part, property, nullptr, effective, value)) {
    KrExecValueRelease(value);
    return false;
  }
  return context.convertExecValue(value.type, value, type, r_value);
}

KrExecValue RefSlot(uint32_t type, __KrValue *value) {
  KrExecValue slot;
  slot.valueref = value;
  slot.type = type;
  return slot;
}

}  // namespace

bool KrObject::getBoolProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, bool &r_value) {
  KrExecValue value;
  if (!GetAs(this, context, part, property, effective, kKrExecValueTypeBool, value)) return false;
  r_value = value.boolean;
  return true;
}

bool KrObject::getIntProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                          int32_t &r_value) {
  KrExecValue value;
  if (!GetAs(this, context, part, property, effective, kKrExecValueTypeInteger, value)) return false;
  r_value = value.sint;
  return true;
}

bool KrObject::getUIntProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                           uint32_t &r_value) {
  KrExecValue value;
  if (!GetAs(this, context, part, property, effective, kKrExecValueTypeUnsigned, value)) return false;
  r_value = value.uint;
  return true;
}

bool KrObject::getDoubleProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                             double &r_value) {
  KrExecValue value;
  if (!GetAs(this, context, part, property, effective, kKrExecValueTypeDouble, value)) return false;
  r_value = value.real;
  return true;
}

bool KrObject::getNumberProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                             __KrNumber *&r_value) {
  KrExecValue value;
  if (!GetAs(this, context, part, property, effective, kKrExecValueTypeNumber, value)) return false;
  r_value = static_cast<__KrNumber *>(value.valueref);
  return true;
}

bool KrObject::getStringProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                             __KrString *&r_value) {
  KrExecValue value;
  if (!GetAs(this, context, part, property, effective, kKrExecValueTypeString, value)) return false;
  r_value = static_cast<__KrString *>(value.valueref);
  return true;
}

bool KrObject::getArrayProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                            __KrArray *&r_value) {
  KrExecValue value;
  if (!GetAs(this, context, part, property, effective, kKrExecValueTypeArray, value)) return false;
  r_value = static_cast<__KrArray *>(value.valueref);
  return true;
}

bool KrObject::getValueProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                            __KrValue *&r_value) {
  KrExecValue value;
  if (!GetAs(this, context, part, property, effective, kKrExecValueTypeAny, value)) return false;
  r_value = value.valueref;
  return true;
}

bool KrObject::getPointProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                            KrPoint &r_value) {
  KrExecValue value;
  if (!GetAs(this, context, part, property, effective, kKrExecValueTypePoint, value)) return false;
  r_value = KrExecValueGetPoint(value);
  return true;
}

bool KrObject::setBoolProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, bool value) {
  KrExecValue slot;
  slot.boolean = value;
  slot.type = kKrExecValueTypeBool;
  return setProp(context, part, property, nullptr, effective, slot);
}

bool KrObject::setIntProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, int32_t value) {
  KrExecValue slot;
  slot.sint = value;
  slot.type = kKrExecValueTypeInteger;
  return setProp(context, part, property, nullptr, effective, slot);
}

bool KrObject::setUIntProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                           uint32_t value) {
  KrExecValue slot;
  slot.uint = value;
  slot.type = kKrExecValueTypeUnsigned;
  return setProp(context, part, property, nullptr, effective, slot);
}

bool KrObject::setStringProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                             __KrString *value) {
  return setProp(context, part, property, nullptr, effective, RefSlot(kKrExecValueTypeString, value));
}

bool KrObject::setValueProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                            __KrValue *value) {
  return setProp(context, part, property, nullptr, effective, RefSlot(kKrExecValueTypeAny, value));
}

bool KrObject::setDataProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                           __KrData *value) {
  return setProp(context, part, property, nullptr, effective, RefSlot(kKrExecValueTypeData, value));
}

bool KrObject::setPointProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                            KrPoint value) {
  KrExecValue slot = {};
  KrExecValueSetPoint(slot, value);
  return setProp(context, part, property, nullptr, effective, slot);
}
