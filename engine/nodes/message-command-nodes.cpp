// send and call, dispatch, insert and remove script, cancel, log and
// breakpoint: each reads its parts, evaluates them in order with its own
// error numbers and hands them to one engine operation.
#include "engine/nodes/message-command-nodes.h"

#include <new>

#include "engine/exec/debugging.h"
#include "engine/exec/engine-messages.h"
#include "engine/exec/engine-scripts.h"
#include "engine/exec/interface-objects.h"
#include "engine/exec/printing.h"
#include "engine/exec/system-operations.h"
#include "engine/nodes/node-parse.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-list.h"
#include "engine/script/keyword-table.h"
#include "engine/script/parse-errors.h"

namespace {

// Turns the message commands into nodes and runs them. Each parse reads the words in order and
// stores the operands in members that the destructor deletes; flags and null pointers record which
// form was written. Each exec relies on a successful parse, evaluates or resolves the operands,
// and stops at the first failure, before the engine operation is called. Results and errors travel
// through the shared context, whose status exec returns. Commands with arguments bind them through
// BoundArguments for the length of the call.
constexpr uint16_t kProgramWord = 10;  // table 2: program, process, application
constexpr uint16_t kWithWord = 7;      // table 21

// Reduces the skip status to a bool so that optional words can be tested in conditions. The
// default id of 0 serves callers that care only about the token type.
bool SkipExpressionToken(KrScriptPoint &reader, KrTokenType type, uint16_t id = 0) {
  return reader.skipToken(kKrKeywordTableExpression, type, id) == kKrParseStatusNormal;
}

// The word of table 13 at the reader: front or back.
bool ParseFrontOrBack(KrScriptPoint &reader, bool &r_front) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return false;
  const KrKeywordEntry *entry;
  if (reader.lookup(kKrKeywordTableInsertionPoints, entry) != kKrParseStatusNormal) return false;
  // Any word of the table other than front counts as back; r_front is left untouched when the
  // function fails.
  r_front = entry->id == kKrScriptListFront;
  return true;
}

// Lets the nodes keep a plain bool from parsing and convert it only when the engine is called.
KrScriptListKind ListOf(bool front) { return front ? kKrScriptListFront : kKrScriptListBack; }

// The arguments of a call bound for its duration: those naming variables to
// containers of their own, the others evaluated; all cleared again after.
class BoundArguments {
 public:
  // The list is borrowed: the command node owns it and deletes it, while this object only fills
  // and clears its values.
  explicit BoundArguments(KrParameter *first) : m_first(first) {}
  BoundArguments(const BoundArguments &) = delete;
  BoundArguments &operator=(const BoundArguments &) = delete;
  ~BoundArguments() {
    // The parameters are cleared first because they may still refer to the containers freed on the
    // next line.
    KrParameterListClear(m_first);
    delete[] m_containers;
  }
  // False, with the error recorded, when an argument fails or memory runs out.
  bool bind(KrExecContext &context, int16_t line, uint16_t column, bool is_function) {
    // The references are counted first so that one array can hold all their containers. With none,
    // m_containers stays null and nothing is allocated.
    const uint32_t references = KrParameterCountReferences(m_first);
    if (references != 0) {
      m_containers = new (std::nothrow) KrContainer[references];
      if (m_containers == nullptr) {
        // The command's position is recorded before the throw, so the error is placed at the call.
        context.setLineAndColumn(line, column);
        context.throwError(kKrExecErrorOutOfMemory);
        return false;
      }
    }
    return KrParameterListEvaluate(context, m_first, m_containers, line, column, is_function);
  }

 private:
  KrParameter *m_first;
  KrContainer *m_containers = nullptr;
};

}  // namespace

KrCallCommand::~KrCallCommand() {
  delete m_message;
  delete m_target;
  delete m_program;
  delete m_event_class;
  delete m_delay;
}

