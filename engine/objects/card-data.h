// Per-card data: what a control keeps for each card that has a value of its
// own. A field keeps a card's paragraphs (or, from old files, its plain
// text until first asked for paragraphs); a button keeps its hilite. Each
// control holds its entries in a ring, and the entry of card id 0 is the
// one all cards share.
#pragma once

#include <cstdint>

#include "engine/objects/list-node.h"
#include "engine/runtime/stream-status.h"

class KrField;
class KrObject;
class KrParagraph;
class KrStream;
struct KrBlockFontDefaults;

// The record tags of a field's and a button's entry.
enum : uint8_t {
  kKrCardDataFieldTag = 11,
  kKrCardDataButtonTag = 9,
};

class KrCardData : public KrListNode {
 public:
  KrCardData() = default;
  explicit KrCardData(uint32_t card_id) : m_id_word(card_id & kIdMask) {}
  KrCardData(const KrCardData &) = delete;
  // Deletes the paragraphs or frees the text it holds.
  ~KrCardData() override;

  // A copy of the entry: the same id and a copy of its content (every
  // paragraph, in ring order, owned by owner when one is given); null when
  // memory runs out.
  KrCardData *clone(KrField *owner = nullptr) const;

  uint32_t getId() const { return m_id_word & kIdMask; }
  // Keeps the plain-text bit.
  void setId(uint32_t id) { m_id_word = (m_id_word & kPlainTextBit) | (id & kIdMask); }
  bool holdsPlainText() const { return (m_id_word & kPlainTextBit) != 0; }

  // The paragraphs: plain text is cut into paragraphs first, and an entry
  // holding nothing gets one empty paragraph, which it keeps. Null only
  // when memory runs out, with the error pending.
  KrParagraph *getParagraphs();
  // What it holds now, converting nothing; null for none.
  KrParagraph *peekParagraphs() const { return holdsPlainText() ? nullptr : m_paragraphs; }
  // Holds the ring (the caller has disposed of the old content).
  void setParagraphs(KrParagraph *ring);
  // Gives the ring to the caller, leaving the entry empty.
  KrParagraph *takeParagraphs();
  // Holds a copy of the native text (lines separated by line feeds) as the
  // entry's legacy plain text; false, the error pending, when memory runs out.
  bool setPlainText(const char *text, uint32_t length);

  bool getHilite() const { return m_hilite; }
  void setHilite(bool hilite) { m_hilite = hilite; }

  // The id of the control the entry was collected from, so that a card
  // handing a ring of entries back gives each control its own.
  uint32_t getOwnerId() const { return m_owner_id; }
  void setOwnerId(uint32_t owner_id) { m_owner_id = owner_id; }

  // The entry's record: the tag (written by save, read by the owner before
  // load), the id word, then the hilite byte (tag 9), the plain text, or
  // every paragraph's record. Save with a card id writes nothing for
  // another card's entry, and id 0 for its own; a given owner becomes its
  // paragraphs' owner. Load reads a button's hilite when the owner is a
  // button, and a field's paragraphs up to the first tag that is no
  // paragraph's, which it leaves for the owner to read.
  KrIOStatus save(KrStream *stream, uint8_t tag, uint32_t card_id, KrField *owner, uint32_t version);
  KrIOStatus load(KrStream *stream, KrObject *owner, uint32_t version);

 private:
  static constexpr uint32_t kPlainTextBit = 0x80000000u;
  static constexpr uint32_t kIdMask = 0x7fffffffu;

  void deleteContent();
  // The plain text cut into paragraphs at line feeds; false when memory
  // runs out, with the text kept.
  bool convertPlainText();

  uint32_t m_id_word = 0;
  uint32_t m_owner_id = 0;
  KrParagraph *m_paragraphs = nullptr;
  char *m_text = nullptr;
  uint32_t m_text_length = 0;
  bool m_hilite = false;
};

// Deletes every paragraph of a ring.
void KrParagraphRingDelete(KrParagraph *&x_ring);
// Paragraph records in ring order, without a count: save gives each
// paragraph the owner first when one is given (text no field owns names
// its fonts over the holder's defaults); load appends paragraphs
// owned by the owner up to the first tag that is no paragraph's, which it
// leaves in the stream (a failed record stays in the ring for the caller
// to delete).
KrIOStatus KrParagraphRingSave(KrStream *stream, KrParagraph *ring, KrField *owner, uint32_t version,
                               const KrBlockFontDefaults *defaults = nullptr);
KrIOStatus KrParagraphRingLoad(KrStream *stream, KrField *owner, uint32_t version, KrParagraph *&x_ring);
