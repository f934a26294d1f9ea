// The styled-text holder: a ring of field paragraphs held apart from any
// field, as copied text travels in an object pickle (tag 25) and comes back
// to a field when pasted.
#pragma once

#include "engine/objects/object.h"

class KrParagraph;

class KrStyledText : public KrObject {
 public:
  KrStyledText() = default;
  KrStyledText(const KrStyledText &) = delete;
  // Deletes the paragraphs it holds.
  ~KrStyledText() override;

  uint32_t getType() const override { return kKrObjectTypeNone; }
  const char *getTypeName() const override { return "control"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onStyledText(this); }
  // Each paragraph in ring order, until one answers false.
  bool visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) override;

  // Tag 25, then every paragraph's record; load reads paragraph records up
  // to the first other tag, which it leaves for the caller.
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override;
  KrIOStatus load(KrStream *stream, uint32_t version) override;

  // Holds the ring (null for none); the caller has disposed of the old one.
  void setParagraphs(KrParagraph *ring) { m_paragraphs = ring; }
  KrParagraph *getParagraphs() const { return m_paragraphs; }
  // Gives the ring to the caller, every paragraph owned by the field, and
  // leaves the holder empty.
  KrParagraph *takeParagraphs(KrField *owner);

 private:
  KrParagraph *m_paragraphs = nullptr;
};
