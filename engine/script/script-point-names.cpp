// Names met while parsing: the built-in constants as literal nodes, and the
// variables that the handler or handler list being parsed declares.
#include <cstring>
#include <new>

#include "engine/script/exec-context.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/handler.h"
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
  // A quoted string is never a constant; the handler's constants come
  // before its script's, and both before the built-in ones.
  if (m_token_class == kKrCharClassQuote || m_token_length == 0) return kKrParseStatusNoMatch;
  if (m_handler != nullptr || m_handler_list != nullptr) {
    KrExpression *node = nullptr;
    const bool found = m_handler != nullptr ? m_handler->findConstant(getToken(), node)
                                            : m_handler_list->findConstant(getToken(), node);
    if (found) {
      r_node = node;
      return kKrParseStatusNormal;
    }
  }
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
// through the handler scope installed.
KrParseStatus KrScriptPoint::findVariable(__KrName *name, KrVarRef *&r_node) {
  bool found = m_handler != nullptr ? KrTheExecHandlerScope->findVariable(m_handler, name, r_node)
                                    : m_handler_list != nullptr &&
                                          KrTheExecHandlerScope->findScriptVariable(m_handler_list, name, r_node);
  return found ? kKrParseStatusNormal : kKrParseStatusNoMatch;
}

// A name nothing declares becomes a local of the handler being read, or a
// script local at script level; nowhere to declare it is a failure.
KrParseStatus KrScriptPoint::findOrCreateVariable(__KrName *name, __KrValue *initial_value, KrVarRef *&r_node) {
  const KrParseStatus found = findVariable(name, r_node);
  if (found != kKrParseStatusNoMatch) return found;
  const bool declared = m_handler != nullptr ? m_handler->addLocal(name, initial_value)
                                             : m_handler_list != nullptr && m_handler_list->addLocal(name, initial_value);
  if (!declared) return kKrParseStatusError;
  return findVariable(name, r_node) == kKrParseStatusNormal ? kKrParseStatusNormal : kKrParseStatusError;
}

// Its value is its own name until it is assigned.
KrParseStatus KrScriptPoint::findOrCreateLocal(__KrName *name, KrVarRef *&r_node) {
  return findOrCreateVariable(name, nullptr, r_node);
}
