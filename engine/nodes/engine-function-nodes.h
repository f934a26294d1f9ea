// The function nodes of the engine: what the running handler was given, who
// is running, what the engine and the language are, pending messages, front
// and back scripts, the result, uuid and value.
#pragma once

#include "engine/nodes/function-nodes.h"

class KrBuildnumberFunction final : public KrFunctionNode<0> {};
class KrCmdnameFunction final : public KrFunctionNode<0> {};
class KrCommandArgumentsFunction final : public KrFunctionNode<1> {};
class KrCommandnamesFunction final : public KrFunctionNode<0> {};
class KrConstantnamesFunction final : public KrFunctionNode<0> {};
class KrEnvironmentFunction final : public KrFunctionNode<0> {};
class KrFunctionnamesFunction final : public KrFunctionNode<0> {};
class KrGlobalnamesFunction final : public KrFunctionNode<0> {};
class KrInterruptFunction final : public KrFunctionNode<0> {};
class KrLocalnamesFunction final : public KrFunctionNode<0> {};
class KrMachineFunction final : public KrFunctionNode<0> {};
class KrMeFunction final : public KrFunctionNode<0> {};
class KrOwnerFunction final : public KrFunctionNode<1> {};
class KrParamFunction final : public KrFunctionNode<1> {};
class KrParamcountFunction final : public KrFunctionNode<0> {};
class KrParamsFunction final : public KrFunctionNode<0> {};
class KrPendingmessagesFunction final : public KrFunctionNode<0> {};
class KrPlatformFunction final : public KrFunctionNode<0> {};
class KrProcessorFunction final : public KrFunctionNode<0> {};
class KrPropertynamesFunction final : public KrFunctionNode<0> {};
class KrResultFunction final : public KrFunctionNode<0> {};
class KrSyserrorFunction final : public KrFunctionNode<0> {};
class KrSystemversionFunction final : public KrFunctionNode<0> {};
class KrUuidFunction final : public KrFunctionNode<3> {};
class KrValueFunction final : public KrFunctionNode<2> {};
class KrVariablenamesFunction final : public KrFunctionNode<0> {};
class KrVersionFunction final : public KrFunctionNode<0> {};

// frontscripts, and backscripts.
class KrFrontScriptsFunction final : public KrFunctionNode<0> {
 public:
  explicit KrFrontScriptsFunction(bool front) : m_front(front) {}
  bool isFront() const { return m_front; }

 private:
  bool m_front;
};

// target: the plain word, neither after "the" nor with "()", asks for the
// text of a field target; the parse sets the flag.
class KrTargetFunction final : public KrFunctionNode<0> {
 public:
  bool isPlain() const { return m_plain; }

 private:
  bool m_plain = false;
};
