// The cards the user has visited, to go back and forth through and list,
// and the cards pushed by the push command for pop to return to. Both are a
// ring of weak card handles with a current position: following next from
// the position goes to older entries, so the entry before the newest one is
// the oldest.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrCard;
class KrExecContext;
class KrStack;

class KrRecentCardList {
 public:
  // The recent cards keep this many entries; one more may exist until the
  // next trim.
  static constexpr uint16_t kLimit = 32;

  KrRecentCardList() = default;
  KrRecentCardList(const KrRecentCardList &) = delete;
  KrRecentCardList &operator=(const KrRecentCardList &) = delete;
  ~KrRecentCardList() { clear(); }

  void clear();
  // Entries whose card is gone go; then the oldest go while more than the
  // limit are left.
  void trim();
  // A visit: a new entry in front of the position, unless the position's
  // card is this one or lockRecent is on.
  void add(KrCard *card);
  // Every entry of the card, or of a card of the stack, and every entry
  // whose card is gone.
  void removeCard(KrCard *card);
  void removeStack(KrStack *stack);
  // From the position on, each card (of the stack only, when one is given)
  // as its short name (kind 218) or long id (kind 224), one a line; false,
  // with an error pending, when a name cannot be made.
  bool getList(KrExecContext &context, KrStack *stack, uint32_t name_kind, __KrString *&r_text);
  // The card n steps from the position: -n steps to older entries for
  // n <= 0, n steps to newer ones for n > 0; null when it is gone.
  KrCard *peek(int32_t steps) const;
  // The position moves as peek counts and its card's stack goes to it.
  void goRelative(int32_t steps);
  // The position becomes the anchor, or the entry after it, and its card's
  // stack goes to it.
  void goToEnd(bool to_anchor);
  // The push command: a new entry in front of the position becomes the
  // position, neither trimmed nor counted.
  void push(KrCard *card);
  // Takes the entry at the position and answers its card; an empty list
  // answers the home stack's current card.
  KrCard *pop();

  uint16_t getCount() const { return m_count; }
  bool isEmpty() const { return m_position == nullptr; }

 private:
  class Entry;

  Entry *step(int32_t steps) const;
  Entry *link(KrCard *card);
  // Pop takes an entry without counting it.
  void unlink(Entry *entry, bool counted);
  template <typename Drop>
  void removeWhere(Drop drop);
  void goToPosition();

  Entry *m_position = nullptr;
  // The entry added first to the empty list: the oldest while it exists.
  Entry *m_anchor = nullptr;
  uint16_t m_count = 0;
};

extern KrRecentCardList KrRecentCards;
extern KrRecentCardList KrPushedCards;