// send script is told from a message that begins with the word script by
// trying the script expression with errors unrecorded.
KrParseStatus KrCallCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (m_send) {
    // A copy of the reader is kept because a failed attempt at the script form has to start over
    // from before the word "script".
    KrScriptPoint before;
    before.initCopy(reader);
    if (KrNodeSkipWord(reader, "script")) {
      // While the lock is raised, a failed attempt leaves no error behind. The increment and
      // decrement must stay paired around the parse, with no return between them.
      KrErrorLock += 1;
      const KrParseStatus parsed = reader.parseExpression(false, true, m_message);
      KrErrorLock -= 1;
      if (parsed == kKrParseStatusNormal) {
        m_send_script = true;
      } else {
        // A failed parse may have left a partial expression. It is deleted and the pointer reset
        // so that the second parse below starts with an empty slot.
        delete m_message;
        m_message = nullptr;
        reader.assign(before);
      }
    }
  }
  // When the script form succeeded, m_message already holds the script, and parsing again would
  // overwrite it.
  if (!m_send_script && reader.parseExpression(false, true, m_message) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorSendMessage);
  // Without "to" or "of" the command is complete: m_target and m_delay stay null, and exec passes
  // a null receiver.
  if (!SkipExpressionToken(reader, kKrTokenTypeTo) && !SkipExpressionToken(reader, kKrTokenTypeOf))
    return kKrParseStatusNormal;
  if (reader.skipToken(kKrKeywordTableDialogKinds, kKrTokenTypeWord, kProgramWord) == kKrParseStatusNormal)
    return parseProgram(reader);
  if (!KrNodeParseChunk(reader, false, m_target)) return KrParseFail(reader, kKrParseErrorSendTarget);
  if (m_send_script) {
    // The script runs now; it takes no time clause.
    if (KrNodeSkipWord(reader, "in")) return KrParseFail(reader, kKrParseErrorSendScriptDelay);
    return kKrParseStatusNormal;
  }
  // The delay is optional and comes only after an object. In 'send "hello" to me in 5', m_delay
  // holds the 5 and the unit stays at its default of ticks.
  return KrParseDelay(reader, m_delay, m_delay_unit);
}

KrParseStatus KrCallCommand::parseProgram(KrScriptPoint &reader) {
  m_to_program = true;
  if (reader.parseExpression(false, true, m_program) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorSendTarget);
  // The conditions run left to right: "with reply" stops at the second and leaves m_event_class
  // null, whereas any other text after "with" must parse as the event class.
  if (reader.skipToken(kKrKeywordTableRepeatForms, kKrTokenTypeWord, kWithWord) == kKrParseStatusNormal &&
      !KrNodeSkipWord(reader, "reply") &&
      reader.parseExpression(false, true, m_event_class) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorSendEventClass);
  // Both words after "without" are optional, so "without reply", "without waiting" and "without"
  // alone all clear m_with_reply, which is otherwise true.
  if (KrNodeSkipWord(reader, "without")) {
    KrNodeSkipWord(reader, "reply");
    KrNodeSkipWord(reader, "waiting");
    m_with_reply = false;
  }
  return kKrParseStatusNormal;
}

KrExecStatus KrCallCommand::exec(KrExecContext &context) {
  // The program form has operands of its own and no object target, so it branches off before
  // anything is evaluated.
  if (m_to_program) {
    execToProgram(context);
    return context.getStatus();
  }
  KrAutoValue<__KrString> message;
  if (!context.evalExprAsString(m_message, kKrExecErrorSendMessage, message.out())) return context.getStatus();
  // The target starts as the running object and part, and is overwritten when a target was written
  // and resolves.
  KrChunkObjectRef target = {context.getObject(), context.getPart()};
  if (m_target != nullptr && (!m_target->resolveObject(context, target, true) || target.object == nullptr)) {
    context.throwError(kKrExecErrorSendTarget);
    return context.getStatus();
  }
  // A delayed message is handed over with its target and unit, and exec returns without sending it
  // now.
  if (m_delay != nullptr) {
    double delay;
    if (context.evalExprAsReal(m_delay, kKrExecErrorSendDelay, delay))
      KrEngineExecSendInTime(context, *message, target, delay, m_delay_unit);
    return context.getStatus();
  }
  // The command's own position is set after the operands have been evaluated, just before the
  // engine operation runs.
  context.setLineAndColumn(m_line, m_column);
  // The immediate operations get null when no target was written, which keeps that case distinct
  // from naming the running object explicitly.
  const KrChunkObjectRef *receiver = m_target != nullptr ? &target : nullptr;
  if (m_send_script)
    KrEngineExecSendScript(context, *message, receiver);
  else if (m_send)
    KrEngineExecSendMessage(context, *message, receiver);
  else
    KrEngineExecCallMessage(context, *message, receiver);
  return context.getStatus();
}

