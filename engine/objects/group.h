// A group: a control holding a ring of controls. A group whose group-only
// flag is clear has background behaviour: cards share it as a background.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"

// Group flags of the object flags word.
enum : uint32_t {
  kKrGroupFlagRadioBehavior = 0x4000,
  kKrGroupFlagTabGroupBehavior = 0x8000,
  kKrGroupFlagCantDelete = 0x10000,
  kKrGroupFlagDontSearch = 0x20000,
  kKrGroupFlagShowName = 0x40000,
  // Some margin differs from the default margin.
  kKrGroupFlagMarginsDiffer = 0x80000,
  kKrGroupFlagHasLabel = 0x200000,
  kKrGroupFlagHScrollbar = 0x400000,
  kKrGroupFlagVScrollbar = 0x800000,
  // No background behaviour: the group belongs to one card.
  kKrGroupFlagGroupOnly = 0x01000000,
  kKrGroupFlagBoundingRectLocked = 0x02000000,
  // Its controls are selected with it, not one by one.
  kKrGroupFlagSelectWhole = 0x04000000,
  kKrGroupFlagUnboundedHScroll = 0x10000000,
  kKrGroupFlagUnboundedVScroll = 0x20000000,
  // Placed on several cards.
  kKrGroupFlagShared = 0x40000000,
};

// A state bit: "resizeControl" is being sent.
constexpr uint32_t kKrGroupStateResizeSent = 0x10000;

// The group's own flags byte.
enum : uint8_t {
  kKrGroupLockUpdates = 0x1,
  kKrGroupClipsToRect = 0x2,
};

class KrGroup : public KrControl {
 public:
  // Transparent, borderless, in the tab order, with radio behaviour and no
  // background behaviour.
  KrGroup();
  KrGroup(const KrGroup &other) : KrGroup(other, false) {}
  // Every child copied, not attached; with copy ids each child keeps its
  // source's id.
  KrGroup(const KrGroup &other, bool copy_ids);
  ~KrGroup() override;

