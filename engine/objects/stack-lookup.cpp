// The stack lookups behaviours resolve through: a stack by name, from the
// naming stack's own family out to every stack the root knows, and a control
// by id in a stack.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"

namespace {

KrStack *FindFamilyStack(KrStack *from, __KrName *name) {
  if (from == nullptr) return nullptr;
  KrStack *main = from->getMainStack();
  if (main->hasName(name)) return main;
  KrStack *stack = main->getSubstacks();
  if (stack == nullptr) return nullptr;
  do {
    if (stack->hasName(name)) return stack;
    stack = static_cast<KrStack *>(stack->nextNode());
  } while (stack != main->getSubstacks());
  return nullptr;
}

KrStack *FindStackByName(KrStack *from, __KrName *name) {
  if (KrStack *stack = FindFamilyStack(from, name)) return stack;
  return KrTheDispatcher != nullptr ? KrTheDispatcher->findStackByName(name) : nullptr;
}

KrObject *FindControlById(KrStack *stack, uint32_t type, uint32_t id) {
  return stack != nullptr ? stack->getControlById(type, id) : nullptr;
}

}  // namespace

void KrStacksInstallBehaviourLookups() { KrTheBehaviourStackHooks = {FindStackByName, FindControlById}; }
