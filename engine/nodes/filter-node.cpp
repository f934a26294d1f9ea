// The parse and run of filter. The source is read as a container first, so
// that the filtered value can go back into it; what is no container is read
// as an expression, and its filtered value goes into the destination or it.
#include "engine/nodes/filter-node.h"

#include "engine/exec/arrays.h"
#include "engine/exec/strings-match.h"
#include "engine/nodes/node-parse.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

constexpr uint16_t kRepeatWordWith = 7;
constexpr uint16_t kMarkWordWhere = 5;
enum OptionWord : uint16_t {
  kOptionWordWithout = 12,
  kOptionWordPattern = 20,
  kOptionWordRegex = 21,
  kOptionWordWildcard = 22,
  kOptionWordMatching = 23,
};

bool SkipWord(KrScriptPoint &reader, uint32_t table, KrTokenType type, uint16_t id = 0) {
  return reader.skipToken(table, type, id) == kKrParseStatusNormal;
}

bool SkipOption(KrScriptPoint &reader, uint16_t id) {
  return SkipWord(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, id);
}

// lines, items, keys or elements, each followed by "of" or "on"; false
// (nothing taken) for any other token.
bool ReadChunkWord(KrScriptPoint &reader, KrFilterChunk &r_chunk) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return false;
  const KrKeywordEntry *entry;
  if (token_class == kKrCharClassWord && reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal) {
    if (entry->type == kKrTokenTypeFunction && entry->id == kKrFunctionKeys) {
      r_chunk = kKrFilterKeys;
      return true;
    }
    if (entry->type == kKrTokenTypePluralChunk &&
        (entry->id == kKrChunkLine || entry->id == kKrChunkItem || entry->id == kKrChunkElement)) {
      r_chunk = KrFilterChunk(entry->id);
      return true;
    }
  }
  reader.backup();
  return false;
}

}  // namespace

KrFilterCommand::~KrFilterCommand() {
  delete m_container;
  delete m_source;
  delete m_pattern;
  delete m_destination;
}

KrParseStatus KrFilterCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (ReadChunkWord(reader, m_chunk) && !SkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeOf))
    return KrParseFail(reader, kKrParseErrorFilterSource);
  if (parseSource(reader) != kKrParseStatusNormal) return kKrParseStatusError;
  if (parseMode(reader) != kKrParseStatusNormal) return kKrParseStatusError;
  if (m_match != kKrFilterMatchWhere) {
    if (SkipOption(reader, kOptionWordRegex))
      m_match = kKrFilterMatchRegex;
    else
      SkipOption(reader, kOptionWordWildcard);
    SkipOption(reader, kOptionWordPattern);
  }
  if (reader.parseExpression(false, false, m_pattern) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorFilterPattern);
  if (SkipWord(reader, kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionInto) &&
      !KrNodeParseChunk(reader, true, m_destination))
    return KrParseFail(reader, kKrParseErrorFilterSource);
  return kKrParseStatusNormal;
}

// A container chunk, tried quietly; else an expression.
KrParseStatus KrFilterCommand::parseSource(KrScriptPoint &reader) {
  KrScriptPoint start;
  start.initCopy(reader);
  KrErrorLock += 1;
  const bool container = KrNodeParseChunk(reader, true, m_container);
  KrErrorLock -= 1;
  if (container) return kKrParseStatusNormal;
  reader.assign(start);
  if (reader.parseExpression(false, false, m_source) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorFilterSource);
  return kKrParseStatusNormal;
}

