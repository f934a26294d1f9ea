// The export walker and the plain-text exporters on it. The walker reads a
// range of a paragraph ring and tells its callback, in document order,
// where paragraphs begin and end, where a laid-out line breaks softly, and
// each piece of text with the styles in force; adjacent blocks whose styles
// compare equal reach the callback as one piece, and without character
// styles a piece runs to the end of its line. It also keeps the numbering
// of list paragraphs so that exporters can label them without looking back.
#include <algorithm>
#include <cstring>

#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/line.h"
#include "engine/objects/paragraph.h"
#include "foundation/string.h"

namespace {

constexpr uint32_t kListDepths = kKrListDepthMax + 1;

// The numbering of the list paragraphs met so far: the style remembered at
// each depth index and its counter there.
struct KrListNumbering {
  bool in_list = false;
  // Zero stands for nothing remembered and matches no numbered style, so the next number at that
  // depth starts afresh.
  uint8_t styles[kListDepths] = {};
  int32_t counters[kListDepths] = {};

  // Counters can stay as they are: step() zeroes one as soon as the remembered style differs.
  void forgetFrom(uint32_t depth_index, uint32_t to) {
    for (uint32_t index = depth_index; index < to; ++index) styles[index] = 0;
  }
  // The paragraph's number in its list; 0 for anything not numbered.
  int32_t step(const KrParagraph &paragraph) {
    // Must run once for each paragraph, in order. Four paragraphs of one numbered style at depths
    // 1, 1, 2, 1 answer 1, 2, 1, 3; another at depth 2 would then answer 1, because the return to
    // depth 1 forgot the deeper style.
    const uint32_t style = paragraph.getListStyle();
    if (style == kKrListStyleNone) {
      if (in_list) forgetFrom(0, kListDepths - 1);
      in_list = false;
      return 0;
    }
    // The clamp turns any depth into an index from 0 to kKrListDepthMax - 1, so both arrays can be
    // indexed without a further check.
    const uint32_t depth = std::min(std::max(paragraph.getListDepth(), 1u), kKrListDepthMax) - 1;
    if (in_list) forgetFrom(depth + 1, kListDepths);
    in_list = false;
    // Bullets and skipped labels have no number but leave the style and counter of their depth
    // alone, so numbers on either side of a bullet at one depth run 1, then 2.
    if (style < kKrListStyleDecimal || style > kKrListStyleUpperRoman) return 0;
    if (styles[depth] != style) {
      counters[depth] = 0;
      styles[depth] = uint8_t(style);
    }
    const uint32_t explicit_index = paragraph.getListIndex();
    // An index set on the paragraph replaces the counter, and later paragraphs count on from it: 5
    // is followed by 6.
    counters[depth] = explicit_index != 0 ? int32_t(explicit_index) : counters[depth] + 1;
    in_list = true;
    return counters[depth];
  }
};

uint32_t PackRgb(const KrColor &color) {
  // Channels are 16 bits wide and only the high byte is kept, so 0xFFFF becomes 0xFF. The top byte
  // of the result is zero.
  return uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | uint32_t(color.blue >> 8);
}

// The colour in force for the slot, black when only a pattern is.
uint32_t EffectiveColor(KrField &field, uint32_t index) {
  KrColor color{0, 0, 0};
  KrPattern *pattern = nullptr;
  int16_t x, y;
  if (!field.getColorOrPattern(index, false, false, color, pattern, x, y, nullptr, false)) return 0;
  return PackRgb(color);
}

// The paragraph's own attributes written over the record.
void OverlayParagraphStyle(const KrParagraph &paragraph, KrParagraphStyle &x_style) {
  KrParagraphStyle own;
  paragraph.exportStyle(own);
  // Added to the flags already there, so an exporter sees an attribute as given whether the
  // defaults or the paragraph supplied it.
  x_style.flags |= own.flags;
  x_style.flags2 |= own.flags2;
  x_style.flags3 |= own.flags3;
  // The packed word is shared by two attributes, alignment in the low two bits and list style and
  // depth above them; each line replaces its own part and keeps the other.
  if (own.flags & kKrParagraphStyleTextAlign) x_style.packed = (x_style.packed & ~0x3u) | (own.packed & 0x3u);
  if (own.flags & kKrParagraphStyleList) x_style.packed = (x_style.packed & 0x3u) | (own.packed & ~0x3u);
  if (own.flags & kKrParagraphStyleFirstIndent) x_style.first_indent = own.first_indent;
  if (own.flags & kKrParagraphStyleLeftIndent) x_style.left_indent = own.left_indent;
  if (own.flags & kKrParagraphStyleRightIndent) x_style.right_indent = own.right_indent;
  if (own.flags & kKrParagraphStyleSpaceAbove) x_style.space_above = own.space_above;
  if (own.flags & kKrParagraphStyleSpaceBelow) x_style.space_below = own.space_below;
  if (own.flags & kKrParagraphStyleTabStops) {
    // Count and pointer travel together. The pointer is copied, not the stops, so the record only
    // borrows the array.
    x_style.tab_stop_count = own.tab_stop_count;
    x_style.tab_stops = own.tab_stops;
  }
  if (own.flags2 & kKrParagraphStyleTabAlign) {
    x_style.tab_align_count = own.tab_align_count;
    x_style.tab_alignments = own.tab_alignments;
  }
  if (own.flags2 & kKrParagraphStyleBackColor) x_style.back_color = own.back_color;
  if (own.flags2 & kKrParagraphStyleBorderWidth) x_style.border_width = own.border_width;
  if (own.flags2 & kKrParagraphStyleListIndent) x_style.list_indent = own.list_indent;
  if (own.flags2 & kKrParagraphStyleBorderColor) x_style.border_color = own.border_color;
  if (own.flags3 & kKrParagraphStylePadding) x_style.padding = own.padding;
  if (own.flags3 & kKrParagraphStyleMetadata) x_style.metadata = own.metadata;
  if (own.flags3 & kKrParagraphStyleListIndex) x_style.list_index = own.list_index;
  struct Switch {
    uint8_t flag2;
    uint8_t bit;
  };
  // The switches share one byte, so each pairs the flag that says it is set with the bit that
  // holds it; a bit whose flag is absent keeps the default.
  static constexpr Switch kSwitches[] = {{kKrParagraphStyleVGrid, kKrParagraphSwitchVGrid},
                                         {kKrParagraphStyleHGrid, kKrParagraphSwitchHGrid},
                                         {kKrParagraphStyleDontWrap, kKrParagraphSwitchDontWrap}};
  for (const Switch &entry : kSwitches)
    if (own.flags2 & entry.flag2)
      x_style.switches = uint8_t((x_style.switches & ~entry.bit) | (own.switches & entry.bit));
  // Hidden is taken over without asking for a flag, so the paragraph's own bit always wins.
  x_style.switches =
      uint8_t((x_style.switches & ~kKrParagraphSwitchHidden) | (own.switches & kKrParagraphSwitchHidden));
}

// The block's own attributes written over the record.
void OverlayBlockStyle(const KrBlock &block, KrBlockStyle &x_style) {
  KrBlockStyle own;
  block.exportStyle(own);
  // A value without its flag is left as the record had it, which in the effective walk is the
  // field's own.
  x_style.flags |= own.flags;
  x_style.flags2 |= own.flags2;
  if (own.flags & kKrBlockStyleForeColor) x_style.fore_color = own.fore_color;
  if (own.flags & kKrBlockStyleBackColor) x_style.back_color = own.back_color;
  if (own.flags & kKrBlockStyleLinkText) x_style.link_text = own.link_text;
  if (own.flags & kKrBlockStyleImageSource) x_style.image_source = own.image_source;
  if (own.flags & kKrBlockStyleMetadata) x_style.metadata = own.metadata;
  if (own.flags & kKrBlockStyleFontName) x_style.font_name = own.font_name;
  if (own.flags & kKrBlockStyleFontStyle) x_style.font_style = own.font_style;
  if (own.flags & kKrBlockStyleFontSize) x_style.font_size = own.font_size;
  if (own.flags2 & kKrBlockStyleTextShift) x_style.text_shift = own.text_shift;
}

// The values compared, not which of them were set: the effective walk
// merges a block that sets what the field gives anyway.
bool SameStyleValues(const KrBlockStyle &a, const KrBlockStyle &b) {
  return a.fore_color == b.fore_color && a.back_color == b.back_color && a.link_text == b.link_text &&
         a.image_source == b.image_source && a.metadata == b.metadata && a.font_name == b.font_name &&
         a.font_size == b.font_size && a.font_style == b.font_style && a.text_shift == b.text_shift;
}

bool HasCharacterAttributes(const KrBlock &block) { return (block.getFlags() & kKrBlockValueMask) != 0; }

// The next block of the paragraph holding text; null at its end.
KrBlock *NextNonEmpty(KrBlock *block, KrBlock *last) {
  // Blocks form a ring, so the test against last is what ends the search; without it the walk
  // would come round to the first block again.
  while (block != last) {
    block = block->next();
    if (block->getSize() > 0) return block;
  }
  return nullptr;
}

// One walk: the caller's arguments, the record and the default styles.
struct Walk {
  uint32_t flags;
  KrFieldExportCallback callback;
  void *context;
  KrFieldExportRecord record;
  KrParagraphStyle default_paragraph;
  KrBlockStyle default_character;
  // The laid-out line whose end has not been reached yet; null when line breaks were not asked for
  // or the last line is done.
  KrLine *line = nullptr;

