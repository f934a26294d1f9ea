// What the variable files share: the environment name of a "$" global.
#pragma once

#include "engine/script/variable.h"

// The name after "$" when changes of the variable reach the environment
// (bound, and the character after "$" neither a digit nor "#"); null
// otherwise, and when the name cannot be had (the environment stays as is).
__KrString *KrVariableCopyEnvironmentName(KrVariable *variable);