  uint32_t getType() const override { return kKrObjectTypeGroup; }
  const char *getTypeName() const override { return "group"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onGroup(this); }
  bool visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) override;
  // The group record after the control's: the label, the margins and the
  // locked bounding rectangle, each while its flag says the group has one;
  // the bounding rectangle is stored unscrolled, as the children are.
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override;
  KrIOStatus load(KrStream *stream, uint32_t version) override;
  // The extended block carries clipsToRect.
  KrIOStatus saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) override;
  KrIOStatus loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) override;
  // After the children's records: a group of the first format takes its
  // bounds from its children, and loses its border and fill when they are
  // its rectangle.
  void childrenLoaded(uint32_t version);
  // Open and close pass on to every child.
  uint32_t open() override;
  uint32_t close() override;
  // The pointer and keys go to the child under the pointer or with focus.
  void focusIn() override;
  void focusOut() override;
  // Tab and shift-tab through the children; a focused tab group refuses a
  // tab so that the card moves past it.
  bool focusNext(bool from_start) override;
  bool focusPrevious(bool from_end) override;
  bool keyDown(__KrString *text, uint32_t key) override;
  bool keyUp(__KrString *text, uint32_t key) override;
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  // In the browse tool a press that went to a child drags it, or the group.
  bool beginDrag(uint16_t button) override;
  uint16_t getDrawMargin() override { return 0; }
  // Without children the rectangle alone; with only the top-left corner
  // moving (or a resize with the pointer) the children stay and the offsets
  // follow; otherwise the children move with the group. A change of size
  // sends "resizeControl".
  void applyRect(KrRectangle rectangle) override;
  bool deleteObject(bool undoable) override;
  void moveControlBefore(KrControl *control, KrControl *before) override;
  void extractControl(KrControl *control) override;
  void insertControl(KrControl *control, KrControl *before) override;
  // The group, then every child as a child.
  void queueForDeletion(bool is_child) override;
  // With check, cantDelete counts too; every child must be deletable.
  bool isDeletable(bool check) override;
  bool setKeyboardFocus(KrControl *target) override;
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override;
  // The group itself (for the group type or any control), then the children.
  KrControl *findByNumber(uint32_t type, uint16_t &x_count) override;
  KrControl *findByName(uint32_t type, __KrString *name) override;
  // The children only with alternate ids or for images.
  KrControl *findById(uint32_t type, uint32_t id, bool alternate) override;
  bool countControls(uint32_t type, KrControl *stop_at, uint16_t &x_count) override;
  // The group or a control inside it, nested groups too, with the id.
  KrControl *findDescendantById(uint32_t type, uint32_t id);
  // The group's controls of a type (49: any), nested ones too but not the
  // group itself, by chunk selector: first to tenth, last, middle and any;
  // by id (alternate ids too); by name, or a number counting them.
  KrControl *getChild(uint32_t selector, __KrString *value, uint32_t type);
  KrControl *getChildById(uint32_t id, uint32_t type);
  void installAccelerators(KrStack *stack) override;
  void removeAccelerators(KrStack *stack) override;
  // The group keeps no records of its own: its children's, nested groups'
  // too, in layer order.
  void copyCardData(uint32_t card_id, KrCardData *&x_ring) override;
  void setCardData(KrCardData *ring, uint32_t card_id) override;
  void removeUnusedCardData() override;
  void collapseCardData(KrStack *stack) override;
  // The child under the point from the top down, else the group when it is
  // opaque.
  KrObject *findObjectAt(int16_t x, int16_t y) override;
  // Scrolling moves the children, the offset within the content beyond
  // what the group shows (anywhere while the axis is unbounded and has no
  // scrollbar), and sends "scrollbarDrag" from an open group; true.
  bool hScroll(int32_t delta, bool redraw) override;
  bool vScroll(int32_t delta, bool redraw) override;
  // The own scrollbars along the bottom and right inside the border (and
  // below the name); the offsets of the axes with a scrollbar follow what
  // the view shows of the content.
  void layoutScrollbars() override;
  // Each own scrollbar shows its axis: the offset as its position, the view
  // as its thumb and page, the text height as its line (8 without one), and
  // the content past the view's start as its end.
  void setScrollbars() override;
  // The offsets follow the own scrollbars' positions, with a redraw.
  void readScrollbars() override;
  // The own scrollbars first, then the children; an empty group meets
  // everything in its rectangle except under the browse tool.
  bool intersectsRect(KrRectangle rectangle) override;
  // Through the rendering layer (KrTheGroupDrawingHooks).
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) override;
  // The rectangle less the name strip, the scrollbars and the border.
  KrRectangle getContentRect() const;
  // The rectangle within every enclosing group's.
  KrRectangle getClipRect();
  // The ascent of the group's font, the height of its name strip.
  int32_t getNameAscent() const;
  // With a scrollbar and free bounds: content that starts right of or below
  // the top-left corner moves there.
  void alignContent();
  // A radio button of the group hilited on the card (0 the current one)
  // unhilites the group's other radio buttons there; one not hilited counts
  // only while pressed with the pointer inside it.
  void applyRadioBehavior(uint32_t card_id, KrControl *child);
  // The first button child hilited on the card, not counting one being
  // pressed; null for none.
  KrButton *findHilitedButton(uint32_t card_id) {
    uint32_t number;
    return hilitedButton(card_id, number);
  }
  void clearMouseState();

  // Passed on to every child; the children's viewport is the group's
  // rectangle within the given one, and their font the group's.
  void parentPropertyChanged() override;
  void toolChanged(uint32_t tool) override;
  void geometryChanged(KrRectangle old_rectangle) override;
  void viewportGeometryChanged(KrRectangle visible_rectangle) override;
  void transformChanged() override;
  void attachNativeLayer() override;
  void detachNativeLayer() override;
  // Makes a container the group's native view, for its children's views to
  // live in; false, with no layer, when the platform has none.
  bool createNativeContainer();
  bool recomputeFonts(KrFont *parent_font, bool force) override;
  bool resolveParentScript() override;
  // A group that is the menu bar stops being it.
  void removeReferences() override;
  // The children's handles, then the group's own.
  void drawSelection(KrDrawingContext *context) override;

  // The group's property table, chained to the control's.
  const KrPropertyTable *getPropertyTable() override;
  // The property setters a group refines: the bounds follow the text size,
  // border and margins, opacity relayers the group, and disabling reaches
  // every child.
  void setTextHeightProp(KrExecContext &context, uint32_t height) override;
  void setTextSizeProp(KrExecContext &context, uint32_t size) override;
  void setBorderWidthProp(KrExecContext &context, uint32_t width) override;
  void setShowBorderProp(KrExecContext &context, bool value) override;
  void setOpaqueProp(KrExecContext &context, bool value) override;
  void setEnabledProp(KrExecContext &context, uint32_t part, bool enabled) override;
  void setDisabledProp(KrExecContext &context, uint32_t part, bool disabled) override;
  void setLeftMarginProp(KrExecContext &context, int16_t margin) override;
  void setRightMarginProp(KrExecContext &context, int16_t margin) override;
  void setTopMarginProp(KrExecContext &context, int16_t margin) override;
  void setBottomMarginProp(KrExecContext &context, int16_t margin) override;
  void setMarginsProp(KrExecContext &context, const KrControlMargins &margins) override;

  // The group's properties. The hilited button is counted among the button
  // children from 1 for the card of the part (a child being pressed does not
  // count as hilited); setting one hilites it and no other. A group nested
  // in another, or while a background is edited, cannot become a background
  // or shared (721); one on more than one card cannot stop being shared
  // (722); a refused change leaves the flags as they were.
  void listControls(KrExecContext &context, uint32_t property, uint32_t part, __KrString *&r_list);
  void setGroupFlagProp(KrExecContext &context, uint32_t flag, bool value);
  void setRadioBehaviorProp(KrExecContext &context, uint32_t part, bool value);
  void setShowNameProp(KrExecContext &context, bool value);
  void getHilitedButton(KrExecContext &context, uint32_t part, uint32_t &r_number);
  void setHilitedButton(KrExecContext &context, uint32_t part, uint32_t number);
  void getHilitedButtonId(KrExecContext &context, uint32_t part, uint32_t &r_id);
  void setHilitedButtonId(KrExecContext &context, uint32_t part, uint32_t id);
  void getHilitedButtonName(KrExecContext &context, uint32_t part, __KrString *&r_name);
  void setHilitedButtonName(KrExecContext &context, uint32_t part, __KrString *name);
  __KrString *getLabel() const { return m_label; }
  void setLabelProp(KrExecContext &context, __KrString *label);
  void getUnicodeLabelProp(KrExecContext &context, __KrData *&r_data);
  void setUnicodeLabelProp(KrExecContext &context, __KrData *data);
  int32_t getHScroll() const { return m_h_scroll; }
  int32_t getVScroll() const { return m_v_scroll; }
  void setHScrollProp(KrExecContext &context, int32_t offset);
  void setVScrollProp(KrExecContext &context, int32_t offset);
  void setUnboundedScrollProp(KrExecContext &context, bool vertical, bool value);
  void setScrollbarFlagProp(KrExecContext &context, bool vertical, bool value);
  uint16_t getScrollbarWidth() const { return m_scrollbar_width; }
  void setScrollbarWidthProp(KrExecContext &context, uint16_t width);
  void setBackgroundBehaviorProp(KrExecContext &context, bool value);
  bool getSharedBehaviorProp() const;
  void setSharedBehaviorProp(KrExecContext &context, bool value);
  void setBoundingRectProp(KrExecContext &context, const KrRectangle *rectangle);
  void setBackSizeProp(KrExecContext &context, KrPoint size);
  void setLockUpdatesProp(KrExecContext &context, bool value);
  void setClipsToRectProp(KrExecContext &context, bool value);
  // The cards of the group's stack that show it, one line each.
  void listCards(KrExecContext &context, bool ids, __KrString *&r_list);
  // Every child disabled or enabled on the card of the part, with the
  // screen locked.
  void propagateDisabled(KrExecContext &context, uint32_t part, bool value);
  // After a margin changed: whether some margin differs from the default,
  // and the bounds.
  void marginsChanged();

  bool isBackground() const { return !getFlag(kKrGroupFlagGroupOnly); }
  bool isShared() const { return getFlag(kKrGroupFlagShared); }

  // A copy made by the copy constructor; not placed on any card.
  KrGroup *cloneGroup(bool attach, uint32_t placement, bool copy_ids, bool invisible);
  // The children ring; setControls makes every child's parent the group.
  KrControl *getControls() const { return m_controls; }
  void setControls(KrControl *ring);
  // Makes the controls the group's children under the owner (the group
  // takes an id of the owner's stack when it changes stacks), recomputes
  // the bounds, and on a card moves to the group's cached layer.
  void adoptControls(KrControl *ring, KrObject *owner);
  // Adds a control at the end, opened to the group's open count.
  void appendControl(KrControl *control);
  // Unlinks a child, closing it when the group is open; with forget the
  // group's references to it go too. The child's parent becomes the
  // group's stack.
  void removeControl(KrControl *control, bool forget);
  // Recomputes the rectangle from the children unless it is locked or
  // clipped; true when the change was redrawn, false when nothing changed
  // or the caller must redraw. A group in a scrolling layer takes its tiles
  // along and draws only the strips its rectangle gained or lost, so the
  // caller redraws what it changed inside.
  bool computeBounds(bool follow_pointer);
  KrRectangle getBoundingRect() const { return m_bounding_rect; }
  uint8_t getGroupFlags() const { return m_group_flags; }
  // Clears the focused, pointed and pressed references to the control, up
  // through the enclosing groups and their card.
  void forgetControl(KrControl *control);
  // Whether the group takes a point for its selection handling while an
  // editing tool is in use: a selected group is dragged from anywhere inside
  // it, over its children.
  bool claimsEditingPoint(int16_t x, int16_t y) const {
    return getExtraFlag(kKrControlStateSelected) && KrRectContainsPoint(m_rectangle, x, y);
  }
  // The group's own scrollbars, null while their flags are off; a scrollbar
  // read with the group becomes one (the group takes its width from it).
  KrControl *getHScrollbar() const { return m_h_scrollbar; }
  KrControl *getVScrollbar() const { return m_v_scrollbar; }
  void adoptScrollbar(KrControl *scrollbar, bool vertical);
  void unlinkControl(KrControl *control) override;
  KrControl *getMouseControl() const { return m_mouse_control.getObject(); }
  void clearMouseControl() { m_mouse_control.clear(); }
  KrControl *getFocusedControl() const { return m_focused_control.getObject(); }
  // "preOpenControl" or "openControl" to each nested group that handles it,
  // parents first; false on an error.
  bool sendOpenControls(bool before_open);
  // "closeControl" to each nested group that handles it, innermost first.
  bool sendCloseControls();
  // The group's position among the current card's controls, refreshed by
  // grouping.
  uint16_t getCachedLayer() const { return m_cached_layer; }
  void setCachedLayer(uint16_t layer) { m_cached_layer = layer; }

 protected:
  template <typename Apply>
  void forEachChild(Apply apply);
  // The child under the point, from the top down.
  KrControl *findChildAt(int16_t x, int16_t y);
  void linkChild(KrControl *control, KrControl *before);
  void redrawUnlessBounded(KrControl *control);
  void redrawChangedStrips(KrRectangle old_rectangle);

  KrControl *m_controls = nullptr;
  KrObjectHandleOf<KrControl> m_focused_control;
  KrObjectHandleOf<KrControl> m_last_focused_control;
  KrObjectHandleOf<KrControl> m_pending_focus_control;
  KrObjectHandleOf<KrControl> m_mouse_control;
  KrRectangle m_bounding_rect = {0, 0, 0, 0};
  uint16_t m_cached_layer = UINT16_MAX;
  uint8_t m_mouse_pressed = 0;
  uint8_t m_group_flags = 0;
  __KrString *m_label = nullptr;
  int32_t m_h_scroll = 0;
  int32_t m_v_scroll = 0;
  uint16_t m_scrollbar_width;
  KrControl *m_h_scrollbar = nullptr;
  KrControl *m_v_scrollbar = nullptr;
  // The container the group made for its children's views, which it owns.
  void *m_native_container = nullptr;

 private:
  static bool sameRect(KrRectangle a, KrRectangle b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
  // The visible children's union with the margins and the border.
  KrRectangle contentBounds();
  // Scrolling an axis within its range, moving the children.
  bool scrollBy(bool vertical, int32_t delta, bool redraw);
  bool hasScrollbar() const;
  // Every child and the bounding rectangle move by the offsets.
  void moveContent(int32_t dx, int32_t dy);
  void followPointer();
  bool moveFocus(bool forwards, bool from_edge);
  // Under the pointer tool the group takes the press itself unless both the
  // engine and the group let grouped controls be selected one by one.
  bool actsForItself();
  // The child under the point becomes the mouse control, entered and moved.
  bool trackMouseControl(int16_t x, int16_t y);
  void dropMouseControl();
  // A press or double press for the mouse control, which is held as pressed
  // while it takes it.
  bool pressMouseControl(uint16_t button, bool twice);
  bool isNested() const;
  // Each button child hilited on the card exactly when it matches.
  template <typename Match>
  void hiliteButtons(uint32_t part, Match match);
  // The first button child hilited on the card, not counting one being
  // pressed, and its number among the buttons (0 for none).
  KrButton *hilitedButton(uint32_t part, uint32_t &r_number);
};

