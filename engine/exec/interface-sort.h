// The interface operations of the sort command: the cards of a stack, the
// lines or items of a field's text, and those of any other container's text.
// Each raises error 551 when what it sorts cannot be sorted.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrChunk;
class KrExecContext;
class KrExpression;
class KrField;
class KrStack;

// The cards of the stack (the default stack when none), or only the marked
// ones, by the key evaluated on each card.
void KrInterfaceExecSortCardsOfStack(KrExecContext &context, KrStack *stack, bool ascending, uint32_t sort_type,
                                     KrExpression *by, bool marked_only);
// The lines (chunk type 61) or items (64) of the field's text on the card
// of the part.
void KrInterfaceExecSortField(KrExecContext &context, KrField *field, uint32_t part, uint32_t chunk_type,
                              bool ascending, uint32_t sort_type, KrExpression *by);
// The lines or items of the text, read from the container, sorted and put
// into it.
void KrInterfaceExecSortContainer(KrExecContext &context, KrChunk *container, __KrString *text, uint32_t chunk_type,
                                  bool ascending, uint32_t sort_type, KrExpression *by);
