// The stacks' lookups that resolving a behaviour needs, over the stacks and
// controls a test made: tests fill the two lists and install the lookups as
// the behaviour stack hooks.
#pragma once

#include <vector>

#include "engine/objects/object-classes.h"
#include "foundation/name.h"

inline std::vector<KrStack *> s_stacks;
inline std::vector<KrObject *> s_controls;

inline KrStack *KrTestFindStack(KrStack *, __KrName *name) {
  for (KrStack *stack : s_stacks)
    if (stack->hasName(name)) return stack;
  return nullptr;
}

inline KrObject *KrTestFindControl(KrStack *stack, uint32_t, uint32_t id) {
  for (KrObject *control : s_controls)
    if (control->getStack() == stack && control->getId() == id) return control;
  return nullptr;
}
