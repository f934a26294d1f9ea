// An object's behaviour: taking a use of a behaviour reference, and binding
// the reference to the button or stack it names through the stacks' lookups,
// followed by the behaviour object's own behaviour, and the behavior
// property's setter.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/object-reference.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/string.h"

namespace {

// The stack of the reference's name, seen from the object's stack, then the
// stack itself for id 0 or its button of that id.
KrObject *FindBehaviourObject(KrObject *object, KrParentScript *reference) {
  KrStack *stack = KrTheBehaviourStackHooks.find_stack_by_name(object->getStack(), reference->getStackName());
  if (stack == nullptr || reference->getId() == 0) return stack;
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

bool IsRunning(KrObject *object) { return object != nullptr && object->getRunningHandlerCount() > 0; }

}  // namespace

KrParentScript *KrObject::getParentScript() const {
  return m_behaviour != nullptr ? m_behaviour->getParentScript() : nullptr;
}

bool KrObject::setParentScriptReference(uint32_t id, __KrName *stack_name) {
  KrParentScriptUse *use = KrParentScriptAcquire(this, id, stack_name);
  if (use == nullptr) return false;
  if (m_behaviour != nullptr) m_behaviour->release();
  m_behaviour = use;
  KrMessagePathCache::changed();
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

// The text names a button or a stack; the behaviour of a running handler
// stays, and a chain of behaviours may not come back to the object.
void KrObject::setBehaviorProperty(KrExecContext &context, __KrString *text) {
  KrObject *current = m_behaviour != nullptr ? m_behaviour->getBehaviourObject() : nullptr;
  if (text == nullptr || KrStringIsEmpty(text)) {
    if (IsRunning(current)) {
      context.throwError(kKrExecErrorBehaviorRunning);
      return;
    }
    if (m_behaviour != nullptr) m_behaviour->release();
    m_behaviour = nullptr;
    KrMessagePathCache::changed();
    return;
  }
  KrObject *behaviour = KrObjectResolveReferenceText(context, text);
  if (behaviour != nullptr && behaviour == current) return;
  if (IsRunning(current)) {
    context.throwError(kKrExecErrorBehaviorRunning);
    return;
  }
  if (behaviour == nullptr ||
      (behaviour->getType() != kKrObjectTypeButton && behaviour->getType() != kKrObjectTypeStack)) {
    context.throwError(kKrExecErrorBehaviorNotFound);
    return;
  }
  // The new use is made before the old one goes, so that a reference both
  // share stays in the registry.
  KrStack *holder = behaviour->getStack();
  const uint32_t id = behaviour->getType() == kKrObjectTypeStack ? 0 : behaviour->getId();
  KrParentScriptUse *use = holder != nullptr ? KrParentScriptAcquire(this, id, holder->getName()) : nullptr;
  if (use == nullptr) {
    context.dropErrorAndFail();
    return;
  }
  if (WouldFormCycle(this, use->getParentScript(), behaviour)) {
    use->release();
    context.throwError(kKrExecErrorBehaviorCycle);
    return;
  }
  use->getParentScript()->bind(behaviour);
  if (!use->rebuildChain()) {
    use->release();
    context.dropErrorAndFail();
    return;
  }
  if (m_behaviour != nullptr) m_behaviour->release();
  m_behaviour = use;
  KrMessagePathCache::changed();
  if ((m_internal_flags & kKrObjectInternalBehaviourTarget) != 0) {
    KrParentScript *reference = KrParentScriptFindByObject(this);
    if (reference != nullptr && !reference->rebuildUses()) context.dropErrorAndFail();
  }
}
