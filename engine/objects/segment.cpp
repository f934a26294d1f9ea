// A tab segment of a line: its content width and alignment, the visual order
// of its blocks, and fitting it into the width left on the line, which is
// where lines break.
#include <algorithm>
#include <cassert>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <optional>
#include <string>
#include <vector>

#include "engine/objects/block.h"
#include "engine/objects/font.h"
#include "engine/objects/line.h"
#include "engine/objects/paragraph.h"
#include "foundation/string.h"
#include "foundation/unicode.h"

namespace {

bool IsWhite(uint32_t codepoint) { return KrUnicodeIsWhitespace(codepoint); }

bool IsTab(const KrParagraph &paragraph, int32_t index) {
  return index >= 0 && index < paragraph.getLength() && KrStringGetCharAtIndex(paragraph.getText(), uint32_t(index)) == 0x09;
}

// What fitting a block gives: whether the last piece that fitted reached
// the block's end, the index of the last break opportunity taken, and
// whether anything fitted at all. When the pieces taken all end before a
// space, their chunks are those of the block's text up to any later index,
// so [start, taken_end) measures taken_width, to which the chunks after it
// add, in the order the block's own measuring sums them. (A piece that
// breaks before a space ends in a unit that is not white space, so its
// measuring left no tab or line break out.) Otherwise taken_end is below 0.
struct BlockFit {
  bool reached_end = false;
  int32_t index = 0;
  bool fitted = false;
  int32_t taken_end = -1;
  float taken_width = 0;
};

// The code point after the block's end for the break rule: the next
// block's first, U+FFFE for an empty one; none at the paragraph's end.
bool CodepointAfter(KrBlock &block, uint32_t &r_codepoint) {
  KrParagraph &paragraph = *block.getParagraph();
  if (block.getEnd() >= paragraph.getLength()) return false;
  KrBlock *next = block.next();
  r_codepoint = next->getSize() == 0 ? 0xFFFE : paragraph.codepointAt(block.getEnd());
  return true;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Units read past a block's last one by the scan below, which the buffer
// of a block's units holds beyond them.
constexpr uint32_t kScanPadding = 16;

// The first unit of [unit, last) outside '!' to '~' and DEL, or last:
// sixteen units at a time, reading up to kScanPadding units past last, so
// that a word of fewer letters takes one step, where a loop over its
// letters, or one of eight at a time, would mispredict its end at about
// every word. None of the units skipped is white space or outside ASCII, so
// the scan for the word's end goes on from there.
const char16_t *SkipPrintableAscii(const char16_t *unit, const char16_t *last) {
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi16(0x21), span = _mm_set1_epi16(0x7F - 0x21);
  for (;; unit += 16) {
    // Zero exactly where a unit lies in the range, its distance from the
    // range's start being at most the span.
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(unit));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(unit + 8));
    const __m128i inside =
        _mm_packs_epi16(_mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(low, first), span), _mm_setzero_si128()),
                        _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(high, first), span), _mm_setzero_si128()));
    // Units from last on count as outside. The count left is kept from the
    // compiler, which would otherwise branch on whether the block ends
    // within the sixteen.
    uint32_t left = uint32_t(std::min<ptrdiff_t>(last - unit, 16));
    asm("" : "+r"(left));
    const uint32_t outside = (uint32_t(_mm_movemask_epi8(inside)) ^ 0xFFFFu) | (0xFFFFu << left & 0xFFFFu);
    if (outside != 0) return unit + __builtin_ctz(outside);
  }
#else
  (void)last;
  return unit;
#endif
}

