// The rows of the field's text forms: its text, read from and set as the
// card's paragraphs, as a string and as UTF-16.
#include <iterator>

#include "engine/objects/field-properties.h"
#include "engine/objects/property-table.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/string.h"

namespace {

KrField *FieldOf(void *target) { return static_cast<KrField *>(static_cast<KrPropertyTarget *>(target)->object); }
uint32_t PartOf(void *target) { return static_cast<KrPropertyTarget *>(target)->part; }

void GetText(KrExecContext &context, void *target, void *storage) {
  __KrString *&slot = *static_cast<__KrString **>(storage);
  if (!FieldOf(target)->getText(context, PartOf(target), slot)) slot = nullptr;
}

void SetText(KrExecContext &context, void *target, void *storage) {
  __KrString *text = *static_cast<__KrString **>(storage);
  if (!FieldOf(target)->setText(context, PartOf(target), text != nullptr ? text : kKrEmptyString))
    context.throwError(kKrExecErrorSetProperty);
}

void GetUnicodeText(KrExecContext &context, void *target, void *storage) {
  __KrData *&slot = *static_cast<__KrData **>(storage);
  KrAutoValue<__KrString> text;
  if (!FieldOf(target)->getText(context, PartOf(target), text.out()) ||
      !KrPropertyTextToUtf16(context, text.get(), slot))
    slot = nullptr;
}

void SetUnicodeText(KrExecContext &context, void *target, void *storage) {
  KrAutoValue<__KrString> text;
  if (!KrPropertyTextFromUtf16(context, *static_cast<__KrData **>(storage), text.out())) return;
  if (!FieldOf(target)->setText(context, PartOf(target), text.get())) context.throwError(kKrExecErrorSetProperty);
}

constexpr KrPropertyInfo kFieldRows[] = {
    {kKrPropertyText, 0, kKrPropertyTypeString, nullptr, GetText, SetText, 0, 0, kKrPropertyChunkModeObject},
    {kKrPropertyUnicodetext, 0, kKrPropertyTypeBinaryString, nullptr, GetUnicodeText, SetUnicodeText, 0, 0,
     kKrPropertyChunkModeObject},
};

}  // namespace

const KrPropertyTable kKrFieldTextPropertyTable = {&kKrFieldCharPropertyTable, uint32_t(std::size(kFieldRows)),
                                                   kFieldRows};
