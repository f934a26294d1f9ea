// Object references inside a stack: its backgrounds, its cards (by
// position honouring the marked-cards mode and the background filter, by
// id, by name), the groups and controls of a card or of a group, the menu
// bar group, and the steps from one level to the next.
#include "engine/exec/interface-object-refs-private.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/recent-cards.h"
#include "engine/objects/stack-list.h"
#include "engine/script/exec-errors.h"
#include "foundation/string.h"

namespace {

// A reference with no object gives null, which the callers turn into their own "no such" error.
// The stacks source has a helper of the same name that falls back to the dispatcher's first stack;
// the unnamed namespaces keep the two apart.
KrStack *StackOf(const KrChunkObjectRef &ref) { return ref.object != nullptr ? ref.object->getStack() : nullptr; }

// The type test is what makes the static_cast valid. A stack reference gives null here, not the
// stack's current card, so a reference must already have been turned into a card, as
// KrInterfaceEvalCardOfObject does, before its children are looked up.
KrCard *CardOf(const KrChunkObjectRef &ref) {
  return ref.object != nullptr && ref.object->getType() == kKrObjectTypeCard ? static_cast<KrCard *>(ref.object)
                                                                              : nullptr;
}

// Takes null so that callers can compute the part before knowing whether the lookup succeeded.
uint32_t CardId(KrCard *card) { return card != nullptr ? card->getId() : 0; }

// Shows the stack only its marked cards for the search when asked, and its
// own mode again afterwards.
template <typename Search>
KrCard *SearchCards(KrStack *stack, bool marked, Search search) {
  // No stack means no card, and the mode calls below are never made on null.
  if (stack == nullptr) return nullptr;
  // The mode is read before it is changed, because it decides whether the last step clears it.
  // With marked true on a stack not yet filtered, the filter is set, the search runs and the
  // filter is cleared; on a stack already filtered it simply stays on.
  const bool was_marked = stack->isMarkedFilter();
  // Only ever turns the filter on: with marked false, a stack already in marked mode is still
  // searched through its marked cards.
  if (marked) stack->setMarkedFilter();
  KrCard *card = search(stack);
  if (!was_marked) stack->clearMarkedFilter();
  return card;
}

// A card's part is its own id, and what is later found on it inherits that part. Card 1002 gives
// {card, 1002}, a control found on it gives {control, 1002}, and KrEngineEvalOwnerOfObject uses
// that 1002 to get back from the control to the card.
void CardFound(KrExecContext &context, KrCard *card, KrChunkObjectRef &r_ref) {
  KrObjectRefFound(context, card, CardId(card), kKrExecErrorNoSuchCard, r_ref);
}

// A background found becomes the stack's filter; none leaves no filter and
// no error behind.
void FilterFound(KrStack *stack, KrGroup *background, KrChunkObjectRef &r_ref) {
  // Emptied first, so that a miss leaves a null object for the next step. No error is raised here;
  // the filtered card lookup that receives the empty reference raises the missing card error
  // instead.
  r_ref = {nullptr, 0};
  if (background == nullptr) return;
  // The filter is state on the stack, not in the reference, so it lasts beyond this call until
  // FilteredCard clears it. The stack is non-null here, since the callers pass a background only
  // when they have a stack.
  stack->setBackgroundFilter(background);
  r_ref = {stack, 0};
}

// A background is paired with the id of the stack's current card, or 0 when there is no stack or
// no current card. On a miss the part is dropped and the error raised.
void BackgroundFound(KrExecContext &context, KrStack *stack, KrGroup *background, KrChunkObjectRef &r_ref) {
  KrObjectRefFound(context, background, stack != nullptr ? CardId(stack->getCurrentCard()) : 0,
                   kKrExecErrorNoSuchBackground, r_ref);
}

// The filtered searches need a stack; the filter goes whatever they found.
template <typename Search>
void FilteredCard(KrExecContext &context, const KrChunkObjectRef &ref, KrChunkObjectRef &r_ref, Search search) {
  // The stack is taken before the search because the search writes r_ref. If a caller passes the
  // same object as ref and r_ref, the filter is still cleared on the right stack.
  KrStack *stack = StackOf(ref);
  // An empty reference from a failed filter step ends here as a missing card, without the search
  // being run, so even the recent card is not consulted.
  if (stack == nullptr) {
    CardFound(context, nullptr, r_ref);
    return;
  }
  search();
  // Must follow the search, which relies on the filter, and must not be skipped, or later card
  // lookups on this stack would stay limited to the background.
  stack->clearBackgroundFilter();
}

// A control or group of a card, or inside a group, keeps the part id of
// the reference it was found in.
template <typename Find>
void ChildOfCard(KrExecContext &context, const KrChunkObjectRef &ref, uint16_t error, KrChunkObjectRef &r_ref,
                 Find find) {
  // A reference that is not a card skips find and raises the given error, so the find callbacks
  // may assume a non-null card.
  KrCard *card = CardOf(ref);
  KrObjectRefFound(context, card != nullptr ? find(card) : nullptr, ref.part, error, r_ref);
}

// Same pattern as ChildOfCard, but for a group. The part passes down unchanged at each level, so a
// control nested two groups deep still carries the id of the card the outer group was seen on.
template <typename Find>
void ChildOfGroup(KrExecContext &context, const KrChunkObjectRef &ref, uint16_t error, KrChunkObjectRef &r_ref,
                  Find find) {
  KrGroup *group = KrAsGroup(ref.object);
  KrObjectRefFound(context, group != nullptr ? find(group) : nullptr, ref.part, error, r_ref);
}

// Not found on the card: anywhere in the card's stack, inside groups too,
// seen on no card.
void ChildOfCardOrStack(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type, uint32_t id,
                        uint32_t restriction, uint16_t error, KrChunkObjectRef &r_ref) {
  KrCard *card = CardOf(ref);
  // The restriction applies only to this search on the card; the stack search below takes none.
  // Note the argument order too: id then type here, type then id there.
  KrControl *found = card != nullptr ? card->getChildById(id, type, restriction) : nullptr;
  uint32_t part = ref.part;
  // Also reached when the reference is not a card at all, so a stack reference goes straight to
  // the stack search.
  if (found == nullptr) {
    KrStack *stack = StackOf(ref);
    found = stack != nullptr ? stack->getControlById(type, id, true) : nullptr;
    // A control found on card 1002 keeps part 1002, while one found only through the stack gets
    // part 0, since nothing shows that it is on that card.
    part = 0;
  }
  KrObjectRefFound(context, found, part, error, r_ref);
}

}  // namespace

void KrInterfaceEvalBackgroundByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal,
                                        KrChunkObjectRef &r_ref) {
  KrStack *stack = StackOf(ref);
  // The ordinal goes to the stack as a chunk code, with a null name because no expression is being
  // looked up.
  BackgroundFound(context, stack, stack != nullptr ? stack->getBackground(ordinal, nullptr, kKrObjectTypeGroup) : nullptr,
                  r_ref);
}

void KrInterfaceEvalBackgroundById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                   KrChunkObjectRef &r_ref) {
  KrStack *stack = StackOf(ref);
  BackgroundFound(context, stack, stack != nullptr ? stack->getBackgroundById(id) : nullptr, r_ref);
}

void KrInterfaceEvalBackgroundByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name,
                                     KrChunkObjectRef &r_ref) {
  KrStack *stack = StackOf(ref);
  BackgroundFound(context, stack, stack != nullptr ? stack->getBackgroundByName(name) : nullptr, r_ref);
}

// The context goes unused in the three filter steps because a miss raises nothing. Each must be
// followed by a filtered card lookup on the resulting reference, which both uses and removes the
// filter.
void KrInterfaceEvalBackgroundFilterByOrdinal(KrExecContext &, const KrChunkObjectRef &ref, uint32_t ordinal,
                                              KrChunkObjectRef &r_ref) {
  KrStack *stack = StackOf(ref);
  FilterFound(stack, stack != nullptr ? stack->getBackground(ordinal, nullptr, kKrObjectTypeGroup) : nullptr, r_ref);
}

void KrInterfaceEvalBackgroundFilterById(KrExecContext &, const KrChunkObjectRef &ref, uint32_t id,
                                         KrChunkObjectRef &r_ref) {
  KrStack *stack = StackOf(ref);
  FilterFound(stack, stack != nullptr ? stack->getBackgroundById(id) : nullptr, r_ref);
}

void KrInterfaceEvalBackgroundFilterByName(KrExecContext &, const KrChunkObjectRef &ref, __KrString *name,
                                           KrChunkObjectRef &r_ref) {
  KrStack *stack = StackOf(ref);
  FilterFound(stack, stack != nullptr ? stack->getBackgroundByName(name) : nullptr, r_ref);
}

void KrInterfaceEvalCardByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal, bool marked,
                                  KrChunkObjectRef &r_ref) {
  // This selector code arrives in place of a position and has to be caught before the stack is
  // asked. The answer is one step back in the recent cards, so neither ref nor marked has any
  // effect and the card may belong to another stack.
  if (ordinal == kKrChunkSelectorRecent) {
    CardFound(context, KrRecentCards.peek(-1), r_ref);
    return;
  }
  CardFound(context, SearchCards(StackOf(ref), marked, [&](KrStack *stack) {
              return stack->getCard(ordinal, nullptr, kKrObjectTypeCard);
            }),
            r_ref);
}

