// The styledText reader: a sequence of paragraph arrays, each with its runs,
// becomes a ring of paragraphs whose blocks carry the runs' styles. Older
// arrays are read too: a flat sequence of runs (one paragraph until a
// paragraph array comes), "unicodeText" for "text", and sequences nested in
// the sequence. Line feeds inside a run's text start new paragraphs that
// copy the attributes of the one before. Scripts build these arrays, so
// whatever does not fit is skipped and nothing is reported, except a bad
// textStyle word, which records its error as the textStyle property does.
#include "engine/objects/styled-text.h"

#include <algorithm>
#include <cassert>

#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/paragraph.h"
#include "engine/runtime/display.h"
#include "engine/runtime/value-utilities.h"
#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Sequences nest by recursion; a script's array must not nest them deeper
// than the stack allows, and no real styled text comes near.
constexpr uint32_t kDeepestNesting = 64;

bool IsArray(__KrValue *value) { return KrValueGetTypeCode(value) == kKrValueTypeCodeArray; }

__KrArray *AsArray(__KrValue *value) { return static_cast<__KrArray *>(value); }

// The value under the key (caselessly), or null when there is none.
__KrValue *Fetch(__KrArray *array, __KrName *key) {
  __KrValue *value;
  return key != nullptr && KrArrayFetchValue(array, false, key, value) ? value : nullptr;
}

__KrValue *FetchNonEmpty(__KrArray *array, __KrName *key) {
  __KrValue *value = Fetch(array, key);
  return value != nullptr && !KrValueIsEmpty(value) ? value : nullptr;
}

class StyledTextImporter {
 public:
  explicit StyledTextImporter(KrField *field) : m_field(field) {}
  ~StyledTextImporter() {
    while (m_ring != nullptr) delete m_ring->removeFrom(m_ring);
  }

  // The elements of a sequence, in key order. need_paragraph says whether
  // the next flat run starts a paragraph; a nested sequence starts from the
  // state here and keeps its changes to itself.
  bool walk(__KrArray *sequence, bool need_paragraph, uint32_t depth) {
    for (int32_t index = 1; index <= int32_t(KrArrayGetCount(sequence)); ++index) {
      __KrValue *value;
      if (!KrArrayFetchValueAtIndex(sequence, index, value) || !IsArray(value)) continue;
      __KrArray *element = AsArray(value);
      if (KrArrayIsSequence(element)) {
        if (depth < kDeepestNesting && !walk(element, need_paragraph, depth + 1)) return false;
      } else if (Fetch(element, KrNAME("runs")) != nullptr) {
        bool imported;
        if (!importParagraph(element, depth, imported)) return false;
        if (imported) need_paragraph = true;
      } else {
        if (need_paragraph && newParagraph(nullptr) == nullptr) return false;
        need_paragraph = false;
        if (!importRun(element, depth)) return false;
      }
    }
    return true;
  }

  KrParagraph *take() {
    KrParagraph *ring = m_ring;
    m_ring = nullptr;
    return ring;
  }

 private:
  // A new paragraph at the end of the ring, with the attributes of the one
  // given less its list index.
  KrParagraph *newParagraph(const KrParagraph *attributes_of) {
    KrParagraph *paragraph = new KrParagraph;
    paragraph->setField(m_field);
    paragraph->appendTo(m_ring);
    if (attributes_of != nullptr &&
        (!paragraph->copyAttributes(*attributes_of) || !KrParagraphAttributesSetListIndex(*paragraph, 0, false)))
      return nullptr;
    return paragraph;
  }

  // A "runs" value that is neither a sequence nor empty skips the whole
  // element (imported false).
  bool importParagraph(__KrArray *element, uint32_t depth, bool &r_imported) {
    __KrValue *runs = Fetch(element, KrNAME("runs"));
    r_imported = IsArray(runs) ? KrArrayIsEmpty(AsArray(runs)) || KrArrayIsSequence(AsArray(runs))
                               : KrValueIsEmpty(runs);
    if (!r_imported) return true;
    KrAutoValue<__KrString> metadata;
    if (__KrValue *value = Fetch(element, KrNAME("metadata")))
      convert(m_context.convertToString(value, metadata.out()));
    KrParagraph *paragraph = newParagraph(nullptr);
    if (paragraph == nullptr) return false;
    if (__KrValue *style = Fetch(element, KrNAME("style"));
        style != nullptr && IsArray(style) && !paragraph->importAttributes(m_context, AsArray(style)))
      return false;
    if (metadata.get() != nullptr && !paragraph->setMetadata(metadata.get())) return false;
    if (!IsArray(runs)) return true;
    for (int32_t index = 1; index <= int32_t(KrArrayGetCount(AsArray(runs))); ++index) {
      __KrValue *run;
      if (KrArrayFetchValueAtIndex(AsArray(runs), index, run) && IsArray(run) && !importRun(AsArray(run), depth))
        return false;
    }
    return true;
  }

