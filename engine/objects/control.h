// The base class of everything placed on a card: buttons, fields, images,
// graphics, scrollbars, players, groups and widgets. Cards, groups, the
// stack and the redraw code reach any control through its operations here
// without knowing its class; what every control shares (focus, keyboard
// activation, the pointer's enter, move, leave and double clicks, idle
// messages and the routing to a group's or field's own scrollbars) lives here
// too.
#pragma once

#include <cstdint>

#include "engine/objects/card-data.h"
#include "engine/objects/list-node.h"
#include "engine/objects/object.h"

class KrDrawingContext;
struct KrBitmapEffects;

// Bits of the run-time state word with a control meaning.
enum : uint32_t {
  // Being drawn out with a creation tool; its mouse-up sends the new message.
  kKrControlStateCreating = 0x4,
  kKrControlStateSelected = kKrObjectStateSelected,
  // Shows the keyboard focus border.
  kKrControlStateFocused = kKrObjectStateFocused,
  // A mouse button went down in the control and is still down.
  kKrControlStateMouseDown = kKrObjectStateMenuMouseDown,
  // Being moved, or resized from an edge, with the pointer tool.
  kKrControlStateMoving = 0x80,
  kKrControlStateResizeLeft = 0x100,
  kKrControlStateResizeRight = 0x200,
  kKrControlStateResizeTop = 0x400,
  kKrControlStateResizeBottom = 0x800,
  kKrControlStateResizing = 0xF00,
  // The control's own horizontal or vertical scrollbar is being tracked.
  kKrControlStateHScrollbarTracked = 0x4000,
  kKrControlStateVScrollbarTracked = 0x8000,
  // A field shows its drop caret during a drag, or is a text drag's source.
  kKrControlStateDropCaret = 0x100000,
  kKrControlStateDragSource = 0x200000,
  // The layer attributes survive the first open.
  kKrControlStateKeepLayer = 0x20000000,
  // Follows the pointer (the grab command).
  kKrControlStateGrabbed = 0x40000000,
  // A menu opened from the control is showing.
  kKrControlStateMenuOpen = kKrObjectStateMenuOpen,
  // What deselection and the end of a pointer drag clear.
  kKrControlStateDeselectBits = 0xF8C,
  kKrControlStatePointerBits = 0xF84,
  // What the first open keeps; 0x2 survives like the messages-blocked bit.
  kKrControlStateKeptOnOpen = kKrObjectStateMessagesBlocked | 0x2 | kKrControlStateSelected | kKrControlStateKeepLayer,
};

// Bits of the object flags word with a control meaning.
enum : uint32_t {
  // A field's text cannot be edited.
  kKrControlFlagLockText = 0x40000,
  // A group or field shows its own scrollbar.
  kKrControlFlagHScrollbar = 0x400000,
  kKrControlFlagVScrollbar = 0x800000,
  kKrControlFlagLockLoc = kKrObjectFlagLocked,
};

// Layer modes: as requested by the layerMode property, and as worked out by
// the redraw code.
enum KrLayerMode : uint8_t {
  kKrLayerModeStatic = 0,
  kKrLayerModeDynamic = 1,
  kKrLayerModeScrolling = 2,
  kKrLayerModeContainer = 3,
};

// The layer flags: a layer clip rectangle is set; the others are the
// redraw code's.
enum : uint8_t {
  kKrLayerFlagClipRect = 0x1,
  kKrLayerFlagOpaque = 0x2,
  kKrLayerFlagSprite = 0x4,
  // Kept by the redraw code: a change of the control's blend level only
  // marks its area dirty on its card.
  kKrLayerFlagBlendDirty = 0x10,
};

// What a control tells the native theme to draw it as. State bits: 1
// disabled, 2 pressed inside, 4 hilited, 8 default button, 0x10 hot, 0x20
// focused, 0x40 hot part tracked.
enum : uint32_t {
  kKrThemeStateDisabled = 0x1,
  kKrThemeStatePressed = 0x2,
};
// What the record's data refers to (its extra code): range data (a
// scrollbar's values), or a rectangle the part leaves out.
enum : uint32_t {
  kKrThemeDataRange = 1,
  kKrThemeDataExclude = 4,
};
struct KrThemeWidgetRecord {
  uint32_t part;
  uint32_t state;
  uint32_t extra_flags;
  uint32_t extra_code;
  void *data;
  KrObject *object;
  // The piece of a composite part (a scrollbar's arrow, page area or
  // thumb); 0 for the whole.
  uint32_t sub_part = 0;
};

