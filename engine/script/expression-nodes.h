// The expression nodes the expression parser makes itself: literals, calls of
// user functions, properties, and the factories of operator and function
// nodes by their keyword ids.
#pragma once

#include "engine/script/expression.h"
#include "engine/script/statement-nodes.h"

// A node holding one value (a name or a string); it evaluates to a copy.
// A number written in the script keeps its text, which is what it puts, and
// the number read from it once, which is what arithmetic takes.
class KrLiteral final : public KrExpression {
 public:
  // The literal takes one more reference to the value.
  explicit KrLiteral(__KrValue *value) : m_value(KrValueRetain(value)) {}
  KrLiteral(__KrValue *value, double number) : m_value(KrValueRetain(value)), m_number(number) {
    m_known_number = &m_number;
  }
  ~KrLiteral() override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
  __KrString *getKnownText() const override;
  __KrValue *getValue() const { return m_value; }

 private:
  __KrValue *m_value;
  double m_number = 0;
};

// A call of the function handler of that name, with its arguments between
// parentheses (none after "the"). Its value is what the handler returned.
class KrFunctionCallExpression final : public KrExpression {
 public:
  explicit KrFunctionCallExpression(__KrName *name) : m_call(name) {}
  // Reads "(" argument, ... ")" when an open parenthesis follows; error 143
  // when the list does not parse.
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

  __KrName *getName() const { return m_call.getName(); }
  uint32_t getArgumentCount() const;
  // The argument's expression; none for an empty argument.
  KrExpression *getArgument(uint32_t index) const;

 private:
  KrScriptHandlerCall m_call;
};

// A property: a word of table 8 of the property type, "the url", or after
// "the" any word as the name of a custom property.
class KrChunk;

class KrProperty final : public KrExpression {
 public:
  KrProperty() = default;
  ~KrProperty() override;
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

  // The property id; 0 for a custom property.
  uint16_t getPropertyId() const { return m_property; }
  // The custom property's name; none for a built-in property.
  __KrName *getCustomName() const { return m_custom_name; }
  // Stores the value into the property: the settings the running context
  // holds (the delimiters, comparison options and century cutoff). Any
  // other property, or a value it does not take, leaves the status at 0 for
  // the caller to report.
  void set(KrExecContext &context, __KrValue *value);

 private:
  KrParseStatus parseNumberForm(KrScriptPoint &reader);

  uint16_t m_property = 0;
  __KrName *m_custom_name = nullptr;
  // The number form: the plural chunk word's id, "card" or "background" for
  // controls counted in one, and the container counted in.
  uint32_t m_count_type = 0;
  uint32_t m_count_container = 0;
  KrChunk *m_container = nullptr;
};

// A new operator node of the id of table 8 with its precedence rank: the
// installed factory's, else the core's own (a bare node of the operator's
// rank for the operators it has no class for). None for an id of no
// operator, and when out of memory (the error pending).
KrExpression *KrNewOperator(uint16_t id);
// A new function node of the id of table 8, made by the installed factory;
// none for an id without one, or without a factory.
KrExpression *KrNewFunction(uint16_t id);
