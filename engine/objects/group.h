// A group: a control holding a ring of controls. A group whose group-only
// flag is clear has background behaviour: cards share it as a background.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"

// Group flags of the object flags word.
enum : uint32_t {
  kKrGroupFlagDontSearch = 0x20000,
  // No background behaviour: the group belongs to one card.
  kKrGroupFlagGroupOnly = 0x01000000,
  // Placed on several cards.
  kKrGroupFlagShared = 0x40000000,
};

class KrGroup : public KrControl {
 public:
  KrGroup() = default;
  KrGroup(const KrGroup &other);
  ~KrGroup() override;

  uint32_t getType() const override { return kKrObjectTypeGroup; }
  const char *getTypeName() const override { return "group"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onGroup(this); }

  bool isBackground() const { return !getFlag(kKrGroupFlagGroupOnly); }
  bool isShared() const { return getFlag(kKrGroupFlagShared); }

  // The children ring; setControls makes every child's parent the group.
  KrControl *getControls() const { return m_controls; }
  void setControls(KrControl *ring);
  // Makes the controls the group's children under the owner and recomputes
  // the bounds.
  void adoptControls(KrControl *ring, KrObject *owner);
  // Adds a control at the end, opened to the group's open count.
  void appendControl(KrControl *control);
  // Unlinks a child, closing it when the group is open; with forget the
  // group's references to it go too. The child's parent becomes the
  // group's stack.
  void removeControl(KrControl *control, bool forget);
  // Recomputes the rectangle from the children; true when it changed.
  bool computeBounds(bool force);
  // Clears the focused, pointed and pressed references to the control, up
  // through the enclosing groups.
  void forgetControl(KrControl *control);
  KrControl *getMouseControl() const { return m_mouse_control; }
  void clearMouseControl() { m_mouse_control = nullptr; }
  KrControl *getFocusedControl() const { return m_focused_control; }
  // "preOpenControl" or "openControl" to each nested group that handles it;
  // false on an error.
  bool sendOpenControls(bool before_open);
  // "closeControl" to each nested group that handles it, innermost first.
  bool sendCloseControls();

 protected:
  KrControl *m_controls = nullptr;
  KrControl *m_mouse_control = nullptr;
  KrControl *m_focused_control = nullptr;
};
