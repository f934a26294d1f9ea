// Stacks: the document objects of the engine, each one window's worth of
// content: a ring of cards, the controls shown on them, the stack's audio
// and video clips and, for a main stack, its substacks. Main stacks belong
// to the root object; a main stack's parent is the first main stack (the
// home stack), whose own parent is the root, and a substack's parent is its
// main stack. Every object made inside a stack takes its id from it.
#pragma once

#include <cstdint>

#include "engine/objects/card.h"
#include "engine/objects/object.h"
#include "engine/objects/stack-list.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/stream-status.h"

class KrChunk;
class KrDrawingContext;
class KrExecContext;
class KrExpression;
class KrExternalHandlerList;
class KrObjectInputStream;
class KrObjectIdCache;
struct KrStackWindowMask;
struct KrStackSnapshot;
struct KrStackWindowRegistration;
struct KrTileCache;
struct KrGContext;
struct KrGImage;
struct KrGRegion;

// Bits of the object flags word with a stack meaning.
enum : uint32_t {
  // 0 top-level, 1 modeless, 2 palette, 3 modal, 4 sheet.
  kKrStackFlagStyle = 0x7,
  kKrStackFlagFontRecord = 0x8,
  kKrStackFlagLinkColorsRecord = 0x20,
  kKrStackFlagCantDelete = 0x4000,
  kKrStackFlagAlwaysBuffer = 0x8000,
  // The record carries a menubar name.
  kKrStackFlagMenubarRecord = 0x20000,
  kKrStackFlagCantModify = 0x40000,
  kKrStackFlagDynamicPaths = 0x80000,
  kKrStackFlagWindowManagerPlace = 0x100000,
  // The decorations field holds the stack's own decorations.
  kKrStackFlagDecorations = 0x200000,
  kKrStackFlagHCAddressing = 0x400000,
  kKrStackFlagHCStack = 0x800000,
  // Resizable; the record carries the four size limits.
  kKrStackFlagResizable = 0x1000000,
  kKrStackFlagTitleRecord = 0x2000000,
  kKrStackFlagStartUpIconic = 0x4000000,
  kKrStackFlagFormatForPrinting = 0x8000000,
  kKrStackFlagDestroyWindow = 0x10000000,
  kKrStackFlagDestroyStack = 0x20000000,
  kKrStackFlagClearedOnWrite = 0x40000000,
  kKrStackFlagStackFilesRecord = 0x80000000,
  // Visible, opaque and resizable.
  kKrStackFlagsDefault = 0x1000840,
};

// Bits of the run-time state word with a stack meaning.
enum : uint32_t {
  kKrStackStateFocused = 0x10,
  // The window was placed; the next openWindow leaves its position alone.
  kKrStackStateMoved = 0x2000,
  // The stack is not drawn while set.
  kKrStackStateDrawingHeld = 0x80000,
  kKrStackStateOpening = 0x8000,
  kKrStackStateSuspended = 0x10000,
  kKrStackStateMarkedCardsOnly = 0x20000,
  kKrStackStateIconic = 0x40000,
  // The window came from outside: the stack never hides or destroys it.
  kKrStackStateWindowAdopted = 0x200000,
  kKrStackStateClosing = 0x400000,
  kKrStackStateReshapePending = 0x800000,
  kKrStackStateBeingDeleted = 0x1000000,
  kKrStackStateIgnoreGeometry = 0x2000000,
  kKrStackStateTitleChanged = 0x4000000,
  kKrStackStateEditMenus = 0x8000000,
  kKrStackStateMacCharset = 0x10000000,
  kKrStackStateSyncingRect = 0x40000000,
};

// Bits of the stack's own flags word.
enum : uint32_t {
  kKrStackFlagsIgnoreMouseEvents = 0x20000,
  // The behaviours of the stack's objects are still to be resolved.
  kKrStackFlagsBehavioursPending = 0x40000,
  // A modal stack or sheet in front disables the window.
  kKrStackFlagsDisabledForModal = 0x100000,
  kKrStackFlagsModifiedMark = 0x200000,
  // The object resources stay realised while the stack is closed.
  kKrStackFlagsRealised = 0x400000,
  // Objects of the stack are bound as behaviours.
  kKrStackFlagsHoldsBehaviours = 0x800000,
  kKrStackFlagsFullscreen = 0x1000000,
  // Set on the default stack while "startUp" goes to it.
  kKrStackFlagsStartingUp = 0x4000000,
  // Set while the stack plays visual effects.
  kKrStackFlagsPlayingEffect = 0x8000000,
};

// Window modes.
enum KrStackMode : uint32_t {
  kKrStackModeClosed = 0,
  kKrStackModeTopLevel = 1,
  kKrStackModeTopLevelLocked = 2,
  kKrStackModeModeless = 3,
  kKrStackModePalette = 4,
  kKrStackModeModal = 5,
  kKrStackModeSheet = 6,
  kKrStackModePulldown = 7,
  kKrStackModePopup = 8,
  kKrStackModeOption = 9,
  kKrStackModeCascade = 10,
  kKrStackModeComboBox = 11,
  kKrStackModeIconic = 12,
  kKrStackModeDrawer = 13,
  kKrStackModeTooltip = 14,
  kKrStackModeModalCentred = 15,
  // A request only: the stack's own mode.
  kKrStackModeOwn = 16,
};

// The decorations a new stack has: title bar, menu, minimise, maximise,
// close and the window shape.
constexpr int16_t kKrStackDecorationsDefault = 543;
// The decoration that asks for the theme's metal window.
constexpr int16_t kKrStackDecorationMetal = 0x40;
// Size limits at 65535 limit nothing.
constexpr uint16_t kKrStackNoSizeLimit = 65535;
// A new stack is placed this far right and down of the default stack.
constexpr int16_t kKrNewStackOffset = 32;

struct KrStackMnemonic {
  uint32_t key;
  KrControl *control;
};

// A stack's password, never kept in the clear: a random salt and the key
// derived from the salt and the password.
struct KrStackPassword {
  uint8_t salt[16] = {};
  uint8_t key[32] = {};
  uint8_t is_set = 0;
  uint8_t unlocked = 0;
};
// PBKDF2 with HMAC-SHA-256: the first 32-byte block of the key derived from
// the secret and the salt in the rounds.
void KrStackPasswordDeriveKey(const uint8_t *secret, uint32_t secret_length, const uint8_t *salt,
                              uint32_t salt_length, uint32_t rounds, uint8_t (&r_key)[32]);

struct KrStackFileEntry {
  __KrString *name;
  __KrString *path;
};

// The stackFiles text as entries: each line (ending at a line feed) split
// at its first comma into name and path, a line without a path dropped.
// The array is the caller's (null with a count of 0 when nothing stays),
// each entry's strings with it; false when memory ran out.
bool KrStackFilesParse(__KrString *text, KrStackFileEntry *&r_entries, uint16_t &r_count);
// The path after the current folder and a slash, a leading "./" dropped;
// false for an empty path.
bool KrPathAgainstCurrentFolder(__KrString *path, __KrString *&r_path);

// The stack's own link colours; a colour whose name is null has none.
struct KrStackLinkColors {
  KrObjectColor link;
  __KrString *link_name;
  KrObjectColor hilite;
  __KrString *hilite_name;
  KrObjectColor visited;
  __KrString *visited_name;
  uint8_t underline_links;
};

class KrStack : public KrObject {
 public:
  KrStack();
  // A copy keeps the id counter, so ids stay unique across the source and
  // the copy; its controls, cards and clips keep their ids. An unnamed copy
  // is named after the time.
  KrStack(const KrStack &other);
  ~KrStack() override;

