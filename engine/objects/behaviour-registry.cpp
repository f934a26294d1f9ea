// The behaviour registry: a hashed table of behaviour references that keeps a
// load factor of at most one by doubling and halves again when references
// number fewer than 5/16 of the buckets (never below 1024 buckets); the uses
// of each reference with their chains and their per-object copies of the
// behaviour script's locals; and the unbinding of references whose objects or
// stacks go, which keeps references and uses so that the behaviour is bound
// again when an object of that id and stack is found again.
#include "engine/objects/behaviour-registry.h"

#include <new>

#include "engine/objects/object-classes.h"
#include "engine/script/handler-list.h"
#include "engine/script/variable.h"
#include "foundation/array.h"
#include "foundation/memory.h"
#include "foundation/name.h"

uint8_t KrBehavioursNeedResolving = 0;
KrBehaviourStackHooks KrTheBehaviourStackHooks = {};
KR_WIRING_TABLE(KrTheBehaviourStackHooks, KrBehaviourStackHooks);

namespace {

constexpr uint32_t kMinimumBuckets = 1024;

KrParentScript **s_buckets = nullptr;
uint32_t s_bucket_count = 0;
uint32_t s_count = 0;

bool CopyLocal(__KrName *name, __KrValue *initial_value, KrVariable *&r_variable) {
  if (!KrVariableCreateWithName(name, r_variable)) return false;
  if (initial_value == nullptr || r_variable->setValue(initial_value)) return true;
  KrVariableDestroy(r_variable);
  r_variable = nullptr;
  return false;
}

void DestroyVariables(KrVariable **variables, uint32_t count) {
  for (uint32_t index = 0; index < count; ++index) KrVariableDestroy(variables[index]);
  KrMemoryDeleteArray(variables);
}

}  // namespace

// The table's operations, which reach into the references and uses.
struct KrParentScriptTable {
  static KrParentScript *&bucketOf(uint32_t hash) { return s_buckets[hash & (s_bucket_count - 1)]; }

  // Every entry of a bucket whose place under the doubled mask is the new
  // upper bucket moves to the front of that one.
  static bool grow() {
    KrParentScript **buckets = s_buckets;
    uint32_t count = s_bucket_count;
    if (!KrMemoryResizeArray(s_bucket_count * 2, buckets, count)) return false;
    const uint32_t old_count = s_bucket_count;
    s_buckets = buckets;
    s_bucket_count = count;
    for (uint32_t bucket = 0; bucket < old_count; ++bucket) {
      KrParentScript **link = &s_buckets[bucket];
      while (*link != nullptr) {
        KrParentScript *entry = *link;
        KrParentScript *&target = bucketOf(entry->m_hash);
        if (&target == &s_buckets[bucket]) {
          link = &entry->m_next;
          continue;
        }
        *link = entry->m_next;
        entry->m_next = target;
        target = entry;
      }
    }
    return true;
  }

  // The upper half's entries move down, then the array shrinks; should the
  // smaller block not be had, the larger one stays with its upper half unused.
  static void shrinkIfSparse() {
    if (s_bucket_count <= kMinimumBuckets || (uint64_t(s_count) * 16) / s_bucket_count > 4) return;
    const uint32_t new_count = s_bucket_count / 2;
    for (uint32_t bucket = new_count; bucket < s_bucket_count; ++bucket) {
      while (KrParentScript *entry = s_buckets[bucket]) {
        s_buckets[bucket] = entry->m_next;
        KrParentScript *&target = s_buckets[entry->m_hash & (new_count - 1)];
        entry->m_next = target;
        target = entry;
      }
    }
    KrParentScript **buckets = s_buckets;
    uint32_t count = s_bucket_count;
    if (KrMemoryResizeArray(new_count, buckets, count))
      s_buckets = buckets;
    else
      KrErrorReset();
    s_bucket_count = new_count;
  }

  static bool insert(KrParentScript *entry) {
    if (s_count == s_bucket_count && !grow()) return false;
    KrParentScript *&bucket = bucketOf(entry->m_hash);
    entry->m_next = bucket;
    bucket = entry;
    s_count += 1;
    return true;
  }

  // A reference left over from a table freed at shutdown is in none.
  static void remove(KrParentScript *entry) {
    if (s_buckets == nullptr) return;
    for (KrParentScript **link = &bucketOf(entry->m_hash); *link != nullptr; link = &(*link)->m_next) {
      if (*link != entry) continue;
      *link = entry->m_next;
      entry->m_next = nullptr;
      s_count -= 1;
      shrinkIfSparse();
      return;
    }
  }

