// The walk every exporter of field text runs: a range of a paragraph ring
// reported in document order as paragraph begins and ends, soft line
// breaks and text pieces with the styles in force, and the list labels the
// plain-text exporters print.
#pragma once

#include <cstdint>

#include "engine/objects/block.h"
#include "engine/objects/paragraph-attributes.h"
#include "foundation/foundation.h"

// What a walk reports and fills in (its flags argument).
enum KrFieldExportFlags : uint32_t {
  kKrFieldExportParagraphs = 0x01,
  kKrFieldExportLineBreaks = 0x02,
  kKrFieldExportText = 0x04,
  kKrFieldExportListNumbers = 0x08,
  kKrFieldExportParagraphStyle = 0x10,
  kKrFieldExportCharacterStyle = 0x20,
  // Styles start from the field's effective values, not from zero.
  kKrFieldExportEffective = 0x40,
};

enum KrFieldExportEvent : uint32_t {
  kKrFieldExportBeginParagraph = 0,
  kKrFieldExportEndParagraph = 1,
  kKrFieldExportLineBreak = 2,
  // A piece of a paragraph whose whole text is native (8-bit), or Unicode.
  kKrFieldExportNativeText = 3,
  kKrFieldExportUnicodeText = 4,
};

// One record lives for the whole walk; its fields keep their values from
// one event to the next unless the walk changes them.
struct KrFieldExportRecord {
  bool has_paragraph_style = false;
  KrParagraphStyle paragraph_style;
  bool has_character_style = false;
  KrBlockStyle character_style;
  // The current paragraph's text, borrowed, and the piece as a range of it.
  __KrString *text = nullptr;
  int32_t piece_start = 0;
  int32_t piece_length = 0;
  bool is_first_paragraph = true;
  bool is_last_paragraph = false;
  // Only meaningful for numbered list styles.
  int32_t list_number = 0;
};

// Returns false to stop the walk.
using KrFieldExportCallback = bool (*)(void *context, KrFieldExportEvent event, KrFieldExportRecord &record);

// Appends the label of a list paragraph: a tab per depth index (at most
// 15), the bullet or number text of the style, then a tab. False, the error
// pending, when memory runs out.
[[nodiscard]] bool KrFieldAppendListLabel(__KrString *string, uint32_t depth_index, uint32_t style, int32_t number);
