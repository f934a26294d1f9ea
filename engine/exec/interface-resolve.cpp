// resolve image: the image an id or name means as seen from an object (the
// stacks of the behaviours of the object and its containers, then its own
// stack), as its long id in "it".
#include "engine/exec/interface-general-commands.h"
#include "engine/objects/object-classes.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"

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

}  // namespace

void KrInterfaceExecResolveImageById(KrExecContext &context, KrObject *object, uint32_t id) {
  SetItToImage(context, object != nullptr ? object->findImageById(id) : nullptr);
}

void KrInterfaceExecResolveImageByName(KrExecContext &context, KrObject *object, __KrString *name) {
  SetItToImage(context, object != nullptr ? object->findImageByName(name) : nullptr);
}
