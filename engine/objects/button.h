// Buttons: the controls users click. Push buttons, check boxes, radio
// buttons and every kind of menu (pulldown, popup, option, cascade, combo box
// and tabbed panel) are all buttons, told apart by their style and menu mode.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "engine/objects/control.h"
#include "engine/objects/object-handle.h"

class KrField;
class KrImage;
class KrStack;

// Bits of the object flags word with a button meaning.
enum : uint32_t {
  // The internal style (KrButtonStyle).
  kKrButtonFlagStyle = 0x7,
  kKrButtonFlagAutoArm = 0x4000,
  kKrButtonFlagAutoHilite = 0x8000,
  // One hilite for every card, kept under card id 0.
  kKrButtonFlagSharedHilite = 0x10000,
  kKrButtonFlagShowIcon = 0x20000,
  kKrButtonFlagShowName = 0x40000,
  kKrButtonFlagDefault = 0x80000,
  kKrButtonFlagShowHilite = 0x100000,
  kKrButtonFlagHasLabel = 0x200000,
  // All four margins are the default margin; they are left out of the record.
  kKrButtonFlagDefaultMargins = 0x400000,
  kKrButtonFlagHasMenuText = 0x800000,
  kKrButtonFlagHasLabelWidth = 0x1000000,
  kKrButtonFlagHasIcons = 0x2000000,
  kKrButtonFlagHasMenuLines = 0x4000000,
  kKrButtonFlagArmFill = 0x10000000,
  kKrButtonFlagArmBorder = 0x20000000,
  kKrButtonFlagHiliteFill = 0x40000000,
  kKrButtonFlagHiliteBorder = 0x80000000,
  // What a new button ORs into the object's defaults.
  kKrButtonFlagsDefault = 0xE005A200,
};

// Bits of the run-time state word with a button meaning.
enum : uint32_t {
  kKrButtonStateFocused = 0x10,
  // A press is tracked: the mouse went down inside, or a menu is tracked.
  kKrButtonStatePressed = 0x20,
  // Hilited on the current card.
  kKrButtonStateHilited = 0x40,
  kKrButtonStateArmed = 0x2000,
  kKrButtonStateMenuOpen = 0x4000,
  // Shows the default-button ring.
  kKrButtonStateDefaultRing = 0x10000,
  // The current press went to the entry field or the open menu, and so do
  // its release and double clicks.
  kKrButtonStatePressRouted = 0x20000,
  // The combo-box list has more lines than menuLines and scrolls.
  kKrButtonStateListScrolls = 0x40000,
  // The current menu pick was reported already.
  kKrButtonStatePickReported = 0x80000,
  // The hilite is "mixed".
  kKrButtonStateMixed = 0x100000,
  // A pulldown menu was left open by a click.
  kKrButtonStateMenuLeftOpen = 0x200000,
  kKrButtonStateVisited = 0x400000,
  // A menu opened by the popup command for this object shows.
  kKrButtonStatePopupShown = 0x80000000,
};

// The internal styles (bits 0-2 of the flags word); 2 is never set.
enum KrButtonStyle : uint8_t {
  kKrButtonStyleStandard = 0,
  kKrButtonStyleRoundRect = 1,
  kKrButtonStyleCheckbox = 3,
  kKrButtonStyleRadio = 4,
  kKrButtonStyleMenu = 5,
  kKrButtonStyleOval = 6,
  kKrButtonStyleRectangle = 7,
};

// Menu modes ("Interface.ButtonMenuMode"); they count only for the menu
// style, except that a cascade item in a menu has mode cascade.
enum KrButtonMenuMode : uint8_t {
  kKrButtonMenuModeNone = 0,
  kKrButtonMenuModeTabbed = 1,
  kKrButtonMenuModePulldown = 7,
  kKrButtonMenuModePopup = 8,
  kKrButtonMenuModeOption = 9,
  kKrButtonMenuModeCascade = 10,
  kKrButtonMenuModeComboBox = 11,
};

// Icon placement ("Interface.ButtonGravity").
enum KrButtonGravity : uint8_t {
  kKrButtonGravityNone = 0,
  kKrButtonGravityLeft = 1,
  kKrButtonGravityTop = 2,
  kKrButtonGravityRight = 3,
  kKrButtonGravityBottom = 4,
  kKrButtonGravityTopLeft = 5,
  kKrButtonGravityTopRight = 6,
  kKrButtonGravityBottomLeft = 7,
  kKrButtonGravityBottomRight = 8,
  kKrButtonGravityCenter = 9,
  kKrButtonGravityResize = 10,
  kKrButtonGravityResizeAspect = 11,
  kKrButtonGravityResizeAspectFill = 12,
};