  uint32_t getType() const override { return kKrObjectTypeStack; }
  const char *getTypeName() const override { return "stack"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onStack(this); }
  // Without kKrVisitStackFamily: each card by itself, then every control;
  // with it: each card with its controls, the stack's own controls and the
  // substacks.
  bool visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) override;
  // The window in the stack's own mode.
  uint32_t open() override;
  uint32_t close() override;
  // Input goes to the current card; the stack adds the focus bookkeeping
  // ("suspendStack", "resumeStack", idle), the keys no card took (editing
  // keys, card navigation by arrows, the default button, mnemonics) and the
  // scrolling of long menus. A closed or closing stack takes nothing.
  void focusIn() override;
  void focusOut() override;
  // Refused in a cantModify stack and under any tool but browse.
  bool focusNext(bool from_start) override;
  bool focusPrevious(bool from_end) override;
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
  // "internal" scrolls a long menu a step, "idle" sends the stack's idle.
  void timer(__KrName *name, KrParameter *parameters) override;
  bool deleteObject(bool undoable) override;
  // A stack pasted under the name of an open stack is renamed "Copy of …"
  // or "Copy (n) of …"; it joins the main stacks and opens.
  void placePasted() override;
  void removeReferences() override;
  KrStack *getStack() override { return this; }
  void parentPropertyChanged() override;
  void toolChanged(uint32_t tool) override;
  void transformChanged() override;
  void attachNativeLayer() override;
  void detachNativeLayer() override;
  // The window's area in card coordinates.
  bool lockShape(KrObjectShape &r_shape) override;
  void unlockShape(KrObjectShape &x_shape) override {}
  bool recomputeFonts(KrFont *parent_font, bool force) override;
  KrRectangle getEffectiveRect(bool effective) override;
  bool isDeletable(bool check) override;
  uint32_t getThemeControlType() override;
  uint32_t getThemeControlPart() override { return 0; }
  // The stack record: tag 3, the object record, the stack's fields, then
  // its cards, controls, clips and substacks. Stack records are read
  // through loadStackRecord only: load answers an error.
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override;
  KrIOStatus saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) override;
  KrIOStatus load(KrStream *stream, uint32_t version) override;
  KrIOStatus loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) override;
  KrExecStatus handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) override;
  // The stack's externals, then the next in the path.
  KrExecStatus passOn(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing,
                      KrExecStatus status) override;

  // The stack's own operations, in their fixed order.
  virtual bool isOpaque() { return true; }
  // Draws the stack's current card into the dirty rectangle, the context
  // set to plain copying at full opacity first.
  virtual void render(KrDrawingContext *context, KrRectangle dirty);
  // A stack with a password is locked until its passkey is given; the one
  // who sets the password keeps it unlocked.
  virtual bool isPasswordProtected() { return m_password.is_set != 0; }
  virtual bool isUnlocked() { return m_password.is_set == 0 || m_password.unlocked != 0; }
  virtual void endScriptAccess() {}
  virtual void beginScriptAccess() {}
  // The script as UTF-16 with a two-byte terminator (2 × length + 2 bytes),
  // freed by releaseScriptData; false, with an error pending, when memory
  // runs out.
  virtual bool copyScriptData(void *&r_data, uint32_t &r_size);
  virtual void releaseScriptData(void *data);
  // The stack record after its tag (kind 3; any other kind is refused),
  // children included, up to the first tag that names no child of a stack,
  // which is left unread.
  virtual KrIOStatus loadStackRecord(KrStream *stream, uint32_t version, uint8_t kind);
  // The substacks' records (tag 3 each) up to the first other tag, left
  // unread.
  virtual KrIOStatus loadSubstacks(KrStream *stream, uint32_t version);

  // The stack's id is its id counter: a new stack hands out 1002 first.
  uint32_t newObjectId() { return ++m_id; }
  // The showInvisibles setting: 0 follows the engine's, 1 on, 2 off.
  int32_t getShowInvisiblesSetting() const { return m_show_invisibles; }
  void setShowInvisiblesSetting(int32_t setting) { m_show_invisibles = setting; }
  bool getShowInvisibles() const;

  // Flags and queries.
  bool isHCAddressing() const { return getFlag(kKrStackFlagHCAddressing); }
  bool isHCStack() const { return getFlag(kKrStackFlagHCStack); }
  bool isCantModify() const { return getFlag(kKrStackFlagCantModify); }
  bool isIconic() const { return getExtraFlag(kKrStackStateIconic); }
  bool isBeingDeleted() const { return getExtraFlag(kKrStackStateBeingDeleted); }
  uint32_t getStyle() const { return m_flags & kKrStackFlagStyle; }
  uint32_t getStackFlags() const { return m_stack_flags; }
  void setStackFlag(bool set, uint32_t mask) { m_stack_flags = set ? m_stack_flags | mask : m_stack_flags & ~mask; }
  // Window mode: 0 when closed, 12 when iconic.
  uint32_t getMode() const;
  // The mode the window is made for, also while the stack is not yet open.
  uint32_t getWindowMode() const { return m_mode; }
  bool hasWindow() const { return m_window != nullptr; }
  // The window the stack holds, shown or hidden.
  KrWindow getWindow() const { return m_window; }
  int32_t getVScroll() const { return m_v_scroll; }
  void setVScroll(int32_t scroll) { m_v_scroll = scroll; }
  uint8_t getWindowOpacity() const { return m_window_opacity; }
  // The opacity (a percentage) last given to the window.
  void setWindowOpacity(uint8_t opacity) { m_window_opacity = opacity; }
  __KrString *getTitle() const { return m_title; }
  // The label when it is not empty, else the name; the printing of a stack
  // names it so. A new reference; true.
  bool getLabelOrName(__KrString *&r_text);
  void setTitle(__KrString *title);
  __KrString *getExternals() const { return m_externals; }
  void setExternals(__KrString *externals);
  KrExternalHandlerList *getExternalHandlers() const { return m_external_handlers; }
  // The stack takes the list over.
  void setExternalHandlers(KrExternalHandlerList *handlers);
  // Loads each library the externals text names, one a line, unless they
  // are loaded, there are none or the security settings forbid externals;
  // a list that registers nothing is not kept. Unloading lets them go.
  void loadExternals();
  void unloadExternals();
  // An external's idle hook: called with the stack before each "idle" the
  // stack gets while focused under the browse tool; asking for one
  // schedules the first.
  void requestExternalIdle(void (*callback)(void *stack));
  void callExternalIdle();
  // The externalCommands (kind 1) and externalFunctions (kind 2) lists and
  // the externalPackages (the libraries loaded), one a line; empty without
  // loaded externals. False, with the error pending, when memory runs out.
  bool listExternalHandlers(uint32_t kind, __KrString *&r_names);
  bool listExternalPackages(__KrString *&r_paths);
  __KrName *getMenubar() const { return m_menubar; }
  uint16_t getMinWidth() const { return m_min_width; }
  uint16_t getMinHeight() const { return m_min_height; }
  uint16_t getMaxWidth() const { return m_max_width; }
  uint16_t getMaxHeight() const { return m_max_height; }
  int16_t getDecorations() const { return m_decorations; }
  // Only a window with its own decorations, metal among them, is drawn on
  // the theme's window background.
  bool hasThemedWindowBackground() const {
    return getFlag(kKrStackFlagDecorations) && (m_decorations & kKrStackDecorationMetal) != 0;
  }
  // A stack stored as script text, which saving writes in that form.
  bool isScriptOnly() const { return m_script_only != 0; }
  // Installs the text as the stack's script and compiles it; a script that
  // does not compile, or has no handler, is reported on standard error and
  // answers false.
  bool parseScriptOnly(__KrString *text);
  // The path of the stack's file; empty for a stack that has none.
  __KrString *getFileName() const { return m_file_name; }
  // The path is kept normalised.
  void setFileName(__KrString *path);
  // The path taken beside the stack's file (a substack without one: its
  // main stack's), a leading "./" dropped; false for an empty path or when
  // there is no file to take it beside.
  bool resolveRelativePath(__KrString *path, __KrString *&r_path);

  // Main stacks and substacks: a stack owned by a stack is its substack,
  // unless the root lists it as a main stack (under the first main stack).
  bool isMainStack() const;
  // The stack itself, or the main stack of a substack.
  KrStack *getMainStack();
  // The root object's first main stack.
  bool isHomeStack() const;
  // The stack whose window this one's is attached to (sheets, drawers);
  // a stack that has gone reads as none.
  void setOwner(KrStack *owner) { m_owner.setObject(owner); }
  KrStack *getOwner();
  // Each substack whose owner is this stack, and the stack then each of its
  // substacks, until the callback answers false; false then.
  bool forEachAttachedStack(bool (*callback)(KrStack *stack, void *data), void *data);
  bool forEachFamilyStack(bool (*callback)(KrStack *stack, void *data), void *data);

  // The rings the stack owns: cards in card order, every top-level control
  // once, substacks, clips.
  KrCard *getCards() const { return m_cards; }
  KrControl *getControls() const { return m_controls; }
  KrStack *getSubstacks() const { return m_substacks; }
  KrAudioClip *getAudioClips() const { return m_audio_clips; }
  KrVideoClip *getVideoClips() const { return m_video_clips; }
  // Links or unlinks a control in the control ring.
  void appendControl(KrControl *control);
  void removeControl(KrControl *control);
  // A clip joins with a new id and hears "newAudioclip" or "newVideoclip";
  // one leaving hears "deleteAudioclip" or "deleteVideoclip" first.
  KrExecStatus appendAudioClip(KrAudioClip *clip);
  KrExecStatus appendVideoClip(KrVideoClip *clip);
  void removeAudioClip(KrAudioClip *clip);
  void removeVideoClip(KrVideoClip *clip);
  // Appends a substack and makes this stack its parent; removing unlinks a
  // stack that is one.
  void appendSubstack(KrStack *stack);
  void removeSubstack(KrStack *stack);
  // The substacks property: the named stacks, one per line. A set-aside
  // substack of the name comes back as it is, another open stack of the
  // name is copied in, substacks not named go. A name that finds no stack
  // records execution error 559 and answers false; the others still apply.
  bool setSubstacks(__KrString *names);

  // Card navigation. Going to a card sends the old card its closing
  // messages, switches, sends the new card its pre-opening messages, lets
  // the queued visual effects play and sends the opening ones; a closed
  // stack only notes the card. With add_to_recent a top-level stack records
  // the visit. Answers 0 when a handler failed (the old card stays current
  // when a closing handler failed), else 1, also when a handler went to
  // another card or closed the stack, which ends the change quietly.
  KrExecStatus setCard(KrCard *card, bool add_to_recent = false, bool play_effects = false);
  // Links the card after the current one and goes to it (the only card of
  // an empty stack), then sends "newCard"; its status.
  KrExecStatus insertCard(KrCard *card);
  // Links the card at the end with no message, as a stack being built
  // takes its cards; the first card becomes the current one.
  void appendCard(KrCard *card);
  // Takes the card out, going to the next first when it is current; a stack
  // left without cards gets a new empty one. The recent and pushed cards
  // forget it.
  void removeCard(KrCard *card);
  // Moves the card to the 1-based position; past the end it goes last.
  void setCardPosition(KrCard *card, uint32_t position);
  // The show command: goes to each of the next count cards (marked ones
  // when the stack is filtered so); the abort key stops it with execution
  // error 488 and status 0.
  KrExecStatus showCards(KrExecContext &context, uint32_t count);
  // Orders the cards stably by the key evaluated on each (marked only:
  // unmarked cards after the marked ones ascending, before them
  // descending) and goes to the first; false without a key.
  bool sortCards(KrExecContext &context, bool descending, uint32_t sort_type, KrExpression *key, bool marked_only);
  // The find command from the current card on, in every field or the one
  // the chunk names; "not found" in the result when no card has the text.
  void findText(KrExecContext &context, uint32_t mode, __KrString *text, KrChunk *field);
  // Marks (or unmarks) every card where the find would succeed.
  void markCardsByFind(KrExecContext &context, uint32_t mode, __KrString *text, KrChunk *field, bool mark);
  // Marks (or unmarks) every card, in order from the first, on which the
  // condition, evaluated with the card current and nothing recorded, is
  // exactly true; a failed evaluation leaves the card as it was.
  void markCardsWhere(KrExecContext &context, KrExpression *condition, bool mark);
  // Keeps the card area within the rectangle as the before-image of the
  // visual effects.
  void snapshotForEffect(KrRectangle rectangle);
  // The before-image kept, or null; a new one (or null) replaces it and
  // the old one is released.
  KrStackSnapshot *getEffectSnapshot() const { return m_effect_snapshot; }
  void setEffectSnapshot(KrStackSnapshot *snapshot);
  // The card filters of card lookups: marked cards only, and cards holding
  // a background.
  void setMarkedFilter() { setExtraFlag(true, kKrStackStateMarkedCardsOnly); }
  void clearMarkedFilter() { setExtraFlag(false, kKrStackStateMarkedCardsOnly); }
  bool isMarkedFilter() const { return getExtraFlag(kKrStackStateMarkedCardsOnly); }
  void setBackgroundFilter(KrGroup *group);
  void clearBackgroundFilter() { m_background_filter = 0; }
  uint32_t getBackgroundFilter() const { return m_background_filter; }

  // Lookups. The chunk codes: 10 this, 11 to 20 first to tenth, 21 last,
  // 22 next, 23 previous, 24 middle, 25 any, 27 by id, 28 by number or
  // name. Card lookups count and answer only cards that pass the card
  // filters (marked cards only, a background a card must hold); while a
  // background is edited, cards and groups are looked for among those set
  // aside. Names match caselessly, alone or as the type word and the name
  // in quotes. Nothing is found by answering null; a lookup makes no
  // object, except the card a stack without cards gets first.
  KrCard *getCard(uint32_t chunk, __KrString *expression, uint32_t type);
  // A number n is the n-th card.
  KrCard *getCardByName(__KrString *name);
  // By id without the filters: through the id cache, then the cards.
  KrCard *getCardByIdCached(uint32_t id);
  // The cards set aside while a background is edited, else the cards; no
  // filters, no cache. 0 is the current card, as for every object.
  KrCard *findCardById(uint32_t id);
  KrGroup *getBackground(uint32_t chunk, __KrString *expression, uint32_t type);
  // This, next and previous only.
  KrGroup *getBackgroundRelative(uint32_t chunk);
  KrGroup *getBackgroundById(uint32_t id);
  KrGroup *getBackgroundByName(__KrString *name);
  // The control of the type (49: any) with the id, through the id cache;
  // inside groups, their children and nested groups too.
  KrControl *getControlById(uint32_t type, uint32_t id, bool inside_groups = true);
  KrControl *getControlByName(uint32_t type, __KrString *name);
  // Audio clips (43) or video clips (44): by id, by name or 1-based number,
  // and by chunk (ordinals, last, middle, any, id, name or number).
  KrObject *getClipById(uint32_t type, uint32_t id);
  bool getClipByName(uint32_t type, __KrString *name, KrObject *&r_clip);
  KrObject *getClip(uint32_t chunk, __KrString *expression, uint32_t type);
  // A clip or control of the stack, then of its family (the main stack and
  // its substacks), then of every stack of the root. A name that is a
  // number is tried as an id first.
  KrObject *getObjectById(uint32_t type, uint32_t id);
  KrObject *getObjectByName(uint32_t type, __KrString *name);
  // Stacks: the stack itself, then its family (a number is the n-th
  // substack), then every stack of the root.
  KrStack *findStackByName(__KrName *name);
  KrStack *findStackByString(__KrString *text);
  KrStack *findSubstackByName(__KrName *name);
  KrStack *findStackByAltId(uint16_t id);
  KrStack *findSubstackByAltId(uint16_t id);
  // The stack when the type is 41 and it answers to the name (its own or
  // its file's), or to the id (or, with alternatives, its altId).
  KrStack *matchesName(uint32_t type, __KrName *name);
  KrStack *matchesId(uint32_t type, uint32_t id, bool alternatives);
  // Counts substacks (41), clips (43, 44), cards passing the filters (46)
  // and top-level groups (45) up to and with the object (null: all); other
  // types are the current card's controls of the type. True.
  bool countObjects(uint32_t type, KrObject *up_to, uint16_t &r_count);
  // Whether the card of the id (else the current card) lists the control.
  bool cardContainsControl(uint32_t card_id, uint32_t control_id);

  // The id cache, made by the first object cached. An object leaves it
  // when it goes, when its id changes and when background editing or
  // ungrouping moves it.
  void cacheObject(KrObject *object);
  void uncacheObject(KrObject *object);
  KrObject *lookupCachedId(uint32_t id);
  void deleteIdCache();
  // After reading: a group that is placed on a number of cards other than
  // one becomes a shared background.
  void markSharedGroups();

  // Fields of the stack record.
  uint32_t getIconId() const { return m_icon_id; }
  void setIconId(uint32_t id) { m_icon_id = id; }
  // The decorations word is stored while kKrStackFlagDecorations is set;
  // a window shape id with it when the word is non-negative and has 0x20.
  void setDecorations(int16_t decorations) { m_decorations = decorations; }
  uint32_t getWindowShapeId() const { return m_window_shape_id; }
  void setWindowShapeId(uint32_t id) { m_window_shape_id = id; }
  void setSizeLimits(uint16_t min_width, uint16_t min_height, uint16_t max_width, uint16_t max_height);
  // An empty name removes the menubar; kKrStackFlagMenubarRecord follows.
  void setMenubar(__KrName *name);
  // The stack's own link colours, null for none; setting null removes them.
  const KrStackLinkColors *getLinkColors() const { return m_link_colors; }
  bool setLinkColors(const KrStackLinkColors *colors);
  // The stackFiles text: one line per entry, the stack name, a comma and
  // the path. Setting parses such text; a line without a path adds nothing,
  // and kKrStackFlagStackFilesRecord follows the count.
  bool getStackFiles(__KrString *&r_text) const;
  bool setStackFiles(__KrString *text);
  // The path stackFiles give the name (caselessly): relative paths are
  // taken beside the stack's file; empty without an entry.
  bool getStackFilePath(__KrName *name, __KrString *&r_path) const;
  uint16_t getStackFileCount() const { return m_stack_file_count; }
  bool isFullScreen() const { return (m_stack_flags & kKrStackFlagsFullscreen) != 0; }
  // The rectangle the stack had before it went full screen.
  KrRectangle getPreFullscreenRect() const { return m_pre_fullscreen_rect; }
  void setPreFullscreenRect(KrRectangle rectangle) { m_pre_fullscreen_rect = rectangle; }


  // The stack property table, chained to the object's.
  const KrPropertyTable *getPropertyTable() override;
  // A name's commas become "_", and an empty name "Untitled"; an id below
  // the stack's is refused (557), a larger one becomes its id counter and
  // the stack hears "idChanged".
  void setNameProp(KrExecContext &context, __KrString *name) override;
  void setIdProp(KrExecContext &context, uint32_t id) override;
  // The stack properties kept in its fields. The style reads as the window
  // mode it gives (1 top-level, 3 modeless, 4 palette, 5 modal); sheets are
  // stored as modal. A decoration bit switches to the stack's own
  // decorations (title, menu, minimise, maximise and close when it had
  // none); every change re-creates an open stack's window.
  uint32_t getStyleProp() const;
  void setStyleProp(KrExecContext &context, uint32_t mode);
  bool getDecorationProp(uint16_t bit) const;
  void setDecorationProp(KrExecContext &context, uint16_t bit, bool value);
  void setDecorationsProp(KrExecContext &context, bool explicit_decorations, uint16_t bits);
  // Raising a minimum raises the maximum with it, and lowering a maximum
  // lowers the minimum.
  void setSizeLimitProp(KrExecContext &context, bool height, bool maximum, uint16_t value);
  void setTitleProp(KrExecContext &context, __KrString *title);
  void getUnicodeTitleProp(KrExecContext &context, __KrData *&r_data);
  void setUnicodeTitleProp(KrExecContext &context, __KrData *data);
  // Only a main stack has a file name of its own (566).
  void setFileNameProp(KrExecContext &context, __KrString *path);
  // The version the stack and its contents need, at least 7.0, as text.
  void getMinStackFileVersionProp(KrExecContext &context, __KrString *&r_text);
  // The cards', or the groups with background behaviour or the shared
  // flag, one line each by short name or id.
  void listCards(KrExecContext &context, bool ids, __KrString *&r_list);
  void listGroups(KrExecContext &context, bool shared, bool ids, __KrString *&r_list);
  // The card of the name or number becomes current; nothing when none is.
  void setCurrentCardProp(KrExecContext &context, __KrString *card);
  void setScriptOnlyProp(KrExecContext &context, bool value);
  // The password as text or data: empty removes it; any other sets it, the
  // stack staying unlocked. A passkey that matches unlocks the stack, any
  // other locks it.
  void setPasswordProp(KrExecContext &context, __KrValue *password);
  void setPasskeyProp(KrExecContext &context, __KrValue *passkey);
  // Window properties. Full screen keeps the rectangle it had to come back
  // to; a mode or full-screen change that changes the ideal layout of an
  // open stack lays it out again. An iconic or start-up iconic change of an
  // open stack reaches its window; a window shape switches the stack to its
  // own decorations, keeping only noshadow. A cantModify change the stack
  // refuses (isUnlocked) is put back with execution error 564.
  void setFullscreenProp(KrExecContext &context, bool on);
  void setFullscreenModeProp(KrExecContext &context, uint32_t mode);
  void setIconicProp(KrExecContext &context, bool iconic);
  void setStartUpIconicProp(KrExecContext &context, bool value);
  void setWindowShapeProp(KrExecContext &context, uint32_t id);
  void setIgnoreMouseEventsProp(KrExecContext &context, bool value);
  void setCantModifyProp(KrExecContext &context, bool value);
  // The screen's id of the stack's window, 0 without one; 1 + the index of
  // the display nearest the stack, 0 when none is known.
  uint32_t getWindowIdProp() const;
  uint32_t getScreenProp() const;
  bool getDeferScreenUpdates() const { return m_defer_screen_updates != 0; }
  void setDeferScreenUpdates(bool defer) { m_defer_screen_updates = defer ? 1 : 0; }
  // The document file: a path made absolute (882 when it cannot be), or
  // empty.
  __KrString *getDocumentFilename() const { return m_document_filename; }
  void setDocumentFilenameProp(KrExecContext &context, __KrString *path);
  // Link colours: 0 link, 1 hilite, 2 visited. Without its own record the
  // stack reads empty, and effectively the engine's; setting one makes the
  // record from the engine's, setting empty drops the whole record.
  void getLinkColorProp(KrExecContext &context, uint32_t which, bool effective, KrInterfaceNamedColor &r_color);
  void setLinkColorProp(KrExecContext &context, uint32_t which, const KrInterfaceNamedColor &color);
  // 0 follows the engine, 1 underlined, 2 not; setting 0 drops the record.
  uint32_t getUnderlineLinksSetting() const;
  bool getEffectiveUnderlineLinks() const;
  void setUnderlineLinksProp(KrExecContext &context, uint32_t setting);
  // Structure. A closed stack does not edit a background (status error).
  // A stack moves under the main stack named (or becomes a main stack when
  // it names itself): 565 for no such stack, 566 for a substack, 560 for
  // the home stack, a stack without parent, or one with substacks.
  void setEditBackgroundProp(KrExecContext &context, bool edit);
  void setMainStackProp(KrExecContext &context, __KrString *name);
  // Marks or unmarks every card, or with a condition the cards where it
  // holds.
  void markCards(KrExecContext &context, KrExpression *condition, bool mark);
  // The stack, or a substack, whose window has the screen's id; null for 0
  // or none.
  KrStack *findStackByWindowId(uint32_t id);
  // A stack's colours, patterns and text attributes reach every open
  // stack; its visibility shows or hides its window; its blend level
  // becomes the window's opacity at the next update.
  void setVisibleProp(KrExecContext &context, uint32_t part, bool visible) override;
  void setBlendLevelProp(KrExecContext &context, uint32_t level) override;
  void setTextHeightProp(KrExecContext &context, uint32_t height) override;
  void setTextFontProp(KrExecContext &context, __KrString *font) override;
  void setTextSizeProp(KrExecContext &context, uint32_t size) override;
  void setTextStyleProp(KrExecContext &context, uint16_t style) override;
  void setThemeProp(KrExecContext &context, uint32_t theme) override;