  static KrParentScript *find(uint32_t hash, uint32_t id, __KrName *stack_name) {
    for (KrParentScript *entry = bucketOf(hash); entry != nullptr; entry = entry->m_next) {
      if (entry->m_hash == hash && entry->m_id == id && KrNameIsEqualToCaseless(entry->m_stack_name, stack_name))
        return entry;
    }
    return nullptr;
  }

  // The visit may unbind the entry or unlink it, not free it.
  template <typename Visit>
  static void forEach(Visit visit) {
    for (uint32_t bucket = 0; bucket < s_bucket_count; ++bucket) {
      for (KrParentScript *entry = s_buckets[bucket]; entry != nullptr;) {
        KrParentScript *next = entry->m_next;
        visit(entry);
        entry = next;
      }
    }
  }

  static KrParentScriptUse *acquire(KrObject *object, uint32_t id, __KrName *stack_name);
  static void remapVariables(KrParentScriptUse *use, const uint32_t *map, uint32_t map_count,
                             KrScriptHandlerList *script, __KrValue *const *initial_values, uint32_t count);
  static void finalize();
};

uint32_t KrParentScriptHashKey(uint32_t id, uint64_t caseless_key) {
  int8_t bytes[12];
  for (int index = 0; index < 4; ++index) bytes[index] = int8_t(id >> (8 * index));
  for (int index = 0; index < 8; ++index) bytes[4 + index] = int8_t(caseless_key >> (8 * index));
  uint32_t h = 0;
  for (int8_t byte : bytes) {
    h += uint32_t(int32_t(byte));
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

uint32_t KrParentScriptHash(uint32_t id, __KrName *stack_name) {
  return KrParentScriptHashKey(id, uint64_t(KrNameGetCaselessSearchKey(stack_name)));
}

KrParentScriptUse *KrParentScriptTable::acquire(KrObject *object, uint32_t id, __KrName *stack_name) {
  if (s_buckets == nullptr) {
    if (!KrMemoryNewArray(kMinimumBuckets, s_buckets)) return nullptr;
    s_bucket_count = kMinimumBuckets;
    s_count = 0;
  }
  const uint32_t hash = KrParentScriptHash(id, stack_name);
  KrParentScript *reference = find(hash, id, stack_name);
  const bool made = reference == nullptr;
  if (made) {
    reference = new (std::nothrow) KrParentScript;
    if (reference == nullptr) {
      KrErrorThrowOutOfMemory();
      return nullptr;
    }
    reference->m_hash = hash;
    reference->m_id = id;
    reference->m_stack_name = KrValueRetain(stack_name);
  }
  KrParentScriptUse *use = KrParentScriptUse::create(reference, object);
  // A new reference enters the table with its first use, or not at all.
  if (made && (use == nullptr || !insert(reference))) {
    delete use;
    KrValueRelease(reference->m_stack_name);
    delete reference;
    return nullptr;
  }
  if (use == nullptr) return nullptr;
  reference->addUse(use);
  return use;
}

KrParentScriptUse *KrParentScriptAcquire(KrObject *object, uint32_t id, __KrName *stack_name) {
  return KrParentScriptTable::acquire(object, id, stack_name);
}

void KrParentScript::addUse(KrParentScriptUse *use) {
  use->m_previous = nullptr;
  use->m_next = m_first_use;
  if (m_first_use != nullptr)
    m_first_use->m_previous = use;
  else
    m_last_use = use;
  m_first_use = use;
}

void KrParentScript::removeUse(KrParentScriptUse *use) {
  (use->m_previous != nullptr ? use->m_previous->m_next : m_first_use) = use->m_next;
  (use->m_next != nullptr ? use->m_next->m_previous : m_last_use) = use->m_previous;
  use->m_next = use->m_previous = nullptr;
  if (m_first_use != nullptr) return;
  KrParentScriptTable::remove(this);
  if (KrObject *object = m_object.getObject()) object->setInternalFlag(false, kKrObjectInternalBehaviourTarget);
  KrValueRelease(m_stack_name);
  delete this;
}

// Copies made from another object's script are no copies of this one's.
void KrParentScript::bind(KrObject *object) {
  KrMessagePathCache::changed();
  if (m_object.getObject() != object) freeVariables();
  m_object.setObject(object);
  m_unresolvable = 0;
  object->setInternalFlag(true, kKrObjectInternalBehaviourTarget);
  if (KrStack *stack = object->getStack()) {
    stack->setStackFlag(true, kKrStackFlagsHoldsBehaviours);
    if (KrStack *main = stack->getMainStack()) main->setStackFlag(true, kKrStackFlagsHoldsBehaviours);
  }
}

void KrParentScript::unbind() {
  KrMessagePathCache::changed();
  m_object.clear();
  freeVariables();
}

void KrParentScript::freeVariables() {
  for (KrParentScriptUse *use = m_first_use; use != nullptr; use = use->m_next) use->freeVariables();
}

bool KrParentScript::rebuildUses() {
  bool rebuilt = true;
  for (KrParentScriptUse *use = m_first_use; use != nullptr; use = use->m_next) {
    if (!use->rebuildChain()) rebuilt = false;
  }
  return rebuilt;
}

bool KrParentScript::listUses(__KrArray *&r_uses) {
  KrAutoValue<__KrArray> uses;
  if (!KrArrayCreateMutable(uses.out())) return false;
  int32_t index = 0;
  for (KrParentScriptUse *use = m_first_use; use != nullptr; use = use->m_next) {
    KrAutoValue<__KrString> id;
    if (!use->m_object->formatName(kKrNameFormLongId, 0, id.out()) ||
        !KrArrayStoreValueAtIndex(uses.get(), ++index, id.get()))
      return false;
  }
  r_uses = uses.take();
  return true;
}

KrParentScriptUse *KrParentScriptUse::create(KrParentScript *parent_script, KrObject *object) {
  KrParentScriptUse *use = new (std::nothrow) KrParentScriptUse(parent_script, object);
  if (use == nullptr) KrErrorThrowOutOfMemory();
  return use;
}

void KrParentScriptUse::freeVariables() {
  DestroyVariables(m_variables, m_variable_count);
  m_variables = nullptr;
  m_variable_count = 0;
}

bool KrParentScriptUse::makeVariables() {
  KrObject *behaviour = getBehaviourObject();
  KrScriptHandlerList *script = behaviour != nullptr ? behaviour->getCompiledScript() : nullptr;
  if (script == nullptr) return false;
  const uint32_t count = script->getLocalCount();
  KrVariable **variables;
  if (!KrMemoryNewArray(count, variables)) return false;
  uint32_t made = 0;
  for (KrVariable *local = script->getLocals(); local != nullptr && made < count; local = local->next, ++made) {
    if (!CopyLocal(local->name, script->getLocalInitialValue(made), variables[made])) {
      DestroyVariables(variables, made);
      return false;
    }
  }
  m_variables = variables;
  m_variable_count = made;
  return true;
}

KrVariable *KrParentScriptUse::getVariable(uint32_t index) {
  if (m_variables == nullptr && !makeVariables()) return nullptr;
  return index < m_variable_count ? m_variables[index] : nullptr;
}

KrParentScriptUse *KrParentScriptUse::appendStep(KrParentScript *parent_script) {
  KrParentScriptUse *step = create(parent_script, m_object);
  if (step == nullptr) return nullptr;
  parent_script->addUse(step);
  m_chain = step;
  return step;
}

KrParentScriptUse *KrParentScriptUse::clone(KrObject *object) {
  KrParentScriptUse *copy = create(m_parent_script, object);
  if (copy == nullptr) return nullptr;
  m_parent_script->addUse(copy);
  KrParentScriptUse *tail = copy;
  for (KrParentScriptUse *step = m_chain; step != nullptr; step = step->m_chain) {
    tail = tail->appendStep(step->m_parent_script);
    if (tail == nullptr) {
      copy->release();
      return nullptr;
    }
  }
  return copy;
}

// Each step's behaviour object's own behaviour gives the next step. A chain
// cannot be longer than there are references without repeating one, which
// ends the walk should a cycle ever be bound.
bool KrParentScriptUse::rebuildChain() {
  releaseChain();
  KrParentScriptUse *tail = this;
  for (uint32_t steps = 0; steps < s_count; ++steps) {
    KrObject *behaviour = tail->getBehaviourObject();
    KrParentScriptUse *own = behaviour != nullptr ? behaviour->getParentScriptUse() : nullptr;
    if (own == nullptr) break;
    tail = tail->appendStep(own->m_parent_script);
    if (tail == nullptr) {
      releaseChain();
      return false;
    }
  }
  return true;
}

void KrParentScriptUse::releaseChain() {
  KrMessagePathCache::changed();
  KrParentScriptUse *step = m_chain;
  m_chain = nullptr;
  while (step != nullptr) {
    KrParentScriptUse *next = step->m_chain;
    step->m_chain = nullptr;
    step->release();
    step = next;
  }
}

void KrParentScriptUse::release() {
  releaseChain();
  freeVariables();
  m_parent_script->removeUse(this);
  delete this;
}

KrParentScript *KrParentScriptFindByObject(KrObject *object) {
  KrParentScript *found = nullptr;
  KrParentScriptTable::forEach([&found, object](KrParentScript *entry) {
    if (found == nullptr && entry->getObject() == object) found = entry;
  });
  return found;
}

void KrParentScriptUnbindObject(KrObject *object) {
  KrParentScriptTable::forEach([object](KrParentScript *entry) {
    if (entry->getObject() == object) entry->unbind();
  });
  object->setInternalFlag(false, kKrObjectInternalBehaviourTarget);
}

void KrParentScriptUnbindStack(KrStack *stack) {
  KrParentScriptTable::forEach([stack](KrParentScript *entry) {
    KrObject *object = entry->getObject();
    if (object == nullptr || object->getStack() != stack) return;
    object->setInternalFlag(false, kKrObjectInternalBehaviourTarget);
    entry->unbind();
  });
}

// Kept copies move to their new numbers, dropped ones go, and new locals get
// copies holding their initial values; out of memory the use drops them all.
void KrParentScriptTable::remapVariables(KrParentScriptUse *use, const uint32_t *map, uint32_t map_count,
                                         KrScriptHandlerList *script, __KrValue *const *initial_values,
                                         uint32_t count) {
  if (use->m_variables == nullptr) return;
  KrVariable **variables;
  if (!KrMemoryNewArray(count, variables)) {
    KrErrorReset();
    use->freeVariables();
    return;
  }
  for (uint32_t index = 0; index < use->m_variable_count; ++index) {
    const uint32_t to = index < map_count ? map[index] : UINT32_MAX;
    if (to < count && variables[to] == nullptr)
      variables[to] = use->m_variables[index];
    else
      KrVariableDestroy(use->m_variables[index]);
  }
  KrMemoryDeleteArray(use->m_variables);
  use->m_variables = nullptr;
  use->m_variable_count = 0;
  KrVariable *local = script->getLocals();
  for (uint32_t index = 0; index < count; ++index, local = local != nullptr ? local->next : nullptr) {
    if (variables[index] != nullptr) continue;
    if (!CopyLocal(local != nullptr ? local->name : kKrEmptyName,
                   initial_values != nullptr ? initial_values[index] : nullptr, variables[index])) {
      KrErrorReset();
      DestroyVariables(variables, count);
      return;
    }
  }
  use->m_variables = variables;
  use->m_variable_count = count;
}

// The copies follow the new numbering only when the object's compiled script
// is the one just made, whose locals name the new copies; otherwise they are
// dropped and made again from the script on next use.
void KrParentScriptRemapVariables(KrObject *object, const uint32_t *map, uint32_t map_count,
                                  __KrValue *const *initial_values, uint32_t count) {
  KrParentScript *reference = KrParentScriptFindByObject(object);
  if (reference == nullptr) return;
  KrScriptHandlerList *script = object->getCompiledScript();
  if (script == nullptr || script->getLocalCount() != count) {
    KrParentScriptClearVariables(object);
    return;
  }
  for (KrParentScriptUse *use = reference->getFirstUse(); use != nullptr; use = use->getNextUse())
    KrParentScriptTable::remapVariables(use, map, map_count, script, initial_values, count);
}

void KrParentScriptClearVariables(KrObject *object) {
  if (KrParentScript *reference = KrParentScriptFindByObject(object)) reference->freeVariables();
}

// References still in use when the table goes stay with their uses, out of
// any table.
void KrParentScriptTable::finalize() {
  forEach([](KrParentScript *entry) { entry->m_next = nullptr; });
  KrMemoryDeleteArray(s_buckets);
  s_buckets = nullptr;
  s_bucket_count = 0;
  s_count = 0;
}

void KrParentScriptFinalize() { KrParentScriptTable::finalize(); }

void KrParentScriptGetRegistrySize(uint32_t &r_references, uint32_t &r_buckets) {
  r_references = s_count;
  r_buckets = s_bucket_count;
}
