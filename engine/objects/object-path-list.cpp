// Collecting the message path of an object, behaviours included.
#include "engine/objects/object-path-list.h"

#include <new>

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/object.h"
#include "engine/objects/script-lists.h"
#include "engine/objects/stack.h"
#include "engine/runtime/interface.h"
#include "foundation/memory.h"

// Frees the array only; the objects in it are not owned by the list.
KrObjectPathList::~KrObjectPathList() { KrMemoryDeleteArray(m_objects); }

bool KrObjectPathList::contains(KrObject *object) const {
  for (uint32_t index = 0; index < m_count; ++index)
    if (m_objects[index] == object) return true;
  return false;
}

bool KrObjectPathList::add(KrObject *object) {
  // A duplicate is a success and keeps its first place, so callers may add freely.
  if (contains(object)) return true;
  // Capacity starts at 16 and doubles when full. It grows before the script is parsed, and the
  // parse result is ignored, so an object whose script does not compile is still listed.
  if (m_count == m_capacity && !KrMemoryResizeArray(m_capacity == 0 ? 16 : m_capacity * 2, m_objects, m_capacity))
    return false;
  (void)object->parseScript(false, false);
  m_objects[m_count++] = object;
  return true;
}

// Behaviours follow directly after the object that uses them.
bool KrObjectPathList::addWithBehaviours(KrObject *object) {
  if (!add(object)) return false;
  for (KrParentScriptUse *use = object->getParentScriptUse(); use != nullptr; use = use->getNext()) {
    KrObject *behaviour = use->getBehaviourObject();
    if (behaviour == nullptr) break;
    if (!add(behaviour)) return false;
  }
  return true;
}

namespace {

// The entries of a front or back script ring that are not marked removed.
bool AddRing(KrObjectPathList &list, KrScriptListNode *ring) {
  if (ring == nullptr) return true;
  KrScriptListNode *node = ring;
  // The ring is circular, so the first node is handled before the test that ends the walk on
  // coming back to it.
  do {
    if (node->marked == 0 && !list.addWithBehaviours(node->object)) return false;
    node = node->next;
  } while (node != ring);
  return true;
}

// The order of these steps is the order of the path. A stack in use that already came up as an
// owner keeps that earlier place, because add passes over duplicates.
bool Collect(KrObjectPathList &list, KrObject *object) {
  if (!AddRing(list, KrFrontScripts)) return false;
  for (KrObject *step = object; step != nullptr; step = step->getParent())
    if (!list.addWithBehaviours(step)) return false;
  if (!AddRing(list, KrBackScripts)) return false;
  for (uint32_t index = 0; index < KrStacksInUseCount; ++index) {
    KrObject *stack = KrStacksInUse[index];
    if (stack != object && !list.addWithBehaviours(stack)) return false;
  }
  return true;
}

}  // namespace

// A list that fails halfway is deleted whole; a complete one passes to the caller, who must delete
// it.
bool KrObjectCollectMessagePath(KrObject *object, KrObjectPathList *&r_list) {
  r_list = new (std::nothrow) KrObjectPathList;
  if (r_list == nullptr) return KrErrorThrowOutOfMemory();
  if (Collect(*r_list, object)) return true;
  delete r_list;
  r_list = nullptr;
  return false;
}
