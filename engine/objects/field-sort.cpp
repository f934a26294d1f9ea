// The sort command over a field: the lines or items of the card's text, as
// its text property gives it, are sorted and the text set again.
#include "engine/objects/field.h"

#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "engine/script/sort.h"

bool KrField::sort(KrExecContext &context, uint32_t part, uint32_t chunk_type, bool descending, uint32_t sort_type,
                   KrExpression *key) {
  KrAutoValue<__KrString> text, sorted;
  if (!getStringProp(context, part, kKrPropertyText, false, text.out())) return false;
  if (!KrInterfaceSortText(context, text.get(), chunk_type, descending, sort_type, key, sorted.out())) return false;
  return setStringProp(context, part, kKrPropertyText, false, sorted.get());
}
