// New objects: copies of stacks, cards and controls, and stacks, cards,
// controls and widgets made from the template objects. The templates are
// lent for one step (to be made invisible, or to stand in a container) and
// put back after it; the default stack changes only for the duration of
// one operation.
#include "engine/exec/interface-general-commands.h"
#include "engine/exec/interface-objects-private.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/stack-list.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// A copy's name: the given one through the name property.
void NameObject(KrExecContext &context, KrObject *object, __KrString *name) {
  // With a null name the object keeps the name it has. Callers pass a handle's object straight in,
  // so null is accepted here too. The result of the set is not returned, so callers carry on
  // whether or not the name was taken.
  if (object != nullptr && name != nullptr) object->setStringProp(context, 0, kKrPropertyName, false, name);
}

// "Copy of " and the source's short name.
void NameAsCopy(KrStack *source, KrStack *copy) {
  KrAutoValue<__KrString> short_name, text;
  KrAutoValue<__KrName> name;
  // For a source whose short name is Main the copy becomes "Copy of Main". The three steps run in
  // order and the first failure ends the chain. The error is then dropped, so the copy keeps the
  // name it was cloned with and the clone still succeeds.
  if (!source->formatName(kKrNameFormShortName, 0, short_name.out()) ||
      !KrStringFormat(text.out(), "Copy of %@", short_name.get()) || !KrNameCreate(text.get(), name.out())) {
    KrErrorReset();
    return;
  }
  copy->setName(name.get());
}

// Changes the default stack without restoring it, so it relies on the keeper that
// KrInterfaceExecClone sets up before calling.
void CloneStack(KrExecContext &context, KrStack *source, __KrString *name, bool invisible) {
  KrStack *copy = source->cloneAsNewStack();
  if (copy == nullptr) {
    context.dropErrorAndFail();
    return;
  }
  // Opening can delete the copy, so a handle is taken first and the raw pointer is not used after
  // open().
  KrObjectHandleOf<KrStack> held(copy);
  // The derived name is set before the stack opens, a given name only after it, through the name
  // property.
  if (name == nullptr) NameAsCopy(source, copy);
  KrDefaultStack.setObject(copy);
  if (invisible) copy->setFlag(false, kKrObjectFlagVisible);
  copy->open();
  if (!held.isValid()) return;
  NameObject(context, held.getObject(), name);
  KrInterfaceSetItToLongId(context, held.getObject());
}

void CloneCard(KrExecContext &context, KrCard *source, __KrString *name) {
  // The default stack is the destination and must accept changes. The source's own stack matters
  // only for the lock test and for background editing.
  KrStack *target = KrDefaultStack.getObject();
  KrStack *stack = source->getStack();
  if (target == nullptr || stack == nullptr) return;
  if (target->isCantModify()) {
    context.throwError(kKrExecErrorCloneCantModify);
    return;
  }
  // Locks count only when the card crosses from one stack to another, and then both stacks must be
  // unlocked. A card of a locked stack can still be cloned within that stack.
  if (stack != target && (!stack->isUnlocked() || !target->isUnlocked())) {
    context.throwError(kKrExecErrorCloneKind);
    return;
  }
  KrInterfaceStopEditingBackground(stack);
  KrObjectHandle copy(source->clone(true, true, nullptr));
  if (!copy.isValid()) return;
  NameObject(context, copy.getObject(), name);
  KrInterfaceSetItToLongId(context, copy.getObject());
}

// The copy goes into the source's own stack, so that stack is tested for changes, not the default
// one. Hiding is left to KrInterfaceCloneAttached, so the source's visible flag is not touched
// here.
void CloneControl(KrExecContext &context, KrControl *source, __KrString *name, bool invisible) {
  KrStack *stack = source->getStack();
  if (stack != nullptr && stack->isCantModify()) {
    context.throwError(kKrExecErrorCloneCantModify);
    return;
  }
  KrObjectHandle copy(KrInterfaceCloneAttached(source, kKrPlacementOffset, invisible));
  if (!copy.isValid()) return;
  NameObject(context, copy.getObject(), name);
  KrInterfaceSetItToLongId(context, copy.getObject());
}

