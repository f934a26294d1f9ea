// Names met while parsing: the built-in constants as literal nodes, and the
// variables that the handler or handler list being parsed declares.
#include <cstring>
#include <new>

#include "engine/script/exec-context.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/script-point.h"

namespace {

bool MakeValue(const KrScriptConstant &constant, __KrValue *&r_value) {
  switch (constant.kind) {
    case kKrScriptConstantReal:
    case kKrScriptConstantInfinity: {
      __KrNumber *number;
      if (!KrNumberCreateWithReal(constant.real, number)) return false;
      r_value = number;
      return true;
    }
    case kKrScriptConstantInteger: {
      __KrNumber *number;
      if (!KrNumberCreateWithInteger(constant.integer, number)) return false;
      r_value = number;
      return true;
    }
    case kKrScriptConstantText:
    case kKrScriptConstantNulCharacter: {
      // The NUL character is the text's own terminator.
      const char *text = constant.kind == kKrScriptConstantText ? constant.text : "";
      const uint32_t count = constant.kind == kKrScriptConstantText ? uint32_t(std::strlen(text)) : 1;
      __KrName *name;
      if (!KrNameCreateWithNativeChars(text, count, name)) return false;
      r_value = name;
      return true;
    }
    case kKrScriptConstantEmpty:
      r_value = KrValueRetain(kKrEmptyString);
      return true;
    case kKrScriptConstantTrue:
      r_value = KrValueRetain(kKrTrue);
      return true;
    case kKrScriptConstantFalse:
      r_value = KrValueRetain(kKrFalse);
      return true;
  }
  return false;
}

}  // namespace

bool KrScriptPoint::makeConstantValue(uint32_t index, __KrValue *&r_value) {
  __KrValue *value;
  if (!MakeValue(KrScriptConstants[index], value)) return false;
  if (KrValueInterAndRelease(value, r_value)) return true;
  KrValueRelease(value);
  return false;
}

KrParseStatus KrScriptPoint::lookupConstant(KrExpression *&r_node) {
  uint32_t index;
  if (findConstant(index) != kKrParseStatusNormal) return kKrParseStatusNoMatch;
  __KrValue *value;
  if (!makeConstantValue(index, value)) return kKrParseStatusError;
  KrLiteral *literal = new (std::nothrow) KrLiteral(value);
  KrValueRelease(value);
  if (literal == nullptr) return kKrParseStatusError;
  r_node = literal;
  return kKrParseStatusNormal;
}

// The handler being read answers for its names, else its handler list,
// through the scope the handler code installs. Without one nothing is
// declared, so nothing is found and there is nowhere to declare a variable.
KrParseStatus KrScriptPoint::findVariable(__KrName *name, KrVarRef *&r_node) {
  if (KrTheExecHandlerScope == nullptr) return kKrParseStatusNoMatch;
  bool found = m_handler != nullptr ? KrTheExecHandlerScope->findVariable(m_handler, name, r_node)
                                    : m_handler_list != nullptr &&
                                          KrTheExecHandlerScope->findScriptVariable(m_handler_list, name, r_node);
  return found ? kKrParseStatusNormal : kKrParseStatusNoMatch;
}

KrParseStatus KrScriptPoint::findOrCreateVariable(__KrName *, __KrValue *, KrVarRef *&) {
  return kKrParseStatusError;
}

KrParseStatus KrScriptPoint::findOrCreateLocal(__KrName *, KrVarRef *&) { return kKrParseStatusError; }