#define KR_DECLARE_STACK_COLOR_SETTER(name, type) void name(KrExecContext &context, type value) override;
  KR_CARD_COLOR_SETTERS(KR_DECLARE_STACK_COLOR_SETTER)
#undef KR_DECLARE_STACK_COLOR_SETTER

  // The window. openWindow shows the stack in a mode (16 asks for its own)
  // at a rectangle to place it by, attached to an owner stack or not, with
  // a position and alignment for menus and drawers: the pre-open messages,
  // the window, the open messages and, for modal dialogs and sheets, a
  // wait until the stack closes. It answers 0 when a handler of a message
  // it sent failed, else 1 (also for requests made while the stack opens,
  // closes or goes). close sends the close messages and hides the window.
  KrExecStatus openWindow(KrRectangle rectangle, uint32_t mode, KrStack *owner, uint32_t position,
                          uint32_t alignment);
  // A new rectangle within the size limits: on the window at once, or at
  // the next screen update while the screen is locked.
  void applyRect(KrRectangle rectangle) override;
  // The title the window shows, recomputed when marked stale.
  void updateTitle();
  void invalidateTitle();
  __KrString *getWindowTitle() const { return m_window_title; }
  // The window made again after a change of style or decorations.
  void reopenWindow();
  KrExecStatus updateCardSize(uint16_t old_width, int32_t old_height);
  void iconify();
  void uniconify();
  void setIconic(bool iconic);
  // Shows this stack in the other stack's window, which that stack loses.
  bool takeOverWindow(KrStack *other);
  // What the screen update applies: the title, the opacity.
  void applyPendingUpdates();
  // Whether a new rectangle or a re-show waits for the screen to be
  // unlocked; applying it puts the rectangle on the window and shows the
  // window again in the mode the stack is open in.
  bool hasDeferredWindowUpdate() const { return getExtraFlag(kKrStackStateReshapePending); }
  void applyDeferredWindowUpdate();
  void updateWindowShape();
  void setWindowMask(KrStackWindowMask *mask);
  void showWindow(bool popup);
  bool ensureWindow();
  void destroyWindow();
  void raiseAndActivate();
  // (0, 0, width, height + vScroll).
  KrRectangle getCardRect() const;
  void resizeCurrentCard();
  void updateControlLayers();
  // A rectangle in stack coordinates to draw again.
  void invalidateRect(KrRectangle rectangle);
  uint32_t getWindowPosition() const { return m_window_position; }
  uint32_t getWindowAlignment() const { return m_window_alignment; }
  // The group being edited as a background, or null.
  KrGroup *getEditedBackground() const { return m_edited_background; }
  bool hasEditedBackground() const { return m_edited_background != nullptr; }
  void setEditedBackground(KrGroup *group) { m_edited_background = group; }
  // Background editing (stack-edit-background.cpp): the group's controls
  // shown alone on an editing card that takes the current card's id, the
  // stack's cards and controls set aside until editing stops, when the
  // controls go back into the group in the order the card layers them.
  // Starting does nothing while the stack is closed; it ends a background
  // already edited first.
  void startEditingBackground(KrGroup *group);
  void stopEditingBackground();
  // Dissolves the group into the stack's controls on the current card
  // (stack-ungroup.cpp): its children take its place, selected, a child
  // whose id is taken gets a new one (reported on standard error), and the
  // empty group is kept at the front of KrUngroupedGroups. Nothing when the
  // card does not hold the group.
  void ungroup(KrGroup *group);
  // Saving on request (stack-save-request.cpp): "saveStackRequest" goes to
  // the current card first; a handler that takes it vetoes the save, which
  // answers success without saving. Otherwise the main stack is saved by
  // the root object, and its status answered.
  KrIOStatus saveAs(__KrString *file_name, int32_t version);

  // Object resources realised while closed (the stack has substacks, or
  // force), and released again.
  void realizeResources(bool force);
  void unrealizeResources(bool force);
  // Every object's behaviour resolved, then each substack's; false at the
  // first failure, with an error pending.
  bool resolveParentScripts();
  // Controls drop per-card data of cards that are gone, here and in each
  // substack.
  void removeUnusedCardData();

  // Script-only stacks: the text becomes the stack's script and the stack
  // is marked as stored as script text; a stack without cards gets one to
  // show. The line-ending style is the one the stack's file used
  // (KrStringLineEnding), which saving writes back.
  void setAsScriptOnly(__KrString *text);
  uint32_t getLineEndingStyle() const { return m_line_ending_style; }
  void setLineEndingStyle(uint32_t style) { m_line_ending_style = style & 0x7; }

  // The pointer entered the window: the tool's cursor, and "mouseEnter" to
  // the current card.
  void enter();

  // The stack as a menu. A scrolling menu (one set up as a menu, whose
  // items' full height is known) moves its controls by menuScroll (0 or
  // less) to show items below its height.
  bool isScrollingMenu() const { return m_scrolling_menu && m_menu_height != 0; }
  int16_t getMenuScroll() const { return m_menu_scroll; }
  uint16_t getMenuHeight() const { return m_menu_height; }
  void setMenuHeight(uint16_t height) { m_menu_height = height; }
  void setScrollingMenu(bool scrolling) { m_scrolling_menu = scrolling; }
  // Whether the stack was made into a menu from a button's contents.
  bool isGeneratedMenu() const { return m_scrolling_menu; }
  uint8_t getMenuScrollDirection() const { return m_menu_scroll_direction; }
  // Moves every control down by the distance (up when negative).
  void scrollMenu(int32_t distance, bool update_layers);
  void scrollFocusedItemIntoView();
  // The item under the pointer (else the focused one) as its text and its
  // number among the card's controls, then the card handles the release.
  void menuFocusReport(uint16_t button, __KrString *&r_text, uint16_t &r_number);
  // The focused item, chosen by the key, which the card then handles.
  void menuChosenItem(__KrString *text, uint32_t key, __KrString *&r_text, uint16_t &r_number);
  // Keys that choose controls: the key is kept folded to lower case; find
  // answers the control of the first entry of the key.
  bool addMnemonic(KrControl *control, uint32_t key);
  void removeMnemonic(KrControl *control);
  KrControl *findMnemonic(uint32_t key);
  // The menu bar follows the stack with the keyboard focus: none while the
  // stack names no menubar, edits its menus in a document mode, or a tool
  // other than browse is in use with a default menu bar set; otherwise the
  // group it names (KrCurrentMenubar). Nothing while lockMenus is set.
  void updateMenubar();
  // Building a menu (stack-menu.cpp): the ring of item controls on one
  // card of the size, each with a new id and no messages, the stack fixed
  // at the size and deaf to messages, looking as the look and the theme
  // have menus look.
  void setupAsMenu(KrControl *items, uint16_t width, uint16_t height);
  // The point an option menu puts over its button: the middle of the
  // current card's n-th button, else the fallback.
  void setMenuItemOffset(uint32_t item, int16_t fallback);
  int16_t getMenuItemOffset() const { return m_menu_item_offset; }
  // Draws a menu's frame and the arrows on the strips of a scrolling menu
  // whose items reach past its top or bottom, and takes those strips out
  // of the dirty rectangle the card is drawn into.
  void drawMenuScrollArrows(KrDrawingContext *context, KrRectangle &x_dirty);
  // The first item button whose accelerator is the key with the modifiers
  // in force: its text (label, or name under the menu-name flag; a cascade
  // submenu's item as "item|subitem") and whether it is disabled. Empty
  // text when no item has it.
  void findAccelerator(uint32_t key, __KrString *&r_text, bool &r_disabled);
  // The objects that use the stack as their menu, told to forget it when
  // the stack goes; removing drops the first entry of the object.
  bool addMenuUser(KrObject *user);
  void removeMenuUser(KrObject *user);
  uint16_t getMenuUserCount() const { return m_menu_user_count; }
  // The current card's controls install (remove) their accelerators for
  // the owner; entries whose control has gone are dropped.
  void installAccelerators(KrStack *owner);
  void removeAccelerators(KrStack *owner);

  // Cards, window, tool and cursor.
  virtual KrCard *getCurrentCard();
  virtual KrCard *getCardById(uint32_t id);
  // The window of an open stack that is not iconic, else null.
  virtual KrWindow getWindowIfOpen();

  // The view (stack-view.cpp): how the stack's rectangle becomes its
  // window's, scaled by the scale factor and, full screen, fitted to the
  // display in the full-screen mode. The requested rectangle is the one
  // last asked for, in screen points; the stack rectangle the one the view
  // lays the stack out at; the window rectangle the window's on the screen.
  // The visible rectangle is the part of the stack (stack coordinates) the
  // window shows, and the view transform maps stack to window coordinates.
  KrRectangle setRequestedRect(KrRectangle rectangle);
  KrRectangle getRequestedRect() const { return m_requested_rect; }
  KrRectangle getStackRect() const { return m_stack_rect; }
  KrRectangle getViewVisibleRect() const { return m_visible_rect; }
  KrRectangle getWindowRect() const { return m_window_rect; }
  KrGAffineTransform getViewTransform() const { return m_view_transform; }
  // A translation by the window's place on the screen.
  KrGAffineTransform getWindowOriginTransform() const;
  // Lays the view out for the requested rectangle: the stack rectangle
  // (r_stack), the window rectangle (r_window) and the view transform.
  void computeView(KrRectangle requested, KrRectangle &r_stack, KrRectangle &r_window,
                   KrGAffineTransform &r_transform);
  // The view again from the requested rectangle; with the display
  // constraint the window is kept on its display.
  void updateView(bool constrain_to_display);
  // The full-screen setting, or a screen that shows nothing else.
  bool isEffectiveFullscreen() const;
  // formatForPrinting, or full screen in a mode that scales: the stack is
  // laid out with the fonts' ideal metrics.
  bool usesIdealLayout() const;
  void setFullscreen(bool on);
  void setFullscreenModeValue(uint32_t mode);
  uint32_t getFullscreenMode() const { return m_fullscreen_mode; }
  float getScaleFactor() const { return m_scale_factor; }
  void setScaleFactor(float factor);
  // Device pixels per window point of the window's display.
  float getPixelScale() const { return m_pixel_scale; }
  void setPixelScale(float scale);
  // The platform moved or resized the window: its rectangle comes back
  // into the view and the stack (the card is resized, "resizeStack"; with
  // notify a move sends "moveStack"). True when anything changed.
  bool syncWindowRect(bool notify);
  // A new window rectangle, given to the platform now or, while the screen
  // is locked, at the next update pass.
  void setWindowRect(KrRectangle rectangle);
  void applyPendingReshape();
  // A rectangle of the window (window coordinates) to draw again, within
  // the part that shows the stack; the update pass hands the collected
  // region to the window.
  void addDirtyRect(KrRectangle rectangle);
  void applyPendingViewUpdates();
  // A region in stack coordinates for the window to draw again at once.
  void invalidateRegion(const KrGRegion *region);
  // Draws the window's dirty rectangle (window coordinates) into the
  // context through the view transform; full screen the margins the stack
  // does not cover are black.
  void renderToContext(KrGContext *context, KrRectangle dirty);

  // Accelerated rendering: the stack's tile cache, made and driven through
  // the rendering layer's stack hooks. Compositor types as the
  // compositorType property names them; only none and Software exist.
  void setAcceleratedRendering(bool on);
  // False, changing nothing, for a type that is not supported (the
  // property raises execution error 746).
  bool setCompositorType(uint32_t type);
  uint32_t getCompositorType() const;
  uint32_t getCompositorTileSize() const;
  uint32_t getCompositorCacheLimit() const;
  // A size that is not valid is refused (false) and changes nothing.
  bool setCompositorTileSize(uint32_t size);
  void setCompositorCacheLimit(uint32_t limit);
  // A power of two from 16 to 256.
  static bool isValidTileSize(uint32_t size);
  bool hasTileCache() const { return m_tile_cache != nullptr; }
  KrTileCache *getTileCache() const { return m_tile_cache; }
  // The card's layers and the black base layer below them.
  void buildTileCacheScene();
  uint32_t getBaseLayerId() const { return m_base_layer_id; }
  // The cache's pixels of a rectangle in stack coordinates; false without
  // a cache.
  bool snapshotFromTileCache(KrRectangle rectangle, KrGImage *&r_image);
  // The cache builds its layers again.
  void flushCompositor();

  // Coordinates (stack-coordinates.cpp). Stack coordinates are card
  // coordinates; the window shows them scrolled up by vScroll and through
  // the view transform; the screen adds the window's place.
  KrGAffineTransform getScrollTransform() const;
  KrGAffineTransform getStackToWindowTransform() const;
  // Stack coordinates to device pixels.
  KrGAffineTransform getDeviceTransform() const;
  KrGAffineTransform getStackToScreenTransform() const;
  float getDeviceScale() const;
  // The part of the card the window shows, in stack coordinates.
  KrRectangle getVisibleRect() const;
  // A resizable stack's rectangle cut to the maximum size.
  KrRectangle constrainToMaxSize(KrRectangle rectangle) const;
  // Points convert in place; a result beyond 16 bits is clamped.
  void stackToWindowPoint(int16_t &x_x, int16_t &x_y) const;
  void windowToStackPoint(int16_t &x_x, int16_t &x_y) const;
  void stackToScreenPoint(int16_t &x_x, int16_t &x_y) const;
  void screenToStackPoint(int16_t &x_x, int16_t &x_y) const;
  KrRectangle rectToScreen(KrRectangle rectangle) const;
  // The window's rectangle taken into stack coordinates; the stack's own
  // rectangle without a window.
  KrRectangle getWindowRectInStack() const;
  // A point of one stack as the same screen point in another.
  static void convertPointToStack(const KrStack *from, const KrStack *to, int16_t &x_x, int16_t &x_y);

  // Tool and cursor (stack-cursor.cpp).
  // The tool in effect for an object of the stack: only a top-level
  // editable stack has another than browse, and the pointer tool only over
  // an object that can be selected; help always stays.
  virtual uint32_t getTool(KrObject *object);
  // The cursor of the tool in effect.
  KrCursor *getToolCursor();
  // Shows the cursor on the window, unless the busy cursor or the script's
  // cursor wins; only a change is pushed, unless forced.
  void setCursor(KrCursor *cursor, bool force);
  virtual void resetCursor(bool force);
  // A link of a text field came under the pointer, or left it.
  void beginLinkHover();
  void endLinkHover();
  // While a field asks for it, the browse tool's cursor is the I-beam:
  // pushTextCursor counts one more request, refreshCursor one less, and
  // both show the cursor that follows.
  void pushTextCursor();
  void refreshCursor();
  // Moves the keyboard focus to the control on the current card (null: to
  // no control) and gives the stack's window the focus; a field of another
  // control that holds the text focus gives it up first. Nothing while the
  // stack is closed.
  void setKeyFocus(KrControl *control);
  // Forgets the cursor last pushed to the window when it is one of the
  // screen's standard cursors, which the screen has just reloaded.
  void clearStandardCursor();
  KrCursor *getShownCursor() const { return m_cursor; }

  // The new-stack command: a copy of this stack as a new main stack, placed
  // beside the default stack, that hears "newStack".
  KrStack *cloneAsNewStack();
  // Queues the main stack for deletion when nothing keeps it: it is closed,
  // no substack is open, it is no home stack and destroyStack is set.
  void checkDestroy();
  // Takes the stack down before it is deleted: closed, "deleteStack" sent
  // to its card, out of every list and reference; true.
  bool deleteStack();

 protected:
  bool formatLongName(uint32_t form, uint32_t part, __KrString *&r_text) override;

  KrWindow m_window = nullptr;
  KrCursor *m_cursor = nullptr;
  uint16_t m_text_cursor_requests = 0;
  KrStack *m_substacks = nullptr;
  KrCard *m_cards = nullptr;
  // A handle: a card deleted behind the stack's back reads as none.
  KrObjectHandleOf<KrCard> m_current_card;
  KrControl *m_controls = nullptr;
  KrGroup *m_edited_background = nullptr;
  KrCard *m_saved_current_card = nullptr;
  KrCard *m_saved_cards = nullptr;
  KrControl *m_saved_controls = nullptr;
  KrAudioClip *m_audio_clips = nullptr;
  KrVideoClip *m_video_clips = nullptr;
  // The id of a group every card a card lookup finds must hold; 0 for none.
  uint32_t m_background_filter = 0;

 private:
  static constexpr uint32_t kFirstId = 1001;

  void nameCopy();
  void copyStackFiles(const KrStack &other);
  void copyLinkColors(const KrStack &other);
  void cloneChildren(const KrStack &other);
  void freeStackFiles();
  void freeLinkColors();
  // Rows 4 to 14 of the stack record, and its children after them.
  KrIOStatus saveFields(KrStream *stream, uint32_t part, uint32_t version);
  KrIOStatus loadFields(KrStream *stream, uint32_t version);
  KrIOStatus loadTitleAndDecorations(KrStream *stream, uint32_t version);
  KrIOStatus loadLinkColors(KrStream *stream, bool unicode);
  KrIOStatus saveChildren(KrStream *stream, uint32_t part, bool force_extended, uint32_t version);
  KrIOStatus loadChildren(KrStream *stream, uint32_t version);
  void freeMenuUsers();
  void freeMnemonics();
  // Input's steps: whether the stack takes input at all, the editing keys,
  // the card navigation by arrows, mnemonics and the menu scrolling.
  bool takesInput() const;
  bool moveFocus(bool forwards, bool from_edge);
  bool editingKeyDown(uint32_t key);
  bool arrowKeyDown(uint32_t key);
  bool mnemonicKeyDown(uint32_t key);
  bool scrollMenuByPointer(int16_t &x_x, int16_t &x_y);
  void scrollMenuStep();
  void deleteChildren();
  void forgetEngineReferences();
  KrDispatch *getRoot() const;
  KrCard *shownCard() const;
  // The lookups' helpers: where card and group walks start, and a card for
  // a stack that has none.
  KrCard *cardSearchStart() const;
  KrControl *groupSearchList() const;
  bool passesFilters(KrCard *card);
  KrCard *cardByOrdinal(uint32_t index);
  KrCard *ensureCard();
  KrGroup *backgroundByNumber(uint32_t index);
  KrObject *findOwnObjectById(uint32_t type, uint32_t id);
  KrObject *findOwnObjectByName(uint32_t type, __KrString *name);
  void leaveOwner();
  bool childrenDeletable(bool check);
  void centreOnDefaultStack(int16_t offset);
  // The stack after the message path's hop: the parent, or the root for a
  // main stack under the home stack.
  KrObject *getNextInPath();
  // The steps of showing and hiding the window.
  void placeForMode(KrRectangle around, uint32_t mode, KrStack *owner, uint32_t position);
  void placeMenu(KrRectangle around, uint32_t mode);
  bool sendOpenMessages();
  KrExecStatus runModalLoop();
  void applyWindowRect();
  void setWindowTitleText(__KrString *text);
  bool composeTitle(__KrString *&r_title);
  uint32_t currentCardNumber();
  void freeEffectSnapshot();
  // Card navigation's steps.
  KrExecStatus sendCardClosing(KrCard *old, KrCard *card);
  KrExecStatus sendCardOpening(KrCard *old, KrCard *card, bool before_open);
  KrCard *makeEmptyCard();
  bool findOnCard(KrExecContext &context, KrCard *card, uint32_t mode, __KrString *const *items, uint32_t count,
                  KrChunk *field, bool continuing);

  uint32_t m_mode = kKrStackModeClosed;
  uint32_t m_window_position = 0;
  uint32_t m_window_alignment = 0;
  KrStackMnemonic *m_mnemonics = nullptr;
  uint16_t m_mnemonic_count = 0;
  KrObjectHandle *m_menu_users = nullptr;
  uint16_t m_menu_user_count = 0;
  __KrString *m_title;
  __KrString *m_window_title;
  uint32_t m_icon_id = 0;
  uint32_t m_window_shape_id = 0;
  uint16_t m_min_width;
  uint16_t m_min_height;
  uint16_t m_max_width = kKrStackNoSizeLimit;
  uint16_t m_max_height = kKrStackNoSizeLimit;
  int16_t m_decorations = kKrStackDecorationsDefault;
  int16_t m_menu_item_offset = 0;
  KrStackFileEntry *m_stack_files = nullptr;
  uint16_t m_stack_file_count = 0;
  int16_t m_menu_scroll = 0;
  uint16_t m_menu_height = 0;
  uint8_t m_menu_scroll_direction = 0;
  uint8_t m_window_opacity = 100;
  KrStackLinkColors *m_link_colors = nullptr;
  __KrString *m_externals;
  __KrString *m_file_name;
  __KrName *m_menubar;
  void (*m_external_idle_callback)(void *data) = nullptr;
  uint32_t m_stack_flags = 0;
  KrStackWindowRegistration *m_window_registration = nullptr;
  KrObjectHandleOf<KrStack> m_owner;
  KrExternalHandlerList *m_external_handlers = nullptr;
  int32_t m_v_scroll = 0;
  KrStackSnapshot *m_effect_snapshot = nullptr;
  KrStackWindowMask *m_window_mask = nullptr;
  KrObjectIdCache *m_id_cache = nullptr;
  uint8_t m_defer_screen_updates : 1 = 0;
  uint8_t m_scrolling_menu : 1 = 0;
  uint8_t m_script_only : 1 = 0;
  uint8_t m_line_ending_style : 3 = 0;
  KrRectangle m_pre_fullscreen_rect = {0, 0, 0, 0};
  uint8_t m_font_refresh_pending = 0;
  __KrString *m_document_filename;
  int32_t m_show_invisibles = 0;
  uint8_t m_cursor_taken_over = 0;
  KrStackPassword m_password;

  // The view's fields (stack-view.cpp).
  void copyView(const KrStack &other);
  void freeViewResources();
  // The window rectangle the platform reports, its missing parts taken
  // from the one the view last gave it.
  bool readWindowRect(KrRectangle &r_rectangle);
  // The card's resize and the move report after the view settled on a new
  // stack rectangle.
  bool applyStackRectFromWindow(KrRectangle laid_out, bool notify);
  void resizeTileCacheViewport();
  void destroyTileCache();
  bool ensureTileCache(uint32_t cache_limit);
  void refreshLayersWhenFullscreen();
  void applyIdealLayoutChange();
  uint8_t m_view_fullscreen = 0;
  uint32_t m_fullscreen_mode = 1;
  KrRectangle m_requested_rect = {0, 0, 0, 0};
  KrRectangle m_stack_rect = {0, 0, 0, 0};
  KrRectangle m_window_rect = {0, 0, 0, 0};
  KrRectangle m_visible_rect = {0, 0, 0, 0};
  // A redraw region waits for the update pass; the window rectangle still
  // has to go to the platform (the view's own, apart from the reshape state
  // bit, which reopens the stack).
  uint8_t m_dirty_pending = 0;
  uint8_t m_reshape_pending = 0;
  KrGAffineTransform m_view_transform = {1, 0, 0, 1, 0, 0};
  KrTileCache *m_tile_cache = nullptr;
  uint32_t m_base_layer_id = 0;
  KrGRegion *m_dirty_region = nullptr;
  float m_scale_factor = 1.0f;
  float m_pixel_scale = 1.0f;
};

