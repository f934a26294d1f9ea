// An object's custom property sets: finding and making sets, the current
// set, and reading and writing one custom property, which the object's
// scripts hear first as a getprop or setprop message.
#include <new>

#include "engine/objects/custom-property.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/script-lists.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"
#include "engine/script/parameter.h"
#include "foundation/name.h"

namespace {

// Both statuses mean that no script settled the message, so the stored value still has to be read
// or written. With any other status the outcome is what the scripts, or a failure, decided.
bool PassedOrNotHandled(KrExecStatus status) {
  return status == kKrExecStatusPass || status == kKrExecStatusNotHandled;
}

// The key, and the value of a setprop, as the message's parameters.
class PropParameters {
 public:
  PropParameters() = default;
  // A copy would delete the same two parameters a second time.
  PropParameters(const PropParameters &) = delete;
  PropParameters &operator=(const PropParameters &) = delete;
  ~PropParameters() {
    delete m_value;
    delete m_key;
  }
  // Chains the key to the value. A null value, which is what a getprop sends, leaves the key as
  // the single parameter. When the second allocation fails, the key stays in m_key for the
  // destructor to free.
  bool make(__KrName *key, __KrValue *value) {
    m_key = new (std::nothrow) KrParameter;
    if (m_key == nullptr) return KrErrorThrowOutOfMemory();
    m_key->setValue(key);
    if (value == nullptr) return true;
    m_value = new (std::nothrow) KrParameter;
    if (m_value == nullptr) return KrErrorThrowOutOfMemory();
    m_value->setValue(value);
    m_key->setNext(m_value);
    return true;
  }
  KrParameter *get() const { return m_key; }

 private:
  KrParameter *m_key = nullptr;
  KrParameter *m_value = nullptr;
};

}  // namespace

// The first set in the list is the current one. An object with no sets gives the empty name, just
// as when the unnamed set is current.
__KrName *KrObject::getCustomPropertySetName() const {
  return m_property_sets != nullptr ? m_property_sets->getName() : kKrEmptyName;
}

// With empty_means_current an empty name picks the head of the list; without it the search looks
// for the unnamed set wherever it stands. Use r_set just when the result is true: a failed search
// by name leaves it untouched.
bool KrObject::findCustomPropertySet(__KrName *name, bool empty_means_current, KrCustomPropertySet *&r_set) const {
  if (empty_means_current && KrNameIsEmpty(name)) {
    r_set = m_property_sets;
    return r_set != nullptr;
  }
  for (KrCustomPropertySet *set = m_property_sets; set != nullptr; set = set->getNext()) {
    if (KrNameIsEqualToCaseless(set->getName(), name)) {
      r_set = set;
      return true;
    }
  }
  return false;
}

bool KrObject::ensureCustomPropertySet(__KrName *name, bool empty_means_current, KrCustomPropertySet *&r_set) {
  // The unnamed set comes before any named one. Asking for A on an object without sets makes two:
  // the unnamed one, still current, and A behind it.
  if (m_property_sets == nullptr && !KrCustomPropertySetCreate(kKrEmptyName, m_property_sets)) return false;
  if (findCustomPropertySet(name, empty_means_current, r_set)) return true;
  KrCustomPropertySet *set;
  if (!KrCustomPropertySetCreate(name, set)) return false;
  // The new set goes into second place so that the current set stays current: adding C to unnamed,
  // A gives unnamed, C, A.
  set->setNext(m_property_sets->getNext());
  m_property_sets->setNext(set);
  r_set = set;
  return true;
}

bool KrObject::setCurrentCustomPropertySet(__KrName *name) {
  if (m_property_sets == nullptr && !KrCustomPropertySetCreate(kKrEmptyName, m_property_sets)) return false;
  if (KrNameIsEqualToCaseless(m_property_sets->getName(), name)) return true;
  // Making a set current means moving it to the head. With unnamed, A, B and a request for B,
  // previous stops at A, B is unhooked, and the list becomes B, unnamed, A.
  KrCustomPropertySet *previous = m_property_sets;
  KrCustomPropertySet *set = previous->getNext();
  while (set != nullptr && !KrNameIsEqualToCaseless(set->getName(), name)) {
    previous = set;
    set = set->getNext();
  }
  // A missing set is created before any link changes, so a failure here leaves the current set as
  // it was.
  if (set != nullptr) {
    previous->setNext(set->getNext());
  } else if (!KrCustomPropertySetCreate(name, set)) {
    return false;
  }
  set->setNext(m_property_sets);
  m_property_sets = set;
  return true;
}

