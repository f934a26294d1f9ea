// `do`: statements parsed from text at run time in the context's scope and
// run in a copy of it, so that the settings they change last only for them.
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/expression.h"
#include "engine/script/statement-nodes.h"

// Parses the whole text into a linked list of statements before running the first, so a parse
// failure anywhere in it means that nothing runs. doScriptText owns the list: it detaches and
// deletes each statement once run, and on an early end deletes the rest through the head. The
// statements share one copy of the context, so a setting changed by one holds for the next. The
// global statement factory is defined here too, with one whose hooks all answer null.
KrStatementFactory KrTheStatementFactory;
KR_WIRING_TABLE(KrTheStatementFactory, KrStatementFactory);
const KrStatementFactory kKrScriptCoreFactory = {
    [](uint16_t) -> KrStatement * { return nullptr; },
    [](__KrName *) -> KrStatement * { return nullptr; },
    [](uint16_t) -> KrExpression * { return nullptr; },
    [](uint16_t) -> KrExpression * { return nullptr; },
};

namespace {

// Deletes one statement, not those linked after it.
void DeleteStatement(KrStatement *statement) {
  statement->setNext(nullptr);
  delete statement;
}

// Reads the statements of the text into a list; false after recording why.
bool ParseStatements(KrExecContext &context, KrScriptPoint &reader, __KrString *text, uint16_t line, uint16_t column,
                     KrStatement *&r_first) {
  KrStatement *last = nullptr;
  auto fail = [&](uint16_t code, __KrValue *hint) {
    if (KrExecErrors != nullptr) KrExecErrors->addWithValue(code, line, column, hint);
    return false;
  };
  for (;;) {
    KrCharClass token_class;
    const KrParseStatus status = reader.next(token_class);
    if (status == kKrParseStatusEndOfText) return true;
    if (status == kKrParseStatusEndOfLine) {
      reader.skipToStatementEnd();
      continue;
    }
    if (status != kKrParseStatusNormal) return false;
    if (token_class != kKrCharClassWord) return fail(kKrExecErrorDoNotAWord, reader.getToken());
    KrStatement *statement = nullptr;
    const KrKeywordEntry *entry;
    // A word missing from the command table is taken as a call of the handler of that name; a word
    // found there must be a command.
    if (reader.lookup(kKrKeywordTableCommands, entry) == kKrParseStatusNormal) {
      if (entry->type != kKrTokenTypeCommand) return fail(kKrExecErrorDoNotACommand, reader.getToken());
      statement = KrNewStatement(entry->id);
    } else {
      statement = KrStatementCreateHandlerCall(reader.getToken());
    }
    if (statement == nullptr) return fail(kKrExecErrorDoBadStatement, text);
    // The head goes out through r_first at once, and each statement is linked before it is parsed,
    // so that after a failure the caller can delete the whole partial list.
    if (last == nullptr)
      r_first = statement;
    else
      last->setNext(statement);
    last = statement;
    if (statement->parse(reader) != kKrParseStatusNormal) return fail(kKrExecErrorDoBadStatement, text);
  }
}

}  // namespace

void KrExecContext::doScriptText(__KrString *text, uint16_t line, uint16_t column) {
  KrScriptPoint reader;
  if (!reader.initForContext(*this, text)) {
    m_status = kKrExecStatusError;
    return;
  }
  reader.setLine(static_cast<int16_t>(line - 1));
  // Undeclared names in the text become variables whatever the script asks.
  const uint8_t explicit_variables = KrExplicitVariables;
  KrExplicitVariables = 0;
  KrStatement *statements = nullptr;
  const bool parsed = ParseStatements(*this, reader, text, line, column, statements);
  // The flag is global, so it is put back before the outcome is looked at and before a statement
  // runs.
  KrExplicitVariables = explicit_variables;
  if (!parsed) {
    delete statements;
    m_status = kKrExecStatusError;
    return;
  }

  KrExecContext copy(*this);
  while (statements != nullptr) {
    KrStatement *statement = statements;
    // Read before the statement is deleted, because DeleteStatement clears the link.
    statements = statement->getNext();
    copy.setLineAndColumn(statement->getLine(), statement->getColumn());
    copy.setStatus(statement->exec(copy));
    DeleteStatement(statement);
    if (copy.getStatus() == kKrExecStatusError) {
      delete statements;
      if (KrExecErrors != nullptr) KrExecErrors->addWithValue(kKrExecErrorDoFailed, line, column, text);
      m_status = kKrExecStatusError;
      return;
    }
    // Such a status ends the text but is not passed on: the calling context keeps the status it
    // had.
    if (KrExitAllRequested || copy.getStatus() != kKrExecStatusNormal) {
      delete statements;
      return;
    }
  }
  // Reached only when the list has run to its end or was empty.
  if (KrTheScreen->checkAbortKey()) {
    if (KrExecErrors != nullptr) KrExecErrors->add(kKrExecErrorDoAborted, line, column);
    m_status = kKrExecStatusError;
  }
}
