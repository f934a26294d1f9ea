// Paragraphs: a field's text is a ring of them. Each holds the text of one
// paragraph (the separators between paragraphs are not stored), a ring of
// blocks covering that text with character attributes, its paragraph
// attributes, its laid-out lines, and its editing state: the focus index and
// a selection.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/objects/block.h"
#include "engine/objects/list-node.h"
#include "engine/objects/paragraph-attributes.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/stream-status.h"
#include "foundation/foundation.h"

class KrDrawingContext;
class KrExecContext;
class KrField;
class KrLine;
struct KrParagraphDrawing;
struct KrParagraphMarks;
class KrStream;
struct KrLocale;

// An index that is not set (a selection end, a focus nobody placed).
constexpr int32_t kKrParagraphUnsetIndex = 2147483647;
// The most code units a paragraph holds, and the longest a join may make.
constexpr int32_t kKrParagraphMaxLength = 0x7ffffffe;
constexpr int32_t kKrParagraphMaxJoinedLength = 0x7fffffde;

// Bits of the state flags.
enum : uint8_t {
  kKrParagraphStateSelectionFromPrevious = 0x1,
  kKrParagraphStateSelectionIntoNext = 0x2,
  kKrParagraphStateBlocksChanged = 0x4,
};
// Bits of the layout flags.
enum : uint8_t {
  kKrParagraphLayoutNeeded = 0x1,
};

// The field's cursor movements, by its codes.
enum KrParagraphMove : uint32_t {
  kKrParagraphMoveLeft = 23,
  kKrParagraphMovePreviousCharacter = 24,
  kKrParagraphMoveLeftWord = 25,
  kKrParagraphMovePreviousWord = 26,
  kKrParagraphMoveStart = 27,
  kKrParagraphMoveRight = 28,
  kKrParagraphMoveNextCharacter = 29,
  kKrParagraphMoveRightWord = 30,
  kKrParagraphMoveNextWord = 31,
  kKrParagraphMoveEnd = 32,
  kKrParagraphMovePreviousSentence = 40,
  kKrParagraphMoveStartQuietly = 41,
  kKrParagraphMoveNextSentence = 44,
  kKrParagraphMoveEndQuietly = 45,
};
// The units deleteByUnit removes.
enum KrParagraphDeletion : uint32_t {
  kKrParagraphDeletePreviousCharacter = 1,
  kKrParagraphDeletePreviousCodepoint = 2,
  kKrParagraphDeletePreviousWord = 3,
  kKrParagraphDeleteNextCharacter = 4,
  kKrParagraphDeleteNextWord = 5,
  kKrParagraphDeleteToLineStart = 6,
  kKrParagraphDeleteToEnd = 9,
};

// How a deletion leaves the style at its start: reset (an attribute-less
// empty block waits there), as it falls, or kept (an empty copy of the start
// block waits there).
enum KrParagraphDeleteMode : uint8_t {
  kKrParagraphDeleteResetStyle = 0,
  kKrParagraphDeletePlain = 1,
  kKrParagraphDeleteKeepStyle = 2,
};

class KrParagraph : public KrListNode {
 public:
  KrParagraph();
  // Same owner, text, blocks, attributes and direction; not laid out, no
  // selection, not open.
  KrParagraph(const KrParagraph &other);
  KrParagraph &operator=(const KrParagraph &) = delete;
  // Closes what is still owed, deletes the blocks, lines and attributes, and
  // unlinks.
  ~KrParagraph() override;

  KrParagraph *next() const { return static_cast<KrParagraph *>(nextNode()); }
  KrParagraph *previous() const { return static_cast<KrParagraph *>(previousNode()); }

  KrField *getField() const { return m_owner; }
  void setField(KrField *field) { m_owner = field; }
  // The font of the owning field, null without one.
  KrFont *getFieldFont() const;

  // The text, borrowed; copyText gives an immutable copy (false, the error
  // pending, when memory runs out).
  __KrString *getText() const { return m_text; }
  int32_t getLength() const;
  bool isEmpty() const { return getLength() == 0; }
  bool copyText(__KrString *&r_text) const;

  // The first block; the default ring is made when there is none.
  KrBlock *getBlocks();
  KrBlock *peekBlocks() const { return m_blocks; }
  KrBlock *getLastBlock() { return getBlocks()->previous(); }

