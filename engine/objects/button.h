// Buttons: the controls users click. What cards ask of a button so far: its
// family, its hilite on a card, a copy of it and the messages of a click.
#pragma once

#include <cstdint>
#include <new>

#include "engine/objects/control.h"

class KrButton : public KrControl {
 public:
  KrButton() = default;
  KrButton(const KrButton &other) : KrControl(other) {}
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
  // Other tools take no click.
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;

  // The radio family the button belongs to; 0 for none.
  uint16_t getFamily() const { return 0; }
  // Whether the button is hilited on the card of the id.
  bool getHiliteForCard(uint32_t card_id) const { return false; }
  // Shows or hides the frame of the card's default button.
  void setDefault(bool shown) { m_shows_default = shown; }
  bool showsDefault() const { return m_shows_default; }

 private:
  bool m_shows_default = false;
};
