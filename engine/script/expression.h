// The two bases of every compiled script: expression nodes, which the
// expression parser links into trees by precedence and which evaluate into
// typed slots, and statement nodes, which run. Nodes own their operands and
// the statements after them.
#pragma once

#include <new>

#include "engine/script/exec-context.h"
#include "engine/script/script-point.h"
#include "engine/script/variable.h"

class KrChunk;
class KrContainer;
class KrParameter;
class KrVarRef;
class KrComparisonOperator;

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
  explicit KrExpression(uint32_t rank) : m_rank(uint16_t(rank)) {}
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
  // The number the node stands for when it needs no evaluation to have it:
  // a number written in the script, or one a whole variable holds inline;
  // false for every other node, which the caller then evaluates. Operators
  // ask it of both operands at every evaluation, so it is answered without
  // a virtual call (var-ref.h holds its body).
  inline bool findNumber(KrExecContext &context, double &r_number);
  // Only the number a whole variable holds inline: a number written in the
  // script keeps its text for those who store it.
  inline bool findHeldNumber(KrExecContext &context, double &r_number);
  // The text of a node whose value is one without evaluation (a name or
  // string written in the script), borrowed for as long as the node lives;
  // null for every other node.
  virtual __KrString *getKnownText() const { return nullptr; }
  // The container the node names; the base names none.
  virtual bool evalContainer(KrExecContext &context, KrContainer &r_container);
  // The variable reference the node is; the base is none.
  virtual KrVarRef *getVarRef();
  // The comparison of two operands the node is (= <> < <= > >=), which a
  // condition may decide without evaluation; the base is none.
  virtual KrComparisonOperator *getComparison();

  // The call forms of built-in function nodes. Each records the node's
  // position first. A failure records the reader's error at the reader (122
  // an argument expression that does not parse, 123 no "of" or "on" where
  // the operand is required, 124 no "(", 125 nothing after an argument, an
  // eighth argument or no ")" after an object, 126 a bad separator) and
  // releases the expressions it read; a count outside the form's range fails
  // with no line of its own. The node then records its own number. With
  // after_the the forms of one argument read it after "of" or "on" (one
  // factor when it is required, a whole expression when it is optional);
  // the forms of two or more ignore it and take the bracketed list.
  static constexpr uint32_t kMostArguments = 7;
  // "(" up to seven expressions separated by commas ")".
  KrParseStatus parseArgumentList(KrScriptPoint &reader, KrExpression **r_arguments, uint32_t &r_count);
  static void releaseArguments(KrExpression **arguments, uint32_t count);
  // The form of least to most arguments (at most kMostArguments) into the
  // first most slots; absent ones are none.
  KrParseStatus parseArgumentRange(KrScriptPoint &reader, bool after_the, uint32_t least, uint32_t most,
                                   KrExpression **r_arguments);
  KrParseStatus parseOfOperand(KrScriptPoint &reader, bool required, KrExpression *&r_operand);
  KrParseStatus parseNoArguments(KrScriptPoint &reader) { return parseArgumentRange(reader, false, 0, 0, nullptr); }
  KrParseStatus parseOptionalArgument(KrScriptPoint &reader, KrExpression *&r_argument, bool after_the) {
    return parseArgumentRange(reader, after_the, 0, 1, &r_argument);
  }
  KrParseStatus parseOneArgument(KrScriptPoint &reader, KrExpression *&r_argument, bool after_the) {
    return parseArgumentRange(reader, after_the, 1, 1, &r_argument);
  }
  KrParseStatus parseUpToTwoArguments(KrScriptPoint &reader, KrExpression *&r_first, KrExpression *&r_second,
                                      bool after_the);
  KrParseStatus parseOneOrTwoArguments(KrScriptPoint &reader, KrExpression *&r_first, KrExpression *&r_second,
                                       bool after_the);
  KrParseStatus parseTwoArguments(KrScriptPoint &reader, KrExpression *(&r_arguments)[2]) {
    return parseArgumentRange(reader, false, 2, 2, r_arguments);
  }
  KrParseStatus parseTwoOrThreeArguments(KrScriptPoint &reader, KrExpression *(&r_arguments)[3]) {
    return parseArgumentRange(reader, false, 2, 3, r_arguments);
  }
  KrParseStatus parseThreeArguments(KrScriptPoint &reader, KrExpression *(&r_arguments)[3]) {
    return parseArgumentRange(reader, false, 3, 3, r_arguments);
  }
  KrParseStatus parseFourOrFiveArguments(KrScriptPoint &reader, KrExpression *(&r_arguments)[5]) {
    return parseArgumentRange(reader, false, 4, 5, r_arguments);
  }
  KrParseStatus parseSixArguments(KrScriptPoint &reader, KrExpression *(&r_arguments)[6]) {
    return parseArgumentRange(reader, false, 6, 6, r_arguments);
  }
  // A function without parameters: the bare word after "the", else "(" ")"
  // (the list's own error, then 141).
  KrParseStatus parseNoParameterFunction(KrScriptPoint &reader, bool after_the);
  // A function of one object: "of" or "on" an object, or "(" object ")";
  // when the object is optional also nothing after "the", or "(" ")". The
  // chunk goes into r_chunk as soon as it is made, so that a failed parse
  // leaves it to be released with the node (142 when it does not parse).
  KrParseStatus parseObjectArgument(KrScriptPoint &reader, bool after_the, bool required, KrChunk *&r_chunk);
  // "(" any number of parameters separated by commas ")", a comma before the
  // ")" adding one empty parameter. The records go into r_chain as they are
  // made and stay there when a later one fails; the caller owns the chain
  // either way. A parameter that does not parse records 265 at its own
  // position, then 122.
  KrParseStatus parseParameterList(KrScriptPoint &reader, KrParameter *&r_chain);
  // The numbers of a statistics function's parameters: one parameter gives
  // its array's elements, or its text's items at ",", an empty item being 0;
  // several give one number each. A parameter that does not evaluate or
  // convert throws 220 (380 before it for a failed expression). The array
  // is the caller's on success (none for no numbers) and freed on failure.
  static bool evalParametersAsNumbers(KrExecContext &context, KrParameter *chain, double *&r_numbers,
                                      uint32_t &r_count);

  // The reader's line and the column where its current token starts (at
  // least 1).
  void initPosition(const KrScriptPoint &reader);
  int16_t getLine() const { return m_line; }
  uint16_t getColumn() const { return m_column; }

  uint32_t getRank() const { return m_rank; }
  void setRank(uint32_t rank) { m_rank = uint16_t(rank); }
  // An arithmetic operator (+ - * / div mod wrap), whose number two numbers
  // at hand give without a virtual call (KrArithmeticComputeAtHand).
  bool isArithmetic() const { return m_is_arithmetic != 0; }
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
  uint16_t m_rank = kKrRankOperand;
  // Set by variable references, whose number findNumber reads in place.
  uint8_t m_is_var_ref = 0;
  uint8_t m_is_arithmetic = 0;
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
  // A return of a value with no for or with: the statement loop of a
  // handler's body runs it in place (KrReturnStatement::execPlain).
  bool isPlainReturn() const { return m_in_place == kInPlaceReturn; }
  // An if on a plain comparison, which that loop runs in place too
  // (KrIfStatement::execInPlace).
  bool isComparisonIf() const { return m_in_place == kInPlaceComparisonIf; }

 protected:
  int16_t m_line = 0;
  uint16_t m_column = 0;
  enum : uint8_t { kInPlaceNone, kInPlaceReturn, kInPlaceComparisonIf };
  uint8_t m_in_place = kInPlaceNone;
  KrStatement *m_next = nullptr;
};
