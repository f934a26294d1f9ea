// The structured description of an object's script that development tools
// and extensions read: whether it compiles, its script-level declarations
// and its handlers with their parameters, lines and declarations.
#pragma once

#include "foundation/foundation.h"

class KrObject;

// A new array: "valid", and for a valid script "handlers" keyed by handler
// name (a later handler of a name replaces an earlier one); with all,
// private handlers too, and "constants", "locals" and "globals" for the
// script and for each handler. False, with the error pending, when memory
// runs out.
bool KrObjectDescribeScript(KrObject *object, bool include_all, __KrArray *&r_description);
