// The operator nodes of table 8 that the script core does not make itself:
// the bitwise operators and "there is". Until their own parse and
// evaluation exist they parse as the base does and their evaluation reports
// that it is missing.
#pragma once

#include "engine/script/expression.h"

class KrBitNotOperator final : public KrExpression {};
class KrBitAndOperator final : public KrExpression {};
class KrBitXorOperator final : public KrExpression {};
class KrBitOrOperator final : public KrExpression {};

// "there is" and "there is not": what is asked about (an object or a file,
// folder or process) is one owned expression.
enum KrThereIsForm : uint32_t {
  kKrThereIsFormIs = 3,
  kKrThereIsFormIsNot = 5,
};

class KrThereIsOperator final : public KrExpression {
 public:
  ~KrThereIsOperator() override { delete m_subject; }
  KrThereIsForm getForm() const { return m_form; }
  KrExpression *getSubject() const { return m_subject; }
  // Takes the expression over, freeing the one held before.
  void setSubject(KrExpression *subject) {
    delete m_subject;
    m_subject = subject;
  }

 private:
  KrThereIsForm m_form = kKrThereIsFormIs;
  KrExpression *m_subject = nullptr;
};
