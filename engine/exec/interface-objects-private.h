// What the object operations share: "it" as an object's long id, the
// default stack put back after an operation that changed it, copies of
// controls placed in their container, and leaving background editing.
#pragma once

#include "engine/exec/interface-objects.h"
#include "engine/objects/stack.h"

class KrExecContext;

// "it" becomes the object's long id.
void KrInterfaceSetItToLongId(KrExecContext &context, KrObject *object);

// A copy of the control placed and put on top of the group or card the
// source's parent names (its stack's current card for a stack), with ids
// and its creation message; null when it could not be made or its
// creation message deleted it.
KrControl *KrInterfaceCloneAttached(KrControl *source, uint32_t placement, bool invisible);

// Background editing in the stack ends.
void KrInterfaceStopEditingBackground(KrStack *stack);

// Keeps the default stack of the moment; restoring makes it the default
// stack again when it still exists and another one took its place.
// Restores when it goes.
class KrInterfaceDefaultStackKeeper {
 public:
  KrInterfaceDefaultStackKeeper() : m_saved(KrDefaultStack.getObject()) {}
  KrInterfaceDefaultStackKeeper(const KrInterfaceDefaultStackKeeper &) = delete;
  KrInterfaceDefaultStackKeeper &operator=(const KrInterfaceDefaultStackKeeper &) = delete;
  ~KrInterfaceDefaultStackKeeper() { restore(); }

  void restore() {
    KrStack *saved = m_saved.getObject();
    if (saved != nullptr && saved != KrDefaultStack.getObject()) KrDefaultStack.setObject(saved);
  }

 private:
  KrObjectHandleOf<KrStack> m_saved;
};
