// Blocks: the runs of a paragraph's text that share one set of character
// attributes. A block owns no characters, only a range of its paragraph's
// text; while the paragraph is open it also holds a font and, for an image
// source, the image control it shows in place of its text.
#pragma once

#include <cstdint>

#include "engine/objects/layout-node-pool.h"
#include "engine/objects/list-node.h"
#include "engine/runtime/stream-status.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/foundation.h"
#include "graphics/geometry.h"

class KrDrawingContext;
class KrParagraph;
class KrSegment;
struct KrParagraphDrawing;
struct KrFont;
class KrFontUnitMeasurer;
class KrImage;
class KrObjectVisitor;
class KrStream;

// Bits of a block's flags word. The value bits say which values the
// attribute record holds.
enum : uint32_t {
  // Only in stack files: a font-table index follows.
  kKrBlockFlagFontIndex = 0x8,
  kKrBlockFlagForeColor = 0x4000,
  kKrBlockFlagMetadata = 0x8000,
  kKrBlockFlagTextShift = 0x10000,
  kKrBlockFlagBackColor = 0x20000,
  // Only in old stack files: colour names follow.
  kKrBlockFlagForeColorName = 0x40000,
  kKrBlockFlagBackColorName = 0x100000,
  // Written to old files when the paragraph has more than one segment.
  kKrBlockFlagManySegments = 0x80000,
  kKrBlockFlagLinkText = 0x200000,
  kKrBlockFlagImageSource = 0x400000,
  // Drawn with a red dashed underline; never stored.
  kKrBlockFlagFlagged = 0x800000,
  kKrBlockFlagFontName = 0x1000000,
  kKrBlockFlagFontSize = 0x2000000,
  kKrBlockFlagFontStyle = 0x4000000,
  // The link is pressed, or was visited.
  kKrBlockFlagLinkHilited = 0x8000000,
  kKrBlockFlagLinkVisited = 0x10000000,
  // The run's text is Unicode; clear only for native text of old files.
  kKrBlockFlagUnicode = 0x20000000,

  kKrBlockFlagFontBits = kKrBlockFlagFontName | kKrBlockFlagFontSize | kKrBlockFlagFontStyle,
  kKrBlockValueMask = 0x763C000,
  // What the comparisons look at: the relaxed one ignores the flagged,
  // hilited and visited bits.
  kKrBlockCompareMask = 0x3FA3C000,
  kKrBlockCompareRelaxedMask = 0x2723C000,
};

// The values of a block; only those whose value bit is set mean anything.
// The names are interned, so equal strings are the same value. Every block
// split at a line end copies its record and the next layout's merge frees
// it, so records are kept for reuse as the blocks are.
struct KrBlockAttributes {
  KR_LAYOUT_NODE_POOLED(KrBlockAttributes)
  KrColor *fore_color = nullptr;
  KrColor *back_color = nullptr;
  __KrName *link_text = nullptr;
  __KrName *image_source = nullptr;
  __KrName *metadata = nullptr;
  KrImage *image = nullptr;
  int16_t image_x = 0;
  int16_t image_y = 0;
  __KrName *font_name = nullptr;
  uint16_t font_size = 0;
  uint16_t font_style = 0;
  int16_t text_shift = 0;
};

// The character-style record through which the interchange formats read and
// write a block's attributes. Colours are 0xFFRRGGBB.
enum : uint8_t {
  kKrBlockStyleForeColor = 0x1,
  kKrBlockStyleBackColor = 0x2,
  kKrBlockStyleLinkText = 0x4,
  kKrBlockStyleImageSource = 0x8,
  kKrBlockStyleMetadata = 0x10,
  kKrBlockStyleFontName = 0x20,
  kKrBlockStyleFontStyle = 0x40,
  kKrBlockStyleFontSize = 0x80,
  // Of the second flags.
  kKrBlockStyleTextShift = 0x1,
};
struct KrBlockStyle {
  uint8_t flags = 0;
  uint8_t flags2 = 0;
  uint32_t fore_color = 0;
  uint32_t back_color = 0;
  __KrName *link_text = nullptr;
  __KrName *image_source = nullptr;
  __KrName *metadata = nullptr;
  __KrName *font_name = nullptr;
  uint16_t font_style = 0;
  uint16_t font_size = 0;
  int16_t text_shift = 0;
};