// What a button is in a built menu.
enum KrButtonMenuItemKind : uint8_t {
  kKrButtonMenuItemNone = 0,
  kKrButtonMenuItemEntry = 1,
  kKrButtonMenuItemSeparator = 2,
};

// Accelerator modifier bits as stored.
enum : uint8_t {
  kKrAcceleratorShift = 0x1,
  kKrAcceleratorControl = 0x2,
  kKrAcceleratorAlt = 0x4,
};

// The icons of a button: the image shown now (never copied) and the ids of
// the images for each look; 0 is none.
struct KrButtonIcons {
  KrObjectHandleOf<KrImage> shown;
  uint32_t armed = 0;
  uint32_t disabled = 0;
  uint32_t hilited = 0;
  uint32_t icon = 0;
  uint32_t visited = 0;
  uint32_t hover = 0;
};

// The key names of menu items and acceleratorKey ("f1", "return", ...),
// matched caselessly: the key symbol, 0 for a name that names no key; and
// the name a symbol reads back as, null when it has none.
uint32_t KrMenuKeyNameToKeysym(__KrString *name);
const char *KrMenuKeysymToKeyName(uint32_t keysym);

// The edits of one menu item, the line of a menu text that holds the offset:
// disabling puts "(" before it, enabling takes a leading "(" away, marking
// turns the "!n" and "!u" marks to "!c" and "!r", unmarking the reverse.
enum KrMenuItemEdit : uint8_t {
  kKrMenuItemDisable,
  kKrMenuItemEnable,
  kKrMenuItemMark,
  kKrMenuItemUnmark,
};
// The text edited; false, with the error pending, when memory runs out.
bool KrMenuItemEditText(__KrString *text, uint32_t offset, KrMenuItemEdit edit, __KrString *&r_text);

// Where menu picks of a button go first when one is set (popup menus of
// widgets); the button does not own it.
class KrButtonPickCallback {
 public:
  virtual ~KrButtonPickCallback() = default;
  // True when it took the pick: no "menuPick" is sent. Old is null for
  // none.
  virtual bool menuPicked(KrButton *button, __KrString *pick, __KrString *old) = 0;
};


class KrButton : public KrControl {
 public:
  KrButton();
  // Every setting and the hilites; not the entry field, the menu, the icon
  // shown, the tabs, the hover state or the pick callback.
  KrButton(const KrButton &other);
  ~KrButton() override;

  uint32_t getType() const override { return kKrObjectTypeButton; }
  const char *getTypeName() const override { return "button"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onButton(this); }
  // A copy, attached with the placement when asked; null when memory runs
  // out.
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override;

  // ---- The control: fields, properties, records (button.cpp,
  // button-properties.cpp, button-record.cpp).