// with or matching; without or not matching; where (a where-expression).
KrParseStatus KrFilterCommand::parseMode(KrScriptPoint &reader) {
  if (SkipWord(reader, kKrKeywordTableRepeatForms, kKrTokenTypeWord, kRepeatWordWith) ||
      SkipOption(reader, kOptionWordMatching))
    return kKrParseStatusNormal;
  if (SkipWord(reader, kKrKeywordTableOptionWords, kKrTokenTypePreposition, kOptionWordWithout)) {
    m_not_matching = true;
    return kKrParseStatusNormal;
  }
  if (SkipWord(reader, kKrKeywordTableMarkForms, kKrTokenTypeWord, kMarkWordWhere)) {
    m_match = kKrFilterMatchWhere;
    return kKrParseStatusNormal;
  }
  KrCharClass token_class;
  if (reader.next(token_class) == kKrParseStatusNormal && token_class == kKrCharClassWord && reader.tokenIs("not") &&
      SkipOption(reader, kOptionWordMatching)) {
    m_not_matching = true;
    return kKrParseStatusNormal;
  }
  return KrParseFail(reader, kKrParseErrorFilterMode);
}

KrExecStatus KrFilterCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrValue> source;
  KrAutoValue<__KrString> pattern;
  KrExpression *source_node = m_container != nullptr ? m_container : m_source;
  if (!context.evalExprAsValue(source_node, kKrExecErrorFilterSource, source.out())) return context.getStatus();
  if (m_match != kKrFilterMatchWhere && !context.evalExprAsString(m_pattern, kKrExecErrorFilterPattern, pattern.out()))
    return context.getStatus();
  KrAutoValue<__KrValue> filtered;
  filter(context, source.get(), pattern.get(), filtered.out());
  store(context, filtered.get());
  if (context.hasError()) context.throwError(kKrExecErrorFilterStore);
  return context.getStatus();
}

// Lines and items filter the source's text, keys and elements its array.
void KrFilterCommand::filter(KrExecContext &context, __KrValue *source, __KrString *pattern, __KrValue *&r_value) {
  r_value = nullptr;
  const bool text = m_chunk == kKrFilterLines || m_chunk == kKrFilterItems;
  if (text) {
    KrAutoValue<__KrString> string;
    __KrString *result = nullptr;
    if (!context.convertToString(source, string.out())) {
      context.throwError(kKrExecErrorFilterSource);
      return;
    }
    const bool lines = m_chunk == kKrFilterLines;
    bool made;
    switch (m_match) {
      case kKrFilterMatchRegex:
        made = KrStringsEvalFilterRegex(context, string.get(), pattern, m_not_matching, lines, result);
        break;
      case kKrFilterMatchWhere:
        made = KrStringsEvalFilterWhere(context, string.get(), m_pattern, m_not_matching, lines, result);
        break;
      default: made = KrStringsEvalFilterWildcard(context, string.get(), pattern, m_not_matching, lines, result); break;
    }
    if (made) r_value = result;
    return;
  }
  KrAutoValue<__KrArray> array;
  __KrArray *result = nullptr;
  // Text reads as an empty array; filtered back into the container that
  // holds it, that would replace the text by an empty array without a word.
  // Such a source is refused and left as it was.
  const bool back_into_source = m_destination == nullptr && m_container != nullptr;
  if (!context.convertToArray(source, array.out(), back_into_source)) {
    context.throwError(kKrExecErrorFilterSource);
    return;
  }
  const bool keys = m_chunk == kKrFilterKeys;
  bool made;
  switch (m_match) {
    case kKrFilterMatchRegex:
      made = KrArraysExecFilterWithRegex(context, array.get(), pattern, m_not_matching, keys, result);
      break;
    case kKrFilterMatchWhere:
      made = KrArraysExecFilterWithExpression(context, array.get(), m_pattern, m_not_matching, keys, result);
      break;
    default: made = KrArraysExecFilterWithWildcard(context, array.get(), pattern, m_not_matching, keys, result); break;
  }
  if (made) r_value = result;
}

// Into the destination, else back into the source container, else into it;
// with no value only it is emptied.
void KrFilterCommand::store(KrExecContext &context, __KrValue *value) {
  KrChunk *container = m_destination != nullptr ? m_destination : m_container;
  if (container != nullptr) {
    if (value != nullptr && !container->set(context, kKrChunkPutModeInto, value, false))
      context.setStatus(kKrExecStatusError);
    return;
  }
  if (value != nullptr)
    context.setItToValue(value);
  else
    context.setItToEmpty();
}