void KrInterfaceEvalCardById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id, bool marked,
                             KrChunkObjectRef &r_ref) {
  // The search runs inside SearchCards, so an id that exists but belongs to an unmarked card is
  // subject to the marked mode as well.
  CardFound(context, SearchCards(StackOf(ref), marked, [&](KrStack *stack) { return stack->getCardById(id); }),
            r_ref);
}

// Only the word itself, as written, is the current card: "Window" is a name.
void KrInterfaceEvalCardByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name, bool marked,
                               KrChunkObjectRef &r_ref) {
  // Tested before the name search, so a card actually named "window" cannot be reached by that
  // name here. The marked flag plays no part on this path.
  if (KrStringIsEqualToCString(name, "window", kKrStringOptionCompareExact)) {
    KrInterfaceEvalCardOfObject(context, ref, r_ref);
    return;
  }
  CardFound(context, SearchCards(StackOf(ref), marked, [&](KrStack *stack) { return stack->getCardByName(name); }),
            r_ref);
}

void KrInterfaceEvalFilteredCardByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal,
                                          bool marked, KrChunkObjectRef &r_ref) {
  // The plain lookup fills r_ref and raises the error itself; FilteredCard adds only the stack
  // check and the clearing of the filter.
  FilteredCard(context, ref, r_ref, [&] { KrInterfaceEvalCardByOrdinal(context, ref, ordinal, marked, r_ref); });
}

void KrInterfaceEvalFilteredCardById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id, bool marked,
                                     KrChunkObjectRef &r_ref) {
  FilteredCard(context, ref, r_ref, [&] { KrInterfaceEvalCardById(context, ref, id, marked, r_ref); });
}

void KrInterfaceEvalFilteredCardByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name,
                                       bool marked, KrChunkObjectRef &r_ref) {
  FilteredCard(context, ref, r_ref, [&] { KrInterfaceEvalCardByName(context, ref, name, marked, r_ref); });
}

void KrInterfaceEvalCardOfObject(KrExecContext &context, const KrChunkObjectRef &ref, KrChunkObjectRef &r_ref) {
  // Reading the type through a null check lets an empty reference fall through to the last step,
  // where it raises the missing card error.
  const uint32_t type = ref.object != nullptr ? ref.object->getType() : kKrObjectTypeNone;
  if (type == kKrObjectTypeCard) {
    // The part is set afresh from the card's id, so a card reference that came in with part 0
    // leaves with the right one.
    r_ref = {ref.object, ref.object->getId()};
    return;
  }
  if (type == kKrObjectTypeGroup) {
    // A group passes through with its part intact, so the next step can look inside it with the
    // group lookups.
    r_ref = ref;
    return;
  }
  KrStack *stack = StackOf(ref);
  // Everything else, a stack or a plain control alike, resolves to its stack's current card,
  // whatever part the reference carried.
  CardFound(context, stack != nullptr ? stack->getCurrentCard() : nullptr, r_ref);
}

void KrInterfaceEvalGroupOfCardByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal,
                                         uint32_t restriction, KrChunkObjectRef &r_ref) {
  // The group lookups on a card differ from the control lookups further down in two ways: the type
  // is fixed to group, and a miss raises the background error rather than the control one.
  ChildOfCard(context, ref, kKrExecErrorNoSuchBackground, r_ref,
              [&](KrCard *card) { return card->getChildByOrdinal(ordinal, kKrObjectTypeGroup, restriction); });
}

void KrInterfaceEvalGroupOfCardById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                    uint32_t restriction, KrChunkObjectRef &r_ref) {
  ChildOfCard(context, ref, kKrExecErrorNoSuchBackground, r_ref,
              [&](KrCard *card) { return card->getChildById(id, kKrObjectTypeGroup, restriction); });
}

void KrInterfaceEvalGroupOfCardByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name,
                                      uint32_t restriction, KrChunkObjectRef &r_ref) {
  ChildOfCard(context, ref, kKrExecErrorNoSuchBackground, r_ref,
              [&](KrCard *card) { return card->getChildByName(name, kKrObjectTypeGroup, restriction); });
}

void KrInterfaceEvalGroupOfCardOrStackById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                           uint32_t restriction, KrChunkObjectRef &r_ref) {
  ChildOfCardOrStack(context, ref, kKrObjectTypeGroup, id, restriction, kKrExecErrorNoSuchBackground, r_ref);
}

void KrInterfaceEvalGroupOfGroupByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal,
                                          KrChunkObjectRef &r_ref) {
  // Lookups inside a group take no restriction, unlike those on a card.
  ChildOfGroup(context, ref, kKrExecErrorNoSuchBackground, r_ref,
               [&](KrGroup *group) { return group->getChild(ordinal, nullptr, kKrObjectTypeGroup); });
}