  void removeStackReference(KrStack *stack) override;
  const KrPropertyTable *getPropertyTable() override;
  // The button's record: see button-record.cpp.
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override;
  KrIOStatus saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) override;
  KrIOStatus load(KrStream *stream, uint32_t version) override;
  KrIOStatus loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) override;
  // The per-card hilites behind the custom property sets: every card's, or
  // for one card's part (part not 0) only that card's under card id 0.
  KrIOStatus saveHilites(KrStream *stream, uint32_t part);
  KrIOStatus loadHilites(KrStream *stream);
  void applyRect(KrRectangle rectangle) override;
  bool imageChanged(KrImage *image, bool deleting) override;
  void setNameProp(KrExecContext &context, __KrString *name) override;
  void setTextHeightProp(KrExecContext &context, uint32_t height) override;
  void setTextFontProp(KrExecContext &context, __KrString *font) override;
  void setTextSizeProp(KrExecContext &context, uint32_t size) override;
  void setTextStyleProp(KrExecContext &context, uint16_t style) override;
  // Enabled reaches the button as the opposite disabled: the entry field,
  // the icon, the menu and the menu bar follow once.
  void setDisabledProp(KrExecContext &context, uint32_t part, bool disabled) override;
  void setShowBorderProp(KrExecContext &context, bool value) override;
  void setCantSelectProp(KrExecContext &context, bool value) override;
  void setMarginsProp(KrExecContext &context, const KrControlMargins &margins) override;
  uint32_t getThemeControlType() override;
  uint32_t getThemeControlPart() override { return 0; }
  uint32_t getThemeControlState() override;
  // Counted as a control, a button and, for a pulldown menu button, a menu.
  KrControl *findByNumber(uint32_t type, uint16_t &x_count) override;
  KrControl *findByName(uint32_t type, __KrString *name) override;
  bool countControls(uint32_t type, KrControl *stop_at, uint16_t &x_count) override;
  // A tabbed button answers only for its tab row, except to the pointer.
  bool intersectsRect(KrRectangle rectangle) override;
  void installAccelerators(KrStack *stack) override;
  void removeAccelerators(KrStack *stack) override;
  // The hilite record of the card (card 0 with sharedHilite), still in the
  // ring and marked with this button's id; made when create, else null
  // when there is none.
  KrCardData *getCardData(uint32_t card_id, bool create) override;
  // Takes a copy of this button's record in the ring as the card's hilite.
  void setCardData(KrCardData *ring, uint32_t card_id) override;
  void removeUnusedCardData() override;
  void collapseCardData(KrStack *stack) override;

  // The label when there is one, else the name; borrowed.
  __KrString *getEffectiveLabel();
  // The menu stack, null when none or destroyed.
  KrStack *getMenuStack() const;
  // The radio family the button belongs to; 0 for none.
  uint16_t getFamily() const { return m_family; }
  // Whether the button is hilited on the card of the id (0 the current
  // card; any card with sharedHilite). The entry is made when missing.
  bool getHiliteForCard(uint32_t card_id);
  // Stores the hilite of the card (0 false, 1 true, 2 mixed) and, for the
  // current card of an open button, the state bits; true when the state
  // word changed.
  bool setHiliteForCard(uint32_t card_id, uint8_t value);
  // The same, with a redraw of an open button whose state changed.
  void setHiliteForCardId(uint32_t card_id, bool hilited);
  // Shows or hides the frame of the card's default button.
  void setDefault(bool shown) { setExtraFlag(shown, kKrButtonStateDefaultRing); }
  bool showsDefault() const { return getExtraFlag(kKrButtonStateDefaultRing); }
  // The chosen item of a menu, counted from 1 (0 for none).
  uint32_t getMenuHistory() const { return m_menu_history; }
  // The menuHistory property: the item chosen, the label following it.
  void setMenuHistory(uint32_t item);
  KrButtonStyle getStyle() const { return static_cast<KrButtonStyle>(getFlags() & kKrButtonFlagStyle); }
  KrButtonMenuMode getMenuMode() const { return static_cast<KrButtonMenuMode>(m_menu_mode); }
  const KrButtonIcons *getIcons() const { return m_icons; }
  // Sets one icon id (the slot a member of KrButtonIcons); all six 0 frees
  // the record and clears has-icons and showIcon. True when it changed.
  bool setIconId(uint32_t KrButtonIcons::*slot, uint32_t id);
  // The accelerator entry of the open-stacks list follows the key and
  // modifiers.
  void updateAccelerator();
  // The style property's keyword code (Interface.ButtonStyle), and setting
  // one.
  uint32_t getStyleKeyword();
  void setStyleKeyword(uint32_t keyword);
  // formattedWidth and formattedHeight; 0 while closed.
  int32_t getFormattedWidth();
  int32_t getFormattedHeight();

  // ---- Behaviour: open and close, focus, keys, the mouse, hilites, radio
  // families, the default button (button-behaviour*.cpp).

  // The first open takes the current card's hilite, makes a default
  // button the card's and installs the mnemonic, the menu and the
  // accelerator; the last close removes them again.
  uint32_t open() override;
  uint32_t close() override;
  // The focus arms the button; a bordered push button that takes it shows
  // the default ring while the card has a default button.
  void focusIn() override;
  bool focusNext(bool from_start) override;
  bool focusPrevious(bool from_end) override;
  void focusOut() override;
  // Space, and Return or keypad Enter on a button that shows the ring or
  // is armed, activate it; with alt held nothing does.
  bool keyDown(__KrString *text, uint32_t key) override;
  bool keyUp(__KrString *text, uint32_t key) override;
  // A click of the browse tool: the press hilites and sends "mouseDown",
  // moves while it lasts make the hilite follow the pointer, and the release
  // settles the hilite and sends "mouseUp" inside or "mouseRelease" outside.
  // Under the pointer tool the first button selects, moves and resizes the
  // button, and its release ends the drawing out of a new one.
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  // The default ring's width (4, 1 under the Windows 95 look) and, under
  // Motif, the focus border.
  uint16_t getDrawMargin() override;
  // Acts as if clicked: the space and Return keys, mnemonics, accelerators.
  void activate(bool reserved, uint32_t key);
  // The hilite of the card (0 false, 1 true, 2 mixed), then the icon and a
  // redraw when the state changed.
  void setHiliteAndRedraw(uint32_t card_id, uint8_t value);
  // Unhilites the other members of the radio family.
  void resetFamily();
  // Shows the icon that suits the state.
  void updateIcon();
  // Shows or hides the default-button ring.
  void setDefaultShown(bool shown);
  bool isHilited() const { return getExtraFlag(kKrButtonStateHilited); }
  void setFamily(uint16_t family) { m_family = family; }

 private:
  // The hilite of a card (0 for the current one) with the state word
  // following it; true when the state word changed.
  bool storeHilite(uint32_t card_id, uint8_t value);
  // The card whose hilite the button shows now: the stack's current card.
  KrCard *currentCard();
  // Takes the focus: under the Macintosh look only a button that shows the
  // ring, arms by itself or has an entry field.
  bool takesFocus();
  bool isTabbed() { return getStyle() == kKrButtonStyleMenu && getMenuMode() == kKrButtonMenuModeTabbed; }
  bool isMark() { return getStyle() == kKrButtonStyleCheckbox || getStyle() == kKrButtonStyleRadio; }
  // Whether the hilite follows presses directly (Motif, icons, styles that
  // are no check box or radio button) rather than through the pressed look.
  bool hilitesOnPress();
  bool pointerInside() const { return KrRectContainsPoint(m_rectangle, m_mouse_x, m_mouse_y); }
  bool hasMenu();
  // The hover icon, or the theme's hot tracking, shows the pointer over it.
  bool tracksHover();
  void settleHilite();
  bool pressWithTool(uint16_t button);
  bool releaseWithTool(uint16_t button, bool released);
  void pressTab();

 public:

  // ---- Menus: menu text and building, tracking and picking
  // (button-menu*.cpp).

  // Makes sure the menu exists; true when a menu stack is there afterwards.
  bool findMenu(bool create);
  // Drops the menu (a menu built from the text is deleted).
  void freeMenu(bool force);
  // The new menu text: the menu is built again and the history follows.
  bool setText(__KrString *text);
  // The menus of a group changed with this button's text, font or
  // enabled state: the menu bar in use, or the default one, is built again
  // unless menus are locked.
  void noteMenubarChange();
  // Splits the menu text into its lines, the tabs of a tabbed button.
  void splitTabs();
  // Shows the menu; the object's openMenu of a given stack stays in sight.
  using KrObject::openMenu;
  bool openMenu(bool grab);
  // Hides the menu (a menu the popup command showed for the button is the
  // object's); kill takes the panel's focus away first.
  void closeMenu(bool kill, bool check) override;
  bool isMenuPanelOpen();
  // The press, release, moves and keys while the menu shows; each answers
  // whether it was taken.
  bool trackMenuPress(uint16_t button);
  bool trackMenuRelease(uint16_t button, bool released);
  bool trackMenuMove(int16_t x, int16_t y);
  bool trackMenuKey(__KrString *text, uint32_t key);
  // A list menu scrolled a line towards a pointer held past its ends.
  void scrollListTowards(KrStack *reference, int16_t y);
  // "mouseDown" and the menu opened, as a key opens it.
  void openMenuFromKeys();
  // What a release or Return chose in the open panel (empty for nothing),
  // with its number among the panel's items.
  void menuItemChosen(__KrString *item, uint16_t number);
  // A choice made in the panel, and one made without a panel (tabs and
  // menuHistory; old is null for none).
  void reportMenuPick(__KrString *item);
  void sendMenuPick(__KrString *now, __KrString *old);
  // The menuHistory setter, and the quiet store.
  void setMenuHistoryValue(uint16_t item);
  // Whether the label changed to follow the history.
  bool syncLabelWithHistory();
  // The tab under the pointer at x (0xFFFF for none), and the width of
  // every tab together.
  uint16_t findTabAt(int16_t x);
  uint16_t measureTabs();
  void installMnemonic();
  void removeMnemonic();
  // A combo box's edit field.
  void openEntryField();
  void closeEntryField();
  // Copies the entry field's text into the label.
  void pullEntryText();
  KrField *getEntryField() const { return m_entry_field; }
  // The entry field shows the text; it is placed in the button's face.
  void showInEntryField(__KrString *text);
  void placeEntryField();
  // The entry field's rectangle as the current theme places it; false when
  // no theme draws combo boxes.
  bool themedEntryArea(KrRectangle &r_area);
  // The list menu: a panel holding a field of the text's lines.
  bool buildListMenu();
  // The field of a list menu's panel; null for other menus.
  KrField *getListField();
  void selectHistoryInList();
  void setPickCallback(KrButtonPickCallback *callback) { m_pick_callback = callback; }
  // Stores the menu mode quietly (the menuMode property also rebuilds).
  void setMenuModeValue(KrButtonMenuMode mode) { m_menu_mode = mode; }
  // Items report their names: set on the button and every item of its
  // panels and their cascades.
  void setReportsNames(bool reports);
  bool reportsNames() const { return m_reports_names != 0; }
  KrButtonMenuItemKind getMenuItemKind() const { return static_cast<KrButtonMenuItemKind>(m_menu_item_kind); }
  // The label as stored (null or empty for none).
  __KrString *getStoredLabel() const { return m_label; }
  __KrString *getMenuText() const { return m_menu_string; }
  __KrString *getAcceleratorText() const { return m_accelerator_text; }
  uint16_t getAcceleratorKey() const { return m_accelerator_key; }
  uint8_t getAcceleratorModifiers() const { return m_accelerator_modifiers; }
  uint8_t getMnemonic() const { return m_mnemonic; }
  const std::vector<__KrString *> &getTabs() const { return m_tabs; }
  // The first character offset and length (without the line end) of the
  // menuHistory line of the text; (0, 0) past the last line.
  void getHistoryRange(uint32_t &r_start, uint32_t &r_length);
  // The selectedText, selectedLine and selectedChunk of a menu button (new
  // references; false with an error pending when memory runs out).
  bool getSelectedText(__KrString *&r_text);
  bool getSelectedLine(__KrString *&r_text);
  bool getSelectedChunk(__KrString *&r_text);
  // Stacks a built column of items as a panel: the level's owner shows it.
  bool placeMenuColumn(KrButton *owner, KrControl *items, uint16_t widest_label, uint16_t widest_accelerator,
                       bool check_marks);
  friend class KrMenuBuilder;

 private:
  bool isCascadeItemWithAutoArm() const;
  // Closes the panel, and first the submenu open under the pointer on it,
  // keeping the pointer and the menu owner.
  void hideMenuPanel(bool kill);
  // The pick of this release or key is over.
  void endMenuPick();
  bool handMenuToPulldownAt(int16_t x, int16_t y);
  bool moveAlongMenuBar(bool backwards);
  void readMenuChoice(uint16_t button);

 public:

  // ---- Drawing (engine/render/button-drawing*.cpp; the object model's
  // side, which reaches it through KrTheButtonDrawingHooks, in
  // engine/objects/button-shape.cpp).

  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) override;
  // A pure icon button answers its icon's mask, placed at the centre inside
  // the margins; every other button its rectangle.
  bool lockShape(KrObjectShape &r_shape) override;
  void unlockShape(KrObjectShape &x_shape) override;
  using KrControl::getThemeInfo;
  // The control's answer with the button's state: disabled, pressed inside,
  // hilited, hot and focused.
  void getThemeInfo(KrThemeWidgetRecord &r_info) override;
  // Redraws for a change of the mouse state, unless the button is an icon
  // whose look cannot change with the mouse.
  void redrawForMouseState();
  // The side of a check mark or radio mark.
  static uint16_t getMarkWidth() { return 13; }
  // The parts of a button's look, each drawn into the face rectangle (the
  // control's, less the label strip and the shadow).
  void drawFace(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite);
  void drawLabelLine(KrDrawingContext *context, int16_t x, int16_t y, uint16_t width, KrRectangle face,
                     __KrString *text, uint16_t text_style, uint16_t mnemonic);
  void drawCheckMark(KrDrawingContext *context, KrRectangle face, bool pressed_look);
  void drawRadioMark(KrDrawingContext *context, KrRectangle face, bool pressed_look);
  // Narrows the label rectangle by the indicator's width.
  void drawOptionIndicator(KrDrawingContext *context, KrRectangle face, KrRectangle &x_label);
  void drawComboArrow(KrDrawingContext *context, KrRectangle face);
  void drawCascadeArrow(KrDrawingContext *context, KrRectangle face);
  void drawPulldownFrame(KrDrawingContext *context, KrRectangle face);
  void drawMacPopupFrame(KrDrawingContext *context, KrRectangle rectangle);
  void drawMacPopupArrows(KrDrawingContext *context, KrRectangle box);
  void drawMacDefaultRing(KrDrawingContext *context, KrRectangle ring);
  void drawTabs(KrDrawingContext *context, KrRectangle face);
  void drawThemedPushButton(KrDrawingContext *context, KrRectangle face);
  // Whether the button shows its icon alone and no mouse state can change
  // its look.
  bool isPlainIcon() const;
  // The drawing tests' way to the label (taken over) and the mnemonic while
  // the button has no setters of its own for them.
  bool setLabelForTest(__KrString *label) {
    KrValueRelease(m_label);
    m_label = label;
    setFlag(label != nullptr, kKrButtonFlagHasLabel);
    return true;
  }
  void setMnemonicForTest(uint8_t mnemonic) { m_mnemonic = mnemonic; }

 private:
  // The rows of the property table reach the fields.
  friend struct KrButtonProperties;
  // The hilite entry of the card id as given (0 the shared one), moved to
  // the front of the ring; made when create.
  KrCardData *findHilite(uint32_t card_id, bool create);
  // The card id a hilite of the card is kept under.
  uint32_t hiliteCardId(uint32_t card_id);
  void deleteHilites();

  KrCardData *m_hilites = nullptr;
  // The fields of a button, in the order the record and the copy name them.
  KrButtonIcons *m_icons = nullptr;
  // The text shown instead of the name.
  __KrString *m_label = nullptr;
  // The name of a stack used as the menu.
  __KrName *m_menu_name = nullptr;
  // The menu items, tab names or combo-box list (the text property).
  __KrString *m_menu_string = nullptr;
  // A combo box's edit field while the button is open.
  KrField *m_entry_field = nullptr;
  // The stack shown as the menu: found by name or built from the text.
  KrObjectHandleOf<KrStack> m_menu;
  __KrString *m_accelerator_text = nullptr;
  // The lines of the menu text while they are needed.
  std::vector<__KrString *> m_tabs;
  uint16_t m_menu_history = 1;
  uint16_t m_menu_lines = 5;
  // A character below 256, else a key symbol (0xFFBE is F1).
  uint16_t m_accelerator_key = 0;
  // The strip at the left in which the name is drawn (option menus).
  uint16_t m_label_width = 0;
  uint16_t m_family = 0;
  // The menu depth at which the menu was opened.
  uint8_t m_menu_depth = 0;
  // The mouse button that opens the menu; 0 for any.
  uint8_t m_menu_mouse_button = 1;
  uint8_t m_menu_mode = kKrButtonMenuModeNone;
  uint8_t m_accelerator_modifiers = 0;
  // The underlined character of the label, counted from 1.
  uint8_t m_mnemonic = 0;
  uint8_t m_menu_item_kind = kKrButtonMenuItemNone;
  uint8_t m_icon_gravity : 5 = kKrButtonGravityNone;
  // Menu picks report item names instead of labels.
  uint8_t m_reports_names : 1 = 0;
  // The pointer is over the button.
  uint8_t m_pointer_inside = 0;
  KrButtonPickCallback *m_pick_callback = nullptr;
};

