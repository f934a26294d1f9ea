// Reading a text as the reference to an object that a script would write.
#include "engine/objects/object-reference.h"

#include "engine/runtime/engine-globals.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-context.h"
#include "engine/script/script-point.h"

// Parses the text as one chunk, refuses it if anything follows, and resolves it in a copy of the
// context, so that a failed lookup does not mark the caller's own. Each failing step gives null.
KrObject *KrObjectResolveReferenceText(KrExecContext &context, __KrString *text) {
  KrScriptPoint reader;
  if (!reader.initForContext(context, text)) {
    KrErrorReset();
    return nullptr;
  }
  KrErrorLockHold lock;
  KrChunk named(false);
  KrCharClass rest;
  if (named.parse(reader, false) != kKrParseStatusNormal || reader.next(rest) == kKrParseStatusNormal) return nullptr;
  KrExecContext trial(context);
  KrChunkObjectRef found = {nullptr, 0};
  if (!named.resolveObject(trial, found, false)) return nullptr;
  return found.object;
}
