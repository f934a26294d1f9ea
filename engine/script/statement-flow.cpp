// The flow commands: throw, exit, next repeat, pass, break and return, the
// text of tag-mode scripts, and the handler word met inside a body.
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-private.h"
#include "engine/script/handler.h"
#include "engine/script/operator-private.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"
#include "engine/script/statement-return.h"

namespace {

// Ids of the exit table's rows.
constexpr uint16_t kExitTop = 1;
constexpr uint16_t kExitRepeat = 2;
constexpr uint16_t kExitSwitch = 3;
constexpr uint16_t kExitTo = 4;

// The end of the text counts as a line end too, so a return on the last line parses the same with
// or without a line break after it.
bool IsLineEnd(KrParseStatus status) {
  return status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText;
}

// Compares the token the reader holds now, so the caller must have read it with next first.
// Outside a handler there is no name to match and the answer is false, which makes exit and pass
// by name fail there.
bool IsRunningHandlersName(KrScriptPoint &reader) {
  return reader.getHandler() != nullptr && KrNameIsEqualToCaseless(reader.getToken(), reader.getHandler()->getName());
}

}  // namespace

KrThrowStatement::~KrThrowStatement() { delete m_value; }

KrParseStatus KrThrowStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (reader.parseExpression(false, true, m_value) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorThrowExpression);
  return kKrParseStatusNormal;
}

// When the value cannot be evaluated as a string, nothing is thrown and the status left by that
// failure is returned. Otherwise KrExecThrow works through the context, so its outcome is read
// back from there.
KrExecStatus KrThrowStatement::exec(KrExecContext &context) {
  KrAutoValue<__KrString> text;
  if (!context.evalExprAsString(m_value, kKrExecErrorThrowValue, text.out())) return context.getStatus();
  KrExecThrow(context, text.get());
  return context.getStatus();
}

// Settles the target while parsing: m_status receives the execution status that exec later passes
// on unchanged. The table of exit targets is tried before the handler's name, so a handler named
// like a word of that table cannot be left by its name.
KrParseStatus KrExitStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorExitForm);
  const KrKeywordEntry *entry;
  if (reader.lookup(kKrKeywordTableExitTargets, entry) != kKrParseStatusNormal) {
    if (!IsRunningHandlersName(reader)) return KrParseFail(reader, kKrParseErrorExitForm);
    m_status = kKrExecStatusExitHandler;
    return kKrParseStatusNormal;
  }
  switch (entry->id) {
    case kExitRepeat:
      m_status = kKrExecStatusExitRepeat;
      return kKrParseStatusNormal;
    case kExitSwitch:
      m_status = kKrExecStatusExitSwitch;
      return kKrParseStatusNormal;
    case kExitTo:
      // The second lookup replaces entry, and its id is read only once that lookup has succeeded.
      // After the kExitTo word nothing but the kExitTop row is accepted; the case then falls
      // through to share the exit to top with a kExitTop word standing alone.
      if (reader.next(token_class) != kKrParseStatusNormal ||
          reader.lookup(kKrKeywordTableExitTargets, entry) != kKrParseStatusNormal || entry->id != kExitTop)
        return KrParseFail(reader, kKrParseErrorExitToWord);
      [[fallthrough]];
    default:
      m_status = kKrExecStatusExitToTop;
      return kKrParseStatusNormal;
  }
}

KrExecStatus KrExitStatement::exec(KrExecContext &context) {
  KrExecExit(context, m_status);
  return context.getStatus();
}

// A missing word and a word other than the repeat command are reported with different errors. The
// word is looked up among the commands, not among the exit targets.
KrParseStatus KrNextRepeatStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorNextNothing);
  const KrKeywordEntry *entry;
  if (reader.lookup(kKrKeywordTableCommands, entry) != kKrParseStatusNormal || entry->id != kKrCommandRepeat)
    return KrParseFail(reader, kKrParseErrorNextNotRepeat);
  return kKrParseStatusNormal;
}

// Returns the status without storing it in the context, unlike exit and break, which go through
// the context and return what it then holds.
KrExecStatus KrNextRepeatStatement::exec(KrExecContext &) { return kKrExecStatusNextRepeat; }

KrParseStatus KrPassStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal || !IsRunningHandlersName(reader))
    return KrParseFail(reader, kKrParseErrorPassName);
  // getHandler needs no null test here, because IsRunningHandlersName has already refused a reader
  // without a handler. The two checks must stay in this order.
  if (reader.getHandler()->isPrivate()) return KrParseFail(reader, kKrParseErrorPassPrivate);
  // Without "to" nothing more is read and m_to_top stays 0, so exec answers with the ordinary
  // pass.
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeTo) == kKrParseStatusNormal) {
    if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorPassName);
    m_to_top = 1;
  }
  return kKrParseStatusNormal;
}

KrExecStatus KrPassStatement::exec(KrExecContext &) {
  return m_to_top ? kKrExecStatusPassToTop : kKrExecStatusPass;
}