// The tracking of button menus, one chain of menus at a time: the first
// button whose menu opened in the chain; the time (event milliseconds) and
// pointer position when a menu last opened; set while a release asks the
// panel for the item under the pointer.
extern KrObjectHandleOf<KrButton> KrActiveMenuButton;
extern uint32_t KrMenuOpenTime;
extern int16_t KrMenuOpenX;
extern int16_t KrMenuOpenY;
extern uint8_t KrMenuReleasing;
// Alt with a menu button's mnemonic: the button of the open stacks opens
// its menu as if pressed; false when no shown, enabled button has it.
bool KrButtonActivateMenuMnemonic(__KrString *text, uint32_t key);

// The rendering layer's side of a button's draw.
struct KrButtonDrawingHooks {
  KrHook<void(KrButton *button, KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite)> draw;
};
KR_HOOK_TABLE_MEMBERS(KrButtonDrawingHooks, "draw");
extern KrButtonDrawingHooks KrTheButtonDrawingHooks;

// The object as a button; null when it is none.
// Sets the whole flags word of an object: the items and fields that
// buttons make for their menus.
void KrButtonSetFlagsWord(KrObject *object, uint32_t flags);

inline KrButton *KrAsButton(KrObject *object) {
  return object != nullptr && object->getType() == kKrObjectTypeButton ? static_cast<KrButton *>(object) : nullptr;
}
