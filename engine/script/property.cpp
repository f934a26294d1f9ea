// Property nodes: "the <property>", a property word on its own, and after
// "the" the name of a custom property.
#include <new>

#include "engine/runtime/script-errors.h"
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/property-table.h"

KrProperty::~KrProperty() {
  KrValueRelease(m_custom_name);
  delete m_container;
}

KrParseStatus KrProperty::parse(KrScriptPoint &reader, bool the_read) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return kKrParseStatusError;
  initPosition(reader);
  const KrKeywordEntry *entry = nullptr;
  const bool found = reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal;
  if (found && entry->type == kKrTokenTypeProperty) {
    m_property = entry->id;
  } else if (found && the_read && entry->type == kKrPropertyAlias.type && entry->id == kKrPropertyAlias.id) {
    m_property = kKrPropertyAlias.property;
  } else if (!found && the_read && token_class == kKrCharClassWord) {
    m_custom_name = KrValueRetain(reader.getToken());
  } else {
    return kKrParseStatusError;
  }
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeOf) != kKrParseStatusNormal)
    return kKrParseStatusNormal;
  // "the number of <chunks> of <container>" counts; other properties of
  // objects need object references, which this build does not parse.
  if (m_property != kKrPropertyNum) return kKrParseStatusError;
  return parseNumberForm(reader);
}

// The plural chunk word (or "card"/"background" and a plural control word),
// then "of" or "in", an optional "the" and the container. Without a
// container a text kind is error 298 (293 at the end of the line) and an
// object kind counts in the current card or stack.
KrParseStatus KrProperty::parseNumberForm(KrScriptPoint &reader) {
  KrCharClass token_class;
  const KrKeywordEntry *entry = nullptr;
  if (reader.next(token_class) != kKrParseStatusNormal ||
      reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (entry->type == kKrTokenTypeChunk && (entry->id == kKrChunkCard || entry->id == kKrChunkBackground)) {
    m_count_container = entry->id;
    if (reader.next(token_class) != kKrParseStatusNormal ||
        reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal || entry->id <= kKrChunkGroup)
      return kKrParseStatusError;
  }
  if (entry->type != kKrTokenTypePluralChunk) return kKrParseStatusError;
  m_count_type = entry->id;
  m_container = new (std::nothrow) KrChunk(false);
  if (m_container == nullptr) return kKrParseStatusError;
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeOf) != kKrParseStatusNormal &&
      reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeIn) != kKrParseStatusNormal) {
    if (m_count_type < kKrChunkLine) return kKrParseStatusNormal;
    bool at_end = reader.next(token_class) != kKrParseStatusNormal;
    if (!at_end) reader.backup();
    KrParseErrors->addAtScriptPoint(at_end ? kKrParseErrorPropertyCountAtLineEnd : kKrParseErrorPropertyCountWithoutContainer, reader);
    return kKrParseStatusError;
  }
  bool the = reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeThe) == kKrParseStatusNormal;
  return m_container->parse(reader, the) == kKrParseStatusError ? kKrParseStatusError : kKrParseStatusNormal;
}

void KrProperty::eval(KrExecContext &context, KrExecValue &r_value) {
  if (m_count_type == 0 && m_container == nullptr && m_custom_name == nullptr) {
    context.setLineAndColumn(int16_t(m_line), m_column);
    const KrPropertyInfo *row = KrPropertyTableLookup(KrTheGlobalPropertyTable, m_property, false, false, 0);
    if (row != nullptr && row->getter != nullptr) {
      KrPropertyInfoCallGetter(context, *row, nullptr, r_value);
      return;
    }
  }
  if (m_count_type == 0) {
    KrExecErrors->add(kKrExecErrorPropertyCantGet, uint16_t(m_line), m_column);
    context.setStatus(kKrExecStatusError);
    return;
  }
  context.setLineAndColumn(int16_t(m_line), m_column);
  uint32_t count;
  if (!m_container->countChunks(context, m_count_type, m_count_container, count)) return;
  r_value.uint = count;
  r_value.type = kKrExecValueTypeUnsigned;
}
