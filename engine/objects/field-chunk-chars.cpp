// The read and write walks of the character properties of field chunks,
// the per-property writers, and the mapping between character positions
// and code units of a card's text.
#include "engine/objects/field-chunk-chars.h"

#include <algorithm>
#include <climits>

#include "engine/objects/block.h"
#include "engine/objects/field-properties.h"
#include "engine/objects/field-text-forms.h"
#include "engine/objects/paragraph.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/string-index.h"

namespace {

// The blocks form a ring, so the last one is recognised by its successor being the head; a walk
// that misses this test would start over at the first block.
bool IsLastBlock(KrParagraph *paragraph, KrBlock *block) { return block->next() == paragraph->peekBlocks(); }

// Splits at the chunk's edges [start, stop) and applies the writer to each
// block inside; an open paragraph's blocks get their fonts again. False
// when the writer failed.
bool WriteParagraphRange(KrExecContext &context, KrParagraph *paragraph, int32_t start, int32_t stop,
                         KrBlockWriter writer, const void *value, bool &r_split) {
  r_split = false;
  const int32_t length = paragraph->getLength();
  KrBlock *block = paragraph->blockAt(start);
  // For a block [0, 10) and a chunk [3, 7), this cut moves on to [3, 10) and the cut at stop
  // leaves [3, 7) to be written, with [0, 3) and [7, 10) keeping their old value. With start and
  // stop both 3, the second cut leaves the empty block [3, 3), which takes the value.
  if (block->getStart() < start) {
    block = block->splitAt(start);
    r_split = true;
  }
  for (;;) {
    if (block->getEnd() > stop) {
      block->splitAt(stop);
      r_split = true;
    }
    const bool open = paragraph->getOpenCount() > 0;
    // The block is closed around the write because the writer may change what its font is built
    // from. It is opened again before the result is tested, so a failed write still leaves it as
    // open as its paragraph.
    if (open) block->close();
    const bool written = writer(*block, context, value);
    if (open) block->open(paragraph->getFieldFont());
    if (!written) return false;
    if (block->getEnd() >= stop || block->getEnd() >= length || IsLastBlock(paragraph, block)) return true;
    block = block->next();
  }
}

// A string value as the interned name blocks hold; none for empty text.
bool NameOf(KrExecContext &context, const void *value, __KrName *&r_name) {
  r_name = nullptr;
  __KrString *text = *static_cast<__KrString *const *>(value);
  // Null and empty text succeed with a null name, which the setter then receives as "no value";
  // false is kept for a name that could not be made.
  if (text == nullptr || KrStringIsEmpty(text)) return true;
  return KrNameCreate(text, r_name) || context.dropErrorAndFail();
}

bool Done(KrExecContext &context, bool stored) { return stored || context.dropErrorAndFail(); }

// The setter is a template argument, so each instance has the plain KrBlockWriter signature and
// the text properties can share one body.
template <bool (KrBlock::*Set)(__KrName *)>
bool WriteName(KrBlock &block, KrExecContext &context, const void *value) {
  __KrName *name;
  if (!NameOf(context, value, name)) return false;
  KrAutoValue<__KrName> held(name);
  return Done(context, (block.*Set)(name));
}

template <bool (KrBlock::*Set)(const KrColor *)>
bool WriteColor(KrBlock &block, KrExecContext &context, const void *value) {
  const auto &color = *static_cast<const KrInterfaceNamedColor *>(value);
  // An empty name unsets the color, but a null name does not: then the color field is stored as it
  // is.
  const bool unset = color.name != nullptr && KrStringIsEmpty(color.name);
  return Done(context, (block.*Set)(unset ? nullptr : &color.color));
}

}  // namespace

bool KrFieldVisitChunkBlocks(KrField *field, uint32_t part, int32_t start, int32_t end,
                             bool (*visit)(void *state, KrBlock &block), void *state) {
  KrParagraph *first = field->getParagraphsForCard(part);
  if (first == nullptr) return false;
  // From here on start and end count from the beginning of the found paragraph, no longer from
  // that of the field.
  KrParagraph *paragraph = KrFieldIndexToParagraph(field, first, start, end);
  bool holds_start = true;
  do {
    KrBlock *blocks = paragraph->getBlocks();
    // Only the first paragraph is entered at start; later ones are covered from their head block.
    KrBlock *block = holds_start ? paragraph->blockAt(start) : blocks;
    holds_start = false;
    while (block->getSize() == 0 && !IsLastBlock(paragraph, block)) block = block->next();
    // The visit comes before the test against end, so an empty chunk still reaches one block. With
    // blocks [0, 4) and [4, 9) and end 4, the second is left out, as it begins at the end.
    for (;;) {
      // A visitor that stops early is still a success here; the reason for stopping has to travel
      // in its own state.
      if (!visit(state, *block)) return true;
      if (IsLastBlock(paragraph, block) || block->next()->getStart() >= end) break;
      block = block->next();
    }
    // The extra one is the paragraph's line break. With length 5, an end of 9 becomes 3 in the
    // next paragraph, while 6 becomes 0 and ends the walk, since only the break was covered.
    end -= paragraph->getLength() + 1;
    paragraph = paragraph->next();
  } while (end > 0 && paragraph != first);
  return true;
}

