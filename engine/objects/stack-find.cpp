// The stack's lookups of cards, backgrounds, controls, clips and stacks by
// ordinal, number, name and id, to which script references come down.
// Cards are counted and answered only when they pass the card filters, and
// while a background is edited cards and groups are looked for among those
// the editing set aside. Objects and stacks are looked for in the stack
// first, then in its family (the main stack and its substacks), then in
// every stack the root holds. Ids go through the stack's id cache.
#include <new>

#include "engine/objects/object-classes.h"
#include "engine/objects/object-id-cache.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/number-format.h"
#include "engine/script/chunk.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// What countObjects counts for the backgrounds: the stack's top-level groups.
constexpr uint32_t kBackgroundType = 45;

template <typename T>
T *NextOf(T *node) {
  // The cast is unchecked, so a ring must hold nothing but objects of type T. Control rings are
  // walked as KrControl for this reason, and a group is picked out by its type afterwards.
  return static_cast<T *>(node->nextNode());
}

template <typename T>
T *PreviousOf(T *node) {
  return static_cast<T *>(node->previousNode());
}

// The first object of the ring, from its start, for which find answers
// something, and that answer; null when the walk is back at the start.
template <typename T, typename Find>
auto FindInRing(T *ring, Find find) -> decltype(find(ring)) {
  // Rings are circular and have no end marker, so the walk stops when it meets its starting node
  // again. The find function must therefore not unlink nodes while it runs. A null ring is empty
  // and find is not called at all.
  T *node = ring;
  if (node == nullptr) return nullptr;
  do {
    // The answer need not be the node itself: a control may answer with an object nested inside
    // it, and that is what the caller gets.
    if (auto found = find(node)) return found;
    node = NextOf(node);
  } while (node != ring);
  return nullptr;
}

// The n-th (0-based) object of the ring that counts; null past the end.
template <typename T, typename Counts>
T *NthInRing(T *ring, uint32_t index, Counts counts) {
  // The index is shared by all calls and drops only on nodes that count. With index 1 and a ring
  // A, B, C where B does not count, A takes it from 1 to 0, B leaves it alone and C is answered.
  return FindInRing(ring, [&](T *node) -> T * {
    if (!counts(node)) return nullptr;
    return index-- == 0 ? node : nullptr;
  });
}

// A name that reads as a number of 16 bits counts objects.
bool ReadsAsNumber(__KrString *text, uint32_t &r_number) {
  // Zero passes as a number, and callers then answer null for it. A text such as "70000" is above
  // 65535, so it is looked up as a name instead.
  return text != nullptr && KrStringToInt32(text, r_number) && r_number <= UINT16_MAX;
}

// This relies on the selectors from first to tenth having consecutive values, which also lets
// callers subtract the first one to get a 0-based index.
bool IsOrdinal(uint32_t chunk) { return chunk >= kKrChunkSelectorFirst && chunk <= kKrChunkSelectorTenth; }

// These selectors depend on how many objects there are, so the caller has to count before it can
// turn them into an index.
bool CountsOrdinal(uint32_t chunk) {
  return chunk == kKrChunkSelectorLast || chunk == kKrChunkSelectorMiddle || chunk == kKrChunkSelectorAny;
}

// Last, middle or any of count objects; false when last finds none.
bool OrdinalIndex(uint32_t chunk, uint32_t count, uint32_t &r_index) {
  if (chunk == kKrChunkSelectorLast) {
    // With a count of 0 the subtraction wraps round, but the false answer keeps callers from using
    // the index.
    r_index = count - 1;
    return count != 0;
  }
  // Middle rounds towards the end: 5 objects give index 2 and 4 objects also give index 2, the
  // third in both cases. The limit on the count keeps its conversion to a signed number from
  // turning negative.
  r_index = chunk == kKrChunkSelectorMiddle ? count / 2 : KrRandomInteger(int32_t(count > INT32_MAX ? INT32_MAX : count));
  return true;
}