// The rendering layer's side of a group's draw.
struct KrGroupDrawingHooks {
  KrHook<void(KrGroup *group, KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite)> draw;
};
KR_HOOK_TABLE_MEMBERS(KrGroupDrawingHooks, "draw");
extern KrGroupDrawingHooks KrTheGroupDrawingHooks;

// Every child in order; the child may leave the ring as it is visited.
template <typename Apply>
void KrGroup::forEachChild(Apply apply) {
  KrControl *child = m_controls;
  if (child == nullptr) return;
  do {
    KrControl *next = static_cast<KrControl *>(child->nextNode());
    apply(child);
    child = next;
  } while (child != m_controls);
}

// Appends the control's line to a list of lines: its short name, or its
// id; with nested, a group's line is followed by those of its own list.
// False, with an error pending, when a name or the list cannot be made.
bool KrAppendControlLines(KrControl *control, bool ids, bool nested, __KrString *list);

// The object as a group; null when it is none.
inline KrGroup *KrAsGroup(KrObject *object) {
  return object != nullptr && object->getType() == kKrObjectTypeGroup ? static_cast<KrGroup *>(object) : nullptr;
}

// Whether the control is a group placed on several cards.
inline bool KrIsSharedGroup(KrObject *object) {
  KrGroup *group = KrAsGroup(object);
  return group != nullptr && group->isShared();
}

// The pointer leaves a control: a group passes it on to its child under
// the pointer, any other control hears "mouseLeave" while the pointer is
// counted as in it.
void KrLeaveControl(KrControl *control);
