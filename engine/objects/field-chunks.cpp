// Where things are in a field's text, as scripts ask about them: a window
// point located in the paragraphs, ranges of the text described as chunks
// ("char 3 to 5 of field 1", "line 2 to 3 of field 1") and as window
// positions, and the answers for the last press, the pointer, the found
// text and the selection. Ranges inside the field count UTF-16 code units;
// character numbers in a description count grapheme clusters.
#include <algorithm>

#include "engine/objects/block.h"
#include "engine/objects/field-text-forms.h"
#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/stack.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "foundation/error.h"
#include "foundation/string-index.h"
#include "foundation/string.h"

namespace {

// Each query first becomes a start and end in code units counted over the whole ring of
// paragraphs, and the describe methods turn that range into words or a window position. Point
// queries go through paragraphAtPoint, which finds a paragraph and the index at which it starts,
// then take its whole line or ask hitTest for a part of it. Ranges are zero-based with an
// exclusive end. A query with nothing to report gives the empty string and still succeeds. Point
// and link lookups need m_paragraphs, while char and line descriptions can fall back on
// getParagraphsForCard.
int32_t SpanOf(KrParagraph *paragraph) { return KrFieldParagraphSpan(paragraph, false); }

// Having nothing to report counts as an answer, not a failure, hence the true. The string is
// retained because the caller receives a reference of its own.
bool Empty(__KrString *&r_string) {
  r_string = KrValueRetain(kKrEmptyString);
  return true;
}

// The characters of the first count code units of the paragraph's text.
int32_t CharactersOf(const KrParagraph *paragraph, int32_t count) {
  __KrString *text = paragraph->getText();
  if (text == nullptr || count <= 0) return 0;
  KrRange characters = {0, 0};
  // An "e", a combining accent and an "x" are three code units but two characters. If the mapping
  // fails, each code unit counts as one character, and the error is reset so that it does not
  // linger after a query that still gives an answer.
  if (!KrStringUnmapGraphemeIndices(text, {0, uint32_t(count)}, characters)) {
    KrErrorReset();
    return count;
  }
  return int32_t(characters.length);
}

}  // namespace

const char *KrField::chunkFieldWord() {
  KrObject *parent = getParent();
  KrStack *stack = getStack();
  // Only a field directly on a card, in a stack with HC addressing, is called "card field"; a
  // field inside a group there is still a plain "field".
  const bool card_form =
      parent != nullptr && parent->getType() == kKrObjectTypeCard && stack != nullptr && stack->isHCAddressing();
  return card_form ? "card field" : "field";
}

uint32_t KrField::chunkFieldNumber() {
  uint32_t number = 0;
  getNumber(0, number);
  return number;
}

// The fallback lets char and line ranges be described while m_paragraphs is null.
KrParagraph *KrField::chunkParagraphs() { return m_paragraphs != nullptr ? m_paragraphs : getParagraphsForCard(0); }

int32_t KrField::characterIndexOf(int32_t index) { return KrFieldCharacterIndex(chunkParagraphs(), index); }

// Walks the ring, trading whole paragraphs' code units for their characters, then maps the
// remainder inside the paragraph that holds the index. With a first paragraph of span 3 and 3
// characters, index 4 becomes 3 plus the characters in the first code unit of the second
// paragraph. With no paragraphs the index comes back unchanged.
int32_t KrFieldCharacterIndex(KrParagraph *first, int32_t index) {
  if (first == nullptr) return index;
  int32_t characters = 0;
  KrParagraph *paragraph = first;
  for (;;) {
    const int32_t span = SpanOf(paragraph);
    // The last paragraph takes whatever index is left, so the walk ends even for an index past the
    // text. The count is clamped to the paragraph's length, and anything beyond that adds a single
    // character, the separator.
    if (index < span || paragraph->next() == first)
      return characters + CharactersOf(paragraph, std::min(index, paragraph->getLength())) +
             (index > paragraph->getLength() ? 1 : 0);
    // The two spans differ in unit: characters are added to the result, while code units are taken
    // off the index.
    characters += KrFieldParagraphSpan(paragraph, true);
    index -= span;
    paragraph = paragraph->next();
  }
}