bool IsClipType(uint32_t type) { return type == kKrObjectTypeAudioClip || type == kKrObjectTypeVideoClip; }

// A type that is no clip gives a null ring, which every walk treats as empty, so callers need no
// type check of their own.
KrObject *ClipRing(KrStack *stack, uint32_t type) {
  if (type == kKrObjectTypeAudioClip) return stack->getAudioClips();
  if (type == kKrObjectTypeVideoClip) return stack->getVideoClips();
  return nullptr;
}

uint32_t RingCount(KrObject *ring) {
  uint32_t count = 0;
  // Answering null for each node keeps the walk going once round the whole ring.
  FindInRing(ring, [&](KrObject *) -> KrObject * {
    count += 1;
    return nullptr;
  });
  return count;
}

// The main stack, then each of its substacks, until one finds something.
template <typename Find>
auto FindInFamily(KrStack *stack, Find find) -> decltype(find(stack)) {
  // The stack asked is itself part of its family, so a caller that has already searched it
  // searches it a second time here. That costs time but does not change the answer.
  KrStack *main = stack->getMainStack();
  if (auto found = find(main)) return found;
  return FindInRing(main->getSubstacks(), find);
}

}  // namespace

// Where card and group walks start.

KrCard *KrStack::cardSearchStart() const {
  // Both conditions are needed: without cards set aside, the ordinary ring is the one to search
  // even during editing.
  return m_edited_background != nullptr && m_saved_cards != nullptr ? m_saved_cards : m_cards;
}

KrControl *KrStack::groupSearchList() const {
  return m_edited_background != nullptr && m_saved_controls != nullptr ? m_saved_controls : m_controls;
}

// The background filter and the marked-cards-only state are handed over together, so a change of
// either affects each lookup and count that comes through here.
bool KrStack::passesFilters(KrCard *card) {
  return card->matchesFilter(m_background_filter, getExtraFlag(kKrStackStateMarkedCardsOnly));
}

// A stack is never left without a card to find.
KrCard *KrStack::ensureCard() {
  // Only an empty ring leads to a new card, which also becomes the current one. Null means the
  // card could not be made, and callers answer that nothing was found.
  if (m_cards != nullptr) return m_cards;
  KrCard *card = makeEmptyCard();
  if (card != nullptr) m_current_card.setObject(card);
  return card;
}

// Cards.

KrCard *KrStack::cardByOrdinal(uint32_t index) {
  return NthInRing(cardSearchStart(), index, [&](KrCard *card) { return passesFilters(card); });
}

KrCard *KrStack::getCard(uint32_t chunk, __KrString *expression, uint32_t type) {
  // Making sure of a card first matters below, where next and previous fall back to m_cards and
  // step from it without a null test.
  if (type != kKrObjectTypeCard || ensureCard() == nullptr) return nullptr;
  // The word "window", in upper or lower case, stands for the current card, so a card with that
  // name cannot be reached by it here.
  if (chunk == kKrChunkSelectorByExpression && expression != nullptr &&
      KrStringIsEqualToCString(expression, "window", kKrStringOptionCompareCaseless))
    chunk = kKrChunkSelectorThis;
  if (IsOrdinal(chunk)) return cardByOrdinal(chunk - kKrChunkSelectorFirst);
  if (CountsOrdinal(chunk)) {
    uint16_t count;
    // The count uses the same starting ring and filters as cardByOrdinal, so the index fits what
    // that walk will find. If 4 of 10 cards pass, last becomes index 3, the fourth passing card.
    countObjects(kKrObjectTypeCard, nullptr, count);
    uint32_t index;
    return OrdinalIndex(chunk, count, index) ? cardByOrdinal(index) : nullptr;
  }
  switch (chunk) {
    case kKrChunkSelectorThis: {
      // This answers the shown card without asking the filters, unlike the other selectors.
      KrCard *current = shownCard();
      return current != nullptr ? current : m_cards;
    }
    case kKrChunkSelectorNext:
    case kKrChunkSelectorPrevious: {
      // The walk steps before it tests, so the current card is tried last, after a full turn. With
      // A, B, C and B filtered out, next goes from A to C and from C back to A. If only the
      // current card passes, it is answered; if none does, the result is null.
      KrCard *current = shownCard();
      if (current == nullptr) current = m_cards;
      KrCard *card = current;
      do {
        card = chunk == kKrChunkSelectorNext ? NextOf(card) : PreviousOf(card);
        if (passesFilters(card)) return card;
      } while (card != current);
      return nullptr;
    }
    case kKrChunkSelectorById: {
      uint32_t id;
      return expression != nullptr && KrStringToInt32(expression, id) ? getCardById(id) : nullptr;
    }
    case kKrChunkSelectorByExpression:
      return expression != nullptr ? getCardByName(expression) : nullptr;
    default:
      return nullptr;
  }
}

