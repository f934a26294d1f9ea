// What the object operations share: range references, "it" as a long id,
// attached copies of controls and the end of background editing.
#include "engine/exec/interface-objects.h"

#include <utility>

#include "engine/exec/interface-objects-private.h"
#include "engine/objects/object-classes.h"
#include "engine/script/exec-context.h"

// Moving is built on this, so a new field must be added here too. Swapping the text pointers
// leaves each one with a single owner: after a move assignment the source holds the old text and
// releases it when destroyed.
void KrObjectRangeRef::swap(KrObjectRangeRef &other) noexcept {
  object.swap(other.object);
  std::swap(part, other.part);
  std::swap(chunk, other.chunk);
  std::swap(text, other.text);
  std::swap(start, other.start);
  std::swap(finish, other.finish);
  std::swap(padding, other.padding);
}

void KrInterfaceSetItToLongId(KrExecContext &context, KrObject *object) {
  KrAutoValue<__KrString> id;
  // The object must not be null. When formatting fails, "it" is not set here.
  if (!object->formatName(kKrNameFormLongId, 0, id.out())) {
    context.dropErrorAndFail();
    return;
  }
  context.setItToValue(id.get());
}

KrControl *KrInterfaceCloneAttached(KrControl *source, uint32_t placement, bool invisible) {
  KrControl *copy = source->clone(false, placement, invisible);
  if (copy == nullptr) {
    KrErrorReset();
    return nullptr;
  }
  // Attaching can end with the copy deleted, so the result comes from the handle, which then gives
  // null instead of a dangling pointer.
  KrObjectHandleOf<KrControl> held(copy);
  if (!copy->attach(placement, invisible)) {
    delete copy;
    return nullptr;
  }
  return held.getObject();
}

void KrInterfaceStopEditingBackground(KrStack *stack) {
  if (stack != nullptr) stack->stopEditingBackground();
}