void KrCallCommand::execToProgram(KrExecContext &context) {
  KrAutoValue<__KrString> message;
  KrAutoValue<__KrString> program;
  KrAutoValue<__KrString> event_class;
  // Evaluation stops at the first failure, so nothing is sent with partial operands. The event
  // class is optional, and its absence is not an error.
  if (!context.evalExprAsString(m_message, kKrExecErrorSendMessage, message.out()) ||
      !context.evalExprAsString(m_program, kKrExecErrorSendProgram, program.out()) ||
      !context.evalOptionalExprAsNullableString(m_event_class, kKrExecErrorSendMessage, event_class.out()))
    return;
  KrEngineExecSendToProgram(context, *message, *program, *event_class, m_with_reply);
}

KrDispatchCommand::~KrDispatchCommand() {
  delete m_message;
  delete m_target;
  // The arguments form a linked list, so they go through the list function rather than a single
  // delete.
  KrParameterListDelete(m_arguments);
}

KrParseStatus KrDispatchCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  // Looks one token ahead for an optional handler kind. At the end of the line nothing is put
  // back, and the message expression below reports the failure.
  if (reader.next(token_class) == kKrParseStatusNormal) {
    const KrKeywordEntry *entry;
    // The entry is filled only by a successful lookup, so its id must be read last in this chain.
    const bool kind_word = token_class == kKrCharClassWord &&
                           reader.lookup(kKrKeywordTableHandlerKinds, entry) == kKrParseStatusNormal &&
                           (entry->id == kKrScriptHandlerKindMessage || entry->id == kKrScriptHandlerKindFunction);
    if (kind_word)
      m_function = entry->id == kKrScriptHandlerKindFunction;
    else
      reader.backup();
  }
  if (reader.parseExpression(false, true, m_message) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorDispatchMessage);
  if (SkipExpressionToken(reader, kKrTokenTypeTo) && !KrNodeParseChunk(reader, false, m_target))
    return KrParseFail(reader, kKrParseErrorDispatchTarget);
  if (reader.skipToken(kKrKeywordTableRepeatForms, kKrTokenTypeWord, kWithWord) == kKrParseStatusNormal) {
    // After "with" at least one argument is required, hence the test for the end of the line
    // before the list is parsed.
    if (KrNodeEndsLine(reader) || KrParseCommandArguments(reader, m_arguments) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorDispatchArguments);
    // The count is taken once from the finished list: 'with 1, 2' gives two nodes and a count of
    // 2.
    for (KrParameter *each = m_arguments; each != nullptr; each = each->getNext()) ++m_argument_count;
  }
  return kKrParseStatusNormal;
}

KrExecStatus KrDispatchCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrName> message;
  if (!context.evalExprAsName(m_message, kKrExecErrorDispatchMessage, message.out())) return context.getStatus();
  KrChunkObjectRef target = {nullptr, 0};
  // Only a target that was written can fail to resolve; without one, the engine receives null.
  if (m_target != nullptr && (!m_target->resolveObject(context, target, true) || target.object == nullptr)) {
    context.throwError(kKrExecErrorDispatchTarget);
    return context.getStatus();
  }
  // The binding lives until exec returns, so the containers outlast the dispatch, and they are
  // cleared on the error path as well.
  BoundArguments arguments(m_arguments);
  if (!arguments.bind(context, m_line, m_column, m_function)) return context.getStatus();
  context.setLineAndColumn(m_line, m_column);
  KrEngineExecDispatch(context, m_function ? kKrScriptHandlerKindFunction : kKrScriptHandlerKindMessage, *message,
                       m_target != nullptr ? &target : nullptr, m_arguments);
  return context.getStatus();
}

