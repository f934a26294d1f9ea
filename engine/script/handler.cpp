// Script handlers: parsing the header, parameters and body, running one
// activation with its arguments bound, and the names a handler sees.
#include "engine/script/handler.h"

#include <algorithm>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/wiring.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/exec-private.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/handler-private.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"
#include "engine/script/statement-return.h"

uint8_t KrMessagePassed = 0;

namespace {

// What variable references and the context reach through the running
// handlers: the innermost activation's variables and the behaviour copies.
class HandlerFrames final : public KrVarRefFrames {
 public:
  KrVariable *getLocal(KrScriptHandler *handler, uint16_t index) override {
    return handler != nullptr ? handler->getLocalVariable(index) : nullptr;
  }
  KrContainer *getParameterContainer(KrScriptHandler *handler, uint16_t index) override {
    return handler != nullptr ? handler->getParameterContainer(index) : nullptr;
  }
  KrVariable *getBehaviourVariable(KrParentScriptUse *use, uint16_t index) override {
    return KrTheScriptObjectServices->getBehaviourVariable(use, index);
  }
};

class HandlerScope final : public KrExecHandlerScope {
 public:
  KrVarRef *getIt(KrScriptHandler *handler) override { return handler->getItReference(); }
  bool findVariable(KrScriptHandler *handler, __KrName *name, KrVarRef *&r_node) override {
    return handler->findVariable(name, r_node);
  }
  bool findScriptVariable(KrScriptHandlerList *handler_list, __KrName *name, KrVarRef *&r_node) override {
    return handler_list->findVariable(name, false, r_node);
  }
};

HandlerFrames s_frames;
HandlerScope s_scope;

bool IsDollarName(__KrName *name) {
  __KrString *text = KrNameGetString(name);
  return KrStringGetLength(text) > 1 && KrStringGetCharAtIndex(text, 0) == u'$';
}

void FreeVariables(KrVariable **variables, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) KrVariableDestroy(variables[i]);
  KrMemoryDeleteArray(variables);
}

}  // namespace

// Empties the variables an activation bound its by-value arguments to; the
// frame keeps the records, and by-reference containers are the caller's.
// Inline in every run, where it mostly empties one or two numbers.
[[gnu::always_inline]] inline void KrScriptHandler::releaseArguments(const KrActivation &activation) const {
  for (uint16_t i = 0; i < activation.container_count; ++i) {
    // Without by-reference parameters every slot is by value.
    if (m_by_reference_count != 0 && activation.owned[i] == 0) continue;
    KrVariable &variable = activation.values[i];
    KrExecValueRelease(variable.value);
    variable.flags = KrVariableFlags{};
  }
}

// A slot is by reference or by value for good (the parameters are fixed
// once the handler is parsed), so a by-value slot gets its container, its
// variable's name and its mark here, once, and a call stores only the
// value; a by-reference slot takes the caller's container at each call.
bool KrScriptHandler::makeFrame(uint16_t capacity, Frame *&r_frame) {
  Frame *frame;
  if (!KrMemoryNew(frame)) return false;
  frame->capacity = capacity;
  frame->by_value = new (std::nothrow) KrContainer[capacity];
  if (frame->by_value == nullptr || !KrMemoryNewArray(capacity, frame->containers) ||
      !KrMemoryNewArray(capacity, frame->owned) || !KrMemoryNewArray(capacity, frame->variables)) {
    if (frame->by_value == nullptr) KrErrorThrowOutOfMemory();
    freeFrame(frame);
    return false;
  }
  for (uint16_t i = 0; i < capacity; ++i) {
    frame->by_value[i].setVariable(&frame->variables[i]);
    if (i < m_parameter_count && m_parameters[i].by_reference) continue;
    frame->variables[i].name = i < m_parameter_count ? m_parameters[i].name : kKrEmptyName;
    frame->containers[i] = &frame->by_value[i];
    frame->owned[i] = 1;
  }
  r_frame = frame;
  return true;
}

