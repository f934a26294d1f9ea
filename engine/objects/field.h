// Fields: the text controls. A field shows a ring of paragraphs inside its
// margins, keeps each card's paragraphs in its per-card data (one entry of
// card id 0 with sharedText), may own a vertical and a horizontal
// scrollbar, and stores all of it in its record (tag 10).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/objects/card-data.h"
#include "engine/objects/control.h"
#include "engine/objects/field-export.h"

class KrDrawingContext;
class KrExecContext;
class KrExpression;
class KrParagraph;
class KrScrollbar;
struct KrParagraphDrawing;
struct KrParagraphFieldSettings;
enum KrParagraphDeleteMode : uint8_t;

// Bits of the object flags word with a field meaning.
enum : uint32_t {
  // Grid columns at the tab stops (which also stops wrapping), and lines
  // between paragraphs.
  kKrFieldFlagVGrid = 0x1,
  kKrFieldFlagHGrid = 0x2,
  kKrFieldFlagDontWrap = 0x10000,
  // Every line takes the field's text height.
  kKrFieldFlagFixedLineHeight = 0x20000,
  // The field is a list: its selected lines stay when it loses the focus.
  kKrFieldFlagListBehavior = 0x200000,
  // One text for every card, kept under card id 0.
  kKrFieldFlagSharedText = 0x100000,
  // The find command passes the field by.
  kKrFieldFlagDontSearch = 0x8000,
  // Set exactly while the field has tab stops of its own.
  kKrFieldFlagHasTabStops = 0x4000000,
  // Dotted lines at the baselines of a fixed line height.
  kKrFieldFlagShowLines = 0x80000,
  kKrFieldFlagThreeDHilite = 0x40000000,
  kKrFieldFlagAutoArm = 0x80000000,
  // List hilites: several lines, not only adjacent ones, and a press that
  // toggles its line.
  kKrFieldFlagMultipleHilites = 0x1000000,
  kKrFieldFlagNonContiguousHilites = 0x2000000,
  kKrFieldFlagToggleHilites = 0x20000000,
  // Set when autoHilite is off: presses make no selection.
  kKrFieldFlagNoAutoHilite = 0x10000000,
};

// Bits of the run-time state word with a field meaning.
enum : uint32_t {
  // A scrollbar of another control stands in for the field's own; the
  // field neither opens, closes nor deletes it.
  kKrFieldStateVScrollbarLinked = 0x400000,
  kKrFieldStateHScrollbarLinked = 0x800000,
  // Survives the first open, which clears the other state bits.
  kKrFieldStateKeptOnOpen = 0x1000000,
  // A mouse selection is running (press to release).
  kKrFieldStateSelecting = 0x2000,
  // The press fell inside the selection: a drag of it may start.
  kKrFieldStatePendingDrag = kKrControlStateDragSource,
  // A drag and drop is over the field.
  kKrFieldStateDragOver = kKrControlStateDropCaret,
};

// The field margin of a new field, and the wide one.
constexpr int16_t kKrFieldNarrowMargin = 8;
constexpr int16_t kKrFieldWideMargin = 14;

class KrField : public KrControl {
 public:
  // Traversal on, fixed line height, margins 8, no text until opened.
  KrField();
  // The settings, tab stops, scrollbars and every card's paragraphs
  // copied; no layout, scroll, selection or focus.
  KrField(const KrField &other);
  // Closes what is still open; the per-card data and owned scrollbars go
  // with it.
  ~KrField() override;

