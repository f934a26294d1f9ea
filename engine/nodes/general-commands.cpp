// get, set, quit and wait: each parses its few parts and runs through the
// engine domain.
#include "engine/exec/engine-commands.h"
#include "engine/nodes/general-commands.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/program.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-private.h"
#include "engine/script/parse-errors.h"

namespace {

// True for the two statuses that mean the words simply ran out. A read error gives false, so a
// caller still has to tell an error from an ordinary token.
bool IsLineEnd(KrParseStatus status) {
  return status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText;
}

}  // namespace

KrGetStatement::~KrGetStatement() { delete m_expression; }

KrParseStatus KrGetStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (reader.parseExpression(false, true, m_expression) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorGetExpression);
  return kKrParseStatusNormal;
}

KrExecStatus KrGetStatement::exec(KrExecContext &context) {
  KrExecValue value = {};
  if (!context.evalExprAsTyped(m_expression, kKrExecErrorGetValue, kKrExecValueTypeAny, value))
    return context.getStatus();
  KrEngineExecGet(context, value);
  // The evaluated value belongs to this method, so it is released here, and only after the get
  // operation has used it. The early return above has no value to release.
  KrExecValueRelease(value);
  return context.getStatus();
}

KrSetStatement::~KrSetStatement() {
  delete m_property;
  delete m_value;
}

KrParseStatus KrSetStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // The result has three outcomes: an error ends the parse, normal means a "the" was read over,
  // and anything else means there was none. The property parse is told which of the last two it
  // was.
  const KrParseStatus the = reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeThe);
  if (the == kKrParseStatusError) return KrParseFail(reader, kKrParseErrorSetThe);
  // The new node goes straight into the member, so the destructor frees it even when its own parse
  // fails below. The nothrow form returns null when memory runs out, hence the test that follows.
  m_property = new (std::nothrow) KrProperty;
  if (m_property == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
  if (m_property->parse(reader, the == kKrParseStatusNormal) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorSetProperty);
  KrCharClass token_class;
  const KrKeywordEntry *entry;
  // The order of these tests matters: entry is filled in by the lookup, so its type may be read
  // only once the lookup has succeeded. The word is matched by token type, not by spelling.
  if (reader.next(token_class) != kKrParseStatusNormal ||
      reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal || entry->type != kKrTokenTypeTo)
    return KrParseFail(reader, kKrParseErrorSetTo);
  if (reader.parseExpression(false, true, m_value) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorSetValue);
  return kKrParseStatusNormal;
}

KrExecStatus KrSetStatement::exec(KrExecContext &context) {
  KrAutoValue<> value;
  // The value is evaluated before the result is emptied, so `set the name of me to the result`
  // still reads the old result. If evaluation fails, the result is left as it was.
  if (!context.evalExprAsValue(m_value, kKrExecErrorSetValue, value.out())) return context.getStatus();
  context.setTheResultToEmpty();
  KrEngineExecSetProperty(context, m_property, *value);
  return context.getStatus();
}

KrQuitStatement::~KrQuitStatement() { delete m_exit_code; }

// The exit code is optional and nothing after quit is an error: what does
// not parse as an expression is passed over to the end of the line.
KrParseStatus KrQuitStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  // A bare quit ends here with m_exit_code null, which exec takes as "no code given". An error
  // status is treated alike: this parse returns normal on every path.
  if (status != kKrParseStatusNormal) return kKrParseStatusNormal;
  // In `if x then quit else beep` the "else" belongs to the if, so it must not be tried as an exit
  // code. The word is only looked at: it is put back in either case.
  const bool one_line_else = reader.tokenIs("else");
  reader.backup();
  if (one_line_else) return kKrParseStatusNormal;
  // The lock is a count, not a flag, so it must be lowered by exactly what it was raised; a lock
  // already held further out then survives. It covers only the trial parse, whose failure is not
  // an error here.
  KrErrorLock += 1;
  const KrParseStatus parsed = reader.parseExpression(false, true, m_exit_code);
  KrErrorLock -= 1;
  if (parsed != kKrParseStatusNormal) {
    // A failed parse may leave part of an expression behind. The pointer must be cleared as well
    // as deleted, because exec tests it and the destructor deletes it again.
    delete m_exit_code;
    m_exit_code = nullptr;
    reader.skipToStatementEnd();
  }
  return kKrParseStatusNormal;
}

