// The laid-out form of a paragraph: a ring of lines, each a run of
// consecutive blocks cut at its tab characters into segments. A segment
// starts at a tab stop, aligns its content within its span by the tab
// alignment and orders its blocks visually for bidirectional text.
#pragma once

#include <cstdint>

#include "engine/objects/layout-node-pool.h"
#include "engine/objects/list-node.h"

class KrBlock;
class KrDrawingContext;
class KrParagraph;
class KrSegment;
struct KrParagraphDrawing;
struct KrParagraphFieldSettings;

class KrLine : public KrListNode {
 public:
  explicit KrLine(KrParagraph *paragraph) : m_paragraph(paragraph) {}
  KrLine(const KrLine &) = delete;
  KrLine &operator=(const KrLine &) = delete;
  KR_LAYOUT_NODE_POOLED(KrLine)

  KrLine *next() const { return static_cast<KrLine *>(nextNode()); }
  KrLine *previous() const { return static_cast<KrLine *>(previousNode()); }

  KrParagraph *getParagraph() const { return m_paragraph; }
  KrBlock *getFirstBlock() const { return m_first_block; }
  KrBlock *getLastBlock() const { return m_last_block; }
  void setBlocks(KrBlock *first, KrBlock *last) {
    m_first_block = first;
    m_last_block = last;
  }
  KrSegment *getFirstSegment() const { return m_first_segment; }
  KrSegment *getLastSegment() const { return m_last_segment; }
  void setSegments(KrSegment *first, KrSegment *last) {
    m_first_segment = first;
    m_last_segment = last;
  }

  // The line's text: its first block's start and the length to its last
  // block's end.
  void getRange(int32_t &r_start, int32_t &r_length) const;
  // Ascent + descent + leading, and the width, each rounded up.
  int32_t getHeight() const;
  int32_t getWidth() const;
  float getWidthFloat() const { return m_width; }
  void setWidth(uint16_t width) { m_width = width; }
  float getAscent() const { return m_ascent; }
  float getDescent() const { return m_descent; }
  float getLeading() const { return m_leading; }
  int32_t getAlignmentOffset() const { return m_alignment_offset; }

  // The width the field repaints: the larger of the old and the new line's
  // widths, at least 1 once marked.
  float getRedrawWidth() const { return m_redraw_width; }
  void setRedrawWidth(float width) { m_redraw_width = width; }
  void markForRedraw() { m_redraw_width = m_width > 1 ? m_width : 1; }
  void mergeRedrawWidth(const KrLine &old);
  // Raises the ascent, descent and leading to the block's.
  void accumulateMetrics(const KrBlock &block);

  // The x of an index relative to the line's start. Boundary is the
  // inverse of the cursor affinity: with it an index at a block's end
  // belongs to the following block.
  float xOfIndex(int32_t index, bool boundary) const;
  // The index at an x relative to the line's start. Word asks for the
  // character under x rather than the nearest boundary; trailing takes the
  // last of several positions at the same x.
  int32_t indexAtX(float x, bool word, bool trailing) const;

  // Tab stops and alignments of the line's paragraph: the x where segment
  // tab_index starts when the one before ends its content at x, and how
  // segment tab_index aligns its content.
  uint16_t nextTabStop(const KrParagraphFieldSettings &field, uint32_t tab_index, int32_t x) const;
  uint8_t tabAlignment(const KrParagraphFieldSettings &field, uint32_t tab_index) const;

  // Cuts the line's blocks after each tab into segments, appended to the
  // paragraph's segment ring.
  void cutIntoSegments(const KrParagraphFieldSettings &field);
  // The first vertical tab of the paragraph's text at or after the line's
  // start, or the text's length when none comes there; below 0 when not
  // known, and then each block is searched.
  int32_t getNextVerticalTab() const { return m_next_vertical_tab; }
  void setNextVerticalTab(int32_t index) { m_next_vertical_tab = index; }
  // Places the segments at their tab stops; with fit, fits them into the
  // width first and answers the line made for what did not fit (null when
  // all did).
  KrLine *placeSegments(const KrParagraphFieldSettings &field, bool fit, int32_t width);

  // Drawing (engine/render/paragraph-drawing.cpp): each segment at the
  // line's x and baseline, with the selection's part.
  void draw(KrDrawingContext *context, const KrParagraphDrawing &field, float x, int32_t y, int32_t selection_start,
            int32_t selection_end);

 private:
  friend class KrSegment;
  // The segment holding the block with the x of its content, for the hit
  // test; the nearest when x lies on none.
  KrBlock *blockAtX(float x) const;

