// add, subtract, multiply and divide: the parse of their two parts and the
// word between, and the run that reads the destination, combines it with the
// operand through the math domain and stores the result where it was read.
// A destination that is a variable is resolved once, so that its keys are
// evaluated once for the read and the store.
#include <cmath>

#include "engine/exec/math.h"
#include "engine/nodes/math-command-nodes.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-private.h"
#include "engine/script/operator-private.h"
#include "engine/script/parse-errors.h"
#include "engine/script/var-ref.h"

struct KrArithmeticCommandRule {
  uint16_t destination_parse_error;
  uint16_t word_parse_error;
  uint16_t expression_parse_error;
  uint16_t operand_error;
  uint16_t destination_error;
  uint16_t mismatch_error;
  uint16_t store_error;
  // The token type of the word between the parts, in the factor table.
  KrTokenType word_type;
  // multiply and divide name the destination before the operand.
  bool destination_first;
  // add takes the operand as the left side: with two arrays the result
  // has the operand's keys.
  bool operand_on_left;
  // The operation itself, for two numbers whose result needs no check.
  KrArithmeticOperation operation;
  bool (*numbers)(KrExecContext &context, double left, double right, double &r_result);
  bool (*array_by_number)(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result);
  bool (*array_by_array)(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result);
};

namespace {

constexpr KrArithmeticCommandRule kAdd = {
    kKrParseErrorAddDestination, kKrParseErrorAddTo,      kKrParseErrorAddExpression,
    kKrExecErrorAddOperand,      kKrExecErrorAddDestination, kKrExecErrorAddMismatch,
    kKrExecErrorAddStore,        kKrTokenTypeTo,          false,
    true,                        KrArithmeticOperation::kAdd, KrMathEvalAdd,
    KrMathEvalAddArrayByNumber,  KrMathEvalAddArrayByArray,
};
constexpr KrArithmeticCommandRule kSubtract = {
    kKrParseErrorSubtractDestination, kKrParseErrorSubtractFrom,       kKrParseErrorSubtractExpression,
    kKrExecErrorSubtractOperand,      kKrExecErrorSubtractDestination, kKrExecErrorSubtractMismatch,
    kKrExecErrorSubtractStore,        kKrTokenTypeFrom,                false,
    false,                            KrArithmeticOperation::kSubtract, KrMathEvalSubtract,
    KrMathEvalSubtractArrayByNumber,  KrMathEvalSubtractArrayByArray,
};
constexpr KrArithmeticCommandRule kMultiply = {
    kKrParseErrorMultiplyDestination, kKrParseErrorMultiplyBy,         kKrParseErrorMultiplyExpression,
    kKrExecErrorMultiplyOperand,      kKrExecErrorMultiplyDestination, kKrExecErrorMultiplyMismatch,
    kKrExecErrorMultiplyStore,        kKrTokenTypePreposition,         true,
    false,                            KrArithmeticOperation::kMultiply, KrMathEvalMultiply,
    KrMathEvalMultiplyArrayByNumber,  KrMathEvalMultiplyArrayByArray,
};
constexpr KrArithmeticCommandRule kDivide = {
    kKrParseErrorDivideDestination, kKrParseErrorDivideBy,         kKrParseErrorDivideExpression,
    kKrExecErrorDivideOperand,      kKrExecErrorDivideDestination, kKrExecErrorDivideMismatch,
    kKrExecErrorDivideStore,        kKrTokenTypePreposition,       true,
    false,                          KrArithmeticOperation::kDivide, KrMathEvalDivide,
    KrMathEvalDivideArrayByNumber,  KrMathEvalDivideArrayByArray,
};

bool IsArray(const KrExecValue &value) { return value.type == kKrExecValueTypeArray; }
__KrArray *ArrayOf(const KrExecValue &value) { return static_cast<__KrArray *>(value.valueref); }

}  // namespace

KrArithmeticCommand::KrArithmeticCommand(const KrArithmeticCommandRule &rule)
    : m_rule(rule), m_operation(rule.operation), m_operand_on_left(rule.operand_on_left) {}

KrAddCommand::KrAddCommand() : KrArithmeticCommand(kAdd) {}
KrSubtractCommand::KrSubtractCommand() : KrArithmeticCommand(kSubtract) {}
KrMultiplyCommand::KrMultiplyCommand() : KrArithmeticCommand(kMultiply) {}
KrDivideCommand::KrDivideCommand() : KrArithmeticCommand(kDivide) {}

