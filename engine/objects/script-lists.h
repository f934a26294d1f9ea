// The front and back scripts: objects whose scripts hear messages before the
// message path (front) or after it (back). Both are circular lists whose
// nodes are only marked while a message runs, and unlinked by the purge at
// the end of each main-loop pass.
#pragma once

#include <cstdint>

#include "engine/runtime/exec-status.h"
#include "foundation/foundation.h"

class KrObject;
class KrParameter;

struct KrScriptListNode {
  KrScriptListNode *next;
  KrScriptListNode *previous;
  KrObject *object;
  uint8_t marked;
};
extern KrScriptListNode *KrFrontScripts;
extern KrScriptListNode *KrBackScripts;

// Adds the object at the end of the list.
bool KrScriptListAppend(KrScriptListNode *&x_list, KrObject *object);
// Marks the object's node of the list removed.
void KrScriptListMarkRemoved(KrObject *object, KrScriptListNode *list);
// Unlinks and frees the first marked node; false when there is none.
bool KrScriptListRemoveMarked(KrScriptListNode *&x_list);
// Unlinks every marked node of both lists; the free lets go of every node.
void KrFrontBackScriptsPurge();
void KrFrontBackScriptsFree();

// Offers the message to each front script in turn: the first answer other
// than passed or not handled ends the walk; else passed when any passed.
KrExecStatus KrFrontScriptsHandle(uint32_t kind, __KrName *message, KrParameter *parameters);