// The current card is tried first, so that its altId wins over another
// card's id; while a background is edited it is the editing card, which
// stands for a card set aside and is not tried.
KrCard *KrStack::getCardById(uint32_t id) {
  if (ensureCard() == nullptr) return nullptr;
  KrCard *current = m_edited_background == nullptr ? shownCard() : nullptr;
  // The current card is answered even when the filters would hide it; the cards in the walk below
  // must pass them.
  if (current != nullptr && current->matchesId(kKrObjectTypeCard, id, true)) return current;
  return FindInRing(cardSearchStart(), [&](KrCard *card) {
    return card->matchesId(kKrObjectTypeCard, id, true) != nullptr && passesFilters(card) ? card : nullptr;
  });
}

KrCard *KrStack::getCardByName(__KrString *name) {
  if (ensureCard() == nullptr) return nullptr;
  uint32_t number;
  // A number takes precedence over a name: "3" means the third card that passes the filters, even
  // if some card is named "3".
  if (ReadsAsNumber(name, number)) return number != 0 ? cardByOrdinal(number - 1) : nullptr;
  return FindInRing(cardSearchStart(), [&](KrCard *card) {
    return card->matchesName(kKrObjectTypeCard, name) != nullptr && passesFilters(card) ? card : nullptr;
  });
}

KrCard *KrStack::getCardByIdCached(uint32_t id) {
  // The cache holds objects of several kinds, so the type is tested before the cast. On a miss the
  // search covers m_cards by plain id, with neither filters nor altId, and a hit is remembered for
  // next time.
  KrObject *cached = lookupCachedId(id);
  if (cached != nullptr && cached->getType() == kKrObjectTypeCard) return static_cast<KrCard *>(cached);
  KrCard *found = FindInRing(m_cards, [&](KrCard *card) { return card->getId() == id ? card : nullptr; });
  if (found != nullptr) cacheObject(found);
  return found;
}

KrCard *KrStack::findCardById(uint32_t id) {
  // An id of 0 stands for the current card. Other ids are compared directly, so filtered cards are
  // found too and an altId does not match.
  if (id == 0) return getCurrentCard();
  return FindInRing(cardSearchStart(), [&](KrCard *card) { return card->getId() == id ? card : nullptr; });
}

bool KrStack::cardContainsControl(uint32_t card_id, uint32_t control_id) {
  KrCard *card = FindInRing(m_cards, [&](KrCard *each) { return each->getId() == card_id ? each : nullptr; });
  // An id that matches no card falls back to the shown card, so the answer may concern a different
  // card from the one named.
  if (card == nullptr) card = shownCard();
  return card != nullptr && card->hasControlId(control_id);
}

// Backgrounds: groups counted across the stack's groups, nested ones too.

