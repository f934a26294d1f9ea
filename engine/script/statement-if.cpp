// The if statement. Its parse is a small state machine over the line the
// parts begin on (L), the part open (P) and whether a statement may start
// (S): so "then" and one statement on the if line, "then" on the next line,
// multi-line parts closed by "end if", a multi-line then-part followed by a
// one-statement "else" and chains of "else if" all read as one statement,
// and a one-line if ends before the command on its next line.
#include "engine/script/exec-errors.h"
#include "engine/script/exec-private.h"
#include "engine/script/handler-private.h"
#include "engine/script/operator-private.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"

namespace {

enum LineState { kOnIfLine, kThenOnLine, kWaiting, kMultiThen, kMultiElse };
enum Part { kNoPart, kThenPart, kElsePart };

}  // namespace

KrIfStatement::~KrIfStatement() {
  delete m_condition;
  delete m_then;
  delete m_else;
}

KrParseStatus KrIfStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // "then" straight after "if" would read as a variable of that name, making
  // a condition of the word that ends it.
  if (reader.skipToken(kKrKeywordTableCommands, kKrTokenTypeThen) == kKrParseStatusNormal ||
      reader.parseExpression(false, true, m_condition) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorIfCondition);
  m_comparison = m_condition->getComparison();
  if (m_comparison != nullptr) m_in_place = kInPlaceComparisonIf;
  LineState state = kOnIfLine;
  Part part = kNoPart;
  bool may_start = false;
  KrStatementList then_list, else_list;
  auto keep = [&] {
    m_then = then_list.first;
    m_else = else_list.first;
  };
  for (;;) {
    KrCharClass token_class;
    const KrParseStatus status = reader.next(token_class);
    if (status == kKrParseStatusEndOfText) {
      keep();
      return kKrParseStatusNormal;
    }
    if (status == kKrParseStatusEndOfLine) {
      switch (state) {
        case kOnIfLine:
          state = part == kThenPart ? kMultiThen : kWaiting;
          break;
        case kThenOnLine:
          if (part == kElsePart) {
            keep();
            return kKrParseStatusNormal;
          }
          state = kWaiting;
          may_start = false;
          break;
        case kWaiting:
          state = part == kElsePart ? kMultiElse : kMultiThen;
          break;
        case kMultiThen:
          if (part == kElsePart) state = kMultiElse;
          break;
        case kMultiElse:
          break;
      }
      reader.skipToStatementEnd();
      continue;
    }
    keep();
    if (status != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorIfReader);

    KrTokenType structure;
    KrStatement *node;
    const KrBodyToken token = KrStatementClassify(reader, token_class, structure, node);
    if (token == kKrBodyTokenStructure && (structure == kKrTokenTypeThen || structure == kKrTokenTypeElse)) {
      part = structure == kKrTokenTypeThen ? kThenPart : kElsePart;
      may_start = true;
      continue;
    }
    if (!may_start) {
      delete node;
      // The token belongs to the list around the if.
      if (token == kKrBodyTokenStructure || part != kNoPart) {
        reader.backup();
        return kKrParseStatusNormal;
      }
      return KrParseFail(reader, kKrParseErrorIfMisplaced);
    }
    if (token == kKrBodyTokenStructure) {
      if (structure == kKrTokenTypeEnd &&
          reader.skipToken(kKrKeywordTableCommands, kKrTokenTypeCommand, kKrCommandIf) == kKrParseStatusNormal)
        return kKrParseStatusNormal;
      return KrParseFail(reader, kKrParseErrorIfStructureWord);
    }
    if (token == kKrBodyTokenOther) return KrParseFail(reader, kKrParseErrorIfToken);
    if (!KrStatementParseNode(reader, node)) return KrParseFail(reader, kKrParseErrorIfStatement);
    if (part == kThenPart) {
      then_list.append(node);
      keep();
      if (state == kOnIfLine) {
        state = kThenOnLine;
        may_start = false;
      } else if (state == kWaiting) {
        may_start = false;
      } else if (state != kMultiThen) {
        return KrParseFail(reader, kKrParseErrorIfToken);
      }
    } else if (part == kElsePart) {
      else_list.append(node);
      keep();
      if (state != kMultiElse) return kKrParseStatusNormal;
    } else {
      delete node;
      return KrParseFail(reader, kKrParseErrorIfMisplaced);
    }
  }
}

KrExecStatus KrIfStatement::exec(KrExecContext &context) {
  if (m_comparison != nullptr) return execInPlace(context);
  execEvaluated(context);
  return context.getStatus();
}

[[gnu::noinline]] void KrIfStatement::execEvaluated(KrExecContext &context) {
  context.execIf(m_condition, m_then, m_else, m_line, m_column);
}

uint32_t KrIfStatement::countStatements() { return KrStatementCountList(m_then) + KrStatementCountList(m_else); }
