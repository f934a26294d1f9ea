// answer and ask. The parse reads a word of the dialog-kind table (answer
// keeps it, ask keeps only the kinds it has) and the kind's clauses; the
// buttons and file types of a list are single factors, so that "or" and
// "and" between them separate rather than combine.
#include "engine/nodes/dialog-nodes.h"

#include "engine/nodes/node-parse.h"
#include "engine/runtime/path.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "engine/script/parse-errors.h"
#include "foundation/memory.h"

namespace {

constexpr uint16_t kWithWord = 7;  // table 21

// The next token when it is a word of the dialog-kind table; otherwise
// nothing is taken.
bool ReadKind(KrScriptPoint &reader, uint16_t &r_id) {
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (status != kKrParseStatusNormal) return false;
  const KrKeywordEntry *entry;
  if (token_class == kKrCharClassWord && reader.lookup(kKrKeywordTableDialogKinds, entry) == kKrParseStatusNormal &&
      entry->type == kKrTokenTypeWord) {
    r_id = entry->id;
    return true;
  }
  reader.backup();
  return false;
}

bool SkipKind(KrScriptPoint &reader, uint16_t id) {
  KrScriptPoint start;
  start.initCopy(reader);
  uint16_t word;
  if (ReadKind(reader, word) && word == id) return true;
  reader.assign(start);
  return false;
}

bool SkipWith(KrScriptPoint &reader) {
  return reader.skipToken(kKrKeywordTableRepeatForms, kKrTokenTypeWord, kWithWord) == kKrParseStatusNormal;
}

bool SkipCommandWord(KrScriptPoint &reader, uint16_t command) {
  return reader.skipToken(kKrKeywordTableCommands, kKrTokenTypeCommand, command) == kKrParseStatusNormal;
}

bool SkipOperator(KrScriptPoint &reader, uint16_t op) {
  return reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeBinaryOperator, op) == kKrParseStatusNormal;
}

KrParseStatus ParseInto(KrScriptPoint &reader, bool factor, uint16_t code, KrExpression *&r_node) {
  if (reader.parseExpression(factor, true, r_node) != kKrParseStatusNormal) return KrParseFail(reader, code);
  return kKrParseStatusNormal;
}

// The evaluated texts of a list, released when it goes.
struct EvaluatedTexts {
  __KrString **texts = nullptr;
  uint32_t count = 0;
  EvaluatedTexts() = default;
  EvaluatedTexts(const EvaluatedTexts &) = delete;
  EvaluatedTexts &operator=(const EvaluatedTexts &) = delete;
  ~EvaluatedTexts() {
    for (uint32_t index = 0; index < count; ++index) KrValueRelease(texts[index]);
    KrMemoryDeleteArray(texts);
  }
  bool eval(KrExecContext &context, KrExpression *const *nodes, uint32_t node_count, uint16_t code) {
    if (node_count == 0) return true;
    uint32_t capacity = 0;
    if (!KrMemoryResizeArray(node_count, texts, capacity)) {
      KrErrorReset();
      context.throwError(kKrExecErrorOutOfMemory);
      return false;
    }
    for (; count < node_count; ++count)
      if (!context.evalExprAsString(nodes[count], code, texts[count])) return false;
    return true;
  }
};

// A default path that holds a slash is made absolute; one without is
// passed on as it is.
bool ResolveDefaultPath(KrExecContext &context, KrAutoValue<__KrString> &x_path) {
  uint32_t slash;
  if (x_path.get() == nullptr ||
      !KrStringFirstIndexOfChar(x_path.get(), '/', 0, kKrStringOptionCompareExact, slash))
    return true;
  __KrString *resolved;
  if (!KrPathResolve(x_path.get(), resolved)) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  x_path.reset(resolved);
  return true;
}

}  // namespace

KrDialogStatement::~KrDialogStatement() {
  delete m_title;
  delete m_prompt;
  delete m_second;
  delete m_third;
  for (uint32_t index = 0; index < m_list_count; ++index) delete m_list[index];
  KrMemoryDeleteArray(m_list);
}

bool KrDialogStatement::addToList(KrExpression *node) {
  uint32_t capacity = m_list_count;
  if (!KrMemoryResizeArray(m_list_count + 1, m_list, capacity)) {
    delete node;
    return false;
  }
  m_list[m_list_count++] = node;
  return true;
}

KrParseStatus KrDialogStatement::parseList(KrScriptPoint &reader, uint16_t code, bool types) {
  for (;;) {
    KrExpression *item = nullptr;
    if (reader.parseExpression(true, true, item) != kKrParseStatusNormal) {
      delete item;
      return KrParseFail(reader, code);
    }
    if (!addToList(item)) return KrParseFail(reader, kKrParseErrorOutOfMemory);
    if (types) {
      if (!SkipOperator(reader, kKrOperatorOr)) return kKrParseStatusNormal;
      if (!SkipCommandWord(reader, kKrCommandType) && !SkipKind(reader, kKrDialogKindTypes))
        return KrParseFail(reader, code);
    } else if (!SkipOperator(reader, kKrOperatorOr) && !SkipOperator(reader, kKrOperatorAnd)) {
      return kKrParseStatusNormal;
    }
  }
}