// The margins property's value ("Interface.Margins"): one value for all
// four (four 0), or four.
struct KrControlMargins {
  uint32_t four;
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};

// Directions of drawArrow.
enum KrArrowDirection : uint32_t {
  kKrArrowUp = 0,
  kKrArrowDown = 1,
  kKrArrowLeft = 2,
  kKrArrowRight = 3,
};


// Where attach puts a control: where it stands, centred on the card when it
// has no place yet, or 32 pixels right of and below where it stands.
enum KrPlacement : uint32_t {
  kKrPlacementNone = 0,
  kKrPlacementCentre = 3,
  kKrPlacementOffset = 11,
};

class KrControl : public KrObject {
 public:
  // Location unset (-1, -1), 16 by 4 size units, default margins.
  KrControl();
  // Margins, bitmap effects, the requested layer mode and clip rectangle
  // copied; not focused, mouse at 0, 0, layer attributes to be worked out.
  KrControl(const KrControl &other);
  ~KrControl() override;

  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onControl(this); }

  uint32_t open() override;
  uint32_t close() override;
  // Only with traversalOn: shows the focus border and sends "focusIn".
  void focusIn() override;
  void focusOut() override;
  // The object's key handling first; then space, Return and keypad Enter
  // send "mouseUp" "1".
  bool keyDown(__KrString *text, uint32_t key) override;
  // Whether the pointer counts as over the control.
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  // "idle": "mouseWithin", "mouseStillDown" and "idle" while the pointer or
  // a press stays; any other message goes to the object's timer.
  void timer(__KrName *name, KrParameter *parameters) override;
  // The focus border's width while it shows.
  uint16_t getDrawMargin() override;
  // Selecting takes the focus away; both redraw the rectangle with its
  // selection handles on the stack's current card.
  void select() override;
  void deselect() override;

  // The control's own operations, in their fixed order.
  // Each class draws itself; the plain classes that do not yet draw nothing.
  virtual void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {}
  // True when the target is this control (a group answers for its children).
  virtual bool setKeyboardFocus(KrControl *target) { return target == this; }
  // A class without a copy of its own reports the attempt on standard error
  // and answers null.
  virtual KrControl *clone(bool attach, uint32_t placement, bool invisible);
  // Finding by type (49: any control): by number, counting down the count
  // (the control is found when the count was 0), by name and by id.
  virtual KrControl *findByNumber(uint32_t type, uint16_t &x_count);
  virtual KrControl *findByName(uint32_t type, __KrString *name);
  virtual KrControl *findById(uint32_t type, uint32_t id, bool alternate);
  // Adds one to the count when of the type; true when this is the control
  // to stop at.
  virtual bool countControls(uint32_t type, KrControl *stop_at, uint16_t &x_count);
  // Whether the rectangle overlaps the control's with some area; never for
  // an invisible control while invisible objects are not shown.
  virtual bool intersectsRect(KrRectangle rectangle);
  virtual void installAccelerators(KrStack *stack) {}
  virtual void removeAccelerators(KrStack *stack) {}
  // Per-card data: the record for a card (made when create), taking the
  // record for a card id from a ring, dropping records of cards the stack no
  // longer has, and merging records for the stack's cards.
  virtual KrCardData *getCardData(uint32_t card_id, bool create) { return nullptr; }
  virtual void setCardData(KrCardData *ring, uint32_t card_id) {}
  virtual void removeUnusedCardData() {}
  virtual void collapseCardData(KrStack *stack) {}
  // Copies of the records the control keeps for a card, appended to a ring
  // the caller owns (a group's children's, for a copy of the card); the
  // control's own records stay with it.
  virtual void copyCardData(uint32_t card_id, KrCardData *&x_ring);
  // Scrolling the content by a delta; true, nothing scrolled, for a control
  // without content to scroll.
  virtual bool hScroll(int32_t delta, bool redraw) { return true; }
  virtual bool vScroll(int32_t delta, bool redraw) { return true; }
  // A group's or field's own scrollbars: taking the scroll position from
  // them, placing them, and bringing them into line with the scroll.
  virtual void readScrollbars() {}
  virtual void layoutScrollbars() {}
  virtual void setScrollbars() {}
  // A resize passed the opposite edge (the graphic mirrors its points).
  virtual void flipHorizontally(int16_t left, int16_t top) {}
  virtual void flipVertically(int16_t left, int16_t top, int16_t pointer_y) {}
  using KrObject::getThemeInfo;
  // What the native theme draws the control as; the caller sets the part.
  virtual void getThemeInfo(KrThemeWidgetRecord &r_info);
  // An owner forgets one of its own scrollbars that goes away.
  virtual void unlinkControl(KrControl *control) {}
  // The control's own scrollbars (groups and fields): while the flag is on,
  // one made as a copy of the template scrollbar, outside the tab order,
  // hearing no messages and three-D and enabled as the control is; while it
  // is off, none. An open control first scrolls back into range, and takes
  // its scrollbar width from the scrollbar (a horizontal one is made wider
  // than high). The status is error when no scrollbar could be made.
  void makeHScrollbar(KrExecStatus &r_status, KrControl *&x_scrollbar, uint16_t &x_width);
  void makeVScrollbar(KrExecStatus &r_status, KrControl *&x_scrollbar, uint16_t &x_width);
  // A new width lays the scrollbars out again.
  void setScrollbarWidth(uint16_t &x_width, uint16_t width);
  // The object under the point: the control, one of its children, or null.
  virtual KrObject *findObjectAt(int16_t x, int16_t y);
  // The dashed frame and the eight handles of a selected control.
  virtual void drawSelection(KrDrawingContext *context);
  // The rectangle grown by the draw margin, then by the bitmap effects.
  virtual KrRectangle getVisibleRect();
  // The margin properties' setters, which a class may refine: each stores
  // its margins and redraws an open control.
  virtual void setLeftMarginProp(KrExecContext &context, int16_t margin);
  virtual void setRightMarginProp(KrExecContext &context, int16_t margin);
  virtual void setTopMarginProp(KrExecContext &context, int16_t margin);
  virtual void setBottomMarginProp(KrExecContext &context, int16_t margin);
  virtual void setMarginsProp(KrExecContext &context, const KrControlMargins &margins);

  // The control property table, chained to the object's; the classes'
  // tables chain to it.
  const KrPropertyTable *getPropertyTable() override;
  // The object setters whose change alters how the control is layered: the
  // layer mode is worked out again before the next redraw.
  void setShowBorderProp(KrExecContext &context, bool value) override;
  void setShowFocusBorderProp(KrExecContext &context, bool value) override;
  void setOpaqueProp(KrExecContext &context, bool value) override;
  void setShadowProp(KrExecContext &context, const KrShadowValue &value) override;
  void setInkProp(KrExecContext &context, uint32_t ink) override;

  // The properties every control shares. The margins read as one value
  // when all four are equal. A new tooltip shows at once when the pointer
  // is in the control (not for the UTF-16 form); UTF-16 data of an odd
  // length is refused. A clip rectangle of null removes it.
  void getMarginsProp(KrControlMargins &r_margins) const;
  void setToolTipProp(KrExecContext &context, __KrString *text);
  void getUnicodeToolTipProp(KrExecContext &context, __KrData *&r_data);
  void setUnicodeToolTipProp(KrExecContext &context, __KrData *data);
  void setLayerClipRectProp(KrExecContext &context, const KrRectangle *rectangle);
  void setLayerModeProp(KrExecContext &context, uint32_t mode);
  // A bitmap effect (0 drop shadow, 1 inner shadow, 2 outer glow, 3 inner
  // glow, 4 colour overlay) as an array, or one key's value; set redraws
  // the area the effects covered before and cover now.
  void getBitmapEffectProp(KrExecContext &context, uint32_t effect, __KrName *key, KrExecValue &r_value);
  void setBitmapEffectProp(KrExecContext &context, uint32_t effect, __KrName *key, const KrExecValue &value);

  // The pointer entered or left the control: "mouseEnter" and "mouseLeave",
  // or "dragEnter" and "dragLeave" during a drag and drop. Either may
  // delete the control.
  void enter();
  void leave();

  // Pointer events for a group's or field's own scrollbars (null for none,
  // or while the flag is off); each answers whether a scrollbar took it.
  bool scrollbarMouseMove(int16_t x, int16_t y, KrControl *h_scrollbar, KrControl *v_scrollbar);
  bool scrollbarMouseDown(uint16_t button, KrControl *h_scrollbar, KrControl *v_scrollbar);
  bool scrollbarMouseUp(uint16_t button, KrControl *h_scrollbar, KrControl *v_scrollbar);
  bool scrollbarDoubleDown(uint16_t button, KrControl *h_scrollbar, KrControl *v_scrollbar);
  bool scrollbarDoubleUp(uint16_t button, KrControl *h_scrollbar, KrControl *v_scrollbar);

  // Drawing, through the rendering layer's hooks: the control clipped to
  // the dirty rectangle and its visible area, the keyboard focus border, and
  // the arrow box of scrollbars and menu buttons.
  void drawInRegion(KrDrawingContext *context, KrRectangle dirty);
  void drawFocusBorder(KrDrawingContext *context, KrRectangle dirty);
  void drawArrow(KrDrawingContext *context, int16_t x, int16_t y, uint16_t size, uint32_t direction, bool boxed,
                 bool pressed);

  // Points every descendant's parent handle at its container again, the
  // control's proxy made first when it has none.
  void reparentChildren();

  // The eight selection handles around the rectangle, row by row: top
  // left, middle and right, the middle row's left and right, then the
  // bottom row.
  void getHandleRects(KrRectangle r_handles[8]);
  // The pointer tool's editing: which resize handle is at a point (0 for
  // none), one step of a resize, and the end of a press.
  uint32_t sizeHandleAt(int16_t x, int16_t y);
  void resizeToPoint(int16_t x, int16_t y);
  // A press under the pointer tool: "mouseDown" "1" first; unless a handler
  // took it, the control joins the selection or leaves it (shift), and with
  // may drag the press starts a move of the selection or a resize.
  KrExecStatus pointerMouseDown(bool may_drag);
  KrExecStatus pointerMouseUp(bool send_up_message, bool released);
  // The press and release of a control whose mouse only sends messages:
  // buttons 2 and 3 send their number; button 1 under the browse tool sends
  // "mouseDown" and then "mouseUp" (or "mouseRelease" when released
  // outside), under the help tool "help" on the release, and under the
  // pointer tool or the editing tool named the pointer tool's editing; other
  // tools take nothing.
  bool plainMouseDown(uint16_t button, uint32_t editing_tool);
  bool plainMouseUp(uint16_t button, bool released, uint32_t editing_tool);
  // Whether moving the selection moves the control: not while lockLoc.
  bool isMovable() const { return !getFlag(kKrControlFlagLockLoc); }
  // Drawing out a new control with a creation tool from the point: a
  // control of one size unit there, resized from its bottom-right corner by
  // the moves that follow until the release.
  void startCreate(int16_t x, int16_t y);

  // Places the control, gives it and its children ids of the stack, puts
  // it on top of the group or card its parent names (the stack's current
  // card for a stack) and sends "new" with its type name ("newButton"); false,
  // changing nothing, without a stack or card to go on.
  bool attach(uint32_t placement, bool invisible);
  // "new" with the type name; a group also sends "newBackground".
  void sendNewMessage();
  // On the current card of the default stack when it is open to be edited,
  // centred there unless its centre lies on the card; under the pointer
  // tool it becomes the selection.
  void placePasted() override;
  // Reverts a move, a resize, a deletion or a restoration, and turns the
  // record into the change that reverts this.
  void undo(KrUndoRecord *record) override;
  // Refused while the control cannot be deleted; otherwise sends its
  // deletion message, then leaves the selection, its group or the cards
  // that show it, and its stack.
  bool deleteObject(bool undoable) override;
  // While the mouse is down in it, the control follows the pointer,
  // keeping the pointer's offset from its top-left corner.
  void startGrab();
  // Ends a grab and sends "mouseUp" with the button.
  void sendMouseUp(uint16_t button);

  // The layer bookkeeping of the redraw code: the computed mode and id are
  // forgotten, to be worked out at the next redraw; the rectangle set
  // through the redraw machinery.
  void layerResetAttrs();
  void layerSetRect(KrRectangle rectangle, bool content_changed);
  void layerRedrawOutset(int16_t margin);
  // The whole area, grown by the bitmap effects, when it is or was visible.
  void layerRedrawAll();
  // After the control was shown or hidden: its new area, or the area it
  // took while it showed.
  void layerRedrawVisibility(KrRectangle old_visible_rectangle);

  // The layer redraw itself, kept by the rendering layer (its layer-redraw
  // and stack-render sources define these, and only it calls them). The
  // effective mode worked out from the requested one, stored with commit
  // when the attributes changed; the content rectangle of a scrolling
  // group; content changes within a rectangle, the old and new effective
  // rectangle of a move, and the neighbours in drawing order.
  KrLayerMode layerComputeAttrs(bool commit);
  KrRectangle layerGetContentRect();
  void layerRedrawRect(KrRectangle rectangle);
  void layerRectChanged(KrRectangle old_rectangle, bool content_changed);
  void layerEffectiveRectChanged(KrRectangle old_visible_rectangle);
  void layerVisibilityChanged(KrRectangle old_visible_rectangle);
  void layerContentScrolled();
  void layerContentOriginChanged(int32_t dx, int32_t dy);
  void layerDirtyContentRect(KrRectangle rectangle, bool visible);
  void layerDirtyScrollingRect(KrRectangle rectangle, bool visible);
  void layerChangeEffectiveRect(KrRectangle old_rectangle, bool content_changed, bool visible);
  KrControl *layerGetBelow();
  KrControl *layerGetAbove();
  KrControl *layerGetTopmost();

  // This control, or a control inside this group.
  bool isOrContains(KrControl *other);

  // After the control moved or resized: with refocus it gives up the
  // keyboard focus and the grab, with update group the enclosing group
  // follows, and a pointer over it is entered or left again.
  void boundsChanged(bool refocus, bool update_group);
  // The enclosing group's bounds worked out again unless they are fixed;
  // true when they changed.
  bool updateParentGroupBounds();

  int16_t getMouseX() const { return m_mouse_x; }
  int16_t getMouseY() const { return m_mouse_y; }
  void setMousePosition(int16_t x, int16_t y) {
    m_mouse_x = x;
    m_mouse_y = y;
  }
  // Whether all four margins are the default margin.
  bool hasDefaultMargins() const;
  // The four margins as records hold them: left, right, top, bottom.
  KrIOStatus saveMargins(KrStream *stream) const;
  KrIOStatus loadMargins(KrStream *stream);
  int16_t getLeftMargin() const { return m_left_margin; }
  int16_t getRightMargin() const { return m_right_margin; }
  int16_t getTopMargin() const { return m_top_margin; }
  int16_t getBottomMargin() const { return m_bottom_margin; }
  const KrBitmapEffects *getBitmapEffects() const { return m_bitmap_effects; }
  // Takes the record over, freeing the old one.
  void setBitmapEffects(KrBitmapEffects *effects);
  uint32_t getLayerId() const { return m_layer_id; }
  void setLayerId(uint32_t id) { m_layer_id = id; }
  KrRectangle getLayerClipRect() const { return m_layer_clip_rect; }
  bool hasLayerClipRect() const { return (m_layer_flags & kKrLayerFlagClipRect) != 0; }
  // Null for none.
  void setLayerClipRect(const KrRectangle *rectangle) {
    setLayerFlag(rectangle != nullptr, kKrLayerFlagClipRect);
    m_layer_clip_rect = rectangle != nullptr ? *rectangle : KrRectangle{0, 0, 0, 0};
  }
  bool getLayerAttrsChanged() const { return m_layer_attrs_changed != 0; }
  void setLayerAttrsChanged(bool changed) { m_layer_attrs_changed = changed; }
  KrLayerMode getLayerModeHint() const { return KrLayerMode(m_layer_mode_hint); }
  void setLayerModeHint(KrLayerMode mode) { m_layer_mode_hint = mode; }
  KrLayerMode getLayerMode() const { return KrLayerMode(m_layer_mode); }
  void setLayerMode(KrLayerMode mode) { m_layer_mode = mode; }
  uint8_t getLayerFlags() const { return m_layer_flags; }
  void setLayerFlag(bool set, uint8_t mask) { m_layer_flags = set ? m_layer_flags | mask : m_layer_flags & ~mask; }

 protected:
  // Shown, or invisible objects are shown, and not disabled under browse:
  // what the pointer and the hit test see.
  bool isReachable();
  bool isUnderPoint(int16_t x, int16_t y) { return intersectsRect({x, y, 1, 1}); }

  int16_t m_mouse_x = 0;
  int16_t m_mouse_y = 0;
  int16_t m_left_margin;
  int16_t m_right_margin;
  int16_t m_top_margin;
  int16_t m_bottom_margin;
  KrBitmapEffects *m_bitmap_effects = nullptr;
  uint32_t m_layer_id = 0;
  KrRectangle m_layer_clip_rect = {0, 0, 0, 0};
  uint8_t m_layer_attrs_changed : 1;
  uint8_t m_layer_mode_hint : 3;
  uint8_t m_layer_mode : 3;
  uint8_t m_layer_flags = 0;

 private:
  void restoreDeleted(KrUndoRecord *record);
  bool scrollbarPress(uint16_t button, bool twice, KrControl *h_scrollbar, KrControl *v_scrollbar);
  bool scrollbarRelease(uint16_t button, bool twice, KrControl *h_scrollbar, KrControl *v_scrollbar);
  void makeOwnScrollbar(KrExecStatus &r_status, bool vertical, KrControl *&x_scrollbar, uint16_t &x_width);
};

