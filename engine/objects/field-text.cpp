// A field's text as the rest of the engine addresses it: field-wide indices
// in UTF-16 code units, where every paragraph counts its length plus one
// for its separator (the last one too); the vertical position of a
// paragraph; and the replacement of all or part of a card's text, from a
// ring of paragraphs or a plain string.
#include <algorithm>

#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/undo.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "foundation/string.h"

namespace {

// The start and end that stand for the whole text.
constexpr int32_t kWholeText = INT32_MIN;
// The longest piece of a plain string one paragraph takes.
constexpr uint32_t kLongestPiece = 2147483645u;

// An empty paragraph still spans 1, so a walk that subtracts spans moves on at each step. "abc"
// takes the indices 0 to 3, where 3 is the place just before its separator.
int32_t SpanOf(const KrParagraph *paragraph) { return paragraph->getLength() + 1; }

// A new paragraph of the field holding the run of the string in one
// attribute-less block; null when memory runs out.
KrParagraph *NewParagraph(KrField *field, __KrString *text) {
  auto *paragraph = new (std::nothrow) KrParagraph();
  if (paragraph == nullptr) return nullptr;
  paragraph->setField(field);
  // A paragraph that could not take its text is deleted here, so callers have a single failure to
  // test for, the null result.
  if (!paragraph->setText(text)) {
    delete paragraph;
    return nullptr;
  }
  return paragraph;
}

// The pieces of the string as a ring of paragraphs: cut at every line
// feed, or in blank-line mode at two line feeds in a row with every single
// line feed turned into a space. Null, the error pending, when memory runs
// out.
KrParagraph *SplitIntoParagraphs(KrField *field, __KrString *text, bool blank_lines) {
  const uint32_t length = KrStringGetLength(text);
  KrParagraph *ring = nullptr;
  uint32_t start = 0;
  for (;;) {
    uint32_t end = start;
    while (end < length && end - start < kLongestPiece) {
      // In blank-line mode a line feed cuts only when another follows, and the test of end + 1
      // keeps a final line feed from reading past the string. The text a, LF, b, LF, LF, c gives
      // "a b" and "c"; of three line feeds in a row the third opens the next piece and becomes a
      // space.
      if (KrStringGetCharAtIndex(text, end) == 0x0A &&
          (!blank_lines || (end + 1 < length && KrStringGetCharAtIndex(text, end + 1) == 0x0A)))
        break;
      ++end;
    }
    const bool at_separator = end < length && KrStringGetCharAtIndex(text, end) == 0x0A;
    KrAutoValue<__KrString> piece;
    // The piece is a mutable copy because blank-line mode rewrites its line feeds in place, which
    // must not touch the caller's string.
    bool made = KrStringMutableCopySubstring(text, {start, end - start}, piece.out());
    if (made && blank_lines) made = KrStringFindAndReplaceChar(piece.get(), 0x0A, ' ', kKrStringOptionCompareExact);
    KrParagraph *paragraph = made ? NewParagraph(field, piece.get()) : nullptr;
    if (paragraph == nullptr) {
      KrParagraphRingDelete(ring);
      return nullptr;
    }
    paragraph->appendTo(ring);
    // Tested only after the piece has joined the ring, so a string that ends in a separator yields
    // an empty last paragraph: for "a" and one line feed, start becomes 2, the length, and the
    // next round appends an empty piece before returning.
    if (end >= length) return ring;
    // A piece cut at the longest goes on where it stopped.
    start = at_separator ? end + (blank_lines ? 2 : 1) : end;
  }
}

}  // namespace

// Each span passed is taken off both ends, so they come back relative to the paragraph answered.
// With "abc" and "de", 5 to 6 becomes 1 to 2 in the second paragraph, number 2. x_end may still
// lie beyond that paragraph; callers must expect a range that runs on. The ring must not be null.
KrParagraph *KrFieldIndexToParagraph(KrField *field, KrParagraph *first, int32_t &x_start, int32_t &x_end,
                                     uint32_t *r_number) {
  KrParagraph *paragraph = first;
  uint32_t number = 1;
  while (x_start >= SpanOf(paragraph)) {
    const int32_t span = SpanOf(paragraph);
    x_start -= span;
    x_end -= span;
    paragraph = paragraph->next();
    ++number;
    if (paragraph == first) {
      // Past the end: the end of the last paragraph.
      paragraph = first->previous();
      --number;
      // Both ends collapse, so a range that starts past the text becomes an empty one at its very
      // end.
      x_start = x_end = paragraph->getLength();
      break;
    }
  }
  if (r_number != nullptr) *r_number = number;
  return paragraph;
}

