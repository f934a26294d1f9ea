// Reading the object and chunk references of commands, and the one-argument
// call form of functions.
#include <new>

#include "engine/nodes/node-parse.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/parse-errors.h"

bool KrNodeParseChunk(KrScriptPoint &reader, bool destination, KrChunk *&r_chunk) {
  KrChunk *chunk = new (std::nothrow) KrChunk(destination);
  // Running out of memory also returns false, before any token is read.
  if (chunk == nullptr) return false;
  if (chunk->parse(reader, false) != kKrParseStatusNormal) {
    // The half-read chunk is deleted and r_chunk is not touched, so a slot that was null before
    // stays null.
    delete chunk;
    return false;
  }
  r_chunk = chunk;
  return true;
}

bool KrNodeTryExpression(KrScriptPoint &reader, KrExpression *&r_node) {
  KrScriptPoint before;
  before.initCopy(reader);
  // The hold lasts until the function returns, so it covers the whole attempt.
  KrErrorLockHold quiet;
  if (reader.parseExpression(false, true, r_node) == kKrParseStatusNormal) return true;
  // A failed parse may leave a partial node, which is freed here. The slot must therefore come in
  // null or the delete would take whatever it held.
  delete r_node;
  r_node = nullptr;
  reader.assign(before);
  return false;
}

KrParseStatus KrNodeParseOneArgumentOnLine(KrExpression &node, KrScriptPoint &reader, bool the_read,
                                           KrExpression *&r_argument, uint16_t code) {
  // The position is taken before any token is read, so it marks the start of the call form.
  node.initPosition(reader);
  if (KrNodeEndsLine(reader)) return KrParseFail(reader, kKrParseErrorArgumentOf);
  if (node.parseOneArgument(reader, r_argument, the_read) != kKrParseStatusNormal) return KrParseFail(reader, code);
  return kKrParseStatusNormal;
}
