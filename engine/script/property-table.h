// Property tables: each object class's rows of properties, chained to the
// table of its base class, and the lookup that finds the row for a request.
#pragma once

#include "engine/runtime/wiring.h"
#include "engine/script/property-row.h"

struct KrPropertyTable {
  const KrPropertyTable *parent;  // the base class's table, or none
  uint32_t count;
  const KrPropertyInfo *rows;
};

// The chunk modes of rows and requests.
enum KrPropertyChunkMode : uint32_t {
  kKrPropertyChunkModeObject = 0,
  kKrPropertyChunkModeChars = 1,
  kKrPropertyChunkModeLines = 2,
};

// The first row, walking the table and then its parents, with the id, the
// array form and the chunk mode asked for, whose effective flag matches or
// whose effective gate is 0; none when no row matches. Own rows therefore
// override the base class's.
const KrPropertyInfo *KrPropertyTableFind(const KrPropertyTable *table, uint32_t id, bool effective,
                                          bool array_form, uint32_t chunk_mode);
// The row for a property of a text chunk: of whole lines first for a chunk
// of lines only, of characters first otherwise, then the other mode.
const KrPropertyInfo *KrPropertyTableFindForText(const KrPropertyTable *table, uint32_t id, bool effective,
                                                 bool array_form, bool line_only);

// The global properties' rows, searched in order as one table with its
// chained parts; installed by the syntax nodes at start-up. Global rows take
// the key name (or none) as their target.
extern KrServicePointer<const KrPropertyTable> KrTheGlobalPropertyTable;
