// Deleting objects and runs of their text, and copying objects into a
// destination (cut moves only audio and video clips there).
#include <vector>

#include "engine/exec/interface-objects-private.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack-list.h"
#include "engine/runtime/interface.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "foundation/string.h"

namespace {

// The kinds copy and cut put into a stack, a card or a group.
bool IsControlKind(uint32_t type) { return type == kKrObjectTypeGroup || KrObjectTypeIsControl(type); }

// Clips and cards fit only a stack. Passing this test does not mean the kind can be copied: a
// magnifier passes for a stack, but CopyOrCut refuses it later.
bool FitsDestination(uint32_t source, uint32_t destination) {
  if (IsControlKind(source))
    return destination == kKrObjectTypeStack || destination == kKrObjectTypeCard ||
           destination == kKrObjectTypeGroup;
  return destination == kKrObjectTypeStack;
}

// The object must not be null; the result can be, and callers test it.
KrStack *StackOf(KrObject *object) {
  if (object->getType() == kKrObjectTypeStack) return static_cast<KrStack *>(object);
  return object->getStack();
}

// The deleted text of a button: the characters from start to finish.
void DeleteButtonText(KrExecContext &context, const KrObjectRangeRef &range, KrObject *button) {
  KrAutoValue<__KrString> text, edited;
  if (!button->getStringProp(context, range.part, kKrPropertyText, false, text.out())) return;
  const uint32_t length = KrStringGetLength(text.get());
  // Both ends are clamped to the text. With 5 characters, 3 to 9 becomes 3 to 5 and removes two,
  // while 7 to 9 becomes 5 to 5 and returns without setting the property.
  const uint32_t start = range.start < length ? range.start : length;
  const uint32_t finish = range.finish < length ? range.finish : length;
  if (finish <= start) return;
  if (!KrStringMutableCopy(text.get(), edited.out()) || !KrStringRemove(edited.get(), {start, finish - start})) {
    context.dropErrorAndFail();
    return;
  }
  button->setStringProp(context, range.part, kKrPropertyText, false, edited.get());
}

// A clip into the destination's stack: cut takes it out of its own stack,
// copy makes a new one.
template <typename Clip>
KrObject *MoveClip(Clip *clip, KrStack *destination, bool cut, void (KrStack::*remove)(Clip *),
                   KrExecStatus (KrStack::*append)(Clip *)) {
  // A cut moves the same object, so it must leave its old stack before it is appended to the new
  // one. A clip without a stack is just appended.
  KrStack *source = clip->getStack();
  Clip *moved = clip;
  if (cut) {
    if (source != nullptr) (source->*remove)(clip);
  } else {
    moved = new (std::nothrow) Clip(*clip);
    if (moved == nullptr) return nullptr;
  }
  // The handle is taken before the append, so null is returned if the clip does not survive it.
  KrObjectHandle held(moved);
  (destination->*append)(moved);
  return held.getObject();
}

KrObject *CopyControl(KrControl *source, KrObject *destination) {
  // The source is lent to the destination as its child while it is cloned, then given back. The
  // old parent is held by a handle because it may be gone by the time it is needed.
  KrObjectHandle parent(source->getParent());
  // Parent and stack must be read before setParent changes them. A control with no live parent
  // counts as coming from the default stack.
  const bool had_parent = source->hasLiveParent();
  KrStack *source_stack = had_parent ? source->getStack() : KrDefaultStack.getObject();
  source->setParent(destination);
  KrRedrawLockScreen();
  KrObjectHandleOf<KrControl> copy(KrInterfaceCloneAttached(source, kKrPlacementNone, false));
  if (copy.isValid()) {
    // Card data is collapsed when the copy ends up in another stack than its source, or when the
    // source had no live parent.
    if (!had_parent || (source_stack != nullptr && source_stack != destination->getStack()))
      copy->collapseCardData(source_stack);
    copy->layerRedrawAll();
  }
  KrRedrawUnlockScreen();
  source->setParent(parent.getObject());
  return copy.getObject();
}

void CopyOrCut(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count,
               const KrObjectPartRef &destination, bool cut) {
  KrObject *target = destination.getObject();
  if (target == nullptr) return;
  // All sources are checked before any is copied, so one misfit stops the command with nothing
  // changed. Objects that no longer exist are skipped in both passes.
  for (uint32_t index = 0; index < count; ++index) {
    KrObject *source = objects[index].getObject();
    if (source != nullptr && !FitsDestination(source->getType(), target->getType())) {
      context.throwError(kKrExecErrorCopyDestination);
      return;
    }
  }
  KrObjectHandle into(target);
  KrObjectHandle last;
  for (uint32_t index = 0; index < count && into.isValid(); ++index) {
    KrObject *source = objects[index].getObject();
    if (source == nullptr) continue;
    KrStack *source_stack = StackOf(source);
    // A source in a locked stack is skipped with a note in the result, and the remaining objects
    // are still handled.
    if (source_stack != nullptr && !source_stack->isUnlocked()) {
      context.setTheResultToCString("can't cut object (stack is password protected)");
      continue;
    }
    KrObject *into_object = into.getObject();
    KrStack *into_stack = StackOf(into_object);
    const uint32_t type = source->getType();
    if (type == kKrObjectTypeAudioClip) {
      if (into_stack != nullptr)
        last.setObject(MoveClip(static_cast<KrAudioClip *>(source), into_stack, cut, &KrStack::removeAudioClip,
                                &KrStack::appendAudioClip));
    } else if (type == kKrObjectTypeVideoClip) {
      if (into_stack != nullptr)
        last.setObject(MoveClip(static_cast<KrVideoClip *>(source), into_stack, cut, &KrStack::removeVideoClip,
                                &KrStack::appendVideoClip));
    } else if (type == kKrObjectTypeCard) {
      if (cut) continue;
      // The card is cloned into the default stack, so the destination stands in for it. The keeper
      // lives for this one card only.
      KrInterfaceDefaultStackKeeper keeper;
      KrDefaultStack.setObject(into_stack);
      KrInterfaceStopEditingBackground(into_stack);
      last.setObject(static_cast<KrCard *>(source)->clone(true, true, nullptr));
    } else if (IsControlKind(type) && type != kKrObjectTypeMagnifier) {
      // A stack takes controls on its current card, from here on.
      if (into_object->getType() == kKrObjectTypeStack) {
        KrCard *card = static_cast<KrStack *>(into_object)->getCurrentCard();
        if (card == nullptr) continue;
        // Later controls go to this same card even if the stack changes cards meanwhile. Clips and
        // cards that follow still reach the stack through StackOf.
        into.setObject(card);
        into_object = card;
      }
      if (cut) continue;
      last.setObject(CopyControl(static_cast<KrControl *>(source), into_object));
    } else {
      context.throwError(kKrExecErrorCopySource);
      return;
    }
  }
  // Of several copies, it names the last one made. It is left alone when nothing was copied, when
  // that copy is gone, or when an error ended the loop early.
  if (last.isValid()) KrInterfaceSetItToLongId(context, last.getObject());
}

}  // namespace

