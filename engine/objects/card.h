// Cards: the pages of a stack. A card owns no controls: the stack does, and
// the card keeps an ordered ring of references to the controls shown on it,
// bottom first. A group with background behaviour may be shared by several
// cards as their background.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/objects/control.h"
#include "engine/objects/list-node.h"
#include "engine/objects/object.h"
#include "engine/runtime/stream.h"

class KrDrawingContext;
class KrExecContext;
struct KrTileCache;

// Bits of the object flags word with a card meaning.
enum : uint32_t {
  kKrCardFlagCantDelete = 0x4000,
  kKrCardFlagMarked = 0x8000,
  kKrCardFlagDontSearch = 0x10000,
};

// Bits of the state flags word with a card meaning: a marquee selection is
// being dragged, the pointer is inside the card, an object menu is open.
enum : uint32_t {
  kKrCardStateMarquee = 0x0F00,
  kKrCardStateMouseInside = 0x8000,
  kKrCardStateMenuOpen = kKrObjectStateMenuOpen,
};

// The parts a control is named under: the backgrounds or the card.
enum : uint32_t {
  kKrPartBackground = 45,
  kKrPartCard = 46,
};

// One entry of a card's control list: the id of a control of the card's
// stack, resolved to the control on demand. Entries outlive their control
// (they then resolve to nothing) and can be read before the controls exist.
class KrCardControlRef : public KrListNode {
 public:
  // Links itself in the entry's record.
  static constexpr uint8_t kRecordTag = 7;

  KrCardControlRef() = default;
  ~KrCardControlRef() override = default;

  // The owning card (a resolved control stays).
  void setCard(KrCard *card);
  // Points at the control and copies its id.
  void setControl(KrControl *control);
  // Sets the id and drops the resolved control.
  void setId(uint32_t id);
  uint32_t getId() const { return m_id; }
  // The resolved control; when none is held and the card still exists, the
  // control of the id is looked up in the card's stack and remembered. A
  // control that was deleted reads null without a search.
  const KrObjectHandleOf<KrControl> &getControlHandle();
  KrControl *getControl() { return getControlHandle().getObject(); }
  // The id stays.
  void clearControl() { m_control.clear(); }
  // The control's visit; true when the control is gone.
  bool callControl(uint32_t options, uint32_t part, KrObjectVisitor *visitor);
  // The tag and the id, big-endian; load reads the id after the caller
  // read the tag.
  KrIOStatus save(KrStream *stream) const;
  KrIOStatus load(KrStream *stream);

  KrCardControlRef *next() const { return static_cast<KrCardControlRef *>(nextNode()); }
  KrCardControlRef *previous() const { return static_cast<KrCardControlRef *>(previousNode()); }

 private:
  uint32_t m_id = 0;
  KrObjectHandleOf<KrControl> m_control;
  KrObjectHandleOf<KrCard> m_card;
};

// The colour, pixel and pattern setters a card follows with a new layout
// of its stack's current card, with their value types.
#define KR_CARD_COLOR_SETTERS(X)                                                                              \
  X(setForeColorProp, const KrInterfaceNamedColor &) X(setBackColorProp, const KrInterfaceNamedColor &)     \
  X(setHiliteColorProp, const KrInterfaceNamedColor &) X(setBorderColorProp, const KrInterfaceNamedColor &) \
  X(setTopColorProp, const KrInterfaceNamedColor &) X(setBottomColorProp, const KrInterfaceNamedColor &)   \
  X(setShadowColorProp, const KrInterfaceNamedColor &) X(setFocusColorProp, const KrInterfaceNamedColor &) \
  X(setForePixelProp, uint32_t) X(setBackPixelProp, uint32_t) X(setHilitePixelProp, uint32_t)            \
  X(setBorderPixelProp, uint32_t) X(setTopPixelProp, uint32_t) X(setBottomPixelProp, uint32_t)          \
  X(setShadowPixelProp, uint32_t) X(setFocusPixelProp, uint32_t) X(setForePatternProp, uint32_t)        \
  X(setBackPatternProp, uint32_t) X(setHilitePatternProp, uint32_t) X(setBorderPatternProp, uint32_t)   \
  X(setTopPatternProp, uint32_t) X(setBottomPatternProp, uint32_t) X(setShadowPatternProp, uint32_t)    \
  X(setFocusPatternProp, uint32_t)

class KrCard : public KrObject {
 public:
  KrCard();
  // Entries for the same control ids, unresolved; no focus, default
  // buttons, pending card data or layers.
  KrCard(const KrCard &other);
  ~KrCard() override;