void KrScriptHandler::freeFrame(Frame *frame) {
  delete[] frame->by_value;
  KrMemoryDeleteArray(frame->containers);
  KrMemoryDeleteArray(frame->owned);
  KrMemoryDeleteArray(frame->variables);
  KrMemoryDelete(frame);
}

bool KrScriptHandler::takeFrame(uint16_t count, Frame *&r_frame) {
  const uint32_t depth = m_running;
  if (depth == m_frame_count) {
    if (m_frame_count == m_frame_capacity &&
        !KrMemoryResizeArray(std::max(4u, m_frame_capacity * 2), m_frames, m_frame_capacity))
      return false;
    if (!makeFrame(std::max<uint16_t>(count, 4), m_frames[depth])) return false;
    m_frame_count += 1;
  } else if (m_frames[depth]->capacity < count) {
    Frame *larger;
    if (!makeFrame(count, larger)) return false;
    freeFrame(m_frames[depth]);
    m_frames[depth] = larger;
  }
  r_frame = m_frames[depth];
  return true;
}

const KrActivation KrNoActivation;
KrVarRefFrames *KrTheVarRefFrames = &s_frames;
KR_WIRING_SLOT(KrTheVarRefFrames);
KrVarRefFrames *const KrHandlerVarRefFrames = &s_frames;
KrServicePointer<KrExecHandlerScope> KrTheExecHandlerScope;
KR_WIRING_SLOT(KrTheExecHandlerScope);
KrExecHandlerScope *KrScriptHandlersScope() { return &s_scope; }

void *KrScriptHandler::operator new(size_t size, const std::nothrow_t &) noexcept {
  void *block;
  return KrMemoryNew(size, block) ? block : nullptr;
}

void KrScriptHandler::operator delete(void *block) noexcept { KrMemoryDelete(block); }

KrScriptHandler::KrScriptHandler(KrScriptHandlerKind kind, bool is_private) : m_private(is_private), m_kind(kind) {}

KrScriptHandler::~KrScriptHandler() {
  for (uint32_t i = 0; i < m_frame_count; ++i) freeFrame(m_frames[i]);
  KrMemoryDeleteArray(m_frames);
  for (uint32_t i = 0; i < m_spare_count; ++i) FreeVariables(m_spare_locals[i], m_spare_size);
  KrMemoryDeleteArray(m_spare_locals);
  delete m_statements;
  delete m_it;
  for (uint16_t i = 0; i < m_local_count; ++i) {
    KrValueRelease(m_locals[i].name);
    KrValueRelease(m_locals[i].value);
  }
  KrMemoryDeleteArray(m_locals);
  for (uint16_t i = 0; i < m_parameter_count; ++i) KrValueRelease(m_parameters[i].name);
  KrMemoryDeleteArray(m_parameters);
  for (uint16_t i = 0; i < m_constant_count; ++i) {
    KrValueRelease(m_constants[i].name);
    KrValueRelease(m_constants[i].value);
  }
  KrMemoryDeleteArray(m_constants);
  KrMemoryDeleteArray(m_globals);
  KrValueRelease(m_name);
}

// Parsing.

bool KrScriptHandler::parse(KrScriptPoint &reader, bool property_handler) {
  m_header_line = uint16_t(reader.getLine());
  m_handler_list = reader.getHandlerList();
  m_property = property_handler;
  if (!parseHeader(reader)) return false;
  if (m_it == nullptr) {
    // "it" starts empty in every activation.
    KrAutoValue<__KrName> it;
    if (!KrNameCreateWithNativeChars("it", 2, it.out()) || !addLocal(it.get(), kKrEmptyName)) return false;
    m_it = new (std::nothrow) KrVarRef(this, kKrVarRefKindVariable, uint16_t(m_local_count - 1));
    if (m_it == nullptr) return false;
  }
  reader.skipToStatementEnd();
  return parseBody(reader);
}