// The compositor types, as the compositorType property names them.
enum KrStackCompositorType : uint32_t {
  kKrStackCompositorNone = 0,
  kKrStackCompositorSoftware = 1,
  kKrStackCompositorCoreGraphics = 2,
  kKrStackCompositorOpenGL = 3,
  kKrStackCompositorStaticOpenGL = 4,
  kKrStackCompositorDynamicOpenGL = 5,
};

// The full-screen modes, as the fullscreenMode property names them.
enum KrStackFullscreenMode : uint32_t {
  kKrStackFullscreenModeNone = 1,
  kKrStackFullscreenModeExactFit = 2,
  kKrStackFullscreenModeLetterbox = 3,
  kKrStackFullscreenModeNoBorder = 4,
  kKrStackFullscreenModeNoScale = 5,
  kKrStackFullscreenModeShowAll = 6,
};
// The name of a mode ("" for none), null for a value that is none; the
// mode of a name, matched caselessly, false for a name that is none.
const char *KrStackFullscreenModeToString(uint32_t mode);
bool KrStackFullscreenModeFromString(__KrString *name, uint32_t &r_mode);
// The transform that fits a stack of the size into the window in the
// mode; the identity for mode 1, an unknown mode, or a stack without area.
KrGAffineTransform KrStackComputeFullscreenTransform(uint32_t mode, float width, float height, KrRectangle window);
// The integer rectangle bounding the rectangle's transformed corners,
// clamped to 16 bits.
KrRectangle KrRectangleTransform(KrRectangle rectangle, KrGAffineTransform transform);

