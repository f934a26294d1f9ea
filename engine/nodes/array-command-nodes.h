// The array command nodes: split and combine, and the set operations on
// the keys of arrays.
#pragma once

#include <cstdint>

#include "engine/script/expression.h"

// split and combine: one class, the flag tells which.
class KrCombineCommand final : public KrStatement {
 public:
  explicit KrCombineCommand(bool combine) : m_combine(combine) {}
  bool isCombine() const { return m_combine; }

 private:
  bool m_combine;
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
  KrSetOperation getOperation() const { return m_operation; }
  // Whether "into" names the destination.
  bool isInto() const { return m_into; }

 private:
  KrSetOperation m_operation;
  bool m_into = false;
};