  bool has(uint32_t mask) const { return (flags & mask) != 0; }
  bool report(KrFieldExportEvent event) { return callback(context, event, record); }
  void resetCharacterStyle() {
    record.has_character_style = false;
    // Drops what the previous paragraph's last block wrote into the record.
    record.character_style = default_character;
  }
  bool reportPieces(KrParagraph &paragraph, int32_t start, int32_t end);
};

// Expects start < end, both within the paragraph. Each turn of the outer loop reports one piece;
// the inner loop first stretches it over following blocks until the range, the line or the style
// ends.
bool Walk::reportPieces(KrParagraph &paragraph, int32_t start, int32_t end) {
  KrBlock *first = paragraph.getBlocks();
  // The first block's predecessor in the ring is the last one.
  KrBlock *last = first->previous();
  // Stops at the first block whose end is not before start. A block that ends exactly at start is
  // kept, so the first piece can have no length; callbacks must cope with that.
  KrBlock *block = first;
  while (block != last && block->getEnd() < start) block = block->next();
  __KrString *text = paragraph.getText();
  const KrFieldExportEvent kind = KrStringIsNative(text) ? kKrFieldExportNativeText : kKrFieldExportUnicodeText;
  const bool styled = has(kKrFieldExportCharacterStyle);
  for (;;) {
    while (block != last && block->getSize() == 0) block = block->next();
    // Only the first piece can begin inside a block; for the others the block's own start is the
    // larger.
    const int32_t piece_start = std::max(block->getStart(), start);
    int32_t length = block->getEnd() - piece_start;
    if (styled && block->getSize() > 0) {
      record.has_character_style = false;
      // At offset 0 the record is left as it stands: when paragraphs are reported,
      // exportParagraphs has reset it just before the begin event.
      if (piece_start != 0) record.character_style = default_character;
      if (HasCharacterAttributes(*block)) {
        record.has_character_style = true;
        OverlayBlockStyle(*block, record.character_style);
      }
    }
    bool break_pending = false;
    bool last_piece;
    for (;;) {
      KrBlock *next = NextNonEmpty(block, last);
      // Decided again for each block taken in, as the piece may grow into the end of the range or
      // of the text.
      last_piece = end <= block->getEnd() || next == nullptr;
      // A line's end closes the piece even when the next block looks the same, or the break would
      // have no place to be reported. Lines form a ring too, so coming back to the first one means
      // none is left.
      if (line != nullptr && line->getLastBlock() == block) {
        break_pending = true;
        line = line->next() == paragraph.getLines() ? nullptr : line->next();
        break;
      }
      if (last_piece) break;
      if (block->getSize() > 0 && styled) {
        bool same;
        // The effective walk builds the next block's full style from the defaults and compares
        // values; otherwise the blocks' own attributes are compared.
        if (has(kKrFieldExportEffective)) {
          KrBlockStyle candidate = default_character;
          OverlayBlockStyle(*next, candidate);
          same = SameStyleValues(candidate, record.character_style);
        } else {
          same = block->sameAttributes(*next, true);
        }
        if (!same) break;
      }
      // Measured from end to end: blocks 0-5 and 5-8 give 5, then 5 + (8 - 5) = 8.
      length += next->getEnd() - block->getEnd();
      block = next;
    }
    record.text = text;
    record.piece_start = piece_start;
    // The last block may reach past the range: a piece from 3 to 10 with end 8 is cut to 5.
    record.piece_length = std::min(end - piece_start, length);
    bool dropped_tab = false;
    // An explicit line break character at the line's end is taken off the piece, because the line
    // break event tells of it; keeping both would break the line twice.
    if (break_pending && record.piece_length > 0 &&
        KrStringGetCharAtIndex(text, uint32_t(piece_start + record.piece_length - 1)) == 0x0B) {
      --record.piece_length;
      dropped_tab = true;
    }
    if (!report(kind)) return false;
    // After the last piece the paragraph's end follows, so a soft break is not reported there; one
    // that stands for a dropped character still is.
    if (break_pending && (!last_piece || dropped_tab) && !report(kKrFieldExportLineBreak)) return false;
    if (last_piece) return true;
    // Not the last piece means that another block with text follows, so this step stays inside the
    // paragraph.
    block = block->next();
  }
}

}  // namespace