// Standard cursors the tools show.
enum : uint32_t {
  kKrCursorArrow = 1,
  kKrCursorBrush = 2,
  kKrCursorSpray = 3,
  kKrCursorEraser = 4,
  kKrCursorBucket = 5,
  kKrCursorBrowse = 8,
  // The I-beam, which links show too.
  kKrCursorLink = 9,
  kKrCursorIBeam = 9,
  kKrCursorPencil = 11,
  kKrCursorDropper = 12,
  kKrCursorCross = 13,
  kKrCursorBusy = 14,
  kKrCursorHelp = 15,
};

// The window of the stack's owner while the owner is open and not iconic
// (dialogs and palettes are parented to it), else null.
KrWindow KrStackGetOwnerWindow(KrStack *stack);

// The visit option that walks a stack as a family: each card with its
// controls, the stack's own controls, then the substacks.
constexpr uint32_t kKrVisitStackFamily = 0x4;

// What drawing a stack asks of the rendering layer, which installs it at
// start-up.
struct KrStackHooks {
  // Plain copying at full opacity, the settings a stack is drawn with.
  KrHook<void(KrDrawingContext *context)> prepare_context;
  // Whether the screen is locked (updates wait for the unlock).
  KrHook<bool()> is_screen_locked;
  // The stack's cached tiles and its controls' computed layers go, after
  // a change of what the window shows.
  KrHook<void(KrStack *stack)> reset_layers;