  KrParagraph *m_paragraph;
  KrBlock *m_first_block = nullptr;
  KrBlock *m_last_block = nullptr;
  KrSegment *m_first_segment = nullptr;
  KrSegment *m_last_segment = nullptr;
  float m_width = 0;
  float m_redraw_width = 0;
  float m_ascent = 0;
  float m_descent = 0;
  float m_leading = 0;
  int32_t m_alignment_offset = 0;
  int32_t m_next_vertical_tab = -1;
};

// Tab alignments of a segment's content.
enum : uint8_t {
  kKrSegmentAlignLeft = 0,
  kKrSegmentAlignCenter = 1,
  kKrSegmentAlignRight = 2,
};

class KrSegment : public KrListNode {
 public:
  // In vGrid mode a segment takes the paragraph's padding as its cell's.
  explicit KrSegment(KrLine *line, uint16_t padding = 0) : m_line(line), m_padding(padding) {}
  KrSegment(const KrSegment &) = delete;
  KrSegment &operator=(const KrSegment &) = delete;
  KR_LAYOUT_NODE_POOLED(KrSegment)

  KrSegment *next() const { return static_cast<KrSegment *>(nextNode()); }
  KrSegment *previous() const { return static_cast<KrSegment *>(previousNode()); }

  KrLine *getLine() const { return m_line; }
  void setLine(KrLine *line) { m_line = line; }
  KrBlock *getFirstBlock() const { return m_first_block; }
  KrBlock *getLastBlock() const { return m_last_block; }
  KrBlock *getFirstVisualBlock() const { return m_first_visual_block; }
  KrBlock *getLastVisualBlock() const { return m_last_visual_block; }
  // Sets the range and points every block of it at the segment.
  void setBlocks(KrBlock *first, KrBlock *last);

  // The span on the line, relative to the line's start.
  int16_t getLeft() const { return m_left; }
  int16_t getRight() const { return m_right; }
  void setSpan(int16_t left, int16_t right) {
    m_left = left;
    m_right = right;
  }
  uint16_t getPadding() const { return m_padding; }
  uint8_t getAlignment() const { return m_alignment; }
  void setAlignment(uint8_t alignment) { m_alignment = alignment; }

  // The sum of the block widths, cached.
  float getContentWidth();
  void clearContentWidth() { m_content_width = 0; }
  // Where the aligned content starts and ends on the line.
  float getContentLeft();
  float getContentRight();
  // Whether the segment's last block ends with a tab.
  bool endsWithTab() const;

  // Orders the blocks for display, gives each its origin and visual index,
  // and raises the line's metrics to theirs.
  void orderVisually();
  // Fits the segment into the width, breaking it where the line breaks;
  // answers the new line made for the rest, null when it all fits.
  KrLine *fit(int32_t width);

  // Drawing (engine/render/paragraph-drawing.cpp): the blocks at the
  // aligned content's start, and the underline of flagged runs.
  void draw(KrDrawingContext *context, const KrParagraphDrawing &field, float x, int32_t y, int32_t selection_start,
            int32_t selection_end);

 private:
  KrLine *m_line;
  KrBlock *m_first_block = nullptr;
  KrBlock *m_last_block = nullptr;
  KrBlock *m_first_visual_block = nullptr;
  KrBlock *m_last_visual_block = nullptr;
  int16_t m_left = 0;
  int16_t m_right = 0;
  float m_content_width = 0;
  uint16_t m_padding = 0;
  uint8_t m_alignment = kKrSegmentAlignLeft;
};

// Whether a line may break between the two code points (each cut to its low
// 16 bits): before a run of white space, between the characters of scripts
// written without spaces, and nowhere a punctuation mark forbids. Layout asks
// this between every two characters, so a pair of ASCII characters, where a
// break lies only before white space, is answered without a call.
bool KrTextCanBreakBetweenUnicode(uint32_t before, uint32_t after);
// The ASCII white space a break comes before: space, tab to carriage return.
inline bool KrTextIsAsciiBreakSpace(uint32_t codepoint) {
  return codepoint < 64 && ((uint64_t(1) << ' ' | uint64_t(0x1F) << '\t') >> codepoint & 1) != 0;
}
inline bool KrTextCanBreakBetween(uint32_t before, uint32_t after) {
  if (before >= 0x80 || after >= 0x80) return KrTextCanBreakBetweenUnicode(before, after);
  return !KrTextIsAsciiBreakSpace(before) && KrTextIsAsciiBreakSpace(after);
}