// The listed sets in order, each the old one of its name or a new empty one;
// the unnamed set stays and goes first, every other set not listed goes.
bool KrObject::setCustomPropertySetNames(__KrName *const *names, uint32_t count) {
  // The new list grows from first to last while the sets it takes leave m_property_sets. Old sets
  // unnamed, A, B with the names B, C, B: B moves over, C is made, the second B is skipped, A is
  // freed, and the result is unnamed, B, C.
  KrCustomPropertySet *first = nullptr;
  KrCustomPropertySet *last = nullptr;
  for (uint32_t index = 0; index < count; ++index) {
    // An empty line names no set: the unnamed one keeps its own place.
    if (KrNameIsEmpty(names[index])) continue;
    KrCustomPropertySet *set = nullptr;
    KrCustomPropertySet *previous = nullptr;
    for (KrCustomPropertySet *old = m_property_sets; old != nullptr; previous = old, old = old->getNext()) {
      if (KrNameIsEqualToCaseless(old->getName(), names[index])) {
        set = old;
        break;
      }
    }
    // A name listed twice takes the set already moved to the new list.
    bool moved = false;
    if (set == nullptr) {
      for (KrCustomPropertySet *taken = first; taken != nullptr; taken = taken->getNext())
        if (KrNameIsEqualToCaseless(taken->getName(), names[index])) moved = true;
    }
    if (moved) continue;
    if (set != nullptr) {
      if (previous == nullptr)
        m_property_sets = set->getNext();
      else
        previous->setNext(set->getNext());
      // Cuts the set off from its old neighbours; otherwise the new list would run on into sets
      // that still belong to the old one.
      set->setNext(nullptr);
    } else if (!KrCustomPropertySetCreate(names[index], set)) {
      // The sets moved so far go back, so that nothing is lost.
      if (last != nullptr) {
        last->setNext(m_property_sets);
        m_property_sets = first;
      }
      return false;
    }
    if (last == nullptr)
      first = set;
    else
      last->setNext(set);
    last = set;
  }
  KrCustomPropertySet *unnamed = nullptr;
  KrCustomPropertySet *previous = nullptr;
  // The unnamed set must be unhooked before the free below, which takes whatever is left in the
  // old list.
  for (KrCustomPropertySet *old = m_property_sets; old != nullptr; previous = old, old = old->getNext()) {
    if (old->isUnnamed()) {
      unnamed = old;
      if (previous == nullptr)
        m_property_sets = old->getNext();
      else
        previous->setNext(old->getNext());
      break;
    }
  }
  KrCustomPropertySetFreeList(m_property_sets);
  m_property_sets = nullptr;
  // An unnamed set is made just when there are named sets to go behind it; an empty list given to
  // an object without sets leaves it without any.
  if (unnamed == nullptr && first != nullptr && !KrCustomPropertySetCreate(kKrEmptyName, unnamed)) {
    m_property_sets = first;
    return false;
  }
  if (unnamed != nullptr) {
    unnamed->setNext(first);
    m_property_sets = unnamed;
  }
  return true;
}

bool KrObject::getCustomProp(KrExecContext &context, __KrName *set_name, __KrName *property, __KrName *key,
                             __KrValue *&r_value) {
  r_value = nullptr;
  // The keyed form is refused before any script hears of it, with r_value left null.
  if (key != nullptr) return false;
  KrExecStatus status = sendGetPropMessage(context, set_name, property, r_value);
  if (status == kKrExecStatusNormal) return true;
  if (!PassedOrNotHandled(status)) return false;
  KrCustomPropertySet *set;
  // False makes an empty set name mean the unnamed set, even while another set is current. Reading
  // from a set that does not exist gives an empty string and creates nothing.
  if (!findCustomPropertySet(set_name, false, set)) {
    r_value = KrValueRetain(kKrEmptyString);
    return true;
  }
  return set->fetch(context, property, r_value);
}

