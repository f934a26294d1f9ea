// Message sending from scripts. A message text is split into its name and
// arguments once, in the sender's context, so the arguments are the
// sender's values at send (or scheduling) time. Every form lifts the message
// lock for its own duration, since an explicit send must go through, and
// puts the running context on the execution-context stack so that the
// debugger and "do ... in caller" see it.
#include "engine/exec/engine-commands.h"
#include "engine/exec/engine-messages.h"
#include "engine/objects/object.h"
#include "engine/objects/script-lists.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/system.h"
#include "engine/script/debug.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"
#include "engine/script/parameter.h"
#include "engine/script/statement-nodes.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

bool IsMessageSpace(char16_t unit) { return unit == ' ' || (unit >= '\t' && unit <= '\r'); }

// One piece of the argument list: its value in the context, else its text.
bool AppendArgument(KrExecContext &context, __KrString *message, uint32_t start, uint32_t finish,
                    KrParameterChain &x_chain) {
  KrAutoValue<__KrString> piece;
  if (!KrStringCopySubstring(message, KrRange{start, finish - start}, piece.out())) return false;
  KrAutoValue<> value;
  bool evaluated;
  {
    KrErrorLockHold hold;
    evaluated = context.evalExpressionText(*piece, value.out());
  }
  context.setStatus(kKrExecStatusNormal);
  return x_chain.append(evaluated ? value.get() : piece.get());
}

// The receiver of a send: the target, else the context's own object.
KrObject *ReceiverOf(KrExecContext &context, const KrChunkObjectRef *target) {
  return target != nullptr ? target->object : context.getObject();
}

// The message lock lifted and the context on the execution-context stack
// for as long as it lives.
class SendScope {
 public:
  explicit SendScope(KrExecContext &context) : m_locked(KrLockMessages), m_push(context) { KrLockMessages = 0; }
  ~SendScope() { KrLockMessages = m_locked; }
  SendScope(const SendScope &) = delete;
  SendScope &operator=(const SendScope &) = delete;

 private:
  uint8_t m_locked;
  KrExecContextStackPush m_push;
};

// A message no handler took runs as the statement it names: the name and
// the arguments as texts joined by commas.
bool MessageAsStatement(KrExecContext &context, __KrName *name, KrParameter *arguments, __KrString *&r_text) {
  KrAutoValue<__KrString> text;
  if (!KrStringMutableCopy(KrNameGetString(name), text.out())) return false;
  for (KrParameter *argument = arguments; argument != nullptr; argument = argument->getNext()) {
    KrAutoValue<__KrString> piece;
    if (!context.convertToString(argument->getValue(), piece.out()) ||
        !KrStringAppendFormat(*text, argument == arguments ? " %@" : ",%@", *piece))
      return false;
  }
  r_text = text.take();
  return true;
}

void Send(KrExecContext &context, __KrString *message, const KrChunkObjectRef *target, bool change_target) {
  KrAutoValue<__KrName> name;
  KrParameter *chain;
  if (!KrEngineSplitMessage(context, message, name.out(), chain)) return;
  // The split chain is freed with this scope.
  struct Free {
    KrParameter *chain;
    ~Free() { KrParameterListDelete(chain); }
  } free_chain{chain};

  KrObjectHandleOf<KrObject> receiver(ReceiverOf(context, target));
  if (!receiver.isValid()) {
    context.throwError(kKrExecErrorSendFailed, *name);
    return;
  }
  SendScope scope(context);
  const KrExecStatus status = receiver->message(*name, chain, change_target, true, false);
  if (status == kKrExecStatusError) {
    context.throwError(kKrExecErrorSendFailed, *name);
    return;
  }
  // While messages are blocked nothing is delivered, as a statement either.
  if (status != kKrExecStatusNotHandled || !receiver.isValid() || KrMessagesBlocked != 0) return;
  KrScriptHandler *handler = receiver->findHandler(kKrScriptHandlerKindMessage, *name);
  if (handler != nullptr && handler->isPrivate()) {
    context.throwError(kKrExecErrorSendFailed, *name);
    return;
  }
  KrAutoValue<__KrString> statement;
  if (!MessageAsStatement(context, *name, chain, statement.out())) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  if (receiver->executeStatements(*statement, nullptr, false) != kKrExecStatusNormal)
    context.setStatus(kKrExecStatusError);
}

}  // namespace

bool KrEngineSplitMessage(KrExecContext &context, __KrString *message, __KrName *&r_name, KrParameter *&r_arguments) {
  const uint32_t length = KrStringGetLength(message);
  uint32_t end = 0;
  while (end < length && !IsMessageSpace(KrStringGetCharAtIndex(message, end))) end += 1;
  KrAutoValue<__KrString> name_text;
  KrAutoValue<__KrName> name;
  KrParameterChain chain;
  bool made = KrStringCopySubstring(message, KrRange{0, end}, name_text.out()) && KrNameCreate(*name_text, name.out());
  if (made && end < length) {
    uint32_t start = end + 1;
    bool quoted = false;
    for (uint32_t index = start; made && index <= length; ++index) {
      const char16_t unit = index < length ? KrStringGetCharAtIndex(message, index) : u',';
      if (unit == '"') quoted = !quoted;
      if (index < length && (quoted || unit != ',')) continue;
      made = AppendArgument(context, message, start, index, chain);
      start = index + 1;
    }
  }
  if (!made) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  r_name = name.take();
  r_arguments = chain.take();
  return true;
}

