// Fields: the text controls. What cards ask of a field so far: its part in
// the find command.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"

class KrExecContext;
class KrExpression;

// Bits of the object flags word with a field meaning.
enum : uint32_t {
  // The field is a list: its selected lines stay when it loses the focus.
  kKrFieldFlagListBehavior = 0x200000,
  // One text for every card, kept under card id 0.
  kKrFieldFlagSharedText = 0x100000,
};

class KrField : public KrControl {
 public:
  uint32_t getType() const override { return kKrObjectTypeField; }
  const char *getTypeName() const override { return "field"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onField(this); }

  // Searches the field's text on the card of the id for the find command
  // and records where it was found; true when found. No text is searched
  // yet, so nothing is found.
  virtual bool find(KrExecContext &context, uint32_t card_id, uint32_t mode, __KrString *text, bool whole) {
    return false;
  }
  // Takes the box off the text the last find showed in the field, and lets
  // go of it as the found field.
  void clearFound();
  // Shows the text the last find found; there is none yet.
  void showFound() {}
  // Removes the text selection; with clear_focus the field also stops
  // showing the focus, and with give_up_active it is no longer the field
  // holding the text focus (KrActiveField). Fields hold no text yet, so no
  // selection is drawn again.
  void unselect(bool clear_focus, bool give_up_active);

  // The text selection, from start to finish; making one makes the field
  // the one with the text focus.
  void setSelection(uint32_t start, uint32_t finish);
  uint32_t getSelectionStart() const { return m_selection_start; }
  uint32_t getSelectionFinish() const { return m_selection_finish; }
  // Through the text property of the part: the characters of the text, and
  // a range of it (kept inside the text) replaced. False with the status at
  // error when the text cannot be read or set.
  bool countCharacters(KrExecContext &context, uint32_t part, uint32_t &r_count);
  bool replaceRange(KrExecContext &context, uint32_t part, uint32_t start, uint32_t finish, __KrString *text);
  // The selected text goes; the selection is left empty at its start.
  bool deleteSelection(KrExecContext &context);
  // The lines (chunk type 61) or items (64) of the text of the part sorted
  // by the key (each line or item itself without one); false when the text
  // cannot be read, sorted or set.
  bool sort(KrExecContext &context, uint32_t part, uint32_t chunk_type, bool descending, uint32_t sort_type,
            KrExpression *key);

 private:
  uint32_t m_selection_start = 0;
  uint32_t m_selection_finish = 0;
};

// The field of the last find result, searched again from there by a find
// that continues.
extern KrObjectHandleOf<KrField> KrFoundField;
// The field that received the last click.
extern KrObjectHandleOf<KrField> KrClickField;
