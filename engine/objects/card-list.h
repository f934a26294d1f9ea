// The cards of a ring listed by id or by short name, for the card-list
// properties of stacks and groups.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrCard;
class KrExecContext;

// From the first card once round the ring: with all every card, otherwise
// the cards holding the background of the id (0 for any). The arrays come
// from KrMemoryNewArray and are freed with KrMemoryDeleteArray, the names
// each released first (KrCardListFreeNames). When the list cannot grow the
// walk ends there: the answer is false, with the error pending, and the
// list holds the cards before it.
bool KrCardListIds(KrCard *first, bool all, uint32_t background_id, uint32_t &r_count, uint32_t *&r_ids);
bool KrCardListShortNames(KrExecContext &context, KrCard *first, bool all, uint32_t background_id,
                          uint32_t &r_count, __KrString **&r_names);
void KrCardListFreeNames(uint32_t count, __KrString **names);