  uint32_t getType() const override { return kKrObjectTypeCard; }
  const char *getTypeName() const override { return "card"; }
  // The card's own rows, then the object's.
  const KrPropertyTable *getPropertyTable() override;
  // The part is a card id: another card's id skips this card and its
  // controls.
  bool visit(uint32_t options, uint32_t part, KrObjectVisitor *visitor) override;
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onCard(this); }
  bool visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) override;
  // Open resolves the entries and makes the card every control's parent;
  // close drops the resolved controls again.
  uint32_t open() override;
  uint32_t close() override;
  // Input to the control with focus or under the pointer; what no control
  // takes is the card's own. Each answers whether the card or one of its
  // controls took the event.
  void focusIn() override;
  bool focusNext(bool from_start) override;
  bool focusPrevious(bool from_end) override;
  void focusOut() override;
  bool keyDown(__KrString *text, uint32_t key) override;
  bool keyUp(__KrString *text, uint32_t key) override;
  bool mouseMove(int16_t x, int16_t y) override;
  void setMouseControl(KrControl *control) override;
  void mouseLeave() override;
  bool beginDrag(uint16_t button) override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  // "idle": "mouseStillDown" while a press on the card lasts, and the card's
  // own "idle".
  void timer(__KrName *name, KrParameter *parameters) override;
  bool deleteObject(bool undoable) override;
  void placePasted() override;
  void parentPropertyChanged() override;
  void toolChanged(uint32_t tool) override;
  void geometryChanged(KrRectangle old_rectangle) override;
  void transformChanged() override;
  void attachNativeLayer() override;
  void detachNativeLayer() override;
  bool recomputeFonts(KrFont *parent_font, bool force) override;
  void moveControlBefore(KrControl *control, KrControl *before) override;
  void extractControl(KrControl *control) override;
  void insertControl(KrControl *control, KrControl *before) override;
  // With strict, cantDelete counts too.
  bool isDeletable(bool strict) override;
  uint32_t getThemeControlType() override;
  // The card's handlers, then its backgrounds from the top down, then the
  // stack.
  KrExecStatus handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) override;
  bool walksPlainly() const override { return false; }
  // The card record: tag 4, the object record, the custom property sets and
  // one entry (tag 7, id) per control in layer order. Reading starts after
  // the tag and stops at the first byte that is no entry, leaving it.
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override;
  KrIOStatus saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) override;
  KrIOStatus load(KrStream *stream, uint32_t version) override;
  KrIOStatus loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) override;
  // The records of the controls the entries name, in entry order (an
  // object pickle's card carries them). Loading reads one control record
  // per entry and points the entry at the new control, which the card's
  // stack is to take over; a tag of no control class is refused with 2,
  // keeping the controls read before it.
  KrIOStatus saveControls(KrStream *stream, uint32_t part, uint32_t version);
  KrIOStatus loadControls(KrStream *stream, uint32_t version);

  // The control list, bottom first (null when the card is empty).
  KrCardControlRef *getControlRefs() const { return m_controls; }
  // Makes the card the control's parent and puts it on top, opened when
  // the card is open.
  KrCardControlRef *appendControl(KrControl *control);
  // False when the control is not on the card. With clear roles the focus
  // and pointer roles of its entry go; without, they wait for the entry the
  // control gets next (a relayer).
  bool removeControl(KrControl *control, bool clear_roles);
  KrCardControlRef *getControlRef(KrControl *control);
  // Every entry resolved again by id; entries whose control is gone go.
  void refreshControls();
  // Every entry keeps its id only.
  void releaseControls();
  // Resolves every entry; the list.
  KrCardControlRef *resolveAllControls();
  bool hasControlId(uint32_t id);
  // The entry of the old id takes the new one (a control's id changed).
  void changeControlId(uint32_t old_id, uint32_t new_id);
  // Clears the focus and pointer references to the control.
  void forgetControl(KrControl *control);
  // The focus and pointer references to the old entry move to the new one.
  void replaceControlRef(KrCardControlRef *old_entry, KrCardControlRef *new_entry);
  void forgetDefaultButton(KrButton *button);
  // The control with keyboard focus, down through focused groups.
  KrControl *getFocusedControl();
  KrControl *getDefaultButton() const { return m_default_button.getObject(); }
  void setDefaultButton(KrControl *button) { m_default_button.setObject(button); }
  KrControl *getInitialDefaultButton() const { return m_initial_default_button.getObject(); }
  // The control under the pointer or being pressed, down through the
  // groups' own pointed children.
  KrControl *getMouseControl();
  // The control that gets the keys: the first control from the bottom that
  // takes the focus for the target (a group for its children); the one that
  // had it loses it. Null leaves no control with focus.
  void setKeyFocus(KrControl *target);
  // Makes the control under the point, from the top down, the mouse control:
  // in editing, a group claiming the point or a selected control's size
  // handle; otherwise a control that reports the pointer over it. False when
  // none is.
  bool findMouseControl(int16_t x, int16_t y, bool editing);
  // A marquee drag moved from the old to the new marquee: the control (a
  // group's children instead, with selectGroupedControls) joins or leaves
  // the selection when it went in or out, growing the dirty rectangle.
  void selectInMarquee(KrControl *control, KrRectangle old_marquee, KrRectangle new_marquee, KrRectangle &x_dirty);
  // A press on the card in progress.
  bool isMouseDown() const { return m_mouse_is_down != 0; }
  void clearMouseIsDown() { m_mouse_is_down = 0; }
  // The properties the card keeps itself. The formatted rectangle holds
  // the card's visible controls (empty at the card's centre when none is);
  // the default button reads as the long id of the current default button,
  // else of the initial one, else as null.
  void getCantDelete(KrExecContext &context, bool &r_value);
  void setCantDelete(KrExecContext &context, bool value);
  void getDontSearch(KrExecContext &context, bool &r_value);
  void setDontSearch(KrExecContext &context, bool value);
  void getMark(KrExecContext &context, bool &r_value);
  void setMark(KrExecContext &context, bool value);
  void getShowPict(KrExecContext &context, bool &r_value);
  void setShowPict(KrExecContext &context, bool value);
  void getFormattedRect(KrExecContext &context, KrRectangle &r_rectangle);
  void getDefaultButton(KrExecContext &context, __KrString *&r_id);
  // The card's controls, one line each in layer order, as short names or
  // ids: its backgrounds, its shared groups, its groups, its controls
  // without what groups hold, and every control with each group followed
  // by its own list. A name that cannot be made ends the list in error.
  void getBackgroundNames(KrExecContext &context, __KrString *&r_list);
  void getBackgroundIds(KrExecContext &context, __KrString *&r_list);
  void getSharedGroupNames(KrExecContext &context, __KrString *&r_list);
  void getSharedGroupIds(KrExecContext &context, __KrString *&r_list);
  void getGroupNames(KrExecContext &context, __KrString *&r_list);
  void getGroupIds(KrExecContext &context, __KrString *&r_list);
  void getChildControlNames(KrExecContext &context, __KrString *&r_list);
  void getChildControlIds(KrExecContext &context, __KrString *&r_list);
  void getControlNames(KrExecContext &context, __KrString *&r_list);
  void getControlIds(KrExecContext &context, __KrString *&r_list);
  // The card's position among its stack's cards; setting it moves the card
  // there.
  void getNumber(KrExecContext &context, uint32_t &r_number);
  void setNumber(KrExecContext &context, uint32_t number);
  // The text attributes and theme of a card reach every control on its
  // stack's current card: their layers are worked out again.
  void setTextHeightProp(KrExecContext &context, uint32_t height) override;
  void setTextFontProp(KrExecContext &context, __KrString *font) override;
  void setTextSizeProp(KrExecContext &context, uint32_t size) override;
  void setTextStyleProp(KrExecContext &context, uint16_t style) override;
  void setThemeProp(KrExecContext &context, uint32_t theme) override;
