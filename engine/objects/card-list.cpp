// Listing the cards of a ring by id or by short name.
#include "engine/objects/card-list.h"

#include "engine/objects/card.h"
#include "foundation/memory.h"
#include "foundation/value.h"

namespace {

// Calls take(card) for each card the filter passes, once round the ring
// from the first; a false answer ends the walk.
template <typename Take>
bool WalkCards(KrCard *first, bool all, uint32_t background_id, Take take) {
  KrCard *card = first;
  if (card == nullptr) return true;
  do {
    if ((all || card->matchesFilter(background_id, false)) && !take(card)) return false;
    card = static_cast<KrCard *>(card->nextNode());
  } while (card != first);
  return true;
}

// One more slot at the end of the list; the capacity doubles.
template <typename T>
bool Grow(T *&x_list, uint32_t count, uint32_t &x_capacity) {
  if (count < x_capacity) return true;
  return KrMemoryResizeArray(x_capacity == 0 ? 8 : x_capacity * 2, x_list, x_capacity);
}

}  // namespace

bool KrCardListIds(KrCard *first, bool all, uint32_t background_id, uint32_t &r_count, uint32_t *&r_ids) {
  r_count = 0;
  r_ids = nullptr;
  uint32_t capacity = 0;
  return WalkCards(first, all, background_id, [&](KrCard *card) {
    if (!Grow(r_ids, r_count, capacity)) return false;
    r_ids[r_count++] = card->getId();
    return true;
  });
}

bool KrCardListShortNames(KrExecContext &, KrCard *first, bool all, uint32_t background_id, uint32_t &r_count,
                          __KrString **&r_names) {
  r_count = 0;
  r_names = nullptr;
  uint32_t capacity = 0;
  return WalkCards(first, all, background_id, [&](KrCard *card) {
    __KrString *name = nullptr;
    if (!Grow(r_names, r_count, capacity) || !card->formatName(kKrNameFormShortName, 0, name)) return false;
    r_names[r_count++] = name;
    return true;
  });
}

void KrCardListFreeNames(uint32_t count, __KrString **names) {
  for (uint32_t index = 0; index < count; ++index) KrValueRelease(names[index]);
  KrMemoryDeleteArray(names);
}