bool KrScriptHandler::parseHeader(KrScriptPoint &reader) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorHandlerNoName);
  const KrKeywordEntry *entry;
  if (token_class != kKrCharClassWord ||
      (reader.lookup(kKrKeywordTableCommands, entry) == kKrParseStatusNormal && entry->type == kKrTokenTypeCommand &&
       entry->id != kKrCommandLog) ||
      (reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal &&
       entry->type == kKrTokenTypeFunction))
    return KrParseFail(reader, kKrParseErrorHandlerName);
  m_name = KrValueRetain(reader.getToken());
  m_name_key = KrNameGetCaselessSearchKey(m_name);

  if (m_property) {
    const KrParseStatus status = reader.next(token_class);
    if (status == kKrParseStatusNormal && token_class == kKrCharClassOpenBracket) {
      if (reader.next(token_class) != kKrParseStatusNormal || token_class != kKrCharClassWord ||
          !addParameter(reader, reader.getToken()) || reader.next(token_class) != kKrParseStatusNormal ||
          token_class != kKrCharClassCloseBracket)
        return KrParseFail(reader, kKrParseErrorHandlerParameter);
      m_key_parameter = 1;
    } else if (status == kKrParseStatusNormal) {
      reader.backup();
    }
  }
  for (;;) {
    const KrParseStatus status = reader.next(token_class);
    if (status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText) return true;
    if (status != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorHandlerParameter);
    if (token_class == kKrCharClassComma) continue;
    if (token_class != kKrCharClassWord || !addParameter(reader, reader.getToken())) return false;
  }
}

// A name that a declaration or parameter may not take: a factor keyword or
// a built-in constant.
bool KrNameIsReserved(__KrName *name) {
  __KrString *text = KrNameGetString(name);
  const uint32_t length = KrStringGetLength(text);
  char chars[64];
  if (length == 0 || length > sizeof(chars)) return length == 0;
  for (uint32_t i = 0; i < length; ++i) chars[i] = KrUnicodeCharToNativeLossy(KrStringGetCharAtIndex(text, i));
  const KrKeywordEntry *entry;
  uint32_t index;
  return KrKeywordTableFind(kKrKeywordTableExpression, chars, length, entry) ||
         KrScriptConstantFind(chars, length, index);
}

bool KrScriptHandler::addParameter(KrScriptPoint &reader, __KrName *token) {
  __KrString *text = KrNameGetString(token);
  const bool by_reference = KrStringGetLength(text) > 1 && KrStringGetCharAtIndex(text, 0) == u'@';
  KrAutoValue<__KrName> name(KrValueRetain(token));
  if (by_reference) {
    KrAutoValue<__KrString> rest;
    if (!KrStringCopySubstring(text, KrRange{1, KrStringGetLength(text) - 1}, rest.out()) ||
        !KrNameCreate(rest.get(), name.out()))
      return false;
  }
  if (KrNameIsReserved(name.get())) return KrParseFail(reader, kKrParseErrorHandlerParameter);
  for (uint16_t i = 0; i < m_parameter_count; ++i) {
    if (KrNameIsEqualToCaseless(m_parameters[i].name, name.get()))
      return KrParseFail(reader, kKrParseErrorHandlerParameterRepeated);
  }
  if (m_parameter_count == UINT16_MAX || !KrGrowByOne(m_parameters, m_parameter_count)) return false;
  const uint16_t index = m_parameter_count;
  m_parameters[m_parameter_count++] = {name.take(), uint8_t(by_reference)};
  m_by_reference_count = uint16_t(m_by_reference_count + by_reference);
  if (KrStringIsEqualToCString(KrNameGetString(m_parameters[index].name), "it", kKrStringOptionCompareCaseless)) {
    delete m_it;
    m_it = new (std::nothrow) KrVarRef(this, kKrVarRefKindParameter, index);
    if (m_it == nullptr) return false;
  }
  return true;
}