  // The view's drawing and its tile cache.
  // Draws the stack's area (stack coordinates) into a graphics-library
  // context set up for stack coordinates without the scroll.
  KrHook<void(KrStack *stack, KrGContext *context, KrRectangle area)> render_to_gcontext;
  KrHook<bool(uint32_t tile_size, uint32_t cache_limit, KrTileCache *&r_cache)> tile_cache_create;
  KrHook<void(KrTileCache *cache)> tile_cache_destroy;
  KrHook<bool(uint32_t type)> tile_cache_is_type_supported;
  // The setters answer false, changing nothing, for a value not valid.
  KrHook<bool(KrTileCache *cache, uint32_t type)> tile_cache_set_type;
  KrHook<uint32_t(const KrTileCache *cache)> tile_cache_get_type;
  KrHook<bool(KrTileCache *cache, uint32_t size)> tile_cache_set_tile_size;
  KrHook<uint32_t(const KrTileCache *cache)> tile_cache_get_tile_size;
  KrHook<void(KrTileCache *cache, uint32_t limit)> tile_cache_set_cache_limit;
  KrHook<uint32_t(const KrTileCache *cache)> tile_cache_get_cache_limit;
  // In device pixels.
  KrHook<void(KrTileCache *cache, KrRectangle viewport)> tile_cache_set_viewport;
  // Drops every tile and layer the cache holds.
  KrHook<void(KrTileCache *cache)> tile_cache_reset;
  // A new scene: the card's layers, then the stack's opaque black base
  // layer below them, whose id (the last one given, 0 for a new layer) it
  // answers.
  KrHook<uint32_t(KrStack *stack, KrTileCache *cache, uint32_t base_layer_id)> tile_cache_build_scene;
  // The cache's pixels of an area in device pixels.
  KrHook<bool(KrTileCache *cache, KrRectangle area, KrGImage *&r_image)> tile_cache_snapshot;
};
KR_HOOK_TABLE_MEMBERS(KrStackHooks, "prepare_context", "is_screen_locked", "reset_layers", "render_to_gcontext",
                      "tile_cache_create", "tile_cache_destroy", "tile_cache_is_type_supported",
                      "tile_cache_set_type", "tile_cache_get_type", "tile_cache_set_tile_size",
                      "tile_cache_get_tile_size", "tile_cache_set_cache_limit", "tile_cache_get_cache_limit",
                      "tile_cache_set_viewport", "tile_cache_reset", "tile_cache_build_scene", "tile_cache_snapshot");
