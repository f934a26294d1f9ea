// Rich Text Format read into field text: the reader hands one record per
// paragraph and per styled run to a sink, and the field's sink builds a ring
// of paragraphs from them.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrField;
class KrParagraph;

// Lengths are twips / 20; colours 0x00BBGGRR, -1 none; metadata borrowed,
// null for none.
struct KrRtfParagraphRecord {
  int32_t alignment = 0;
  int32_t list_style = 0;
  int32_t list_depth = 0;
  int32_t border_width = 0;
  int32_t padding = 0;
  int32_t first_indent = 0;
  int32_t left_indent = 0;
  int32_t right_indent = 0;
  int32_t space_above = 0;
  int32_t space_below = 0;
  int32_t back_color = -1;
  int32_t border_color = -1;
  const char *metadata = nullptr;
};

// The strings are borrowed native bytes, null for none; the text is UTF-16
// unless `native` is set.
struct KrRtfRunRecord {
  int32_t fore_color = -1;
  int32_t back_color = -1;
  const char *font_name = nullptr;
  uint16_t size = 0;
  uint16_t style = 0;
  int16_t shift = 0;
  const char *link_text = nullptr;
  const char *metadata = nullptr;
  bool native = false;
  const void *chars = nullptr;
  uint32_t count = 0;
};

// Called with a paragraph record (run null) as a paragraph starts, and with a
// run record (paragraph null) for its text. False stops the reader.
using KrRtfImportSink = bool (*)(void *context, const KrRtfParagraphRecord *paragraph, const KrRtfRunRecord *run);

// True when the whole text was read and the last run delivered; false on a
// syntax error or when the sink fails, with what was delivered before kept.
[[nodiscard]] bool KrRTFTextImport(const char *bytes, uint32_t length, KrRtfImportSink sink, void *context);

// Bytes of an engine character set decoded into UTF-16 through the system
// object; charset 0 yields nothing. The written count is in bytes.
[[nodiscard]] bool KrCharsetDecodeBytes(uint32_t charset, const uint8_t *bytes, uint32_t count, void *target,
                                        uint32_t capacity, uint32_t &r_written);

// The sink that builds field paragraphs; the context is a `KrParagraph *`
// holding the ring, whose last paragraph takes the runs and whose owner the
// new paragraphs get.
[[nodiscard]] bool KrFieldRtfImportSink(void *ring, const KrRtfParagraphRecord *paragraph, const KrRtfRunRecord *run);

// A new ring of paragraphs owned by the field; an RTF that gives none leaves
// one empty paragraph. Null, the error pending, when memory runs out.
KrParagraph *KrFieldParagraphsFromRtf(KrField *field, __KrString *rtf);