KrExecStatus KrQuitStatement::exec(KrExecContext &context) {
  // The expression's own errors say why an exit code is not a number.
  // Without one the code stays as it is: 0, or the failure of a script
  // error that was reported.
  KrExecValue exit_code = {};
  // The value is preset with the current KrExitCode, so a quit without an expression passes that
  // on. With `quit 3` the evaluation overwrites it and 3 is passed instead. If the evaluation
  // fails, the method returns without quitting.
  exit_code.type = kKrExecValueTypeInteger;
  exit_code.sint = KrExitCode;
  if (m_exit_code != nullptr && !KrExpressionEvalAs(m_exit_code, context, kKrExecValueTypeInteger, exit_code))
    return context.getStatus();
  KrEngineExecQuit(context, exit_code.sint);
  return context.getStatus();
}

KrWaitStatement::~KrWaitStatement() { delete m_expression; }

KrParseStatus KrWaitStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorWaitToken);
  const KrKeywordEntry *entry;
  // Only these three words of the repeat table set the form. For any other token it is put back
  // and m_form keeps its default, so `wait 5 seconds` is parsed as `wait for 5 seconds`.
  if (reader.lookup(kKrKeywordTableRepeatForms, entry) == kKrParseStatusNormal &&
      (entry->id == kKrRepeatFormFor || entry->id == kKrRepeatFormUntil || entry->id == kKrRepeatFormWhile)) {
    m_form = KrRepeatForm(entry->id);
  } else {
    reader.backup();
  }
  KrParseStatus status = reader.next(token_class);
  // This is checked before the expression parse, which would otherwise take "messages" as the
  // start of an expression. m_expression stays null, and exec recognises the form by that.
  if (status == kKrParseStatusNormal && reader.tokenIs("messages")) {
    m_with_messages = true;
    return kKrParseStatusNormal;
  }
  if (status == kKrParseStatusNormal) reader.backup();
  if (reader.parseExpression(false, true, m_expression) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorWaitExpression);
  // Only a duration has a unit; after until or while the expression is a condition, and m_unit
  // keeps its default.
  if (m_form == kKrRepeatFormFor && KrParseDelayUnit(reader, m_unit) != kKrParseStatusNormal)
    return kKrParseStatusError;
  status = reader.next(token_class);
  if (IsLineEnd(status)) return kKrParseStatusNormal;
  // Once "with" has been read, "messages" must follow. Any other word is put back below for
  // whatever parses next, such as the "else" of a one-line if.
  if (status == kKrParseStatusNormal && reader.tokenIs("with")) {
    if (reader.next(token_class) != kKrParseStatusNormal || !reader.tokenIs("messages"))
      return KrParseFail(reader, kKrParseErrorWaitExpression);
    m_with_messages = true;
    return kKrParseStatusNormal;
  }
  if (status == kKrParseStatusNormal) reader.backup();
  return status == kKrParseStatusError ? kKrParseStatusError : kKrParseStatusNormal;
}

KrExecStatus KrWaitStatement::exec(KrExecContext &context) {
  // This must come before the switch, since a wait for messages alone has nothing to evaluate,
  // whatever its form. It waits for KrMaxWait with messages let in.
  if (m_expression == nullptr) {
    KrEngineExecWaitFor(context, KrMaxWait, 0, m_with_messages);
    return context.getStatus();
  }
  switch (m_form) {
    // The condition is handed over as an expression and not evaluated here, unlike the duration
    // below, which is evaluated once before the wait starts.
    case kKrRepeatFormUntil:
      KrEngineExecWaitUntil(context, m_expression, m_with_messages);
      break;
    case kKrRepeatFormWhile:
      KrEngineExecWaitWhile(context, m_expression, m_with_messages);
      break;
    default: {
      double duration;
      if (context.evalExprAsReal(m_expression, kKrExecErrorWaitCondition, duration))
        KrEngineExecWaitFor(context, duration, m_unit, m_with_messages);
      break;
    }
  }
  return context.getStatus();
}
