// Calls of user handlers by name: the command-call statement, the
// function-call expression, their arguments, and the call itself through
// the private handlers, the front scripts, the message path and the handler
// providers, with the context stack.
#include <cstdlib>

#include "engine/script/debug.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/program.h"
#include "engine/script/exec-errors.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/handler-private.h"
#include "engine/script/handler.h"
#include "engine/script/operator-private.h"
#include "engine/script/parse-errors.h"

KrHandlerProviders KrTheHandlerProviders;
KR_WIRING_TABLE(KrTheHandlerProviders, KrHandlerProviders);
const KrHandlerProviders kKrNoHandlerProviders = {
    [](__KrName *) { return false; },
    [](KrExecContext &, __KrName *, KrParameter *, KrExecStatus &) { return false; },
};

namespace {

bool IsNotHandled(KrExecStatus status) {
  return status == kKrExecStatusNotHandled || status == kKrExecStatusNotHandledSecond;
}

// How many handler calls share one look at the abort key. Asking the screen
// costs a good part of a small handler's call; a runaway recursion still
// hears the key a few calls after it is pressed, as a loop does a few passes
// after.
constexpr uint8_t kAbortCheckCalls = 16;
// The first call of the process looks.
uint8_t s_calls_to_abort_check = 1;

// The containers of one call's by-reference arguments: the few a call
// mostly has live in the call's own frame, so that it allocates nothing;
// more come from the heap. None for a call without variables among its
// arguments.
class CallContainers {
 public:
  CallContainers() = default;
  CallContainers(const CallContainers &) = delete;
  CallContainers &operator=(const CallContainers &) = delete;
  bool make(uint16_t count) {
    if (count == 0) return true;
    if (count > kInFrame) {
      m_containers = new (std::nothrow) KrContainer[count];
      return m_containers != nullptr;
    }
    m_containers = reinterpret_cast<KrContainer *>(m_in_frame);
    for (uint16_t i = 0; i < count; ++i) new (&m_containers[i]) KrContainer;
    m_count = count;
    return true;
  }
  ~CallContainers() {
    if (m_count == 0) {
      delete[] m_containers;
      return;
    }
    for (uint16_t i = 0; i < m_count; ++i) m_containers[i].~KrContainer();
  }
  KrContainer *get() const { return m_containers; }

 private:
  static constexpr uint16_t kInFrame = 4;
  alignas(KrContainer) unsigned char m_in_frame[kInFrame * sizeof(KrContainer)];
  KrContainer *m_containers = nullptr;
  // The containers made in the frame; 0 for those of the heap.
  uint16_t m_count = 0;
};

}  // namespace

KrScriptHandlerCall::~KrScriptHandlerCall() {
  KrParameterListDelete(m_arguments);
  KrValueRelease(m_name);
  delete m_path;
}

void KrScriptHandlerCall::setArguments(KrParameter *first) {
  KrParameterListDelete(m_arguments);
  m_arguments = first;
  m_argument_count = uint16_t(KrParameterCountReferences(first));
  m_flags &= uint8_t(~kOneValue);
  if (first != nullptr && first->getNext() == nullptr && m_argument_count == 0) m_flags |= kOneValue;
  // A provider's name never names a private handler.
  if (KrTheHandlerProviders.claim(m_name))
    m_flags |= kPrivateLookedUp | kProvider;
}

