// Stacks coming and going: deletion and the references a deleted stack
// leaves, queueing main stacks for the main loop to delete, copies made by
// the new-stack command and the substacks property, and the placing of a pasted
// stack.
#include <utility>

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Goes once round a circular ring from the given node and stops at the first object that refuses.
// An empty ring, passed as null, counts as deletable.
template <typename T>
bool AllDeletable(T *ring, bool check) {
  T *object = ring;
  if (object == nullptr) return true;
  do {
    if (!object->isDeletable(check)) return false;
    object = static_cast<T *>(object->nextNode());
  } while (object != ring);
  return true;
}

// The next node is read after the object's own removeReferences, so that call must leave the
// object linked in its ring. A stack's does not, as it goes through leaveOwner, so this is not for
// rings of substacks.
template <typename T>
void RemoveAllReferences(T *ring) {
  T *object = ring;
  if (object == nullptr) return;
  do {
    object->removeReferences();
    object = static_cast<T *>(object->nextNode());
  } while (object != ring);
}

// The stacks in use as libraries drop every mention of the stack.
void LeaveStacksInUse(KrStack *stack) {
  // Compacts the array in place and keeps the order: kept never runs ahead of index, so only
  // entries already read are overwritten. With A, S, B, S and S leaving, A and B move to the front
  // and the count becomes 2.
  uint16_t kept = 0;
  for (uint16_t index = 0; index < KrStacksInUseCount; ++index)
    if (KrStacksInUse[index] != stack) KrStacksInUse[kept++] = KrStacksInUse[index];
  KrStacksInUseCount = kept;
}

// The main stack or substack of the name, as a text.
KrStack *FindOpenStack(__KrString *text) {
  // A name that cannot be made counts as not found, and its error is cleared so that the caller
  // can carry on.
  if (KrTheDispatcher == nullptr) return nullptr;
  KrAutoValue<__KrName> name;
  if (!KrNameCreate(text, name.out())) {
    KrErrorReset();
    return nullptr;
  }
  return KrTheDispatcher->findStackByName(name.get());
}

// Main stacks join the root's ring under the first main stack.
void AddMainStack(KrStack *stack) {
  KrDispatch *root = KrTheDispatcher;
  if (root == nullptr) return;
  // Read before the new stack joins, so that the first stack of an empty root gets the root itself
  // as its parent.
  KrStack *home = root->getStacks();
  stack->setParent(home != nullptr ? static_cast<KrObject *>(home) : root);
  root->addStack(stack);
}

}  // namespace

// Substacks answer through their own isDeletable, so one that is running a handler, at whatever
// depth, holds back the whole tree.
bool KrStack::childrenDeletable(bool check) {
  return AllDeletable(m_cards, check) && AllDeletable(m_controls, check) && AllDeletable(m_substacks, check);
}

// A stack already going refuses too, so that a handler of its deletion
// cannot take it down a second time.
bool KrStack::isDeletable(bool check) {
  KrDispatch *root = KrTheDispatcher;
  // The check argument only decides whether the can't-delete flag counts; the other conditions
  // refuse whatever its value.
  const bool refused = !hasLiveParent() || m_running_handlers != 0 || (check && getFlag(kKrStackFlagCantDelete)) ||
                       isHomeStack() || m_edited_background != nullptr || isBeingDeleted() ||
                       (root != nullptr && root->getMenuStack() == this) || KrMenuOwner.getObject() == this;
  if (refused) return refuseDeletion();
  return childrenDeletable(check);
}

// Takes the substacks down first, each from the head of the ring. If one refuses midway, those
// before it are already gone and this stack stays. The substacks are queued for deletion here, but
// queueing this stack is left to the caller.
bool KrStack::deleteObject(bool undoable) {
  if (!isDeletable(true)) return false;
  while (KrStack *stack = m_substacks) {
    if (!stack->deleteObject(undoable)) return false;
    removeSubstack(stack);
    stack->queueForDeletion(false);
  }
  return deleteStack();
}

