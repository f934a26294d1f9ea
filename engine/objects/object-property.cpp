// Setting an object's properties through its property tables: the lookup of
// the row by id and form, and the setter called with the object as target.
#include "engine/objects/object.h"
#include "engine/runtime/script-errors.h"
#include "engine/script/error-list.h"
#include "engine/script/property-row.h"
#include "engine/script/property-table.h"
#include "foundation/name.h"

const KrPropertyTable kKrObjectPropertyTable = {nullptr, 0, nullptr};

namespace {

// The extension point searched after the class's table; it has no rows.
const KrPropertyTable kSecondPropertyTable = {nullptr, 0, nullptr};

}  // namespace

const KrPropertyTable *KrObject::getPropertyTable() { return &kKrObjectPropertyTable; }

const KrPropertyTable *KrObject::getSecondPropertyTable() { return &kSecondPropertyTable; }

bool KrObject::setProp(KrExecContext &context, uint32_t part, uint32_t property, __KrName *key, bool effective,
                       const KrExecValue &value) {
  bool has_key = key != nullptr && !KrNameIsEmpty(key);
  const KrPropertyInfo *row =
      KrPropertyTableFind(getPropertyTable(), property, effective, has_key, kKrPropertyChunkModeObject);
  if (row == nullptr)
    row = KrPropertyTableFind(getSecondPropertyTable(), property, effective, has_key, kKrPropertyChunkModeObject);
  if (row == nullptr || row->setter == nullptr) {
    if (KrExecErrors != nullptr) KrExecErrors->add(kKrExecErrorSetProperty, 0, 0);
    return false;
  }
  KrPropertyTarget target = {this, part, has_key ? key : nullptr};
  KrPropertyInfoCallSetter(context, *row, &target, value);
  return !KrExecStatusIsError(context.getStatus());
}

bool KrObject::trySetStringProp(uint32_t property, __KrString *text) {
  KrExecContext context(this, nullptr, nullptr);
  KrExecValue value = {};
  KrExecValueSetFromValue(value, KrValueRetain(text));
  bool set = setProp(context, 0, property, nullptr, false, value);
  KrExecValueRelease(value);
  return set;
}
