// The find command's side of a field: each paragraph of a card's text is
// searched in turn, an occurrence is kept or passed by as the find mode
// says (normal finds start a word and run to its end, whole and word finds
// are bounded on both sides, the others take every occurrence), and a hit
// becomes the field's found range, which the field boxes and reports.
#include <algorithm>

#include "engine/objects/field.h"
#include "engine/objects/paragraph-attributes.h"
#include "engine/objects/paragraph.h"
#include "engine/script/exec-context.h"
#include "foundation/string.h"
#include "foundation/unicode.h"

namespace {

enum : uint32_t {
  kFindNormal = 1,
  kFindWhole = 2,
  kFindWord = 3,
};

bool IsBoundary(uint32_t codepoint) { return KrUnicodeIsWhitespace(codepoint) || KrUnicodeIsPunctuation(codepoint); }

// Whether an occurrence may start at the offset: at the paragraph's start
// or after a boundary character (a surrogate pair read as one).
bool StartsWord(const KrParagraph *paragraph, int32_t offset) {
  return offset == 0 || IsBoundary(paragraph->codepointAt(paragraph->previousCodepoint(offset)));
}

bool EndsWord(const KrParagraph *paragraph, int32_t offset) {
  return offset >= paragraph->getLength() || IsBoundary(paragraph->codepointAt(offset));
}

// The end of the found range for the occurrence [start, end) in the mode,
// or -1 when the mode passes the occurrence by. A normal find runs on to
// the end of the word the occurrence begins, and never stops inside the
// occurrence itself, which may hold a boundary character.
int32_t FoundEnd(const KrParagraph *paragraph, uint32_t mode, int32_t start, int32_t end) {
  switch (mode) {
    case kFindNormal: {
      if (!StartsWord(paragraph, start)) return -1;
      const int32_t length = paragraph->getLength();
      int32_t finish = std::max(paragraph->nextCodepoint(start), end);
      while (finish < length && !IsBoundary(paragraph->codepointAt(finish))) finish = paragraph->nextCodepoint(finish);
      return finish;
    }
    case kFindWhole:
    case kFindWord: return StartsWord(paragraph, start) && EndsWord(paragraph, end) ? end : -1;
    default: return end;
  }
}

// The field-wide index of the paragraph's start in the ring.
int32_t ParagraphStart(const KrParagraph *first, const KrParagraph *paragraph) {
  int32_t index = 0;
  for (const KrParagraph *walk = first; walk != paragraph; walk = walk->next()) index += walk->getLength() + 1;
  return index;
}

}  // namespace

bool KrField::findText(KrExecContext &context, uint32_t card_id, uint32_t mode, __KrString *text, bool record) {
  if (m_card_data == nullptr || getFlag(kKrFieldFlagDontSearch)) return false;
  if (isOpen()) storeShownParagraphs();
  KrCardData *entry = findCardData(m_card_data, textCardId(card_id), false);
  KrParagraph *first = entry != nullptr ? entry->getParagraphs() : nullptr;
  if (first == nullptr) return false;

  // A find that goes on starts after the text it found last.
  KrParagraph *paragraph = first;
  int32_t paragraph_index = 0;
  int32_t offset = 0;
  if (record && m_found_length != 0) {
    int32_t start = m_found_index + m_found_length;
    int32_t end = start;
    paragraph = KrFieldIndexToParagraph(this, first, start, end);
    paragraph_index = ParagraphStart(first, paragraph);
    offset = start;
  }

  const KrStringOptions options = context.getStringOptions();
  for (;;) {
    __KrString *chars = paragraph->getText();
    const int32_t length = paragraph->getLength();
    while (offset <= length) {
      KrRange hit;
      if (!KrStringFind(chars, KrRange{uint32_t(offset), uint32_t(length - offset)}, text, options, hit)) break;
      const int32_t start = int32_t(hit.offset);
      const int32_t end = FoundEnd(paragraph, mode, start, start + int32_t(hit.length));
      if (end >= 0) {
        if (record) {
          if (KrField *holder = KrFoundField.getObject()) holder->clearFound();
          m_found_index = paragraph_index + start;
          m_found_length = end - start;
          KrFoundField.setObject(this);
        }
        return true;
      }
      offset = paragraph->nextCodepoint(start);
    }
    paragraph_index += length + 1;
    paragraph = paragraph->next();
    offset = 0;
    if (paragraph == first) return false;
  }
}

void KrField::clearFound() {
  if (KrFoundField.getObject() == this) KrFoundField.clear();
  if (m_found_length == 0) return;
  m_found_index = m_found_length = 0;
  if (isOpen()) layerRedrawAll();
}

KrParagraph *KrField::getFoundParagraph(int32_t &r_start, int32_t &r_end) {
  if (m_found_length == 0 || m_paragraphs == nullptr) return nullptr;
  r_start = m_found_index;
  r_end = m_found_index + m_found_length;
  return KrFieldIndexToParagraph(this, m_paragraphs, r_start, r_end);
}

bool KrField::getFoundRange(bool whole_lines, bool include_separator, int32_t &r_start, int32_t &r_end) {
  if (m_found_length == 0) return false;
  r_start = m_found_index;
  r_end = m_found_index + m_found_length;
  if (!whole_lines) return true;
  KrParagraph *first = getParagraphsForCard(0);
  if (first == nullptr) return false;
  int32_t start = r_start;
  int32_t end = r_start;
  KrParagraph *paragraph = KrFieldIndexToParagraph(this, first, start, end);
  r_start = ParagraphStart(first, paragraph);
  r_end = r_start + paragraph->getLength();
  if (include_separator && paragraph->next() != first) r_end += 1;
  return true;
}

// The middle of the found range comes into view (to the middle of the
// text rectangle when it lies above or below it), and the insertion point
// goes there.
void KrField::showFound() {
  if (!isOpen() || m_found_length == 0 || m_paragraphs == nullptr) return;
  removeCursor();
  int32_t middle = m_found_index + m_found_length / 2;
  int32_t unused = middle;
  KrParagraph *paragraph = KrFieldIndexToParagraph(this, m_paragraphs, middle, unused);
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  int32_t x = 0, y = 0;
  paragraph->getPositionOfIndex(settings, middle, m_fixed_height, x, y);
  y += paragraph->getLineHeight(middle, m_fixed_height) / 2;
  const KrRectangle text = getTextRect();
  int32_t window_y = getTextTop() + paragraphTop(paragraph) + y;
  if (window_y < text.y || window_y >= text.y + text.height) {
    vScroll(window_y - (text.y + text.height / 2), false);
    setScrollbars(true);
    window_y = getTextTop() + paragraphTop(paragraph) + y;
  }
  extendSelectionTo(getTextLeft() + x, window_y);
  layerRedrawAll();
  placeCursor(true, true);
}