KrGroup *KrStack::backgroundByNumber(uint32_t index) {
  // Without this test a large index would be cut to 16 bits: 65536 would become 0 and answer the
  // first group.
  if (index > UINT16_MAX) return nullptr;
  // One count variable serves the whole walk, so that numbering can carry on from one top-level
  // control to the next instead of starting again in each.
  uint16_t count = uint16_t(index);
  return KrAsGroup(FindInRing(groupSearchList(), [&](KrControl *control) {
    return control->findByNumber(kKrObjectTypeGroup, count);
  }));
}

KrGroup *KrStack::getBackground(uint32_t chunk, __KrString *expression, uint32_t type) {
  if (type != kKrObjectTypeGroup || groupSearchList() == nullptr) return nullptr;
  if (IsOrdinal(chunk)) return backgroundByNumber(chunk - kKrChunkSelectorFirst);
  if (CountsOrdinal(chunk)) {
    uint16_t count = 0;
    if (KrCard *card = shownCard()) card->countControls(kKrObjectTypeGroup, 0, nullptr, count, false);
    uint32_t index;
    return OrdinalIndex(chunk, count, index) ? backgroundByNumber(index) : nullptr;
  }
  switch (chunk) {
    case kKrChunkSelectorThis:
    case kKrChunkSelectorNext:
    case kKrChunkSelectorPrevious:
      return getBackgroundRelative(chunk);
    case kKrChunkSelectorById: {
      uint32_t id;
      return expression != nullptr && KrStringToInt32(expression, id) ? getBackgroundById(id) : nullptr;
    }
    case kKrChunkSelectorByExpression:
      return expression != nullptr ? getBackgroundByName(expression) : nullptr;
    default:
      return nullptr;
  }
}

// This is the edited group, else the current card's first group; next and
// previous step from there around the ring it is in to the next group.
KrGroup *KrStack::getBackgroundRelative(uint32_t chunk) {
  if (groupSearchList() == nullptr) return nullptr;
  // A background being edited takes precedence over whatever groups the card has.
  KrGroup *start = m_edited_background;
  KrCard *card = shownCard();
  if (start == nullptr && card != nullptr)
    start = KrAsGroup(card->getChild(kKrChunkSelectorFirst, nullptr, kKrObjectTypeGroup, kKrPartBackground));
  if (chunk == kKrChunkSelectorThis) return start;
  if (start == nullptr || (chunk != kKrChunkSelectorNext && chunk != kKrChunkSelectorPrevious)) return nullptr;
  // The loop needs no other stop, because the starting group is in the ring itself. When it is the
  // only group there, both next and previous come back to it.
  KrControl *control = start;
  do {
    control = chunk == kKrChunkSelectorNext ? NextOf(control) : PreviousOf(control);
  } while (control->getType() != kKrObjectTypeGroup);
  return static_cast<KrGroup *>(control);
}

KrGroup *KrStack::getBackgroundById(uint32_t id) {
  return KrAsGroup(FindInRing(groupSearchList(), [&](KrControl *control) {
    return control->findById(kKrObjectTypeGroup, id, true);
  }));
}

KrGroup *KrStack::getBackgroundByName(__KrString *name) {
  uint32_t number;
  // As with cards, a number is taken as a 1-based position before any name is compared, and "0"
  // finds nothing.
  if (ReadsAsNumber(name, number)) return number != 0 ? backgroundByNumber(number - 1) : nullptr;
  return KrAsGroup(FindInRing(groupSearchList(), [&](KrControl *control) {
    return control->findByName(kKrObjectTypeGroup, name);
  }));
}

// Controls.

