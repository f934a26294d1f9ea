// The actual arguments of a command, function or handler call: one record per
// argument, chained, holding its expression, its evaluated value and, for an
// argument passed by reference, the container bound to it.
#pragma once

#include <new>

#include "engine/script/expression.h"
#include "engine/script/variable.h"

class KrParameter {
 public:
  KrParameter() = default;
  KrParameter(const KrParameter &) = delete;
  KrParameter &operator=(const KrParameter &) = delete;
  // Frees the argument expression and releases the value; not the chain.
  ~KrParameter();

  // Records from the foundation's allocator, null when out of memory.
  static void *operator new(size_t size, const std::nothrow_t &) noexcept;
  static void operator delete(void *block) noexcept;

  // Parses one expression as the argument at the reader's token; parse error
  // 265 when there is none.
  KrParseStatus parse(KrScriptPoint &reader);

  // The stored value. setValue retains the reference; setExecValue takes
  // over the slot (leaving it empty); replaceExecValue copies it.
  void setValue(__KrValue *value);
  void assignValue(KrExecContext &context, __KrValue *value);
  void setExecValue(KrExecValue &x_value);
  bool replaceExecValue(const KrExecValue &value);
  // Inline: a call's arguments of arithmetic on numbers at hand go in here,
  // mostly into a clear slot.
  void setNumber(double number) {
    if (m_value.type <= kKrExecValueTypeNumber && m_value.valueref != nullptr) KrValueRelease(m_value.valueref);
    m_value.real = number;
    m_value.type = kKrExecValueTypeDouble;
  }
  void setRectangle(KrExecRectangle rectangle);
  // Turns an inline scalar into a value in place; borrowed.
  __KrValue *getValue();
  const KrExecValue &getExecValue() const { return m_value; }

  // A copy from the bound container when there is one, else of the stored
  // value (the empty text when none is stored).
  bool eval(KrExecContext &context, __KrValue *&r_value);
  bool evalTyped(KrExecContext &context, KrExecValue &r_value);
  // The argument expression evaluated now; execution error 380 on failure,
  // the empty text when there is no argument.
  bool evalArgumentAsString(KrExecContext &context, __KrString *&r_text);
  bool evalAsValue(KrExecContext &context, __KrValue *&r_value);
  // The same in a slot of the expression's own type.
  bool evalAsExecValue(KrExecContext &context, KrExecValue &r_value);
  // The container the argument names; false without an argument.
  bool evalContainer(KrExecContext &context, KrContainer &r_container);
  // The argument evaluated into the stored value, as evalTypedWithRetry
  // evaluates; the stored value is empty after a failure.
  // Inline: every call with arguments evaluates each of them here.
  bool evalArgumentWithRetry(KrExecContext &context, uint16_t line, uint16_t column, uint16_t code) {
    return evalWithRetry(context, m_argument, line, column, code);
  }
  // The same with another record's argument (a call's own slot on its
  // stack, evaluating the argument of the call's list).
  bool evalWithRetry(KrExecContext &context, KrExpression *argument, uint16_t line, uint16_t column, uint16_t code) {
    KrExecValueRelease(m_value);
    return context.evalTypedWithRetry(argument, line, column, code, m_value);
  }

  KrContainer *getContainer() const { return m_container; }
  void setContainer(KrContainer *container) { m_container = container; }
  // Releases a reference the slot holds; a number stays, as it holds
  // nothing and the next call sets the slot again. For a call whose
  // arguments are all values, which never sets a container.
  void releaseReference() {
    if (m_value.type <= kKrExecValueTypeNumber && m_value.valueref != nullptr) KrExecValueRelease(m_value);
  }
  // What the slot holds, taken out and put back while a recursive run of
  // the same call uses the slot; taking leaves it clear, and putting back
  // finds it clear.
  struct Held {
    KrExecValue value;
    KrContainer *container;
  };
  void take(Held &r_held) {
    r_held = {m_value, m_container};
    m_value = {};
    m_container = nullptr;
  }
  void putBack(const Held &held) {
    m_value = held.value;
    m_container = held.container;
  }
  // Forgets the container and releases the value.
  void clear() {
    m_container = nullptr;
    // A slot a recursive call of the same node has cleared already is left
    // as it is, without a call of the release.
    if (m_value.type != kKrExecValueTypeNone || m_value.valueref != nullptr) KrExecValueRelease(m_value);
  }

  KrExpression *getArgument() const { return m_argument; }
  // The parameter owns the argument from now on.
  void setArgument(KrExpression *argument);
  // The argument names a variable or element, which travels by reference.
  bool namesVariable() const { return m_names_variable; }
  KrParameter *getNext() const { return m_next; }
  void setNext(KrParameter *next) { m_next = next; }
  int16_t getLine() const { return m_line; }
  uint16_t getColumn() const { return m_column; }

 private:
  int16_t m_line = 0;
  uint16_t m_column = 0;
  KrExpression *m_argument = nullptr;
  KrParameter *m_next = nullptr;
  KrContainer *m_container = nullptr;
  KrExecValue m_value{};
  bool m_names_variable = false;
};

// How many arguments of the chain are variable references.
uint32_t KrParameterCountReferences(KrParameter *first);

// A chain of parameters holding plain values, built in order; the holder
// frees what it still owns.
class KrParameterChain {
 public:
  KrParameterChain() = default;
  KrParameterChain(const KrParameterChain &) = delete;
  KrParameterChain &operator=(const KrParameterChain &) = delete;
  ~KrParameterChain();

  // False, with the error pending, when out of memory.
  bool append(__KrValue *value);
  KrParameter *get() const { return m_first; }
  // The chain is the caller's from now on.
  KrParameter *take();

 private:
  KrParameter *m_first = nullptr;
  KrParameter *m_last = nullptr;
};