bool KrScriptHandler::parseBody(KrScriptPoint &reader) {
  reader.setHandler(this);
  KrStatementList list;
  for (;;) {
    KrParseStatus status;
    KrTokenType structure;
    const KrBodyStep step = KrStatementReadBody(reader, list, status, structure);
    m_statements = list.first;
    switch (step) {
      case kKrBodyStepStatement:
        continue;
      case kKrBodyStepFailed:
        return KrParseFail(reader, kKrParseErrorHandlerStatement);
      case kKrBodyStepStructure: {
        if (structure != kKrTokenTypeEnd) return KrParseFail(reader, kKrParseErrorHandlerStructureWord);
        KrCharClass token_class;
        if (reader.next(token_class) != kKrParseStatusNormal)
          return KrParseFail(reader, kKrParseErrorHandlerEndWithoutName);
        if (token_class != kKrCharClassWord || !KrNameIsEqualToCaseless(reader.getToken(), m_name))
          return KrParseFail(reader, kKrParseErrorHandlerEndName);
        m_end_line = uint16_t(reader.getLine());
        reader.skipToStatementEnd();
        return true;
      }
      default:
        return KrParseFail(reader, kKrParseErrorHandlerBody);
    }
  }
}

// Names.

bool KrScriptHandler::findVariable(__KrName *name, KrVarRef *&r_node) {
  for (uint16_t i = 0; i < m_local_count; ++i) {
    if (KrNameIsEqualToCaseless(m_locals[i].name, name)) {
      r_node = new (std::nothrow) KrVarRef(this, kKrVarRefKindVariable, i);
      return r_node != nullptr;
    }
  }
  for (uint16_t i = 0; i < m_parameter_count; ++i) {
    if (KrNameIsEqualToCaseless(m_parameters[i].name, name)) {
      r_node = new (std::nothrow) KrVarRef(this, kKrVarRefKindParameter, i, m_parameters[i].by_reference == 0);
      return r_node != nullptr;
    }
  }
  for (uint16_t i = 0; i < m_global_count; ++i) {
    if (KrNameIsEqualToCaseless(m_globals[i]->name, name)) {
      r_node = m_globals[i]->newVarRef();
      return r_node != nullptr;
    }
  }
  if (IsDollarName(name)) {
    KrVariable *global;
    if (!KrVariableEnsureGlobal(name, global)) return false;
    r_node = global->newVarRef();
    return r_node != nullptr;
  }
  return m_handler_list != nullptr && m_handler_list->findVariable(name, true, r_node);
}

bool KrScriptHandler::initLocalVariable(uint16_t index, KrVariable *variable) {
  // A local without an initial value reads as its own name until assigned.
  __KrValue *initial = m_locals[index].value != nullptr ? m_locals[index].value : m_locals[index].name;
  if (!variable->setValue(initial)) {
    KrErrorReset();
    return false;
  }
  variable->name = KrValueRetain(m_locals[index].name);
  variable->flags.unquotedLiteral = m_locals[index].value == nullptr;
  return true;
}

bool KrScriptHandler::makeLocalVariable(uint16_t index, KrVariable *&r_variable) {
  KrVariable *variable;
  if (!KrMemoryNew(variable)) return false;
  if (!initLocalVariable(index, variable)) {
    KrVariableDestroy(variable);
    return false;
  }
  r_variable = variable;
  return true;
}

// The records of the running activation's locals, all zero until each is
// first reached: those an activation that ended left, when they fit, else
// new ones.
bool KrScriptHandler::reachLocals(uint16_t index) {
  KrActivation &activation = *m_innermost;
  if (m_running == 0 || activation.locals != nullptr || index >= m_local_count) return false;
  if (m_spare_count != 0 && m_spare_size == m_local_count) {
    activation.locals = m_spare_locals[--m_spare_count];
    activation.local_count = m_local_count;
    return true;
  }
  if (!makeActivationLocals()) KrErrorReset();
  return index < activation.local_count;
}

