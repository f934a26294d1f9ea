// Resolving the object a chunk names: where the walk starts (me, a
// variable holding a reference, the owner of another chunk) and the steps
// through its stack, card, group and control components.
#include "engine/runtime/script-errors.h"
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/var-ref.h"

namespace {

// Raises KrErrorLock for a trial parse whose errors must not be recorded.
class ErrorLock {
 public:
  ErrorLock() { ++KrErrorLock; }
  ~ErrorLock() { --KrErrorLock; }
};

}  // namespace

bool KrChunk::resolveTextSource(KrExecContext &context, KrChunkObjectRef &r_ref) {
  KrExpression *node = m_var_ref != nullptr ? m_var_ref : m_source;
  KrAutoValue<__KrString> text;
  if (!context.evalExprAsString(node, kKrExecErrorChunkObject, text.out())) return false;
  KrScriptPoint reader;
  if (!reader.initForContext(context, text.get())) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  KrChunk named(false);
  bool whole;
  {
    ErrorLock lock;
    KrCharClass rest;
    whole = named.parse(reader, false) == kKrParseStatusNormal && reader.next(rest) != kKrParseStatusNormal;
  }
  KrChunkObjectRef found = {nullptr, 0};
  if (whole && named.resolveObject(context, found, false) && found.object != nullptr) {
    takeTextComponents(named);
    r_ref = found;
    return true;
  }
  context.throwError(kKrExecErrorChunkObject, text.get());
  return false;
}

bool KrChunk::resolveStart(KrExecContext &context, KrChunkObjectRef &r_ref, bool allow_text_parse) {
  switch (m_source_kind) {
    case kKrChunkSourceNone:
    case kKrChunkSourceDestination:
      // The walk starts at the default stack, which only the object model has.
      return true;
    case kKrChunkSourceVariable:
    case kKrChunkSourceExpression:
      return !allow_text_parse || resolveTextSource(context, r_ref);
    case kKrChunkSourceMe:
      if (context.getParentScriptUse() != nullptr) {
        r_ref = {context.getObject(), context.getPart()};
      } else {
        r_ref = {m_object, 0};
      }
      return true;
    case kKrChunkSourceThisMe:
      r_ref = {m_object, 0};
      return true;
    case kKrChunkSourceOwner: {
      KrChunkObjectRef owned = {nullptr, 0};
      if (!static_cast<KrChunk *>(m_source)->resolveObject(context, owned, true)) return false;
      if (owned.object == nullptr) {
        context.throwError(kKrExecErrorChunkObject);
        return false;
      }
      break;
    }
    default:
      break;
  }
  context.throwError(kKrExecErrorChunkNoLookup);
  return false;
}

bool KrChunk::resolveObject(KrExecContext &context, KrChunkObjectRef &r_ref, bool allow_text_parse) {
  r_ref = {nullptr, 0};
  if ((m_source_kind == kKrChunkSourceNone || m_source_kind == kKrChunkSourceDestination) && hasNoObjectComponents())
    return true;
  if (!resolveStart(context, r_ref, allow_text_parse)) return false;
  if (r_ref.object == nullptr || hasNoObjectComponents()) return true;
  // Walking components from an object is the object model's.
  r_ref = {nullptr, 0};
  context.throwError(kKrExecErrorChunkNoLookup);
  return false;
}

bool KrChunk::getObjectRef(KrExecContext &context, KrChunkObjectRef &r_ref, bool allow_text_parse) {
  if (!resolveObject(context, r_ref, allow_text_parse)) return false;
  if (r_ref.object != nullptr) return true;
  context.setStatus(kKrExecStatusError);
  return false;
}
