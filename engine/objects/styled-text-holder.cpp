// The styled-text holder's paragraphs: visiting them, handing them to a
// field, and the holder's record inside object pickles.
#include "engine/objects/styled-text-holder.h"

#include "engine/objects/card-data.h"
#include "engine/objects/field.h"
#include "engine/objects/io.h"
#include "engine/objects/paragraph.h"

namespace {

constexpr uint8_t kStyledTextTag = 25;

}  // namespace

KrStyledText::~KrStyledText() { KrParagraphRingDelete(m_paragraphs); }

bool KrStyledText::visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) {
  KrParagraph *paragraph = m_paragraphs;
  if (paragraph == nullptr) return true;
  do {
    if (!paragraph->visit(options, visitor)) return false;
    paragraph = paragraph->next();
  } while (paragraph != m_paragraphs);
  return true;
}

KrParagraph *KrStyledText::takeParagraphs(KrField *owner) {
  KrParagraph *ring = m_paragraphs;
  m_paragraphs = nullptr;
  if (KrParagraph *paragraph = ring) {
    do {
      paragraph->setField(owner);
      paragraph = paragraph->next();
    } while (paragraph != ring);
  }
  return ring;
}

KrIOStatus KrStyledText::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  KR_TRY(KrIOWriteUInt8(kStyledTextTag, stream));
  // The font table was built over the holder's font, so the blocks name
  // their fonts over it too.
  KrBlockFontDefaults defaults;
  getFontAttributes(defaults.name, defaults.size, defaults.style);
  return KrParagraphRingSave(stream, m_paragraphs, nullptr, version, &defaults);
}

KrIOStatus KrStyledText::load(KrStream *stream, uint32_t version) {
  return KrParagraphRingLoad(stream, KrAsField(getParent()), version, m_paragraphs);
}