bool KrScriptHandler::makeActivationLocals() {
  KrActivation &activation = *m_innermost;
  if (!KrMemoryNewArray(m_local_count, activation.locals)) return false;
  for (uint16_t i = 0; i < m_local_count; ++i) {
    if (!KrMemoryNew(activation.locals[i])) return false;
    activation.local_count = uint16_t(i + 1);
  }
  return true;
}

// Keeps the records for a later activation when they are all its own,
// cleared, so that calls (recursive ones too) make them once; else frees
// them.
void KrScriptHandler::freeActivationLocals(KrActivation &x_activation) {
  KrVariable **locals = x_activation.locals;
  const uint16_t count = x_activation.local_count;
  const uint16_t declared = x_activation.declared_locals;
  const bool fits = count == declared && declared == m_local_count && (m_spare_count == 0 || count == m_spare_size);
  if (fits && m_spare_count == m_spare_capacity &&
      !KrMemoryResizeArray(std::max(8u, m_spare_capacity * 2), m_spare_locals, m_spare_capacity)) {
    KrErrorReset();
    FreeVariables(locals, count);
    return;
  }
  if (!fits) {
    FreeVariables(locals, count);
    return;
  }
  for (uint16_t i = 0; i < count; ++i) {
    // A local the activation never reached is still all zero.
    if (locals[i]->name == nullptr) continue;
    locals[i]->finalize();
    *locals[i] = KrVariable{};
  }
  m_spare_size = count;
  m_spare_locals[m_spare_count++] = locals;
}

bool KrScriptHandler::addLocal(__KrName *name, __KrValue *initial_value) {
  if (m_local_count == UINT16_MAX || !KrGrowByOne(m_locals, m_local_count)) return false;
  m_locals[m_local_count++] = {KrValueRetain(name), KrValueRetainIfAny(initial_value)};
  // Declared while running (by text the do command runs): an activation
  // that has its locals gets the new one at once; one that has none yet has
  // it with the others.
  KrActivation &activation = *m_innermost;
  if (m_running == 0 || activation.locals == nullptr) return true;
  KrVariable *variable;
  if (!KrGrowByOne(activation.locals, activation.local_count) ||
      !makeLocalVariable(uint16_t(m_local_count - 1), variable))
    return false;
  activation.locals[activation.local_count++] = variable;
  return true;
}

bool KrScriptHandler::addGlobal(__KrName *name) {
  for (uint16_t i = 0; i < m_global_count; ++i) {
    if (KrNameIsEqualToCaseless(m_globals[i]->name, name)) return true;
  }
  KrVariable *global;
  if (m_global_count == UINT16_MAX || !KrVariableEnsureGlobal(name, global) ||
      !KrGrowByOne(m_globals, m_global_count))
    return false;
  m_globals[m_global_count++] = global;
  return true;
}

bool KrScriptHandler::findConstant(__KrName *name, KrExpression *&r_node) {
  for (uint16_t i = 0; i < m_constant_count; ++i) {
    if (KrNameIsEqualToCaseless(m_constants[i].name, name)) {
      r_node = new (std::nothrow) KrLiteral(m_constants[i].value);
      return r_node != nullptr;
    }
  }
  return m_handler_list != nullptr && m_handler_list->findConstant(name, r_node);
}

bool KrScriptHandler::addConstant(__KrName *name, __KrValue *value) {
  if (m_constant_count == UINT16_MAX || !KrGrowByOne(m_constants, m_constant_count)) return false;
  m_constants[m_constant_count++] = {KrValueRetain(name), KrValueRetain(value)};
  return true;
}

// Running.

[[gnu::always_inline]] inline bool KrScriptHandler::bindByValue(KrExecContext &context, KrParameter *argument,
                                                                KrVariable &x_variable) {
  // An inline scalar (a number) goes in as the argument holds it.
  if (argument->getContainer() == nullptr && argument->getExecValue().type > kKrExecValueTypeNumber) {
    x_variable.value = argument->getExecValue();
    return true;
  }
  KrAutoValue<> value;
  return argument->eval(context, value.out()) && x_variable.setValue(value.get());
}

