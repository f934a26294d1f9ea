// What the event queue's records and its dispatch share.
#pragma once

#include "engine/runtime/event-queue.h"

// The object model's side of dispatch; null until the engine installs it.
extern KrEventDispatchTarget *KrEventQueueTarget;

// The object behind a handle, null for an empty handle, a gone object or
// when no target is installed.
KrObject *KrEventQueueResolve(KrObjectProxy *proxy);
