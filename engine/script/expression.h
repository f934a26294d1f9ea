// The two bases of every compiled script: expression nodes, which the
// expression parser links into trees by precedence and which evaluate into
// typed slots, and statement nodes, which run. Nodes own their operands and
// the statements after them.
#pragma once

#include <new>

#include "engine/script/exec-context.h"
#include "engine/script/script-point.h"
#include "engine/script/variable.h"

class KrContainer;
class KrVarRef;

// Precedence ranks: higher binds tighter. Operands keep the base rank; an
// open parenthesis has the lowest rank until its group closes.
enum KrExpressionRank : uint32_t {
  kKrRankOpenParenthesis = 1,
  kKrRankOr = 2,
  kKrRankAnd = 3,
  kKrRankBitOr = 4,
  kKrRankBitXor = 5,
  kKrRankBitAnd = 6,
  kKrRankEquality = 7,
  kKrRankComparison = 8,
  kKrRankConcatenation = 9,  // also the comma operator inside parentheses
  kKrRankAddition = 10,
  kKrRankMultiplication = 11,
  kKrRankPower = 12,
  kKrRankUnary = 13,
  kKrRankOperand = 14,
};

class KrExpression {
 public:
  KrExpression() = default;
  explicit KrExpression(uint32_t rank) : m_rank(rank) {}
  KrExpression(const KrExpression &) = delete;
  KrExpression &operator=(const KrExpression &) = delete;

  // Nodes come from the foundation's allocator: `new (std::nothrow)` answers
  // null with the out-of-memory error pending.
  static void *operator new(size_t size, const std::nothrow_t &) noexcept;
  static void operator delete(void *block) noexcept;

  // Frees both operand subtrees, without recursion however deep they are.
  virtual ~KrExpression();
  // Records the reader's position and succeeds (1), or answers
  // kKrParseStatusNoRightOperand (5) when no right operand follows, or 0.
  virtual KrParseStatus parse(KrScriptPoint &reader, bool the_read);
  // The node's value into r_value; a failure leaves the context's status at 0.
  virtual void eval(KrExecContext &context, KrExecValue &r_value);
  // The value for an operator that takes it as a number: the evaluation, or
  // a number made more directly by nodes whose value is one.
  virtual void evalForNumber(KrExecContext &context, KrExecValue &r_value) { eval(context, r_value); }
  // The number of a node that has one without evaluation (a number written
  // in the script), so that operators taking numbers need not call it; null
  // for every other node.
  const double *getKnownNumber() const { return m_known_number; }
  // The text of a node whose value is one without evaluation (a name or
  // string written in the script), borrowed for as long as the node lives;
  // null for every other node.
  virtual __KrString *getKnownText() const { return nullptr; }
  // The container the node names; the base names none.
  virtual bool evalContainer(KrExecContext &context, KrContainer &r_container);
  // The variable reference the node is; the base is none.
  virtual KrVarRef *getVarRef();