KrInsertCommand::~KrInsertCommand() { delete m_object; }

KrParseStatus KrInsertCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // The word "the" is optional, so the result is ignored.
  SkipExpressionToken(reader, kKrTokenTypeThe);
  if (!KrNodeSkipWord(reader, "script") || !SkipExpressionToken(reader, kKrTokenTypeOf))
    return KrParseFail(reader, kKrParseErrorInsertScriptOf);
  if (!KrNodeParseChunk(reader, false, m_object)) return KrParseFail(reader, kKrParseErrorInsertObject);
  if (!SkipExpressionToken(reader, kKrTokenTypePreposition, kKrPrepositionInto))
    return KrParseFail(reader, kKrParseErrorInsertInto);
  // The side comes last, after "into", and its absence is an error even though m_front has a
  // default.
  if (!ParseFrontOrBack(reader, m_front)) return KrParseFail(reader, kKrParseErrorInsertFrontBack);
  return kKrParseStatusNormal;
}

KrExecStatus KrInsertCommand::exec(KrExecContext &context) {
  KrChunkObjectRef ref = {nullptr, 0};
  // A resolve that succeeds without yielding an object is treated as a failure too, so the engine
  // call below gets a real object.
  if (!m_object->resolveObject(context, ref, true) || ref.object == nullptr) {
    context.throwError(kKrExecErrorInsertScriptBadScript);
    return context.getStatus();
  }
  KrEngineExecInsertScript(context, ref.object, ListOf(m_front));
  return context.getStatus();
}

KrRemoveCommand::~KrRemoveCommand() {
  delete m_object;
  delete m_card;
}

KrParseStatus KrRemoveCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  SkipExpressionToken(reader, kKrTokenTypeThe);
  // The first word selects the form. The script and all forms set their flag and share the ending
  // below; a group being removed from a card sets neither flag and returns from its own branch.
  if (KrNodeSkipWord(reader, "script")) {
    m_script_form = true;
    SkipExpressionToken(reader, kKrTokenTypeOf);
    if (!KrNodeParseChunk(reader, false, m_object)) return KrParseFail(reader, kKrParseErrorRemoveObject);
  } else if (KrNodeSkipWord(reader, "all")) {
    m_all_form = true;
  } else {
    if (!KrNodeParseChunk(reader, false, m_object)) return KrParseFail(reader, kKrParseErrorRemoveObject);
    // Consumes the "from" words standing before the card reference.
    while (SkipExpressionToken(reader, kKrTokenTypeFrom)) {
    }
    if (!KrNodeParseChunk(reader, false, m_card)) return KrParseFail(reader, kKrParseErrorRemoveObject);
    return kKrParseStatusNormal;
  }
  // The shared ending of the script and all forms: both must name the list, as in "from front".
  if (!SkipExpressionToken(reader, kKrTokenTypeFrom)) return KrParseFail(reader, kKrParseErrorRemoveFrom);
  if (!ParseFrontOrBack(reader, m_front)) return KrParseFail(reader, kKrParseErrorRemoveFrontBack);
  return kKrParseStatusNormal;
}

KrExecStatus KrRemoveCommand::exec(KrExecContext &context) {
  // This must be tested before m_object is used, because the all form parses no object and leaves
  // it null.
  if (m_all_form) {
    KrEngineExecRemoveAllScripts(context, ListOf(m_front));
    return context.getStatus();
  }
  if (!m_script_form) {
    execGroupFromCard(context);
    return context.getStatus();
  }
  KrChunkObjectRef ref = {nullptr, 0};
  if (!m_object->resolveObject(context, ref, true) || ref.object == nullptr) {
    context.throwError(kKrExecErrorRemoveObject);
    return context.getStatus();
  }
  KrEngineExecRemoveScript(context, ref.object, ListOf(m_front));
  return context.getStatus();
}

