// The front and back script lists, and the front scripts' turn at a message
// before its target's message path.
#include "engine/objects/script-lists.h"

#include "engine/objects/object.h"
#include "engine/runtime/interface.h"
#include "foundation/memory.h"

// Keeps two circular, doubly linked lists of objects and runs messages through the front one.
// Removal takes two steps: marking leaves the links whole, so a walk in KrFrontScriptsHandle can
// go on, and the purge later unlinks and frees. The purge must not run while a handler called from
// that walk is active, since the walk still needs its node.
KrScriptListNode *KrFrontScripts = nullptr;
KrScriptListNode *KrBackScripts = nullptr;

namespace {

// Every node goes, marked or not.
void FreeList(KrScriptListNode *&x_list) {
  while (x_list != nullptr) {
    // Marking the head makes the removal below take it at once and move the head on.
    x_list->marked = 1;
    KrScriptListRemoveMarked(x_list);
  }
}

}  // namespace

bool KrScriptListAppend(KrScriptListNode *&x_list, KrObject *object) {
  KrScriptListNode *node;
  if (!KrMemoryNew(node)) return false;
  node->object = object;
  if (x_list == nullptr) {
    node->next = node->previous = node;
    x_list = node;
  } else {
    node->next = x_list;
    // Read before the head's link changes: adding C to A, B puts C between B and A.
    node->previous = x_list->previous;
    x_list->previous->next = node;
    x_list->previous = node;
  }
  return true;
}

void KrScriptListMarkRemoved(KrObject *object, KrScriptListNode *list) {
  if (list == nullptr) return;
  KrScriptListNode *node = list;
  do {
    // The walk doesn't stop at a match, so an object appended twice has both nodes marked.
    if (node->object == object) node->marked = 1;
    node = node->next;
  } while (node != list);
}

bool KrScriptListRemoveMarked(KrScriptListNode *&x_list) {
  if (x_list == nullptr) return false;
  KrScriptListNode *node = x_list;
  while (node->marked == 0) {
    node = node->next;
    if (node == x_list) return false;
  }
  if (node->next == node) {
    x_list = nullptr;
  } else {
    node->previous->next = node->next;
    node->next->previous = node->previous;
    // The head must move before its node is freed.
    if (x_list == node) x_list = node->next;
  }
  KrMemoryDelete(node);
  return true;
}

void KrFrontBackScriptsPurge() {
  while (KrScriptListRemoveMarked(KrBackScripts)) {
  }
  while (KrScriptListRemoveMarked(KrFrontScripts)) {
  }
}

void KrFrontBackScriptsFree() {
  FreeList(KrFrontScripts);
  FreeList(KrBackScripts);
}

KrExecStatus KrFrontScriptsHandle(uint32_t kind, __KrName *message, KrParameter *parameters) {
  if (KrFrontScripts == nullptr) return kKrExecStatusNotHandled;
  const uint8_t active = KrMessagePathCardActive;
  bool passed = false;
  KrScriptListNode *node = KrFrontScripts;
  do {
    // Tested at each step, so a script removed by an earlier one is skipped.
    if (node->marked == 0) {
      // Worked out again for each script, as the one before may have changed the card.
      KrMessagePathCardActive = KrMessagePathCard.isValid();
      KrExecStatus status = node->object->handleMessage(kind, message, parameters, nullptr);
      KrMessagePathCardActive = active;
      if (status == kKrExecStatusPass)
        passed = true;
      else if (status != kKrExecStatusNotHandled)
        return status;
    }
    node = node->next;
  } while (node != KrFrontScripts);
  return passed ? kKrExecStatusPass : kKrExecStatusNotHandled;
}