  uint32_t getType() const override { return kKrObjectTypeField; }
  const char *getTypeName() const override { return "field"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onField(this); }
  // Every paragraph of the per-card data the part names (with sharedText
  // the shared one, else that card's, or every card's for part 0).
  bool visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) override;

  // The record (field-record.cpp): margins, first indent and tab stops
  // after the object's record; the text direction, tab alignments and
  // keyboard types in the extended block. The per-card texts and the
  // scrollbars follow the custom property sets (saveTexts, loadTexts).
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override;
  KrIOStatus saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) override;
  KrIOStatus load(KrStream *stream, uint32_t version) override;
  KrIOStatus loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) override;
  KrIOStatus saveTexts(KrStream *stream, uint32_t part, bool force_extended, uint32_t version);
  // Reads per-card texts (tag 11) and the own scrollbars (tag 15) up to the
  // first other tag, which it leaves for the caller.
  KrIOStatus loadTexts(KrStream *stream, uint32_t version);

  // Opening shows the current card's paragraphs (the shared ones with
  // sharedText); opening again for another card switches to its text and
  // keeps each card's vertical scroll. The last close hands the shown
  // paragraphs back to their card.
  uint32_t open() override;
  uint32_t close() override;
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override;

  // Per-card data as cards hand it around: the entry of a card (made when
  // create), an entry of this field's taken from a ring, entries of cards
  // that no longer show the field dropped, and all but the first dropped.
  KrCardData *getCardData(uint32_t card_id, bool create) override;
  void setCardData(KrCardData *ring, uint32_t card_id) override;
  void removeUnusedCardData() override;
  void collapseCardData(KrStack *stack) override;
  // Forgets an own scrollbar that goes away.
  void unlinkControl(KrControl *control) override;

  // The entry of the card id in the ring (0 with sharedText), appended
  // when missing and create; null otherwise.
  KrCardData *findCardData(KrCardData *&x_ring, uint32_t card_id, bool create);
  // The paragraphs of the card (0: the shown ones while open, else the
  // current card's); a card without any gets one empty paragraph. Null
  // only when memory runs out.
  KrParagraph *getParagraphsForCard(uint32_t card_id);
  // The shown paragraphs; null while closed.
  KrParagraph *getParagraphs() const { return m_paragraphs; }
  // Makes the shown paragraphs the field's and opens them with its font,
  // then resets the view.
  void relinkParagraphs();
  // Lays the shown paragraphs out (all of them with force), measures the
  // text and sets the scrollbars (field-layout.cpp). Nothing while closed.
  void recomputeLayout(bool force);
  // The same, then the view reset when forced and the old scroll put back
  // as far as the new text allows.
  void relayoutKeepingScroll(bool force, int32_t h_scroll, int32_t v_scroll);
  // After a property that changes the layout: all laid out again, the
  // scroll kept and the whole field redrawn, while open.
  void relayoutAndRedraw();
  // The threeD, opaque and disabled bits handed to the own scrollbars.
  void syncScrollbarFlags();
  // A rectangle of the field redrawn; in a button, the whole field.
  void redrawRect(KrRectangle rectangle);
  // Scrolls back to the top and forgets the selection and focus.
  void resetSelectionState();
  // What a change to a range of the text works under
  // (field-range-change.cpp): scrolled to 0, 0, both paragraph caches at
  // the first paragraph and nothing selected; nothing redrawn or sent.
  void resetViewForRangeChange();
  // The height every line takes; 0 when each keeps its own.
  uint16_t getFixedLineHeight() const { return m_fixed_height; }
  // The settings the paragraphs lay out under.
  void getParagraphSettings(KrParagraphFieldSettings &r_settings) const;

  // Scrolling, kept inside the text; a change sends "scrollbarDrag". False
  // when that message failed.
  bool hScroll(int32_t delta, bool redraw) override;
  bool vScroll(int32_t delta, bool redraw) override;
  // The scroll follows a dragged scrollbar; the scrollbars are placed in
  // the field's rectangle; and they are set from the scroll, in full or
  // only their thumbs.
  void readScrollbars() override;
  void layoutScrollbars() override;
  void setScrollbars() override;
  void setScrollbars(bool thumbs_only);
  uint16_t getDrawMargin() override;
  // A width change lays the text out again; a move does not.
  void applyRect(KrRectangle rectangle) override;
  void parentPropertyChanged() override;
  bool recomputeFonts(KrFont *parent_font, bool force) override;
  // What the native theme draws the field as: its own theme class, else a
  // list box, a read-only label or an edit box; the control's state with
  // the field's hot, focused and locked bits.
  uint32_t getThemeControlType() override;
  void getThemeInfo(KrThemeWidgetRecord &r_info) override;
  // The properties that change the layout: each sets as its class does,
  // then an open field lays out again, keeps its scroll and redraws. The
  // threeD, enabled and disabled ones first hand the field's bits to its
  // scrollbars.
  void setTextHeightProp(KrExecContext &context, uint32_t height) override;
  void setTextFontProp(KrExecContext &context, __KrString *font) override;
  void setTextSizeProp(KrExecContext &context, uint32_t size) override;
  void setTextStyleProp(KrExecContext &context, uint16_t style) override;
  void setShowBorderProp(KrExecContext &context, bool value) override;
  void setBorderWidthProp(KrExecContext &context, uint32_t width) override;
  void setOpaqueProp(KrExecContext &context, bool value) override;
  void setShadowProp(KrExecContext &context, const KrShadowValue &value) override;
  void setThreeDProp(KrExecContext &context, bool value) override;
  void setEnabledProp(KrExecContext &context, uint32_t part, bool enabled) override;
  void setDisabledProp(KrExecContext &context, uint32_t part, bool disabled) override;
  void setRectProp(KrExecContext &context, KrRectangle rectangle) override;
  void setEffectiveRectProp(KrExecContext &context, KrRectangle rectangle) override;
  void setWidthProp(KrExecContext &context, uint32_t width) override;
  void setEffectiveWidthProp(KrExecContext &context, uint32_t width) override;
  void setHeightProp(KrExecContext &context, uint32_t height) override;
  void setEffectiveHeightProp(KrExecContext &context, uint32_t height) override;
  void setLeftMarginProp(KrExecContext &context, int16_t margin) override;
  void setRightMarginProp(KrExecContext &context, int16_t margin) override;
  void setTopMarginProp(KrExecContext &context, int16_t margin) override;
  void setBottomMarginProp(KrExecContext &context, int16_t margin) override;
  void setMarginsProp(KrExecContext &context, const KrControlMargins &margins) override;

  // Geometry (field-geometry.cpp). The text rectangle: the rectangle
  // inside the border, shadow and scrollbars. The content width and height:
  // the room for text there, 0 when out of range; the wrap width leaves out
  // the margins. Text left and top: the window x of paragraph x 0, and
  // what is added to a paragraph's y for its window y.
  KrRectangle getTextRect() const;
  int32_t getContentWidth() const;
  int32_t getContentHeight() const;
  int32_t getWrapWidth() const;
  int32_t getTextLeft() const;
  int32_t getTextTop() const;

  // Drawing, through KrTheFieldDrawingHooks (engine/render/
  // field-drawing.cpp defines drawField and the steps below): the frame
  // and border around drawText, which draws the background, ruled lines,
  // paragraphs, grid and own scrollbars within the dirty rectangle.
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) override;
  void drawField(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite);
  void drawText(KrDrawingContext *context, KrRectangle dirty);
  // Selects the pattern of the colour index, if the field has one, with
  // its origin moved by the scroll so that it moves with the text.
  void setBackPatternOrigin(KrDrawingContext *context, uint32_t index, int32_t y_offset);

  int32_t getHScroll() const { return m_h_scroll; }
  int32_t getVScroll() const { return m_v_scroll; }
  uint32_t getTextHeight() const { return m_text_height; }
  uint16_t getTextWidth() const { return m_text_width; }
  int16_t getFirstIndent() const { return m_first_indent; }
  void setFirstIndent(int16_t indent) { m_first_indent = indent; }
  // Ascending pixel positions; set keeps the has-tab-stops flag in step.
  const std::vector<uint16_t> &getTabStops() const { return m_tab_stops; }
  void setTabStops(std::vector<uint16_t> stops);
  // One per tab stop: 0 left, 1 center, 2 right, 3 justify.
  const std::vector<uint32_t> &getTabAlignments() const { return m_tab_aligns; }
  void setTabAlignments(std::vector<uint32_t> aligns) { m_tab_aligns = std::move(aligns); }
  int32_t getTextDirection() const { return m_text_direction; }
  void setTextDirection(int32_t direction) { m_text_direction = direction; }
  uint8_t getKeyboardType() const { return m_keyboard_type; }
  uint8_t getReturnKeyType() const { return m_return_key_type; }
  void setKeyboardTypes(uint8_t keyboard, uint8_t return_key) {
    m_keyboard_type = keyboard & 0xF;
    m_return_key_type = return_key & 0xF;
  }
  uint16_t getScrollbarWidth() const { return m_scrollbar_width; }
  KrScrollbar *getVScrollbar() const { return m_v_scrollbar; }
  KrScrollbar *getHScrollbar() const { return m_h_scrollbar; }
  KrCardData *getCardDataRing() const { return m_card_data; }
  // Takes the scrollbar as the vertical or horizontal own one, deleting the
  // one it had.
  void adoptScrollbar(KrScrollbar *scrollbar, bool vertical);

  // The text of a card (the part: a card id, 0 for the current card) as
  // scripts see it: its characters (code units, a line feed between
  // paragraphs), a range of it (kept inside the text) replaced. False with
  // the status at error when memory runs out.
  bool countCharacters(KrExecContext &context, uint32_t part, uint32_t &r_count);
  bool replaceRange(KrExecContext &context, uint32_t part, uint32_t start, uint32_t finish, __KrString *text);

  // ---- The text as a ring of paragraphs (field-text.cpp). Field-wide
  // indices count code units, every paragraph its length plus one for its
  // separator, the last one included.

  const KrPropertyTable *getPropertyTable() override;
  // The text of the part's card, paragraphs joined by line feeds; it
  // replaces the card's paragraphs with one per line.
  bool getText(KrExecContext &context, uint32_t part, __KrString *&r_text);
  bool setText(KrExecContext &context, uint32_t part, __KrString *text);
  // Exporters pass the start (is_end false) and end of a range through
  // this before they split it into paragraph and offset.
  int32_t adjustTextIndex(int32_t index, bool is_end) const { return index; }
  // The sum of length + 1 over the ring (the shown or current card's
  // paragraphs when null).
  uint32_t getTextLength(KrParagraph *ring = nullptr);
  // The top of a shown paragraph, in the frame of the cached positions
  // (the first paragraph at the top margin less the vertical scroll).
  int32_t paragraphTop(KrParagraph *paragraph);
  // The index of the start of the first paragraph whose bottom reaches the
  // height below the first paragraph's top.
  int32_t indexAtHeight(int32_t height);
  // The whole text of a card (0: the current one; the shared text with
  // sharedText) becomes the ring, which the field takes over; a range of
  // it (from start to end) is replaced by the ring, whose first paragraph
  // joins the paragraph before it, taking its attributes unless
  // keep_attributes when that one is empty. False when memory runs out.
  bool setParagraphs(KrParagraph *ring, uint32_t card_id, bool keep_attributes);
  bool replaceWithParagraphs(KrParagraph *ring, uint32_t card_id, int32_t start, int32_t end, bool keep_attributes);
  // The card's text becomes the string cut into paragraphs at line feeds
  // (in blank-line mode at empty lines, single line feeds becoming
  // spaces). False when memory runs out.
  bool setTextFromString(uint32_t card_id, __KrString *text, bool blank_lines);
  // The range (an end of INT32_MAX: the end of the text) replaced by the
  // string, split into paragraphs at its separators; the undo list is
  // emptied unless keep_undo. False when memory ran out on the way.
  bool replaceRange(uint32_t card_id, int32_t start, int32_t end, __KrString *text, bool keep_undo,
                    KrParagraphDeleteMode mode);
  // Copies of the shown paragraphs over the range, each cut to it; null
  // when memory runs out.
  KrParagraph *copyParagraphRange(int32_t start, int32_t end);
  // The plain text of the range of the shown paragraphs, a line feed
  // between paragraphs; false, the error pending, when memory runs out.
  bool getTextOfRange(int32_t start, int32_t end, __KrString *&r_text);

  // ---- Selection, the insertion cursor and list hilites.
  // (field-selection.cpp, field-cursor.cpp, field-hilites.cpp)

  // Selects the field-wide range [start, end) of the shown text, making the
  // field the active one (with take_focus through the stack's key focus).
  // Only take_focus or redraw_anyway redraw it, publish it and place the
  // cursor.
  void setSelection(int32_t start, int32_t end, bool take_focus, bool redraw_anyway);
  // Collapses the selection to the insertion point at its moving end; with
  // give_up_active the field stops being the active field, and with
  // clear_selection_clipboard the selection clipboard the engine owns is
  // emptied. List hilites stay.
  void unselect(bool give_up_active, bool clear_selection_clipboard);
  // The selected range, field-wide (in code units, or with in_characters in
  // characters); whole_lines widens it to its paragraphs. Only the active
  // field has one unless any_field; a list answers its run of hilited
  // lines. False when there is none.
  bool getSelectionRange(bool whole_lines, int32_t &r_start, int32_t &r_end, bool any_field, bool in_characters);
  // The selected text (a list's hilited lines joined by line feeds), empty
  // when the field is not active; false, the error pending, when memory
  // runs out.
  bool getSelectedText(__KrString *&r_text);
  // Copies of the selected parts of the paragraphs (a list's hilited
  // lines); null when nothing is selected or memory runs out.
  KrParagraph *copySelectedParagraphs();
  // The mouse selection, in window coordinates: a press (by words on a
  // double press), a drag, the focus moved to a point (extending under
  // KrSelectionExtend), and the release, which publishes the selection.
  void startSelection(int32_t x, int32_t y, bool word_mode);
  void dragSelection(int32_t x, int32_t y);
  void extendSelectionTo(int32_t x, int32_t y);
  void endSelection();
  // List hilites: the lines numbered from 1 hilited (the first named
  // becomes the focus), their numbers appended, the number of the first
  // (the number of lines when none is), all unhilited (answering how many
  // were), and the line under a point hilited alone (autoArm).
  void setHilitedLines(const uint32_t *numbers, uint32_t count, bool set_goal);
  void getHilitedLines(std::vector<uint32_t> &x_numbers);
  uint32_t getFirstHilitedLine();
  uint32_t clearHilites();
  void autoArmHilite(int32_t x, int32_t y);
  // Swaps the anchor of every paragraph of the selection's span.
  void resetAnchors();
  // The insertion cursor (a list's focus box) at the focus, scrolled into
  // view with scroll, KrGoalX set with set_goal; showCursorRect shows one
  // part of it from a rectangle in the coordinates of the paragraph whose
  // top is given; removeCursor hides it.
  void placeCursor(bool scroll, bool set_goal);
  void showCursorRect(bool scroll, bool set_goal, KrRectangle32 rectangle, int32_t paragraph_top, bool primary);
  void removeCursor();
  // A full-height cursor at the character under the pointer while a drag
  // is over the field, and the drop action chosen.
  void showDropCursor();
  // A drag that no script took enters the field: it shows the drop cursor
  // when it can take the drag board's text. Losing it hides the cursor.
  void takeDropCaret();
  void loseDropCaret();
  // The arrow over the selection, the I-beam elsewhere.
  void setPointerCursor();

  // ---- Found text, find and sort.

  // The find command's search of the text on a card (0: the current one)
  // in a find mode (1 normal, 2 whole, 3 word, 4 characters, 5 string, 0
  // any occurrence). With record a hit becomes the found range and the
  // field KrFoundField, and a search continues after the range found
  // before; without it the call only tests and changes nothing.
  virtual bool findText(KrExecContext &context, uint32_t card_id, uint32_t mode, __KrString *text, bool record);
  // Takes the box off the found text and lets go of the field as the found
  // field.
  void clearFound();
  // Scrolls the found text into view and puts the insertion point there.
  void showFound();
  // The found range (field-wide, half-open), or with whole lines the line
  // holding its start (with its separator when asked, but for the last
  // line); false when nothing is found.
  bool getFoundRange(bool whole_lines, bool include_separator, int32_t &r_start, int32_t &r_end);
  // The shown paragraph holding the found text, with the found range
  // relative to it, for drawing its box; null when nothing is found.
  KrParagraph *getFoundParagraph(int32_t &r_start, int32_t &r_end);
  // The sort command: the lines (chunk type 61, or paragraphs 60 and 62)
  // of a card's text relinked in order, keeping their styles, or its other
  // chunks sorted as plain text; direction is kKrSortAscending or
  // kKrSortDescending. False when the text cannot be sorted or set.
  bool sortText(KrExecContext &context, uint32_t card_id, uint32_t chunk_type, uint32_t direction,
                uint32_t sort_type, KrExpression *key);

  // ---- Key bindings and cursor movement.
  // (field-keys.cpp; the codes are KrFieldFunction.) Runs the function a
  // key is bound to, text being the key's typed text; false when the field
  // did not take the key (nothing to type). A locked field takes the
  // editing functions and does nothing.
  bool runKeyFunction(uint32_t function, __KrString *text);
  // Moves the insertion point (with shift held, the selection's moving
  // end) by the movement function; a list moves its hilite.
  void moveCursor(uint32_t function);
  // Sends "tabKey"; unhandled, a field with tab stops types a tab, others
  // pass the keyboard focus on (back with shift held).
  void keyTab(__KrString *text);
  // Scrolls the focus line to the middle of the field.
  void centerCursor();
  // The scrolling functions, 49 to 56: the wheel keys (shift swaps the
  // axis), top, bottom, and a page less a line up or down.
  void scrollByKey(uint32_t function);

  // ---- Editing, clipboard, undo and input method composition.
  // (field-edit.cpp) A user's edits of an unlocked field. Each runs under a
  // screen lock, keeps the text height and width current by laying out the
  // focus paragraph where it can, sets the text-changed bit and leaves one
  // undo record (KrFieldUndoRecord, field-edit.h).
  // The string typed at the selection; during a composition it becomes the
  // composed text.
  void typeText(__KrString *text);
  // Deletes the selection, or the unit of the field function (1 to 9) at
  // the focus, joining paragraphs at their edges.
  void deleteText(uint32_t function);
  // The selected text (with force, also the focus paragraph's selected
  // part) goes; false when there was nothing to delete.
  bool deleteSelection(bool force);
  // Splits the focus paragraph at the focus, or with autoTab moves on to
  // the next control when one more line would not fit.
  void keyReturn();
  // The focus paragraph laid out again (layout), its height and width
  // added to the totals; the paragraph, or with changed the whole field,
  // redrawn (redraw).
  void relayoutFocus(bool layout, bool changed, bool redraw);
  void joinFocusWithNext();
  // Copies of the ring inserted at the insertion point, which ends after
  // them.
  void insertParagraphs(KrParagraph *ring);
  // The middle-button paste: the string inserted as if typed, each unit
  // of a short one offered to "keyDown" first; no undo record.
  void pasteTyped(__KrString *text);
  // Set by the user's edits, cleared when a script sets the text.
  bool hasChangedText() const { return m_text_changed; }
  void setChangedText(bool changed) { m_text_changed = changed; }
  // (field-clipboard.cpp) The selection as styled text on the engine's
  // clipboard, each answering whether the clipboard took it (a cut deletes
  // only what it took); the range variants act only on the shown card,
  // and answer false for another.
  bool cutSelection();
  bool copySelection();
  bool cutRange(uint32_t card_id, int32_t start, int32_t end);
  bool copyRange(uint32_t card_id, int32_t start, int32_t end);
  // Not locked, on a stack that may change, open with a focus paragraph.
  bool acceptsPastedText();
  // Styled paragraphs over the selection; with free the ring is deleted
  // (null answered), else handed back.
  KrParagraph *pasteParagraphs(KrParagraph *ring, bool free);
  // A drag inside the field drops the selected text (the ring, which is
  // deleted) at the index.
  void dropParagraphs(KrParagraph *ring, int32_t index);
  // The drag board's contents dropped at the index, ending selected: moved
  // from the selection (move_selection, a drag inside the field) or
  // inserted there.
  void takeDrop(int32_t index, bool move_selection);
  // The source side of a drag that moves text out: the range deleted with
  // an undo record of its own, whatever the list holds.
  void deleteRangeUndoable(int32_t start, int32_t end);
  // (field-undo.cpp) Reverts the change of a field record (kinds 4 to 7)
  // and turns the record into its inverse, so that applying it again
  // redoes the change.
  void applyUndoRecord(struct KrFieldUndoRecord *record);
  // (field-compose.cpp) Ends the running composition, deleting the
  // composed text (delete_composed) and telling the platform (notify).
  void stopComposition(bool delete_composed, bool notify);
  void deleteComposition();
  // The window rectangle of a caret at the index inside the composed text
  // (-1: at the composition cursor); false without a composition.
  bool getCompositionCursorRect(KrRectangle &r_rectangle, int32_t index);

  // ---- Input handling: focus, keys, mouse, drag and timers.
  // (field-input.cpp) The messages a field sends scripts as it gains and
  // loses the focus, takes keys and clicks, blinks its cursor ("internal"
  // every KrBlinkRate ms) and follows a mouse selection or a drag over it
  // ("internal2" every KrSyncRate ms).
  void focusIn() override;
  void focusOut() override;
  // Sends "internal" after KrBlinkRate ms to blink the cursor; nothing
  // without a user interface, where no cursor shows and a timer that sends
  // itself again would keep the program from ever ending.
  void blinkCursorLater();
  bool keyDown(__KrString *text, uint32_t key) override;
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override;
  bool beginDrag(uint16_t button) override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  void timer(__KrName *name, KrParameter *parameters) override;
  void select() override;
  void undo(KrUndoRecord *record) override;
  // Notes the change and sends "textChanged", never from inside its own
  // handler.
  void sendTextChanged();

  // ---- Chunk descriptions and positions.
  // (field-chunks.cpp) Where things are in the text, as scripts name them:
  // a character range ("char 3 to 5 of field 1"), a run of lines ("line 2
  // to 3 of field 1") or a window position ("x,y"). The card forms ("of
  // card field 1") serve a field on a card of an hcAddressing stack. Every
  // answer is a new reference, empty when there is nothing to describe;
  // false, the error pending, only when memory runs out.

  // The range [start, end), counted in characters, from 1 (an insertion
  // point describes as start + 1 to start).
  bool describeCharRange(int32_t start, int32_t end, __KrString *&r_string);
  // A range of code units described as characters.
  bool describeCodeUnitRange(int32_t start, int32_t end, __KrString *&r_string);
  // The lines (paragraphs) the range of code units touches.
  bool describeLineRange(int32_t start, int32_t end, __KrString *&r_string);
  // The window position of the index; empty while the field is closed.
  bool describeLocation(int32_t index, __KrString *&r_string);
  // The range of the text at a window point: its whole paragraph (with its
  // separator when include_separator, but never in a list or for the last
  // one), else with link_run the link run or word under it, else the
  // character under it; inside_only finds nothing beyond the text. True
  // when found.
  bool locatePoint(KrPoint point, bool whole_line, bool link_run, bool inside_only, bool include_separator,
                   int32_t &r_start, int32_t &r_end);
  // locatePoint at the last press in the field (click) or the pointer.
  bool locateAtMouse(bool whole_line, bool link_run, bool click, bool inside_only, bool include_separator,
                     int32_t &r_start, int32_t &r_end);
  // At the last press (click) or the pointer: the character as text or as
  // a chunk, the word or link run as a chunk or as text, and the line.
  bool getCharAtPoint(bool click, __KrString *&r_text);
  bool getCharChunkAtPoint(bool click, __KrString *&r_chunk);
  bool getChunkAtPoint(bool click, __KrString *&r_chunk);
  bool getTextAtPoint(bool click, __KrString *&r_text);
  bool getLineAtPoint(bool click, __KrString *&r_line);
  // The found text as a chunk, its lines, the position of its start and
  // its text.
  bool getFoundChunk(__KrString *&r_chunk);
  bool getFoundLine(__KrString *&r_line);
  bool getFoundLoc(__KrString *&r_location);
  bool getFoundText(__KrString *&r_text);
  // The selection (a list's first run of hilited lines) as a chunk, its
  // lines and the position of its start; only the active field or a list
  // has one.
  bool getSelectedChunk(__KrString *&r_chunk);
  bool getSelectedLine(__KrString *&r_line);
  bool getSelectedLoc(__KrString *&r_location);
  // The link run at the range a press found (x_start, x_end): when the
  // text there carries a link, its first and last blocks, the range
  // widened to the run and the run's rectangle in window coordinates are
  // answered, and true; otherwise false.
  bool getLinkBlocksAt(int32_t &x_start, int32_t &x_end, KrRectangle &r_rectangle, KrBlock *&r_first,
                       KrBlock *&r_last);

  // ---- Export: the walker, plain text, HTML and RTF.
  // (field-export.cpp, field-export-html.cpp)

  // Walks the range [start, end) of the ring, field-wide indices, calling
  // back for what the flags (KrFieldExportFlags) ask; false when the
  // callback stopped the walk.
  bool exportParagraphs(uint32_t flags, KrParagraph *first, int32_t start, int32_t end,
                        KrFieldExportCallback callback, void *context);
  // The range of the part's paragraphs (the part as getParagraphsForCard
  // takes it) as a new string: plain text; with list labels; and with list
  // labels and a line feed at each soft line break. A line feed between
  // paragraphs. False, the error pending, when memory runs out.
  bool exportText(uint32_t part, int32_t start, int32_t end, __KrString *&r_text);
  bool exportPlainTextOfParagraphs(KrParagraph *first, int32_t start, int32_t end, __KrString *&r_text);
  bool exportPlainText(uint32_t part, int32_t start, int32_t end, __KrString *&r_text);
  bool exportFormattedText(uint32_t part, int32_t start, int32_t end, __KrString *&r_text);
  // The range in the engine's HTML dialect, as ASCII bytes in a new native
  // string; effective writes the values in force where nothing is set.
  bool exportHTMLOfParagraphs(KrParagraph *first, int32_t start, int32_t end, bool effective, __KrString *&r_data);
  bool exportHTML(uint32_t part, int32_t start, int32_t end, bool effective, __KrString *&r_data);

  // ---- styledText arrays.
  // (field-styled-text.cpp)

  // The range [start, end) of the ring as a new styledText array: a
  // sequence of paragraph arrays with their styles, metadata and runs.
  // Formatted cuts the runs at the laid-out line ends, each line's run then
  // ending in a vertical tab; effective writes the values in force where
  // nothing is set. False, the error pending, when memory runs out; the
  // part form (the part as getParagraphsForCard takes it) also when the
  // part has no paragraphs.
  bool exportStyledText(KrParagraph *first, int32_t start, int32_t end, bool formatted, bool effective,
                        __KrArray *&r_array);
  bool exportStyledTextOfPart(uint32_t part, int32_t start, int32_t end, bool formatted, bool effective,
                              __KrArray *&r_array);

  // ---- Rich Text Format writer (field-export-rtf.cpp).
  // The range as RTF, ASCII bytes in a new native string; false, the error
  // pending, when the string cannot be made.
  bool exportRTFOfParagraphs(KrParagraph *first, int32_t start, int32_t end, __KrString *&r_data);
  bool exportRTF(uint32_t part, int32_t start, int32_t end, __KrString *&r_data);

  // ---- Text forms: the text set from HTML, RTF and styledText.
  // (field-text-forms.cpp) The whole text of the part (a card id as
  // getParagraphsForCard takes it), or the range [start, end) of it,
  // replaced by the paragraphs of the form, the import bit set meanwhile.
  // An HTML set that comes while the bit is set is refused: the result says
  // so, nothing changes, and it is no error. False, the status at error,
  // when memory runs out.
  bool setHtmlText(KrExecContext &context, uint32_t part, __KrValue *html);
  bool setRtfText(KrExecContext &context, uint32_t part, __KrString *rtf);
  bool setStyledText(KrExecContext &context, uint32_t part, __KrArray *styled);
  bool setHtmlTextOfRange(KrExecContext &context, uint32_t part, int32_t start, int32_t end, __KrValue *html);
  bool setRtfTextOfRange(KrExecContext &context, uint32_t part, int32_t start, int32_t end, __KrString *rtf);
  bool setStyledTextOfRange(KrExecContext &context, uint32_t part, int32_t start, int32_t end, __KrArray *styled);

  // ---- Character properties of chunks.
  // (field-chunk-chars.cpp) A range of the part's text (the part as
  // getParagraphsForCard takes it) given in characters (grapheme clusters,
  // a line break counting one) as code units, and back; positions past the
  // text land at its end. False when memory runs out for the part's text.
  bool mapCharacterRange(uint32_t part, int32_t character_start, int32_t character_count, int32_t &r_start,
                         int32_t &r_end);
  bool unmapRange(uint32_t part, int32_t start, int32_t end, int32_t &r_start, int32_t &r_end);

  // ---- Whole-field properties (field-properties*.cpp).

  // The label (title) scripts give the field.
  __KrString *getLabel() const { return m_label; }
  void setLabel(__KrString *label);
  // 0 default, 1 visual, 2 logical; the paragraphs move the cursor by what
  // is seen exactly when it is visual.
  int32_t getCursorMovement() const { return m_cursor_movement; }
  void setCursorMovement(int32_t movement) { m_cursor_movement = movement; }
  bool usesVisualCursorMovement() const { return m_cursor_movement == 1; }
  // The lockText setter, also run for traversalOn (bit
  // kKrObjectFlagTraversalOn): an unfocusable field gives up the focus, a
  // change of lock turns the platform's text input on or off, and the own
  // scrollbars never take the focus.
  void setLockTextProp(KrExecContext &context, uint32_t bit, bool value);
  // One text for every card, or each card's own: the shown text stays and
  // goes to the entry the new setting keeps it under.
  void setSharedTextProp(KrExecContext &context, bool value);
  // An own scrollbar made or deleted with its flag; false, with the status
  // at error, when none could be made.
  bool setScrollbarFlagProp(KrExecContext &context, bool vertical, bool value);
  void setScrollbarWidthProp(KrExecContext &context, uint16_t width);
  // The width and height the field's rectangle would need to show all its
  // text without scrolling; 0 while closed.
  int32_t getFormattedWidth() const;
  int32_t getFormattedHeight() const;

  // ---- Drawing: tab stops, grid, theme border, hilites.

  // The stops the text tabs to and the grid stands at, and whether it is a
  // grid (vGrid): the own stops, else one of 8 spaces of the field's font
  // (8 pixels a space while closed). Valid until the next call.
  void getTabStops(const uint16_t *&r_stops, uint16_t &r_count, bool &r_v_grid);
  // The width of a space in the field's font as its stack draws it; 0
  // while closed.
  float getSpaceWidth() const;
  // The insertion cursor of KrCursorRects, or a list field's box round its
  // focus line, drawn in window coordinates.
  void drawCursor(KrDrawingContext *context);
  // With threeDHilite, a raised border of the field's border width round
  // a hilited line's rectangle.
  void drawLineHilite3D(KrDrawingContext *context, KrRectangle rectangle);
  // An image the text shows changed or goes: the field lays its text out
  // again and redraws; true when it showed the image.
  bool imageChanged(KrImage *image, bool deleting) override;

  // The fields buttons own (button-combo.cpp): a list menu's, showing the
  // text's lines, with a vertical scrollbar when asked; and a combo box's
  // entry field, a child of the owner under its id and name, showing the
  // text. False when memory runs out.
  bool setUpMenuList(__KrString *text, uint16_t text_height, bool make_scrollbar);
  bool setUpComboEntry(KrControl *owner, __KrString *text);

 private:
  // A card's vertical scroll, kept while another card shows.
  struct SavedScroll {
    uint32_t card_id;
    int32_t scroll;
  };

  bool hasVScrollbar() const { return getFlag(kKrControlFlagVScrollbar) && m_v_scrollbar != nullptr; }
  // The card id the field's text is kept under for the stack's current card.
  uint32_t currentCardId();
  // While open the shown ring is the truth: edits may have changed its
  // first paragraph. This hands it to the first entry.
  void storeShownParagraphs();
  void closeParagraphs(KrParagraph *ring);
  // Text edits (field-text.cpp): the card id the text of a given one is
  // kept under; whether the entry's paragraphs are the shown ones; the
  // range of a ring from offset start of the paragraph to the relative end
  // deleted (the paragraph answered holds start); the caches and layout
  // (of every paragraph with relayout_all, else of those that need it)
  // brought up to date after the shown text changed; a range of a ring as
  // plain text.
  uint32_t textCardId(uint32_t card_id);
  bool showsEntry(const KrCardData *entry) const;
  KrParagraph *deleteIndexRange(KrParagraph *first, KrParagraph *paragraph, int32_t start, int32_t end,
                                KrParagraphDeleteMode mode);
  void afterShownEdit(bool relayout_all);
  bool copyTextOfRange(KrParagraph *first, int32_t start, int32_t end, __KrString *&r_text);
  // A scroll of 0 makes no record where the card has none.
  void saveScroll(uint32_t card_id, int32_t scroll);
  bool findSavedScroll(uint32_t card_id, int32_t &r_scroll) const;
  // Geometry and layout helpers (field-geometry.cpp, field-layout.cpp).
  int32_t getHScrollbarHeight() const;
  int32_t getVScrollbarWidth() const;
  int32_t getShadowWidth() const;
  bool isInButton() const;
  bool showsFocusBorder() const;
  KrRectangle getScrollViewRect(bool vertical) const;
  bool scrollBy(bool vertical, int32_t delta, bool redraw);
  void adoptScrollbarSize(uint16_t bar_size);
  // Drawing steps (engine/render/field-drawing.cpp).
  void fillParagraphDrawing(KrParagraphDrawing &r_drawing, const KrParagraphFieldSettings &settings);
  void drawParagraphs(KrDrawingContext *context, KrRectangle clip, int32_t &r_bottom, KrParagraph *&r_last);
  void drawGridBelow(KrDrawingContext *context, KrRectangle text, int32_t bottom, KrParagraph *last);
  // ---- Selection, the insertion cursor and list hilites.
  // Where the span of selected paragraphs starts and ends: first and last
  // selected, both null while the selection lies in the focus paragraph.
  bool hasSelectionSpan() const { return m_first_selected != nullptr; }
  // The x and y of a window point in the focus paragraph's coordinates.
  void pointToFocus(int32_t x, int32_t y, int32_t &r_x, int32_t &r_y) const;
  // The paragraph holding a window point (the last when below the text),
  // with its top in the cached frame; null while closed.
  KrParagraph *paragraphAtPoint(int32_t y, int32_t &r_top);
  // The field-wide index of the character under a window point.
  int32_t indexAtPoint(int32_t x, int32_t y);
  // The field-wide index of the start of a shown paragraph.
  int32_t indexOfParagraph(KrParagraph *paragraph);
  // A paragraph's band across the text rectangle, in window coordinates.
  KrRectangle paragraphBand(KrParagraph *paragraph, int32_t top);
  bool isListField() const { return getFlag(kKrFieldFlagListBehavior); }
  bool isLockedText() const;
  // A list line is hilited while its selection runs on both ways.
  static bool isHilited(const KrParagraph *paragraph);

  // ---- Found text, find and sort.
  // Whether the entry still holds exactly the ring of the paragraphs (and
  // the empty last one), after a sort key's handlers ran.
  bool ringIsUnchanged(KrCardData *entry, uint32_t card_id, const std::vector<KrParagraph *> &paragraphs,
                       KrParagraph *kept_last);

  // ---- Key bindings and cursor movement.
  // The focus line's caret, in the focus paragraph's coordinates; the
  // height of one line of text; the point a movement goes to; a list's hilite moved; and the end of every
  // movement.
  KrRectangle32 focusCaret();
  int32_t lineHeight();
  void movementTarget(uint32_t function, int32_t &r_x, int32_t &r_y);
  void moveListHilite(uint32_t function);
  void finishMovement();

  // ---- Editing, clipboard, undo and input method composition.
  // (field-edit.cpp) The undo record of this field the list starts with,
  // or null; a new record added after the list is emptied.
  struct KrFieldUndoRecord *lastUndoRecord();
  struct KrFieldUndoRecord *newUndoRecord(uint32_t kind, int32_t start);
  // The focus moved to the field-wide index, the selection collapsed there.
  void focusAtIndex(int32_t index);
  // Everything laid out again and the control redrawn.
  void relayoutAll();
  // Lays a shown paragraph out again, its height (0 before when it was not
  // counted yet) and width taken into the totals; true when the change
  // reaches past the paragraph.
  bool layoutCounted(KrParagraph *paragraph, bool counted);
  int32_t heightOf(KrParagraph *paragraph);
  // Whether the focus paragraph has a selection or a span of them exists.
  bool hasSelectedText();
  uint8_t m_text_changed : 1 = 0;

  // ---- Input handling: focus, keys, mouse, drag and timers.
  // A mouse selection ends: published, the undo list emptied, the change
  // of hilitedLines noted and "selectionChanged" sent.
  void endSelectionDrag();
  // The stack's cursor given back when the field had set the I-beam.
  void giveBackTextCursor();

  // ---- Chunk descriptions and positions.
  // "field", or "card field" for a field on a card of an hcAddressing
  // stack; the field's number on its card; the paragraphs described (the
  // shown ones, else the current card's).
  const char *chunkFieldWord();
  uint32_t chunkFieldNumber();
  KrParagraph *chunkParagraphs();
  // The field-wide index in characters.
  int32_t characterIndexOf(int32_t index);
  // The shown paragraph at or above the window point, walking down from the
  // cached top paragraph (the last one when the point is below all): its
  // field-wide index, the point relative to its top-left, and whether the
  // point lies below it. Null while nothing is shown.
  KrParagraph *paragraphAtPoint(KrPoint point, int32_t &r_index, int32_t &r_x, int32_t &r_y, bool &r_below);
  // The end of a whole line starting at index: its separator included only
  // when asked, in a field that is no list, before another paragraph.
  int32_t lineRangeEnd(KrParagraph *paragraph, int32_t index, bool include_separator);
  // The paragraph's own hit test at the point relative to it (by words and
  // link runs in word mode), made field-wide; true when it is not empty.
  bool hitTest(KrParagraph *paragraph, int32_t index, int32_t x, int32_t y, bool word_mode, bool inside_only,
               int32_t &r_start, int32_t &r_end);
  // The last press (click) or the pointer.
  static KrPoint chunkPoint(bool click);
  // The character under the press or the pointer; false when none is.
  bool characterAtPoint(bool click, int32_t &r_start, int32_t &r_end);

  // ---- Text forms.
  // What a script's replacement of text drops first: the user's changed
  // mark, this field's undo records, the found text and the selection.
  void prepareTextReplacement();
  // The paragraphs the builder makes of the value replacing the whole text
  // (whole) or the range, under the import bit.
  using ParagraphBuilder = bool (*)(KrField *field, __KrValue *value, KrParagraph *&r_ring);
  bool importParagraphs(KrExecContext &context, uint32_t part, bool whole, int32_t start, int32_t end,
                        ParagraphBuilder build, __KrValue *value);

  // ---- Drawing: tab stops, grid, theme border, hilites.

  // The frame round the text rectangle: the theme's, else drawn by hand.
  void drawFrame(KrDrawingContext *context, KrRectangle frame, int32_t border_width);
  void drawListFocusBox(KrDrawingContext *context);

  // The stop getTabStops answers for a field without stops of its own.
  uint16_t m_default_tab_stop = 0;

  KrCardData *m_card_data = nullptr;
  KrCardData *m_previous_card_data = nullptr;
  std::vector<SavedScroll> m_saved_scrolls;
  KrParagraph *m_paragraphs = nullptr;
  KrParagraph *m_previous_paragraphs = nullptr;
  int32_t m_h_scroll = 0;
  int32_t m_v_scroll = 0;
  uint32_t m_text_height = 0;
  uint16_t m_text_width = 0;
  int16_t m_first_indent = 0;
  uint16_t m_text_ascent = 0;
  uint16_t m_text_descent = 0;
  uint16_t m_fixed_height = 0;
  int32_t m_found_length = 0;
  uint16_t m_scrollbar_width;
  std::vector<uint16_t> m_tab_stops;
  std::vector<uint32_t> m_tab_aligns;
  KrParagraph *m_top_paragraph = nullptr;
  int32_t m_top_paragraph_y;
  KrParagraph *m_focused_paragraph = nullptr;
  int32_t m_focused_y;
  KrParagraph *m_first_selected = nullptr;
  int32_t m_first_selected_y;
  KrParagraph *m_last_selected = nullptr;
  int32_t m_found_index = 0;
  KrScrollbar *m_v_scrollbar = nullptr;
  KrScrollbar *m_h_scrollbar = nullptr;
  __KrString *m_label;
  int32_t m_text_direction = -1;
  int32_t m_cursor_movement = 0;
  uint8_t m_keyboard_type : 4 = 0;
  uint8_t m_return_key_type : 4 = 0;
  uint8_t m_needs_layout : 1 = 0;
};