// The units of a block read once for the scan for break opportunities and
// the measuring of its pieces, with the unit after the block that a
// surrogate pair at its end may close with. A line's fit reads each block it
// fits into one buffer, which then still holds the last one for the width of
// the block cut at the break, and for the rest cut off it, which the next
// line's fit takes up first.
class BlockUnits {
 public:
  void read(KrBlock &block) {
    const int32_t end = std::min(block.getEnd() + 1, block.getParagraph()->getLength());
    const bool kept = m_kept == &block && m_kept_start == block.getStart() && m_kept_end == block.getEnd() &&
                      block.getStart() >= m_start && end == m_start + int32_t(m_count);
    m_kept = nullptr;
    if (kept) return;
    m_start = block.getStart();
    m_count = uint32_t(std::max(end - m_start, 0));
    m_buffer.resize(m_count + kScanPadding);
    KrStringGetChars(block.getParagraph()->getText(), {uint32_t(m_start), m_count}, m_buffer.data());
    m_units = m_buffer.data();
  }
  // Keeps the units read for the rest of a block split at a line end, for
  // the next read only: the text does not change within a layout, and the
  // next line's fit reads that rest first. Null forgets it.
  void keepFor(const KrBlock *rest) {
    m_kept = rest;
    if (rest == nullptr) return;
    m_kept_start = rest->getStart();
    m_kept_end = rest->getEnd();
  }
  // The measurer of the block read, made by its fit, which the width of
  // the block cut at the break measures through too.
  const KrFontUnitMeasurer &measureWith(const KrBlock &block) {
    m_measurer.emplace(block.getMeasurer(block.getMeasuringTransform()));
    m_measured = &block;
    return *m_measurer;
  }
  const KrFontUnitMeasurer &measurer(const KrBlock &block) const {
    assert(m_measured == &block && m_measurer.has_value());
    (void)block;
    return *m_measurer;
  }
  const char16_t *at(int32_t index) const { return m_units + (index - m_start); }
  // Whether the units read run over [start, end) of the paragraph's text.
  bool holds(int32_t start, int32_t end) const { return start >= m_start && end <= m_start + int32_t(m_count); }
  // As the paragraph's codepointAt and nextCodepoint, for an index in the block.
  uint32_t codepointAt(int32_t index) const {
    const uint32_t i = uint32_t(index - m_start), unit = m_units[i];
    if (IsHighSurrogate(char16_t(unit)) && i + 1 < m_count) {
      const uint32_t low = m_units[i + 1];
      if (low >= 0xDC00 && low <= 0xDFFF) return 0x10000 + ((unit & 0x3FF) << 10) + (low & 0x3FF);
    }
    return unit;
  }
  int32_t nextCodepoint(int32_t index) const { return index + (IsHighSurrogate(*at(index)) ? 2 : 1); }

 private:
  std::u16string m_buffer;
  const KrBlock *m_kept = nullptr;
  int32_t m_kept_start = 0, m_kept_end = 0;
  int32_t m_start = 0;
  uint32_t m_count = 0;
  const char16_t *m_units = nullptr;
  std::optional<KrFontUnitMeasurer> m_measurer;
  const KrBlock *m_measured = nullptr;
};