#define KR_DECLARE_COLOR_SETTER(name, type) void name(KrExecContext &context, type value) override;
  KR_CARD_COLOR_SETTERS(KR_DECLARE_COLOR_SETTER)
#undef KR_DECLARE_COLOR_SETTER
  void setMarked(bool marked) { setFlag(marked, kKrCardFlagMarked); }
  bool isMarked() const { return getFlag(kKrCardFlagMarked); }
  // Whether the card is counted by a card lookup with the filters: marked
  // cards only, and a background (an id, 0 for any) it must hold.
  bool matchesFilter(uint32_t background_id, bool marked_only);
  KrCard *matchesName(uint32_t type, __KrString *name);
  KrCard *matchesId(uint32_t type, uint32_t id, bool alternative);

  // Finding controls of a type (49: any) under a part (45 the backgrounds,
  // 46 the card, 0 either or what hcAddressing makes of it). countControls
  // counts up to and with the control (true when it was reached).
  bool countControls(uint32_t type, uint32_t part, KrControl *up_to, uint16_t &r_count, bool hc_addressing);
  KrControl *getChildByNumber(uint32_t number, uint32_t type, uint32_t part);
  // Chunk selectors: first to tenth, last, middle and any; by id; by name
  // or number.
  KrControl *getChild(uint32_t selector, __KrString *value, uint32_t type, uint32_t part);
  KrControl *getChildByOrdinal(uint32_t selector, uint32_t type, uint32_t part);
  KrControl *getChildById(uint32_t id, uint32_t type, uint32_t part);
  KrControl *getChildByName(__KrString *name, uint32_t type, uint32_t part);
  // The control at the layer, counting every control; null outside 1-65535.
  KrControl *getControlAtLayer(uint32_t layer);
  // From the top control down, the first control under the point; the card
  // itself when none.
  KrObject *findObjectAt(int16_t x, int16_t y);
  // Moves the control to the layer (its position in a walk of every control
  // of the card, groups before their children); false when refused.
  bool relayer(KrControl *control, uint32_t layer);
  // A copy of the card with its controls (or, for a new card, the current
  // card's backgrounds) into the target stack (the default stack for none);
  // with new ids the stack inserts it after its current card.
  KrCard *clone(bool new_ids, bool with_controls, KrStack *target);
  // Hands every control its per-card data from the pending records; with a
  // stack the controls also merge their data for its cards.
  void applyCardData(KrStack *stack);
  KrCardData *getPendingCardData() const { return m_pending_card_data; }

  // "preOpenBackground"/"openBackground" and "closeBackground" for the
  // backgrounds not on the other card, with their nested groups' control
  // messages; the control messages of the card's own groups. False at the
  // first failure.
  bool sendOpenBackgrounds(bool before_open, KrCard *other);
  bool sendCloseBackgrounds(KrCard *other);
  bool sendOpenControls(bool before_open);
  bool sendCloseControls();
  // "bkgnd button N" or "card button N" of the first button of the family
  // hilited on this card; empty when none.
  bool getHilitedButtonName(uint16_t family, bool background, __KrString *&r_name);
  // The find command over the card's fields; true when one found the text.
  bool findInFields(KrExecContext &context, uint32_t mode, __KrString *text, bool continuing, bool record);
  void installAccelerators(KrStack *stack);
  void removeAccelerators(KrStack *stack);
  // Sets the card rectangle to (0, 0, width, height).
  void setSize(uint16_t width, uint16_t height);
  // The compositor's layers of the card below and above every control.
  uint32_t getBackgroundLayerId() const { return m_background_layer_id; }
  void setBackgroundLayerId(uint32_t id) { m_background_layer_id = id; }
  uint32_t getForegroundLayerId() const { return m_foreground_layer_id; }
  void setForegroundLayerId(uint32_t id) { m_foreground_layer_id = id; }

  // Drawing, through the rendering layer's hooks: the whole card (its
  // background, its controls in layer order, then its border and the
  // selection handles), or one of the parts the tile cache keeps as layers
  // below and above the controls. Dirty rectangles are in card coordinates.
  void draw(KrDrawingContext *context, KrRectangle dirty);
  void drawBackground(KrDrawingContext *context, KrRectangle dirty);
  using KrObject::drawBorder;
  void drawBorder(KrDrawingContext *context, KrRectangle dirty);
  void drawSelection(KrDrawingContext *context, KrRectangle dirty);
  // Marks a rectangle of the card for redraw, grown by the selection
  // handles' reach: in the stack's window and in the card's overlay layer.
  void invalidateRect(KrRectangle rectangle);

  // The card's side of the layer redraw, kept by the rendering layer (its
  // layer-redraw and stack-render sources define these). A stack rectangle
  // dirtied in the window; the layers kept consistent as controls enter and
  // leave the card's list and as the card grows; one frame of the card's
  // layers fed to the stack's tile cache, front to back.
  void layerDirtyRect(KrRectangle rectangle);
  void layerAdded(KrControl *control, KrControl *below, KrControl *above);
  void layerRemoved(KrControl *control, KrControl *below, KrControl *above);
  void layerResize(uint16_t width, uint16_t height);
  void layerResetControl(KrControl *control);
  void renderLayers();
  void renderControlLayer(KrTileCache *cache, KrControl *control, KrRectangle parent_clip,
                          const KrGAffineTransform &device, bool layered);

 protected:
  KrCardControlRef *m_controls = nullptr;
  KrCardControlRef *m_key_focus = nullptr;
  KrCardControlRef *m_previous_key_focus = nullptr;
  KrCardControlRef *m_mouse_control = nullptr;
  KrObjectHandleOf<KrControl> m_default_button;
  KrObjectHandleOf<KrControl> m_initial_default_button;
  uint8_t m_mouse_is_down = 0;
  KrCardData *m_pending_card_data = nullptr;
  uint32_t m_background_layer_id = 0;
  uint32_t m_foreground_layer_id = 0;
  uint8_t m_selection_started : 1 = 0;

 private:
  // The roles an entry taken out without clearing them held, and its
  // control, for the entry the control gets next.
  enum : uint8_t {
    kRoleKeyFocus = 0x1,
    kRolePreviousKeyFocus = 0x2,
    kRoleMouseControl = 0x4,
  };

  KrStack *getCardStack();
  // Which controls a list of the card takes.
  enum class ListKind { kBackgrounds, kShared, kGroups, kChildren, kAll };
  void listControls(KrExecContext &context, ListKind kind, bool ids, __KrString *&r_list);
  void updateStackLayers();
  // Handles to the entries' controls, bottom first, taken before messages
  // can change the list.
  std::vector<KrObjectHandleOf<KrControl>> snapshotControls();
  template <typename Apply>
  void forEachControl(Apply apply);
  // A new entry for the control, first, in front of before or on top.
  KrCardControlRef *linkControl(KrControl *control, KrCardControlRef *before, bool first);
  void deleteEntry(KrCardControlRef *entry);
  void clearRoles(KrCardControlRef *entry);
  void setRolesAside(KrCardControlRef *entry);
  void takeBackRoles(KrCardControlRef *entry);
  void dropRolesAside();
  void tellLayerAdded(KrCardControlRef *entry);
  void tellLayerRemoved(KrCardControlRef *entry);
  KrCardControlRef *findEntryById(uint32_t id);
  KrControl *pressedControl();
  // Card input routing's steps.
  void announceFocus(KrControl *control, bool gained);
  void takeFocusFrom(KrControl *control);
  bool moveFocus(bool forwards, bool from_edge);
  void showInitialDefault();
  bool mouseMoveRest(int16_t x, int16_t y);
  void dropMouseControl(KrControl *control);
  bool pressBackground(uint16_t button);
  bool pressWithTool(uint32_t tool);
  bool createControl(uint32_t type, bool covering_card);
  bool holdsImage();
  void runReleaseNow(KrControl *control, uint16_t button, bool twice);
  void startMarquee();
  void dragMarquee(int16_t x, int16_t y);
  void endMarquee();
  void invalidateArea(KrRectangle rectangle);
  // The part a lookup without one means in an hcAddressing stack.
  uint32_t resolvePart(uint32_t type, uint32_t part);
  template <typename Find>
  KrControl *findInEntries(uint32_t type, uint32_t part, Find find);
  KrControl *findByNumberIn(uint32_t number, uint32_t type, uint32_t part);
  uint16_t layerOf(KrControl *control);
  bool sendBackgroundMessages(bool open, bool before_open, KrCard *other);
  void collectCardData(KrCard *copy);
  void cloneControls(KrCard *copy, bool new_ids, bool same_stack, KrStack *stack);

  uint8_t m_removed_roles = 0;
  KrObjectHandleOf<KrControl> m_removed_control;
};

