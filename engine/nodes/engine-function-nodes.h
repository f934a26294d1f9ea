// The function nodes of the engine: what the running handler was given, who
// is running, what the engine and the language are, pending messages, front
// and back scripts, the result, uuid and value.
#pragma once

#include "engine/exec/engine-functions.h"
#include "engine/nodes/function-nodes.h"

// The slot of each kind of answer: a string (3), a name (4), any value (by
// its kind), an array (6), a signed (9) or unsigned (8) integer, a boolean
// (10), a double (11). References are taken over.
void KrEngineFunctionSetValue(KrExecValue &r_value, __KrString *string);
void KrEngineFunctionSetValue(KrExecValue &r_value, __KrName *name);
void KrEngineFunctionSetValue(KrExecValue &r_value, __KrValue *value);
void KrEngineFunctionSetValue(KrExecValue &r_value, __KrArray *array);
void KrEngineFunctionSetValue(KrExecValue &r_value, int32_t integer);
void KrEngineFunctionSetValue(KrExecValue &r_value, uint32_t integer);
void KrEngineFunctionSetValue(KrExecValue &r_value, bool flag);
void KrEngineFunctionSetValue(KrExecValue &r_value, double number);

// A function without parameters (the bare word after "the", else "(" ")")
// whose value is the answer of one operation; a failed operation hands back
// nothing.
template <typename Result, bool (*kEval)(KrExecContext &, Result &)>
class KrEngineNoParameterFunction : public KrFunctionNode<0> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override {
    return parseNoParameterFunction(reader, the_read);
  }
  void eval(KrExecContext &context, KrExecValue &r_value) override {
    Result result{};
    if (kEval(context, result)) KrEngineFunctionSetValue(r_value, result);
  }
};

// The functions without parameters whose value is one operation's answer.
class KrBuildnumberFunction final : public KrEngineNoParameterFunction<int32_t, KrEngineEvalBuildNumber> {};
class KrCmdnameFunction final : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalCommandName> {};
class KrCommandnamesFunction final : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalCommandNames> {};
class KrConstantnamesFunction final : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalConstantNames> {};
class KrEnvironmentFunction final : public KrEngineNoParameterFunction<__KrName *, KrEngineEvalEnvironment> {};
class KrFunctionnamesFunction final : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalFunctionNames> {};
class KrGlobalnamesFunction final : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalGlobalNames> {};
class KrInterruptFunction final : public KrEngineNoParameterFunction<bool, KrEngineEvalInterrupt> {};
class KrLocalnamesFunction final : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalLocalNames> {};
class KrMachineFunction final : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalMachine> {};
class KrParamcountFunction final : public KrEngineNoParameterFunction<int32_t, KrEngineEvalParamCount> {};
class KrParamsFunction final : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalParams> {};
class KrPendingmessagesFunction final : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalPendingMessages> {};
class KrPlatformFunction final : public KrEngineNoParameterFunction<__KrName *, KrEngineEvalPlatform> {};
class KrProcessorFunction final : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalProcessor> {};
class KrPropertynamesFunction final : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalPropertyNames> {};
class KrResultFunction final : public KrEngineNoParameterFunction<__KrValue *, KrEngineEvalResult> {};
class KrSyserrorFunction final : public KrEngineNoParameterFunction<uint32_t, KrEngineEvalSysError> {};
class KrSystemversionFunction final : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalSystemVersion> {};
class KrVariablenamesFunction final : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalVariableNames> {};
class KrVersionFunction final : public KrEngineNoParameterFunction<__KrName *, KrEngineEvalVersion> {};

// commandArguments: the array of the arguments, or of an index the one
// argument.
class KrCommandArgumentsFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// krencrypt: one text on its line.
class KrKrencryptFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// me: the bare word only; "the me" does not parse and brackets after it are
// not read.
class KrMeFunction final : public KrFunctionNode<0> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// owner: the owner of one object, whose chunk the slot holds.
class KrOwnerFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// param: one argument, the parameter's number.
class KrParamFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// uuid: a bracketed list of no argument, the kind, or the kind, the
// namespace and the name.
class KrUuidFunction final : public KrFunctionNode<3> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// value: the text to evaluate, and the object to evaluate it for (a chunk,
// or none).
class KrValueFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// frontscripts, and backscripts.
class KrFrontScriptsFunction final : public KrFunctionNode<0> {
 public:
  explicit KrFrontScriptsFunction(bool front) : m_front(front) {}
  bool isFront() const { return m_front; }
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override {
    return parseNoParameterFunction(reader, the_read);
  }
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  bool m_front;
};

// target: the plain word, neither after "the" nor with "()", asks for the
// text of a field target; the parse sets the flag.
class KrTargetFunction final : public KrFunctionNode<0> {
 public:
  bool isPlain() const { return m_plain; }
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  bool m_plain = false;
};
