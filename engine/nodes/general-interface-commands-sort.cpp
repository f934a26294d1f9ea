// The parse and run of sort. The words of the sort table come in any order
// up to the line end, "by" and its key last; what is sorted is found at run
// time: the cards of a stack, the text of a field, or the text of any other
// container, sorted and put back.
#include "engine/exec/interface-sort.h"
#include "engine/nodes/general-interface-commands.h"
#include "engine/nodes/node-parse.h"
#include "engine/objects/object-classes.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// The words of the sort table (keyword table 24) that are no direction or
// sort type.
enum : uint16_t {
  kSortContainer = 1,  // "in", "of"
  kSortBy = 2,
  kSortLines = 3,
  kSortItems = 4,
  kSortMarked = 5,
  kSortCards = 6,
};

bool IsCards(uint32_t chunk_type) { return chunk_type == kKrChunkCard || chunk_type == kKrChunkMarked; }

}  // namespace

KrSortStatement::~KrSortStatement() {
  delete m_container;
  delete m_by;
}

KrParseStatus KrSortStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  for (;;) {
    const KrParseStatus status = reader.next(token_class);
    if (status == kKrParseStatusError) return status;
    if (status != kKrParseStatusNormal) break;
    if (reader.tokenIs("else")) {
      reader.backup();
      break;
    }
    const KrKeywordEntry *entry;
    const uint16_t word = reader.lookup(kKrKeywordTableSortOptions, entry) == kKrParseStatusNormal ? entry->id : 0;
    if (word == 0 || word == kSortContainer) {
      // A second container ends the statement.
      if (m_container != nullptr) {
        reader.backup();
        break;
      }
      if (word == 0) reader.backup();
      if (!KrNodeParseChunk(reader, true, m_container)) return KrParseFail(reader, kKrParseErrorSortContainer);
      continue;
    }
    if (word == kSortBy) {
      if (m_chunk_type == kKrSortChunkUnchosen && m_container == nullptr) m_chunk_type = kKrChunkCard;
      if (reader.parseExpression(false, false, m_by) != kKrParseStatusNormal)
        return KrParseFail(reader, kKrParseErrorSortBy);
      break;
    }
    switch (word) {
      case kSortLines: m_chunk_type = kKrChunkLine; break;
      case kSortItems: m_chunk_type = kKrChunkItem; break;
      case kSortMarked: m_chunk_type = kKrChunkMarked; break;
      case kSortCards:
        if (m_chunk_type != kKrChunkMarked) m_chunk_type = kKrChunkCard;
        break;
      case kKrSortAscending:
      case kKrSortDescending: m_direction = word; break;
      default: m_sort_type = word; break;
    }
  }
  if (m_container == nullptr && m_chunk_type == kKrSortChunkUnchosen)
    return KrParseFail(reader, kKrParseErrorSortNothing);
  return kKrParseStatusNormal;
}

// A container is an object unless it names none, or names a button, whose
// text is sorted as any container's.
KrExecStatus KrSortStatement::exec(KrExecContext &context) {
  KrChunkObjectRef ref = {nullptr, 0};
  if (m_container != nullptr) {
    KrErrorLock += 1;
    if (!m_container->resolveObject(context, ref, false)) ref = {nullptr, 0};
    KrErrorLock -= 1;
    context.setStatus(kKrExecStatusNormal);
  } else {
    ref.object = KrDefaultStack.getObject();
  }
  if (ref.object != nullptr && ref.object->getType() != kKrObjectTypeButton)
    sortObject(context, ref);
  else
    sortText(context);
  return context.getStatus();
}

void KrSortStatement::sortObject(KrExecContext &context, const KrChunkObjectRef &ref) {
  const uint32_t type = ref.object->getType();
  const bool ascending = m_direction != kKrSortDescending;
  const uint32_t chunk_type = IsCards(m_chunk_type) && KrObjectTypeIsControl(type) ? uint32_t(kKrChunkLine) : m_chunk_type;
  if (IsCards(chunk_type)) {
    if (type != kKrObjectTypeStack) {
      context.throwError(kKrExecErrorSortFailed);
      return;
    }
    KrInterfaceExecSortCardsOfStack(context, static_cast<KrStack *>(ref.object), ascending, m_sort_type, m_by,
                                    chunk_type == kKrChunkMarked);
    return;
  }
  if (type != kKrObjectTypeField || m_container == nullptr || m_container->hasTextComponents()) {
    context.throwError(kKrExecErrorSortFailed);
    return;
  }
  KrInterfaceExecSortField(context, static_cast<KrField *>(ref.object), ref.part, chunk_type, ascending, m_sort_type,
                           m_by);
}

void KrSortStatement::sortText(KrExecContext &context) {
  if (m_container == nullptr) {
    context.throwError(kKrExecErrorSortFailed);
    return;
  }
  KrAutoValue<__KrString> text;
  if (!context.evalExprAsString(m_container, kKrExecErrorSortContainer, text.out())) return;
  const uint32_t chunk_type = m_chunk_type == kKrChunkItem ? kKrChunkItem : kKrChunkLine;
  KrInterfaceExecSortContainer(context, m_container, text.get(), chunk_type, m_direction != kKrSortDescending,
                               m_sort_type, m_by);
}
