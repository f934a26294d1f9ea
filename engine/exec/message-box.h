// The message box: the global "msg" variable that put writes into, whose
// change hooks show it.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"

// The codes of a put into the message box.
enum KrMessageBoxPut : uint32_t {
  kKrMessageBoxPutInto = 1,
  kKrMessageBoxPutAfter = 2,
  kKrMessageBoxPutBefore = 3,
  kKrMessageBoxPutReplace = 4,
};

// Into (1) and with no destination (4) replace the content, after (2)
// appends, before (3) prepends. False for any other code, or when the value
// could not be stored.
bool KrInterfaceExecPutIntoMessage(KrExecContext &context, uint32_t code, __KrValue *value);