  // While the paragraph's field is open on a card. The first open opens the
  // blocks with the font; the last close merges them and drops the layout.
  void open(KrFont *field_font);
  void close();
  int16_t getOpenCount() const { return m_open_count; }
  bool recomputeFonts(KrFont *field_font);

  bool visit(uint32_t flags, KrObjectVisitor *visitor);

  // The block holding the index (at a boundary the following one, the unset
  // index read as 0), or the last block.
  KrBlock *blockAt(int32_t index);
  // The block that text inserted (or, without for_insertion, a range set)
  // at the index goes into.
  KrBlock *blockForInsertion(int32_t index, bool for_insertion, bool use_affinity);

  // Block rings. Each false result leaves the error pending (memory).
  void resetBlocks();
  void deleteBlocks();
  bool setText(__KrString *string);
  bool replaceTextKeepBlocks(__KrString *string);
  KrBlock *appendAsBlock(__KrString *string);
  void mergeBlocks();
  void removeEmptyBlocks(KrBlock *from = nullptr);

  // Edits at the focus.
  bool insertString(__KrString *string, KrRange range);
  // Text holding paragraph separators splits the paragraph at each; true
  // when one did. r_failed says that memory ran out on the way.
  bool insertText(__KrString *string, bool *r_failed = nullptr);
  bool deleteRange(int32_t start, int32_t end, KrParagraphDeleteMode mode);
  bool deleteSelection();
  // Splits into this paragraph and a new one linked after it; answers the
  // new one, null when memory ran out.
  KrParagraph *splitAt(int32_t index);
  KrParagraph *splitAtFocus() { return splitAt(m_focus); }
  // Joins the next paragraph of the ring onto this one. False, with nothing
  // changed, when the joined text would be too long.
  bool joinNext(bool keep_own_attributes);
  KrParagraph *cutAfterFocus();
  // A single paragraph holding the text of the range with its blocks and
  // this paragraph's attributes; null when memory ran out.
  KrParagraph *copyRange(int32_t start, int32_t end) const;
  KrParagraph *copySelection() const { return copyRange(m_selection_start, m_selection_end); }
  // Answers this paragraph, or null when it was deleted for being empty.
  KrParagraph *replaceRange(int32_t start, int32_t end, KrParagraph *paragraphs);

  // Editing state.
  int32_t getFocus() const { return m_focus; }
  void setFocus(int32_t focus) { m_focus = focus; }
  int32_t getSelectionStart() const { return m_selection_start; }
  int32_t getSelectionEnd() const { return m_selection_end; }
  int32_t getSelectionAnchor() const { return m_selection_anchor; }
  void setSelection(int32_t start, int32_t end, int32_t anchor) {
    m_selection_start = start;
    m_selection_end = end;
    m_selection_anchor = anchor;
  }
  void unsetSelection() { setSelection(kKrParagraphUnsetIndex, kKrParagraphUnsetIndex, kKrParagraphUnsetIndex); }
  uint8_t getCursorAffinity() const { return m_cursor_affinity; }
  void setCursorAffinity(uint8_t affinity) { m_cursor_affinity = affinity; }
  uint8_t getMoveDirection() const { return m_move_direction; }
  void setMoveDirection(uint8_t direction) { m_move_direction = direction; }
  uint8_t getStateFlags() const { return m_state; }
  void changeState(bool on, uint8_t mask) { m_state = on ? (m_state | mask) : (m_state & ~mask); }
  bool needsLayout() const { return (m_layout & kKrParagraphLayoutNeeded) != 0; }
  void setNeedsLayout(bool on) { m_layout = on ? (m_layout | kKrParagraphLayoutNeeded) : 0; }
  int32_t getTextDirection() const { return m_text_direction; }
  void setTextDirection(int32_t direction) { m_text_direction = direction; }

  // Stepping through the text by code point: the code point at the index,
  // the index of the next and of the previous one.
  uint32_t codepointAt(int32_t index) const;
  int32_t nextCodepoint(int32_t index) const;
  int32_t previousCodepoint(int32_t index) const;
  // The length in code points.
  int32_t countCodepoints() const;