KrParagraph *KrFieldIndexToParagraph(KrField *field, KrParagraph *first, int32_t &x_start, int32_t &x_end) {
  return KrFieldIndexToParagraph(field, first, x_start, x_end, nullptr);
}

uint32_t KrField::getTextLength(KrParagraph *ring) {
  if (ring == nullptr) ring = getParagraphsForCard(0);
  // Summed in 64 bits and capped on return, so that a huge text can't wrap round to a small
  // length. "abc" and "de" give 4 + 3 = 7; callers that want the length without the last separator
  // subtract 1. With no ring at all the answer is 0.
  uint64_t span = 0;
  if (const KrParagraph *paragraph = ring) {
    do {
      span += uint32_t(SpanOf(paragraph));
      paragraph = paragraph->next();
    } while (paragraph != ring);
  }
  return uint32_t(std::min<uint64_t>(span, UINT32_MAX));
}

// Walks from m_top_paragraph, whose position is known, rather than from the start of the field:
// first forwards to the end of the ring, then backwards. Whoever deletes the top paragraph must
// therefore repoint it or set it to null.
int32_t KrField::paragraphTop(KrParagraph *paragraph) {
  KrParagraph *first = m_paragraphs;
  if (first == nullptr || paragraph == nullptr) return m_top_margin;
  if (m_top_paragraph == nullptr) {
    m_top_paragraph = first;
    m_top_paragraph_y = m_top_margin - m_v_scroll;
  }
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  int32_t y = m_top_paragraph_y;
  for (KrParagraph *walk = m_top_paragraph;;) {
    if (walk == paragraph) return y;
    y += walk->getHeight(settings, m_fixed_height);
    walk = walk->next();
    if (walk == first) break;
  }
  // Not met between the known paragraph and the end, so it lies before. Going back takes off the
  // height of each paragraph stepped onto: from a top paragraph at 10, a predecessor 20 high lies
  // at -10.
  y = m_top_paragraph_y;
  for (KrParagraph *walk = m_top_paragraph; walk != paragraph && walk != first;) {
    walk = walk->previous();
    y -= walk->getHeight(settings, m_fixed_height);
  }
  return y;
}

// The height counts from the top of the first paragraph, without margin or scroll, and the answer
// is the index where the paragraph reached begins. With two paragraphs 20 high, 20 still answers
// the first and 30 the second. A height beyond them all answers the whole span, one past the last
// valid index.
int32_t KrField::indexAtHeight(int32_t height) {
  KrParagraph *first = m_paragraphs;
  if (first == nullptr) return 0;
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  int32_t index = 0;
  KrParagraph *paragraph = first;
  do {
    height -= paragraph->getHeight(settings, m_fixed_height);
    if (height <= 0) break;
    index += SpanOf(paragraph);
    paragraph = paragraph->next();
  } while (paragraph != first);
  return index;
}

// Shared text is filed under 0 whatever card is asked for; otherwise 0 stands for the current
// card.
uint32_t KrField::textCardId(uint32_t card_id) {
  if (getFlag(kKrFieldFlagSharedText)) return 0;
  return card_id != 0 ? card_id : currentCardId();
}

// The entry on show is kept at the head of the ring, so comparing with the head is enough.
bool KrField::showsEntry(const KrCardData *entry) const {
  return isOpen() && m_paragraphs != nullptr && entry == m_card_data;
}

