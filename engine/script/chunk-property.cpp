// Properties addressed through chunks: of text ranges of fields and buttons,
// custom properties of the object a chunk names, and the object an object
// property is read from. Getting and setting them on the object is the
// object model's; until it exists a chunk names no object.
#include "engine/runtime/script-errors.h"
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"

void KrChunk::throwErrorHere(KrExecContext &context, uint16_t code) {
  KrExecErrors->add(code, uint16_t(m_line), m_column);
  context.setStatus(kKrExecStatusError);
}

bool KrChunk::getObjectForProperty(KrExecContext &context, KrChunkObjectRef &r_ref) {
  if (!resolveObject(context, r_ref, true)) return false;
  if (isTextFunctionOrText()) {
    throwErrorHere(context, kKrExecErrorChunkTextNotObject);
    return false;
  }
  if (r_ref.object != nullptr) return true;
  throwErrorHere(context, kKrExecErrorChunkNoObject);
  return false;
}

bool KrChunk::getOrSetTextProperty(KrExecContext &context, bool setting) {
  KrChunkObjectRef object;
  KrChunkType type;
  KrTextMark mark;
  if (!markObjectText(context, false, setting, object, type, mark)) return false;
  throwErrorHere(context, kKrExecErrorChunkNoLookup);
  return false;
}

bool KrChunk::getOrSetCustomProperty(KrExecContext &context) {
  KrChunkObjectRef object;
  if (!resolveObject(context, object, true)) return false;
  if (object.object == nullptr) {
    context.throwError(kKrExecErrorChunkNoObject);
    return false;
  }
  if (isTextFunctionOrText()) {
    context.throwError(kKrExecErrorChunkTextNotObject);
    return false;
  }
  throwErrorHere(context, kKrExecErrorChunkNoLookup);
  return false;
}

bool KrChunk::getProperty(KrExecContext &context, uint32_t, __KrName *, bool, KrExecValue &r_value) {
  r_value.valueref = nullptr;
  r_value.type = kKrExecValueTypeNone;
  KrChunkObjectRef object;
  if (!getObjectForProperty(context, object)) return false;
  throwErrorHere(context, kKrExecErrorGetProperty);
  return false;
}

bool KrChunk::setProperty(KrExecContext &context, uint32_t, __KrName *, bool, const KrExecValue &) {
  KrChunkObjectRef object;
  if (!getObjectForProperty(context, object)) return false;
  throwErrorHere(context, kKrExecErrorSetProperty);
  return false;
}
