// Resolving the object a chunk names: where the walk starts (me, a
// variable holding a reference, the owner of another chunk) and the steps
// through its stack, card, group and control components.
#include "engine/script/chunk-resolve-hooks.h"
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/var-ref.h"

KrChunkResolveHooks KrTheChunkResolveHooks;
KR_WIRING_TABLE(KrTheChunkResolveHooks, KrChunkResolveHooks);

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
    KrErrorLockHold lock;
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
    case kKrChunkSourceOwner:
      if (!static_cast<KrChunk *>(m_source)->resolveObject(context, r_ref, true)) return false;
      if (r_ref.object == nullptr) {
        context.throwError(kKrExecErrorChunkObject);
        return false;
      }
      return KrTheChunkResolveHooks.resolve_owner(context, r_ref);
    default:
      // The walk starts at an object only the object model has: the default
      // stack for none and the destination.
      return KrTheChunkResolveHooks.resolve_root(context, *this, r_ref);
  }
}

// Every object found from a start, a control named by a function too, goes
// through the object model's walk, which also settles the card a control
// is seen on.
bool KrChunk::resolveObject(KrExecContext &context, KrChunkObjectRef &r_ref, bool allow_text_parse) {
  r_ref = {nullptr, 0};
  if ((m_source_kind == kKrChunkSourceNone || m_source_kind == kKrChunkSourceDestination) && hasNoObjectComponents())
    return true;
  bool found = resolveStart(context, r_ref, allow_text_parse);
  if (found && r_ref.object != nullptr) {
    found = KrTheChunkResolveHooks.resolve_components(context, *this, r_ref);
  }
  if (!found) r_ref = {nullptr, 0};
  return found;
}

bool KrChunk::getObjectRef(KrExecContext &context, KrChunkObjectRef &r_ref, bool allow_text_parse) {
  if (!resolveObject(context, r_ref, allow_text_parse)) return false;
  if (r_ref.object != nullptr) return true;
  context.setStatus(kKrExecStatusError);
  return false;
}