  // Paragraph attributes (paragraph-attributes.cpp).
  const KrParagraphAttributes *getAttributes() const { return m_attributes; }
  bool hasAttributes() const { return m_attributes != nullptr; }
  uint32_t getListStyle() const;
  uint32_t getListDepth() const;
  uint32_t getListIndex() const;
  int16_t getFirstIndent() const;
  int16_t getLeftIndent() const;
  int16_t getRightIndent() const;
  int16_t getSpaceAbove() const;
  int16_t getSpaceBelow() const;
  uint8_t getBorderWidth() const;
  uint8_t getPadding() const;
  bool getHidden() const;
  // Borrowed; the empty string when unset.
  __KrString *getMetadata() const;
  bool hasAttribute(uint32_t mask) const { return m_attributes != nullptr && (m_attributes->flags & mask) != 0; }
  bool isList() const { return getListStyle() != kKrListStyleNone; }
  // The own text align, list indent, colours, tab stops and switches; each
  // false when unset.
  bool getTextAlign(uint32_t &r_align) const;
  bool getListIndent(int16_t &r_indent) const;
  bool getBackColor(uint32_t &r_color) const;
  bool getBorderColor(uint32_t &r_color) const;
  bool getSwitch(uint32_t mask, bool &r_on) const;

  // The effective values: the own value over the field's.
  uint32_t getEffectiveTextAlign(const KrParagraphFieldSettings &field) const;
  bool getEffectiveVGrid(const KrParagraphFieldSettings &field) const;
  bool getEffectiveHGrid(const KrParagraphFieldSettings &field) const;
  bool getEffectiveDontWrap(const KrParagraphFieldSettings &field) const;
  int16_t getEffectiveFirstIndent(const KrParagraphFieldSettings &field) const;

  // Setters; each makes the record when needed and sets or clears its
  // presence bit. False, the error pending, when memory runs out.
  bool setTextAlign(uint32_t align, bool set);
  bool setListStyle(uint32_t style);
  bool setListDepth(uint32_t depth);
  bool setListIndent(int16_t indent, bool set);
  bool setFirstIndent(int16_t indent, bool set);
  bool setLeftIndent(int16_t indent, bool set);
  bool setRightIndent(int16_t indent, bool set);
  bool setSpaceAbove(int16_t space, bool set);
  bool setSpaceBelow(int16_t space, bool set);
  bool setBorderWidth(uint8_t width, bool set);
  bool setPadding(uint8_t padding, bool set);
  bool setHidden(bool hidden, bool set);
  bool setMetadata(__KrString *metadata);
  bool setBackColor(uint32_t color, bool set);
  bool setBorderColor(uint32_t color, bool set);
  bool setSwitch(uint32_t mask, bool on, bool set);
  bool setTabStops(const uint16_t *stops, uint16_t count);
  // An empty list clears the presence bit, unless keep_empty: an empty own
  // list then hides the field's alignments.
  bool setTabAlignments(const uint32_t *alignments, uint16_t count, bool keep_empty = false);
  void freeAttributesIfEmpty();
  bool copyAttributes(const KrParagraph &other);
  void clearAttributes();

  void exportStyle(KrParagraphStyle &r_style) const;
  bool importStyle(const KrParagraphStyle &style);
  // The attributes the style array of a styledText paragraph sets
  // (paragraph-attributes-import.cpp); values that do not convert are left
  // out. False, the error pending, when memory runs out.
  bool importAttributes(KrExecContext &context, __KrArray *style);

  // Derived geometry: the list indent, the four insets, the border widths
  // and the x offset of a line (Algorithms of the attributes).
  int32_t getListIndentWidth(const KrParagraphFieldSettings &field) const;
  int32_t getLeftInset(const KrParagraphFieldSettings &field) const;
  int32_t getRightInset(const KrParagraphFieldSettings &field) const;
  int32_t getTopInset(const KrParagraphFieldSettings &field) const;
  int32_t getBottomInset(const KrParagraphFieldSettings &field) const;
  int32_t getTopBorderWidth(const KrParagraphFieldSettings &field) const;
  int32_t getBottomBorderWidth(const KrParagraphFieldSettings &field) const;
  // The number of this list item, counted back through the ring down to the
  // field's first paragraph (first, null when this one is the first).
  uint32_t getListNumber(const KrParagraph *first) const;
  // The label drawn before the first line of a list paragraph; the empty
  // string for "skip" and for paragraphs that are not lists.
  bool copyListLabel(const KrParagraph *first, __KrString *&r_label) const;