// Cuts the block into pieces that end at break opportunities and takes
// them while they fit; the first piece is taken whatever its width, so a
// word wider than the line overflows it.
BlockFit FitBlock(KrBlock &block, float available, bool after_tab, BlockUnits &x_units) {
  KrParagraph &paragraph = *block.getParagraph();
  BlockFit result;
  result.index = block.getStart();
  if (block.getSize() == 0) {
    result.fitted = &block == paragraph.getLastBlock();
    result.reached_end = true;
    return result;
  }
  if (block.getAttributes() != nullptr && block.getAttributes()->image != nullptr) {
    result.index = block.getEnd();
    result.fitted = result.reached_end = available >= block.getWidth(false);
    return result;
  }
  const int32_t end = block.getEnd();
  x_units.read(block);
  const BlockUnits &units = x_units;
  const KrFontUnitMeasurer &measurer = x_units.measureWith(block);
  // The block's own width, from the chunks of its pieces: a piece ending
  // before a space ends where the block's chunk does (chunks run from one
  // space to the next), and then the pieces' chunks are the block's.
  float run = 0;
  bool run_is_block = true;
  float sum = 0;
  int32_t at = block.getStart();
  if (after_tab && available >= 0) {
    // An empty piece that may break right after the tab.
    result.fitted = true;
    if (available == 0) return result;
  }
  while (at < end) {
    int32_t piece_end = at;
    bool at_break = false;
    // A piece of ASCII units that is a word after white space of one unit
    // at most, or a word alone, needs no cutting into chunks to be measured,
    // and ending in a unit that is not white space it has no break or tab
    // at its end to leave out.
    bool one_word = false;
    uint32_t previous = units.codepointAt(piece_end);
    for (;;) {
      // Between two ASCII units the next code point is the next unit, and
      // the break rule needs no tables: after white space none comes before
      // the next unit that is not, and then none before the next white
      // space, where one does.
      if (previous < 0x80) {
        const char16_t *const from = units.at(piece_end + 1), *last = units.at(end);
        const char16_t *unit = from;
        if (KrTextIsAsciiBreakSpace(previous))
          while (unit < last && *unit < 0x80 && KrTextIsAsciiBreakSpace(*unit)) ++unit;
        const bool white_run = unit > from;
        unit = SkipPrintableAscii(unit, last);
        while (unit < last && *unit < 0x80 && !KrTextIsAsciiBreakSpace(*unit)) ++unit;
        if (unit > from) previous = unit[-1];
        const bool whole_piece = piece_end == at;
        piece_end = int32_t(end - (last - unit)) - 1;
        if (unit < last && *unit < 0x80) {
          piece_end += 1;
          at_break = true;
          one_word = whole_piece && !white_run;
          break;
        }
        // So is such a word that runs to the block's end.
        one_word = unit == last && unit > from && whole_piece && !white_run;
      }
      piece_end = std::min(units.nextCodepoint(piece_end), end);
      uint32_t next;
      if (piece_end == end) {
        at_break = !CodepointAfter(block, next) || KrTextCanBreakBetween(previous, next);
        break;
      }
      next = units.codepointAt(piece_end);
      if (KrTextCanBreakBetween(previous, next)) {
        at_break = true;
        break;
      }
      previous = next;
    }
    const uint32_t piece_length = uint32_t(piece_end - at);
    const float total = sum + (one_word ? measurer.measureWord(units.at(at), piece_length, &run)
                                        : block.measureUnits(measurer, units.at(at), piece_length, &run));
    // Both tests without a branch on each part: the unit at the block's end
    // is in the units read, and a piece that ends before a space is as
    // common as one that runs on.
    run_is_block &= (piece_end >= end) | (*units.at(piece_end) == u' ');
    if (result.fitted & (total > available)) break;
    result.taken_end = run_is_block ? piece_end : -1;
    result.taken_width = run;
    sum = total;
    at = piece_end;
    if (at_break) result.index = piece_end;
    if (sum <= available) {
      result.fitted = true;
      result.reached_end = piece_end == end;
    }
    if (sum >= available) break;
  }
  // The white space after the break: most often a single space, stepped
  // over without a branch on whether the break fell at the block's end, and
  // then a unit that is not white space. The unit at the end is in the
  // units read.
  result.index += int32_t((result.index < end) & (*units.at(result.index) == u' '));
  while (result.index < end && IsWhite(units.codepointAt(result.index)))
    result.index = std::min(units.nextCodepoint(result.index), end);
  if (result.reached_end && run_is_block) block.setWidth(run);
  if (result.taken_end == end || (result.taken_end >= 0 && *units.at(result.taken_end) != u' ')) result.taken_end = -1;
  return result;
}

// The width of a block cut back to end at or after the pieces its fit took:
// theirs, and the chunks of what follows them (the white space after the
// break), measured on from it in the units the fit read.
void SetCutWidth(KrBlock &block, const BlockFit &fit, const BlockUnits &units) {
  const int32_t end = block.getEnd();
  if (fit.taken_end < block.getStart() || fit.taken_end > end) return;
  assert(units.holds(fit.taken_end, end));
  float width = fit.taken_width;
  block.measureUnits(units.measurer(block), units.at(fit.taken_end), uint32_t(end - fit.taken_end), &width);
  block.setWidth(width);
}

}  // namespace

