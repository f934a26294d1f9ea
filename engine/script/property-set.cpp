// Setting a property through its node: a global one through its row (and,
// for the settings of the running context that have no row yet, a row of
// their own here), an object's through the chunk that names the object.
#include "engine/runtime/script-errors.h"
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/keyword-table.h"
#include "engine/script/property-table.h"
#include "engine/script/var-ref.h"

namespace {

using Setter = bool (*)(KrExecContext &context, __KrValue *value);

template <void (KrExecContext::*kSet)(__KrString *)>
bool SetDelimiter(KrExecContext &context, __KrValue *value) {
  KrAutoValue<__KrString> text;
  if (!context.convertToString(value, text.out())) return false;
  (context.*kSet)(*text);
  return true;
}

template <void (*kSet)(KrExecContext &, bool)>
bool SetFlag(KrExecContext &context, __KrValue *value) {
  bool flag;
  if (!context.convertToBool(value, flag)) return false;
  kSet(context, flag);
  return true;
}

template <KrExecOption kOption>
void SetOption(KrExecContext &context, bool flag) {
  context.setOption(kOption, flag);
}
void SetCaseSensitive(KrExecContext &context, bool flag) { context.setCaseSensitive(flag); }
void SetFormSensitive(KrExecContext &context, bool flag) { context.setFormSensitive(flag); }

bool SetCenturyCutoff(KrExecContext &context, __KrValue *value) {
  int32_t cutoff;
  if (!context.convertToInt32(value, cutoff) || cutoff < 0 || cutoff > 99) return false;
  context.setCenturyCutoff(uint16_t(cutoff));
  return true;
}

struct Row {
  uint16_t property;
  Setter set;
};

constexpr Row kRows[] = {
    {kKrPropertyCasesensitive, SetFlag<SetCaseSensitive>},
    {kKrPropertyCenturycutoff, SetCenturyCutoff},
    {kKrPropertyColumndel, SetDelimiter<&KrExecContext::setColumnDelimiter>},
    {kKrPropertyConvertoctals, SetFlag<SetOption<kKrExecOptionConvertOctals>>},
    {kKrPropertyFormsensitive, SetFlag<SetFormSensitive>},
    {kKrPropertyItemdel, SetDelimiter<&KrExecContext::setItemDelimiter>},
    {kKrPropertyLinedel, SetDelimiter<&KrExecContext::setLineDelimiter>},
    {kKrPropertyRowdel, SetDelimiter<&KrExecContext::setRowDelimiter>},
    {kKrPropertyUsesystemdate, SetFlag<SetOption<kKrExecOptionUseSystemDate>>},
    {kKrPropertyUseunicode, SetFlag<SetOption<kKrExecOptionUseUnicode>>},
    {kKrPropertyWholematches, SetFlag<SetOption<kKrExecOptionWholeMatches>>},
};

}  // namespace

void KrProperty::set(KrExecContext &context, __KrValue *value) {
  if (m_variable != nullptr && m_property != kKrPropertyNamedByVariable) {
    m_variable->set(context, value, kKrStoreModeInto);
    return;
  }
  // Neither an adjective form nor a count can be set.
  if (m_function != 0 || m_count_type != 0) return throwHere(context, kKrExecErrorPropertyCantSet);
  KrExecValue typed;
  typed.valueref = value;
  typed.type = kKrExecValueTypeAny;
  if (m_object == nullptr) {
    KrAutoValue<__KrName> key;
    const KrPropertyInfo *row = findGlobalRow(context, key.out());
    if (context.hasError()) return;
    if (row != nullptr && row->setter != nullptr) {
      KrPropertyInfoCallSetter(context, *row, *key, typed);
      return;
    }
    if (key.get() == nullptr) {
      for (const Row &fallback : kRows) {
        if (fallback.property != m_property) continue;
        if (!fallback.set(context, value)) context.setStatus(kKrExecStatusError);
        return;
      }
    }
    return throwHere(context, kKrExecErrorPropertyCantSet);
  }
  uint32_t id;
  KrAutoValue<__KrName> name;
  KrAutoValue<__KrName> key;
  if (!resolveName(context, id, name.out(), key.out())) return;
  const bool stored = name ? m_object->setCustomProperty(context, *name, *key, value)
                           : m_object->setProperty(context, id, key ? *key : kKrEmptyName, m_effective != 0, typed);
  if (!stored) throwHere(context, kKrExecErrorPropertyObjectSet);
}