bool KrField::describeCodeUnitRange(int32_t start, int32_t end, __KrString *&r_string) {
  return describeCharRange(characterIndexOf(start), characterIndexOf(end), r_string);
}

// Takes characters, not code units. Only the start is raised by one, because the exclusive end
// already equals the number of the last character: 2 and 5 give "char 3 to 5". An empty range at 2
// gives "char 3 to 2", an insertion point before the third character.
bool KrField::describeCharRange(int32_t start, int32_t end, __KrString *&r_string) {
  return KrStringFormat(r_string, "char %d to %d of %s %u", int(start + 1), int(end), chunkFieldWord(),
                        unsigned(chunkFieldNumber()));
}

bool KrField::describeLineRange(int32_t start, int32_t end, __KrString *&r_string) {
  KrParagraph *first = chunkParagraphs();
  if (first == nullptr) return Empty(r_string);
  KrParagraph *paragraph = first;
  int32_t line = 1;
  int32_t sum = SpanOf(paragraph);
  // The sum is the index just past the current paragraph. A start equal to it belongs to the next
  // line, hence "<=" here, while an exclusive end equal to it still belongs to this line, hence
  // "<" in the second loop.
  while (sum <= start && paragraph->next() != first) {
    paragraph = paragraph->next();
    sum += SpanOf(paragraph);
    ++line;
  }
  const int32_t first_line = line;
  while (sum < end && paragraph->next() != first) {
    paragraph = paragraph->next();
    sum += SpanOf(paragraph);
    ++line;
  }
  const char *word = chunkFieldWord();
  const unsigned number = chunkFieldNumber();
  if (line == first_line) return KrStringFormat(r_string, "line %d of %s %u", int(first_line), word, number);
  return KrStringFormat(r_string, "line %d to %d of %s %u", int(first_line), int(line), word, number);
}

bool KrField::describeLocation(int32_t index, __KrString *&r_string) {
  if (!isOpen() || m_paragraphs == nullptr) return Empty(r_string);
  // KrFieldIndexToParagraph rewrites both indices relative to the paragraph it returns. Only the
  // first is wanted here, so the second is a throwaway copy.
  int32_t offset = index, ignored = index;
  KrParagraph *paragraph = KrFieldIndexToParagraph(this, m_paragraphs, offset, ignored);
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  int32_t x = 0, y = 0;
  paragraph->getPositionOfIndex(settings, offset, m_fixed_height, x, y);
  return KrStringFormat(r_string, "%d,%d", int(x + getTextLeft()), int(y + paragraphTop(paragraph) + getTextTop()));
}

// Starts at the top paragraph when there is one, so long text above it need not be measured. r_x
// and r_y come back relative to the text's left edge and the paragraph's top. On null the out
// values are untouched, so callers set them beforehand.
KrParagraph *KrField::paragraphAtPoint(KrPoint point, int32_t &r_index, int32_t &r_x, int32_t &r_y, bool &r_below) {
  KrParagraph *first = m_paragraphs;
  if (first == nullptr) return nullptr;
  KrParagraph *paragraph = m_top_paragraph != nullptr ? m_top_paragraph : first;
  const int32_t top = paragraphTop(paragraph);
  r_index = 0;
  // The paragraphs skipped above the starting one still count towards the index.
  for (KrParagraph *walk = first; walk != paragraph; walk = walk->next()) r_index += SpanOf(walk);
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  r_x = point.x - getTextLeft();
  r_y = point.y - getTextTop() - top;
  int32_t height = paragraph->getHeight(settings, m_fixed_height);
  // With heights of 20, a point 45 below the first top passes two paragraphs and ends 5 into the
  // third. The last paragraph is never passed, so only there can r_y still reach the height, which
  // is what r_below reports.
  while (r_y >= height && paragraph->next() != first) {
    r_y -= height;
    r_index += SpanOf(paragraph);
    paragraph = paragraph->next();
    height = paragraph->getHeight(settings, m_fixed_height);
  }
  r_below = r_y >= height;
  return paragraph;
}