// The ends are relative to the paragraph, and end may reach into later ones. The paragraph passed
// in survives and is the one returned, and first is not deleted either, so callers can go on using
// both.
KrParagraph *KrField::deleteIndexRange(KrParagraph *first, KrParagraph *paragraph, int32_t start, int32_t end,
                                       KrParagraphDeleteMode mode) {
  if (start >= end) return paragraph;
  const int32_t length = paragraph->getLength();
  paragraph->deleteRange(start, std::min(end, length), mode);
  if (end <= length) return paragraph;
  // What is left of the range once this paragraph and its separator are taken off. For "abc",
  // "de", "fgh" and 1 to 8, "bc" goes and rest is 4; "de" spans 3 and is deleted whole, rest is 1,
  // "f" goes, and the join leaves "agh".
  int32_t rest = end - (length + 1);
  KrParagraph *following = paragraph->next();
  while (following != first && rest >= SpanOf(following)) {
    rest -= SpanOf(following);
    KrParagraph *gone = following;
    following = following->next();
    if (gone == m_top_paragraph) m_top_paragraph = paragraph;
    if (gone == m_focused_paragraph) m_focused_paragraph = paragraph;
    // A span that ends or starts in a deleted paragraph no longer holds.
    if (gone == m_first_selected || gone == m_last_selected) m_first_selected = m_last_selected = nullptr;
    delete gone;
  }
  // The range ran to the end of the text, so no paragraph is left to join.
  if (following == first) return paragraph;
  following->deleteRange(0, std::min(rest, following->getLength()), kKrParagraphDeletePlain);
  // The join below merges this paragraph into the one before, so the field's pointers must have
  // left it by then.
  if (following == m_top_paragraph) m_top_paragraph = paragraph;
  if (following == m_focused_paragraph) m_focused_paragraph = paragraph;
  if (following == m_first_selected || following == m_last_selected) m_first_selected = m_last_selected = nullptr;
  paragraph->joinNext(true);
  return paragraph;
}

void KrField::afterShownEdit(bool relayout_all) {
  // Positions are walked from the first paragraph again, which sits at the
  // top margin less the scroll.
  m_top_paragraph = m_paragraphs;
  m_top_paragraph_y = m_top_margin - m_v_scroll;
  recomputeLayout(relayout_all);
  // Comes after the layout, because paragraphTop adds up paragraph heights.
  if (m_focused_paragraph != nullptr) m_focused_y = paragraphTop(m_focused_paragraph);
  layerRedrawAll();
}

bool KrField::setParagraphs(KrParagraph *ring, uint32_t card_id, bool keep_attributes) {
  return replaceWithParagraphs(ring, card_id, kWholeText, kWholeText, keep_attributes);
}

// The ring belongs to this call from the start: it becomes part of the text or is deleted on
// failure, so callers must not touch it afterwards. A null ring empties the text, or with a range
// just deletes the range.
bool KrField::replaceWithParagraphs(KrParagraph *ring, uint32_t card_id, int32_t start, int32_t end,
                                    bool keep_attributes) {
  storeShownParagraphs();
  KrCardData *entry = findCardData(m_card_data, textCardId(card_id), true);
  KrParagraph *old = entry != nullptr ? entry->getParagraphs() : nullptr;
  if (old == nullptr) {
    KrParagraphRingDelete(ring);
    return false;
  }
  // Worked out before anything changes, since showsEntry reads m_paragraphs, which the whole-text
  // branch sets to null.
  const bool shown = showsEntry(entry);
  if (shown) closeParagraphs(m_paragraphs);
  // Otherwise the next close would close this ring and hand it back to its entry after it was
  // deleted here.
  if (m_previous_paragraphs == old) m_previous_paragraphs = nullptr;
  if (KrParagraph *paragraph = ring) {
    do {
      paragraph->setField(this);
      paragraph = paragraph->next();
    } while (paragraph != ring);
  }

  bool done = true;
  if (start == kWholeText && end == kWholeText) {
    if (ring == nullptr) ring = NewParagraph(this, kKrEmptyString);
    done = ring != nullptr;
    if (done) {
      if (shown) {
        m_paragraphs = nullptr;
        m_top_paragraph = m_focused_paragraph = m_first_selected = m_last_selected = nullptr;
      }
      KrParagraphRingDelete(old);
      entry->setParagraphs(ring);
    }
  } else {
    // Copies, because the lookup rebases its arguments while start itself is tested again further
    // down.
    int32_t offset = start, finish = end;
    KrParagraph *paragraph = KrFieldIndexToParagraph(this, old, offset, finish);
    paragraph = deleteIndexRange(old, paragraph, offset, finish, kKrParagraphDeletePlain);
    if (ring != nullptr) {
      paragraph->setFocus(offset);
      KrParagraph *tail = paragraph->splitAt(offset);
      if (tail == nullptr) {
        done = false;
        KrParagraphRingDelete(ring);
      } else {
        // Read before the ring is spliced in, while previous() still gives its last paragraph.
        // Putting "X" and "Y" over 2 to 3 of "Hello" splits "Helo" into "He" and "lo" and ends as
        // "HeX" and "Ylo". The tail is joined first: with a ring of one paragraph, last is itself
        // merged away by the second join.
        KrParagraph *last = ring->previous();
        ring->insertBefore(tail);
        last->joinNext(true);
        last->mergeBlocks();
        if (last != ring) ring->mergeBlocks();
        paragraph->joinNext(keep_attributes);
        paragraph->mergeBlocks();
      }
    }
  }

  // Runs after a failure too, since the paragraphs were closed above and the field still shows
  // them.
  if (shown) {
    m_paragraphs = entry->peekParagraphs();
    // relinkParagraphs drops the focus and scrolls back to the top. A partial change only opens
    // the paragraphs again, so the scroll stays, and the focus, if there was one, moves to the
    // first paragraph.
    if (start == kWholeText) {
      relinkParagraphs();
    } else {
      KrParagraph *paragraph = m_paragraphs;
      do {
        paragraph->setField(this);
        paragraph->open(getFont());
        paragraph = paragraph->next();
      } while (paragraph != m_paragraphs);
      m_first_selected = m_last_selected = nullptr;
      if (m_focused_paragraph != nullptr) m_focused_paragraph = m_paragraphs;
    }
    afterShownEdit(true);
  }
  return done;
}

