// The sort command over a field. Lines are sorted as paragraphs, relinked
// in their new order so that each keeps its styles; an empty last line (a
// text ending in a line feed) stays last. Other chunks are sorted in the
// card's plain text, which then replaces the styled text.
#include <vector>

#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/undo.h"
#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "engine/script/sort.h"

namespace {

// The keys of the pairs, which the pair array owns.
class SortPairs {
 public:
  explicit SortPairs(size_t count) : m_pairs(count) {}
  SortPairs(const SortPairs &) = delete;
  SortPairs &operator=(const SortPairs &) = delete;
  ~SortPairs() {
    for (uint32_t index = 0; index < m_count; ++index) KrValueRelease(m_pairs[index].key);
  }
  KrSortPair *data() { return m_pairs.data(); }
  uint32_t &count() { return m_count; }
  KrParagraph *item(uint32_t index) const { return static_cast<KrParagraph *>(m_pairs[index].item); }

 private:
  std::vector<KrSortPair> m_pairs;
  uint32_t m_count = 0;
};

}  // namespace

bool KrField::ringIsUnchanged(KrCardData *entry, uint32_t card_id, const std::vector<KrParagraph *> &paragraphs,
                              KrParagraph *kept_last) {
  storeShownParagraphs();
  if (findCardData(m_card_data, card_id, false) != entry || entry->peekParagraphs() != paragraphs.front())
    return false;
  KrParagraph *walk = paragraphs.front();
  for (KrParagraph *paragraph : paragraphs) {
    if (walk != paragraph) return false;
    walk = walk->next();
  }
  if (kept_last != nullptr) {
    if (walk != kept_last) return false;
    walk = walk->next();
  }
  return walk == paragraphs.front();
}

bool KrField::sortText(KrExecContext &context, uint32_t card_id, uint32_t chunk_type, uint32_t direction,
                       uint32_t sort_type, KrExpression *key) {
  const bool descending = direction == kKrSortDescending;
  if (chunk_type == kKrChunkField) chunk_type = kKrChunkParagraph;
  if (chunk_type != kKrChunkLine && chunk_type != kKrChunkParagraph) {
    KrAutoValue<__KrString> text, sorted;
    if (!getText(context, card_id, text.out())) return false;
    if (!KrInterfaceSortText(context, text.get(), chunk_type, descending, sort_type, key, sorted.out())) return false;
    return setTextFromString(card_id, sorted.get(), false);
  }

  storeShownParagraphs();
  card_id = textCardId(card_id);
  KrCardData *entry = findCardData(m_card_data, card_id, true);
  KrParagraph *first = entry != nullptr ? entry->getParagraphs() : nullptr;
  if (first == nullptr) return false;
  // Every edit record of the field names places in the old order.
  if (KrTheUndoList.firstObject() == this) KrTheUndoList.clear();
  clearFound();

  std::vector<KrParagraph *> paragraphs;
  KrParagraph *paragraph = first;
  do {
    paragraphs.push_back(paragraph);
    paragraph = paragraph->next();
  } while (paragraph != first);
  KrParagraph *kept_last = nullptr;
  if (paragraphs.size() > 1 && paragraphs.back()->getLength() == 0) {
    kept_last = paragraphs.back();
    paragraphs.pop_back();
  }

  // A key expression may call handlers that change this very text, so the
  // lines are read before any key is made, and the ring must be as it was
  // once the keys are made.
  std::vector<KrAutoValue<__KrString>> texts(paragraphs.size());
  for (size_t index = 0; index < paragraphs.size(); ++index)
    if (!paragraphs[index]->copyText(texts[index].out())) return false;
  SortPairs pairs(paragraphs.size());
  for (size_t index = 0; index < paragraphs.size(); ++index) {
    context.computeSortKey(pairs.data(), pairs.count(), sort_type, texts[index].get(), key);
    pairs.data()[index].item = paragraphs[index];
  }
  if (key != nullptr && !ringIsUnchanged(entry, card_id, paragraphs, kept_last)) return false;
  KrStringsSortItems(pairs.data(), pairs.count(), descending, sort_type, context.getStringOptions());

  // A selection's span would not survive the new order.
  if (showsEntry(entry)) unselect(false, false);
  KrParagraph *ring = nullptr;
  for (uint32_t index = 0; index < pairs.count(); ++index) {
    KrParagraph *item = pairs.item(index);
    item->removeFrom(first);
    item->appendTo(ring);
  }
  if (kept_last != nullptr) {
    kept_last->removeFrom(first);
    kept_last->appendTo(ring);
  }
  entry->setParagraphs(ring);
  if (showsEntry(entry)) {
    m_paragraphs = ring;
    resetSelectionState();
    afterShownEdit(true);
  }
  return true;
}