bool KrStack::deleteStack() {
  if (KrModeHasLocalWindows()) KrTheScreen->ungrabPointer();
  KrDispatch *root = KrTheDispatcher;
  // isDeletable refuses the menu stack, but setSubstacks comes here without asking it, so the
  // root's reference is cleared here as well.
  if (root != nullptr && root->getMenuStack() == this) root->clearMenuStack();
  // Set before the close and the message below, both of which come while the stack is still whole,
  // so that a nested delete finds it already going.
  setExtraFlag(true, kKrStackStateBeingDeleted);
  KrObjectHandle self(this);
  if (isOpen()) {
    setFlag(true, kKrStackFlagDestroyWindow);
    close();
  }
  // The message goes to the current card, or to the first card when there is none; a stack without
  // cards sends nothing.
  KrCard *card = shownCard();
  if (card == nullptr) card = m_cards;
  if (card != nullptr) card->message(KrNameDeleteStack, nullptr, true, false, false);
  // The handler may have destroyed the stack. In that case no member may be touched any more, and
  // the deletion counts as done.
  if (!self.isValid()) return true;
  if (m_window != nullptr && !getExtraFlag(kKrStackStateWindowAdopted))
    KrTheScreen->destroyWindow(m_window);
  m_window = nullptr;
  removeReferences();
  return true;
}

// The contents drop their references first, while the stack is still in its owner's ring. The menu
// users must be told before freeMenuUsers lets go of the list, and the base class comes last.
void KrStack::removeReferences() {
  RemoveAllReferences(m_controls);
  RemoveAllReferences(m_audio_clips);
  RemoveAllReferences(m_video_clips);
  RemoveAllReferences(m_cards);
  leaveOwner();
  forgetEngineReferences();
  if ((m_stack_flags & kKrStackFlagsHoldsBehaviours) != 0) KrParentScriptUnbindStack(this);
  for (uint16_t index = 0; index < m_menu_user_count; ++index)
    if (KrObject *user = m_menu_users[index].getObject()) user->removeStackReference(this);
  freeMenuUsers();
  LeaveStacksInUse(this);
  KrObject::removeReferences();
}

// Out of the ring that holds the stack: the main stack's substacks, else the
// root's main stacks or panel stacks. A main stack left without substacks
// lets its realised resources go.
void KrStack::leaveOwner() {
  KrObject *parent = getParent();
  if (!isMainStack()) {
    KrStack *main = static_cast<KrStack *>(parent);
    main->removeSubstack(this);
    if (main->m_substacks == nullptr && (main->m_stack_flags & kKrStackFlagsRealised) != 0)
      main->unrealizeResources(true);
    return;
  }
  KrDispatch *root = KrTheDispatcher;
  if (root == nullptr) return;
  if (root->isMainStack(this))
    root->removeStack(this);
  else if (root->isPanelStack(this))
    root->removePanelStack(this);
}

// Asked of any stack, it judges the main stack: that one is queued only if it is closed, is not
// the home stack, carries the destroy flag and has no open substack.
void KrStack::checkDestroy() {
  KrDispatch *root = KrTheDispatcher;
  KrStack *main = getMainStack();
  if (root == nullptr || !root->isMainStack(main)) return;
  if (main->isOpen() || main->isHomeStack() || !main->getFlag(kKrStackFlagDestroyStack)) return;
  if (KrStack *stack = main->m_substacks) {
    do {
      if (stack->isOpen()) return;
      stack = static_cast<KrStack *>(stack->nextNode());
    } while (stack != main->m_substacks);
  }
  // Removing before adding keeps a stack from being queued twice. If adding fails, it is simply
  // not queued.
  KrStacksToDestroy.remove(main);
  if (!KrStacksToDestroy.add(main)) KrErrorReset();
}

// The sums are done in 32 bits and clamped at the end, so they cannot wrap. With a base at x 100
// and 400 wide, a stack 200 wide and offset 0 lands at 100 + 200 / 2 = 200; a stack wider than the
// base starts to the left of it. Without another default stack the place is unchanged.
void KrStack::centreOnDefaultStack(int16_t offset) {
  KrStack *base = KrDefaultStack.getObject();
  if (base == nullptr || base == this) return;
  const KrRectangle around = base->getRectangle();
  const int32_t x = around.x + (int32_t(around.width) - int32_t(m_rectangle.width)) / 2 + offset;
  const int32_t y = around.y + (int32_t(around.height) - int32_t(m_rectangle.height)) / 2 + offset;
  m_rectangle.x = int16_t(x < INT16_MIN ? INT16_MIN : x > INT16_MAX ? INT16_MAX : x);
  m_rectangle.y = int16_t(y < INT16_MIN ? INT16_MIN : y > INT16_MAX ? INT16_MAX : y);
}

KrStack *KrStack::cloneAsNewStack() {
  KrStack *copy = KrTheModeHooks.copyStack(this);
  if (copy == nullptr) {
    KrErrorThrowOutOfMemory();
    return nullptr;
  }
  AddMainStack(copy);
  copy->centreOnDefaultStack(kKrNewStackOffset);
  // The new-stack handler may delete the copy, so the result is read back through the handle and
  // is null in that case.
  KrObjectHandleOf<KrStack> held(copy);
  copy->message(KrNameNewStack, nullptr, true, false, false);
  return held.getObject();
}

