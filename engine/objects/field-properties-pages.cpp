// How much room a field's text takes: the rectangle it would need to show
// without scrolling, and the text cut into pages of the view's height, as
// heights and as ranges of characters.
#include "engine/objects/field-properties.h"
#include "engine/objects/line.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/scrollbar.h"

// The wrapped text needs no room for a vertical scrollbar beside it.
int32_t KrField::getFormattedWidth() const {
  if (!isOpen()) return 0;
  const int32_t scrollbar = hasVScrollbar() && !getFlag(kKrFieldFlagDontWrap) ? getVScrollbarWidth() : 0;
  return m_left_margin + m_right_margin + m_text_width + getRectangle().width - getContentWidth() - scrollbar;
}

// The 12 is the slack the vertical scroll leaves below the text.
int32_t KrField::getFormattedHeight() const {
  if (!isOpen()) return 0;
  return m_top_margin + m_bottom_margin + int32_t(m_text_height) + getRectangle().height - getContentHeight() - 12;
}

namespace {

int32_t LineLength(const KrLine *line) {
  int32_t start, length;
  line->getRange(start, length);
  return length;
}

// One walk of the shown paragraphs fitting their lines into pages of the
// view height, as the paragraphs stack them: a paragraph's top inset, its
// lines, and its bottom inset once all its lines are in. A line that does
// not fit closes the page and opens the next; on an empty page it never
// fits, and the rest of its paragraph is left out (on_skip). on_close hears
// of each page closed with the room left on it, on_line of each line
// placed and on_end of each paragraph ended.
struct PageWalk {
  virtual void on_close(int32_t room) = 0;
  virtual void on_skip(KrParagraph *paragraph) = 0;
  virtual void on_line(const KrLine *line) = 0;
  virtual void on_end() = 0;
  virtual ~PageWalk() = default;
};

// The room left on the last page.
int32_t Walk(KrField *field, PageWalk &walk) {
  const int32_t page = field->getContentHeight();
  KrParagraph *first = field->getParagraphs();
  int32_t room = page;
  if (first == nullptr) return room;
  KrParagraphFieldSettings settings;
  field->getParagraphSettings(settings);
  const int32_t fixed = field->getFixedLineHeight();
  KrParagraph *paragraph = first;
  do {
    KrLine *const lines = paragraph->getLines();
    if (paragraph->getHidden()) {
      paragraph = paragraph->next();
      continue;
    }
    room -= paragraph->getTopInset(settings);
    bool skipped = false;
    KrLine *line = lines;
    while (line != nullptr) {
      const int32_t height = fixed != 0 ? fixed : line->getHeight();
      if (room >= height) {
        room -= height;
        walk.on_line(line);
        line = line->next() != lines ? line->next() : nullptr;
      } else if (room == page) {
        walk.on_skip(paragraph);
        skipped = true;
        break;
      } else {
        walk.on_close(room);
        room = page;
      }
    }
    if (!skipped) {
      room -= paragraph->getBottomInset(settings);
      walk.on_end();
    }
    paragraph = paragraph->next();
  } while (paragraph != first);
  return room;
}

}  // namespace

void KrFieldGetPageHeights(KrField *field, std::vector<int32_t> &r_heights) {
  r_heights.clear();
  if (!field->isOpen()) return;
  struct Heights : PageWalk {
    KrField *field;
    int32_t page;
    KrParagraphFieldSettings settings;
    std::vector<int32_t> &heights;
    Heights(KrField *f, std::vector<int32_t> &h) : field(f), page(f->getContentHeight()), heights(h) {
      f->getParagraphSettings(settings);
    }
    void on_close(int32_t room) override { heights.push_back(page - room); }
    void on_skip(KrParagraph *paragraph) override {
      heights.push_back(paragraph->getHeight(settings, field->getFixedLineHeight()));
    }
    void on_line(const KrLine *) override {}
    void on_end() override {}
  } walk(field, r_heights);
  const int32_t room = Walk(field, walk);
  KrParagraph *first = field->getParagraphs();
  if (room != walk.page) r_heights.push_back(first != nullptr && first->next() == first ? walk.page : walk.page - room);
}

void KrFieldGetPageRanges(KrField *field, std::vector<KrFieldRange> &r_ranges) {
  r_ranges.clear();
  if (!field->isOpen()) return;
  struct Ranges : PageWalk {
    std::vector<KrFieldRange> &ranges;
    int32_t counted = 0;
    int32_t page_start = 1;
    explicit Ranges(std::vector<KrFieldRange> &r) : ranges(r) {}
    void on_close(int32_t) override {
      ranges.push_back({page_start, counted});
      page_start = counted + 1;
    }
    void on_skip(KrParagraph *) override {}
    void on_line(const KrLine *line) override { counted += LineLength(line); }
    // The line break after the paragraph.
    void on_end() override { counted += 1; }
  } walk(r_ranges);
  Walk(field, walk);
  if (walk.counted >= walk.page_start) r_ranges.push_back({walk.page_start, walk.counted});
}