// Inline in the handler's run: every call with arguments binds them here.
[[gnu::always_inline]] inline bool KrScriptHandler::bindArguments(KrExecContext &context, KrParameter *arguments,
                                                                  KrActivation &x_activation) {
  // Every parameter by value and no key to skip, at a depth whose frame has
  // room for the parameters: the arguments are bound as they are counted.
  // Only more arguments than the frame holds take the general way.
  Frame *frame = m_running < m_frame_count ? m_frames[m_running] : nullptr;
  if (m_by_reference_count == 0 && !m_property && frame != nullptr && frame->capacity >= m_parameter_count) {
    x_activation.containers = frame->containers;
    x_activation.owned = frame->owned;
    x_activation.values = frame->variables;
    uint16_t bound = 0;
    KrParameter *argument = arguments;
    for (; argument != nullptr && bound < frame->capacity; argument = argument->getNext()) {
      x_activation.container_count = uint16_t(bound + 1);
      if (!bindByValue(context, argument, frame->variables[bound++])) return false;
    }
    if (argument == nullptr) {
      x_activation.argument_count = bound;
      x_activation.container_count = std::max(bound, m_parameter_count);
      return true;
    }
    releaseArguments(x_activation);
    x_activation.container_count = 0;
  }
  uint32_t argument_count = 0;
  for (KrParameter *argument = arguments; argument != nullptr; argument = argument->getNext()) ++argument_count;
  x_activation.argument_count = uint16_t(std::min<uint32_t>(argument_count, UINT16_MAX));
  // A property handler without a key parameter does not bind the key.
  KrParameter *bound = arguments;
  uint32_t bound_count = argument_count;
  if (m_property && !m_key_parameter && bound != nullptr) {
    bound = bound->getNext();
    bound_count -= 1;
  }
  const uint16_t count = uint16_t(std::min<uint32_t>(std::max<uint32_t>(m_parameter_count, bound_count), UINT16_MAX));
  if (count == 0) return true;
  // The frame of a depth reached before, large enough, is had without a call.
  if ((frame == nullptr || frame->capacity < count) && !takeFrame(count, frame)) return false;
  x_activation.containers = frame->containers;
  x_activation.owned = frame->owned;
  x_activation.values = frame->variables;
  // Every slot counts from the start: a by-value one the loop has not
  // reached is empty, and releasing it on a failure does nothing.
  x_activation.container_count = count;
  KrParameter *argument = bound;
  if (m_by_reference_count == 0) {
    // Every slot by value: those past the arguments stay empty.
    for (uint16_t i = 0; argument != nullptr && i < count; ++i, argument = argument->getNext()) {
      if (!bindByValue(context, argument, frame->variables[i])) return false;
    }
    return true;
  }
  for (uint16_t i = 0; i < count; ++i, argument = argument != nullptr ? argument->getNext() : nullptr) {
    if (frame->owned[i] == 0) {
      if (argument == nullptr || argument->getContainer() == nullptr) return false;
      frame->containers[i] = argument->getContainer();
      continue;
    }
    if (argument != nullptr && !bindByValue(context, argument, frame->variables[i])) return false;
  }
  return true;
}