void KrRemoveCommand::execGroupFromCard(KrExecContext &context) {
  KrChunkObjectRef group = {nullptr, 0};
  if (!m_object->resolveObject(context, group, true) || group.object == nullptr) {
    context.throwError(kKrExecErrorRemoveObject);
    return;
  }
  // The type is checked separately from the resolve so that an object of the wrong kind gets an
  // error of its own.
  if (group.object->getType() != kKrObjectTypeGroup) {
    context.throwError(kKrExecErrorRemoveNotGroup);
    return;
  }
  KrChunkObjectRef card = {nullptr, 0};
  // Failure to resolve and a wrong type give the same error; past this point the cast to KrCard
  // holds.
  if (!m_card->resolveObject(context, card, true) || card.object == nullptr ||
      card.object->getType() != kKrObjectTypeCard) {
    context.throwError(kKrExecErrorRemoveNotCard);
    return;
  }
  // The part number found while resolving the group travels with it, whereas the card is passed as
  // the object alone.
  KrInterfaceExecRemoveGroupFromCard(context, KrObjectPartRef(group.object, group.part),
                                     static_cast<KrCard *>(card.object));
}

KrCancelCommand::~KrCancelCommand() { delete m_id; }

KrParseStatus KrCancelCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // Returning here leaves m_id null, which is how exec and cancelsPrinting recognise this form.
  if (KrNodeSkipWord(reader, "printing")) return kKrParseStatusNormal;
  if (reader.parseExpression(false, true, m_id) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorCancelId);
  return kKrParseStatusNormal;
}

KrExecStatus KrCancelCommand::exec(KrExecContext &context) {
  if (m_id == nullptr) {
    KrPrintingExecCancelPrinting(context);
    return context.getStatus();
  }
  uint32_t id;
  // The id is set only when the evaluation succeeds, so the cancel call depends on that result.
  if (context.evalExprAsUInt(m_id, kKrExecErrorCancelId, id)) KrEngineExecCancelMessage(context, id);
  return context.getStatus();
}

KrLogCommand::~KrLogCommand() { KrParameterListDelete(m_arguments); }

KrParseStatus KrLogCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (KrParseCommandArguments(reader, m_arguments) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorCommandCallArguments);
  // Counted once after parsing; log without arguments keeps a null list and a count of 0.
  for (KrParameter *each = m_arguments; each != nullptr; each = each->getNext()) ++m_argument_count;
  return kKrParseStatusNormal;
}

// The handler is found anew on each run, since "logMessage" may name
// another meanwhile. A log message that no handler takes is dropped: a
// script that logs must not fail for want of a listener.
KrExecStatus KrLogCommand::exec(KrExecContext &context) {
  __KrName *handler_name = KrLogMessage;
  // With no handler named, the command ends before its arguments are evaluated, so function calls
  // among them do not run either.
  if (handler_name == nullptr || KrNameIsEmpty(handler_name)) return context.getStatus();
  BoundArguments arguments(m_arguments);
  if (!arguments.bind(context, m_line, m_column, false)) return context.getStatus();
  context.setLineAndColumn(m_line, m_column);
  KrScriptHandler *handler = nullptr;
  // A failed search is reduced to a null handler; the call below still gets the name as well.
  if (!context.findPrivateHandler(handler_name, false, handler)) handler = nullptr;
  const KrExecStatus status = context.callHandler(handler, m_arguments, handler_name, m_line, m_column, true, false);
  // Only the two unhandled statuses are reset to normal; the context keeps the outcome of any
  // other result.
  if (status == kKrExecStatusNotHandled || status == kKrExecStatusNotHandledSecond)
    context.setStatus(kKrExecStatusNormal);
  // A returned value is taken up only while KrReturnMode is set and the call has left no error.
  if (KrReturnMode != 0 && !context.hasError()) KrStatementTakeReturnedValue(context);
  return context.getStatus();
}

KrExecStatus KrBreakpointCommand::exec(KrExecContext &context) {
  // The statement takes no operands and does not override parse, so its position is all it has to
  // hand over.
  KrDebuggingExecBreakpoint(context, uint16_t(m_line), m_column);
  return context.getStatus();
}
