// The find command and marking cards by finding. Both walk the ring from
// the current card, making each card current in turn without messages, and
// test it: every item of the text (its words, in the modes that look for
// words) must be found in one of the card's fields, or in the field a chunk
// names. A find that goes on after found text starts inside the field that
// showed it, on the first card only.
#include <vector>

#include "engine/objects/object-classes.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-context.h"
#include "foundation/unicode.h"

namespace {

enum : uint32_t {
  kFindNormal = 1,
  kFindWords = 3,
  kFindCharacters = 4,
};

// The items of the text: in the normal, words and characters modes its runs
// between white space; the whole text when it has none, and in the other
// modes.
class FindItems {
 public:
  FindItems(uint32_t mode, __KrString *text) {
    if (mode == kFindNormal || mode == kFindWords || mode == kFindCharacters) split(text);
    if (m_items.empty()) m_items.push_back(KrValueRetain(text));
  }
  FindItems(const FindItems &) = delete;
  FindItems &operator=(const FindItems &) = delete;
  ~FindItems() {
    for (__KrString *item : m_items) KrValueRelease(item);
  }
  __KrString *const *get() const { return m_items.data(); }
  uint32_t count() const { return uint32_t(m_items.size()); }

 private:
  void split(__KrString *text) {
    const uint32_t length = KrStringGetLength(text);
    uint32_t index = 0;
    while (index < length) {
      while (index < length && KrUnicodeIsWhitespace(KrStringGetCharAtIndex(text, index))) index += 1;
      const uint32_t start = index;
      while (index < length && !KrUnicodeIsWhitespace(KrStringGetCharAtIndex(text, index))) index += 1;
      if (index == start) break;
      __KrString *word = nullptr;
      // A word that cannot be copied leaves the search to the others.
      if (KrStringCopySubstring(text, KrRange{start, index - start}, word))
        m_items.push_back(word);
      else
        KrErrorReset();
    }
  }

  std::vector<__KrString *> m_items;
};

void ClearFound(KrField *field) {
  if (field != nullptr) field->clearFound();
}

}  // namespace

bool KrStack::findOnCard(KrExecContext &context, KrCard *card, uint32_t mode, __KrString *const *items,
                         uint32_t count, KrChunk *field, bool continuing) {
  if (field == nullptr) {
    for (uint32_t index = 0; index < count; ++index)
      if (!card->findInFields(context, mode, items[index], continuing, index == 0)) return false;
    return true;
  }
  KrExecContext evaluation(context);
  KrChunkObjectRef ref = {nullptr, 0};
  KrErrorLock += 1;
  const bool named = field->getObjectRef(evaluation, ref, false);
  KrErrorLock -= 1;
  if (!named || ref.object == nullptr || ref.object->getType() != kKrObjectTypeField ||
      (ref.part != 0 && ref.part != card->getId()))
    return false;
  auto *found_in = static_cast<KrField *>(ref.object);
  for (uint32_t index = 0; index < count; ++index)
    if (!found_in->findText(context, card->getId(), mode, items[index], index == 0)) return false;
  return true;
}

void KrStack::findText(KrExecContext &context, uint32_t mode, __KrString *text, KrChunk *field) {
  KrCard *start = shownCard();
  if (start == nullptr) {
    context.setTheResultToCString("not found");
    return;
  }
  FindItems items(mode, text);
  KrObjectHandleOf<KrField> held_at_start(KrFoundField.getObject());
  bool continuing = held_at_start.isValid();
  KrCard *card = start;
  do {
    if (findOnCard(context, card, mode, items.get(), items.count(), field, continuing)) {
      if (card != start) {
        KrObjectHandleOf<KrField> found(KrFoundField.getObject());
        m_current_card.setObject(start);
        KrFoundField.clear();
        setCard(card, true, false);
        KrFoundField.setObject(found.getObject());
      }
      if (isOpen()) {
        if (KrField *shown = KrFoundField.getObject()) shown->showFound();
      }
      context.setTheResultToEmpty();
      return;
    }
    ClearFound(KrFoundField.getObject());
    ClearFound(held_at_start.getObject());
    continuing = false;
    card = static_cast<KrCard *>(card->nextNode());
    m_current_card.setObject(card);
  } while (card != start);
  m_current_card.setObject(start);
  context.setTheResultToCString("not found");
}

void KrStack::markCardsByFind(KrExecContext &context, uint32_t mode, __KrString *text, KrChunk *field, bool mark) {
  ClearFound(KrFoundField.getObject());
  KrCard *start = shownCard();
  if (start == nullptr) return;
  FindItems items(mode, text);
  KrCard *card = start;
  do {
    m_current_card.setObject(card);
    if (findOnCard(context, card, mode, items.get(), items.count(), field, false)) {
      card->setMarked(mark);
      ClearFound(KrFoundField.getObject());
    }
    card = static_cast<KrCard *>(card->nextNode());
  } while (card != start);
  m_current_card.setObject(start);
  ClearFound(KrFoundField.getObject());
}
