// The plain engine's answers to the build-flavour hooks, whole: the
// runtime's own, and stacks and their record streams made as the engine's
// own classes.
#pragma once

#include "engine/runtime/mode-hooks.h"

KrModeHooks KrObjectsPlainModeHooks();