extern KrStackHooks KrTheStackHooks;
// The answers while nothing draws stacks (the object model's tests): the
// context is left as it is, the screen is never locked, nothing is drawn
// and no tile cache can be made, so the rest are never reached with one.
KrStackHooks KrObjectsNoStackDrawing();

// What the stack's editing keys ask of the selected objects, the undo list
// and the image whose selection is being edited (KrEditedImage), installed
// at start-up by the layers that keep them.
struct KrStackInputHooks {
  KrHook<void()> copy_selection;
  KrHook<void()> cut_selection;
  KrHook<void()> delete_selection;
  KrHook<void()> undo;
  KrHook<void(KrObject *image)> copy_image_selection;
  KrHook<void(KrObject *image)> cut_image_selection;
  KrHook<void(KrObject *image)> delete_image_selection;
  // The menu bar shows the group the stack names, or none.
  KrHook<void(KrStack *stack)> update_menubar;
};
KR_HOOK_TABLE_MEMBERS(KrStackInputHooks, "copy_selection", "cut_selection", "delete_selection", "undo",
                      "copy_image_selection", "cut_image_selection", "delete_image_selection", "update_menubar");
extern KrStackInputHooks KrTheStackInputHooks;
// The answers while no image's selection can be edited and no menu bar is
// shown: the editing keys do nothing to the image being edited, and there
// is no menu bar to update. The selection's and the undo list's own
// entries are left as they are.
void KrStacksInstallNoImageEditingOrMenubar();

