// The getters and setters of the object table's set properties:
// customPropertySet, customPropertySets, customKeys and customProperties,
// the last two also keyed by a set's name.
#include "engine/objects/custom-property.h"
#include "engine/objects/object.h"
#include "engine/objects/property-table.h"
#include "engine/script/exec-context.h"
#include "engine/script/property-row.h"
#include "engine/runtime/value-utilities.h"
#include "foundation/array.h"
#include "foundation/memory.h"
#include "foundation/name.h"

namespace {

KrPropertyTarget &TargetOf(void *target) { return *static_cast<KrPropertyTarget *>(target); }

// The set a keyed row names, the current one for a plain row.
__KrName *SetNameOf(const KrPropertyTarget &target) {
  // The empty name stands for the current set because the rows below search with
  // empty_means_current set to true.
  return target.key != nullptr ? target.key : kKrEmptyName;
}

}  // namespace

// The string is retained for the caller. It is empty both for an object without sets and while the
// unnamed set is current.
void KrObjectGetCustomPropertySet(KrExecContext &, void *target, void *storage) {
  *static_cast<__KrString **>(storage) =
      KrValueRetain(KrNameGetString(TargetOf(target).object->getCustomPropertySetName()));
}

void KrObjectSetCustomPropertySet(KrExecContext &context, void *target, void *storage) {
  KrAutoValue<__KrName> name;
  // A name the object does not have yet creates that set; an empty string makes the unnamed set
  // current.
  if (!KrNameCreate(*static_cast<__KrString **>(storage), name.out()) ||
      !TargetOf(target).object->setCurrentCustomPropertySet(*name))
    context.dropErrorAndFail();
}

void KrObjectGetCustomPropertySets(KrExecContext &context, void *target, void *storage) {
  auto &list = *static_cast<KrPropertyList<__KrString *> *>(storage);
  uint32_t count = 0;
  // The first pass counts and the second fills, both skipping the unnamed set: A, unnamed, B gives
  // a count of 2 and the names A, B. The order is that of the list, so a named current set comes
  // first.
  for (KrCustomPropertySet *set = TargetOf(target).object->getCustomPropertySets(); set != nullptr;
       set = set->getNext())
    if (!set->isUnnamed()) ++count;
  // Set before the early returns, so that an object without named sets, or a failed allocation,
  // reports a count of zero.
  list.count = 0;
  list.elements = nullptr;
  if (count == 0) return;
  if (!KrMemoryNewArray(count, list.elements)) {
    context.dropErrorAndFail();
    return;
  }
  for (KrCustomPropertySet *set = TargetOf(target).object->getCustomPropertySets(); set != nullptr;
       set = set->getNext())
    if (!set->isUnnamed()) list.elements[list.count++] = KrValueRetain(KrNameGetString(set->getName()));
}

void KrObjectSetCustomPropertySets(KrExecContext &context, void *target, void *storage) {
  const auto &list = *static_cast<KrPropertyList<__KrString *> *>(storage);
  __KrName **names = nullptr;
  if (list.count != 0 && !KrMemoryNewArray(list.count, names)) {
    context.dropErrorAndFail();
    return;
  }
  bool made = true;
  uint32_t named = 0;
  // A null element becomes an empty name, which setCustomPropertySetNames skips.
  for (; made && named < list.count; ++named)
    made = KrNameCreate(list.elements[named] != nullptr ? list.elements[named] : kKrEmptyString, names[named]);
  // The loop also counts the name that failed. If the third of five fails, named is 3 and drops to
  // 2, so that the release below covers just the two names that were made.
  if (!made) --named;
  if (made) made = TargetOf(target).object->setCustomPropertySetNames(names, list.count);
  for (uint32_t index = 0; index < named; ++index) KrValueRelease(names[index]);
  KrMemoryDeleteArray(names);
  if (!made) context.dropErrorAndFail();
}

void KrObjectGetCustomKeys(KrExecContext &context, void *target, void *storage) {
  KrCustomPropertySet *set;
  auto &keys = *static_cast<__KrString **>(storage);
  // Asking for the keys of a set that does not exist gives an empty string and does not create the
  // set.
  if (!TargetOf(target).object->findCustomPropertySet(SetNameOf(TargetOf(target)), true, set)) {
    keys = KrValueRetain(kKrEmptyString);
    return;
  }
  if (!set->getKeys(keys)) context.dropErrorAndFail();
}

void KrObjectSetCustomKeys(KrExecContext &context, void *target, void *storage) {
  KrObject *object = TargetOf(target).object;
  __KrName *set_name = SetNameOf(TargetOf(target));
  __KrString *keys = *static_cast<__KrString **>(storage);
  KrCustomPropertySet *set;
  // Empty keys clear a set that exists but do not create one; the set itself stays in the object's
  // list.
  if (keys == nullptr || KrStringIsEmpty(keys)) {
    if (object->findCustomPropertySet(set_name, true, set)) set->clear();
    return;
  }
  if (!object->ensureCustomPropertySet(set_name, true, set) || !set->setKeys(context, keys)) context.dropErrorAndFail();
}

void KrObjectGetCustomProperties(KrExecContext &context, void *target, void *storage) {
  KrCustomPropertySet *set;
  __KrArray *array;
  auto &value = *static_cast<__KrValue **>(storage);
  if (!TargetOf(target).object->findCustomPropertySet(SetNameOf(TargetOf(target)), true, set)) {
    value = KrValueRetain(kKrEmptyArray);
    return;
  }
  // The script gets a copy of the array, and the reference passes to the caller through value.
  if (!set->copyArray(array)) {
    context.dropErrorAndFail();
    return;
  }
  value = array;
}

void KrObjectSetCustomProperties(KrExecContext &context, void *target, void *storage) {
  KrObject *object = TargetOf(target).object;
  __KrName *set_name = SetNameOf(TargetOf(target));
  __KrValue *value = *static_cast<__KrValue **>(storage);
  KrCustomPropertySet *set;
  // Anything but an array, such as a plain string, empties the set if it exists and is not
  // reported as an error. This test is also what makes the cast to an array below valid.
  if (value == nullptr || !KrValueIsArray(value)) {
    if (object->findCustomPropertySet(set_name, true, set)) set->clear();
    return;
  }
  // Giving an array to a set name the object lacks creates the set behind the current one, which
  // stays current.
  if (!object->ensureCustomPropertySet(set_name, true, set) || !set->setArray(static_cast<__KrArray *>(value)))
    context.dropErrorAndFail();
}