bool KrFieldAppendListLabel(__KrString *string, uint32_t depth_index, uint32_t style, int32_t number) {
  // One tab for each level of depth, at most 15. When an append fails, what was added before stays
  // in the string.
  for (uint32_t tab = 0; tab < std::min(depth_index, 15u); ++tab)
    if (!KrStringAppendChar(string, 0x09)) return false;
  KrAutoValue<__KrString> label;
  if (!KrParagraphFormatListLabel(style, uint32_t(std::max(number, 0)), label.out())) return false;
  return KrStringAppend(string, label.get()) && KrStringAppendChar(string, 0x09);
}

bool KrField::exportParagraphs(uint32_t flags, KrParagraph *first, int32_t start, int32_t end,
                               KrFieldExportCallback callback, void *context) {
  Walk walk{flags, callback, context, {}, {}, {}};
  // Noted now, since start and end are changed further down.
  const bool empty_range = start == end;
  KrParagraph *paragraph = first;
  // From here on start and end are offsets from the beginning of the paragraph found, and start ==
  // 0 means that the range begins at a paragraph's beginning.
  if (start != 0) paragraph = KrFieldIndexToParagraph(this, first, start, end);

  if (walk.has(kKrFieldExportEffective) && walk.has(kKrFieldExportParagraphStyle)) {
    KrParagraphStyle &style = walk.default_paragraph;
    // The shift moves the field's alignment bits down to bits 0-1 of the packed word; list style
    // and depth stay zero, as the field has none.
    style.packed = (getFlags() & kKrObjectFlagTextAlign) >> 9;
    style.switches = uint8_t((getFlag(kKrFieldFlagVGrid) ? kKrParagraphSwitchVGrid : 0) |
                             (getFlag(kKrFieldFlagHGrid) ? kKrParagraphSwitchHGrid : 0) |
                             (getFlag(kKrFieldFlagDontWrap) ? kKrParagraphSwitchDontWrap : 0));
    style.first_indent = m_first_indent;
    style.tab_stop_count = uint16_t(m_tab_stops.size());
    // Borrowed from the field, so a callback must not change the field's tab stops during the
    // walk.
    style.tab_stops = m_tab_stops.data();
    style.tab_align_count = uint16_t(m_tab_aligns.size());
    style.tab_alignments = m_tab_aligns.data();
    style.border_color = EffectiveColor(*this, kKrColorBorder);
  }
  if (walk.has(kKrFieldExportEffective) && walk.has(kKrFieldExportCharacterStyle)) {
    KrBlockStyle &style = walk.default_character;
    // The top byte is set here while colours from EffectiveColor have it clear; exporters that
    // compare plain RGB mask it off.
    style.fore_color = 0xFF000000u | EffectiveColor(*this, kKrColorFore);
    // As the effective textStyle: plain where no owner sets a style.
    if ((getFontAttributes(style.font_name, style.font_size, style.font_style) & kKrObjectFontOwnStyle) == 0)
      style.font_style = kKrTextStylePlain;
  }

  KrListNumbering numbering;
  // Replays the paragraphs before the range so that numbers match their place in the whole list. A
  // range starting inside a paragraph gets no replay and no number for that paragraph; counting
  // begins with the next one.
  if (walk.has(kKrFieldExportListNumbers) && start == 0)
    for (KrParagraph *before = first; before != paragraph; before = before->next()) numbering.step(*before);

  // An empty range is worth reporting only for the paragraph's own attributes; it then yields a
  // begin and an end event with no text between.
  if (empty_range && !paragraph->hasAttributes()) return true;

  KrFieldExportRecord &record = walk.record;
  for (;;) {
    const int32_t length = paragraph->getLength();
    KrParagraph *next = paragraph->next();
    // The length leaves out the separator, so an end equal to it still lies in this paragraph.
    // Coming back to first means that the ring is used up, whatever end says.
    record.is_last_paragraph = end <= length || next == first;
    if (walk.has(kKrFieldExportListNumbers) && start == 0) record.list_number = numbering.step(*paragraph);
    if (walk.has(kKrFieldExportParagraphs)) {
      if (walk.has(kKrFieldExportParagraphStyle)) {
        record.has_paragraph_style = paragraph->hasAttributes();
        // Copied afresh from the defaults each time, or attributes of the previous paragraph would
        // show through.
        record.paragraph_style = walk.default_paragraph;
        if (record.has_paragraph_style) OverlayParagraphStyle(*paragraph, record.paragraph_style);
      }
      // The begin event thus carries the default character style, which the RTF writer uses for
      // its list labels.
      if (walk.has(kKrFieldExportCharacterStyle)) walk.resetCharacterStyle();
      if (!walk.report(kKrFieldExportBeginParagraph)) return false;
    }
    walk.line = nullptr;
    if (walk.has(kKrFieldExportLineBreaks) && paragraph->getLines() != nullptr) {
      KrLine *line = paragraph->getLines();
      // Lines that end at or before start are passed over, so that the first line end reportPieces
      // meets belongs to the range.
      if (start != 0) {
        while (line->getLastBlock()->getEnd() <= start && line->next() != paragraph->getLines()) line = line->next();
      }
      walk.line = line;
    }
    // An empty stretch of a paragraph (an empty range, or one ending just
    // after a separator) has no piece to report.
    const int32_t finish = std::min(end, length);
    if (walk.has(kKrFieldExportText) && start < finish && !walk.reportPieces(*paragraph, start, finish)) return false;
    if (walk.has(kKrFieldExportParagraphs) && !walk.report(kKrFieldExportEndParagraph)) return false;
    if (record.is_last_paragraph) return true;
    record.is_first_paragraph = false;
    start = 0;
    // The extra one is the separator. Paragraphs of 5 and 3 characters with the range 2 to 8: the
    // first gives 2 to 5, end becomes 8 - 6 = 2, and the second gives 0 to 2.
    end -= length + 1;
    paragraph = next;
  }
}