KrArithmeticCommand::~KrArithmeticCommand() {
  delete m_operand;
  if (m_owns_variable) delete m_variable;
  delete m_chunk;
}

KrParseStatus KrArithmeticCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (m_rule.destination_first) {
    if (parseDestination(reader) != kKrParseStatusNormal || parseWord(reader) != kKrParseStatusNormal ||
        parseOperand(reader) != kKrParseStatusNormal)
      return kKrParseStatusError;
    findLocalsForm();
    return kKrParseStatusNormal;
  }
  if (parseOperand(reader) != kKrParseStatusNormal || parseWord(reader) != kKrParseStatusNormal ||
      parseDestination(reader) != kKrParseStatusNormal)
    return kKrParseStatusError;
  findLocalsForm();
  return kKrParseStatusNormal;
}

void KrArithmeticCommand::findLocalsForm() {
  if (m_variable == nullptr || !m_variable->isWholeLocal() || !m_local_operand.find(m_operand)) return;
  m_local_destination = m_variable->getLocalSlot();
}

KrParseStatus KrArithmeticCommand::parseOperand(KrScriptPoint &reader) {
  if (reader.parseExpression(false, false, m_operand) != kKrParseStatusNormal)
    return KrParseFail(reader, m_rule.expression_parse_error);
  return kKrParseStatusNormal;
}

KrParseStatus KrArithmeticCommand::parseWord(KrScriptPoint &reader) {
  KrCharClass token_class;
  const KrKeywordEntry *entry;
  if (reader.next(token_class) != kKrParseStatusNormal ||
      reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal || entry->type != m_rule.word_type)
    return KrParseFail(reader, m_rule.word_parse_error);
  return kKrParseStatusNormal;
}

// A word the reader knows as a variable is that variable and its keys;
// anything else is a chunk in destination mode, which may prove to be a
// variable after all (one it has just declared, say).
KrParseStatus KrArithmeticCommand::parseDestination(KrScriptPoint &reader) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, m_rule.destination_parse_error);
  KrVarRef *node = nullptr;
  if (token_class == kKrCharClassWord && reader.findVariable(reader.getToken(), node) == kKrParseStatusNormal) {
    m_variable = node;
    m_owns_variable = true;
    node->initPosition(reader);
    if (node->parseKeys(reader) != kKrParseStatusNormal) return KrParseFail(reader, m_rule.destination_parse_error);
    m_whole_variable = node->getKeyCount() == 0;
    return kKrParseStatusNormal;
  }
  reader.backup();
  m_chunk = new (std::nothrow) KrChunk(true);
  if (m_chunk == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
  if (m_chunk->parse(reader, false) != kKrParseStatusNormal)
    return KrParseFail(reader, m_rule.destination_parse_error);
  if (m_chunk->isPlainVariable()) m_variable = m_chunk->getVarRef();
  m_whole_variable = m_variable != nullptr && m_variable->getKeyCount() == 0;
  return kKrParseStatusNormal;
}

bool KrArithmeticCommand::readDestination(KrExecContext &context, KrContainer &r_container, KrExecValue &r_value) {
  // A declared local not yet assigned counts from empty, as put starts it.
  if (m_variable != nullptr) m_variable->endUnquotedLiteral();
  const bool read = m_variable != nullptr
                        ? m_variable->evalContainer(context, r_container) && r_container.evalTyped(context, r_value)
                        : (m_chunk->eval(context, r_value), !context.hasError());
  if (read && context.convertToNumberOrArray(r_value)) return true;
  context.throwError(m_rule.destination_error);
  return false;
}

bool KrArithmeticCommand::compute(KrExecContext &context, const KrExecValue &operand, const KrExecValue &destination,
                                  KrExecValue &r_result) {
  const KrExecValue &left = m_rule.operand_on_left ? operand : destination;
  const KrExecValue &right = m_rule.operand_on_left ? destination : operand;
  if (!IsArray(destination)) {
    if (!m_rule.numbers(context, left.real, right.real, r_result.real)) return false;
    r_result.type = kKrExecValueTypeDouble;
    return true;
  }
  __KrArray *result;
  const bool computed = IsArray(operand) ? m_rule.array_by_array(context, ArrayOf(left), ArrayOf(right), result)
                                         : m_rule.array_by_number(context, ArrayOf(destination), operand.real, result);
  if (!computed) return false;
  r_result.valueref = result;
  r_result.type = kKrExecValueTypeArray;
  return true;
}