namespace {

// A statement of a handler's body that failed, or a next or exit repeat
// outside any loop: the debugger may have it run again, and then the body
// goes on (true). Otherwise the body ends (false) with the result: the
// error, with the handler's line in the trace, or normal once exit to top
// was asked for.
bool RetryHandlerStatement(KrExecContext &context, KrScriptHandler *handler, KrStatement *statement,
                           KrExecStatus status, KrExecStatus &r_result) {
  status = KrExecRetryStatement(context, statement, kKrExecErrorHandlerStatement,
                                status == kKrExecStatusError ? status : kKrExecStatusError);
  if (status == kKrExecStatusNormal) return true;
  r_result = kKrExecStatusNormal;
  if (KrExitAllRequested) return false;
  if (KrExecErrors != nullptr)
    KrExecErrors->addWithValue(kKrExecErrorHandlerStatement, uint16_t(statement->getLine()), statement->getColumn(),
                               handler->getName());
  context.setStatus(kKrExecStatusError);
  r_result = kKrExecStatusError;
  return false;
}

// The statement loop at the top of a handler: each statement runs at its
// position, with the debugger's line hook and the pending engine work around
// it. The handler's run is its one caller, where it is inlined. The
// debugger is installed at start-up and stays for the body; whether it is
// active is asked before every statement. The statements that start and
// end most functions, an if on a comparison and a plain return, run in
// place.
KrExecStatus RunBody(KrExecContext &context, KrScriptHandler *handler) {
  KrExecDebugger &debugger = *KrTheExecDebugger;
  const bool tracing = debugger.isActive();
  // Every body starts with the result empty. It is emptied before the
  // first statement that could read it or run anything: ifs deciding on
  // numbers at hand come before, and a return of a number at hand in their
  // part sets it over what it held.
  bool result_to_empty = true;
  const auto empty_result = [&context, &result_to_empty] {
    if (result_to_empty) context.setTheResultToEmpty();
    result_to_empty = false;
  };
  if (tracing) {
    empty_result();
    debugger.checkLine(context, handler->getHeaderLine(), 0);
  }
  KrExecStatus result = kKrExecStatusNormal;
  for (KrStatement *statement = handler->getStatements(); statement != nullptr; statement = statement->getNext()) {
    context.setLineAndColumn(statement->getLine(), statement->getColumn());
    if (debugger.isActive()) {
      empty_result();
      debugger.checkLine(context, uint16_t(statement->getLine()), statement->getColumn());
      if (KrExitAllRequested) break;
    }
    KrExecStatus status;
    if (statement->isComparisonIf()) {
      KrIfStatement *const if_statement = static_cast<KrIfStatement *>(statement);
      status = result_to_empty ? if_statement->execInPlaceBeforeResult(context, result_to_empty)
                               : if_statement->execInPlace(context);
    } else {
      empty_result();
      status = statement->isPlainReturn() ? static_cast<KrReturnStatement *>(statement)->execPlain(context)
                                          : statement->exec(context);
    }
    context.setStatus(kKrExecStatusNormal);
    // Pending work may run scripts, which find the result empty.
    if (KrPendingUpdates != 0) {
      empty_result();
      KrExecRunPendingWorkNow();
    }
    if (status == kKrExecStatusNormal) {
      if (KrExitAllRequested) {
        empty_result();
        return kKrExecStatusNormal;
      }
      continue;
    }
    // The end of most functions, told first.
    if (status == kKrExecStatusReturn) break;
    if (status == kKrExecStatusError || status == kKrExecStatusNextRepeat || status == kKrExecStatusExitRepeat) {
      if (RetryHandlerStatement(context, handler, statement, status, result)) continue;
      empty_result();
      return result;
    }
    const bool ends_normally =
        status == kKrExecStatusExitHandler || status == kKrExecStatusExitSwitch || status == kKrExecStatusReturn;
    result = ends_normally ? kKrExecStatusNormal : status;
    break;
  }
  empty_result();
  if (tracing && debugger.isActive()) debugger.checkLine(context, handler->getEndLine(), 0);
  return result;
}

}  // namespace

