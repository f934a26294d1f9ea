// Reading the object and chunk references of commands.
#include <new>

#include "engine/nodes/node-parse.h"

bool KrNodeParseChunk(KrScriptPoint &reader, bool destination, KrChunk *&r_chunk) {
  KrChunk *chunk = new (std::nothrow) KrChunk(destination);
  if (chunk == nullptr) return false;
  if (chunk->parse(reader, false) != kKrParseStatusNormal) {
    delete chunk;
    return false;
  }
  r_chunk = chunk;
  return true;
}