  // Argument lists of built-in function nodes: "(" up to seven expressions
  // separated by commas ")" (errors 124 no "(", 122 a bad expression, 125
  // unclosed or too many, 126 a bad separator), or after "the" the prefix
  // form "of" operand (122; 123 when a required "of" is missing). A count
  // outside the range fails without an error of its own; the expressions
  // parsed are deleted on any failure and absent ones are null.
  static constexpr uint32_t kMostArguments = 7;
  static KrParseStatus parseArguments(KrScriptPoint &reader, KrExpression **r_arguments, uint32_t &r_count);
  static KrParseStatus parseArgumentRange(KrScriptPoint &reader, bool the_read, uint32_t least, uint32_t most,
                                          KrExpression **r_arguments);
  static KrParseStatus parseOfOperand(KrScriptPoint &reader, bool required, KrExpression *&r_operand);
  static void deleteArguments(KrExpression **arguments, uint32_t count);
  static KrParseStatus parseNoArguments(KrScriptPoint &reader, bool the_read) {
    return parseArgumentRange(reader, the_read, 0, 0, nullptr);
  }
  static KrParseStatus parseOptionalArgument(KrScriptPoint &reader, bool the_read, KrExpression *&r_first) {
    return parseArgumentRange(reader, the_read, 0, 1, &r_first);
  }
  static KrParseStatus parseOneArgument(KrScriptPoint &reader, bool the_read, KrExpression *&r_first) {
    return parseArgumentRange(reader, the_read, 1, 1, &r_first);
  }
  static KrParseStatus parseUpToTwoArguments(KrScriptPoint &reader, bool the_read, KrExpression *(&r_arguments)[2]) {
    return parseArgumentRange(reader, the_read, 0, 2, r_arguments);
  }
  static KrParseStatus parseOneOrTwoArguments(KrScriptPoint &reader, bool the_read,
                                              KrExpression *(&r_arguments)[2]) {
    return parseArgumentRange(reader, the_read, 1, 2, r_arguments);
  }
  static KrParseStatus parseTwoArguments(KrScriptPoint &reader, KrExpression *(&r_arguments)[2]) {
    return parseArgumentRange(reader, false, 2, 2, r_arguments);
  }
  static KrParseStatus parseTwoOrThreeArguments(KrScriptPoint &reader, KrExpression *(&r_arguments)[3]) {
    return parseArgumentRange(reader, false, 2, 3, r_arguments);
  }
  static KrParseStatus parseThreeArguments(KrScriptPoint &reader, KrExpression *(&r_arguments)[3]) {
    return parseArgumentRange(reader, false, 3, 3, r_arguments);
  }
  static KrParseStatus parseFourOrFiveArguments(KrScriptPoint &reader, KrExpression *(&r_arguments)[5]) {
    return parseArgumentRange(reader, false, 4, 5, r_arguments);
  }
  static KrParseStatus parseSixArguments(KrScriptPoint &reader, KrExpression *(&r_arguments)[6]) {
    return parseArgumentRange(reader, false, 6, 6, r_arguments);
  }

  // The reader's line and the column where its current token starts (at
  // least 1).
  void initPosition(const KrScriptPoint &reader);
  int16_t getLine() const { return m_line; }
  uint16_t getColumn() const { return m_column; }

  uint32_t getRank() const { return m_rank; }
  void setRank(uint32_t rank) { m_rank = rank; }
  KrExpression *getParent() const { return m_parent; }
  KrExpression *getLeft() const { return m_left; }
  KrExpression *getRight() const { return m_right; }
  // Links an operand (or none) and makes this node its parent.
  void setLeft(KrExpression *node);
  void setRight(KrExpression *node);
  // Unlinks an operand and hands it back to the caller.
  KrExpression *takeLeft();
  KrExpression *takeRight();

 protected:
  int16_t m_line = 0;
  uint16_t m_column = 0;
  uint32_t m_rank = kKrRankOperand;
  KrExpression *m_parent = nullptr;
  KrExpression *m_left = nullptr;
  KrExpression *m_right = nullptr;
  const double *m_known_number = nullptr;
};

// Evaluates the node, then converts its slot to the type code unless the
// evaluation failed (status 0, 10 or 11). False when either step failed.
bool KrExpressionEvalAs(KrExpression *node, KrExecContext &context, uint32_t type, KrExecValue &r_value);

class KrStatement {
 public:
  KrStatement() = default;
  KrStatement(const KrStatement &) = delete;
  KrStatement &operator=(const KrStatement &) = delete;

  // As for expression nodes.
  static void *operator new(size_t size, const std::nothrow_t &) noexcept;
  static void operator delete(void *block) noexcept;

  // Frees the statement and every statement after it in its list.
  virtual ~KrStatement();
  // Records the position and succeeds.
  virtual KrParseStatus parse(KrScriptPoint &reader);
  virtual KrExecStatus exec(KrExecContext &context);
  // The number of statements the node stands for.
  virtual uint32_t countStatements();

  void initPosition(const KrScriptPoint &reader);
  int16_t getLine() const { return m_line; }
  uint16_t getColumn() const { return m_column; }
  KrStatement *getNext() const { return m_next; }
  void setNext(KrStatement *next) { m_next = next; }

 protected:
  int16_t m_line = 0;
  uint16_t m_column = 0;
  KrStatement *m_next = nullptr;
};