KrStack *TemplateStack() { return static_cast<KrStack *>(KrInterfaceGetTemplate(kKrResetTemplateStack)); }

// A new stack from the template: with a main stack to be, or holding a copy
// of the group.
void CreateStack(KrExecContext &context, KrStack *main_stack, KrGroup *group, __KrString *name, bool invisible) {
  // The main stack's name is read before anything is made, so a failure here leaves nothing to
  // undo. It is used only at the end, when the new stack's mainstack property is set by name.
  KrAutoValue<__KrString> main_name;
  if (group == nullptr && main_stack != nullptr &&
      !main_stack->getStringProp(context, 0, kKrPropertyName, false, main_name.out())) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  KrStack *model = TemplateStack();
  if (model == nullptr) {
    context.dropErrorAndFail();
    return;
  }
  KrInterfaceDefaultStackKeeper keeper;
  // The copy takes its visibility from the template, so the template is hidden just for the clone.
  // The flag goes back before the result is tested, which covers the failed clone as well.
  const bool was_visible = model->getFlag(kKrObjectFlagVisible);
  if (invisible) model->setFlag(false, kKrObjectFlagVisible);
  const KrRectangle model_rectangle = model->getRectangle();
  KrStack *made = model->cloneAsNewStack();
  model->setFlag(was_visible, kKrObjectFlagVisible);
  if (made == nullptr) {
    context.dropErrorAndFail();
    return;
  }
  KrObjectHandleOf<KrStack> stack(made);
  // A template placed by the script keeps its place.
  if (model_rectangle.x != 0 || model_rectangle.y != 0) made->setRectangle(model_rectangle);
  if (group != nullptr) {
    // This comes after the template's rectangle and replaces it: a stack made for a group gets the
    // size and place of the group's stack.
    if (KrStack *home = group->getStack()) made->setRectangle(home->getRectangle());
  }
  KrDefaultStack.setObject(made);
  // A stack opens on a card: the template stack has none of its own.
  if (made->getCards() == nullptr) {
    auto *card = static_cast<KrCard *>(KrInterfaceGetTemplate(kKrResetTemplateCard));
    if (card != nullptr) card->clone(true, false, made);
  }
  // Cloning a card and opening the stack can each delete the new stack. The handle is tested after
  // each of them, before the raw pointer or the handle's object is used again.
  if (!stack.isValid()) return;
  made->open();
  if (!stack.isValid()) return;
  if (group != nullptr) {
    if (KrControl *copy = group->clone(false, kKrPlacementNone, false)) {
      // The copy needs its parent before it is attached. Card data is collapsed against the stack
      // the group came from. A copy that fails to attach belongs to nobody and is deleted here.
      copy->setParent(stack.getObject());
      copy->collapseCardData(group->getStack());
      if (!copy->attach(kKrPlacementNone, false)) delete copy;
    } else {
      // A group that cannot be copied does not fail the command: the error is dropped and the
      // stack is kept without it.
      KrErrorReset();
    }
  } else if (main_stack != nullptr &&
             !stack->setStringProp(context, 0, kKrPropertyMainstack, false, main_name.get())) {
    // The stack is already open by now, so a refused main stack means deleting it again before the
    // error is thrown.
    if (stack->deleteObject(false)) stack->queueForDeletion(false);
    context.throwError(kKrExecErrorCreateMainStack);
    return;
  }
  if (!stack.isValid()) return;
  // The previous default stack is back before the name is set and before it receives the long id.
  keeper.restore();
  NameObject(context, stack.getObject(), name);
  KrInterfaceSetItToLongId(context, stack.getObject());
}

// The stack a new object goes into; error 134 when it cannot be changed.
KrStack *ModifiableStack(KrExecContext &context, KrStack *stack) {
  // Null in gives null out with no error, so a null result does not by itself mean that an error
  // was thrown. Callers simply return on null.
  if (stack == nullptr) return nullptr;
  if (!stack->isCantModify()) return stack;
  context.throwError(kKrExecErrorCreateCantModify);
  return nullptr;
}

