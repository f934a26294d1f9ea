// The Engine properties that live in the running execution context: the
// comparison options, the option flags, the century cutoff, the four
// delimiters and the number format with its custom type.
#include "engine/exec/engine-properties.h"
#include "engine/objects/interface-value-types.h"
#include "engine/runtime/number-format.h"

namespace {

__KrString *Retained(__KrString *string) { return string == nullptr ? nullptr : KrValueRetain(string); }

// "0.######" and the like; parse and format never fail but for memory.
bool ParseNumberFormat(KrExecContext &, __KrString *text, void *r_storage) {
  KrEngineNumberFormat &format = *static_cast<KrEngineNumberFormat *>(r_storage);
  KrNumberFormatParse(text, format.width, format.most, format.least);
  return true;
}

bool FormatNumberFormat(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const KrEngineNumberFormat &format = *static_cast<const KrEngineNumberFormat *>(storage);
  __KrString *text = nullptr;
  const bool made = KrNumberFormatBuild(format.width, format.most, format.least, text);
  return KrInterfaceFormatText(context, made, text, r_value);
}

void FreeNumberFormat(KrExecContext &, void *) {}

}  // namespace

const KrCustomTypeInfo kKrEngineNumberFormatTypeInfo = {"Engine.NumberFormat", sizeof(KrEngineNumberFormat),
                                                        ParseNumberFormat, FormatNumberFormat, FreeNumberFormat};

void KrEngineGetCaseSensitive(KrExecContext &context, bool &r_value) { r_value = context.getCaseSensitive(); }
void KrEngineSetCaseSensitive(KrExecContext &context, bool value) { context.setCaseSensitive(value); }
void KrEngineGetFormSensitive(KrExecContext &context, bool &r_value) { r_value = context.getFormSensitive(); }
void KrEngineSetFormSensitive(KrExecContext &context, bool value) { context.setFormSensitive(value); }

// The context keeps the cutoff in 16 bits; a negative one reads back as set.
void KrEngineGetCenturyCutoff(KrExecContext &context, int32_t &r_value) {
  r_value = int16_t(context.getCenturyCutoff());
}
void KrEngineSetCenturyCutoff(KrExecContext &context, int32_t value) { context.setCenturyCutoff(uint16_t(value)); }

void KrEngineGetConvertOctals(KrExecContext &context, bool &r_value) { r_value = context.getConvertOctals(); }
void KrEngineSetConvertOctals(KrExecContext &context, bool value) {
  context.setOption(kKrExecOptionConvertOctals, value);
}
void KrEngineGetWholeMatches(KrExecContext &context, bool &r_value) { r_value = context.getWholeMatches(); }
void KrEngineSetWholeMatches(KrExecContext &context, bool value) {
  context.setOption(kKrExecOptionWholeMatches, value);
}
void KrEngineGetUseSystemDate(KrExecContext &context, bool &r_value) { r_value = context.getUseSystemDate(); }
void KrEngineSetUseSystemDate(KrExecContext &context, bool value) {
  context.setOption(kKrExecOptionUseSystemDate, value);
}
void KrEngineGetUseUnicode(KrExecContext &context, bool &r_value) { r_value = context.getUseUnicode(); }
void KrEngineSetUseUnicode(KrExecContext &context, bool value) { context.setOption(kKrExecOptionUseUnicode, value); }

void KrEngineGetItemDelimiter(KrExecContext &context, __KrString *&r_value) {
  r_value = Retained(context.getItemDelimiter());
}
void KrEngineSetItemDelimiter(KrExecContext &context, __KrString *value) { context.setItemDelimiter(value); }
void KrEngineGetColumnDelimiter(KrExecContext &context, __KrString *&r_value) {
  r_value = Retained(context.getColumnDelimiter());
}
void KrEngineSetColumnDelimiter(KrExecContext &context, __KrString *value) { context.setColumnDelimiter(value); }
void KrEngineGetRowDelimiter(KrExecContext &context, __KrString *&r_value) {
  r_value = Retained(context.getRowDelimiter());
}
void KrEngineSetRowDelimiter(KrExecContext &context, __KrString *value) { context.setRowDelimiter(value); }
void KrEngineGetLineDelimiter(KrExecContext &context, __KrString *&r_value) {
  r_value = Retained(context.getLineDelimiter());
}
void KrEngineSetLineDelimiter(KrExecContext &context, __KrString *value) { context.setLineDelimiter(value); }

void KrEngineGetNumberFormat(KrExecContext &context, KrEngineNumberFormat &r_value) {
  r_value = {context.getNumberFormatWidth(), context.getNumberFormatPrecision(), context.getNumberFormatTrailing()};
}
void KrEngineSetNumberFormat(KrExecContext &context, const KrEngineNumberFormat &value) {
  context.setNumberFormat(value.width, value.most, value.least);
}