void KrStack::placePasted() {
  if (KrTheDispatcher == nullptr) return;
  // The lookup comes before the stack joins the root, where it could otherwise find itself by its
  // own name.
  if (KrTheDispatcher->findStackByName(m_name) != nullptr) {
    KrAutoValue<__KrString> base(KrValueRetain(KrNameIsEmpty(m_name) ? KrSTR("Unnamed") : KrNameGetString(m_name)));
    // Tries "Copy of X", then "Copy (2) of X", "Copy (3) of X" and so on, each built from the
    // first name, until one is free. If a name cannot be made, the stack keeps the one it has.
    for (uint32_t copy = 1;; ++copy) {
      KrAutoValue<__KrString> text;
      const bool made = copy == 1 ? KrStringFormat(text.out(), "Copy of %@", base.get())
                                  : KrStringFormat(text.out(), "Copy (%u) of %@", copy, base.get());
      KrAutoValue<__KrName> name;
      if (!made || !KrNameCreate(text.get(), name.out())) {
        KrErrorReset();
        break;
      }
      if (KrTheDispatcher->findStackByName(name.get()) == nullptr) {
        setName(name.get());
        break;
      }
    }
  }
  AddMainStack(this);
  centreOnDefaultStack(0);
  open();
}

// Rebuilds the ring in the order of the lines. With substacks A and B and the text "B", "C", B is
// kept, an open stack C is copied in and A is deleted. A name not found does not stop the rest;
// the call then returns false and reports the last such name.
bool KrStack::setSubstacks(__KrString *names) {
  KrStack *set_aside = m_substacks;
  const bool had_substacks = set_aside != nullptr;
  m_substacks = nullptr;
  KrAutoValue<__KrString> missing;

  const uint32_t length = KrStringGetLength(names);
  for (uint32_t start = 0; start < length;) {
    uint32_t end;
    if (!KrStringFirstIndexOfChar(names, '\n', start, kKrStringOptionCompareExact, end)) end = length;
    KrAutoValue<__KrString> line;
    if (end > start && !KrStringCopySubstring(names, KrRange{start, end - start}, line.out())) {
      KrErrorReset();
      break;
    }
    // Steps over the newline. After the last line, where end is the length, this passes the length
    // and ends the loop. An empty line leaves no text and is skipped.
    start = end + 1;
    if (!line) continue;

    KrStack *kept = nullptr;
    if (KrStack *stack = set_aside) {
      do {
        if (KrStringIsEqualTo(KrNameGetString(stack->getName()), line.get(), kKrStringOptionCompareCaseless))
          kept = stack;
        stack = static_cast<KrStack *>(stack->nextNode());
      } while (kept == nullptr && stack != set_aside);
    }
    if (kept != nullptr) {
      // Out of the set-aside ring, the stack escapes the deletion below. A second line with the
      // same name no longer finds it there and goes on to the open stacks.
      kept->removeFrom(set_aside);
      kept->appendTo(m_substacks);
      continue;
    }
    KrStack *found = FindOpenStack(line.get());
    if (found == nullptr) {
      missing.reset(KrValueRetain(line.get()));
      continue;
    }
    // The copy hears which main stack it came from: a substack's main
    // stack, else the stack itself.
    KrAutoValue<__KrName> old_main(KrValueRetain(found->getMainStack()->getName()));
    KrStack *copy = KrTheModeHooks.copyStack(found);
    if (copy == nullptr) {
      KrErrorReset();
      continue;
    }
    appendSubstack(copy);
    copy->messageWithTwoStrings(KrNameMainStackChanged, KrNameGetString(old_main.get()), KrNameGetString(m_name));
  }

  while (KrStack *stack = set_aside) {
    stack->removeFrom(set_aside);
    // Out of every ring, the stack is taken down and waits for deletion.
    stack->setParent(this);
    // deleteStack ends in leaveOwner, which takes the stack out of its parent's substacks, so it
    // has to be linked there first.
    stack->appendTo(m_substacks);
    stack->deleteStack();
    removeSubstack(stack);
    stack->queueForDeletion(false);
  }
  if (!had_substacks && m_substacks != nullptr) realizeResources(false);
  if (had_substacks && m_substacks == nullptr) unrealizeResources(true);
  KrRedrawAllStacks();

  if (!missing) return true;
  if (KrExecErrors != nullptr) KrExecErrors->addWithValue(kKrExecErrorSubstackNotFound, 0, 0, missing.get());
  return false;
}