  // A run goes into the last paragraph of the ring; its text's line feeds
  // start new paragraphs.
  bool importRun(__KrArray *run, uint32_t depth) {
    if (KrArrayIsSequence(run)) {
      if (depth >= kDeepestNesting) return true;
      for (int32_t index = 1; index <= int32_t(KrArrayGetCount(run)); ++index) {
        __KrValue *element;
        KrAutoValue<__KrArray> array;
        if (!KrArrayFetchValueAtIndex(run, index, element)) continue;
        if (convert(m_context.convertToArray(element, array.out())) && !importRun(array.get(), depth + 1))
          return false;
      }
      return true;
    }
    __KrArray *style = nullptr;
    KrAutoValue<__KrArray> style_array;
    if (__KrValue *value = FetchNonEmpty(run, KrNAME("style"));
        value != nullptr && convert(m_context.convertToArray(value, style_array.out(), true)))
      style = style_array.get();
    KrAutoValue<__KrName> metadata;
    if (__KrValue *value = FetchNonEmpty(run, KrNAME("metadata")))
      convert(m_context.convertToName(value, metadata.out()));
    __KrValue *text = FetchNonEmpty(run, KrNAME("text"));
    if (text == nullptr) text = FetchNonEmpty(run, KrNAME("unicodeText"));
    KrAutoValue<__KrString> string;
    if (text == nullptr || IsArray(text) || !convert(m_context.convertToString(text, string.out()))) return true;

    // The walk has made the paragraph the run goes into.
    assert(m_ring != nullptr);
    const uint32_t length = KrStringGetLength(string.get());
    for (uint32_t start = 0;;) {
      uint32_t feed = length;
      if (!KrStringFirstIndexOfChar(string.get(), '\n', start, kKrStringOptionCompareExact, feed)) feed = length;
      if (feed > start) {
        KrAutoValue<__KrString> piece;
        if (!KrStringCopySubstring(string.get(), {start, feed - start}, piece.out())) return false;
        if (!appendPiece(piece.get(), metadata.get(), style)) return false;
      }
      if (feed >= length) return true;
      if (newParagraph(m_ring->previous()) == nullptr) return false;
      start = feed + 1;
    }
  }

  bool appendPiece(__KrString *piece, __KrName *metadata, __KrArray *style) {
    KrBlock *block = m_ring->previous()->appendAsBlock(piece);
    if (block == nullptr || !block->setMetadata(metadata)) return false;
    return style == nullptr || applyRunStyle(*block, style);
  }

  // The run style's values in their fixed order; empty values leave the
  // block alone, except that an empty link or image source clears it.
  bool applyRunStyle(KrBlock &block, __KrArray *style) {
    KrColor colour;
    for (bool fore : {true, false}) {
      KrAutoValue<__KrString> text;
      __KrValue *value = FetchNonEmpty(style, fore ? KrNAME("textColor") : KrNAME("backgroundColor"));
      if (value == nullptr || !convert(m_context.convertToString(value, text.out())) ||
          !KrScreen::parseColor(text.get(), colour))
        continue;
      if (!(fore ? block.setForeColor(&colour) : block.setBackColor(&colour))) return false;
    }
    int32_t shift;
    if (__KrValue *value = FetchNonEmpty(style, KrNAME("textShift"));
        value != nullptr && convert(m_context.convertToInt32(value, shift)) &&
        !block.setTextShift(int16_t(std::clamp<int32_t>(shift, INT16_MIN, INT16_MAX))))
      return false;
    if (__KrValue *value = FetchNonEmpty(style, KrNAME("textFont")); value != nullptr && !applyFont(block, value))
      return false;
    uint32_t size;
    if (__KrValue *value = FetchNonEmpty(style, KrNAME("textSize"));
        value != nullptr && convert(m_context.convertToUInt32(value, size)) &&
        !block.setFontSize(uint16_t(std::min<uint32_t>(size, UINT16_MAX)), true))
      return false;
    if (__KrValue *value = FetchNonEmpty(style, KrNAME("textStyle")); value != nullptr && !applyStyle(block, value))
      return false;
    struct NameKey {
      __KrName *key;
      bool (KrBlock::*set)(__KrName *);
    };
    const NameKey kNames[] = {{KrNAME("linkText"), &KrBlock::setLinkText},
                              {KrNAME("imageSource"), &KrBlock::setImageSource}};
    for (const NameKey &item : kNames) {
      __KrValue *value = Fetch(style, item.key);
      KrAutoValue<__KrName> name;
      if (value == nullptr || !convert(m_context.convertToName(value, name.out()))) continue;
      if (!(block.*item.set)(KrStringIsEmpty(KrNameGetString(name.get())) ? nullptr : name.get())) return false;
    }
    return true;
  }

  // A font name may be followed by a comma and a language.
  bool applyFont(KrBlock &block, __KrValue *value) {
    KrAutoValue<__KrString> text, head, tail;
    if (!convert(m_context.convertToString(value, text.out()))) return true;
    KrAutoValue<__KrName> name;
    return KrStringDivideAtChar(text.get(), ',', kKrStringOptionCompareExact, head.out(), tail.out()) &&
           KrNameCreate(head.get(), name.out()) && block.setFontName(name.get());
  }

  // The keywords before a bad word are still applied.
  bool applyStyle(KrBlock &block, __KrValue *value) {
    KrAutoValue<__KrString> text;
    if (!convert(m_context.convertToString(value, text.out()))) return true;
    uint32_t style = kKrTextStylePlain;
    convert(KrTextAttributeParse(m_context, kKrPropertyTextstyle, text.get(), style));
    return block.setFontStyle(uint16_t(style), true);
  }

  // A conversion's answer; a failed one leaves the context able to go on.
  bool convert(bool converted) {
    if (!converted) m_context.setStatus(kKrExecStatusNormal);
    return converted;
  }

  KrExecContext m_context{nullptr, nullptr, nullptr};
  KrField *m_field;
  KrParagraph *m_ring = nullptr;
};

}  // namespace

bool KrStyledTextImport(KrField *field, __KrArray *array, KrParagraph *&r_paragraphs) {
  r_paragraphs = nullptr;
  if (!KrArrayIsSequence(array)) return true;
  StyledTextImporter importer(field);
  if (!importer.walk(array, true, 0)) return false;
  r_paragraphs = importer.take();
  return true;
}
