// Paragraph attributes: alignment, lists, indents, spacing, tab stops,
// colours, border, grid and wrap switches, padding, list index, hidden and
// metadata. A paragraph holds a record only while some attribute is set; an
// unset one falls back to the field's setting.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrParagraph;

// Presence bits of the record's first word; the packed values above them.
enum : uint32_t {
  kKrParagraphHasTextAlign = 0x1,
  kKrParagraphHasList = 0x2,
  kKrParagraphHasFirstIndent = 0x4,
  kKrParagraphHasLeftIndent = 0x8,
  kKrParagraphHasRightIndent = 0x10,
  kKrParagraphHasSpaceAbove = 0x20,
  kKrParagraphHasSpaceBelow = 0x40,
  kKrParagraphHasTabStops = 0x80,
  kKrParagraphHasBackColor = 0x100,
  kKrParagraphHasBorderWidth = 0x200,
  kKrParagraphHasListIndent = 0x400,
  kKrParagraphHasHGrid = 0x800,
  kKrParagraphHasVGrid = 0x1000,
  kKrParagraphHasBorderColor = 0x2000,
  kKrParagraphHasDontWrap = 0x4000,
  kKrParagraphHasPadding = 0x8000,
  kKrParagraphHasHidden = 0x10000,
  kKrParagraphHasMetadata = 0x20000,
  kKrParagraphHasListIndex = 0x40000,
  kKrParagraphHasTabAlign = 0x80000,
  kKrParagraphPresenceMask = 0xFFFFF,

  kKrParagraphTextAlignShift = 20,
  kKrParagraphListStyleShift = 22,
  kKrParagraphListDepthShift = 26,
};

// The switches byte.
enum : uint8_t {
  kKrParagraphSwitchVGrid = 0x1,
  kKrParagraphSwitchHGrid = 0x2,
  kKrParagraphSwitchDontWrap = 0x4,
  kKrParagraphSwitchHidden = 0x8,
};

enum : uint32_t {
  kKrTextAlignLeft = 0,
  kKrTextAlignCenter = 1,
  kKrTextAlignRight = 2,
  kKrTextAlignJustify = 3,
};

// The list styles, by their Interface.ListStyle numbers.
enum : uint32_t {
  kKrListStyleNone = 0,
  kKrListStyleDisc = 1,
  kKrListStyleCircle = 2,
  kKrListStyleSquare = 3,
  kKrListStyleDecimal = 4,
  kKrListStyleLowerLatin = 5,
  kKrListStyleUpperLatin = 6,
  kKrListStyleLowerRoman = 7,
  kKrListStyleUpperRoman = 8,
  kKrListStyleSkip = 9,
};
constexpr uint32_t kKrListDepthMax = 16;

// Tab alignments.
enum : uint32_t {
  kKrTabAlignLeft = 0,
  kKrTabAlignCenter = 1,
  kKrTabAlignRight = 2,
};

struct KrParagraphAttributes {
  uint32_t flags = 0;
  uint8_t switches = 0;
  uint8_t border_width = 0;
  uint8_t padding = 0;
  // The list indent instead while kKrParagraphHasListIndent is set.
  int16_t first_indent = 0;
  int16_t left_indent = 0;
  int16_t right_indent = 0;
  int16_t space_above = 0;
  int16_t space_below = 0;
  uint16_t tab_stop_count = 0;
  uint16_t *tab_stops = nullptr;
  uint16_t list_index = 0;
  // 0xRRGGBB.
  uint32_t back_color = 0;
  uint32_t border_color = 0;
  __KrString *metadata = nullptr;
  uint16_t tab_align_count = 0;
  uint32_t *tab_alignments = nullptr;
};

// What the field holds for the attributes a paragraph leaves unset, and the
// few field values the derived geometry needs. The field fills it in.
struct KrParagraphFieldSettings {
  uint32_t text_align = kKrTextAlignLeft;
  bool v_grid = false;
  bool h_grid = false;
  bool dont_wrap = false;
  bool fixed_line_height = false;
  // The field moves its cursor in visual order through mixed directions.
  bool visual_cursor = false;
  int16_t first_indent = 0;
  int16_t left_margin = 0;
  // The width of one space in the field's font, under the stack's scale.
  float space_width = 0;
  // The field's first paragraph, from which the paragraph ring is walked;
  // null when the paragraph stands alone.
  const KrParagraph *first_paragraph = nullptr;
  // Layout: the field's text direction (-1 automatic, 0 left to right, 1
  // right to left), its content width (its width less its margins), and
  // its tab stops and tab alignments (borrowed).
  int32_t text_direction = -1;
  int32_t content_width = 0;
  const uint16_t *tab_stops = nullptr;
  uint16_t tab_stop_count = 0;
  const uint32_t *tab_alignments = nullptr;
  uint16_t tab_align_count = 0;
};

// The interchange record of the styledText, RTF and HTML readers and
// writers.
enum : uint8_t {
  // Of flags.
  kKrParagraphStyleTextAlign = 0x1,
  kKrParagraphStyleList = 0x2,
  kKrParagraphStyleFirstIndent = 0x4,
  kKrParagraphStyleLeftIndent = 0x8,
  kKrParagraphStyleRightIndent = 0x10,
  kKrParagraphStyleSpaceAbove = 0x20,
  kKrParagraphStyleSpaceBelow = 0x40,
  kKrParagraphStyleTabStops = 0x80,
  // Of flags2.
  kKrParagraphStyleTabAlign = 0x1,
  kKrParagraphStyleBackColor = 0x2,
  kKrParagraphStyleBorderWidth = 0x4,
  kKrParagraphStyleListIndent = 0x8,
  kKrParagraphStyleHGrid = 0x10,
  kKrParagraphStyleVGrid = 0x20,
  kKrParagraphStyleBorderColor = 0x40,
  kKrParagraphStyleDontWrap = 0x80,
  // Of flags3.
  kKrParagraphStylePadding = 0x1,
  kKrParagraphStyleMetadata = 0x2,
  kKrParagraphStyleListIndex = 0x4,
};
struct KrParagraphStyle {
  uint8_t flags = 0;
  uint8_t flags2 = 0;
  uint8_t flags3 = 0;
  // Bits 0-1 text align, 2-5 list style, 6-9 list depth minus 1.
  uint32_t packed = 0;
  uint8_t switches = 0;
  uint8_t border_width = 0;
  uint8_t padding = 0;
  int16_t list_indent = 0;
  int16_t first_indent = 0;
  int16_t left_indent = 0;
  int16_t right_indent = 0;
  int16_t space_above = 0;
  int16_t space_below = 0;
  uint16_t tab_stop_count = 0;
  const uint16_t *tab_stops = nullptr;
  uint16_t tab_align_count = 0;
  const uint32_t *tab_alignments = nullptr;
  uint32_t back_color = 0;
  uint32_t border_color = 0;
  // Borrowed.
  __KrString *metadata = nullptr;
  uint16_t list_index = 0;
};

// The label of list item number of a style ("3.", "c.", "iii.", a bullet),
// the empty string for "skip" and none.
[[nodiscard]] bool KrParagraphFormatListLabel(uint32_t style, uint32_t number, __KrString *&r_label);
