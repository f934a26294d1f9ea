// Evaluation with debugger retry for the control structures: a failure is
// offered to the debugger, which may have the evaluation run again.
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/expression.h"
#include "engine/script/operator-private.h"
#include "engine/script/var-ref.h"

template <typename Attempt>
bool KrExecContext::retry(uint16_t line, uint16_t column, uint16_t code, Attempt attempt) {
  for (;;) {
    if (attempt()) return true;
    const bool offered = KrTheExecDebugger->isActive() && KrTryDepth <= 0 && KrLockErrorDialogs == 0;
    if (!offered || !KrTheExecDebugger->reportError(*this, line, column, code)) break;
    m_status = kKrExecStatusNormal;
  }
  throwError(code);
  return false;
}

bool KrExecContext::evalWithRetry(KrExpression *node, uint16_t line, uint16_t column, uint16_t code,
                                  __KrValue *&r_value) {
  return retry(line, column, code, [&] {
    KrExecValue value = {};
    if (!KrExpressionEvalAs(node, *this, kKrExecValueTypeAny, value)) return false;
    r_value = value.valueref;
    return true;
  });
}

bool KrExecContext::evalTypedWithRetry(KrExpression *node, uint16_t line, uint16_t column, uint16_t code,
                                       KrExecValue &r_value) {
  // Arithmetic on numbers at hand (a call's argument n - 1) is had at once.
  if (KrArithmeticComputeAtHand(node, *this, r_value.real)) {
    r_value.type = kKrExecValueTypeDouble;
    return true;
  }
  return retry(line, column, code, [&] {
    // Evaluated where it is to go: a slot copied whole just after its
    // members were written waits for the writes.
    r_value = {};
    node->eval(*this, r_value);
    if (hasError()) {
      KrExecValueRelease(r_value);
      return false;
    }
    if (r_value.type > kKrExecValueTypeNumber) return true;
    const KrExecValue value = r_value;
    return convertExecValue(value.type, value, kKrExecValueTypeAny, r_value);
  });
}

bool KrExecContext::evalRealWithRetry(KrExpression *node, uint16_t line, uint16_t column, uint16_t code,
                                      double &r_real) {
  return retry(line, column, code, [&] {
    KrExecValue value = {};
    if (!KrExpressionEvalAs(node, *this, kKrExecValueTypeDouble, value)) return false;
    r_real = value.real;
    return true;
  });
}

bool KrExecContext::evalContainerWithRetry(KrExpression *node, uint16_t line, uint16_t column, uint16_t code,
                                           KrContainer &r_container) {
  return retry(line, column, code, [&] { return node->evalContainer(*this, r_container) && !hasError(); });
}

bool KrExecContext::evalBooleanWithRetry(KrExpression *node, uint16_t line, uint16_t column, uint16_t code,
                                         bool &r_flag) {
  return retry(line, column, code, [&] {
    KrExecValue value = {};
    node->eval(*this, value);
    if (hasError()) {
      KrExecValueRelease(value);
      return false;
    }
    // A comparison's inline answer is read as it is; anything else is true
    // when its text is.
    if (value.type == kKrExecValueTypeBool) {
      r_flag = value.boolean;
      return true;
    }
    KrExecValue text = {};
    if (!convertExecValue(value.type, value, kKrExecValueTypeString, text)) return false;
    r_flag =
        KrStringIsEqualTo(static_cast<__KrString *>(text.valueref), kKrTrueString, kKrStringOptionCompareCaseless);
    KrExecValueRelease(text);
    return true;
  });
}

bool KrExecContext::storeWithRetry(KrVarRef *node, const KrExecValue &value, uint16_t line, uint16_t column,
                                   uint16_t code) {
  return retry(line, column, code, [&] {
    KrExecValue copy;
    if (!KrExecValueCopy(value, copy)) return false;
    return node->setTyped(*this, copy, kKrStoreModeInto) && !hasError();
  });
}
