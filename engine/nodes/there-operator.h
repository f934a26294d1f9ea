// "there is" and "there is not": whether an object exists, or a file, a
// folder or a process by the name an operand gives. The operator reads its
// whole operand itself, so it takes no right operand of the expression.
#pragma once

#include "engine/script/expression.h"

enum KrThereForm : uint32_t {
  kKrThereFormIs = 3,
  kKrThereFormIsNot = 5,
};

// What is asked about: an object, or the ids of the words of the file-kind
// table ("url" asks for a folder, as it always has).
enum KrThereKind : uint16_t {
  kKrThereKindObject = 0,
  kKrThereKindFolder = 1,
  kKrThereKindFile = 2,
  kKrThereKindProcess = 3,
  kKrThereKindUrl = 4,
};

class KrThereOperator final : public KrExpression {
 public:
  KrThereOperator() : KrExpression(kKrRankUnary) {}
  ~KrThereOperator() override { delete m_operand; }
  KrThereForm getForm() const { return m_form; }
  KrThereKind getKind() const { return m_kind; }
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  KrThereForm m_form = kKrThereFormIs;
  KrThereKind m_kind = kKrThereKindObject;
  // The object's chunk, or the name's expression.
  KrExpression *m_operand = nullptr;
};