KrExecStatus KrScriptHandler::exec(KrExecContext &context, KrParameter *arguments) {
  // This run's frame; the outer ones (of the caller, of a recursive call)
  // stay where they are until it ends.
  KrActivation activation;
  activation.handler = this;
  if ((arguments != nullptr || m_parameter_count != 0) && !bindArguments(context, arguments, activation)) {
    KrErrorReset();
    releaseArguments(activation);
    if (KrExecErrors != nullptr)
      KrExecErrors->addWithValue(kKrExecErrorHandlerArgument, uint16_t(m_header_line - 1), 1, m_name);
    context.setStatus(kKrExecStatusError);
    return kKrExecStatusError;
  }
  activation.declared_locals = m_local_count;
  const uint16_t declared_constants = m_constant_count;
  KrActivation *const outer = m_innermost;
  const KrActivation *const caller_frame = context.getFrame();
  m_innermost = &activation;
  context.setFrame(&activation);

  m_running += 1;
  const KrExecStatus status = RunBody(context, this);
  m_running -= 1;

  if (activation.containers != nullptr) releaseArguments(activation);
  const uint16_t declared_locals = activation.declared_locals;
  if (activation.locals != nullptr) freeActivationLocals(activation);
  if (m_local_count != declared_locals || m_constant_count != declared_constants)
    dropDeclarations(declared_locals, declared_constants);
  m_innermost = outer;
  context.setFrame(caller_frame);
  if (status == kKrExecStatusPass) KrMessagePassed = 1;
  return status;
}

// Declarations made while an activation ran (by text the do command ran)
// go with it.
void KrScriptHandler::dropDeclarations(uint16_t declared_locals, uint16_t declared_constants) {
  for (uint16_t i = declared_locals; i < m_local_count; ++i) {
    KrValueRelease(m_locals[i].name);
    KrValueRelease(m_locals[i].value);
  }
  m_local_count = declared_locals;
  for (uint16_t i = declared_constants; i < m_constant_count; ++i) {
    KrValueRelease(m_constants[i].name);
    KrValueRelease(m_constants[i].value);
  }
  m_constant_count = declared_constants;
}

// Reading the activation.

bool KrScriptHandler::getParam(KrExecContext &context, uint32_t number, __KrValue *&r_value) {
  if (number == 0) {
    r_value = KrValueRetain(m_name);
    return true;
  }
  if (number > m_innermost->container_count) {
    r_value = KrValueRetain(kKrEmptyString);
    return true;
  }
  return m_innermost->containers[number - 1]->copyValue(context, r_value);
}

bool KrScriptHandler::getLocalNames(__KrString *&r_names) {
  KrAutoValue<__KrString> names;
  if (!KrStringCreateMutable(0, names.out())) return false;
  for (uint16_t i = 0; i < m_local_count; ++i) {
    if (!KrAppendNameToList(names.get(), m_locals[i].name)) return false;
  }
  r_names = names.take();
  return true;
}

bool KrScriptHandler::getVariableNames(bool include_globals, __KrString *&r_names) {
  KrAutoValue<__KrString> names, locals, script_locals;
  if (!KrStringCreateMutable(0, names.out())) return false;
  for (uint16_t i = 0; i < m_parameter_count; ++i) {
    if (!KrAppendNameToList(names.get(), m_parameters[i].name)) return false;
  }
  if (!getLocalNames(locals.out()) || !KrStringAppendFormat(names.get(), "\n%@", locals.get())) return false;
  if (m_handler_list != nullptr) {
    if (!m_handler_list->getLocalNames(script_locals.out()) ||
        !KrStringAppendFormat(names.get(), "\n%@", script_locals.get()))
      return false;
  } else if (!KrStringAppendChar(names.get(), u'\n')) {
    return false;
  }
  if (include_globals) {
    KrAutoValue<__KrString> globals;
    if (!KrStringCreateMutable(0, globals.out())) return false;
    for (uint16_t i = 0; i < m_global_count; ++i) {
      if (!KrAppendNameToList(globals.get(), m_globals[i]->name)) return false;
    }
    for (uint16_t i = 0; m_handler_list != nullptr && i < m_handler_list->getGlobalCount(); ++i) {
      KrVariable *global = m_handler_list->getGlobal(i);
      if (std::find(m_globals, m_globals + m_global_count, global) != m_globals + m_global_count) continue;
      if (!KrAppendNameToList(globals.get(), global->name)) return false;
    }
    if (!KrStringAppendFormat(names.get(), "\n%@", globals.get())) return false;
  }
  r_names = names.take();
  return true;
}

uint32_t KrScriptHandler::countStatements() const { return KrStatementCountList(m_statements); }
