// What the event queue's records and its dispatch share.
#pragma once

#include "engine/runtime/event-queue.h"

// The object behind a handle, null for an empty handle or a gone object.
KrObject *KrEventQueueResolve(KrObjectProxy *proxy);