void KrEngineExecSendMessage(KrExecContext &context, __KrString *message, const KrChunkObjectRef *target) {
  Send(context, message, target, true);
}

void KrEngineExecCallMessage(KrExecContext &context, __KrString *message, const KrChunkObjectRef *target) {
  Send(context, message, target, false);
}

void KrEngineExecSendScript(KrExecContext &context, __KrString *script, const KrChunkObjectRef *target) {
  KrObject *receiver = ReceiverOf(context, target);
  if (receiver == nullptr) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  SendScope scope(context);
  if (receiver->executeStatements(script, nullptr, false) != kKrExecStatusNormal)
    context.setStatus(kKrExecStatusError);
}

void KrEngineExecSendInTime(KrExecContext &context, __KrString *message, const KrChunkObjectRef &target, double delay,
                            uint32_t unit) {
  KrAutoValue<__KrName> name;
  KrParameter *arguments;
  if (!KrEngineSplitMessage(context, message, name.out(), arguments)) return;
  KrObject *receiver = target.object != nullptr ? target.object : context.getObject();
  // Without an event loop the message would never be sent.
  if (!KrTheScreen->hasEventLoop() || receiver == nullptr) {
    KrParameterListDelete(arguments);
    context.setStatus(kKrExecStatusError);
    return;
  }
  const bool full = KrTheScreen->getPendingMessageCount() > kKrMaxPendingMessages;
  // The screen takes the arguments over, also when it refuses them.
  if (KrTheScreen->scheduleMessage(receiver, *name,
                                   KrSystemGetCurrentTime() + KrEngineDelayToSeconds(delay, unit), arguments))
    return;
  if (full) {
    context.throwError(kKrExecErrorSendTooManyPending, *name);
    return;
  }
  KrErrorReset();
  context.throwError(kKrExecErrorOutOfMemory);
}

void KrEngineExecDispatch(KrExecContext &context, uint32_t handler_kind, __KrName *message,
                          const KrChunkObjectRef *target, KrParameter *arguments) {
  context.setItToEmpty();
  if (KrTheScreen->checkAbortKey()) {
    context.throwError(kKrExecErrorAbortAtCall);
    return;
  }
  KrObject *object = ReceiverOf(context, target);
  if (object == nullptr) {
    context.throwError(kKrExecErrorDispatchFailed, message);
    return;
  }
  KrObjectHandleOf<KrObject> receiver(object);
  KrObjectHandleOf<KrStack> saved_default_stack(KrDefaultStack.getObject());
  KrObjectHandleOf<KrStack> stack(object->getStack());
  KrDefaultStack.setObject(stack.getObject());
  KrObjectPartRef saved_target(KrTarget.getObject(), KrTarget.getPart());
  KrTarget.assign(object, target != nullptr ? target->part : context.getPart());
  KrExecContext *saved_dispatch = KrDispatchContext;
  KrDispatchContext = &context;
  const uint8_t saved_path_active = KrMessagePathCardActive;
  KrMessagePathCardActive = KrMessagePathCard.isValid();

  KrExecStatus status;
  {
    SendScope scope(context);
    status = KrFrontScriptsHandle(handler_kind, message, arguments);
    if (status == kKrExecStatusPass || status == kKrExecStatusNotHandled) {
      // A front script may have deleted the receiver, which handled it.
      status = receiver.isValid() ? receiver->handleMessage(handler_kind, message, arguments, receiver.getObject())
                                  : kKrExecStatusNormal;
    }
  }

  // A handler that chose another default stack keeps it.
  if (saved_default_stack.isValid() && KrDefaultStack.getObject() == stack.getObject())
    KrDefaultStack.setObject(saved_default_stack.getObject());
  KrTarget.swap(saved_target);
  KrMessagePathCardActive = saved_path_active;
  KrDispatchContext = saved_dispatch;

  const char *outcome = nullptr;
  switch (status) {
    case kKrExecStatusError:
      context.throwError(kKrExecErrorDispatchFailed, message);
      return;
    case kKrExecStatusNormal:
    case kKrExecStatusExitHandler:
      outcome = "handled";
      break;
    case kKrExecStatusPass:
      outcome = "passed";
      break;
    case kKrExecStatusNotHandled:
    case kKrExecStatusNotHandledSecond:
      outcome = "unhandled";
      break;
    default:
      return;
  }
  KrAutoValue<__KrString> text;
  if (!KrStringCreateWithCString(outcome, text.out())) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  context.setItToValue(*text);
}
