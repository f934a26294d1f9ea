// The switch and try statements: a switch body is one statement list in
// which each case marks where it starts; a try has its try, catch and
// finally lists and the variable the caught error trace goes into.
#include "engine/script/handler-private.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"

// Parses switch and try statements into the statement lists they own and hands those lists to the
// context to run. Both parsers loop over KrStatementReadBody: a plain statement goes round again,
// a structure token breaks out of the inner switch and is handled below it, and the other steps
// end the parse. After each read the list heads are copied into members, so a parse that fails
// midway leaves what it has read to the destructor. Running is one call on the context, whose
// status is then returned.
KrSwitchStatement::~KrSwitchStatement() {
  delete m_value;
  for (uint16_t i = 0; i < m_case_count; ++i) delete m_cases[i];
  KrMemoryDeleteArray(m_cases);
  KrMemoryDeleteArray(m_case_starts);
  delete m_body;
}

// Takes over the expression whether it succeeds or not: on failure it is deleted here, so the
// caller must not touch it again. Both arrays share m_case_count as their length, so the count
// rises only once both have room.
bool KrSwitchStatement::addCase(KrExpression *expression, uint16_t start) {
  if (m_case_count == UINT16_MAX || !KrGrowByOne(m_cases, m_case_count) ||
      !KrGrowByOne(m_case_starts, m_case_count)) {
    delete expression;
    return false;
  }
  m_cases[m_case_count] = expression;
  m_case_starts[m_case_count++] = start;
  return true;
}

KrParseStatus KrSwitchStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  KrParseStatus status = reader.next(token_class);
  // Only a normal token is put back and parsed as the switch's expression. A status that is
  // neither normal nor an error, such as the end of the line, leaves m_value alone.
  if (status == kKrParseStatusNormal) {
    reader.backup();
    if (reader.parseExpression(false, true, m_value) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorSwitchExpression);
  } else if (status == kKrParseStatusError) {
    return KrParseFail(reader, kKrParseErrorSwitchExpression);
  }
  reader.skipToStatementEnd();
  KrStatementList body;
  for (;;) {
    KrTokenType structure;
    const KrBodyStep step = KrStatementReadBody(reader, body, status, structure);
    m_body = body.first;
    switch (step) {
      case kKrBodyStepStatement:
        continue;
      case kKrBodyStepEnd:
        // The end of the script ends the switch too.
        if (status == kKrParseStatusEndOfText) return kKrParseStatusNormal;
        return KrParseFail(reader, kKrParseErrorSwitchReader);
      case kKrBodyStepFailed:
        return KrParseFail(reader, kKrParseErrorSwitchStatement);
      case kKrBodyStepOther:
        return KrParseFail(reader, kKrParseErrorSwitchToken);
      case kKrBodyStepStructure:
        break;
    }
    // Case starts are kept in 16 bits, so more than 65535 statements are refused before the cast
    // for addCase could wrap.
    if (body.count > UINT16_MAX) return KrParseFail(reader, kKrParseErrorSwitchCase);
    if (structure == kKrTokenTypeCase) {
      KrExpression *expression = nullptr;
      if (reader.parseExpression(false, true, expression) != kKrParseStatusNormal) {
        delete expression;
        return KrParseFail(reader, kKrParseErrorSwitchCase);
      }
      KrCharClass token_class;
      status = reader.next(token_class);
      // The expression must be the last thing on its line. Until addCase takes it, the expression
      // belongs to this loop, so this exit and the one above delete it themselves.
      if (status != kKrParseStatusEndOfLine && status != kKrParseStatusEndOfText) {
        delete expression;
        return KrParseFail(reader, kKrParseErrorSwitchCase);
      }
      // The count of statements read so far is the index of the next one. With two statements
      // between the first and second case the starts are 0 and 2; two cases in a row get the same
      // start.
      if (!addCase(expression, uint16_t(body.count))) return KrParseFail(reader, kKrParseErrorSwitchCase);
    } else if (structure == kKrTokenTypeDefault) {
      m_default = int16_t(body.count);
    } else if (structure == kKrTokenTypeEnd) {
      if (reader.skipToken(kKrKeywordTableCommands, kKrTokenTypeCommand, kKrCommandSwitch) != kKrParseStatusNormal)
        return KrParseFail(reader, kKrParseErrorSwitchEnd);
      return kKrParseStatusNormal;
    } else {
      return KrParseFail(reader, kKrParseErrorSwitchCase);
    }
  }
}

