// relayer object [to front | to back | before | after] [of] target, where
// the target is "layer" and a number, "owner", or another object: the
// statement resolves its clauses and calls one relayer operation.
#pragma once

#include <cstdint>

#include "engine/exec/interface-relayer.h"
#include "engine/script/chunk.h"
#include "engine/script/expression.h"

// What names the target.
enum KrRelayerForm : int8_t {
  kKrRelayerFormLayer = 1,
  kKrRelayerFormObject = 2,
  kKrRelayerFormOwner = 3,
};

class KrRelayerCommand final : public KrStatement {
 public:
  KrRelayerCommand() : m_form(0), m_relation(kKrRelayerRelationNone) {}
  ~KrRelayerCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  KrRelayerForm getForm() const { return KrRelayerForm(m_form); }
  KrRelayerRelation getRelation() const { return KrRelayerRelation(m_relation); }

 private:
  KrParseStatus parseTarget(KrScriptPoint &reader);

  KrChunk *m_object = nullptr;
  KrExpression *m_layer = nullptr;
  KrChunk *m_target = nullptr;
  int8_t m_form : 3;
  int8_t m_relation : 4;
};