void KrInterfaceEvalGroupOfGroupById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                     KrChunkObjectRef &r_ref) {
  ChildOfGroup(context, ref, kKrExecErrorNoSuchBackground, r_ref,
               [&](KrGroup *group) { return group->getChildById(id, kKrObjectTypeGroup); });
}

void KrInterfaceEvalGroupOfGroupByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name,
                                       KrChunkObjectRef &r_ref) {
  // By name, the group is asked through the same getChild as for a position, with the
  // by-expression selector in place of the ordinal and the name as the key.
  ChildOfGroup(context, ref, kKrExecErrorNoSuchBackground, r_ref,
               [&](KrGroup *group) { return group->getChild(kKrChunkSelectorByExpression, name, kKrObjectTypeGroup); });
}

// Takes no reference, because the menu bar group comes from the stack list hook and not from a
// stack being searched. It gets part 0, being tied to no card.
void KrInterfaceEvalMenubar(KrExecContext &context, KrChunkObjectRef &r_ref) {
  KrGroup *menubar = KrTheStackListHooks.get_menubar_group();
  KrObjectRefFound(context, menubar, 0, kKrExecErrorNoSuchBackground, r_ref);
}

void KrInterfaceEvalControlOfCardByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                           uint32_t ordinal, uint32_t restriction, KrChunkObjectRef &r_ref) {
  ChildOfCard(context, ref, kKrExecErrorNoSuchControl, r_ref,
              [&](KrCard *card) { return card->getChildByOrdinal(ordinal, type, restriction); });
}

void KrInterfaceEvalControlOfCardById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                      uint32_t id, uint32_t restriction, KrChunkObjectRef &r_ref) {
  ChildOfCard(context, ref, kKrExecErrorNoSuchControl, r_ref,
              [&](KrCard *card) { return card->getChildById(id, type, restriction); });
}

void KrInterfaceEvalControlOfCardByName(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                        __KrString *name, uint32_t restriction, KrChunkObjectRef &r_ref) {
  ChildOfCard(context, ref, kKrExecErrorNoSuchControl, r_ref,
              [&](KrCard *card) { return card->getChildByName(name, type, restriction); });
}

void KrInterfaceEvalControlOfCardOrStackById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                             uint32_t id, uint32_t restriction, KrChunkObjectRef &r_ref) {
  ChildOfCardOrStack(context, ref, type, id, restriction, kKrExecErrorNoSuchControl, r_ref);
}

void KrInterfaceEvalControlOfGroupByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                            uint32_t ordinal, KrChunkObjectRef &r_ref) {
  ChildOfGroup(context, ref, kKrExecErrorNoSuchControl, r_ref,
               [&](KrGroup *group) { return group->getChild(ordinal, nullptr, type); });
}

void KrInterfaceEvalControlOfGroupById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                       uint32_t id, KrChunkObjectRef &r_ref) {
  ChildOfGroup(context, ref, kKrExecErrorNoSuchControl, r_ref,
               [&](KrGroup *group) { return group->getChildById(id, type); });
}

void KrInterfaceEvalControlOfGroupByName(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                         __KrString *name, KrChunkObjectRef &r_ref) {
  ChildOfGroup(context, ref, kKrExecErrorNoSuchControl, r_ref,
               [&](KrGroup *group) { return group->getChild(kKrChunkSelectorByExpression, name, type); });
}

void KrInterfaceEvalStackOfObject(KrExecContext &context, const KrChunkObjectRef &ref, KrChunkObjectRef &r_ref) {
  KrObjectRefFound(context, StackOf(ref), 0, kKrExecErrorNoSuchStack, r_ref);
}

void KrInterfaceEvalCardContextOfObject(KrExecContext &context, const KrChunkObjectRef &ref,
                                        KrChunkObjectRef &r_ref) {
  const uint32_t type = ref.object != nullptr ? ref.object->getType() : kKrObjectTypeNone;
  // Stacks, other controls and an empty reference pass through unchanged and without an error;
  // only cards and groups step up to their stack.
  if (type != kKrObjectTypeGroup && type != kKrObjectTypeCard) {
    r_ref = ref;
    return;
  }
  KrStack *stack = StackOf(ref);
  // Stepping up from a group leaves it as the stack's background filter, so a card lookup that
  // follows sees that group's cards. As with the filter steps above, it stays set until a filtered
  // lookup clears it. A card steps up without touching the filter.
  if (stack != nullptr && type == kKrObjectTypeGroup) stack->setBackgroundFilter(static_cast<KrGroup *>(ref.object));
  KrObjectRefFound(context, stack, 0, kKrExecErrorNoSuchStack, r_ref);
}