KrExecStatus KrSwitchStatement::exec(KrExecContext &context) {
  context.execSwitch(m_value, m_cases, m_case_count, m_case_starts, m_default, m_body, m_line, m_column);
  return context.getStatus();
}

// Counts the body alone, not the switch itself or its case expressions.
uint32_t KrSwitchStatement::countStatements() { return KrStatementCountList(m_body); }

KrTryStatement::~KrTryStatement() {
  delete m_try;
  delete m_catch;
  delete m_finally;
  delete m_catch_variable;
}

KrParseStatus KrTryStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  reader.skipToStatementEnd();
  KrStatementList lists[3];
  // The same index means the same part in both arrays: 0 is try, 1 catch, 2 finally. The variable
  // part picks the list now being filled.
  KrStatement **heads[3] = {&m_try, &m_catch, &m_finally};
  uint32_t part = 0;
  auto keep = [&] {
    for (uint32_t i = 0; i < 3; ++i) *heads[i] = lists[i].first;
  };
  for (;;) {
    KrParseStatus status;
    KrTokenType structure;
    const KrBodyStep step = KrStatementReadBody(reader, lists[part], status, structure);
    keep();
    switch (step) {
      case kKrBodyStepStatement:
        continue;
      case kKrBodyStepEnd:
        if (status == kKrParseStatusEndOfText) return kKrParseStatusNormal;
        return KrParseFail(reader, kKrParseErrorTryReader);
      case kKrBodyStepFailed:
        return KrParseFail(reader, kKrParseErrorTryStatement);
      case kKrBodyStepOther:
        return KrParseFail(reader, kKrParseErrorTryToken);
      case kKrBodyStepStructure:
        break;
    }
    KrCharClass token_class;
    if (structure == kKrTokenTypeCatch) {
      // A second catch is refused, since its variable would replace the first one. The tests must
      // stay in this order, as getToken gives the name only after next has read it.
      if (m_catch_variable != nullptr || reader.next(token_class) != kKrParseStatusNormal ||
          token_class != kKrCharClassWord || KrNameIsReserved(reader.getToken()) ||
          !KrParseVariableName(reader, m_catch_variable))
        return KrParseFail(reader, kKrParseErrorVariableName);
      part = 1;
    } else if (structure == kKrTokenTypeFinally) {
      // A second finally starts the list again.
      delete lists[2].take();
      // The last keep left the head of the deleted list here; clearing it means no pointer to
      // freed statements remains while the new list is read.
      m_finally = nullptr;
      part = 2;
    } else if (structure == kKrTokenTypeEnd) {
      if (reader.skipToken(kKrKeywordTableCommands, kKrTokenTypeCommand, kKrCommandTry) != kKrParseStatusNormal)
        return KrParseFail(reader, kKrParseErrorTryEnd);
      return kKrParseStatusNormal;
    } else {
      return KrParseFail(reader, kKrParseErrorTryStatement);
    }
  }
}

KrExecStatus KrTryStatement::exec(KrExecContext &context) {
  context.execTry(m_try, m_catch, m_finally, m_catch_variable, m_line, m_column);
  return context.getStatus();
}

uint32_t KrTryStatement::countStatements() {
  return KrStatementCountList(m_try) + KrStatementCountList(m_catch) + KrStatementCountList(m_finally);
}
