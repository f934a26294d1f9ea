// A stack whose script is a whole program read from a file: compiled at
// once, with what goes wrong written to standard error, since such a
// program runs without a user interface to report it.
#include <cstdio>

#include "engine/objects/stack.h"
#include "engine/objects/standard-error.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/error-list.h"
#include "engine/script/handler-list.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

uint32_t CountHandlers(KrScriptHandlerList *list) {
  uint32_t count = 0;
  for (uint32_t kind = 1; list != nullptr && kind <= kKrScriptHandlerKindCount; ++kind)
    count += list->getHandlerCount(KrScriptHandlerKind(kind));
  return count;
}

}  // namespace

bool KrStack::parseScriptOnly(__KrString *text) {
  setScriptText(text);
  if (KrParseErrors != nullptr) KrParseErrors->clear();
  if (!parseScript(false, true)) {
    uint16_t line = 0, column = 0;
    if (KrParseErrors != nullptr) KrParseErrors->getFirstPosition(line, column);
    KrWriteEngineLineToStandardError("%@: Script parsing error at line %d, column %d\n", int(line), int(column));
    return false;
  }
  if (CountHandlers(getCompiledScript()) == 0) {
    KrWriteEngineLineToStandardError("%@: Script has no handlers\n");
    return false;
  }
  return true;
}