// The stack under the mouse (KrMouseStack), or null.
KrStack *KrStackGetMouseStack();

// The groups ungroup emptied, newest first (stack-ungroup.cpp). Grouping
// takes the newest back, so a group ungrouped and grouped again keeps its
// id, name and script; it makes a group from the template only when the
// list is empty. The list owns its groups.
extern KrGroup *KrUngroupedGroups;
// Unlinks and answers the newest kept group, or null.
KrGroup *KrUngroupedGroupsTakeFirst();
// Deletes the kept groups of the stack (one that goes), or all of them
// (null, at shutdown).
void KrUngroupedGroupsDelete(KrStack *stack);

// A stack from script-only text in the encoding (any byte-order mark
// already skipped): named by its header, with its script, its line-ending
// style and, when the header names one, a stack as its behaviour. Null,
// with nothing pending, when the text is no script-only stack.
KrStack *KrScriptOnlyStackParse(const uint8_t *bytes, uint32_t length, KrStringEncoding encoding);

// Loading falls back to script-only text and saving writes script-only
// stacks through these readers and writers.
void KrStacksInstallScriptOnlyFiles();

// What going to a card asks of the rendering layer for visual effects,
// which installs it at start-up.
struct KrVisualEffectHooks {
  // Whether visual effects wait to be played.
  KrHook<bool()> effects_queued;
  // Plays them from the stack's before-image to its new card over the
  // rectangle; true when a wait was aborted.
  KrHook<bool(KrStack *stack, KrRectangle rectangle)> play;
  // Forgets them unplayed.
  KrHook<void()> drop;
  // The before-image of the open stack's card area within the rectangle,
  // or null; and its release.
  KrHook<KrStackSnapshot *(KrStack *stack, KrRectangle rectangle)> snapshot;
  KrHook<void(KrStackSnapshot *snapshot)> release_snapshot;
};
KR_HOOK_TABLE_MEMBERS(KrVisualEffectHooks, "effects_queued", "play", "drop", "snapshot", "release_snapshot");
extern KrVisualEffectHooks KrTheVisualEffectHooks;

// The stack lookups behaviours resolve through.
void KrStacksInstallBehaviourLookups();