// The two numbers read, and the result stored, where the locals hold them;
// false, with nothing done, when either holds anything else (or is not
// reached yet) or the result is no finite number, for the general run to
// take from the start.
template <const KrArithmeticCommandRule &kRule>
[[gnu::always_inline]] inline bool KrArithmeticCommand::execOnLocals(KrExecContext &context) {
  KrVariable *destination = m_local_destination.findReached(context);
  if (destination == nullptr || destination->value.type != kKrExecValueTypeDouble) return false;
  double operand;
  if (!m_local_operand.read(context, operand)) return false;
  const double result = kRule.operand_on_left ? KrArithmeticCompute(kRule.operation, operand, destination->value.real)
                                              : KrArithmeticCompute(kRule.operation, destination->value.real, operand);
  if (!std::isfinite(result)) return false;
  destination->storeNumber(context, result);
  return true;
}

// The locals' form saves no registers for the general run, which it reaches
// by a jump.
template <const KrArithmeticCommandRule &kRule>
KrExecStatus KrArithmeticCommand::execBy(KrExecContext &context) {
  if (m_local_destination.isSet() && execOnLocals<kRule>(context)) return context.getStatus();
  return execGeneral(context);
}

KrExecStatus KrAddCommand::exec(KrExecContext &context) { return execBy<kAdd>(context); }
KrExecStatus KrSubtractCommand::exec(KrExecContext &context) { return execBy<kSubtract>(context); }
KrExecStatus KrMultiplyCommand::exec(KrExecContext &context) { return execBy<kMultiply>(context); }
KrExecStatus KrDivideCommand::exec(KrExecContext &context) { return execBy<kDivide>(context); }

KrExecStatus KrArithmeticCommand::execGeneral(KrExecContext &context) {
  // A number written in the script or held by a whole variable needs no
  // evaluation, and needs no holder.
  double number;
  if (m_operand->findNumber(context, number)) {
    // The loop's common case is finished here; the rest, checks of the
    // result included, goes on in execWithNumber.
    if (KrVariable *whole = findNumberDestination(context)) {
      const double result = computeNumbers(number, whole->value.real);
      if (std::isfinite(result)) {
        whole->storeNumber(context, result);
        return context.getStatus();
      }
    }
    return execWithNumber(context, number);
  }
  KrExecValueHolder operand;
  m_operand->evalForNumber(context, operand.slot);
  if (context.hasError() ||
      (operand.slot.type != kKrExecValueTypeDouble && !context.convertToNumberOrArray(operand.slot))) {
    context.throwError(m_rule.operand_error);
    return context.getStatus();
  }
  if (operand.slot.type == kKrExecValueTypeDouble) return execWithNumber(context, operand.slot.real);
  return execWithOperand(context, operand.slot);
}

// With a whole variable holding a number as the destination, the loop's
// common case, the result is computed and stored in place.
KrExecStatus KrArithmeticCommand::execWithNumber(KrExecContext &context, double number) {
  if (KrVariable *whole = findNumberDestination(context)) {
    const double left = m_operand_on_left ? number : whole->value.real;
    const double right = m_operand_on_left ? whole->value.real : number;
    double result = KrArithmeticCompute(m_operation, left, right);
    if (std::isfinite(result) || m_rule.numbers(context, left, right, result)) whole->storeNumber(context, result);
    return context.getStatus();
  }
  KrExecValue operand{};
  operand.real = number;
  operand.type = kKrExecValueTypeDouble;
  return execWithOperand(context, operand);
}

KrExecStatus KrArithmeticCommand::execWithOperand(KrExecContext &context, const KrExecValue &operand) {
  KrContainer container;
  KrExecValueHolder destination;
  if (!readDestination(context, container, destination.slot)) return context.getStatus();
  if (IsArray(operand) && !IsArray(destination.slot)) {
    context.throwError(m_rule.mismatch_error);
    return context.getStatus();
  }
  KrExecValueHolder result;
  if (!compute(context, operand, destination.slot, result.slot)) return context.getStatus();
  if (m_variable != nullptr) {
    if (!container.setTypedWithMode(context, result.slot, kKrStoreModeInto)) context.setStatus(kKrExecStatusError);
  } else if (!m_chunk->setTyped(context, kKrChunkPutModeInto, result.slot, false)) {
    context.throwError(m_rule.store_error);
  }
  return context.getStatus();
}