void KrSegment::setBlocks(KrBlock *first, KrBlock *last) {
  m_first_block = first;
  m_last_block = last;
  for (KrBlock *block = first;; block = block->next()) {
    block->setSegment(this);
    if (block == last) break;
  }
}

float KrSegment::getContentWidth() {
  if (m_content_width != 0) return m_content_width;
  float width = 0;
  for (KrBlock *block = m_first_block;; block = block->next()) {
    width += block->getWidth(false);
    if (block == m_last_block) break;
  }
  m_content_width = width;
  return width;
}

float KrSegment::getContentLeft() {
  const float w = getContentWidth(), p = m_padding;
  const bool grid = m_padding != 0;
  switch (m_alignment) {
    case kKrSegmentAlignCenter: {
      const float left = float(m_left) + (float(m_right - m_left) - w) / 2;
      return grid ? std::max(left, float(m_left) + p) : left;
    }
    case kKrSegmentAlignRight: {
      if (!grid) return float(m_right) - w;
      return std::max(float(m_right) - p - w, float(m_left) + p);
    }
    default:
      return float(m_left) + p;
  }
}

float KrSegment::getContentRight() {
  const float w = getContentWidth(), p = m_padding;
  const bool grid = m_padding != 0;
  switch (m_alignment) {
    case kKrSegmentAlignCenter: {
      const float right = float(m_right) - (float(m_right - m_left) - w) / 2;
      return grid ? std::min(right, float(m_right) - p) : right;
    }
    case kKrSegmentAlignRight:
      return grid ? float(m_right) - p : float(m_right);
    default: {
      const float right = float(m_left) + p + w;
      return grid ? std::min(right, float(m_right) - p) : right;
    }
  }
}

bool KrSegment::endsWithTab() const {
  return m_last_block->getSize() > 0 && IsTab(*m_last_block->getParagraph(), m_last_block->getEnd() - 1);
}

void KrSegment::orderVisually() {
  // Rule L2 of the bidirectional algorithm at block granularity: from the
  // highest level down to the lowest odd one, every run at or above the
  // level is reversed.
  static thread_local std::vector<KrBlock *> order;
  order.clear();
  uint8_t highest = 0, lowest = 255;
  for (KrBlock *block = m_first_block;; block = block->next()) {
    order.push_back(block);
    highest = std::max(highest, block->getBidiLevel());
    lowest = std::min(lowest, block->getBidiLevel());
    if (block == m_last_block) break;
  }
  const uint8_t lowest_odd = (lowest & 1) != 0 ? lowest : uint8_t(lowest + 1);
  for (int32_t level = highest; level >= lowest_odd; --level) {
    for (size_t i = 0; i < order.size();) {
      if (order[i]->getBidiLevel() < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < order.size() && order[j]->getBidiLevel() >= level) ++j;
      std::reverse(order.begin() + ptrdiff_t(i), order.begin() + ptrdiff_t(j));
      i = j;
    }
  }
  float origin = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    KrBlock *block = order[i];
    const float width = block->getWidth(false);
    block->setOrigin(origin);
    block->setVisualIndex(uint16_t(i));
    m_line->accumulateMetrics(*block);
    origin += width;
  }
  m_first_visual_block = order.front();
  m_last_visual_block = order.back();
}

