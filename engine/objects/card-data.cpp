// Per-card data entries: copying, the conversion of old plain text into
// paragraphs, and the entry's record in stack files and object pickles.
#include "engine/objects/card-data.h"

#include <cstring>

#include "engine/objects/field.h"
#include "engine/objects/io.h"
#include "engine/objects/paragraph.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

constexpr uint8_t kParagraphTag = 12;
constexpr uint8_t kParagraphWithAttributesTag = 26;
// Plain text of a card may pass 64K, so its length field has four bytes.
constexpr uint32_t kPlainTextLengthKind = 4;

}  // namespace

// Relies on removeFrom to unlink the node and move x_ring on to one that remains, or to null after
// the last; without that the loop would not end.
void KrParagraphRingDelete(KrParagraph *&x_ring) {
  while (x_ring != nullptr) delete x_ring->removeFrom(x_ring);
}

KrIOStatus KrParagraphRingSave(KrStream *stream, KrParagraph *ring, KrField *owner, uint32_t version,
                               const KrBlockFontDefaults *defaults) {
  // An empty ring writes no bytes at all. The test comes after the body because a ring has no null
  // end: the walk stops when it is back at its first paragraph.
  if (KrParagraph *paragraph = ring) {
    do {
      if (owner != nullptr) paragraph->setField(owner);
      KR_TRY(paragraph->save(stream, version, defaults));
      paragraph = paragraph->next();
    } while (paragraph != ring);
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrParagraphRingLoad(KrStream *stream, KrField *owner, uint32_t version, KrParagraph *&x_ring) {
  for (;;) {
    uint8_t tag;
    uint32_t count;
    KR_TRY(KrStreamReadSome(&tag, 1, stream, count));
    // The end of the stream also ends the ring, and counts as success.
    if (count == 0) return kKrIOStatusSuccess;
    // The tag byte is already consumed here, so the stream steps back by one for the owner to read
    // it again.
    if (tag != kParagraphTag && tag != kParagraphWithAttributesTag) return KrStreamSeekBy(stream, -1);
    auto *paragraph = new KrParagraph;
    paragraph->setField(owner);
    paragraph->appendTo(x_ring);
    KR_TRY(paragraph->load(stream, version, tag == kParagraphWithAttributesTag));
  }
}

KrCardData::~KrCardData() { deleteContent(); }

// Leaves the id and the hilite alone and clears only the plain-text bit, so the entry is empty but
// still belongs to its card.
void KrCardData::deleteContent() {
  KrParagraphRingDelete(m_paragraphs);
  KrMemoryDeallocate(m_text);
  m_text = nullptr;
  m_text_length = 0;
  m_id_word &= ~kPlainTextBit;
}

KrCardData *KrCardData::clone(KrField *owner) const {
  // getId leaves out the plain-text bit; setPlainText below sets it once the copy really has its
  // text.
  auto *copy = new (std::nothrow) KrCardData(getId());
  if (copy == nullptr) return nullptr;
  copy->m_owner_id = m_owner_id;
  copy->m_hilite = m_hilite;
  if (holdsPlainText()) {
    if (!copy->setPlainText(m_text, m_text_length)) {
      delete copy;
      return nullptr;
    }
  } else if (const KrParagraph *paragraph = m_paragraphs) {
    do {
      auto *duplicate = new KrParagraph(*paragraph);
      if (owner != nullptr) duplicate->setField(owner);
      duplicate->appendTo(copy->m_paragraphs);
      paragraph = paragraph->next();
    } while (paragraph != m_paragraphs);
  }
  return copy;
}

// Only overwrites the pointers and frees nothing, so a text or ring still held here would leak.
void KrCardData::setParagraphs(KrParagraph *ring) {
  m_paragraphs = ring;
  m_text = nullptr;
  m_text_length = 0;
  m_id_word &= ~kPlainTextBit;
}

// An entry holding plain text gives null and keeps its text; call getParagraphs first to have it
// converted.
KrParagraph *KrCardData::takeParagraphs() {
  KrParagraph *ring = peekParagraphs();
  if (ring != nullptr) m_paragraphs = nullptr;
  return ring;
}

bool KrCardData::setPlainText(const char *text, uint32_t length) {
  // The copy is made before the old content goes: a failed allocation leaves the entry as it was,
  // and text may point into the entry's own buffer.
  void *copy = nullptr;
  // The buffer ends in a zero byte, as old files hold it.
  if (!KrMemoryAllocate(size_t(length) + 1, copy)) return false;
  if (length != 0) std::memcpy(copy, text, length);
  static_cast<char *>(copy)[length] = '\0';
  deleteContent();
  m_text = static_cast<char *>(copy);
  m_text_length = length;
  m_id_word |= kPlainTextBit;
  return true;
}

// "ab", two line feeds, "cd" is 6 bytes: at 0 the length is 2, at 3 it is 0 and adds nothing, at 4
// it is 2, and at 7 the loop ends with two paragraphs.
bool KrCardData::convertPlainText() {
  KrParagraph *ring = nullptr;
  // Runs of line feeds are one separator: empty lines go.
  for (uint32_t at = 0; at < m_text_length;) {
    const char *start = m_text + at;
    const void *feed = std::memchr(start, '\n', m_text_length - at);
    const uint32_t length =
        feed != nullptr ? uint32_t(static_cast<const char *>(feed) - start) : m_text_length - at;
    if (length != 0) {
      __KrString *text = nullptr;
      if (!KrStringCreateWithNativeChars(start, length, text)) {
        KrParagraphRingDelete(ring);
        return false;
      }
      auto *paragraph = new KrParagraph;
      const bool set = paragraph->setText(text);
      KrValueRelease(text);
      // Appended before the result is checked, so that deleting the ring on failure takes this
      // paragraph too.
      paragraph->appendTo(ring);
      if (!set) {
        KrParagraphRingDelete(ring);
        return false;
      }
    }
    at += length + 1;
  }
  // The text is freed only now, since every failure above must leave it whole, and setParagraphs
  // would drop the pointer without freeing it.
  KrMemoryDeallocate(m_text);
  setParagraphs(ring);
  return true;
}

KrParagraph *KrCardData::getParagraphs() {
  if (holdsPlainText() && !convertPlainText()) return nullptr;
  // Also reached after a conversion that gave no paragraphs, as with a text that is empty or all
  // line feeds.
  if (m_paragraphs == nullptr) m_paragraphs = new KrParagraph;
  return m_paragraphs;
}

KrIOStatus KrCardData::save(KrStream *stream, uint8_t tag, uint32_t card_id, KrField *owner, uint32_t version) {
  if (card_id != 0 && card_id != getId()) return kKrIOStatusSuccess;
  KR_TRY(KrIOWriteUInt8(tag, stream));
  // The plain-text bit is written in both cases, as load needs it to choose the format. Entry 5
  // with plain text writes 0x80000005 when card_id is 0, and 0x80000000 when it is 5.
  KR_TRY(KrIOWriteUInt32(card_id != 0 ? m_id_word & kPlainTextBit : m_id_word, stream));
  if (tag == kKrCardDataButtonTag) return KrIOWriteUInt8(m_hilite ? 1 : 0, stream);
  if (holdsPlainText()) return KrIOWriteCString(m_text, stream, kPlainTextLengthKind);
  return KrParagraphRingSave(stream, m_paragraphs, owner, version);
}

KrIOStatus KrCardData::load(KrStream *stream, KrObject *owner, uint32_t version) {
  uint32_t id_word;
  KR_TRY(KrIOReadUInt32(id_word, stream));
  deleteContent();
  // The bit stays off until setPlainText has stored the text, so a read that fails below leaves an
  // empty entry and not one claiming a text it lacks.
  m_id_word = id_word & ~kPlainTextBit;
  if (owner != nullptr && owner->getType() == kKrObjectTypeButton) {
    uint8_t hilite;
    KR_TRY(KrIOReadUInt8(hilite, stream));
    m_hilite = hilite != 0;
    return kKrIOStatusSuccess;
  }
  if ((id_word & kPlainTextBit) != 0) {
    char *text = nullptr;
    uint32_t length = 0;
    KR_TRY(KrIOReadLegacyString(text, length, stream, kPlainTextLengthKind, true, true));
    // The stored count takes in the zero byte; the text ends at the first.
    const void *zero = text != nullptr ? std::memchr(text, 0, length) : nullptr;
    // With a stored count of 3 for "ab" and its zero byte, used is 2. Without a zero byte the
    // whole count is used, and with no text 0.
    const uint32_t used = zero != nullptr ? uint32_t(static_cast<const char *>(zero) - text) : text != nullptr ? length : 0;
    const bool kept = setPlainText(text, used);
    // setPlainText made its own copy, so the buffer read is freed whether or not that worked.
    KrMemoryDeallocate(text);
    return kept ? kKrIOStatusSuccess : kKrIOStatusError;
  }
  return KrParagraphRingLoad(stream, KrAsField(owner), version, m_paragraphs);
}