// The separator is counted only between paragraphs: never after the last one, and never in a list,
// where a line stands for its text alone.
int32_t KrField::lineRangeEnd(KrParagraph *paragraph, int32_t index, bool include_separator) {
  const bool separator = include_separator && !getFlag(kKrFieldFlagListBehavior) && paragraph->next() != m_paragraphs;
  return index + paragraph->getLength() + (separator ? 1 : 0);
}

// Returns false with an empty range when there are no paragraphs, or when the point is below the
// text and inside_only is set. Without inside_only, such a point is resolved in the last
// paragraph.
bool KrField::locatePoint(KrPoint point, bool whole_line, bool link_run, bool inside_only, bool include_separator,
                          int32_t &r_start, int32_t &r_end) {
  r_start = r_end = 0;
  int32_t index = 0, x = 0, y = 0;
  bool below = false;
  KrParagraph *paragraph = paragraphAtPoint(point, index, x, y, below);
  if (paragraph == nullptr || (inside_only && below)) return false;
  // A list is picked by whole lines, so a link query there gives the line. This also succeeds for
  // an empty line, whereas hitTest reports an empty range as a miss.
  if (whole_line || (link_run && getFlag(kKrFieldFlagListBehavior))) {
    r_start = index;
    r_end = lineRangeEnd(paragraph, index, include_separator);
    return true;
  }
  return hitTest(paragraph, index, x, y, link_run, inside_only, r_start, r_end);
}

// The paragraph answers in its own offsets, and index, the place where it starts, turns them into
// field offsets. The range is filled in even when the result is false.
bool KrField::hitTest(KrParagraph *paragraph, int32_t index, int32_t x, int32_t y, bool word_mode, bool inside_only,
                      int32_t &r_start, int32_t &r_end) {
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  int32_t start = 0, end = 0;
  paragraph->locateAtPoint(settings, x, y, m_fixed_height, start, end, word_mode, inside_only);
  r_start = index + start;
  r_end = index + end;
  return start != end;
}

KrPoint KrField::chunkPoint(bool click) { return click ? KrPoint{KrFieldClickX, KrFieldClickY} : KrPoint{KrMouseX, KrMouseY}; }

bool KrField::locateAtMouse(bool whole_line, bool link_run, bool click, bool inside_only, bool include_separator,
                            int32_t &r_start, int32_t &r_end) {
  return locatePoint(chunkPoint(click), whole_line, link_run, inside_only, include_separator, r_start, r_end);
}

// The test for below comes first because hitTest is called without inside_only and could otherwise
// match text in the last paragraph.
bool KrField::characterAtPoint(bool click, int32_t &r_start, int32_t &r_end) {
  int32_t index = 0, x = 0, y = 0;
  bool below = false;
  KrParagraph *paragraph = paragraphAtPoint(chunkPoint(click), index, x, y, below);
  return paragraph != nullptr && !below && hitTest(paragraph, index, x, y, false, false, r_start, r_end);
}

bool KrField::getCharAtPoint(bool click, __KrString *&r_text) {
  int32_t start = 0, end = 0;
  if (!characterAtPoint(click, start, end)) return Empty(r_text);
  return getTextOfRange(start, end, r_text);
}

bool KrField::getCharChunkAtPoint(bool click, __KrString *&r_chunk) {
  int32_t start = 0, end = 0;
  if (!characterAtPoint(click, start, end)) return Empty(r_chunk);
  return describeCodeUnitRange(start, end, r_chunk);
}

bool KrField::getChunkAtPoint(bool click, __KrString *&r_chunk) {
  int32_t start = 0, end = 0;
  if (!locateAtMouse(false, true, click, true, true, start, end)) return Empty(r_chunk);
  return describeCodeUnitRange(start, end, r_chunk);
}

bool KrField::getTextAtPoint(bool click, __KrString *&r_text) {
  int32_t start = 0, end = 0;
  if (!locateAtMouse(false, true, click, true, true, start, end)) return Empty(r_text);
  return getTextOfRange(start, end, r_text);
}

bool KrField::getLineAtPoint(bool click, __KrString *&r_line) {
  int32_t index = 0, x = 0, y = 0;
  bool below = false;
  KrParagraph *paragraph = paragraphAtPoint(chunkPoint(click), index, x, y, below);
  if (paragraph == nullptr || below) return Empty(r_line);
  return describeLineRange(index, lineRangeEnd(paragraph, index, true), r_line);
}

