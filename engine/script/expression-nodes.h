// The expression nodes the expression parser makes itself: literals, calls of
// user functions, properties, and the factories of operator and function
// nodes by their keyword ids.
#pragma once

#include "engine/script/expression.h"
#include "engine/script/keyword-table.h"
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
  // A handler's number comes back unboxed either way; one call, not two.
  void evalForNumber(KrExecContext &context, KrExecValue &r_value) override {
    KrFunctionCallExpression::eval(context, r_value);
  }

  __KrName *getName() const { return m_call.getName(); }
  uint32_t getArgumentCount() const;
  // The argument's expression; none for an empty argument.
  KrExpression *getArgument(uint32_t index) const;

 private:
  KrScriptHandlerCall m_call;
};

// A property reference, in one of five forms decided by the parse: a global
// property (a row of the global table), a property of the object after "of"
// (a keyword property, a custom one named by the word, or one whose name a
// variable holds), an adjective form of a date, time, files or screen
// function ("the long date"), "the number of" chunks or objects, and a
// property word used as a plain variable.
class KrChunk;
struct KrPropertyInfo;

// Property codes that no word has: a custom property named by the word
// itself, and a property named by a variable's value.
enum : uint32_t {
  kKrPropertyCustom = kKrPropertyLongOwner + 1,
  kKrPropertyNamedByVariable,
};

// The modifier codes of the adjective forms: the adjective's own code, plus
// 1000 when "english" or "working" goes with it and 2000 for "system".
enum KrPropertyAdjective : uint32_t {
  kKrPropertyAdjectiveShort = 1,
  kKrPropertyAdjectiveAbbreviated = 2,
  kKrPropertyAdjectiveLong = 3,
  kKrPropertyAdjectiveInternet = 4,
  kKrPropertyAdjectiveEnglish = 6,
  kKrPropertyAdjectiveSystem = 7,
  kKrPropertyAdjectiveWorking = 8,
  kKrPropertyAdjectiveEnglishTable = 1000,
  kKrPropertyAdjectiveSystemTable = 2000,
};

class KrProperty final : public KrExpression {
 public:
  KrProperty() = default;
  ~KrProperty() override;
  // Normal, error with the error recorded, or no match (nothing recorded)
  // for a custom or variable-named property without "the" or "of", which
  // the expression reader then takes another way.
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

  // The property id, or one of the codes above; for an adjective form its
  // modifier code.
  uint32_t getPropertyId() const { return m_property; }
  // The custom property's name; none for a keyword property.
  __KrName *getCustomName() const { return m_custom_name; }
  uint32_t getFunctionId() const { return m_function; }
  bool isEffective() const { return m_effective != 0; }
  bool isGlobal() const;
  // Stores the value (the caller's) into the property; a failure leaves the
  // context in the error state, with 448 (global) or 449 (object) recorded
  // at the node where the property took no value at all.
  void set(KrExecContext &context, __KrValue *value);

 private:
  KrParseStatus parseNamedProperty(KrScriptPoint &reader, bool the_read, __KrName *word);
  KrParseStatus parseFolderWord(KrScriptPoint &reader);
  KrParseStatus parseAdjective(KrScriptPoint &reader, uint32_t code);
  KrParseStatus parseForm(KrScriptPoint &reader, bool the_read, __KrName *word);
  KrParseStatus parseObjectForm(KrScriptPoint &reader, bool the_read, __KrName *word);
  KrParseStatus parseObject(KrScriptPoint &reader, bool the_read);
  KrParseStatus parseNumberForm(KrScriptPoint &reader, bool &r_is_count);
  KrParseStatus failAt(KrScriptPoint &reader, uint16_t code);

  void evalFunction(KrExecContext &context, KrExecValue &r_value);
  const KrPropertyInfo *findGlobalRow(KrExecContext &context, __KrName *&r_key);
  // The property's id (0 for a custom one), its custom name and its key,
  // evaluated now; false with 422 recorded.
  bool resolveName(KrExecContext &context, uint32_t &r_id, __KrName *&r_name, __KrName *&r_key);
  void throwHere(KrExecContext &context, uint16_t code);

  // For the number form: the plural chunk word's id, and "card" or
  // "background" for controls counted in one.
  uint32_t m_count_type = 0;
  uint32_t m_count_container = 0;
  uint32_t m_property = 0;
  // The object (or the container counted in) after "of".
  KrChunk *m_object = nullptr;
  uint32_t m_function = 0;
  // The variable of the variable form, or the one naming the property.
  KrVarRef *m_variable = nullptr;
  uint8_t m_effective = 0;
  __KrName *m_custom_name = nullptr;
  KrExpression *m_key = nullptr;
};

// A new operator node of the id of table 8 with its precedence rank: the
// installed factory's, else the core's own (a bare node of the operator's
// rank for the operators it has no class for). None for an id of no
// operator, and when out of memory (the error pending).
KrExpression *KrNewOperator(uint16_t id);
// A new function node of the id of table 8, made by the installed factory;
// none for an id without one, or without a factory.
KrExpression *KrNewFunction(uint16_t id);
