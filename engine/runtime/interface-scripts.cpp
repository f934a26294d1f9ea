// The front and back scripts: objects whose scripts see messages before (or
// after) the message path. A node removed while a message runs is only
// marked; the purge after each main-loop pass unlinks it.
#include "engine/runtime/interface.h"
#include "foundation/memory.h"

// Keeps two circular, doubly linked lists of objects and offers a message to the front one, node
// by node, until an object settles it. Each head points at the oldest node, or is null for an
// empty list, and the head's previous is the newest. Removal happens in two steps, a mark and a
// later purge, because a walk may still be standing on the node.
KrScriptListNode *KrFrontScripts = nullptr;
KrScriptListNode *KrBackScripts = nullptr;

bool KrScriptListAppend(KrScriptListNode *&x_list, KrObject *object) {
  KrScriptListNode *node;
  if (!KrMemoryNew(node)) return false;
  node->object = object;
  if (x_list == nullptr) {
    node->next = node->previous = node;
    x_list = node;
  } else {
    node->next = x_list;
    node->previous = x_list->previous;
    x_list->previous->next = node;
    x_list->previous = node;
  }
  return true;
}

bool KrScriptListRemoveMarked(KrScriptListNode *&x_list) {
  if (x_list == nullptr) return false;
  KrScriptListNode *node = x_list;
  // Coming back to the head means one full turn without a marked node.
  while (node->marked == 0) {
    node = node->next;
    if (node == x_list) return false;
  }
  if (node->next == node) {
    x_list = nullptr;
  } else {
    node->previous->next = node->next;
    node->next->previous = node->previous;
    if (x_list == node) x_list = node->next;
  }
  KrMemoryDelete(node);
  return true;
}

void KrFrontBackScriptsPurge() {
  // Each call removes at most one node, so it repeats until none is marked.
  while (KrScriptListRemoveMarked(KrBackScripts)) {
  }
  while (KrScriptListRemoveMarked(KrFrontScripts)) {
  }
}

KrExecStatus KrFrontScriptsHandle(uint32_t kind, __KrName *message, KrParameter *parameters) {
  if (KrFrontScripts == nullptr || KrTheInterfaceServices == nullptr) return kKrExecStatusNotHandled;
  const uint8_t active = KrMessagePathCardActive;
  bool passed = false;
  KrScriptListNode *node = KrFrontScripts;
  do {
    if (node->marked == 0) {
      KrMessagePathCardActive = KrMessagePathCard.isValid();
      KrExecStatus status = KrTheInterfaceServices->handleMessage(node->object, kind, message, parameters);
      KrMessagePathCardActive = active;
      // A pass is remembered, so that a later script that does not handle the message cannot hide
      // it; other statuses end the walk at once.
      if (status == kKrExecStatusPass)
        passed = true;
      else if (status != kKrExecStatusNotHandled)
        return status;
    }
    // Read after the handler has run, so the purge must not free this node during the walk.
    node = node->next;
  } while (node != KrFrontScripts);
  return passed ? kKrExecStatusPass : kKrExecStatusNotHandled;
}
