// A field's text set from its interchange forms (HTML, RTF, styledText
// arrays) as a whole or over a range, under the import bit; plain text built
// into paragraphs; and the laid-out extent of a range of the shown text.
#include "engine/objects/field-text-forms.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/objects/field-import-html.h"
#include "engine/objects/field-import-rtf.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph-attributes.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/styled-text.h"
#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "foundation/string.h"

namespace {

// Set for the length of one import; the bit is cleared on every way out.
class ImportBracket {
 public:
  explicit ImportBracket(KrField *field) : m_field(field) { m_field->setExtraFlag(true, kKrFieldTextImportBusy); }
  ~ImportBracket() { m_field->setExtraFlag(false, kKrFieldTextImportBusy); }
  ImportBracket(const ImportBracket &) = delete;
  ImportBracket &operator=(const ImportBracket &) = delete;

 private:
  KrField *m_field;
};

bool BuildFromHtml(KrField *field, __KrValue *value, KrParagraph *&r_ring) {
  return KrHTMLTextImport(field, value, r_ring);
}

bool BuildFromRtf(KrField *field, __KrValue *value, KrParagraph *&r_ring) {
  r_ring = KrFieldParagraphsFromRtf(field, value != nullptr ? static_cast<__KrString *>(value) : kKrEmptyString);
  return r_ring != nullptr;
}

// An array that gives no paragraphs leaves the ring empty: the whole text
// becomes one empty paragraph, a range is deleted.
bool BuildFromStyledText(KrField *field, __KrValue *value, KrParagraph *&r_ring) {
  r_ring = nullptr;
  return value == nullptr || KrStyledTextImport(field, static_cast<__KrArray *>(value), r_ring);
}

// A run of plain text through the RTF sink: no colours, no attributes.
bool AppendPlainRun(KrParagraph *ring, __KrString *text, uint32_t from, uint32_t to) {
  if (from == to) return true;
  KrRtfRunRecord run;
  run.native = KrStringIsNative(text);
  run.chars = run.native ? static_cast<const void *>(KrStringGetNativeCharPtr(text) + from)
                         : static_cast<const void *>(KrStringGetCharPtr(text) + from);
  run.count = to - from;
  return KrFieldRtfImportSink(ring, nullptr, &run);
}

// The import may be waiting on images while it runs; a second HTML set
// then would replace text the first is still building.
bool RefusedWhileImporting(KrField *field, KrExecContext &context) {
  if (!field->getExtraFlag(kKrFieldTextImportBusy)) return false;
  context.setTheResultToCString("can't set HTMLtext while images are loading");
  return true;
}

}  // namespace

bool KrField::importParagraphs(KrExecContext &context, uint32_t part, bool whole, int32_t start, int32_t end,
                               ParagraphBuilder build, __KrValue *value) {
  ImportBracket busy(this);
  prepareTextReplacement();
  KrParagraph *ring = nullptr;
  if (!build(this, value, ring)) return context.dropErrorAndFail();
  const bool replaced = whole ? setParagraphs(ring, part, false)
                              : replaceWithParagraphs(ring, part, std::max(start, 0), std::max(end, start), false);
  if (!replaced) return context.dropErrorAndFail();
  noteChange(kKrPropertyText);
  return true;
}

bool KrField::setHtmlText(KrExecContext &context, uint32_t part, __KrValue *html) {
  return RefusedWhileImporting(this, context) || importParagraphs(context, part, true, 0, 0, BuildFromHtml, html);
}

bool KrField::setRtfText(KrExecContext &context, uint32_t part, __KrString *rtf) {
  return importParagraphs(context, part, true, 0, 0, BuildFromRtf, rtf);
}

bool KrField::setStyledText(KrExecContext &context, uint32_t part, __KrArray *styled) {
  return importParagraphs(context, part, true, 0, 0, BuildFromStyledText, styled);
}

bool KrField::setHtmlTextOfRange(KrExecContext &context, uint32_t part, int32_t start, int32_t end,
                                 __KrValue *html) {
  return RefusedWhileImporting(this, context) ||
         importParagraphs(context, part, false, start, end, BuildFromHtml, html);
}

bool KrField::setRtfTextOfRange(KrExecContext &context, uint32_t part, int32_t start, int32_t end,
                                __KrString *rtf) {
  return importParagraphs(context, part, false, start, end, BuildFromRtf, rtf);
}

bool KrField::setStyledTextOfRange(KrExecContext &context, uint32_t part, int32_t start, int32_t end,
                                   __KrArray *styled) {
  return importParagraphs(context, part, false, start, end, BuildFromStyledText, styled);
}

KrParagraph *KrFieldParagraphsFromText(KrField *field, __KrString *text) {
  auto *ring = new KrParagraph;
  ring->setField(field);
  const uint32_t length = KrStringGetLength(text);
  uint32_t from = 0;
  bool built = true;
  for (uint32_t at = 0; built && at < length; ++at) {
    if (KrStringGetCharAtIndex(text, at) != 0x0A) continue;
    // A paragraph starts: the sink merges the last one's blocks first.
    built = AppendPlainRun(ring, text, from, at) && KrFieldRtfImportSink(ring, nullptr, nullptr);
    from = at + 1;
  }
  if (built) built = AppendPlainRun(ring, text, from, length);
  if (!built) {
    KrParagraphRingDelete(ring);
    return nullptr;
  }
  ring->previous()->mergeBlocks();
  return ring;
}

void KrParagraphTextIsUnicode(const KrParagraph *paragraph, bool &r_unicode) {
  __KrString *text = paragraph->getText();
  r_unicode = text != nullptr && !KrStringIsNative(text);
}

void KrFieldGetRangeExtent(KrField *field, int32_t start, int32_t end, KrFieldRangeExtent &r_extent) {
  r_extent = {0, 0, 0, 0};
  KrParagraph *first = field->getParagraphs();
  if (!field->isOpen() || first == nullptr) return;
  KrParagraphFieldSettings settings;
  field->getParagraphSettings(settings);
  const int32_t fixed_height = field->getFixedLineHeight();
  start = std::max(start, 0);
  end = std::max(end, start);
  KrParagraph *paragraph = KrFieldIndexToParagraph(field, first, start, end);
  int32_t x = 0, y = 0;
  paragraph->getPositionOfIndex(settings, start, fixed_height, x, y);
  r_extent.top = field->getTextTop() + field->paragraphTop(paragraph) + y;

  int32_t left = INT32_MAX, right = INT32_MIN, height = -y;
  for (;;) {
    int32_t from = start, to = end, paragraph_left = 0, paragraph_right = 0;
    paragraph->getRangeExtent(settings, from, to, paragraph_left, paragraph_right);
    left = std::min(left, paragraph_left);
    right = std::max(right, paragraph_right);
    height += paragraph->getBottomOfIndex(settings, to, fixed_height);
    // The range goes on into the next paragraph only past this one's
    // separator.
    end -= paragraph->getLength() + 1;
    paragraph = paragraph->next();
    if (end <= 0 || paragraph == first) break;
    start = 0;
  }
  r_extent.left = field->getTextLeft() + left;
  r_extent.width = right - left;
  r_extent.height = height;
}
