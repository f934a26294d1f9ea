// The stack record's fix-up after a stack has been read: groups are stored
// once in the stack, and the cards that place them tell which are shared.
#include <algorithm>

#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "foundation/error.h"
#include "foundation/memory.h"

namespace {

struct GroupCount {
  uint32_t id;
  uint32_t count;
  KrGroup *group;
};

template <typename Visit>
void ForEachEntry(KrCard *cards, Visit visit) {
  KrCard *card = cards;
  do {
    if (KrCardControlRef *first = card->getControlRefs()) {
      KrCardControlRef *entry = first;
      do {
        if (!visit(card, entry)) return;
        entry = entry->next();
      } while (entry != first);
    }
    card = static_cast<KrCard *>(card->nextNode());
  } while (card != cards);
}

// Without memory for the table: each group on its own, stopping at the
// second card that places it.
void MarkByWalking(KrControl *controls, KrCard *cards) {
  KrControl *control = controls;
  do {
    if (control->getType() == kKrObjectTypeGroup && !control->getFlag(kKrGroupFlagShared)) {
      uint32_t places = 0;
      KrCard *last = nullptr;
      ForEachEntry(cards, [&](KrCard *card, KrCardControlRef *entry) {
        if (entry->getId() == control->getId() && card != last) {
          last = card;
          places += 1;
        }
        return places < 2;
      });
      if (places != 1) control->setFlag(true, kKrGroupFlagShared);
    }
    control = static_cast<KrControl *>(control->nextNode());
  } while (control != controls);
}

}  // namespace

void KrStack::markSharedGroups() {
  if (m_cards == nullptr || m_controls == nullptr) return;
  uint32_t count = 0;
  KrControl *control = m_controls;
  do {
    if (control->getType() == kKrObjectTypeGroup && !control->getFlag(kKrGroupFlagShared)) count += 1;
    control = static_cast<KrControl *>(control->nextNode());
  } while (control != m_controls);
  if (count == 0) return;
  GroupCount *groups;
  if (!KrMemoryNewArray(count, groups)) {
    KrErrorReset();
    MarkByWalking(m_controls, m_cards);
    return;
  }
  uint32_t index = 0;
  do {
    if (control->getType() == kKrObjectTypeGroup && !control->getFlag(kKrGroupFlagShared))
      groups[index++] = {control->getId(), 0, static_cast<KrGroup *>(control)};
    control = static_cast<KrControl *>(control->nextNode());
  } while (control != m_controls);
  std::sort(groups, groups + count, [](const GroupCount &a, const GroupCount &b) { return a.id < b.id; });
  ForEachEntry(m_cards, [&](KrCard *, KrCardControlRef *entry) {
    GroupCount *found = std::lower_bound(groups, groups + count, entry->getId(),
                                         [](const GroupCount &item, uint32_t id) { return item.id < id; });
    if (found != groups + count && found->id == entry->getId()) found->count += 1;
    return true;
  });
  for (uint32_t i = 0; i < count; ++i) {
    if (groups[i].count != 1) groups[i].group->setFlag(true, kKrGroupFlagShared);
  }
  KrMemoryDeleteArray(groups);
}

// The stack record itself is being written; until then stacks neither save
// nor read.
KrIOStatus KrStack::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  return kKrIOStatusError;
}

KrIOStatus KrStack::saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  return KrObject::saveExtendedData(stream, part, version);
}

KrIOStatus KrStack::load(KrStream *stream, uint32_t version) { return kKrIOStatusError; }

KrIOStatus KrStack::loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  return KrObject::loadExtendedData(stream, version, remaining);
}

KrIOStatus KrStack::loadStackRecord(KrStream *stream, uint32_t version, uint8_t kind) { return kKrIOStatusError; }

KrIOStatus KrStack::loadSubstacks(KrStream *stream, uint32_t version) { return kKrIOStatusError; }
