// The parse and evaluation of "there is": "is", then "not" or "no" for the
// negated form, an optional article, then a word of the file-kind table and
// one factor naming the thing, or else an object reference.
#include "engine/nodes/there-operator.h"

#include <new>

#include "engine/exec/files-folders.h"
#include "engine/exec/files-processes.h"
#include "engine/exec/interface-state.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// The article rows of the type-word table ("a", "an") are id 0.
constexpr uint16_t kArticleId = 0;

}  // namespace

KrParseStatus KrThereOperator::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  if (!KrNodeSkipWord(reader, "is")) return KrParseFail(reader, kKrParseErrorThereIs);
  if (KrNodeSkipWord(reader, "not") || KrNodeSkipWord(reader, "no")) m_form = kKrThereFormIsNot;
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorThereSubject);
  const KrKeywordEntry *entry;
  if (reader.lookup(kKrKeywordTableTypeWords, entry) == kKrParseStatusNormal && entry->id == kArticleId &&
      reader.next(token_class) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorThereSubject);
  if (reader.lookup(kKrKeywordTableKillTargets, entry) == kKrParseStatusNormal) {
    m_kind = KrThereKind(entry->id);
    // One factor, so that "there is a file f and there is a file g" asks
    // about both.
    if (reader.parseExpression(true, false, m_operand) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorThereOperand);
    return kKrParseStatusNoRightOperand;
  }
  reader.backup();
  KrChunk *chunk = new (std::nothrow) KrChunk(false);
  m_operand = chunk;
  if (chunk == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
  if (chunk->parse(reader, false) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorThereSubject);
  return kKrParseStatusNoRightOperand;
}

void KrThereOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  const bool negated = m_form == kKrThereFormIsNot;
  bool answer = false;
  bool answered;
  if (m_kind == kKrThereKindObject) {
    KrChunk *object = static_cast<KrChunk *>(m_operand);
    answered = negated ? KrInterfaceEvalNonExistence(context, object, answer)
                       : KrInterfaceEvalExistence(context, object, answer);
  } else if (m_kind == kKrThereKindProcess) {
    KrAutoValue<__KrName> name;
    if (!context.evalExprAsName(m_operand, kKrExecErrorThereOperand, name.out())) return;
    answered = negated ? KrFilesEvalThereIsNotAProcess(context, *name, answer)
                       : KrFilesEvalThereIsAProcess(context, *name, answer);
  } else {
    KrAutoValue<__KrString> path;
    if (!context.evalExprAsString(m_operand, kKrExecErrorThereOperand, path.out())) return;
    if (m_kind == kKrThereKindFile)
      answered = negated ? KrFilesEvalThereIsNotAFile(context, *path, answer)
                         : KrFilesEvalThereIsAFile(context, *path, answer);
    else
      answered = negated ? KrFilesEvalThereIsNotAFolder(context, *path, answer)
                         : KrFilesEvalThereIsAFolder(context, *path, answer);
  }
  if (!answered) return;
  r_value.boolean = answer;
  r_value.type = kKrExecValueTypeBool;
}
