// Fields: the text controls. What cards ask of a field so far: its part in
// the find command.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"

struct KrFindContext;

class KrField : public KrControl {
 public:
  uint32_t getType() const override { return kKrObjectTypeField; }
  const char *getTypeName() const override { return "field"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onField(this); }

  // Searches the field's text on the card of the id for the find command
  // and records where it was found; true when found. No text is searched
  // yet, so nothing is found.
  bool find(KrFindContext *context, uint32_t card_id, uint32_t mode, __KrString *text, bool whole) { return false; }
};

// The field of the last find result, searched again from there by a find
// that continues.
extern KrObjectHandleOf<KrField> KrFoundField;
