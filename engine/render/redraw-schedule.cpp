// The repaint pass the main loop runs once per pass when a redraw was
// requested: every open stack, back to front, repaints what is dirty. A
// stack whose window waits to be shown again is handled alone and the pass
// starts over, so that it sees the window order that showing makes.
#include <new>
#include <vector>

#include "engine/objects/stack-list.h"
#include "engine/objects/stack.h"
#include "engine/render/screen-lock.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"

namespace {

// The open stacks back first, held so that a stack closed or deleted by
// another one's repaint is passed over.
bool OpenStacksBackFirst(std::vector<KrObjectHandleOf<KrStack>> &r_stacks) {
  KrStackListNode *front = KrOpenStacks.getFirstNode();
  if (front == nullptr) return true;
  try {
    r_stacks.reserve(KrOpenStacks.getCount());
    KrStackListNode *node = front;
    do {
      node = node->previous();
      r_stacks.emplace_back(node->getStack());
    } while (node != front);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

}  // namespace

void KrRedrawUpdateScreen() {
  if (KrScreenLockCount != 0 || !KrUpdatePending || KrUpdatesDisabled) return;
  std::vector<KrObjectHandleOf<KrStack>> stacks;
  // Without memory for the list the update stays pending for a later pass.
  if (!OpenStacksBackFirst(stacks)) return;
  for (KrObjectHandleOf<KrStack> &held : stacks) {
    KrStack *stack = held.getObject();
    if (stack == nullptr || !KrOpenStacks.contains(stack)) continue;
    if (stack->hasDeferredWindowUpdate()) {
      stack->applyDeferredWindowUpdate();
      // The nested pass walks every stack again and clears the pending
      // flag; this one leaves the rest to it.
      if (KrScreenLockCount == 0 && KrUpdatePending && !KrUpdatesDisabled) {
        KrPendingUpdates |= kKrPendingUpdateRedraw;
        KrRunPendingUpdates(kKrPendingUpdateRedraw);
      }
      return;
    }
    stack->applyPendingUpdates();
  }
  KrUpdatePending = false;
}