namespace {

// One argument that is a value, evaluated into r_slot.
[[gnu::always_inline]] inline bool EvaluateValue(KrExecContext &context, KrExpression *argument,
                                                 KrParameter &r_slot, int16_t line, uint16_t column, uint16_t code) {
  if (argument == nullptr) {
    r_slot.setValue(kKrEmptyString);
    return true;
  }
  context.setLineAndColumn(line, column);
  // Arithmetic on numbers at hand (a recursive call's n - 1) goes in as
  // its number, without an evaluation.
  double number;
  if (KrArithmeticComputeAtHand(argument, context, number)) {
    r_slot.setNumber(number);
    return true;
  }
  return r_slot.evalWithRetry(context, argument, uint16_t(line), column, code);
}

// Inline in every call with arguments, and behind KrParameterListEvaluate.
[[gnu::always_inline]] inline bool EvaluateArguments(KrExecContext &context, KrParameter *first,
                                                     KrContainer *containers, int16_t line, uint16_t column,
                                                     bool is_function) {
  const uint16_t code = is_function ? kKrExecErrorFunctionArgument : kKrExecErrorCommandArgument;
  uint32_t next = 0;
  for (KrParameter *parameter = first; parameter != nullptr; parameter = parameter->getNext()) {
    KrExpression *argument = parameter->getArgument();
    if (parameter->namesVariable()) {
      // Variables and elements travel by reference; the handler decides
      // whether to copy them.
      KrContainer &container = containers[next++];
      container.clear();
      if (!argument->evalContainer(context, container)) {
        context.setLineAndColumn(line, column);
        context.throwError(code);
        return false;
      }
      parameter->setContainer(&container);
      continue;
    }
    if (!EvaluateValue(context, argument, *parameter, line, column, code)) return false;
  }
  return true;
}

}  // namespace

bool KrParameterListEvaluate(KrExecContext &context, KrParameter *first, KrContainer *containers, int16_t line,
                             uint16_t column, bool is_function) {
  return EvaluateArguments(context, first, containers, line, column, is_function);
}

namespace {

// Inline in every call with arguments.
[[gnu::always_inline]] inline void ClearArguments(KrParameter *first) {
  for (KrParameter *parameter = first; parameter != nullptr; parameter = parameter->getNext()) parameter->clear();
}

}  // namespace

void KrParameterListClear(KrParameter *first) { ClearArguments(first); }

namespace {

// The same for a list of values only (a recursive call's n - 1).
[[gnu::always_inline]] inline void ReleaseValueArguments(KrParameter *first) {
  for (KrParameter *parameter = first; parameter != nullptr; parameter = parameter->getNext())
    parameter->releaseReference();
}

}  // namespace

bool KrExecContext::findPrivateHandler(__KrName *name, bool is_function, KrScriptHandler *&r_handler) {
  const KrScriptHandlerKind kind = is_function ? kKrScriptHandlerKindFunction : kKrScriptHandlerKindMessage;
  KrScriptHandler *handler = nullptr;
  // The running script is the handler list of the running handler: the
  // behaviour's when the handler belongs to one.
  bool found = false;
  if (m_handler_list != nullptr) {
    found = m_handler_list->findHandler(kind, name, handler);
  } else {
    KrObject *object = m_parent_script_use != nullptr
                           ? KrTheScriptObjectServices->getBehaviourObject(m_parent_script_use)
                           : m_object;
    found = object != nullptr && KrTheScriptObjectServices->findHandler(object, kind, name, handler);
  }
  if (!found || !handler->isPrivate()) return false;
  r_handler = handler;
  return true;
}

// Inline in every call with arguments, so that the call passes on none of
// its eight.
[[gnu::always_inline]] inline KrExecStatus KrExecContext::runCall(KrScriptHandler *private_handler,
                                                                  KrParameter *arguments, __KrName *name,
                                                                  int16_t line, uint16_t column, bool provider,
                                                                  bool is_function, KrCallPathCache **x_path) {
  if (--s_calls_to_abort_check == 0 &&
      (s_calls_to_abort_check = kAbortCheckCalls, KrTheScreen->checkAbortKey())) {
    setLineAndColumn(line, column);
    throwError(kKrExecErrorAbortAtCall);
    return kKrExecStatusError;
  }
  if (is_function) KrExitAllRequested = 0;
  // Every call puts the stack back as it found it, so the depth from before
  // is the one after, pushed or not.
  const uint16_t depth = KrExecutionContextCount;
  if (depth < kKrMaxExecutionContexts) {
    setLineAndColumn(line, column);
    KrExecutionContexts[depth] = this;
    KrExecutionContextCount = uint16_t(depth + 1);
  }
  KrExecStatus status;
  if (private_handler != nullptr) {
    status = callPrivateHandler(private_handler, arguments, name, line, column, is_function);
  } else {
    // The front scripts, then the message path of the context's object,
    // then the handler providers for their names.
    const KrScriptHandlerKind kind = is_function ? kKrScriptHandlerKindFunction : kKrScriptHandlerKindMessage;
    status = KrTheScriptObjectServices->sendCall(m_object, kind, name, arguments, x_path);
    // A handled call is done; the rest depends on who was called.
    if (status != kKrExecStatusNormal) status = settleCall(status, arguments, name, line, column, provider, is_function);
  }
  KrExecutionContextCount = depth;
  if (status == kKrExecStatusExitHandler || status == kKrExecStatusPass) status = kKrExecStatusNormal;
  m_status = status;
  return status;
}

