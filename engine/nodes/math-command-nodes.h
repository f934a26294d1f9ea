// The arithmetic command nodes: add, subtract, multiply and divide. Each
// combines a number (or an array of numbers) with what its destination holds
// and stores the result back there; the four differ only in their words,
// error numbers and math operations, kept in a rule.
#pragma once

#include <cstdint>

#include "engine/script/arithmetic.h"
#include "engine/script/var-ref.h"

class KrChunk;
struct KrArithmeticCommandRule;

class KrArithmeticCommand : public KrStatement {
 public:
  explicit KrArithmeticCommand(const KrArithmeticCommandRule &rule);
  ~KrArithmeticCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;

  KrExpression *getOperand() const { return m_operand; }
  // The variable the destination is (with its key path), or none for a
  // destination chunk.
  KrVarRef *getVariable() const { return m_variable; }
  KrChunk *getChunk() const { return m_chunk; }

 protected:
  // The run of each command, its rule known where the run is made, so that
  // the locals' form computes without asking the rule.
  template <const KrArithmeticCommandRule &kRule>
  KrExecStatus execBy(KrExecContext &context);

 private:
  KrParseStatus parseOperand(KrScriptPoint &reader);
  KrParseStatus parseWord(KrScriptPoint &reader);
  KrParseStatus parseDestination(KrScriptPoint &reader);
  // The run with the operand evaluated (borrowed), as a number or not.
  KrExecStatus execWithNumber(KrExecContext &context, double number);
  // The destination when it is a whole variable holding a number, which
  // takes the result in place; null for any other.
  KrVariable *findNumberDestination(KrExecContext &context) {
    KrVariable *whole = m_whole_variable ? m_variable->findWholeVariable(context) : nullptr;
    return whole != nullptr && whole->flags.deferred == 0 && whole->value.type == kKrExecValueTypeDouble ? whole
                                                                                                          : nullptr;
  }
  double computeNumbers(double operand, double destination) const {
    return m_operand_on_left ? KrArithmeticCompute(m_operation, operand, destination)
                             : KrArithmeticCompute(m_operation, destination, operand);
  }
  KrExecStatus execWithOperand(KrExecContext &context, const KrExecValue &operand);
  // Settles the locals' form once the parse has both sides.
  void findLocalsForm();
  template <const KrArithmeticCommandRule &kRule>
  bool execOnLocals(KrExecContext &context);
  [[gnu::noinline]] KrExecStatus execGeneral(KrExecContext &context);
  // The destination's value as a double or an array; false after its error.
  bool readDestination(KrExecContext &context, KrContainer &r_container, KrExecValue &r_value);
  // The operation of the rule over the operand and the destination's value;
  // false with the error recorded.
  bool compute(KrExecContext &context, const KrExecValue &operand, const KrExecValue &destination,
               KrExecValue &r_result);

  const KrArithmeticCommandRule &m_rule;
  // The rule's operation and sides, held here for the loop's common case,
  // which reads nothing else of the rule.
  KrArithmeticOperation m_operation;
  bool m_operand_on_left;
  KrExpression *m_operand = nullptr;
  // The variable is owned when the parse found it by name; a destination
  // chunk that is nothing but a variable lends its own.
  KrVarRef *m_variable = nullptr;
  bool m_owns_variable = false;
  // The variable is named without keys.
  bool m_whole_variable = false;
  KrChunk *m_chunk = nullptr;
  // The loop's own form, `add i to tSum` or `add 1 to tSum`: the destination
  // a handler local named without keys, the operand a number written in the
  // script or another such local; no slot set for other forms.
  KrLocalSlot m_local_destination;
  KrLocalNumber m_local_operand;
};

class KrAddCommand final : public KrArithmeticCommand {
 public:
  KrAddCommand();
  KrExecStatus exec(KrExecContext &context) override;
};
class KrDivideCommand final : public KrArithmeticCommand {
 public:
  KrDivideCommand();
  KrExecStatus exec(KrExecContext &context) override;
};
class KrMultiplyCommand final : public KrArithmeticCommand {
 public:
  KrMultiplyCommand();
  KrExecStatus exec(KrExecContext &context) override;
};
class KrSubtractCommand final : public KrArithmeticCommand {
 public:
  KrSubtractCommand();
  KrExecStatus exec(KrExecContext &context) override;
};