// A cached card or stack is never answered for a control, whatever the type
// asked for.
KrControl *KrStack::getControlById(uint32_t type, uint32_t id, bool inside_groups) {
  const bool editing = m_edited_background != nullptr && m_saved_controls != nullptr;
  // While a background is edited the live ring may be empty and the search still has to go on,
  // since the controls set aside are tried further down.
  if (m_controls == nullptr && !editing) return nullptr;
  if (KrObject *cached = lookupCachedId(id)) {
    const uint32_t cached_type = cached->getType();
    // Asking for the general control type accepts a control of any kind. A cached control of
    // another kind is not a final answer: the rings are still searched for one of the type wanted.
    if (KrObjectTypeIsControl(cached_type) && (type == kKrObjectTypeControl || cached_type == type))
      return static_cast<KrControl *>(cached);
  }
  KrControl *found = FindInRing(m_controls, [&](KrControl *control) {
    KrGroup *group = inside_groups ? KrAsGroup(control) : nullptr;
    return group != nullptr ? group->findDescendantById(type, id) : control->findById(type, id, false);
  });
  // Controls set aside are tried only after the live ones, so a live control wins when both rings
  // hold the id.
  if (found == nullptr && editing)
    found = FindInRing(m_saved_controls, [&](KrControl *control) { return control->findById(type, id, false); });
  // Both rings feed the cache, so the next lookup of this id can skip the walks.
  if (found != nullptr) cacheObject(found);
  return found;
}

KrControl *KrStack::getControlByName(uint32_t type, __KrString *name) {
  // Names do not go through the cache, and controls set aside during editing are not searched
  // here.
  return FindInRing(m_controls, [&](KrControl *control) { return control->findByName(type, name); });
}

// Clips.

KrObject *KrStack::getClipById(uint32_t type, uint32_t id) {
  return FindInRing(ClipRing(this, type), [&](KrObject *clip) { return clip->getId() == id ? clip : nullptr; });
}

bool KrStack::getClipByName(uint32_t type, __KrString *name, KrObject *&r_clip) {
  KrObject *ring = ClipRing(this, type);
  uint32_t number;
  // The result is written on both paths, so the caller's variable holds null after a failed
  // lookup, not an old value.
  if (ReadsAsNumber(name, number))
    r_clip = number != 0 ? NthInRing(ring, number - 1, [](KrObject *) { return true; }) : nullptr;
  else
    r_clip = FindInRing(ring, [&](KrObject *clip) {
      return KrObjectNameMatches(name, type, clip->getName()) ? clip : nullptr;
    });
  return r_clip != nullptr;
}

KrObject *KrStack::getClip(uint32_t chunk, __KrString *expression, uint32_t type) {
  KrObject *ring = ClipRing(this, type);
  // Clips have no filters, so each one in the ring counts towards its position.
  auto every = [](KrObject *) { return true; };
  if (IsOrdinal(chunk)) return NthInRing(ring, chunk - kKrChunkSelectorFirst, every);
  if (CountsOrdinal(chunk)) {
    uint32_t index;
    return OrdinalIndex(chunk, RingCount(ring), index) ? NthInRing(ring, index, every) : nullptr;
  }
  // Selectors relative to a current object, such as this or next, match neither branch below and
  // leave the answer null.
  KrObject *clip = nullptr;
  uint32_t id;
  if (chunk == kKrChunkSelectorById && expression != nullptr && KrStringToInt32(expression, id))
    clip = getClipById(type, id);
  else if (chunk == kKrChunkSelectorByExpression && expression != nullptr)
    getClipByName(type, expression, clip);
  return clip;
}

// Objects across stacks.

KrObject *KrStack::findOwnObjectById(uint32_t type, uint32_t id) {
  // Clips live in rings of their own, apart from the controls, so the type decides where to look.
  // Both helpers here search this stack alone, which lets the family search call them on each
  // stack in turn.
  if (IsClipType(type)) return getClipById(type, id);
  return getControlById(type, id, false);
}

KrObject *KrStack::findOwnObjectByName(uint32_t type, __KrString *name) {
  KrObject *found = nullptr;
  if (IsClipType(type))
    getClipByName(type, name, found);
  else
    found = getControlByName(type, name);
  return found;
}

