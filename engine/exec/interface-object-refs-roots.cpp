// The roots of object references: the objects that functions name (the
// selected object, the top, click and mouse stacks, the click, found and
// selected fields, the control under the mouse, the focused object), the
// engine's own (the menu object, the target, the error object, the
// templates, an object's owner) and the default stack. Remembered objects
// are held by handles, so one that was deleted reads as none: error 92 like
// no object at all.
#include "engine/exec/interface-general-commands.h"
#include "engine/exec/interface-object-refs-private.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/selected-objects.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/object-services.h"
#include "engine/script/exec-errors.h"

namespace {

// A card is seen on itself.
void Root(KrExecContext &context, KrObject *object, KrChunkObjectRef &r_ref) {
  const uint32_t part = object != nullptr && object->getType() == kKrObjectTypeCard ? object->getId() : 0;
  KrObjectRefFound(context, object, part, kKrExecErrorNoSuchObject, r_ref);
}

// The template of each chunk source kind, from 7 (button) to 18 (stack), as
// the reset command numbers them.
constexpr uint32_t kTemplates[] = {
    kKrResetTemplateButton,    kKrResetTemplateCard,      kKrResetTemplateField,     kKrResetTemplateGroup,
    kKrResetTemplateImage,     kKrResetTemplateGraphic,   kKrResetTemplateEps,       kKrResetTemplateScrollbar,
    kKrResetTemplateAudioClip, kKrResetTemplateVideoClip, kKrResetTemplatePlayer,    kKrResetTemplateStack,
};
static_assert(sizeof(kTemplates) / sizeof(kTemplates[0]) ==
              kKrChunkSourceTemplateStack - kKrChunkSourceTemplateButton + 1);

KrCard *CurrentCardOf(KrObject *stack) {
  return stack != nullptr && stack->getType() == kKrObjectTypeStack ? static_cast<KrStack *>(stack)->getCurrentCard()
                                                                    : nullptr;
}

}  // namespace

void KrInterfaceEvalSelectedObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  Root(context, KrTheSelection.first(), r_ref);
}

void KrInterfaceEvalTopStackAsObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  Root(context, KrTopStack.get(), r_ref);
}

void KrInterfaceEvalClickStackAsObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  Root(context, KrTheObjectServices->getClickStack(), r_ref);
}

void KrInterfaceEvalMouseStackAsObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  Root(context, KrStackGetMouseStack(), r_ref);
}

void KrInterfaceEvalClickFieldAsObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  Root(context, KrClickField.getObject(), r_ref);
}

void KrInterfaceEvalSelectedFieldAsObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  Root(context, KrActiveField.get(), r_ref);
}

void KrInterfaceEvalSelectedImageAsObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  Root(context, KrEditedImage.get(), r_ref);
}

void KrInterfaceEvalFoundFieldAsObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  Root(context, KrFoundField.getObject(), r_ref);
}

// The drop field is a root only while the drop still has its destination.
void KrInterfaceEvalDropFieldAsObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  Root(context, KrDragTarget.isValid() ? KrDropField.getObject() : nullptr, r_ref);
}

void KrInterfaceEvalDragSourceAsObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  Root(context, KrDragSource.getObject(), r_ref);
}

void KrInterfaceEvalDragDestinationAsObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  Root(context, KrDragTarget.getObject(), r_ref);
}

void KrInterfaceEvalMouseControlAsObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  KrCard *card = CurrentCardOf(KrStackGetMouseStack());
  Root(context, card != nullptr ? card->getMouseControl() : nullptr, r_ref);
}

void KrInterfaceEvalFocusedObjectAsObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  KrCard *card = CurrentCardOf(KrDefaultStack.getObject());
  KrControl *focused = card != nullptr ? card->getFocusedControl() : nullptr;
  Root(context, focused != nullptr ? static_cast<KrObject *>(focused) : card, r_ref);
}

void KrEngineEvalMenuObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  Root(context, KrMenuOwner.getObject(), r_ref);
}

void KrEngineEvalTargetObject(KrExecContext &context, KrChunkObjectRef &r_ref) {
  uint32_t part;
  KrObject *target = KrTarget.get(part);
  KrObjectRefFound(context, target, part, kKrExecErrorNoSuchObject, r_ref);
}

void KrEngineEvalErrorObject(KrExecContext &context, KrChunkObjectRef &r_ref) { Root(context, KrErrorObject.get(), r_ref); }

void KrEngineEvalTemplateObject(KrExecContext &context, uint32_t source_kind, KrChunkObjectRef &r_ref) {
  const bool known = source_kind >= kKrChunkSourceTemplateButton && source_kind <= kKrChunkSourceTemplateStack;
  Root(context, known ? KrInterfaceGetTemplate(kTemplates[source_kind - kKrChunkSourceTemplateButton]) : nullptr,
       r_ref);
}

// A control seen on a card belongs to the stack, which lists it; its owner
// is that card.
void KrEngineEvalOwnerOfObject(KrExecContext &context, const KrChunkObjectRef &ref, KrChunkObjectRef &r_ref) {
  KrObject *object = ref.object;
  KrObject *owner = object->getParent();
  if (object->getType() == kKrObjectTypeStack) {
    KrStack *stack = static_cast<KrStack *>(object);
    owner = stack->isMainStack() ? nullptr : stack->getMainStack();
  } else if (owner != nullptr && owner->getType() == kKrObjectTypeStack && KrObjectTypeIsControl(object->getType())) {
    owner = static_cast<KrStack *>(owner)->findCardById(ref.part);
  }
  KrObjectRefFound(context, owner, ref.part, kKrExecErrorNoSuchObject, r_ref);
}

void KrInterfaceEvalDefaultStack(KrExecContext &context, KrChunkObjectRef &r_ref) {
  KrObjectRefFound(context, KrDefaultStack.getObject(), 0, kKrExecErrorNoSuchStack, r_ref);
}
