// The HTML reader of field text: the engine's own HTML dialect and a
// forgiving subset of ordinary HTML become a new ring of field paragraphs.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrField;
class KrParagraph;
struct KrBlockStyle;
struct KrParagraphStyle;

// The paragraphs of the HTML in text (a string, a name or data; any other
// value reads as empty) as a new ring owned by the caller, each paragraph
// owned by the field; at least one paragraph, possibly empty. Nothing in
// the input is an error: false, the error pending, only when memory runs
// out, with r_paragraphs null.
bool KrHTMLTextImport(KrField *field, __KrValue *text, KrParagraph *&r_paragraphs);
// The same over bytes: native text, or UTF-8 when utf8 is set (a meta
// element may then no longer change the encoding).
bool KrHTMLTextImportBytes(KrField *field, const char *bytes, uint32_t count, bool utf8,
                           KrParagraph *&r_paragraphs);

// The reader's two building steps. A new paragraph owned by the field with
// one default block and the attributes of the record (if any), at the end of
// the ring (starting it when empty).
bool KrFieldHtmlImportAddParagraph(KrField *field, KrParagraph *&x_ring, const KrParagraphStyle *style);
// The bytes (native chars, or count UTF-16 units when is_utf16) as a new
// block at the end of the paragraph, taking the record's attributes; nothing
// when count is 0.
bool KrFieldHtmlImportAddText(void *ignored, KrParagraph *paragraph, const KrBlockStyle &style, const void *bytes,
                              uint32_t count, bool is_utf16);