KrParseStatus KrBreakStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  return kKrParseStatusNormal;
}

KrExecStatus KrBreakStatement::exec(KrExecContext &context) {
  KrExecBreak(context);
  return context.getStatus();
}

KrReturnStatement::~KrReturnStatement() {
  delete m_value;
  delete m_url_result;
}

// Leaves m_mode at 0 for a plain return, 1 after "for value", 2 after "for error" and 3 after
// "with urlresult". A bare return ends with m_value null, and exec then supplies kKrEmptyString
// for the missing expression.
KrParseStatus KrReturnStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  KrParseStatus status = reader.next(token_class);
  if (IsLineEnd(status)) return kKrParseStatusNormal;
  // The token read to detect a bare return is the first one of the value, so it must be given back
  // before the expression is parsed.
  reader.backup();
  if (reader.parseExpression(false, true, m_value) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorReturnValue);
  status = reader.next(token_class);
  // Set ahead of the two plain endings, the line end and "else", and withdrawn below, so that a
  // return with a "for" or "with" part is not marked for the in-place run.
  m_in_place = kInPlaceReturn;
  if (IsLineEnd(status)) return kKrParseStatusNormal;
  // In "if x then return 1 else return 2" the value 1 is followed by "else". It is handed back
  // because KrIfStatement::parse reads its next token itself and opens the else part on that word.
  if (status == kKrParseStatusNormal && reader.tokenIs("else")) {
    // The else of a one-line if.
    reader.backup();
    return kKrParseStatusNormal;
  }
  m_in_place = kInPlaceNone;
  if (status == kKrParseStatusNormal && reader.tokenIs("for")) {
    if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorReturnWord);
    if (reader.tokenIs("value"))
      m_mode = 1;
    else if (reader.tokenIs("error"))
      m_mode = 2;
    else
      return KrParseFail(reader, kKrParseErrorReturnWord);
    // Only message and function handlers may return for value or for error. A reader without a
    // handler passes this test.
    KrScriptHandler *handler = reader.getHandler();
    if (handler != nullptr && handler->getKind() != kKrScriptHandlerKindMessage &&
        handler->getKind() != kKrScriptHandlerKindFunction)
      return KrParseFail(reader, kKrParseErrorReturnForm);
    return kKrParseStatusNormal;
  }
  // Each test advances the reader, so the order is the grammar itself. m_mode becomes 3 only when
  // all of them hold; any miss ends in the error below.
  if (status == kKrParseStatusNormal && reader.tokenIs("with") &&
      reader.next(token_class) == kKrParseStatusNormal && reader.tokenIs("urlresult") &&
      reader.parseExpression(false, true, m_url_result) == kKrParseStatusNormal) {
    m_mode = 3;
    return kKrParseStatusNormal;
  }
  return KrParseFail(reader, kKrParseErrorReturnValue);
}

KrExecStatus KrReturnStatement::exec(KrExecContext &context) {
  if (isPlainReturn()) return execPlain(context);
  KrAutoValue<> value;
  if (!context.evalOptionalExprAsValue(m_value, kKrEmptyString, kKrExecErrorReturnValue, value.out()))
    return context.getStatus();
  switch (m_mode) {
    case 1:
      context.setTheResultForValue(value.get());
      break;
    case 2:
      context.setTheResultForError(value.get());
      break;
    case 3: {
      KrAutoValue<> url_result;
      // Evaluated before the result is set, so a failure here returns without this statement
      // having changed the result.
      if (!context.evalExprAsValue(m_url_result, kKrExecErrorReturnValue, url_result.out()))
        return context.getStatus();
      context.setTheResultToValue(value.get());
      // Without a Krurlresult variable the second value is dropped silently. A store that fails
      // turns the return into an error, although the result has been set by then.
      if (Krurlresult != nullptr && !Krurlresult->setValue(url_result.get())) context.setStatus(kKrExecStatusError);
      break;
    }
    default:
      context.setTheResultToValue(value.get());
      break;
  }
  // An error in the context takes precedence; otherwise all modes answer with the same return
  // status, and the difference between them lies in how the result was set.
  return context.hasError() ? context.getStatus() : kKrExecStatusReturn;
}

KrTextStatement::~KrTextStatement() { KrValueRelease(m_text); }

KrExecStatus KrTextStatement::exec(KrExecContext &context) {
  // As a put without destination does; a put that fails stops every handler.
  if (KrMessageBoxVariable != nullptr && !KrMessageBoxVariable->setWithMode(context, m_text, kKrStoreModeInto)) {
    // The failure does not show in the returned status, which stays normal: the errors are cleared
    // and the request to stop travels in KrExitAllRequested alone.
    KrErrorReset();
    KrExitAllRequested = 1;
  }
  return kKrExecStatusNormal;
}

KrParseStatus KrHandlerWordStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // Fails without calling KrParseFail, so no error is recorded here. The parser around it sees the
  // failed statement and adds its own, as the repeat body does with kKrParseErrorRepeatStatement.
  return kKrParseStatusError;
}