// ---- Plain text: the pieces joined, a line feed between paragraphs, and
// for the labelled forms each list paragraph's label before it.

namespace {

struct PlainTextExport {
  // Borrowed from ExportPlain, which owns the string until the walk has succeeded.
  __KrString *text;
  bool labels;
  // Cleared when an append fails; the walk stops there.
  bool ok = true;
  // Kept from the begin event because the line breaks of the same paragraph are indented by it.
  uint32_t depth_index = 0;
  bool in_list_paragraph = false;

  static bool callback(void *context, KrFieldExportEvent event, KrFieldExportRecord &record) {
    PlainTextExport &self = *static_cast<PlainTextExport *>(context);
    // Remembered here because ExportPlain looks at this rather than at the walk's own answer.
    self.ok = self.handle(event, record);
    return self.ok;
  }
  bool handle(KrFieldExportEvent event, const KrFieldExportRecord &record) {
    switch (event) {
      case kKrFieldExportBeginParagraph: {
        // Without labels the caller did not ask for paragraph styles, so the record's style is not
        // to be read.
        if (!labels) return true;
        const uint32_t style = (record.paragraph_style.packed >> 2) & 0xF;
        in_list_paragraph = style != kKrListStyleNone;
        depth_index = (record.paragraph_style.packed >> 6) & 0xF;
        return !in_list_paragraph || KrFieldAppendListLabel(text, depth_index, style, record.list_number);
      }
      case kKrFieldExportEndParagraph:
        return record.is_last_paragraph || KrStringAppendChar(text, 0x0A);
      case kKrFieldExportLineBreak: {
        if (!KrStringAppendChar(text, 0x0A)) return false;
        // A continued line goes one tab further in than the label. At depth index 1 the label has
        // one tab before it and one after, and the next line starts with two. The cap of 16 is the
        // label's 15 plus that one.
        const uint32_t tabs = in_list_paragraph ? std::min(depth_index + 1, 16u) : 0;
        for (uint32_t tab = 0; tab < tabs; ++tab)
          if (!KrStringAppendChar(text, 0x09)) return false;
        return true;
      }
      case kKrFieldExportNativeText:
      case kKrFieldExportUnicodeText:
        return KrStringAppendSubstring(text, record.text,
                                       {uint32_t(record.piece_start), uint32_t(record.piece_length)});
    }
    return true;
  }
};

bool ExportPlain(KrField &field, KrParagraph *first, int32_t start, int32_t end, uint32_t flags, __KrString *&r_text) {
  KrAutoValue<__KrString> text;
  // A part without paragraphs fails before anything is made, and r_text is left untouched, as it
  // is on every other failure.
  if (first == nullptr || !KrStringMutableCopy(kKrEmptyString, text.out())) return false;
  // Labels follow from the list number flag; a caller that passes it must also ask for paragraph
  // styles, from which handle() reads the list style and depth.
  PlainTextExport state{text.get(), (flags & kKrFieldExportListNumbers) != 0};
  field.exportParagraphs(flags, first, start, end, PlainTextExport::callback, &state);
  if (!state.ok) return false;
  // Hands the string to the caller; on the early returns the auto value keeps it and disposes of
  // it.
  r_text = text.take();
  return true;
}

}  // namespace

