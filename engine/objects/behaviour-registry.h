// Behaviours: an object may use the script of a button, or of a whole stack,
// as if it were its own. A behaviour is named by a button id and a stack
// name, so it can be named before its stack is loaded; the registry keeps one
// reference per distinct {id, stack name} in a hashed table, and each object
// holds a use of it. When the behaviour object has a behaviour of its own,
// the use carries a chain of further uses, one per step, each still on
// behalf of the first object, so that every behaviour in the chain keeps
// that object's own copies of its script locals.
#pragma once

#include <cstdint>

#include "engine/objects/object-handle.h"
#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

class KrObject;
class KrStack;
class KrVariable;
class KrParentScriptUse;
struct KrParentScriptTable;

// One behaviour reference: in the registry exactly while it has uses.
class KrParentScript {
 public:
  KrParentScript(const KrParentScript &) = delete;
  KrParentScript &operator=(const KrParentScript &) = delete;

  // The object the reference is bound to, or null while unresolved.
  KrObject *getObject() const { return m_object.getObject(); }
  // The button id; 0 names the stack itself.
  uint32_t getId() const { return m_id; }
  __KrName *getStackName() const { return m_stack_name; }
  // Set when resolution found nothing: messages then skip the behaviour.
  bool isUnresolvable() const { return m_unresolvable != 0; }
  KrParentScriptUse *getFirstUse() const { return m_first_use; }

  // Binds the reference to an object and marks the object's stack, and a
  // substack's main stack, as holding behaviours.
  void bind(KrObject *object);
  // Forgets the object; every use drops its copies of the script locals.
  void unbind();
  void markUnresolvable() { m_unresolvable = 1; }
  // Drops every use's copies of the script locals.
  void freeVariables();
  // Rebuilds the chain of every use, after the behaviour object's own
  // behaviour changed.
  bool rebuildUses();
  // The long ids of the objects using the behaviour, keys 1 to n in use order.
  bool listUses(__KrArray *&r_uses);

 private:
  friend class KrParentScriptUse;
  friend struct KrParentScriptTable;

  KrParentScript() = default;
  ~KrParentScript() = default;
  void addUse(KrParentScriptUse *use);
  void removeUse(KrParentScriptUse *use);

  KrParentScript *m_next = nullptr;
  uint32_t m_hash = 0;
  uint32_t m_id = 0;
  __KrName *m_stack_name = nullptr;
  KrObjectHandle m_object;
  uint8_t m_unresolvable = 0;
  KrParentScriptUse *m_first_use = nullptr;
  KrParentScriptUse *m_last_use = nullptr;
};

// One object's use of one behaviour: the object's own, or a step of its chain.
class KrParentScriptUse {
 public:
  KrParentScriptUse(const KrParentScriptUse &) = delete;
  KrParentScriptUse &operator=(const KrParentScriptUse &) = delete;

  KrParentScript *getParentScript() const { return m_parent_script; }
  // The next step of the chain: the use standing for the behaviour object's
  // own behaviour, or null.
  KrParentScriptUse *getNext() const { return m_chain; }
  // The next use of the same behaviour.
  KrParentScriptUse *getNextUse() const { return m_next; }
  // The object on whose behalf the behaviour's handlers run.
  KrObject *getObject() const { return m_object; }
  // The object whose script the use runs, or null while unresolved.
  KrObject *getBehaviourObject() const { return m_parent_script->getObject(); }

  // The object's copy of script local number index of the behaviour's
  // script, the copies being made from that script on first use; null when
  // the behaviour is unresolved, has no such local, or memory runs out (an
  // error then pending).
  KrVariable *getVariable(uint32_t index);

  // The same behaviour and chain for another object (a copy of this one's);
  // null, with nothing made, when memory runs out.
  KrParentScriptUse *clone(KrObject *object);
  // Replaces the chain behind the use; false, with nothing linked, when
  // memory runs out.
  bool rebuildChain();
  // Unlinks and frees the use and its chain.
  void release();
  // Drops the copies of the script locals; they are made again on next use.
  void freeVariables();

 private:
  friend class KrParentScript;
  friend struct KrParentScriptTable;

  KrParentScriptUse(KrParentScript *parent_script, KrObject *object)
      : m_parent_script(parent_script), m_object(object) {}
  ~KrParentScriptUse() = default;
  static KrParentScriptUse *create(KrParentScript *parent_script, KrObject *object);
  // A new use of the reference for the same object becomes the use's chain.
  KrParentScriptUse *appendStep(KrParentScript *parent_script);
  void releaseChain();
  bool makeVariables();

  KrParentScriptUse *m_next = nullptr;
  KrParentScriptUse *m_previous = nullptr;
  KrParentScriptUse *m_chain = nullptr;
  KrParentScript *m_parent_script;
  KrObject *m_object;
  uint32_t m_variable_count = 0;
  KrVariable **m_variables = nullptr;
};

// Jenkins' one-at-a-time hash of the id's four bytes and the eight bytes of
// the caseless key of the stack name, least significant first.
uint32_t KrParentScriptHash(uint32_t id, __KrName *stack_name);
uint32_t KrParentScriptHashKey(uint32_t id, uint64_t caseless_key);

// Finds or adds the reference and makes a use of it for the object; null,
// with an error pending, when memory runs out.
KrParentScriptUse *KrParentScriptAcquire(KrObject *object, uint32_t id, __KrName *stack_name);
// The reference bound to the object, or null.
KrParentScript *KrParentScriptFindByObject(KrObject *object);
// A behaviour object is going: the reference bound to it forgets it, and
// the uses their copies of its locals; references and uses stay, to be
// resolved again.
void KrParentScriptUnbindObject(KrObject *object);
// The same for every reference bound to an object of the stack.
void KrParentScriptUnbindStack(KrStack *stack);
// The behaviour object's script was compiled again: map gives the new number
// of each old script local (all ones for none); kept copies move, the others
// go, and new locals get copies holding their initial values.
void KrParentScriptRemapVariables(KrObject *object, const uint32_t *map, uint32_t map_count,
                                  __KrValue *const *initial_values, uint32_t count);
// Drops every use's copies of the object's script locals; they are made
// again on next use.
void KrParentScriptClearVariables(KrObject *object);
// Frees the table at shutdown.
void KrParentScriptFinalize();
// The number of references and of buckets of the table.
void KrParentScriptGetRegistrySize(uint32_t &r_references, uint32_t &r_buckets);

// Set when objects took behaviours that are still to be resolved.
extern uint8_t KrBehavioursNeedResolving;

// What resolving a behaviour needs of the stacks, installed by them at
// start-up (tests install stand-ins).
struct KrBehaviourStackHooks {
  // The stack of that name as a script in the given stack (which may be
  // null) names it: its own family first, then every stack the root knows.
  KrHook<KrStack *(KrStack *from, __KrName *name)> find_stack_by_name;
  // The control of the type and id in the stack, searching inside groups.
  KrHook<KrObject *(KrStack *stack, uint32_t type, uint32_t id)> find_control_by_id;
};
KR_HOOK_TABLE_MEMBERS(KrBehaviourStackHooks, "find_stack_by_name", "find_control_by_id");
extern KrBehaviourStackHooks KrTheBehaviourStackHooks;
