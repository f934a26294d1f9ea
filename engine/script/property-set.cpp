// Setting a property through its node: the settings of the running context,
// one row each.
#include "engine/script/exec-context.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/keyword-table.h"
#include "engine/script/property-table.h"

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
  if (m_custom_name == nullptr && m_container == nullptr) {
    const KrPropertyInfo *row = KrPropertyTableLookup(KrTheGlobalPropertyTable, m_property, false, false, 0);
    if (row != nullptr && row->setter != nullptr) {
      KrExecValue typed;
      typed.valueref = value;
      typed.type = kKrExecValueTypeAny;
      KrPropertyInfoCallSetter(context, *row, nullptr, typed);
      return;
    }
    for (const Row &row : kRows) {
      if (row.property != m_property) continue;
      if (!row.set(context, value)) context.setStatus(kKrExecStatusError);
      return;
    }
  }
  context.setStatus(kKrExecStatusError);
}