// Tries the active field, then the image being painted, then the selected objects. The first that
// applies ends the search: an active field does so even when it has no text to delete.
void KrInterfaceExecDeleteSelection(KrExecContext &context) {
  KrObject *active = KrActiveField.get();
  if (active != nullptr && active->getType() == kKrObjectTypeField) {
    auto *field = static_cast<KrField *>(active);
    KrRedrawScreenLock lock;
    if (field->deleteSelection(false)) field->noteChange(kKrPropertyText);
    return;
  }
  // The selected pixels of an image being painted.
  KrObject *painted = KrEditedImage.get();
  if (painted != nullptr && painted->getType() == kKrObjectTypeImage &&
      static_cast<KrImage *>(painted)->getEditableRep() != nullptr) {
    static_cast<KrImage *>(painted)->deleteSelection();
    return;
  }
  // A false result alone is not an error, as it may mean nothing was selected. The status changes
  // only if errors were recorded too.
  if (!KrTheSelection.deleteSelection() && KrExecErrors != nullptr && KrExecErrors->getCount() != 0)
    context.setStatus(kKrExecStatusError);
}

void KrInterfaceExecDeleteObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count) {
  for (uint32_t index = 0; index < count; ++index) {
    // An earlier deletion may have taken this one with it.
    KrObject *object = objects[index].getObject();
    // The first refusal ends the command and earlier deletions stand. If the second of three is
    // refused, the first is gone and the third is kept.
    if (object != nullptr && !KrObjectsDeleteObject(object)) {
      context.throwError(kKrExecErrorDeleteRefused);
      return;
    }
  }
}

void KrInterfaceExecDeleteObjectChunks(KrExecContext &context, const KrObjectRangeRef *chunks, uint32_t count) {
  // Each range applies to the text as earlier deletions left it. In 8 characters, removing 5 to 8
  // and then 0 to 3 leaves the middle two; the caller's order therefore matters when ranges share
  // an object.
  for (uint32_t index = 0; index < count && context.getStatus() != kKrExecStatusError; ++index) {
    KrObject *object = chunks[index].object.getObject();
    if (object == nullptr) continue;
    // Button ranges are clamped in DeleteButtonText, while for fields an empty or reversed range
    // is filtered out here. Objects of other kinds are passed over without an error.
    if (object->getType() == kKrObjectTypeButton) {
      DeleteButtonText(context, chunks[index], object);
    } else if (object->getType() == kKrObjectTypeField && chunks[index].start < chunks[index].finish) {
      static_cast<KrField *>(object)->replaceRange(context, chunks[index].part, chunks[index].start,
                                                   chunks[index].finish, kKrEmptyString);
    }
  }
}

void KrInterfaceExecCopyObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count,
                                const KrObjectPartRef &destination) {
  CopyOrCut(context, objects, count, destination, false);
}

void KrInterfaceExecCutObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count,
                               const KrObjectPartRef &destination) {
  CopyOrCut(context, objects, count, destination, true);
}
