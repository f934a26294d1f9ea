// The field's text forms beside its own members: the import bit, plain text
// built into paragraphs, the encoding a paragraph holds its text in, and
// where a range of the shown text is laid out.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrField;
class KrParagraph;

// Bits of the run-time state word with a field meaning: set while an HTML,
// RTF or styledText import of the field replaces its text (whole or a
// range); an HTML set that arrives meanwhile is refused.
enum : uint32_t {
  kKrFieldTextImportBusy = 0x8000000,
};

// The string as a new ring of paragraphs owned by the field, cut at line
// feeds only (a carriage return stays in the text), each paragraph one
// attribute-less block: the empty string gives one empty paragraph, a
// trailing line feed a last empty one. Null, the error pending, when memory
// runs out.
KrParagraph *KrFieldParagraphsFromText(KrField *field, __KrString *text);

// The field-wide index of code units in the ring counted in characters
// (grapheme clusters, a separator counting one); the index itself without
// a ring.
int32_t KrFieldCharacterIndex(KrParagraph *first, int32_t index);

// Whether the paragraph's text is held as UTF-16 rather than native text.
void KrParagraphTextIsUnicode(const KrParagraph *paragraph, bool &r_unicode);

// Where the range [start, end) of a field's shown text is laid out, in
// window coordinates: the top of its start, the left and width of what it
// covers across (floor and ceiling of the paragraphs' extents) and its
// height. All 0 while the field is closed.
struct KrFieldRangeExtent {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
};
void KrFieldGetRangeExtent(KrField *field, int32_t start, int32_t end, KrFieldRangeExtent &r_extent);