// The paragraph of the ring holding the field-wide index start, with start
// and end made relative to it; an index past the end lands at the end of
// the last paragraph. r_number counts paragraphs from 1.
KrParagraph *KrFieldIndexToParagraph(KrField *field, KrParagraph *first, int32_t &x_start, int32_t &x_end,
                                     uint32_t *r_number);
KrParagraph *KrFieldIndexToParagraph(KrField *field, KrParagraph *first, int32_t &x_start, int32_t &x_end);

// Sets the field up as the list of a list menu (KrField::setUpMenuList).
bool KrFieldSetUpMenuList(KrField *field, __KrString *text, uint16_t text_height, bool make_scrollbar);
// The line holding the start of a non-empty selection: its text (a new
// reference) and its number from 1; false when nothing is selected.
bool KrFieldMenuSelection(KrField *field, __KrString *&r_text, uint16_t &r_line);

inline KrField *KrAsField(KrObject *object) {
  return object != nullptr && object->getType() == kKrObjectTypeField ? static_cast<KrField *>(object) : nullptr;
}

// The field of the last find result, searched again from there by a find
// that continues.
extern KrObjectHandleOf<KrField> KrFoundField;
// The field that received the last click, and where it was pressed in its
// stack's coordinates: the click queries of a field answer for that press
// even after later clicks elsewhere.
extern KrObjectHandleOf<KrField> KrClickField;
extern int16_t KrFieldClickX;
extern int16_t KrFieldClickY;
// The field whose insertion cursor (or a list's focus box) is drawn, and
// whether it is drawn now: the primary and the secondary part of the
// cursor, in window coordinates.
extern KrObjectHandleOf<KrField> KrCursorField;
extern bool KrCursorShown;
extern KrRectangle KrCursorRects[2];
// The x that up and down movement keeps to, in the paragraphs' coordinates.
extern int32_t KrGoalX;
// The modes of the running mouse selection: extending it, by words (the
// double press), and started on a press the screen called a repeated
// click.
extern bool KrSelectionExtend;
extern bool KrSelectionWordMode;
extern bool KrSelectionRepeatedClick;
// Set, except while a list press toggles a line.
extern bool KrListClickFresh;
// A paragraph's length plus one for its separator, in code units or in
// characters.
int32_t KrFieldParagraphSpan(KrParagraph *paragraph, bool in_characters);

// The rendering layer's side of a field's draw.
struct KrFieldDrawingHooks {
  KrHook<void(KrField *field, KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite)> draw;
};
KR_HOOK_TABLE_MEMBERS(KrFieldDrawingHooks, "draw");
extern KrFieldDrawingHooks KrTheFieldDrawingHooks;
