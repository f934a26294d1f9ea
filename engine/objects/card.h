// Cards: the pages of a stack. A card owns no controls: the stack does, and
// the card keeps an ordered ring of references to the controls shown on it,
// bottom first. A group with background behaviour may be shared by several
// cards as their background.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"
#include "engine/objects/list-node.h"
#include "engine/objects/object.h"

class KrCardControlRef : public KrListNode {
 public:
  KrCardControlRef() = default;
  ~KrCardControlRef() override = default;

  // The owning card (a resolved control stays).
  void setCard(KrCard *card);
  // Points at the control and copies its id.
  void setControl(KrControl *control);
  // Sets the id and drops the resolved control.
  void setId(uint32_t id);
  uint32_t getId() const { return m_id; }
  // The control, looked up by id in the card's stack when not resolved;
  // null when it no longer exists.
  KrControl *getControl();
  void clearControl() { m_control.clear(); }
  KrCardControlRef *next() const { return static_cast<KrCardControlRef *>(nextNode()); }
  KrCardControlRef *previous() const { return static_cast<KrCardControlRef *>(previousNode()); }

 private:
  uint32_t m_id = 0;
  KrObjectHandleOf<KrControl> m_control;
  KrObjectHandleOf<KrCard> m_card;
};

class KrCard : public KrObject {
 public:
  KrCard();
  KrCard(const KrCard &other);
  ~KrCard() override;

  uint32_t getType() const override { return kKrObjectTypeCard; }
  const char *getTypeName() const override { return "card"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onCard(this); }

  // The control list, bottom first (null when the card is empty).
  KrCardControlRef *getControlRefs() const { return m_controls; }
  // Makes the card the control's parent and puts it on top, opened when
  // the card is open.
  KrCardControlRef *appendControl(KrControl *control);
  // False when the control is not on the card; with clear roles the focus
  // and pointer references to it go.
  bool removeControl(KrControl *control, bool clear_roles);
  KrCardControlRef *getControlRef(KrControl *control);
  // Every entry resolved again by id; entries whose control is gone go.
  void refreshControls();
  // Every entry keeps its id only.
  void releaseControls();
  bool hasControlId(uint32_t id);
  // Clears the focus and pointer references to the control.
  void forgetControl(KrControl *control);
  void forgetDefaultButton(KrButton *button);
  KrControl *getFocusedControl();
  // A press on the card in progress.
  bool isMouseDown() const { return m_mouse_is_down != 0; }
  void clearMouseIsDown() { m_mouse_is_down = 0; }
  // The control at the layer, counting every control; null outside 1-65535.
  KrControl *getControlAtLayer(uint32_t layer);
  // From the top control down, the first control under the point; the card
  // itself when none.
  KrObject *findObjectAt(int16_t x, int16_t y);
  // "preOpenBackground"/"openBackground" and "closeBackground" for the
  // backgrounds not on the other card, with their nested groups' control
  // messages; the control messages of the card's own groups. False at the
  // first failure.
  bool sendOpenBackgrounds(bool before_open, KrCard *other);
  bool sendCloseBackgrounds(KrCard *other);
  bool sendOpenControls(bool before_open);
  bool sendCloseControls();
  // Sets the card rectangle to (0, 0, width, height).
  void setSize(uint16_t width, uint16_t height);

 protected:
  KrCardControlRef *m_controls = nullptr;
  KrCardControlRef *m_key_focus = nullptr;
  KrCardControlRef *m_previous_key_focus = nullptr;
  KrCardControlRef *m_mouse_control = nullptr;
  uint8_t m_mouse_is_down = 0;
};
