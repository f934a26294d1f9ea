// The array command nodes: split and combine, and the set operations on
// the keys of arrays.
#pragma once

#include <cstdint>

#include "engine/script/expression.h"
#include "engine/script/var-ref.h"

// The modes of split and combine: the low four bits say where the
// delimiters come from, bit 4 marks the set form.
enum KrCombineMode : uint8_t {
  kKrCombineModeDelimiters = 0,
  kKrCombineModeByRow = 1,
  kKrCombineModeByColumn = 2,
  kKrCombineModeWays = 15,
  kKrCombineModeAsSet = 16,
};

// split and combine: one class, the flag tells which.
class KrCombineCommand final : public KrStatement {
 public:
  explicit KrCombineCommand(bool combine) : m_combine(combine) {}
  ~KrCombineCommand() override;
  bool isCombine() const { return m_combine; }
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  bool combine(KrExecContext &context, __KrValue *value, __KrString *delimiter, __KrString *second,
               __KrValue *&r_result);
  bool split(KrExecContext &context, __KrValue *value, __KrString *delimiter, __KrString *second,
             __KrValue *&r_result);

  KrVarRef *m_variable = nullptr;
  KrExpression *m_delimiter = nullptr;
  KrExpression *m_second_delimiter = nullptr;
  bool m_combine;
  uint8_t m_mode = kKrCombineModeDelimiters;
};

// The array set operations: union, intersect, difference, symmetric
// difference; "recursively" turns union and intersect into the next code.
enum KrSetOperation : uint16_t {
  kKrSetOperationUnion = 1,
  kKrSetOperationUnionRecursively = 2,
  kKrSetOperationIntersect = 3,
  kKrSetOperationIntersectRecursively = 4,
  kKrSetOperationDifference = 5,
  kKrSetOperationSymmetricDifference = 6,
};
class KrDifferenceCommand final : public KrStatement {
 public:
  explicit KrDifferenceCommand(KrSetOperation operation) : m_operation(operation) {}
  ~KrDifferenceCommand() override;
  KrSetOperation getOperation() const { return m_operation; }
  // Whether "into" names the destination.
  bool isInto() const { return m_into; }
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  // The variable (the first operand, or the destination after "into").
  KrVarRef *m_variable = nullptr;
  // The first operand when it is an expression, or when "into" is used.
  KrExpression *m_first = nullptr;
  KrExpression *m_second = nullptr;
  KrSetOperation m_operation;
  bool m_into = false;
};
