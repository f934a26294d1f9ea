// styledText arrays: a field's styled text as nested arrays that scripts
// hand over, a sequence of paragraph arrays each holding its "style",
// "metadata" and a sequence of "runs" (each its "text", "metadata" and
// "style").
#pragma once

#include "foundation/foundation.h"

class KrField;
class KrParagraph;

// The paragraphs the array describes, as a new ring the caller owns (each
// paragraph owned by the field), in r_paragraphs; none when the array is
// not a sequence or describes nothing. Malformed elements are skipped. False,
// the error pending, only when memory runs out.
bool KrStyledTextImport(KrField *field, __KrArray *array, KrParagraph *&r_paragraphs);