// A font name, size and style to start from; the name is borrowed.
struct KrBlockFontDefaults {
  __KrName *name;
  uint16_t size;
  uint16_t style;
};

class KrBlock : public KrListNode {
 public:
  explicit KrBlock(KrParagraph *paragraph = nullptr) : m_paragraph(paragraph) {}
  // Same paragraph, flags, range and bidi level, and copies of the values;
  // nothing of the layout and not open.
  KrBlock(const KrBlock &other);
  KrBlock &operator=(const KrBlock &) = delete;
  KR_LAYOUT_NODE_POOLED(KrBlock)
  // Closes what is still owed, frees the values and unlinks.
  ~KrBlock() override;

  KrBlock *next() const { return static_cast<KrBlock *>(nextNode()); }
  KrBlock *previous() const { return static_cast<KrBlock *>(previousNode()); }

  KrParagraph *getParagraph() const { return m_paragraph; }
  void setParagraph(KrParagraph *paragraph) { m_paragraph = paragraph; }
  uint32_t getFlags() const { return m_flags; }
  bool hasFlag(uint32_t mask) const { return (m_flags & mask) != 0; }
  const KrBlockAttributes *getAttributes() const { return m_attributes; }

  // The range in the paragraph's text. setRange clears the width cache,
  // moveBy only when the size changes; an image block that becomes empty
  // loses all its values.
  void getRange(int32_t &r_start, int32_t &r_size) const {
    r_start = m_start;
    r_size = m_size;
  }
  int32_t getStart() const { return m_start; }
  int32_t getSize() const { return m_size; }
  int32_t getEnd() const { return m_start + m_size; }
  void setRange(int32_t start, int32_t size);
  void moveBy(int32_t delta_start, int32_t delta_size);

  // A copy covering the block from the index on is linked after the block,
  // which keeps the part before it. Answers the copy.
  KrBlock *splitAt(int32_t index);

  // Attribute getters: each says whether the value is set.
  bool getFontName(__KrName *&r_name) const;
  bool getFontNameCString(const char *&r_name) const;
  bool getFontSize(uint16_t &r_size) const;
  bool getFontStyle(uint16_t &r_style) const;
  bool getTextShift(int16_t &r_shift) const;
  bool getForeColor(KrColor &r_color) const;
  bool getBackColor(KrColor &r_color) const;
  // The value or null; metadata the empty name when unset. Borrowed.
  __KrName *getLinkText() const;
  __KrName *getImageSource() const;
  __KrName *getMetadata() const;
  // The field's effective text font, size and style (or the defaults given)
  // with the block's own values over them. The name is borrowed.
  void getEffectiveFont(const KrBlockFontDefaults *defaults, __KrName *&r_name, uint16_t &r_size,
                        uint16_t &r_style);

  // Setters; a null colour or name, or a shift of 0, clears the value. The
  // names are interned. False, with the error pending, when memory runs out.
  bool setTextShift(int16_t shift);
  bool setForeColor(const KrColor *color);
  bool setBackColor(const KrColor *color);
  bool setFontName(__KrName *name);
  bool setFontSize(uint16_t size, bool set);
  bool setFontStyle(uint16_t style, bool set);
  bool setLinkText(__KrName *link);
  bool setImageSource(__KrName *source);
  bool setMetadata(__KrName *metadata);
  void setLinkHilite(bool on) { changeFlag(on, kKrBlockFlagLinkHilited); }
  void setFlagged(bool on) { changeFlag(on, kKrBlockFlagFlagged); }
  void setVisited(bool on) { changeFlag(on, kKrBlockFlagLinkVisited); }
  void setUnicode(bool on) { changeFlag(on, kKrBlockFlagUnicode); }
  void setBidiLevel(uint8_t level) { m_bidi_level = level; }
  uint8_t getBidiLevel() const { return m_bidi_level; }

  // Whether the two runs may be joined: same values and bidi level, neither
  // showing an image. Relaxed ignores the flagged, hilited and visited bits.
  bool sameAttributes(const KrBlock &other, bool relaxed) const;

  // While the paragraph is open the block holds its font and resolved image.
  void open(KrFont *field_font);
  void close();
  // The font made again; true when it changed.
  bool recomputeFont(KrFont *field_font);
  uint16_t getOpenCount() const { return m_open_count; }
  KrFont *getFont() const { return m_font; }

