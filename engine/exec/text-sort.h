// The sort command over text: the lines or items of a container's text,
// and of a field's.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrChunk;
class KrExecContext;
class KrExpression;
class KrField;

// Sorts the lines (chunk type 61) or items (64) of the text, by the key
// when there is one, into a new text in r_sorted. An empty text stays
// empty; a text ending with the line delimiter keeps it after the sorted
// lines. Error 551 when the delimiter is empty or the text cannot be
// split or joined.
bool KrTextExecSortContainer(KrExecContext &context, __KrString *text, uint32_t chunk_type, bool ascending,
                             uint32_t sort_type, KrExpression *by, __KrString *&r_sorted);

// Sorts the lines or items of the field's text on the card of the part.
// Fields hold no text of their own yet, so there is nothing to reorder.
void KrTextExecSortField(KrExecContext &context, KrField *field, uint32_t part, uint32_t chunk_type,
                         bool ascending, uint32_t sort_type, KrExpression *by);
