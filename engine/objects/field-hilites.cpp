// The hilited lines of a list field: each line is a paragraph, hilited
// while its selection runs on both ways (into the previous and the next
// paragraph), set from scripts, read back, and armed under the pointer.
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"

namespace {

// Keeps a line's hilite in the paragraph itself, as two selection flags, so setting, reading,
// clearing and arming all walk the circular ring once from its first paragraph, and line numbers
// are counted from 1 on the way. Setting and arming also move the field's focused paragraph and
// redraw what is shown. Clearing and reading touch neither focus nor screen.
constexpr uint8_t kBothWays = kKrParagraphStateSelectionFromPrevious | kKrParagraphStateSelectionIntoNext;

}  // namespace

// One flag alone is a selection that crosses only one end of the paragraph, so both bits have to
// be set.
bool KrField::isHilited(const KrParagraph *paragraph) {
  return (paragraph->getStateFlags() & kBothWays) == kBothWays;
}

// The numbers may come in any order or repeat; one past the last line matches nothing, and a count
// of 0 takes every hilite away.
void KrField::setHilitedLines(const uint32_t *numbers, uint32_t count, bool set_goal) {
  if (!isListField()) return;
  KrParagraph *first = getParagraphsForCard(0);
  if (first == nullptr) return;
  const bool shown = isOpen() && first == m_paragraphs;
  bool any = false;
  uint32_t number = 1;
  KrParagraph *paragraph = first;
  do {
    bool wanted = false;
    for (uint32_t index = 0; index < count && !wanted; ++index) wanted = numbers[index] == number;
    paragraph->selectAll(wanted);
    if (wanted) any = true;
    if (count != 0 && numbers[0] == number && shown) {
      m_focused_paragraph = paragraph;
      m_focused_y = paragraphTop(paragraph);
    }
    paragraph = paragraph->next();
    ++number;
  } while (paragraph != first);
  if (!shown) return;
  m_first_selected = m_last_selected = nullptr;
  redrawRect(getTextRect());
  if (!any) return;
  const int32_t goal = KrGoalX;
  KrObjectHandle self(this);
  placeCursor(true, set_goal);
  // The handle is tested first because the field's members may be read only if it outlived
  // placeCursor.
  if (self.isValid() && !(KrCursorField.getObject() == this && KrCursorShown)) KrGoalX = goal;
}

void KrField::getHilitedLines(std::vector<uint32_t> &x_numbers) {
  if (!isListField() || !isOpen() || m_paragraphs == nullptr) return;
  uint32_t number = 1;
  KrParagraph *paragraph = m_paragraphs;
  do {
    if (isHilited(paragraph)) x_numbers.push_back(number);
    paragraph = paragraph->next();
    ++number;
  } while (paragraph != m_paragraphs);
}

uint32_t KrField::getFirstHilitedLine() {
  KrParagraph *first = getParagraphsForCard(0);
  if (first == nullptr) return 0;
  uint32_t number = 1;
  for (KrParagraph *paragraph = first; !isHilited(paragraph); ++number) {
    paragraph = paragraph->next();
    if (paragraph == first) break;
  }
  return number;
}

uint32_t KrField::clearHilites() {
  KrParagraph *first = getParagraphsForCard(0);
  if (first == nullptr) return 0;
  uint32_t count = 0;
  KrParagraph *paragraph = first;
  do {
    if (isHilited(paragraph)) {
      paragraph->selectAll(false);
      ++count;
    }
    paragraph = paragraph->next();
  } while (paragraph != first);
  return count;
}

void KrField::autoArmHilite(int32_t x, int32_t y) {
  if (m_paragraphs == nullptr || !KrRectContainsPoint(getTextRect(), int16_t(x), int16_t(y))) return;
  int32_t armed_top;
  KrParagraph *armed = paragraphAtPoint(y, armed_top);
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  // The top is summed along the walk, so a line that loses its hilite redraws just its own band.
  int32_t top = paragraphTop(m_paragraphs);
  KrParagraph *paragraph = m_paragraphs;
  do {
    if (paragraph != armed && isHilited(paragraph)) {
      paragraph->selectAll(false);
      redrawRect(paragraphBand(paragraph, top));
    }
    top += paragraph->getHeight(settings, m_fixed_height);
    paragraph = paragraph->next();
  } while (paragraph != m_paragraphs);
  if (!isHilited(armed)) {
    armed->selectAll(true);
    redrawRect(paragraphBand(armed, armed_top));
  }
  m_focused_paragraph = armed;
  m_focused_y = armed_top;
}