// Widens a range to the whole run of link blocks around its start, within one paragraph, and gives
// the run's window rectangle. On false both block pointers are null and the range is as the caller
// passed it.
bool KrField::getLinkBlocksAt(int32_t &x_start, int32_t &x_end, KrRectangle &r_rectangle, KrBlock *&r_first,
                              KrBlock *&r_last) {
  r_first = r_last = nullptr;
  if (m_paragraphs == nullptr) return false;
  int32_t start = x_start, end = x_end;
  KrParagraph *paragraph = KrFieldIndexToParagraph(this, m_paragraphs, start, end);
  // The block the range starts in (not the one before it), and a link is
  // link-styled text, with or without its own link text.
  KrBlock *block = paragraph->blockForInsertion(start, false, false);
  uint16_t style = 0;
  if (block == nullptr || !block->getFontStyle(style) || (style & kKrTextStyleLink) == 0) return false;
  paragraph->findLinkRun(block, r_first, r_last);
  // The paragraph's own start in the field: if x_start is 12 and start has become 5, the paragraph
  // begins at 7, and a run from 3 to 9 becomes 10 to 16.
  const int32_t index = x_start - start;
  int32_t run_start = r_first->getStart(), run_end = r_last->getEnd();
  x_start = index + run_start;
  x_end = index + run_end;
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  int32_t left = 0, right = 0, x = 0, top = 0;
  paragraph->getRangeExtent(settings, run_start, run_end, left, right);
  paragraph->getPositionOfIndex(settings, r_first->getStart(), m_fixed_height, x, top);
  // The top is taken at the run's first index and the bottom at its last, so a run that wraps is
  // covered over its full height.
  const int32_t bottom = paragraph->getBottomOfIndex(settings, r_last->getEnd(), m_fixed_height);
  const int32_t y = paragraphTop(paragraph) + getTextTop() + top;
  r_rectangle = {int16_t(getTextLeft() + left), int16_t(y), uint16_t(std::max(right - left, 0)),
                 uint16_t(std::max(bottom - top, 0))};
  return true;
}

bool KrField::getFoundChunk(__KrString *&r_chunk) {
  int32_t start = 0, end = 0;
  if (!getFoundRange(false, false, start, end)) return Empty(r_chunk);
  return describeCodeUnitRange(start, end, r_chunk);
}

bool KrField::getFoundLine(__KrString *&r_line) {
  int32_t start = 0, end = 0;
  if (!getFoundRange(false, false, start, end)) return Empty(r_line);
  return describeLineRange(start, end, r_line);
}

bool KrField::getFoundLoc(__KrString *&r_location) {
  int32_t start = 0, end = 0;
  if (!getFoundRange(false, false, start, end)) return Empty(r_location);
  return describeLocation(start, r_location);
}

bool KrField::getFoundText(__KrString *&r_text) {
  int32_t start = 0, end = 0;
  if (!getFoundRange(false, false, start, end)) return Empty(r_text);
  return getTextOfRange(start, end, r_text);
}

bool KrField::getSelectedChunk(__KrString *&r_chunk) {
  int32_t start = 0, end = 0;
  // The last argument asks for the range in characters, so it goes straight to describeCharRange.
  // Passing it through describeCodeUnitRange would convert it twice.
  if (!getSelectionRange(false, start, end, false, true)) return Empty(r_chunk);
  return describeCharRange(start, end, r_chunk);
}

bool KrField::getSelectedLine(__KrString *&r_line) {
  int32_t start = 0, end = 0;
  // Here the range is wanted in code units, because describeLineRange compares it with paragraph
  // spans.
  if (!getSelectionRange(false, start, end, false, false)) return Empty(r_line);
  return describeLineRange(start, end, r_line);
}

bool KrField::getSelectedLoc(__KrString *&r_location) {
  int32_t start = 0, end = 0;
  if (!getSelectionRange(false, start, end, false, false)) return Empty(r_location);
  return describeLocation(start, r_location);
}
