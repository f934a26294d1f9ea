// What the engine functions' files share: the empty answer.
#pragma once

#include "engine/script/exec-context.h"
#include "foundation/error.h"

// The empty string, for the functions that answer it when there is nothing
// to tell.
inline bool KrEngineFunctionsEmpty(__KrString *&r_string) {
  r_string = KrValueRetain(kKrEmptyString);
  return true;
}