KrExecStatus KrExecContext::callHandler(KrScriptHandler *private_handler, KrParameter *arguments, __KrName *name,
                                        int16_t line, uint16_t column, bool provider, bool is_function,
                                        KrCallPathCache **x_path) {
  return runCall(private_handler, arguments, name, line, column, provider, is_function, x_path);
}

KrExecStatus KrExecContext::settleCall(KrExecStatus status, KrParameter *arguments, __KrName *name, int16_t line,
                                       uint16_t column, bool provider, bool is_function) {
  if (provider) {
    KrExecStatus answer;
    if (IsNotHandled(status) && KrTheHandlerProviders.handle(*this, name, arguments, answer))
      return answer;
    return status;
  }
  if (is_function) {
    if (status != kKrExecStatusNormal && status != kKrExecStatusExitHandler && status != kKrExecStatusPass)
      return failCall(name, line, column, true);
    return status;
  }
  if (status == kKrExecStatusError || status == kKrExecStatusPass || IsNotHandled(status))
    return failCall(name, line, column, false);
  return status;
}

KrExecStatus KrExecContext::failCall(__KrName *name, int16_t line, uint16_t column, bool is_function) {
  const uint16_t code = is_function ? kKrExecErrorFunctionCallFailed : kKrExecErrorCommandCall;
  if (KrExecErrors != nullptr) KrExecErrors->addWithValue(code, uint16_t(line), column, name);
  m_status = kKrExecStatusError;
  return kKrExecStatusError;
}

// A private handler of the running script runs on the context's object.
KrExecStatus KrExecContext::callPrivateHandler(KrScriptHandler *handler, KrParameter *arguments, __KrName *name,
                                               int16_t line, uint16_t column, bool is_function) {
  const KrExecStatus status = KrTheScriptObjectServices->execHandler(*this, handler, arguments);
  if (status == kKrExecStatusError || status == kKrExecStatusPass) {
    if (!KrErrorObject.isValid()) KrErrorObject.set(m_object);
    return failCall(name, line, column, is_function);
  }
  return status == kKrExecStatusExitHandler ? kKrExecStatusNormal : status;
}

void KrScriptHandlerCall::lookUpPrivateHandler(KrExecContext &context, bool is_function) {
  if (!context.findPrivateHandler(m_name, is_function, m_private_handler)) m_private_handler = nullptr;
  m_flags |= kPrivateLookedUp;
}

// Inline in the two statement forms below, so that a call goes from its
// node to the handler's run through one frame of ours, with or without
// arguments.
[[gnu::always_inline]] inline void KrScriptHandlerCall::exec(KrExecContext &context, int16_t line, uint16_t column,
                                                             bool is_function) {
  if (m_arguments != nullptr)
    execWithArguments(context, line, column, is_function);
  else
    execWithoutArguments(context, line, column, is_function);
}

