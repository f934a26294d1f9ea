// An object's behaviour: taking a use of a behaviour reference, and binding
// the reference to the button or stack it names through the stacks' lookups,
// followed by the behaviour object's own behaviour.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/object-classes.h"

namespace {

// The stack of the reference's name, seen from the object's stack, then the
// stack itself for id 0 or its button of that id.
KrObject *FindBehaviourObject(KrObject *object, KrParentScript *reference) {
  if (KrTheBehaviourStackHooks.find_stack_by_name == nullptr) return nullptr;
  KrStack *stack = KrTheBehaviourStackHooks.find_stack_by_name(object->getStack(), reference->getStackName());
  if (stack == nullptr || reference->getId() == 0) return stack;
  if (KrTheBehaviourStackHooks.find_control_by_id == nullptr) return nullptr;
  KrObject *button = KrTheBehaviourStackHooks.find_control_by_id(stack, kKrObjectTypeButton, reference->getId());
  return button != nullptr && button->getType() == kKrObjectTypeButton ? button : nullptr;
}

// Whether binding the reference to the candidate would close a loop: the
// candidate's bound behaviours lead back to the object, or to another user
// of the same reference. Bound chains hold no loop, so the walk ends; the
// bound on its length only guards that.
bool WouldFormCycle(KrObject *object, KrParentScript *reference, KrObject *candidate) {
  uint32_t references, buckets;
  KrParentScriptGetRegistrySize(references, buckets);
  for (uint32_t steps = 0; candidate != nullptr && steps <= references; ++steps) {
    if (candidate == object) return true;
    KrParentScript *next = candidate->getParentScript();
    if (next == nullptr) return false;
    if (next == reference) return true;
    candidate = next->getObject();
  }
  return candidate != nullptr;
}

}  // namespace

KrParentScript *KrObject::getParentScript() const {
  return m_behaviour != nullptr ? m_behaviour->getParentScript() : nullptr;
}

bool KrObject::setParentScriptReference(uint32_t id, __KrName *stack_name) {
  KrParentScriptUse *use = KrParentScriptAcquire(this, id, stack_name);
  if (use == nullptr) return false;
  if (m_behaviour != nullptr) m_behaviour->release();
  m_behaviour = use;
  KrBehavioursNeedResolving = 1;
  return true;
}

// A cycle can come from a stack file; messages would otherwise go round it
// for ever.
bool KrObject::resolveParentScript() {
  if (m_behaviour == nullptr) return true;
  KrParentScript *reference = m_behaviour->getParentScript();
  if (reference->isUnresolvable()) return true;
  KrObject *behaviour = FindBehaviourObject(this, reference);
  if (behaviour == nullptr || behaviour == this || WouldFormCycle(this, reference, behaviour)) {
    reference->markUnresolvable();
    return true;
  }
  reference->bind(behaviour);
  const bool resolved = behaviour->resolveParentScript();
  return m_behaviour->rebuildChain() && resolved;
}
