// resolve image: the image an id or name means as seen from an object (its
// stack, that stack's family, then every stack), as its long id in "it".
#include "engine/exec/interface-general-commands.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/script-errors.h"
#include "engine/script/exec-context.h"

namespace {

void SetItToImage(KrExecContext &context, KrObject *image) {
  if (image == nullptr) {
    context.setItToEmpty();
    return;
  }
  KrAutoValue<__KrString> id;
  if (!image->formatName(kKrNameFormLongId, 0, id.out())) {
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  context.setItToValue(id.get());
}

KrStack *StackOf(KrObject *object) { return object != nullptr ? object->getStack() : nullptr; }

}  // namespace

void KrInterfaceExecResolveImageById(KrExecContext &context, KrObject *object, uint32_t id) {
  KrStack *stack = StackOf(object);
  SetItToImage(context, stack != nullptr ? stack->getObjectById(kKrObjectTypeImage, id) : nullptr);
}

void KrInterfaceExecResolveImageByName(KrExecContext &context, KrObject *object, __KrString *name) {
  KrStack *stack = StackOf(object);
  SetItToImage(context, stack != nullptr ? stack->getObjectByName(kKrObjectTypeImage, name) : nullptr);
}