KrStack *StackOfContainer(KrObject *container) {
  return container != nullptr ? container->getStack() : KrDefaultStack.getObject();
}

// The template a create kind copies, and the reset word naming it.
uint32_t TemplateForKind(uint32_t kind) {
  switch (kind) {
    case kKrCreateKindBackground:
    case kKrCreateKindGroup:
      return kKrResetTemplateGroup;
    case kKrCreateKindButton:
    case kKrCreateKindMenu:
      return kKrResetTemplateButton;
    case kKrCreateKindScrollbar:
      return kKrResetTemplateScrollbar;
    case kKrCreateKindPlayer:
      return kKrResetTemplatePlayer;
    case kKrCreateKindImage:
      return kKrResetTemplateImage;
    case kKrCreateKindGraphic:
      return kKrResetTemplateGraphic;
    case kKrCreateKindEps:
      return kKrResetTemplateEps;
    case kKrCreateKindField:
      return kKrResetTemplateField;
    default:
      return 0;
  }
}

// The flags word of a new menu button: a pulldown menu.
constexpr uint32_t kMenuButtonFlags = 0x20142947;

void FinishControl(KrExecContext &context, KrControl *control, __KrString *name) {
  // Setting the name and updating the bounds can each delete the control, so the handle is tested
  // after both.
  KrObjectHandleOf<KrControl> held(control);
  NameObject(context, control, name);
  if (!held.isValid()) return;
  held->boundsChanged(false, true);
  if (held.isValid()) KrInterfaceSetItToLongId(context, held.getObject());
}

}  // namespace

void KrInterfaceExecClone(KrExecContext &context, KrObject *object, __KrString *name, bool invisible) {
  if (object == nullptr) return;
  // One keeper covers every branch below, since both CloneStack and the scripts a clone runs can
  // change the default stack.
  KrInterfaceDefaultStackKeeper keeper;
  const uint32_t type = object->getType();
  if (type == kKrObjectTypeStack) {
    CloneStack(context, static_cast<KrStack *>(object), name, invisible);
  } else if (type == kKrObjectTypeCard) {
    CloneCard(context, static_cast<KrCard *>(object), name);
  } else if (KrObjectTypeIsControl(type)) {
    KrStack *stack = object->getStack();
    // A group whose background is being edited in its stack is refused with the same error as a
    // kind that cannot be cloned.
    if (type == kKrObjectTypeGroup && stack != nullptr && stack->getEditedBackground() == KrAsGroup(object))
      context.throwError(kKrExecErrorCloneKind);
    else
      CloneControl(context, static_cast<KrControl *>(object), name, invisible);
  } else {
    context.throwError(kKrExecErrorCloneKind);
  }
}

void KrInterfaceExecCreateStack(KrExecContext &context, KrStack *main_stack, __KrString *name, bool invisible) {
  CreateStack(context, main_stack, nullptr, name, invisible);
}

void KrInterfaceExecCreateStackWithGroup(KrExecContext &context, KrGroup *group, __KrString *name, bool invisible) {
  // Without a group nothing is made, not even a plain stack.
  if (group != nullptr) CreateStack(context, nullptr, group, name, invisible);
}