bool KrField::exportText(uint32_t part, int32_t start, int32_t end, __KrString *&r_text) {
  // Neither labels nor soft breaks: the paragraphs' text joined by line feeds.
  return ExportPlain(*this, getParagraphsForCard(part), start, end, kKrFieldExportParagraphs | kKrFieldExportText,
                     r_text);
}

bool KrField::exportPlainTextOfParagraphs(KrParagraph *first, int32_t start, int32_t end, __KrString *&r_text) {
  // Adds the labels. The walk is not the effective one, so the styles it reads hold only what the
  // paragraphs set themselves.
  return ExportPlain(
      *this, first, start, end,
      kKrFieldExportParagraphs | kKrFieldExportText | kKrFieldExportListNumbers | kKrFieldExportParagraphStyle, r_text);
}

bool KrField::exportPlainText(uint32_t part, int32_t start, int32_t end, __KrString *&r_text) {
  return exportPlainTextOfParagraphs(getParagraphsForCard(part), start, end, r_text);
}

bool KrField::exportFormattedText(uint32_t part, int32_t start, int32_t end, __KrString *&r_text) {
  // Adds the soft breaks, so the text is split where the layout wrapped it; a paragraph without
  // laid-out lines comes out unbroken.
  return ExportPlain(*this, getParagraphsForCard(part), start, end,
                     kKrFieldExportParagraphs | kKrFieldExportLineBreaks | kKrFieldExportText |
                         kKrFieldExportListNumbers | kKrFieldExportParagraphStyle,
                     r_text);
}