void KrField::prepareTextReplacement() {
  m_text_changed = 0;
  if (isOpen()) {
    // Goes only when the newest entry is this field's own, whose indices would refer to text about
    // to vanish.
    if (KrTheUndoList.firstObject() == this) KrTheUndoList.clear();
    clearFound();
    storeShownParagraphs();
    unselect(false, false);
  }
}

bool KrField::setTextFromString(uint32_t card_id, __KrString *text, bool blank_lines) {
  prepareTextReplacement();
  KrParagraph *ring = KrStringGetLength(text) == 0 ? NewParagraph(this, kKrEmptyString)
                                                   : SplitIntoParagraphs(this, text, blank_lines);
  // setParagraphs disposes of the ring even when it fails, so nothing is left to free here.
  if (ring == nullptr || !setParagraphs(ring, card_id, false)) return false;
  noteChange(kKrPropertyText);
  return true;
}

bool KrField::replaceRange(uint32_t card_id, int32_t start, int32_t end, __KrString *text, bool keep_undo,
                           KrParagraphDeleteMode mode) {
  m_text_changed = 0;
  // applyUndoRecord passes true, because clearing the list would pull away the record it is
  // working on.
  if (!keep_undo) KrTheUndoList.clear();
  storeShownParagraphs();
  KrCardData *entry = findCardData(m_card_data, textCardId(card_id), true);
  KrParagraph *first = entry != nullptr ? entry->getParagraphs() : nullptr;
  if (first == nullptr) return false;
  const bool shown = showsEntry(entry);
  if (shown && m_focused_paragraph != nullptr) {
    clearFound();
    unselect(false, false);
    m_focused_paragraph->unsetSelection();
  }
  // INT32_MAX means up to the end. The last separator is left out, so "abc" and "de" give 6.
  if (end == INT32_MAX) end = int32_t(getTextLength(first)) - 1;
  start = std::max(start, 0);
  end = std::max(end, start);

  // The lookup makes start relative to its paragraph, but the caret below needs the index in the
  // whole field.
  const int32_t field_start = start;
  KrParagraph *paragraph = KrFieldIndexToParagraph(this, first, start, end);
  paragraph = deleteIndexRange(first, paragraph, start, end, mode);
  paragraph->setField(this);
  paragraph->setFocus(start);
  paragraph->setSelection(start, start, start);
  bool failed = false;
  // The old range is already gone when this fails; the view is still brought up to date and false
  // answered.
  if (KrStringGetLength(text) != 0) paragraph->insertText(text, &failed);

  if (shown) {
    int32_t at = field_start + int32_t(KrStringGetLength(text)), at_end = at;
    m_focused_paragraph = KrFieldIndexToParagraph(this, m_paragraphs, at, at_end);
    if (getExtraFlag(kKrControlStateFocused)) m_focused_paragraph->setSelection(at, at, at);
    afterShownEdit(false);
  }
  noteChange(kKrPropertyText);
  return !failed;
}