// The marquee of a pointer-tool drag on a card's background, in card
// coordinates, and the point it was started from.
extern KrRectangle KrMarqueeRect;
extern int16_t KrMarqueeAnchorX;
extern int16_t KrMarqueeAnchorY;

// The mouse control of the current card of the stack under the mouse, or
// null.
KrControl *KrGetMouseControl();

// The resolved controls of the entries, bottom first; for walks that send
// no messages.
template <typename Apply>
void KrCard::forEachControl(Apply apply) {
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return;
  do {
    if (KrControl *control = entry->getControl()) apply(control);
    entry = entry->next();
  } while (entry != m_controls);
}

// What drawing a card asks of the rendering layer, which installs it at
// start-up.
struct KrCardDrawingHooks {
  KrHook<void(KrCard *card, KrDrawingContext *context, KrRectangle dirty)> draw;
  KrHook<void(KrCard *card, KrDrawingContext *context, KrRectangle dirty)> draw_background;
  KrHook<void(KrCard *card, KrDrawingContext *context, KrRectangle dirty)> draw_border;
  KrHook<void(KrCard *card, KrDrawingContext *context, KrRectangle dirty)> draw_selection;
  // The card's overlay layer in its stack's tile cache needs drawing
  // within the rectangle of device pixels.
  KrHook<void(KrCard *card, KrRectangle32 device_rectangle)> invalidate_overlay;
};
KR_HOOK_TABLE_MEMBERS(KrCardDrawingHooks, "draw", "draw_background", "draw_border", "draw_selection",
                      "invalidate_overlay");
extern KrCardDrawingHooks KrTheCardDrawingHooks;