KrLine *KrSegment::fit(int32_t width) {
  KrParagraph &paragraph = *m_first_block->getParagraph();
  const float available = float(width);
  const bool first_of_line = this == m_line->getFirstSegment();
  KrBlock *chosen = nullptr;
  int32_t at = 0;
  float reached = 0;
  KrBlock *last_fitted = nullptr;
  BlockFit last_fit;
  static thread_local BlockUnits units;
  for (KrBlock *block = m_first_block;; block = block->next()) {
    block->clearWidth();
    const bool after_tab = block == m_first_block && !first_of_line && IsTab(paragraph, block->getStart() - 1);
    const BlockFit result = FitBlock(*block, std::max(available - reached, 0.0f), after_tab, units);
    last_fitted = block;
    last_fit = result;
    if (result.reached_end) {
      if (result.index > block->getStart() || (block->getSize() == 0 && result.fitted)) {
        chosen = block;
        at = result.index;
      }
    } else if (result.index > block->getStart()) {
      if (result.fitted || chosen == nullptr) {
        chosen = block;
        at = result.index;
      }
      break;
    } else if (chosen != nullptr) {
      break;
    }
    reached += block->getWidth(false);
    if (block == m_last_block) break;
  }
  units.keepFor(nullptr);
  if (chosen == nullptr) {
    chosen = m_last_block;
    at = chosen->getEnd();
  }
  // White space after the break stays on this line, across blocks too.
  for (;;) {
    while (at < chosen->getEnd() && IsWhite(paragraph.codepointAt(at)))
      at = std::min(paragraph.nextCodepoint(at), chosen->getEnd());
    if (at < chosen->getEnd() || chosen == m_last_block) break;
    KrBlock *next = chosen->next();
    while (next != m_last_block && next->getSize() == 0) next = next->next();
    if (next->getSize() == 0 || !IsWhite(paragraph.codepointAt(next->getStart()))) break;
    chosen = next;
    at = next->getStart();
  }
  // A vertical tab before the break forces the break right after it. The
  // blocks are searched only when the line's text holds one before the
  // chosen block's end.
  bool forced = false;
  const int32_t vertical_tab = m_line->getNextVerticalTab();
  const bool search = vertical_tab < 0 || vertical_tab < chosen->getEnd();
  for (KrBlock *block = m_first_block; search; block = block->next()) {
    int32_t soft = -1;
    block->findSoftBreak(soft);
    if (soft > 0) {
      if (at >= soft) {
        chosen = block;
        at = soft;
        forced = true;
      }
      break;
    }
    if (block == chosen) break;
  }
  KrBlock *line_last = m_line->getLastBlock();
  KrSegment *line_last_segment = m_line->getLastSegment();
  bool split = false;
  if ((at > chosen->getStart() && at < chosen->getEnd()) || (forced && at == chosen->getEnd())) {
    KrBlock *rest = chosen->splitAt(at);
    if (chosen == last_fitted) {
      SetCutWidth(*chosen, last_fit, units);
      units.keepFor(rest);
    }
    if (chosen == m_last_block) m_last_block = rest;
    if (chosen == line_last) line_last = rest;
    rest->setSegment(this);
    split = true;
  }
  KrSegment *rest_segment;
  KrSegment *kept_last = this;
  if (!split && chosen == m_last_block) {
    // All of it fits; unless it overflows after a tab, and then the whole
    // segment starts the next line.
    KrSegment *before = first_of_line ? nullptr : previous();
    if (before == nullptr || !before->endsWithTab() || getContentWidth() <= available) return nullptr;
    rest_segment = this;
    kept_last = before;
  } else {
    rest_segment = new KrSegment(m_line, m_padding);
    rest_segment->setAlignment(m_alignment);
    rest_segment->setBlocks(chosen->next(), m_last_block);
    rest_segment->insertBefore(nextNode());
    if (line_last_segment == this) line_last_segment = rest_segment;
    m_last_block = chosen;
    clearContentWidth();
  }
  // The new line takes the segments and blocks from the rest on; this line
  // keeps what comes before.
  KrLine *kept = m_line;
  KrLine *line = new KrLine(&paragraph);
  line->setBlocks(rest_segment->getFirstBlock(), line_last);
  // The vertical tab found for this line is the next line's too when it
  // comes at or after the next line's start.
  const int32_t vertical_tab_after = kept->getNextVerticalTab();
  line->setNextVerticalTab(vertical_tab_after >= rest_segment->getFirstBlock()->getStart() ? vertical_tab_after : -1);
  line->setSegments(rest_segment, line_last_segment);
  for (KrSegment *segment = rest_segment;; segment = segment->next()) {
    segment->setLine(line);
    if (segment == line_last_segment) break;
  }
  kept->setBlocks(kept->getFirstBlock(), kept_last->getLastBlock());
  kept->setSegments(kept->getFirstSegment(), kept_last);
  return line;
}