KrObject *KrStack::getObjectById(uint32_t type, uint32_t id) {
  // An id of 0 is refused before any stack is asked.
  if (id == 0) return nullptr;
  if (KrObject *found = findOwnObjectById(type, id)) return found;
  if (KrObject *found = FindInFamily(this, [&](KrStack *stack) { return stack->findOwnObjectById(type, id); }))
    return found;
  KrDispatch *root = getRoot();
  return root != nullptr ? root->findObjectInStacks(type, id) : nullptr;
}

KrObject *KrStack::getObjectByName(uint32_t type, __KrString *name) {
  uint32_t id;
  // A numeric name is tried as an id through all the stacks first. Only when that fails is it
  // treated as a name, so "1005" can still reach an object with that name.
  if (KrStringToInt32(name, id))
    if (KrObject *found = getObjectById(type, id)) return found;
  if (KrObject *found = findOwnObjectByName(type, name)) return found;
  if (KrObject *found = FindInFamily(this, [&](KrStack *stack) { return stack->findOwnObjectByName(type, name); }))
    return found;
  KrDispatch *root = getRoot();
  KrAutoValue<__KrName> as_name;
  if (root == nullptr) return nullptr;
  if (!KrNameCreate(name, as_name.out())) {
    // A name that cannot be created counts as not found. The error is cleared so that it does not
    // surface later in unrelated work.
    KrErrorReset();
    return nullptr;
  }
  return root->findObjectByName(type, as_name.get());
}

// Stacks.

KrStack *KrStack::matchesName(uint32_t type, __KrName *name) {
  if (type != kKrObjectTypeStack || name == nullptr) return nullptr;
  __KrString *wanted = KrNameGetString(name);
  // The stack's own name is compared first; its file name serves as a second name only when there
  // is one.
  if (KrObjectNameMatches(wanted, kKrObjectTypeStack, m_name)) return this;
  if (KrStringIsEmpty(m_file_name)) return nullptr;
  KrAutoValue<__KrName> file_name;
  if (!KrNameCreate(m_file_name, file_name.out())) {
    KrErrorReset();
    return nullptr;
  }
  return KrObjectNameMatches(wanted, kKrObjectTypeStack, file_name.get()) ? this : nullptr;
}

KrStack *KrStack::matchesId(uint32_t type, uint32_t id, bool alternatives) {
  if (type != kKrObjectTypeStack) return nullptr;
  // The altId matches only when the caller allows alternatives.
  return id == m_id || (alternatives && id == m_alt_id) ? this : nullptr;
}

KrStack *KrStack::findSubstackByName(__KrName *name) {
  if (matchesName(kKrObjectTypeStack, name) != nullptr) return this;
  uint32_t number;
  const bool is_number = ReadsAsNumber(KrNameGetString(name), number);
  // A number counts the substacks of this very stack, while a name is looked for among those of
  // the main stack. Asked of a substack, "2" therefore does not reach its second sibling, but a
  // sibling's name does. This stack itself is tested before either.
  KrStack *from = is_number || isMainStack() ? this : getMainStack();
  if (is_number) return number != 0 ? NthInRing(from->m_substacks, number - 1, [](KrStack *) { return true; }) : nullptr;
  return FindInRing(from->m_substacks, [&](KrStack *stack) { return stack->matchesName(kKrObjectTypeStack, name); });
}

KrStack *KrStack::findStackByName(__KrName *name) {
  // The nearest match wins: the stacks of the root are asked only when this stack and the
  // substacks searched with it have no match.
  if (KrStack *found = findSubstackByName(name)) return found;
  KrDispatch *root = getRoot();
  return root != nullptr ? root->findStackByName(name) : nullptr;
}

KrStack *KrStack::findStackByString(__KrString *text) {
  KrAutoValue<__KrName> name;
  if (!KrNameCreate(text, name.out())) {
    KrErrorReset();
    return nullptr;
  }
  return findStackByName(name.get());
}

KrStack *KrStack::findSubstackByAltId(uint16_t id) {
  // Zero means that no altId is set, so it must not match the stacks that have none.
  if (id == 0) return nullptr;
  if (m_alt_id == id) return this;
  return FindInRing(getMainStack()->m_substacks, [&](KrStack *stack) { return stack->m_alt_id == id ? stack : nullptr; });
}