  // Widths in the block's font at the scale of the field's stack: of count
  // units from start (a trailing soft break, then a trailing tab, left out),
  // and of the whole run, cached except when measured for a printer.
  float measure(int32_t start, int32_t count);
  // The same for units of the block's text the caller has read already,
  // through a measurer made for the block's font (getMeasurer) with the
  // transform from getMeasuringTransform, adding each chunk's width to the
  // run's width when one is given (KrFontMeasureUnits): a caller measures
  // the block piece by piece.
  KrFontUnitMeasurer getMeasurer(KrGAffineTransform transform) const;
  float measureUnits(const KrFontUnitMeasurer &measurer, const char16_t *units, uint32_t count,
                     float *x_run = nullptr) const;
  KrGAffineTransform getMeasuringTransform() const;
  // The run's width, measured by a caller from its chunks.
  void setWidth(float width) { m_width = width; }
  float getWidth(bool for_printer);
  void clearWidth() { m_width = 0; }
  float getAscent() const;
  float getDescent() const;
  float getLeading() const;

  // The code point at start + offset of the paragraph's text.
  uint32_t codepointAt(int32_t offset) const;
  // The index after the first vertical tab of the run; true when that index
  // is inside the run.
  bool findSoftBreak(int32_t &r_index) const;

  void closeImage();
  // Whether the resolved image is this one; with clear the block forgets it.
  bool releaseImage(KrImage *image, bool clear);

  void exportStyle(KrBlockStyle &r_style) const;
  bool importStyle(const KrBlockStyle &style);

  bool visit(KrObjectVisitor *visitor);

  // Layout state (lines and segments).
  KrSegment *getSegment() const { return m_segment; }
  void setSegment(KrSegment *segment) { m_segment = segment; }
  float getOrigin() const { return m_origin; }
  void setOrigin(float origin) {
    m_origin = origin;
    m_width = 0;
  }
  uint16_t getVisualIndex() const { return m_visual_index; }
  void setVisualIndex(uint16_t index) { m_visual_index = index; }
  // Drawing (engine/render/paragraph-drawing.cpp), at x and the baseline.
  void draw(KrDrawingContext *context, const KrParagraphDrawing &field, float x, int32_t y, int16_t segment_left,
            int16_t segment_right, int32_t selection_start, int32_t selection_end);
  void setImagePosition(int16_t x, int16_t y);

  // Stack-file records (paragraph-record.cpp): the tag byte is written by
  // save and read by the caller, who says whether it was the extended one.
  // The font index names the font over the defaults given (the holder's,
  // for text that no field owns), else over the field's.
  KrIOStatus save(KrStream *stream, uint32_t version, const KrBlockFontDefaults *defaults = nullptr);
  KrIOStatus load(KrStream *stream, uint32_t version, bool extended);
  // The bytes the extended record's length field counts.
  uint32_t getExtensionSize(uint32_t version);
  // The oldest file version whose 16-bit range fields hold the block.
  uint32_t getMinimumFileVersion() const;

 private:
  void changeFlag(bool on, uint32_t mask) { m_flags = on ? (m_flags | mask) : (m_flags & ~mask); }
  // The record, made when missing; null when memory runs out.
  KrBlockAttributes *ensureAttributes();
  void freeAttributes();
  // Frees the record once no value bit is left.
  void freeAttributesIfEmpty();
  bool setName(__KrName *KrBlockAttributes::*slot, uint32_t mask, __KrName *name);
  bool setColor(KrColor *KrBlockAttributes::*slot, uint32_t mask, const KrColor *color);
  void resolveImage();
  __KrString *getText() const;
  // The flags as a record of the version stores them, and whether a font
  // index follows them.
  uint32_t getStoredFlags(uint32_t version, bool extended, bool &r_font_index) const;

  KrParagraph *m_paragraph;
  uint32_t m_flags = kKrBlockFlagUnicode;
  KrBlockAttributes *m_attributes = nullptr;
  int32_t m_start = 0;
  int32_t m_size = 0;
  float m_width = 0;
  float m_origin = 0;
  uint16_t m_open_count = 0;
  uint16_t m_visual_index = 0;
  uint8_t m_bidi_level = 0;
  KrSegment *m_segment = nullptr;
  KrFont *m_font = nullptr;
};

// The first index of an ASCII unit in the text's units [start, start +
// count), clamped to the text; false when none is there.
bool KrTextFindAsciiUnit(__KrString *text, uint32_t start, uint32_t count, char16_t unit, uint32_t &r_index);