// The control property table, and the types of its margins and layer
// mode rows ("Interface.Margins", "Interface.LayerMode").
extern const KrPropertyTable kKrControlPropertyTable;
extern const KrCustomTypeInfo kKrMarginsTypeInfo;
extern const KrEnumTypeInfo kKrLayerModeTypeInfo;

// The control the pointer is in.
extern KrObjectHandleOf<KrControl> KrMouseControl;

// The scrollbar own scrollbars are copied from, set by the layer that keeps
// the templates; without one they start as plain scrollbars.
extern KrControl *KrTemplateScrollbar;
// The distance between the pointer and the edge or corner that a grab or a
// resize keeps under it.
extern int16_t KrGrabOffsetX;
extern int16_t KrGrabOffsetY;

// What controls ask of the layers above the object model: the drawing,
// which the rendering layer does, the bitmap effects' record, which it owns,
// and the tooltip window. Each is installed at start-up by the layer that
// provides it.
struct KrControlHooks {
  KrHook<void(KrControl *control, KrDrawingContext *context, KrRectangle clip)> draw_in_region;
  KrHook<void(KrControl *control, KrDrawingContext *context, KrRectangle dirty)> draw_focus_border;
  KrHook<void(KrControl *control, KrDrawingContext *context, int16_t x, int16_t y, uint16_t size,
              uint32_t direction, bool boxed, bool pressed)>
      draw_arrow;
  KrHook<void(KrControl *control, KrDrawingContext *context)> draw_selection;
  // The rectangle grown by the effects that reach outside the control.
  KrHook<KrRectangle(const KrBitmapEffects *effects, KrRectangle rectangle)> grow_by_effects;
  // A deep copy (null when memory runs out, with the error pending), and
  // the release of a record.
  KrHook<KrBitmapEffects *(const KrBitmapEffects *effects)> copy_effects;
  KrHook<void(KrBitmapEffects *effects)> free_effects;
  // The effects' stored form inside the object record's extended block: its
  // size, and the writer and reader (a failed read leaves the record as it
  // was).
  KrHook<uint32_t(const KrBitmapEffects *effects)> measure_effects;
  KrHook<KrIOStatus(const KrBitmapEffects *effects, KrObjectOutputStream &stream)> write_effects;
  KrHook<KrIOStatus(KrBitmapEffects *&x_effects, KrObjectInputStream &stream)> read_effects;
  // Shows or schedules the tooltip text; empty clears it.
  KrHook<void(__KrString *text)> set_tooltip;
  // A bitmap effect's property (effect 0-4, key null or empty for the
  // whole array) read from and written to the record, which set makes,
  // changes or frees; false, with the context's status at error, for a key
  // the effect does not take or a value it refuses.
  KrHook<bool(KrExecContext &context, const KrBitmapEffects *effects, uint32_t effect, __KrName *key,
              KrExecValue &r_value)>
      get_effect_property;
  KrHook<bool(KrExecContext &context, KrBitmapEffects *&x_effects, uint32_t effect, __KrName *key, __KrValue *value,
              bool &r_changed)>
      set_effect_property;
};
KR_HOOK_TABLE_MEMBERS(KrControlHooks, "draw_in_region", "draw_focus_border", "draw_arrow", "draw_selection",
                      "grow_by_effects", "copy_effects", "free_effects", "measure_effects", "write_effects",
                      "read_effects", "set_tooltip", "get_effect_property", "set_effect_property");
extern KrControlHooks KrTheControlHooks;
// The tip of a build without the controls' tooltip window: a changed tip
// shows nowhere.
void KrControlsNoTooltipUpdates(__KrString *text);