  // Layout: lines, segments and line breaking (paragraph-layout.cpp).
  // Lays the paragraph out when it needs it or force is set; with
  // count_lines answers whether the number of lines changed. False, with
  // the error pending, when memory ran out for the bidi levels (the old
  // layout stays).
  bool layout(const KrParagraphFieldSettings &field, bool force, bool count_lines, bool *r_failed = nullptr);
  // Gives every block the embedding level of its text, splitting blocks
  // where the level changes. False, the error pending, when memory runs out.
  bool resolveBidiLevels(const KrParagraphFieldSettings &field);
  // 1 when the first strong character from the index, outside isolates, is
  // right to left; 0 otherwise.
  uint32_t firstStrongDirection(int32_t index) const;
  void layoutWrapped(const KrParagraphFieldSettings &field);
  void layoutUnwrapped(const KrParagraphFieldSettings &field);
  // Deletes the lines and segments; the paragraph needs a layout again.
  void deleteLayout();
  KrLine *getLines() const { return m_lines; }
  KrSegment *getSegments() const { return m_segments; }
  void appendSegment(KrSegment *segment);
  // Every line's redraw width becomes 0.
  void clearLineRedraw();
  // Whether lines never wrap: under vGrid or dontWrap.
  bool doesNotWrap(const KrParagraphFieldSettings &field) const;
  // Whether the paragraph, or its field when it inherits, runs right to
  // left.
  bool isRightToLeft(const KrParagraphFieldSettings &field) const;
  // The widths the first and the other lines wrap at, each at least 1.
  void getWrapWidths(const KrParagraphFieldSettings &field, int32_t &r_first, int32_t &r_other) const;
  // The tab stops in force (the own ones, the field's, or one every eight
  // spaces) and whether they are grid columns.
  void getTabStops(const KrParagraphFieldSettings &field, const uint16_t *&r_stops, uint16_t &r_count,
                   uint16_t &r_default_stop, bool &r_grid) const;
  // The alignment of tab segment index.
  uint8_t getTabAlignment(const KrParagraphFieldSettings &field, uint32_t index) const;
  // The cell padding of the segments: the effective padding under vGrid.
  uint16_t getSegmentPadding(const KrParagraphFieldSettings &field) const;

  // Stack-file records (paragraph-record.cpp). The caller has read the tag
  // (12, or 26 with attributes); save writes it. A failed load leaves what
  // was read, for the caller to discard. The defaults are those of
  // KrBlock::save.
  KrIOStatus save(KrStream *stream, uint32_t version, const KrBlockFontDefaults *defaults = nullptr);
  KrIOStatus load(KrStream *stream, uint32_t version, bool has_attributes);
  KrIOStatus saveAttributes(KrStream *stream, uint32_t version) const;
  KrIOStatus loadAttributes(KrStream *stream, uint32_t version);
  // The bytes the attribute record's length field counts.
  uint32_t getAttributesSize(uint32_t version) const;

  // Drawing (engine/render/paragraph-drawing.cpp) and the cursor,
  // selection, hit-testing and geometry queries (paragraph-cursor.cpp).

  // Moves the focus by a unit (KrParagraphMove); answers 0 when it moved
  // inside the paragraph, else the edge code that sends the field on into
  // the neighbouring paragraph.
  uint32_t moveFocus(const KrParagraphFieldSettings &field, uint32_t kind, bool logical_only);
  // Deletes a unit (KrParagraphDeletion) at the focus; -1 or 1 when the
  // focus is at the start or end the unit runs off, else 0. r_removed is a
  // new paragraph of what went, for undo, or null.
  int32_t deleteByUnit(uint32_t kind, KrParagraph *&r_removed);

  bool hasSelection() const;
  void getSelection(int32_t &r_start, int32_t &r_end) const;
  void setSelection(int32_t start, int32_t end, bool continues_before, bool continues_after);
  void swapAnchor();
  void selectAll(bool on);
  void markLinesForRedraw(int32_t a, int32_t b);

  // Attributes of the block at an index (blockAt's rule); borrowed, null
  // when unset.
  __KrName *getLinkTextAt(int32_t index);
  __KrName *getImageSourceAt(int32_t index);
  __KrName *getMetadataAt(int32_t index);
  bool getVisitedAt(int32_t index);
  void setVisited(int32_t start, int32_t end, bool on);
  // True, with the common value of flags & mask, when every non-empty block
  // over [start, end) agrees.
  bool hasSameFlag(uint32_t mask, int32_t start, int32_t end, uint32_t &r_value);
  // The flagged runs over [start, end), adjacent ones merged, as first and
  // last character numbers from 1 counted in the field, whose characters
  // before this paragraph are field_offset. False, the error pending, when
  // memory runs out.
  bool getFlaggedRanges(uint32_t field_offset, int32_t start, int32_t end,
                        std::vector<std::pair<uint32_t, uint32_t>> &r_ranges);
  // The run of adjacent link-styled blocks around the block that share its
  // link text.
  void findLinkRun(KrBlock *block, KrBlock *&r_first, KrBlock *&r_last);

