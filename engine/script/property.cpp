// Property nodes: "the <property>", a property word on its own, and after
// "the" the name of a custom property.
#include "engine/script/error-list.h"
#include "engine/script/expression-nodes.h"

namespace {

constexpr uint16_t kErrorNoProperty = 348;

}  // namespace

KrProperty::~KrProperty() {
  KrValueRelease(m_custom_name);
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
  // Properties of objects ("of <object>") need object references, which
  // this build does not parse.
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeOf) == kKrParseStatusNormal)
    return kKrParseStatusError;
  return kKrParseStatusNormal;
}

void KrProperty::eval(KrExecContext &context, KrExecValue &) {
  KrExecErrors->add(kErrorNoProperty, uint16_t(m_line), m_column);
  context.setStatus(kKrExecStatusError);
}