bool KrFieldSetBlockValue(KrExecContext &context, KrField *field, uint32_t part, int32_t start, int32_t end,
                          bool relayout_all, bool layout_on_split, KrBlockWriter writer, const void *value) {
  KrFieldChunkEditState edit;
  // Once this returns a paragraph, the code must reach KrFieldEndChunkEdit, so the loop leaves by
  // break or by its condition and has no return.
  KrParagraph *paragraph = KrFieldBeginChunkEdit(relayout_all, field, part, start, end, edit);
  if (paragraph == nullptr) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  KrParagraph *first = field->getParagraphsForCard(part);
  bool written = true;
  do {
    const int32_t length = paragraph->getLength();
    if (start > length) break;
    paragraph->setField(field);
    // Merging precedes the walk because it can change the block list, and the walk holds on to
    // blocks it has looked up.
    paragraph->mergeBlocks();
    bool split;
    written = WriteParagraphRange(context, paragraph, start, std::min(end, length), writer, value, split);
    // These steps also run after a failed write, since blocks may already have been split or
    // changed by then.
    if (split) paragraph->changeState(true, kKrParagraphStateBlocksChanged);
    if (split || !layout_on_split) paragraph->setNeedsLayout(true);
    KrFieldNoteParagraphChanged(paragraph, edit, false);
    end -= length + 1;
    // With length 5 and a chunk [2, 9), this paragraph gets [2, 5); then end is 3 and start drops
    // to 0, so the next one is written from its beginning.
    start = std::max(0, start - (length + 1));
    paragraph = paragraph->next();
  } while (written && end > 0 && paragraph != first);
  KrFieldEndChunkEdit(edit);
  return written;
}

bool KrParagraphSetBlockValue(KrExecContext &context, KrParagraph *paragraph, int32_t start, int32_t end,
                              KrBlockWriter writer, const void *value) {
  const int32_t length = paragraph->getLength();
  // Start is clamped first and then serves as the lower bound for end, so a reversed range becomes
  // empty: length 5 with [3, 1) gives [3, 3).
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  paragraph->mergeBlocks();
  bool split;
  const bool written = WriteParagraphRange(context, paragraph, start, end, writer, value, split);
  if (split) paragraph->changeState(true, kKrParagraphStateBlocksChanged);
  paragraph->setNeedsLayout(true);
  return written;
}

bool KrBlockWriteTextFont(KrBlock &block, KrExecContext &context, const void *value) {
  return WriteName<&KrBlock::setFontName>(block, context, value);
}

bool KrBlockWriteTextSize(KrBlock &block, KrExecContext &context, const void *value) {
  const auto *size = static_cast<const uint32_t *>(value);
  // A null value passes false as the second argument, which unsets the size; the 0 is just a
  // filler.
  return Done(context, block.setFontSize(size != nullptr ? uint16_t(*size) : 0, size != nullptr));
}

bool KrBlockWriteTextShift(KrBlock &block, KrExecContext &context, const void *value) {
  const auto *shift = static_cast<const int32_t *>(value);
  // Null and a shift of 0 store the same thing, so there is no separate unset flag.
  return Done(context, block.setTextShift(shift != nullptr ? int16_t(*shift) : 0));
}

bool KrBlockWriteTextStyle(KrBlock &block, KrExecContext &context, const void *value) {
  const uint16_t style = *static_cast<const uint16_t *>(value);
  return Done(context, block.setFontStyle(style, style != 0));
}

