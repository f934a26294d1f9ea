// The base class of everything placed on a card: buttons, fields, images,
// graphics, scrollbars, players, groups and widgets. Cards, groups, the
// stack and the redraw code reach any control through its operations here
// without knowing its class.
#pragma once

#include <cstdint>

#include "engine/objects/list-node.h"
#include "engine/objects/object.h"

class KrDrawingContext;

// One control's data for one card (a button's hilite, a field's text), kept
// in rings; the card collects and hands them back when it is copied.
class KrCardData : public KrListNode {
 public:
  explicit KrCardData(uint32_t card_id) : m_card_id(card_id) {}
  uint32_t getCardId() const { return m_card_id; }
  void setCardId(uint32_t card_id) { m_card_id = card_id; }
  // A copy of the record alone, or null when memory runs out.
  virtual KrCardData *clone() const = 0;

 private:
  uint32_t m_card_id;
};

class KrControl : public KrObject {
 public:
  KrControl() = default;
  KrControl(const KrControl &other) : KrObject(other) {}
  ~KrControl() override = default;

  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onControl(this); }

  // The control's own operations, in their fixed order.
  virtual void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {}
  // True when the target is this control (a group answers for its children).
  virtual bool setKeyboardFocus(KrControl *target) { return target == this; }
  virtual KrControl *clone(bool attach, uint32_t placement, bool invisible) { return nullptr; }
  // Finding by type (49: any control): by number, counting down the count
  // (the control is found when the count was 0), by name and by id.
  virtual KrControl *findByNumber(uint32_t type, uint16_t &x_count);
  virtual KrControl *findByName(uint32_t type, __KrString *name);
  virtual KrControl *findById(uint32_t type, uint32_t id, bool alternate);
  // Adds one to the count when of the type; true when this is the control
  // to stop at.
  virtual bool countControls(uint32_t type, KrControl *stop_at, uint16_t &x_count);
  virtual bool intersectsRect(KrRectangle rectangle) { return false; }
  virtual void installAccelerators(KrStack *stack) {}
  virtual void removeAccelerators(KrStack *stack) {}
  // Per-card data: the record for a card (made when create), taking the
  // record for a card id from a ring, dropping records of cards the stack no
  // longer has, and merging records for the stack's cards.
  virtual KrCardData *getCardData(uint32_t card_id, bool create) { return nullptr; }
  virtual void setCardData(KrCardData *ring, uint32_t card_id) {}
  virtual void removeUnusedCardData() {}
  virtual void collapseCardData(KrStack *stack) {}
  // The object under the point: the control, one of its children, or null.
  virtual KrObject *findObjectAt(int16_t x, int16_t y) { return nullptr; }

  // This control, or a control inside this group.
  bool isOrContains(KrControl *other);
  // The pointer came onto the control: the control it left hears of it
  // first, then "mouseEnter", and the control becomes KrMouseControl.
  void enter();
  // The pointer left KrMouseControl: "mouseLeave" to it, and it is cleared.
  void leave();
};

// The control the pointer is in.
extern KrObjectHandleOf<KrControl> KrMouseControl;
