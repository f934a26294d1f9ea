// The repeat statement: its form chosen by the word after "repeat" (a
// count, forever, while, until, with a loop variable, for each chunk), then
// a body up to "end repeat".
#include <cstdio>

#include "engine/script/handler-private.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"

// Reads a loop in two stages and runs it through the context. The head line is parsed first and
// selects m_form, then the statements are gathered up to the closing words. The form decides which
// fields are filled, and exec chooses the context operation by that same form, so a change to one
// side must be matched in the other. m_limit has a different meaning for each form: a count, a
// condition, a container or an end value. Parsed expressions go straight into the fields, so the
// destructor also frees what a failed parse leaves behind.
KrRepeatStatement::~KrRepeatStatement() {
  delete m_start;
  delete m_limit;
  delete m_variable;
  delete m_step;
  delete m_body;
}

KrParseStatus KrRepeatStatement::fail(KrScriptPoint &reader, uint16_t code) { return KrParseFail(reader, code); }

// The end of the text passes as a line end here; a script that stops after the head is refused
// later, when parseBody finds no body.
KrParseStatus KrRepeatStatement::parseEndOfLine(KrScriptPoint &reader) {
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText) return kKrParseStatusNormal;
  return fail(reader, kKrParseErrorRepeatLineEnd);
}

// The caller chooses the error for a missing or non-word token, while a name that belongs to a
// constant has a fixed one. A name nothing declares becomes a new local.
KrParseStatus KrRepeatStatement::parseLoopVariable(KrScriptPoint &reader, uint16_t missing_code) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal || token_class != kKrCharClassWord)
    return fail(reader, missing_code);
  if (!KrParseVariableName(reader, m_variable)) return fail(reader, kKrParseErrorRepeatConstant);
  return kKrParseStatusNormal;
}

KrParseStatus KrRepeatStatement::parseWith(KrScriptPoint &reader) {
  m_form = kKrRepeatFormWith;
  // The helper has already recorded its error, so the plain error status is passed up instead of
  // calling fail a second time.
  if (parseLoopVariable(reader, kKrParseErrorRepeatVariable) != kKrParseStatusNormal) return kKrParseStatusError;
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal || !reader.tokenIs("="))
    return fail(reader, kKrParseErrorRepeatEquals);
  if (reader.parseExpression(false, true, m_start) != kKrParseStatusNormal)
    return fail(reader, kKrParseErrorRepeatStart);
  if (reader.next(token_class) != kKrParseStatusNormal) return fail(reader, kKrParseErrorRepeatToWord);
  const KrKeywordEntry *entry;
  const bool keyword = reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal;
  // entry is only read when the lookup succeeded. In "repeat with i = 10 down to 1" the start is
  // 10, the token here is "down", the following "to" is skipped, m_step_value becomes -1.0 and the
  // limit parsed next is 1.
  if (!keyword || entry->type != kKrTokenTypeTo) {
    if (reader.tokenIs("down")) {
      if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeTo) != kKrParseStatusNormal)
        return fail(reader, kKrParseErrorRepeatDown);
      m_step_value = -1.0;
    } else {
      // Another keyword of the expression table gets a different error from a word the table does
      // not hold.
      return fail(reader, keyword ? kKrParseErrorRepeatToKeyword : kKrParseErrorRepeatToWord);
    }
  }
  if (reader.parseExpression(false, true, m_limit) != kKrParseStatusNormal)
    return fail(reader, kKrParseErrorRepeatEnd);
  // The step is optional. Without it m_step stays null and m_step_value carries 1.0 or, after
  // "down to", -1.0; exec hands both fields to execRepeatWith.
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText) return kKrParseStatusNormal;
  if (status != kKrParseStatusNormal || !reader.tokenIs("step")) return fail(reader, kKrParseErrorRepeatLineEnd);
  if (reader.parseExpression(false, true, m_step) != kKrParseStatusNormal)
    return fail(reader, kKrParseErrorRepeatStart);
  return parseEndOfLine(reader);
}