bool KrBlockWriteStyleKey(KrBlock &block, KrExecContext &context, const void *value) {
  const auto &key = *static_cast<const KrBlockStyleKey *>(value);
  uint16_t style;
  // The style is read block by block, so a chunk with mixed styles keeps its other keywords and
  // changes just this one.
  if (!block.getFontStyle(style)) style = key.field_style;
  KrTextStyle changed = style;
  KrTextStyleSetKeyword(changed, key.keyword, key.on);
  // The style is stored as set even when turning a keyword off leaves 0. The block then stays
  // plain by itself instead of falling back to the field's style, unlike in KrBlockWriteTextStyle,
  // where 0 unsets.
  return Done(context, block.setFontStyle(changed, true));
}

bool KrBlockWriteForeColor(KrBlock &block, KrExecContext &context, const void *value) {
  return WriteColor<&KrBlock::setForeColor>(block, context, value);
}

bool KrBlockWriteBackColor(KrBlock &block, KrExecContext &context, const void *value) {
  return WriteColor<&KrBlock::setBackColor>(block, context, value);
}

bool KrBlockWriteLinkText(KrBlock &block, KrExecContext &context, const void *value) {
  return WriteName<&KrBlock::setLinkText>(block, context, value);
}

bool KrBlockWriteImageSource(KrBlock &block, KrExecContext &context, const void *value) {
  return WriteName<&KrBlock::setImageSource>(block, context, value);
}

bool KrBlockWriteMetadata(KrBlock &block, KrExecContext &context, const void *value) {
  return WriteName<&KrBlock::setMetadata>(block, context, value);
}

bool KrBlockWriteVisited(KrBlock &block, KrExecContext &, const void *value) {
  block.setVisited(*static_cast<const bool *>(value));
  return true;
}

bool KrBlockWriteFlagged(KrBlock &block, KrExecContext &, const void *value) {
  block.setFlagged(*static_cast<const bool *>(value));
  return true;
}

// ---- Character positions and code units of a card's text.

namespace {

// The code units of the first characters of the paragraph's text. Text
// that cannot be walked counts one character a unit.
int32_t UnitsBefore(KrParagraph *paragraph, int32_t characters) {
  KrRange range;
  if (characters <= 0 || paragraph->getText() == nullptr) return 0;
  // A character is a grapheme and may take several units: for "e", a combining accent and "x", one
  // character gives 2 units and two give 3.
  if (!KrStringMapIndices(paragraph->getText(), kKrCharChunkTypeGrapheme, KrRange{0, uint32_t(characters)}, range)) {
    // The caller gets an approximate position instead of a failure, so the pending error must not
    // stay behind.
    KrErrorReset();
    return std::min(characters, paragraph->getLength());
  }
  return std::min(int32_t(range.length), paragraph->getLength());
}

// The field-wide code-unit index of a field-wide character index: whole
// paragraphs (each with its line break) passed over, then the characters
// inside the one that holds it; past the last paragraph its end.
int32_t CharacterToUnit(KrParagraph *first, int32_t character) {
  int32_t units = 0;
  KrParagraph *paragraph = first;
  for (;;) {
    // Span counts characters and getLength counts units, hence the separate subtractions. If the
    // first paragraph is one character of 2 units, its span is 2; character 2 then becomes 0 with
    // units at 3, the start of the second paragraph.
    const int32_t span = KrFieldParagraphSpan(paragraph, true);
    if (character < span || paragraph->next() == first)
      return units + UnitsBefore(paragraph, std::min(character, span - 1));
    character -= span;
    units += paragraph->getLength() + 1;
    paragraph = paragraph->next();
  }
}

}  // namespace

bool KrField::mapCharacterRange(uint32_t part, int32_t character_start, int32_t character_count, int32_t &r_start,
                                int32_t &r_end) {
  KrParagraph *first = getParagraphsForCard(part);
  if (first == nullptr) return false;
  // The sum is taken in 64 bits, so a huge count meaning "to the end" cannot overflow. A negative
  // start shortens the range instead of moving it: start -3 with count 5 gives characters 0 to 2.
  const int64_t end = std::clamp<int64_t>(int64_t(character_start) + character_count, 0, INT32_MAX);
  r_start = CharacterToUnit(first, std::max(0, character_start));
  // A negative count would put the end before the start; it yields an empty range at the start
  // instead.
  r_end = std::max(r_start, CharacterToUnit(first, int32_t(end)));
  return true;
}

bool KrField::unmapRange(uint32_t part, int32_t start, int32_t end, int32_t &r_start, int32_t &r_end) {
  KrParagraph *first = getParagraphsForCard(part);
  if (first == nullptr) return false;
  r_start = KrFieldCharacterIndex(first, std::max(0, start));
  // An end before the start is taken as the start, so a reversed range comes back empty.
  r_end = KrFieldCharacterIndex(first, std::max(start, end));
  return true;
}
