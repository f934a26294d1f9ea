// What the handler list, the handlers and the declaration statements share:
// growing the small arrays of declarations and joining names.
#pragma once

#include <cstdint>

#include "engine/script/error-list.h"
#include "engine/script/script-point.h"
#include "foundation/foundation.h"
#include "foundation/memory.h"

// Makes room for one more element at the end of an array of count elements.
template <typename T>
bool KrGrowByOne(T *&x_array, uint32_t count) {
  uint32_t capacity = count;
  return KrMemoryResizeArray(count + 1, x_array, capacity);
}

// Appends ", name" (no comma before the first) to a mutable string.
bool KrAppendNameToList(__KrString *list, __KrName *name);

// Adds the code at the reader's position to the parse list and fails.
inline KrParseStatus KrParseFail(KrScriptPoint &reader, uint16_t code) {
  if (KrParseErrors != nullptr) KrParseErrors->addAtScriptPoint(code, reader);
  return kKrParseStatusError;
}

// A factor keyword or a built-in constant, which no parameter or declared
// name may be; the empty name too.
bool KrNameIsReserved(__KrName *name);

// A retained reference, or none for none.
inline __KrValue *KrValueRetainIfAny(__KrValue *value) { return value != nullptr ? KrValueRetain(value) : nullptr; }