bool KrObject::setCustomProp(KrExecContext &context, __KrName *set_name, __KrName *property, __KrName *key,
                             __KrValue *value) {
  if (key != nullptr) return false;
  // Scripts run between here and the store and may drop the caller's value, so an extra reference
  // keeps it alive until the method returns.
  KrAutoValue<__KrValue> held(KrValueRetain(value));
  KrExecStatus status = sendSetPropMessage(context, set_name, property, value);
  // A handler that ends normally without passing the message has taken over the write: the result
  // is true and nothing is stored here.
  if (!PassedOrNotHandled(status)) return status == kKrExecStatusNormal;
  KrCustomPropertySet *set;
  if (!ensureCustomPropertySet(set_name, false, set) || !set->store(context, property, *held)) {
    KrErrorReset();
    return false;
  }
  return true;
}

// Both senders: the set's name is the message (the property's when the set
// is unnamed) and the property's name the key. A handler of this object that
// reads or writes its own property reaches the stored value.
namespace {

KrExecStatus SendPropMessage(KrObject *object, KrExecContext &context, uint32_t kind, __KrName *set_name,
                             __KrName *property, __KrValue *value) {
  // Property color of set A goes out as message A with the key color; property color of the
  // unnamed set goes out as message color with an empty key.
  const bool unnamed = KrNameIsEmpty(set_name);
  __KrName *message = unnamed ? property : set_name;
  __KrName *key = unnamed ? kKrEmptyName : property;
  // While messages are locked no script runs, and the callers go straight to the stored value.
  if (KrLockMessages != 0) return kKrExecStatusNotHandled;
  KrScriptHandler *running = context.getHandler();
  // Object and name are compared but not the kind, so a setprop handler that reads the same
  // property also gets the stored value. Without this check such a handler could keep calling
  // itself.
  if (context.getObject() == object && running != nullptr && KrNameIsEqualToCaseless(running->getName(), message))
    return kKrExecStatusNotHandled;
  PropParameters parameters;
  if (!parameters.make(key, value)) {
    KrErrorReset();
    return kKrExecStatusError;
  }

  KrDeletionPool *saved_pool;
  object->liftDeletionPool(saved_pool);
  // The scripts run with this object as the target and its stack as the default stack; the old
  // ones are kept here to be put back afterwards.
  KrObjectHandleOf<KrStack> saved_default_stack(KrDefaultStack.getObject());
  KrObjectPartRef saved_target(KrTarget.getObject(), KrTarget.getPart());
  KrDefaultStack.setObject(object->getStack());
  KrTarget.assign(object, 0);
  KrObjectHandle self(object);

  KrExecStatus status = KrFrontScriptsHandle(kind, message, parameters.get());
  // The object's own handlers get the message just when the front scripts let it through. Those
  // scripts may have deleted the object, so the handle is asked first; the normal status then
  // keeps the callers away from its property sets.
  if (PassedOrNotHandled(status)) {
    if (self.isValid())
      status = object->handleMessage(kind, message, parameters.get(), object);
    else
      status = kKrExecStatusNormal;
  }

  KrTarget.swap(saved_target);
  KrStack *before = saved_default_stack.getObject();
  // When the handle gives no stack, the default stays as the message left it.
  if (before != nullptr && before != KrDefaultStack.getObject()) KrDefaultStack.setObject(before);
  object->restoreDeletionPool(saved_pool);
  return status;
}

}  // namespace

KrExecStatus KrObject::sendGetPropMessage(KrExecContext &context, __KrName *set_name, __KrName *property,
                                          __KrValue *&r_value) {
  KrExecStatus status = SendPropMessage(this, context, kKrScriptHandlerKindGetprop, set_name, property, nullptr);
  if (status != kKrExecStatusNormal) return status;
  // A getprop handler's answer arrives in Krresult, not in the status, so it is copied out here.
  // No result counts as an empty string.
  if (Krresult == nullptr) {
    r_value = KrValueRetain(kKrEmptyString);
    return kKrExecStatusNormal;
  }
  if (!Krresult->copyValue(r_value)) {
    KrErrorReset();
    return kKrExecStatusError;
  }
  return kKrExecStatusNormal;
}

KrExecStatus KrObject::sendSetPropMessage(KrExecContext &context, __KrName *set_name, __KrName *property,
                                          __KrValue *value) {
  return SendPropMessage(this, context, kKrScriptHandlerKindSetprop, set_name, property, value);
}
