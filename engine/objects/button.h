// Buttons: the controls users click. What cards ask of a button so far: its
// family, its hilite on a card, a copy of it and the messages of a click.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "engine/objects/control.h"

// Bits of the object flags word with a button meaning.
enum : uint32_t {
  // One hilite for every card, kept under card id 0.
  kKrButtonFlagSharedHilite = 0x10000,
};

class KrButton : public KrControl {
 public:
  KrButton() = default;
  KrButton(const KrButton &other) : KrControl(other), m_hilited_cards(other.m_hilited_cards) {}
  ~KrButton() override = default;

  uint32_t getType() const override { return kKrObjectTypeButton; }
  const char *getTypeName() const override { return "button"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onButton(this); }
  // A copy that is not placed on any card; null when memory runs out.
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override {
    return new (std::nothrow) KrButton(*this);
  }

  // A click of the browse tool: "mouseDown", then "mouseUp" (or
  // "mouseRelease" when the button went up outside) with the button number.
  // Under the pointer tool the first button selects, moves and resizes the
  // button, and its release ends the drawing out of a new one. Other tools
  // take no click.
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;

  // The radio family the button belongs to; 0 for none.
  uint16_t getFamily() const { return 0; }
  // Whether the button is hilited on the card of the id; setting it
  // redraws an open button that changed.
  bool getHiliteForCard(uint32_t card_id) const;
  void setHiliteForCard(KrCard *card, bool hilited);
  // The same by card id (0 holds the one hilite of a shared hilite).
  void setHiliteForCardId(uint32_t card_id, bool hilited);
  // Shows or hides the frame of the card's default button.
  void setDefault(bool shown) { m_shows_default = shown; }
  bool showsDefault() const { return m_shows_default; }
  // The chosen item of a menu, counted from 1 (0 for none).
  uint32_t getMenuHistory() const { return m_menu_history; }
  void setMenuHistory(uint32_t item) { m_menu_history = item; }

 private:
  bool m_shows_default = false;
  // The ids of the cards the button is hilited on.
  std::vector<uint32_t> m_hilited_cards;
  uint32_t m_menu_history = 0;
};

// The object as a button; null when it is none.
inline KrButton *KrAsButton(KrObject *object) {
  return object != nullptr && object->getType() == kKrObjectTypeButton ? static_cast<KrButton *>(object) : nullptr;
}
