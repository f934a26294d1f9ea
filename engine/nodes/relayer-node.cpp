// relayer: the clause words are matched caselessly; "of" is required after
// "to front" and "to back" only.
#include "engine/nodes/relayer-node.h"

#include "engine/nodes/node-parse.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

// Reads a statement that relayers one object relative to a layer number, an owner or another
// object, then runs it. parse takes the object and the relation words and leaves the rest to
// parseTarget, which sets the form and parses the operand that form needs. exec resolves the
// object, then switches on the form, so it relies on a parse that succeeded.
KrRelayerCommand::~KrRelayerCommand() {
  delete m_object;
  delete m_layer;
  delete m_target;
}

KrParseStatus KrRelayerCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (!KrNodeParseChunk(reader, false, m_object)) return KrParseFail(reader, kKrParseErrorRelayerObject);
  if (KrNodeSkipWord(reader, "to")) {
    if (KrNodeSkipWord(reader, "front"))
      m_relation = kKrRelayerRelationFront;
    else if (KrNodeSkipWord(reader, "back"))
      m_relation = kKrRelayerRelationBack;
    else
      return KrParseFail(reader, kKrParseErrorRelayerTo);
    if (!KrNodeSkipWord(reader, "of")) return KrParseFail(reader, kKrParseErrorRelayerTarget);
  } else if (KrNodeSkipWord(reader, "before")) {
    m_relation = kKrRelayerRelationBefore;
  } else if (KrNodeSkipWord(reader, "after")) {
    m_relation = kKrRelayerRelationAfter;
  }
  // Without a relation word the relation stays kKrRelayerRelationNone from the constructor, but a
  // target is still required.
  if (parseTarget(reader) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorRelayerTarget);
  return kKrParseStatusNormal;
}

// "layer" and its number, "owner", or an object; "the" may come before the
// first two.
KrParseStatus KrRelayerCommand::parseTarget(KrScriptPoint &reader) {
  KrScriptPoint before;
  before.initCopy(reader);
  KrNodeSkipWord(reader, "the");
  if (KrNodeSkipWord(reader, "layer")) {
    m_form = kKrRelayerFormLayer;
    return reader.parseExpression(false, false, m_layer);
  }
  if (KrNodeSkipWord(reader, "owner")) {
    m_form = kKrRelayerFormOwner;
    return kKrParseStatusNormal;
  }
  // A skipped "the" may belong to the object's own reference, so the reader goes back before it
  // and the chunk parser sees the whole text.
  reader.assign(before);
  m_form = kKrRelayerFormObject;
  return KrNodeParseChunk(reader, false, m_target) ? kKrParseStatusNormal : kKrParseStatusError;
}

KrExecStatus KrRelayerCommand::exec(KrExecContext &context) {
  KrChunkObjectRef object = {nullptr, 0};
  // A failed resolve and a null object end in the same error, so the operations below get a real
  // object.
  if (!m_object->resolveObject(context, object, true) || object.object == nullptr) {
    context.throwError(kKrExecErrorRelayerNoObject);
    return context.getStatus();
  }
  const KrRelayerRelation relation = getRelation();
  switch (getForm()) {
    case kKrRelayerFormLayer: {
      uint32_t layer;
      // layer has no initial value, so a failed evaluation must leave the switch before it is
      // used.
      if (!context.evalExprAsUInt(m_layer, kKrExecErrorRelayerLayer, layer)) break;
      KrInterfaceExecRelayerRelativeToLayer(context, relation, object, layer);
      break;
    }
    case kKrRelayerFormObject: {
      KrChunkObjectRef target = {nullptr, 0};
      if (!m_target->resolveObject(context, target, true) || target.object == nullptr) {
        context.throwError(kKrExecErrorRelayerNoTarget);
        break;
      }
      KrInterfaceExecRelayerRelativeToControl(context, relation, object, target);
      break;
    }
    case kKrRelayerFormOwner:
      KrInterfaceExecRelayerRelativeToOwner(context, relation, object);
      break;
  }
  return context.getStatus();
}