KrParseStatus KrDialogStatement::parseFileClauses(KrScriptPoint &reader, uint16_t code) {
  KrScriptPoint start;
  start.initCopy(reader);
  if (SkipWith(reader)) {
    if (SkipCommandWord(reader, kKrCommandFilter) || SkipCommandWord(reader, kKrCommandType))
      reader.assign(start);
    else if (ParseInto(reader, false, code, m_second) != kKrParseStatusNormal)
      return kKrParseStatusError;
  }
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeOf) == kKrParseStatusNormal) {
    if (!SkipCommandWord(reader, kKrCommandType)) return KrParseFail(reader, code);
    return ParseInto(reader, false, code, m_third);
  }
  if (!SkipWith(reader)) return kKrParseStatusNormal;
  if (SkipCommandWord(reader, kKrCommandFilter)) return ParseInto(reader, false, code, m_third);
  if (SkipCommandWord(reader, kKrCommandType)) return parseList(reader, code, true);
  return KrParseFail(reader, code);
}

KrParseStatus KrDialogStatement::parseTail(KrScriptPoint &reader) {
  if (SkipKind(reader, kKrDialogKindTitled) && ParseInto(reader, false, kKrParseErrorDialogTitle, m_title) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionAs) == kKrParseStatusNormal) {
    if (!SkipKind(reader, kKrDialogKindSheet)) return KrParseFail(reader, kKrParseErrorAnswerClause);
    m_sheet = true;
  }
  return kKrParseStatusNormal;
}

void KrDialogStatement::execFile(KrExecContext &context, __KrString *title, bool ask) {
  const uint16_t code = kKrExecErrorDialogClause;
  KrAutoValue<__KrString> prompt;
  KrAutoValue<__KrString> initial;
  KrAutoValue<__KrString> filter;
  EvaluatedTexts types;
  if (!context.evalOptionalExprAsString(m_prompt, kKrEmptyString, code, prompt.out()) ||
      !context.evalOptionalExprAsNullableString(m_second, code, initial.out()) || !ResolveDefaultPath(context, initial) ||
      !context.evalOptionalExprAsNullableString(m_third, code, filter.out()) ||
      !types.eval(context, m_list, m_list_count, code))
    return;
  const bool several = m_kind == kKrDialogKindFiles;
  if (types.count != 0) {
    if (ask)
      KrInterfaceExecAskFileWithTypes(context, prompt.get(), initial.get(), types.texts, types.count, title, m_sheet);
    else
      KrInterfaceExecAnswerFileWithTypes(context, several, prompt.get(), initial.get(), types.texts, types.count,
                                         title, m_sheet);
  } else if (filter.get() != nullptr) {
    if (ask)
      KrInterfaceExecAskFileWithFilter(context, prompt.get(), initial.get(), filter.get(), title, m_sheet);
    else
      KrInterfaceExecAnswerFileWithFilter(context, several, prompt.get(), initial.get(), filter.get(), title,
                                          m_sheet);
  } else if (ask) {
    KrInterfaceExecAskFile(context, prompt.get(), initial.get(), title, m_sheet);
  } else {
    KrInterfaceExecAnswerFile(context, several, prompt.get(), initial.get(), title, m_sheet);
  }
}

KrParseStatus KrAnswerCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  const uint16_t code = kKrParseErrorAnswerClause;
  uint16_t word;
  if (ReadKind(reader, word)) {
    if (word == kKrDialogKindPage) {
      if (!SkipKind(reader, kKrDialogKindSetup)) return KrParseFail(reader, kKrParseErrorAnswerPage);
      word = kKrDialogKindPageSetup;
    }
    // sheet, types, setup and hint name no dialog.
    if (word == kKrDialogKindSheet || word == kKrDialogKindTypes || word == kKrDialogKindSetup ||
        word == kKrDialogKindHint)
      return KrParseFail(reader, code);
    m_kind = word;
  }
  switch (m_kind) {
    case kKrDialogKindColor:
      if (SkipWith(reader) && ParseInto(reader, false, code, m_second) != kKrParseStatusNormal)
        return kKrParseStatusError;
      break;
    case kKrDialogKindEffect:
    case kKrDialogKindPrinter:
    case kKrDialogKindRecord:
    case kKrDialogKindPageSetup:
      break;
    case kKrDialogKindFile:
    case kKrDialogKindFiles:
      if (ParseInto(reader, false, code, m_prompt) != kKrParseStatusNormal ||
          parseFileClauses(reader, code) != kKrParseStatusNormal)
        return kKrParseStatusError;
      break;
    case kKrDialogKindFolder:
      if (ParseInto(reader, false, code, m_prompt) != kKrParseStatusNormal) return kKrParseStatusError;
      if (SkipWith(reader) && ParseInto(reader, false, code, m_second) != kKrParseStatusNormal)
        return kKrParseStatusError;
      break;
    default:
      if (ParseInto(reader, false, code, m_prompt) != kKrParseStatusNormal) return kKrParseStatusError;
      if (SkipWith(reader) && parseList(reader, code, false) != kKrParseStatusNormal) return kKrParseStatusError;
      break;
  }
  return parseTail(reader);
}