KrStack *KrStack::findStackByAltId(uint16_t id) {
  if (KrStack *found = findSubstackByAltId(id)) return found;
  KrDispatch *root = getRoot();
  if (root == nullptr || id == 0) return nullptr;
  // Each stack of the root is asked through findSubstackByAltId, so its substacks are covered as
  // well as the stack itself.
  return FindInRing(root->getStacks(), [&](KrStack *stack) { return stack->findSubstackByAltId(id); });
}

// Counting.

bool KrStack::countObjects(uint32_t type, KrObject *up_to, uint16_t &r_count) {
  // Counting in 32 bits and limiting the result at the end makes 65536 objects report 65535, where
  // a 16-bit counter would have wrapped to 0.
  uint32_t count = 0;
  // Counts what counts up to and with up_to.
  auto count_until = [&](auto *ring, auto counts) {
    // The node is counted before it is compared, so the result is the 1-based position of up_to.
    // With cards A, B, C and B filtered out, counting up to C gives 2. A null up_to matches no
    // node and the whole ring is counted.
    FindInRing(ring, [&](auto *node) -> decltype(ring) {
      if (counts(node)) count += 1;
      return node == up_to ? node : nullptr;
    });
  };
  switch (type) {
    case kKrObjectTypeStack:
      count_until(m_substacks, [](KrStack *) { return true; });
      break;
    case kKrObjectTypeAudioClip:
    case kKrObjectTypeVideoClip:
      count = RingCount(ClipRing(this, type));
      break;
    case kKrObjectTypeCard:
      count_until(cardSearchStart(), [&](KrCard *card) { return passesFilters(card); });
      break;
    case kBackgroundType:
      count_until(m_controls, [](KrControl *control) { return control->getType() == kKrObjectTypeGroup; });
      break;
    default: {
      KrCard *card = shownCard();
      // An object that is no control cannot be met among the card's controls, so it is dropped and
      // the count covers them all.
      KrControl *stop = up_to != nullptr && KrObjectTypeIsControl(up_to->getType()) ? static_cast<KrControl *>(up_to)
                                                                                   : nullptr;
      // This branch writes the result directly and leaves early. Zero is set first because there
      // may be no shown card to count on.
      r_count = 0;
      if (card != nullptr) card->countControls(type, 0, stop, r_count, true);
      return true;
    }
  }
  r_count = uint16_t(count > UINT16_MAX ? UINT16_MAX : count);
  return true;
}

// The id cache.

void KrStack::cacheObject(KrObject *object) {
  // The cache is made when first needed. Running out of memory is passed over in silence, since
  // lookups still work by walking the rings.
  if (m_id_cache == nullptr) {
    KrObjectIdCache *cache = new (std::nothrow) KrObjectIdCache;
    if (cache == nullptr) return;
    // Room is made before the cache is stored in the stack, so m_id_cache is either null or a
    // cache that has already grown.
    if (!cache->grow(1)) {
      delete cache;
      return;
    }
    m_id_cache = cache;
  }
  m_id_cache->insert(object);
}

void KrStack::uncacheObject(KrObject *object) {
  // An object has to be taken out before it is destroyed, because lookups use the pointer they get
  // at once, starting with its type.
  if (m_id_cache != nullptr) m_id_cache->remove(object);
}

// Null covers both an id that is not cached and a cache not yet made; callers treat the two alike
// and search the rings.
KrObject *KrStack::lookupCachedId(uint32_t id) { return m_id_cache != nullptr ? m_id_cache->lookup(id) : nullptr; }

void KrStack::deleteIdCache() {
  delete m_id_cache;
  // Clearing the pointer lets later lookups miss cleanly and the next cacheObject start a new
  // cache.
  m_id_cache = nullptr;
}
