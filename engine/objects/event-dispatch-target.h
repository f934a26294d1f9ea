// The object model's side of the engine event queue's dispatch
// (KrEventDispatchTarget, engine/runtime/event-queue.h).
#pragma once

void KrObjectsInstallEventDispatchTarget();
