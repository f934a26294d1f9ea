// Deletion pools. Each object counts itself in the pool that was current when
// it was made; a pool that was popped while objects still counted in it lives
// on until the last of them is destroyed. A deleted object waits on the first
// pool that is not popped, at or above its own, and is destroyed when that
// pool drains. One freed pool is kept as the spare, since every wait pushes
// and pops one.
#include "engine/objects/deletion-pool.h"

#include "engine/objects/object.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "foundation/memory.h"

namespace {

KrDeletionPool *TheCurrent = nullptr;
KrDeletionPool *TheRoot = nullptr;
KrDeletionPool *TheSpare = nullptr;
uint32_t TheSuspension = 0;

void Recycle(KrDeletionPool *pool) {
  if (TheSpare == nullptr) {
    TheSpare = pool;
    return;
  }
  KrMemoryDelete(pool);
}

// From pool up: each popped pool left with no count gives back its parent's
// count and goes. Answers the first pool that stays.
KrDeletionPool *FreeEmptyPopped(KrDeletionPool *pool) {
  while (pool != nullptr && (pool->flags & kKrDeletionPoolPopped) != 0 && pool->count == 0) {
    KrDeletionPool *parent = pool->parent;
    parent->count -= 1;
    Recycle(pool);
    pool = parent;
  }
  return pool;
}

KrDeletionPool *FirstNotPopped(KrDeletionPool *pool) {
  while (pool != nullptr && (pool->flags & kKrDeletionPoolPopped) != 0) pool = pool->parent;
  return pool;
}

// An object whose message is still being delivered stays queued for the next
// drain: its pool was lifted onto this one, which a handler of that message
// may be draining now.
void Drain(KrDeletionPool *pool, bool force = false) {
  KrObject *kept = nullptr;
  while (pool->waiting != nullptr) {
    KrObject *object = pool->waiting->removeFrom(pool->waiting);
    if (!force && (object->getInternalFlags() & kKrObjectInternalPoolLifted) != 0) {
      object->appendTo(kept);
      continue;
    }
    delete object;
  }
  pool->waiting = kept;
}

void Pop() {
  Drain(TheCurrent);
  KrDeletionPool *old = TheCurrent;
  TheCurrent = old->parent;
  old->flags |= kKrDeletionPoolPopped;
  // A popped pool is never drained again: what it kept moves up.
  if (old->waiting != nullptr) {
    if (TheCurrent->waiting != nullptr)
      TheCurrent->waiting->joinRing(old->waiting);
    else
      TheCurrent->waiting = old->waiting;
    old->waiting = nullptr;
  }
  FreeEmptyPopped(old);
  Drain(TheCurrent);
}

}  // namespace

KrDeletionPool *KrDeletionPoolGetCurrent() { return TheCurrent; }

bool KrDeletionPoolsInitialize() {
  KrDeletionPool *root, *first;
  if (!KrMemoryNew(root)) return false;
  if (!KrMemoryNew(first)) {
    KrMemoryDelete(root);
    return false;
  }
  // The root's own count keeps it from ever being freed as empty.
  root->count = 2;
  first->parent = root;
  TheRoot = root;
  TheCurrent = first;
  TheSuspension = 0;
  return true;
}

void KrDeletionPoolsFinalize() {
  if (TheRoot == nullptr) return;
  while (TheCurrent->parent != nullptr) Pop();
  Drain(TheRoot, true);
  // Objects still alive count in pools below the root, which they uncount
  // when they go: the root then stays rather than leave them a freed parent.
  if (TheRoot->count == 1) KrMemoryDelete(TheRoot);
  KrMemoryDelete(TheSpare);
  TheRoot = TheCurrent = TheSpare = nullptr;
  TheSuspension = 0;
}

void KrDeletionPoolsSuspend() { TheSuspension += 1; }

void KrDeletionPoolsResume() {
  if (TheSuspension != 0) TheSuspension -= 1;
}

void KrDeletionPoolPush(bool enabled) {
  if (!enabled || TheSuspension != 0 || TheCurrent == nullptr) return;
  Drain(TheCurrent);
  KrDeletionPool *pool = TheSpare;
  if (pool != nullptr) {
    TheSpare = nullptr;
    *pool = {};
  } else if (!KrMemoryNew(pool)) {
    // Objects made meanwhile count one level lower.
    KrErrorReset();
    return;
  }
  pool->parent = TheCurrent;
  TheCurrent->count += 1;
  TheCurrent = pool;
}

void KrDeletionPoolPop(bool enabled) {
  if (!enabled || TheSuspension != 0 || TheCurrent == nullptr || TheCurrent->parent == nullptr) return;
  Pop();
}

void KrDeletionPoolDrain() {
  if (TheCurrent != nullptr) Drain(TheCurrent);
}

void KrObject::attachDeletionPool() {
  m_deletion_pool = TheCurrent;
  if (m_deletion_pool != nullptr) m_deletion_pool->count += 1;
  m_internal_flags &= ~kKrObjectInternalPoolLifted;
}

void KrObject::detachDeletionPool() {
  KrDeletionPool *pool = m_deletion_pool;
  if (pool == nullptr) return;
  m_deletion_pool = nullptr;
  pool->count -= 1;
  FreeEmptyPopped(pool);
}

// While lifted the object still counts in the pool it was made in, which the
// restore puts back and the destructor uncounts; so a deletion meanwhile only
// queues the object, on the lifted pool or above, and leaves the counts alone.
void KrObject::scheduleDeletion() {
  KrDeletionPool *pool = m_deletion_pool;
  if (pool == nullptr) return;
  m_deletion_pool = nullptr;
  if ((m_internal_flags & kKrObjectInternalPoolLifted) == 0) {
    pool->count -= 1;
    pool = FreeEmptyPopped(pool);
  }
  KrDeletionPool *target = FirstNotPopped(pool);
  appendTo(target->waiting);
  if (target == TheCurrent) KrPendingUpdates |= kKrPendingUpdateDeletionPool;
}

void KrObject::liftDeletionPool(KrDeletionPool *&r_saved) {
  r_saved = nullptr;
  if ((m_internal_flags & kKrObjectInternalPoolLifted) != 0 || m_deletion_pool == nullptr ||
      m_deletion_pool->parent == nullptr)
    return;
  r_saved = m_deletion_pool;
  m_deletion_pool = m_deletion_pool->parent;
  m_internal_flags |= kKrObjectInternalPoolLifted;
}

void KrObject::restoreDeletionPool(KrDeletionPool *saved) {
  if (saved == nullptr) return;
  m_internal_flags &= ~kKrObjectInternalPoolLifted;
  // Deleted meanwhile: a drain may have passed it over while it was lifted.
  if (m_deletion_pool == nullptr) KrPendingUpdates |= kKrPendingUpdateDeletionPool;
  m_deletion_pool = saved;
}
