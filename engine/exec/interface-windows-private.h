// What the window and navigation operations share: the screen lock and the
// visual effects through the hooks the rendering layer installs, the
// not-found texts of the result, and the debugger's tracing held off while
// a window opens.
#pragma once

#include <cstdint>

#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/script/debug.h"
#include "engine/script/exec-context.h"

// Plays the queued effects on the stack over the area; true when the user
// stopped them.
inline bool KrWindowsPlayEffects(KrStack *stack, KrRectangle area) {
  if (stack == nullptr || !KrTheVisualEffectHooks.effects_queued()) return false;
  return KrTheVisualEffectHooks.play(stack, area);
}

// The not-found texts never replace what a handler put into the result.
void KrWindowsSetResultIfEmpty(KrExecContext &context, const char *text);
// A failed allocation on the way leaves the out-of-memory error pending.
bool KrWindowsOutOfMemoryPending();
// The stack of the object whose handler runs, or null.
KrStack *KrWindowsRunningStack(KrExecContext &context);
// A stack named (or, for text, named or given by its file) as seen from the
// running object's stack, else from the default stack, else among the main
// stacks.
KrStack *KrWindowsFindStackByName(KrExecContext &context, __KrName *name);
KrStack *KrWindowsFindStackByText(KrExecContext &context, __KrString *text);

// Tracing is off while a window opens, and back as it was afterwards.
class KrTracingHeldOff {
 public:
  KrTracingHeldOff() : m_saved(KrTracing) { KrTracing = 0; }
  ~KrTracingHeldOff() { KrTracing = m_saved; }
  KrTracingHeldOff(const KrTracingHeldOff &) = delete;
  KrTracingHeldOff &operator=(const KrTracingHeldOff &) = delete;

 private:
  uint8_t m_saved;
};