KrExecStatus KrAnswerCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> title;
  if (!context.evalOptionalExprAsNullableString(m_title, kKrExecErrorDialogTitle, title.out()))
    return context.getStatus();
  switch (m_kind) {
    case kKrDialogKindColor: {
      KrColor color;
      if (m_second != nullptr && !context.evalExprAsColor(m_second, kKrExecErrorDialogClause, color)) break;
      KrInterfaceExecAnswerColor(context, m_second != nullptr ? &color : nullptr, title.get(), m_sheet);
      break;
    }
    case kKrDialogKindEffect:
      // There is no effect chooser: nothing is chosen.
      context.setItToEmpty();
      context.setTheResultToEmpty();
      break;
    case kKrDialogKindRecord:
      context.setTheResultToEmpty();
      break;
    case kKrDialogKindFile:
    case kKrDialogKindFiles:
      execFile(context, title.get(), false);
      break;
    case kKrDialogKindFolder: {
      KrAutoValue<__KrString> prompt;
      KrAutoValue<__KrString> initial;
      if (!context.evalOptionalExprAsString(m_prompt, kKrEmptyString, kKrExecErrorDialogClause, prompt.out()) ||
          !context.evalOptionalExprAsNullableString(m_second, kKrExecErrorDialogClause, initial.out()) ||
          !ResolveDefaultPath(context, initial))
        break;
      KrInterfaceExecAnswerFolder(context, prompt.get(), initial.get(), title.get(), m_sheet);
      break;
    }
    case kKrDialogKindPrinter:
      KrPrintingExecAnswerPrinter(context, m_sheet);
      break;
    case kKrDialogKindPageSetup:
      KrPrintingExecAnswerPageSetup(context, m_sheet);
      break;
    default: {
      KrAutoValue<__KrString> prompt;
      EvaluatedTexts buttons;
      if (!context.evalOptionalExprAsString(m_prompt, kKrEmptyString, kKrExecErrorAnswerPrompt, prompt.out()) ||
          !buttons.eval(context, m_list, m_list_count, kKrExecErrorAnswerPrompt))
        break;
      KrInterfaceExecAnswer(context, m_kind, prompt.get(), buttons.texts, buttons.count, title.get(), m_sheet);
      break;
    }
  }
  return context.getStatus();
}

KrParseStatus KrAskCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrScriptPoint start;
  start.initCopy(reader);
  uint16_t word;
  if (ReadKind(reader, word)) {
    switch (word) {
      case kKrDialogKindFile:
      case kKrDialogKindPassword:
      case kKrDialogKindPlain:
      case kKrDialogKindError:
      case kKrDialogKindInformation:
      case kKrDialogKindQuestion:
      case kKrDialogKindWarning:
        m_kind = word;
        break;
      default:
        reader.assign(start);
        m_kind = kKrDialogKindQuestion;
        break;
    }
  }
  if (m_kind == kKrDialogKindFile) {
    if (ParseInto(reader, false, kKrParseErrorAskQuestion, m_prompt) != kKrParseStatusNormal ||
        parseFileClauses(reader, kKrParseErrorAskClause) != kKrParseStatusNormal)
      return kKrParseStatusError;
    return parseTail(reader);
  }
  if (m_kind == kKrDialogKindPassword && SkipKind(reader, kKrDialogKindClear)) m_kind = kKrDialogKindClear;
  if (ParseInto(reader, false, kKrParseErrorAskQuestion, m_prompt) != kKrParseStatusNormal) return kKrParseStatusError;
  if (SkipWith(reader)) {
    m_hint = SkipKind(reader, kKrDialogKindHint);
    if (ParseInto(reader, false, kKrParseErrorAskClause, m_second) != kKrParseStatusNormal) return kKrParseStatusError;
  }
  return parseTail(reader);
}

KrExecStatus KrAskCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> title;
  if (!context.evalOptionalExprAsNullableString(m_title, kKrExecErrorDialogTitle, title.out()))
    return context.getStatus();
  if (m_kind == kKrDialogKindFile) {
    execFile(context, title.get(), true);
    return context.getStatus();
  }
  KrAutoValue<__KrString> question;
  KrAutoValue<__KrString> answer;
  if (!context.evalOptionalExprAsString(m_prompt, kKrEmptyString, kKrExecErrorAskQuestion, question.out()) ||
      !context.evalOptionalExprAsNullableString(m_second, kKrExecErrorAskQuestion, answer.out()))
    return context.getStatus();
  if (m_kind == kKrDialogKindPassword || m_kind == kKrDialogKindClear)
    KrInterfaceExecAskPassword(context, m_kind == kKrDialogKindClear, question.get(), answer.get(), m_hint,
                               title.get(), m_sheet);
  else
    KrInterfaceExecAskQuestion(context, m_kind, question.get(), answer.get(), m_hint, title.get(), m_sheet);
  return context.getStatus();
}
