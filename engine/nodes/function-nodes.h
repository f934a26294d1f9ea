// The bases of the function nodes of the function words of table 8. A
// function node holds its arguments in slots, each an owned expression or
// none until the parse fills it.
#pragma once

#include <span>

#include "engine/script/expression.h"
#include "engine/script/keyword-table.h"

class KrFunction : public KrExpression {
 public:
  // The argument slots, as many as the function's longest call form holds
  // (a function of a parameter list, such as the statistics, holds its
  // list instead and has none).
  virtual std::span<KrExpression *> getArguments() = 0;
};

template <uint32_t kSlots>
class KrFunctionNode : public KrFunction {
 public:
  ~KrFunctionNode() override {
    for (KrExpression *argument : m_arguments) delete argument;
  }
  std::span<KrExpression *> getArguments() override { return m_arguments; }

 protected:
  KrExpression *m_arguments[kSlots] = {};
};

template <>
class KrFunctionNode<0> : public KrFunction {
 public:
  std::span<KrExpression *> getArguments() override { return {}; }
};
