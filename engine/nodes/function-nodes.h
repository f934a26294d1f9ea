// The function nodes of the function words of table 8: one class per
// function, and one class for the functions that differ only in a value
// fixed at construction. A function node holds its arguments in slots,
// each an owned expression or none until the parse fills it. Until a
// function's own parse and evaluation exist, its node parses as the base
// does and its evaluation reports that it is missing.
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

// The functions without arguments.
class KrAltkeyFunction final : public KrFunctionNode<0> {};
class KrCapslockkeyFunction final : public KrFunctionNode<0> {};
class KrClickcharFunction final : public KrFunctionNode<0> {};
class KrClickcharchunkFunction final : public KrFunctionNode<0> {};
class KrClickchunkFunction final : public KrFunctionNode<0> {};
class KrClickfieldFunction final : public KrFunctionNode<0> {};
class KrClickhFunction final : public KrFunctionNode<0> {};
class KrClicklineFunction final : public KrFunctionNode<0> {};
class KrClicklocFunction final : public KrFunctionNode<0> {};
class KrClickstackFunction final : public KrFunctionNode<0> {};
class KrClicktextFunction final : public KrFunctionNode<0> {};
class KrClickvFunction final : public KrFunctionNode<0> {};
class KrClipboardFunction final : public KrFunctionNode<0> {};
class KrCmdkeyFunction final : public KrFunctionNode<0> {};
class KrColornamesFunction final : public KrFunctionNode<0> {};
class KrControlkeyFunction final : public KrFunctionNode<0> {};
class KrDragdestinationFunction final : public KrFunctionNode<0> {};
class KrDragsourceFunction final : public KrFunctionNode<0> {};
class KrDropchunkFunction final : public KrFunctionNode<0> {};
class KrEventaltkeyFunction final : public KrFunctionNode<0> {};
class KrEventcapslockkeyFunction final : public KrFunctionNode<0> {};
class KrEventcommandkeyFunction final : public KrFunctionNode<0> {};
class KrEventcontrolkeyFunction final : public KrFunctionNode<0> {};
class KrEventshiftkeyFunction final : public KrFunctionNode<0> {};
class KrFocusedobjectFunction final : public KrFunctionNode<0> {};
class KrFoundchunkFunction final : public KrFunctionNode<0> {};
class KrFoundfieldFunction final : public KrFunctionNode<0> {};
class KrFoundlineFunction final : public KrFunctionNode<0> {};
class KrFoundlocFunction final : public KrFunctionNode<0> {};
class KrFoundtextFunction final : public KrFunctionNode<0> {};
class KrKeysdownFunction final : public KrFunctionNode<0> {};
class KrMainstacksFunction final : public KrFunctionNode<0> {};
class KrMousecharFunction final : public KrFunctionNode<0> {};
class KrMousecharchunkFunction final : public KrFunctionNode<0> {};
class KrMousechunkFunction final : public KrFunctionNode<0> {};
class KrMouseclickFunction final : public KrFunctionNode<0> {};
class KrMousecolorFunction final : public KrFunctionNode<0> {};
class KrMousecontrolFunction final : public KrFunctionNode<0> {};
class KrMousehFunction final : public KrFunctionNode<0> {};
class KrMouselineFunction final : public KrFunctionNode<0> {};
class KrMouselocFunction final : public KrFunctionNode<0> {};
class KrMousestackFunction final : public KrFunctionNode<0> {};
class KrMousetextFunction final : public KrFunctionNode<0> {};
class KrMousevFunction final : public KrFunctionNode<0> {};
class KrMovingcontrolsFunction final : public KrFunctionNode<0> {};
class KrOpenstacksFunction final : public KrFunctionNode<0> {};
class KrScreencolorsFunction final : public KrFunctionNode<0> {};
class KrScreendepthFunction final : public KrFunctionNode<0> {};
class KrScreenlocFunction final : public KrFunctionNode<0> {};
class KrScreennameFunction final : public KrFunctionNode<0> {};
class KrSelectedfieldFunction final : public KrFunctionNode<0> {};
class KrSelectedgraphicFunction final : public KrFunctionNode<0> {};
class KrSelectedimageFunction final : public KrFunctionNode<0> {};
class KrShiftkeyFunction final : public KrFunctionNode<0> {};
class KrStacksFunction final : public KrFunctionNode<0> {};
class KrWaitdepthFunction final : public KrFunctionNode<0> {};

// The functions of one argument, or of one argument list.
class KrCurrentwindowFunction final : public KrFunctionNode<1> {};
class KrExistenceFunction final : public KrFunctionNode<1> {};
class KrFlusheventsFunction final : public KrFunctionNode<1> {};
class KrGloballocFunction final : public KrFunctionNode<1> {};
class KrHilitedtextFunction final : public KrFunctionNode<1> {};
class KrLocallocFunction final : public KrFunctionNode<1> {};
class KrMouseFunction final : public KrFunctionNode<1> {};
class KrSelectedchunkFunction final : public KrFunctionNode<1> {};
class KrSelectedlineFunction final : public KrFunctionNode<1> {};
class KrSelectedlocFunction final : public KrFunctionNode<1> {};

// The functions of two arguments.
class KrWithinFunction final : public KrFunctionNode<2> {};

// The functions of three arguments.
class KrIntersectFunction final : public KrFunctionNode<3> {};

// screenrect, and screenrects for every display.
class KrScreenRectFunction final : public KrFunctionNode<0> {
 public:
  explicit KrScreenRectFunction(bool plural) : m_plural(plural) {}
  bool isPlural() const { return m_plural; }

 private:
  bool m_plural;
};

// controlatloc, and controlatscreenloc in screen coordinates.
class KrControlAtLocFunction final : public KrFunctionNode<1> {
 public:
  explicit KrControlAtLocFunction(bool screen) : m_screen(screen) {}
  bool isScreen() const { return m_screen; }

 private:
  bool m_screen;
};

