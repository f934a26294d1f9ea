// The lookup of property rows through a class's table and its parents.
#include "engine/script/property-table.h"

// Resolves a property request to the first matching row in a class's table or its ancestors'
// tables. The text variant repeats that whole search with a second chunk mode when the first finds
// nothing.
KrServicePointer<const KrPropertyTable> KrTheGlobalPropertyTable;
KR_WIRING_SLOT(KrTheGlobalPropertyTable);

const KrPropertyInfo *KrPropertyTableFind(const KrPropertyTable *table, uint32_t id, bool effective,
                                          bool array_form, uint32_t chunk_mode) {
  for (; table != nullptr; table = table->parent) {
    for (uint32_t i = 0; i < table->count; ++i) {
      const KrPropertyInfo &row = table->rows[i];
      // A row whose gate is 0 answers both kinds of request, so placed ahead of a gated row with
      // the same id, form and mode it hides that row.
      if (row.id == id && (row.effective_gate == 0 || row.effective == uint8_t(effective)) &&
          row.array_form == uint8_t(array_form) && row.chunk_mode == chunk_mode)
        return &row;
    }
  }
  return nullptr;
}

const KrPropertyInfo *KrPropertyTableFindForText(const KrPropertyTable *table, uint32_t id, bool effective,
                                                 bool array_form, bool line_only) {
  const uint32_t preferred = line_only ? kKrPropertyChunkModeLines : kKrPropertyChunkModeChars;
  const uint32_t other = line_only ? kKrPropertyChunkModeChars : kKrPropertyChunkModeLines;
  const KrPropertyInfo *row = KrPropertyTableFind(table, id, effective, array_form, preferred);
  // The preferred mode is tried through all the parents first, so an ancestor's row in that mode
  // beats the class's own row in the other.
  return row != nullptr ? row : KrPropertyTableFind(table, id, effective, array_form, other);
}