KrParseStatus KrRepeatStatement::parseForm(KrScriptPoint &reader, bool &r_bare) {
  r_bare = false;
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  // A repeat with nothing after it keeps the initial m_form, which is forever. The end of the text
  // at this place is an error instead.
  if (status == kKrParseStatusEndOfLine) {
    r_bare = true;
    return kKrParseStatusNormal;
  }
  if (status != kKrParseStatusNormal) return fail(reader, kKrParseErrorRepeatNoForm);
  const KrKeywordEntry *entry;
  // Both "repeat 10" and "repeat n times" arrive here, the first because 10 is not a word, the
  // second because n is not in the table of forms. The token already read is part of the count,
  // hence the backup.
  if (token_class != kKrCharClassWord ||
      reader.lookup(kKrKeywordTableRepeatForms, entry) != kKrParseStatusNormal) {
    // A count; whatever follows it on the line is ignored.
    reader.backup();
    m_form = kKrRepeatFormFor;
    if (reader.parseExpression(false, true, m_limit) != kKrParseStatusNormal)
      return fail(reader, kKrParseErrorRepeatLineEnd);
    return kKrParseStatusNormal;
  }
  // The ids of the table's rows are compared with KrRepeatForm, and one is cast to it below, so
  // the table and the enum must keep the same numbers.
  switch (entry->id) {
    case kKrRepeatFormForever:
      m_form = kKrRepeatFormForever;
      return kKrParseStatusNormal;
    case kKrRepeatFormUntil:
    case kKrRepeatFormWhile:
      m_form = KrRepeatForm(entry->id);
      if (reader.parseExpression(false, true, m_limit) != kKrParseStatusNormal)
        return fail(reader, kKrParseErrorRepeatLineEnd);
      return parseEndOfLine(reader);
    case kKrRepeatFormFor:
      // "each" has to be tried before a count, or it would be read as the start of an expression.
      // When it is absent the reader has not moved on and the count is parsed from there.
      if (reader.skipToken(kKrKeywordTableRepeatForms, kKrTokenTypeWord, kKrRepeatFormEach) ==
          kKrParseStatusNormal) {
        m_form = kKrRepeatFormEach;
        if (reader.next(token_class) != kKrParseStatusNormal ||
            reader.lookup(kKrKeywordTableUnits, entry) != kKrParseStatusNormal)
          return fail(reader, kKrParseErrorRepeatLineEnd);
        // entry was replaced by the lookup in the units table, so this id is the chunk word and no
        // longer the repeat form.
        m_chunk_word = entry->id;
        if (parseLoopVariable(reader, kKrParseErrorRepeatConstant) != kKrParseStatusNormal)
          return kKrParseStatusError;
        if (reader.next(token_class) != kKrParseStatusNormal || !reader.tokenIs("in"))
          return fail(reader, kKrParseErrorRepeatIn);
        if (reader.parseExpression(false, true, m_limit) != kKrParseStatusNormal)
          return fail(reader, kKrParseErrorRepeatLineEnd);
        return parseEndOfLine(reader);
      }
      m_form = kKrRepeatFormFor;
      if (reader.parseExpression(false, true, m_limit) != kKrParseStatusNormal)
        return fail(reader, kKrParseErrorRepeatLineEnd);
      // "times" may be left out after "repeat for 5", but anything else on the line is an error,
      // whereas a count without "for" lets the rest of the line go.
      reader.skipToken(kKrKeywordTableRepeatForms, kKrTokenTypeWord, kKrRepeatFormTimes);
      return parseEndOfLine(reader);
    case kKrRepeatFormWith:
      return parseWith(reader);
    // Reached by a word that is in the table but cannot open a loop, such as "times" directly
    // after "repeat". The message goes to stderr and no parse error is recorded here.
    default:
      std::fputs("Repeat: ERROR bad control form\n", stderr);
      return kKrParseStatusError;
  }
}

KrParseStatus KrRepeatStatement::parseBody(KrScriptPoint &reader) {
  KrStatementList body;
  for (;;) {
    KrParseStatus status;
    KrTokenType structure;
    const KrBodyStep step = KrStatementReadBody(reader, body, status, structure);
    // The local list does not free its statements, so the head is stored in the node after every
    // step, before any of the failing returns below can leave them without an owner.
    m_body = body.first;
    switch (step) {
      case kKrBodyStepStatement:
        continue;
      // This step stands for a reader error as well as the end of the text; both get the same
      // error, and status is not examined.
      case kKrBodyStepEnd:
        return fail(reader, kKrParseErrorRepeatEndOfScript);
      case kKrBodyStepFailed:
        return fail(reader, kKrParseErrorRepeatStatement);
      case kKrBodyStepStructure:
        // A nested loop consumes its own "end repeat" while it is parsed as a statement, so the
        // first "end" seen here must close this loop. "else" or "case" fails on this test, "end
        // if" on the next.
        if (structure != kKrTokenTypeEnd) return fail(reader, kKrParseErrorRepeatStructureWord);
        if (reader.skipToken(kKrKeywordTableCommands, kKrTokenTypeCommand, kKrCommandRepeat) !=
            kKrParseStatusNormal)
          return fail(reader, kKrParseErrorRepeatEndWord);
        return kKrParseStatusNormal;
      default:
        return fail(reader, kKrParseErrorRepeatToken);
    }
  }
}

KrParseStatus KrRepeatStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  bool bare;
  if (parseForm(reader, bare) != kKrParseStatusNormal) return kKrParseStatusError;
  // Drops what the form left unread, such as words after "forever" or "times" after a plain count,
  // so the body does not start with them.
  reader.skipToStatementEnd();
  return parseBody(reader);
}

KrExecStatus KrRepeatStatement::exec(KrExecContext &context) {
  switch (m_form) {
    case kKrRepeatFormFor:
      context.execRepeatTimes(m_limit, m_body, m_line, m_column);
      break;
    case kKrRepeatFormEach:
      context.execRepeatForEach(m_chunk_word, m_variable, m_limit, m_body, m_line, m_column);
      break;
    case kKrRepeatFormUntil:
      context.execRepeatUntil(m_limit, m_body, m_line, m_column);
      break;
    case kKrRepeatFormWhile:
      context.execRepeatWhile(m_limit, m_body, m_line, m_column);
      break;
    case kKrRepeatFormWith:
      context.execRepeatWith(m_variable, m_start, m_limit, m_step, m_step_value, m_body, m_line, m_column);
      break;
    // Forever is the only form that gets here, since parseForm never stores the step or times
    // values in m_form.
    default:
      context.execRepeatForever(m_body, m_line, m_column);
      break;
  }
  return context.getStatus();
}

// The number covers the body and leaves out the repeat statement itself.
uint32_t KrRepeatStatement::countStatements() { return KrStatementCountList(m_body); }
