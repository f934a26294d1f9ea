// Deletion pools postpone the destruction of deleted objects until nothing
// below can still be running on their behalf. A deleted object waits on a
// pool and is destroyed when that pool drains; pools are pushed and popped
// around every screen wait, and the main loop drains the current one.
#pragma once

#include <cstdint>

class KrObject;

struct KrDeletionPool {
  // Objects whose pool reference points here, plus child pools.
  uint32_t count;
  KrDeletionPool *parent;
  // Objects waiting to be destroyed, as a ring.
  KrObject *waiting;
  uint8_t flags;
};

constexpr uint8_t kKrDeletionPoolPopped = 0x1;

// The pool new objects count themselves in; null before initialisation and
// after finalisation.
KrDeletionPool *KrDeletionPoolGetCurrent();

// The root pool (never popped) and the first current pool on it. False when
// memory runs out.
bool KrDeletionPoolsInitialize();
// Pops back to the root, destroys every object still waiting there and frees
// the pools; every other object should be gone by then.
void KrDeletionPoolsFinalize();
// While suspended (around debugger callbacks) pushes and pops do nothing.
void KrDeletionPoolsSuspend();
void KrDeletionPoolsResume();
// Both drain the current pool first; a push that cannot allocate leaves the
// current pool in place, and a pop never pops the root.
void KrDeletionPoolPush(bool enabled);
void KrDeletionPoolPop(bool enabled);
// Destroys every object waiting on the current pool, also those queued while
// it drains.
void KrDeletionPoolDrain();