void KrInterfaceExecCreateScriptOnlyStack(KrExecContext &context, __KrString *name) {
  KrDispatch *root = KrTheDispatcher;
  KrStack *made = nullptr;
  // If there is no dispatcher, made is still null and the delete does nothing. If creation failed,
  // it frees whatever was left in made.
  if (root == nullptr || !KrModeCreateStack(made)) {
    delete made;
    context.dropErrorAndFail();
    return;
  }
  // The first stack is read before the new one is added to the list, so the new stack cannot
  // become its own parent. With no stacks open the dispatcher is the parent.
  KrStack *home = root->getStacks();
  made->setParent(home != nullptr ? static_cast<KrObject *>(home) : root);
  root->addStack(made);
  KrObjectHandleOf<KrStack> stack(made);
  made->message(KrNameNewStack, nullptr, true, false, false);
  // Handlers of the message just sent can delete the stack, so from here on it is reached through
  // the handle.
  if (!stack.isValid()) return;
  stack->setFlag(false, kKrObjectFlagVisible);
  stack->setAsScriptOnly(kKrEmptyString);
  NameObject(context, stack.getObject(), name);
  if (!stack.isValid()) return;
  stack->open();
  if (stack.isValid()) KrInterfaceSetItToLongId(context, stack.getObject());
}

void KrInterfaceExecCreateCard(KrExecContext &context, __KrString *name, KrStack *stack) {
  KrStack *target = ModifiableStack(context, stack != nullptr ? stack : KrDefaultStack.getObject());
  auto *model = static_cast<KrCard *>(KrInterfaceGetTemplate(kKrResetTemplateCard));
  if (target == nullptr || model == nullptr) return;
  KrInterfaceStopEditingBackground(target);
  KrObjectHandle card(model->clone(true, false, target));
  if (!card.isValid()) return;
  NameObject(context, card.getObject(), name);
  if (card.isValid()) KrInterfaceSetItToLongId(context, card.getObject());
}

void KrInterfaceExecCreateControl(KrExecContext &context, __KrString *name, uint32_t kind, KrObject *container,
                                  bool invisible) {
  // A menu goes into the menubar group when there is one, whatever container was passed. Without
  // such a group it goes where any other control would.
  if (kind == kKrCreateKindMenu) {
    if (KrGroup *menubar = KrTheStackListHooks.get_menubar_group()) container = menubar;
  }
  if (ModifiableStack(context, StackOfContainer(container)) == nullptr) return;
  const uint32_t which = TemplateForKind(kind);
  auto *model = static_cast<KrControl *>(KrInterfaceGetTemplate(which));
  if (model == nullptr) return;
  const bool was_visible = model->getFlag(kKrObjectFlagVisible);
  if (invisible) model->setFlag(false, kKrObjectFlagVisible);
  // The container is lent to the template as its parent so that the copy is attached there. Parent
  // and visible flag are both put back below.
  model->setParent(container);
  KrControl *made = KrInterfaceCloneAttached(model, kKrPlacementCentre, false);
  // A script the new control ran may have reset the template.
  if (KrInterfaceGetTemplate(which) == model) {
    model->setParent(nullptr);
    model->setFlag(was_visible, kKrObjectFlagVisible);
  }
  if (made == nullptr) return;
  if (kind == kKrCreateKindMenu) {
    // Clearing all bits outside the constant and then setting those in it makes the flags word
    // equal to it. With a constant of 0101, flags of 0110 become 0100 and then 0101.
    made->setFlag(false, ~kMenuButtonFlags);
    made->setFlag(true, kMenuButtonFlags);
  }
  FinishControl(context, made, name);
}

void KrInterfaceExecCreateWidget(KrExecContext &context, __KrString *name, __KrString *, KrObject *container,
                                 bool invisible) {
  KrStack *stack = ModifiableStack(context, StackOfContainer(container));
  if (stack == nullptr) return;
  // A widget starts from a new object and not from a template, so the flag and parent set below
  // need no restoring.
  auto *widget = new (std::nothrow) KrWidget;
  if (widget == nullptr) {
    context.dropErrorAndFail();
    return;
  }
  if (invisible) widget->setFlag(false, kKrObjectFlagVisible);
  // With no container the widget goes on the current card of the default stack.
  widget->setParent(container != nullptr ? container : stack->getCurrentCard());
  KrObjectHandleOf<KrControl> held(widget);
  if (!widget->attach(kKrPlacementCentre, false)) {
    // A widget that was not attached has no owner yet, so it is freed here.
    delete widget;
    return;
  }
  if (held.isValid()) FinishControl(context, held.getObject(), name);
}
