// do and debugdo, which run script text, and assert, which checks an
// expression and tells the script when it does not hold.
#include "engine/exec/engine-commands.h"
#include "engine/nodes/general-commands.h"
#include "engine/objects/object.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-private.h"
#include "engine/script/parse-errors.h"

namespace {

bool IsLineEnd(KrParseStatus status) {
  return status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText;
}

// Pairs the word that may follow assert with the form it selects.
struct AssertWord {
  const char *word;
  KrAssertForm form;
};
constexpr AssertWord kAssertWords[] = {
    {"true", kKrAssertFormTrue},
    {"false", kKrAssertFormFalse},
    {"success", kKrAssertFormSuccess},
    {"failure", kKrAssertFormFailure},
};

}  // namespace

KrDoStatement::~KrDoStatement() {
  delete m_script;
  delete m_language;
  delete m_target;
}

// The script comes first, then at most one of "as" with a language or "in" with a place to run.
// Each choice leaves its mark in m_language, m_flags or m_target, and exec picks the run from
// those.
KrParseStatus KrDoStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (reader.parseExpression(false, true, m_script) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorDoScript);
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (IsLineEnd(status)) return kKrParseStatusNormal;
  if (status != kKrParseStatusNormal) return kKrParseStatusError;
  // The "else" belongs to a one-line if around this statement, so it is handed back for that if to
  // read.
  if (reader.tokenIs("else")) {
    reader.backup();
    return kKrParseStatusNormal;
  }
  if (reader.tokenIs("as")) {
    if (reader.parseExpression(false, true, m_language) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorDoLanguage);
    return kKrParseStatusNormal;
  }
  if (!reader.tokenIs("in")) return KrParseFail(reader, kKrParseErrorDoTarget);
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorDoTarget);
  if (reader.tokenIs("browser")) {
    m_flags |= kBrowser;
    return kKrParseStatusNormal;
  }
  if (reader.tokenIs("caller")) {
    m_flags |= kCaller;
    return kKrParseStatusNormal;
  }
  // The token was read only to test for "browser" and "caller"; the chunk has to start from it.
  reader.backup();
  m_target = new (std::nothrow) KrChunk(false);
  if (m_target == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
  if (m_target->parse(reader, false) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorDoTarget);
  return kKrParseStatusNormal;
}

// The script text is evaluated before the target or language, so a failure there leaves both
// untouched. The run functions report through the context, whose status is what is returned.
KrExecStatus KrDoStatement::exec(KrExecContext &context) {
  KrAutoValue<__KrString> script;
  if (!context.evalExprAsString(m_script, kKrExecErrorDoScript, script.out())) return context.getStatus();
  const uint16_t line = uint16_t(m_line);
  if (m_target != nullptr) {
    KrChunkObjectRef target = {nullptr, 0};
    // A target that fails to resolve returns with the status already set, while one that resolves
    // to no object, or to anything but a widget, throws the target error here.
    if (!m_target->resolveObject(context, target, true)) return context.getStatus();
    if (target.object != nullptr && target.object->getType() == kKrObjectTypeWidget)
      KrEngineExecDoInWidget(context, *script, target.object);
    else
      context.throwError(kKrExecErrorDoTarget);
  } else if ((m_flags & kBrowser) != 0) {
    KrInterfaceExecDoInBrowser(context, *script);
  } else if (m_language != nullptr) {
    KrAutoValue<__KrString> language;
    if (context.evalExprAsString(m_language, kKrExecErrorDoLanguage, language.out()))
      KrEngineExecDoAsAlternateLanguage(context, *script, *language);
  } else if ((m_flags & kDebug) != 0) {
    KrEngineExecDebugDo(context, *script, line, m_column);
  } else if ((m_flags & kCaller) != 0) {
    KrEngineExecDoInCaller(context, *script, line, m_column);
  } else {
    KrEngineExecDo(context, *script, line, m_column);
  }
  return context.getStatus();
}

KrAssertStatement::~KrAssertStatement() { delete m_expression; }

// After a form word the expression is read speculatively: "assert true"
// alone is the plain assertion of the constant true, read again from the
// form word.
KrParseStatus KrAssertStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrScriptPoint before;
  before.initCopy(reader);
  KrCharClass token_class;
  if (reader.next(token_class) == kKrParseStatusNormal && token_class == kKrCharClassWord) {
    for (const AssertWord &row : kAssertWords) {
      if (!reader.tokenIs(row.word)) continue;
      // Only the attempt after the form word is quiet. In "assert true" nothing follows the word,
      // so this parse fails unrecorded and the constant is read below.
      KrErrorLock += 1;
      const KrParseStatus parsed = reader.parseExpression(false, true, m_expression);
      KrErrorLock -= 1;
      if (parsed == kKrParseStatusNormal) {
        // The form is set only once an expression was read, so a failed attempt leaves m_form as
        // it was for the plain assertion.
        m_form = row.form;
        return kKrParseStatusNormal;
      }
      // Whatever the attempt left is freed and the slot cleared before the second parse fills it.
      delete m_expression;
      m_expression = nullptr;
      break;
    }
  }
  // The rewind is also needed when no form word matched, because the first token was already
  // taken: "assert x > 1" would otherwise lose its x.
  reader.assign(before);
  if (reader.parseExpression(false, true, m_expression) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorAssertExpression);
  return kKrParseStatusNormal;
}

KrExecStatus KrAssertStatement::exec(KrExecContext &context) {
  // Forms that expect the evaluation to fail record nothing of it.
  const bool quiet = m_form == kKrAssertFormSuccess || m_form == kKrAssertFormFailure;
  // The lock is a count shared with other code, so it is raised and lowered by one under the same
  // condition, with no return in between.
  if (quiet) KrErrorLock += 1;
  // Zeroed so that the release below has a defined value to work on even when the evaluation
  // stores nothing.
  KrExecValue text = {};
  const bool evaluated = KrExpressionEvalAs(m_expression, context, kKrExecValueTypeString, text);
  if (quiet) KrErrorLock -= 1;
  // A call in the expression moved the position; the message gives the
  // assertion's.
  context.setLineAndColumn(m_line, m_column);
  // The text is looked at only after a successful evaluation. Failure and falsehood stay apart as
  // two flags: a failed expression gives false and false, one yielding "false" gives true and
  // false, and "TRUE" gives true and true, as case is ignored.
  const bool value = evaluated && KrStringIsEqualTo(static_cast<__KrString *>(text.valueref), kKrTrueString,
                                                    kKrStringOptionCompareCaseless);
  KrExecValueRelease(text);
  // An expression that failed must not end the statement by itself, so its status is cleared
  // before the assertion is judged; the status returned is then the one KrEngineExecAssert leaves.
  context.setStatus(kKrExecStatusNormal);
  KrEngineExecAssert(context, m_form, evaluated, value);
  return context.getStatus();
}