// The private handler is looked up on the first call, with or without
// arguments.
void KrScriptHandlerCall::execWithoutArguments(KrExecContext &context, int16_t line, uint16_t column,
                                               bool is_function) {
  if ((m_flags & kPrivateLookedUp) == 0) lookUpPrivateHandler(context, is_function);
  context.runCall(m_private_handler, nullptr, m_name, line, column, (m_flags & kProvider) != 0, is_function,
                  &m_path);
}

[[gnu::always_inline]] inline void KrScriptHandlerCall::runWithArguments(KrExecContext &context,
                                                                        KrContainer *containers, int16_t line,
                                                                        uint16_t column, bool is_function) {
  if (EvaluateArguments(context, m_arguments, containers, line, column, is_function))
    context.runCall(m_private_handler, m_arguments, m_name, line, column, (m_flags & kProvider) != 0, is_function,
                    &m_path);
  if (containers == nullptr)
    ReleaseValueArguments(m_arguments);
  else
    ClearArguments(m_arguments);
}

[[gnu::always_inline]] inline void KrScriptHandlerCall::runInContainers(KrExecContext &context, int16_t line,
                                                                       uint16_t column, bool is_function) {
  // Arguments that are all values (a recursive call's n - 1) need no
  // containers, and the call sets none up.
  if (m_argument_count == 0) {
    runWithArguments(context, nullptr, line, column, is_function);
    return;
  }
  CallContainers containers;
  if (!containers.make(m_argument_count)) {
    KrErrorReset();
    context.setLineAndColumn(line, column);
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  runWithArguments(context, containers.get(), line, column, is_function);
}

// A recursive run of the call evaluates into the arguments of the run that
// is still in its handler: those are held aside until it ends, so that the
// outer handler's pass, or the next handler along its path, gets the
// arguments it was called with. A few are held in the frame, more on the
// heap.
[[gnu::noinline]] void KrScriptHandlerCall::runAgainWithArguments(KrExecContext &context, int16_t line,
                                                                 uint16_t column, bool is_function) {
  constexpr uint32_t kInFrame = 4;
  KrParameter::Held in_frame[kInFrame];
  KrParameter::Held *held = in_frame;
  uint32_t count = 0;
  for (KrParameter *parameter = m_arguments; parameter != nullptr; parameter = parameter->getNext()) ++count;
  if (count > kInFrame && !KrMemoryNewArray(count, held)) {
    KrErrorReset();
    context.setLineAndColumn(line, column);
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  count = 0;
  for (KrParameter *parameter = m_arguments; parameter != nullptr; parameter = parameter->getNext())
    parameter->take(held[count++]);
  runInContainers(context, line, column, is_function);
  count = 0;
  for (KrParameter *parameter = m_arguments; parameter != nullptr; parameter = parameter->getNext())
    parameter->putBack(held[count++]);
  if (held != in_frame) KrMemoryDeleteArray(held);
}

// A call of one value (a recursive function's n - 1) evaluates it into a
// slot of its own frame, so that every run, nested in another run of the
// same call or not, has its own argument. The slot holds no argument
// expression, and its value is released here: it needs no destructor.
[[gnu::always_inline]] inline void KrScriptHandlerCall::runWithOneValue(KrExecContext &context, int16_t line,
                                                                       uint16_t column, bool is_function) {
  alignas(KrParameter) unsigned char storage[sizeof(KrParameter)];
  KrParameter *slot = ::new (storage) KrParameter;
  const uint16_t code = is_function ? kKrExecErrorFunctionArgument : kKrExecErrorCommandArgument;
  if (EvaluateValue(context, m_arguments->getArgument(), *slot, line, column, code))
    context.runCall(m_private_handler, slot, m_name, line, column, (m_flags & kProvider) != 0, is_function,
                    &m_path);
  slot->releaseReference();
}

[[gnu::always_inline]] inline void KrScriptHandlerCall::execWithArguments(KrExecContext &context, int16_t line,
                                                                         uint16_t column, bool is_function) {
  if ((m_flags & kPrivateLookedUp) == 0) lookUpPrivateHandler(context, is_function);
  if ((m_flags & kOneValue) != 0) {
    runWithOneValue(context, line, column, is_function);
    return;
  }
  if ((m_flags & kRunning) != 0) {
    runAgainWithArguments(context, line, column, is_function);
    return;
  }
  m_flags |= kRunning;
  runInContainers(context, line, column, is_function);
  m_flags &= uint8_t(~kRunning);
}

// The command-call statement.

KrParseStatus KrCommandCallStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrParameter *arguments;
  if (KrParseCommandArguments(reader, arguments) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorCommandCallArguments);
  m_call.setArguments(arguments);
  return kKrParseStatusNormal;
}

// Kept out of line, so that a call that returned nothing saves no
// registers for it.
[[gnu::noinline]] void KrStatementTakeReturnedValue(KrExecContext &context) {
  if (KrReturnMode == 1) {
    KrAutoValue<> value;
    if (Krresult == nullptr || !Krresult->copyValue(value.out())) value.reset(KrValueRetain(kKrEmptyString));
    context.setItToValue(value.get());
    context.setTheResultToEmpty();
  } else if (KrReturnMode == 2) {
    context.setItToEmpty();
    KrReturnMode = 0;
  }
}

KrExecStatus KrCommandCallStatement::exec(KrExecContext &context) {
  m_call.exec(context, m_line, m_column, false);
  if (KrReturnMode != 0 && !context.hasError()) KrStatementTakeReturnedValue(context);
  return context.getStatus();
}

// The function-call expression.

uint32_t KrFunctionCallExpression::getArgumentCount() const {
  uint32_t count = 0;
  for (KrParameter *parameter = m_call.getArguments(); parameter != nullptr; parameter = parameter->getNext())
    ++count;
  return count;
}

KrExpression *KrFunctionCallExpression::getArgument(uint32_t index) const {
  KrParameter *parameter = m_call.getArguments();
  for (; index > 0 && parameter != nullptr; --index) parameter = parameter->getNext();
  return parameter != nullptr ? parameter->getArgument() : nullptr;
}

KrParseStatus KrFunctionCallExpression::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  // A look at the next token on a copy, so that the list's reader starts at
  // the name and records the call's position there.
  KrScriptPoint next;
  next.initCopy(reader);
  KrCharClass token_class;
  const KrParseStatus status = next.next(token_class);
  if (status != kKrParseStatusNormal) return status == kKrParseStatusError ? status : kKrParseStatusNormal;
  if (token_class != kKrCharClassOpenParen) return kKrParseStatusNormal;
  KrParameter *arguments;
  const KrParseStatus listed = parseParameterList(reader, arguments);
  m_call.setArguments(arguments);
  return listed == kKrParseStatusNormal ? listed : KrParseFail(reader, kKrParseErrorFunctionArguments);
}

void KrFunctionCallExpression::eval(KrExecContext &context, KrExecValue &r_value) {
  r_value = KrExecValue{};
  m_call.exec(context, m_line, m_column, true);
  if (context.hasError()) return;
  if (KrReturnMode <= 1 && Krresult != nullptr && Krresult->getExecValue().type > kKrExecValueTypeNumber) {
    // A number the handler returned comes back as it was, unboxed.
    r_value = Krresult->getExecValue();
    if (KrReturnMode == 1) context.setTheResultToEmpty();
    return;
  }
  KrAutoValue<> value;
  if (KrReturnMode == 2) {
    value.reset(KrValueRetain(kKrEmptyString));
    KrReturnMode = 0;
  } else if (KrReturnMode > 2) {
    context.setStatus(kKrExecStatusError);
    return;
  } else if (Krresult == nullptr) {
    value.reset(KrValueRetain(kKrEmptyString));
  } else if (!Krresult->copyValue(value.out())) {
    context.dropErrorAndFail();
    return;
  }
  if (KrReturnMode == 1) context.setTheResultToEmpty();
  KrExecValueSetFromValue(r_value, value.take());
}