  // Draws the paragraph with its top-left at x, y (fixed_height 0 means
  // each line's own height).
  void draw(KrDrawingContext *context, const KrParagraphDrawing &field, int32_t x, int32_t y, int32_t fixed_height,
            const KrParagraphMarks &marks);
  // Whether an hGrid border is shared with the paragraph before or after.
  bool joinsPrevious(const KrParagraphFieldSettings &field) const;
  bool joinsNext(const KrParagraphFieldSettings &field) const;

  // Hit-testing (paragraph-geometry.cpp); x and y are relative to the
  // paragraph's top-left, fixed_height 0 means each line's own height.
  // setFocusAtPoint answers -1 or 1 when the point lies above or below the
  // paragraph and the field should go on to the neighbour, else 0.
  int32_t setFocusAtPoint(const KrParagraphFieldSettings &field, int32_t x, int32_t y, int32_t fixed_height,
                          bool extend, bool word_mode, bool paragraph_mode, int32_t previous_result, bool is_first,
                          bool is_last, bool clear);
  void locateAtPoint(const KrParagraphFieldSettings &field, int32_t x, int32_t y, int32_t fixed_height,
                     int32_t &r_start, int32_t &r_end, bool word_mode, bool inside_only);

  // Geometry (paragraph-geometry.cpp), in the paragraph's own coordinates.
  int32_t getHeight(const KrParagraphFieldSettings &field, int32_t fixed_height) const;
  int32_t getWidth(const KrParagraphFieldSettings &field) const;
  void getMetrics(const KrParagraphFieldSettings &field, int32_t &r_width, int32_t &r_ascent,
                  int32_t &r_descent) const;
  int32_t getBottomOfIndex(const KrParagraphFieldSettings &field, int32_t index, int32_t fixed_height) const;
  // Walks the lines from x_line (the first when null) down x_y, and stops
  // at the line holding what is left of it; r_length sums the lengths of the
  // lines passed over.
  void lineAtY(const KrParagraphFieldSettings &field, int32_t fixed_height, int32_t &x_y, KrLine *&x_line) const;
  void lineAtY(const KrParagraphFieldSettings &field, int32_t fixed_height, int32_t &x_y, KrLine *&x_line,
               int32_t &r_length) const;
  void getLineRange(int32_t index, int32_t &r_start, int32_t &r_end) const;
  int32_t getLineHeight(int32_t index, int32_t fixed_height) const;
  KrLine *getLineAt(int32_t index) const;
  // What is added to a line's x where it is drawn and hit-tested: the
  // list indent, the first indent and the alignment.
  int32_t getLineXOffset(const KrParagraphFieldSettings &field, const KrLine *line) const;
  float getXOfIndex(const KrParagraphFieldSettings &field, int32_t index) const;
  // The x of the index and the top of its line.
  void getPositionOfIndex(const KrParagraphFieldSettings &field, int32_t index, int32_t fixed_height, int32_t &r_x,
                          int32_t &r_y) const;
  // Shape 0 the whole caret, 1 its upper and 2 its lower half (a caret split
  // where the direction changes); index -1 is the focus.
  void getCursorRect(const KrParagraphFieldSettings &field, KrRectangle32 &r_rectangle, int32_t index,
                     int32_t fixed_height, bool include_insets, uint32_t shape);
  // The box of the laid-out text.
  KrRectangle32 getTextBounds(const KrParagraphFieldSettings &field, int32_t fixed_height) const;
  // The horizontal extent of the text of [x_start, x_end), clamped to the
  // text.
  void getRangeExtent(const KrParagraphFieldSettings &field, int32_t &x_start, int32_t &x_end, int32_t &r_left,
                      int32_t &r_right) const;
  // The border and content rectangles of the paragraph drawn at x, y.
  void getRects(const KrParagraphFieldSettings &field, int32_t x, int32_t y, int32_t fixed_height,
                KrRectangle32 &r_border, KrRectangle32 &r_content) const;