KrParagraph *KrField::copyParagraphRange(int32_t start, int32_t end) {
  KrParagraph *first = getParagraphsForCard(0);
  if (first == nullptr) return nullptr;
  start = std::max(start, 0);
  end = std::max(end, start);
  KrParagraph *paragraph = KrFieldIndexToParagraph(this, first, start, end);
  KrParagraph *ring = nullptr;
  for (;;) {
    KrParagraph *copy = paragraph->copyRange(start, std::min(end, paragraph->getLength()));
    if (copy == nullptr) {
      KrParagraphRingDelete(ring);
      return nullptr;
    }
    copy->appendTo(ring);
    // A range that takes in a separator leaves end at 0 or more, and the next paragraph is copied
    // too, even if empty. From "abc" and "de", 1 to 4 gives "bc" and an empty paragraph, so the
    // break survives when undo puts the copies back.
    end -= SpanOf(paragraph);
    paragraph = paragraph->next();
    if (end < 0 || paragraph == first) return ring;
    start = 0;
  }
}

// The text is built aside and handed over only when complete, so r_text is untouched on failure.
// No paragraphs give an empty string.
bool KrField::copyTextOfRange(KrParagraph *first, int32_t start, int32_t end, __KrString *&r_text) {
  KrAutoValue<__KrString> text;
  if (!KrStringMutableCopy(kKrEmptyString, text.out())) return false;
  if (first == nullptr) {
    r_text = text.take();
    return true;
  }
  start = std::max(start, 0);
  end = std::max(end, start);
  KrParagraph *paragraph = KrFieldIndexToParagraph(this, first, start, end);
  for (;;) {
    const int32_t length = paragraph->getLength();
    const int32_t finish = std::min(end, length);
    if (finish > start &&
        !KrStringAppendSubstring(text.get(), paragraph->getText(), {uint32_t(start), uint32_t(finish - start)}))
      return false;
    paragraph = paragraph->next();
    // Leaving before the line feed is appended keeps the last paragraph's separator out, even when
    // end counts it: "abc" and "de" with 0 to 7 give "abc", a line feed and "de".
    if (end <= length || paragraph == first) break;
    if (!KrStringAppendChar(text.get(), 0x0A)) return false;
    end -= length + 1;
    start = 0;
  }
  r_text = text.take();
  return true;
}

bool KrField::getTextOfRange(int32_t start, int32_t end, __KrString *&r_text) {
  return copyTextOfRange(getParagraphsForCard(0), start, end, r_text);
}

// ---- What scripts do with the text: counted, replaced and cut through the
// card's paragraphs.

bool KrField::countCharacters(KrExecContext &context, uint32_t part, uint32_t &r_count) {
  KrParagraph *ring = getParagraphsForCard(part);
  if (ring == nullptr) return context.dropErrorAndFail();
  // Can't go below 0, since a ring has at least one paragraph and that spans at least 1.
  r_count = getTextLength(ring) - 1;
  return true;
}

bool KrField::replaceRange(KrExecContext &context, uint32_t part, uint32_t start, uint32_t finish,
                           __KrString *replacement) {
  uint32_t length;
  if (!countCharacters(context, part, length)) return false;
  // start is limited first because std::clamp needs its lower bound not to exceed the upper. A
  // finish before start becomes an insertion at start.
  start = std::min(start, length);
  finish = std::clamp(finish, start, length);
  if (!replaceRange(part, int32_t(start), int32_t(finish), replacement, false, kKrParagraphDeletePlain))
    return context.dropErrorAndFail();
  return true;
}

bool KrField::getText(KrExecContext &context, uint32_t part, __KrString *&r_text) {
  KrParagraph *ring = getParagraphsForCard(part);
  if (ring == nullptr || !copyTextOfRange(ring, 0, int32_t(getTextLength(ring)), r_text))
    return context.dropErrorAndFail();
  return true;
}

bool KrField::setText(KrExecContext &context, uint32_t part, __KrString *text) {
  if (!setTextFromString(part, text, false)) return context.dropErrorAndFail();
  return true;
}