 private:
  friend class KrBlock;
  friend bool KrParagraphAttributesSetByte(KrParagraph &, uint8_t KrParagraphAttributes::*, uint32_t, uint8_t, bool);
  friend bool KrParagraphAttributesSetInt16(KrParagraph &, int16_t KrParagraphAttributes::*, uint32_t, int16_t, bool);
  friend bool KrParagraphAttributesSetListIndex(KrParagraph &, int32_t, bool);
  friend bool KrParagraphAttributesSetColor(KrParagraph &, uint32_t KrParagraphAttributes::*, uint32_t, uint32_t, bool);
  // Appends old-file native text, translated from the Mac set when the file
  // is in it.
  bool appendNative(const char *bytes, uint32_t count);
  KrIOStatus loadLegacyBlocks(KrStream *stream, uint32_t version, const char *bytes, uint32_t count);
  void retileBlocks();
  void linkBlock(KrBlock *block) { block->appendTo(m_blocks); }
  void ensureBlocks();
  void removeEmptyBlocksExcept(KrBlock *from, KrBlock *keep);
  // The mutable record, made when missing.
  KrParagraphAttributes &ensureAttributes();
  bool setPacked(uint32_t mask, bool set, uint32_t shift, uint32_t bits, uint32_t value);
  int32_t gridBorderWidth(const KrParagraphFieldSettings &field) const;
  int32_t sideInset(int32_t indent, const KrParagraphFieldSettings &field) const;

  KrField *m_owner = nullptr;
  __KrString *m_text = nullptr;
  KrBlock *m_blocks = nullptr;
  KrSegment *m_segments = nullptr;
  KrLine *m_lines = nullptr;
  int32_t m_focus = 0;
  int32_t m_selection_start = kKrParagraphUnsetIndex;
  int32_t m_selection_end = kKrParagraphUnsetIndex;
  int32_t m_selection_anchor = kKrParagraphUnsetIndex;
  uint8_t m_move_direction = 0;
  uint8_t m_cursor_affinity = 1;
  int16_t m_open_count = 0;
  uint8_t m_state = 0;
  uint8_t m_layout = kKrParagraphLayoutNeeded;
  KrParagraphAttributes *m_attributes = nullptr;
  int32_t m_text_direction = -1;

  // The cursor's steps through the text (paragraph-cursor.cpp).
  int32_t nextGrapheme(int32_t index) const;
  int32_t previousGrapheme(int32_t index) const;
  bool isWhiteSpaceAt(int32_t index) const;
  int32_t wordStartBefore(int32_t index, KrLocale *locale) const;
  int32_t wordEndAfter(int32_t index, KrLocale *locale) const;
  int32_t sentenceBoundary(int32_t index, bool forward) const;
  bool decomposeBefore(int32_t index);
  bool moveVisually(uint32_t kind, uint32_t &r_logical);
  // The top of the line and the height of a line (paragraph-geometry.cpp).
  int32_t lineTop(const KrParagraphFieldSettings &field, const KrLine *line, int32_t fixed_height) const;
  int32_t heightOfLine(const KrLine *line, int32_t fixed_height) const;
  void selectWordAt(int32_t index, int32_t &r_start, int32_t &r_end) const;
  // Where a line starts in the paragraph's coordinates, and the line under
  // a point with the point's x on it.
  float lineLeft(const KrParagraphFieldSettings &field, const KrLine *line) const;
  KrLine *lineAtPoint(const KrParagraphFieldSettings &field, int32_t x, int32_t y, int32_t fixed_height,
                      float &r_line_x);
};

// The setters every attribute write goes through: a slot of the record,
// made when needed, with its presence bit (mask) set, or the bit cleared
// and the record freed once nothing is left in it. A list index is kept
// within 1-65535 and a colour to its low 24 bits.
bool KrParagraphAttributesSetByte(KrParagraph &x_paragraph, uint8_t KrParagraphAttributes::*slot, uint32_t mask,
                                  uint8_t value, bool set);
bool KrParagraphAttributesSetInt16(KrParagraph &x_paragraph, int16_t KrParagraphAttributes::*slot, uint32_t mask,
                                   int16_t value, bool set);
bool KrParagraphAttributesSetListIndex(KrParagraph &x_paragraph, int32_t index, bool set);
bool KrParagraphAttributesSetColor(KrParagraph &x_paragraph, uint32_t KrParagraphAttributes::*slot, uint32_t mask,
                                   uint32_t color, bool set);

// The bytes a string field of a record takes in a file of the version.
uint32_t KrStackFileStringSize(__KrString *string, uint32_t version);
