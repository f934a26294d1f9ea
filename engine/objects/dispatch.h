// The root object: above every main stack, at the end of every message
// path, and the entry point of the window events. It owns the main stacks,
// the engine's panel stacks, the stacks shown as menu panels, the loaded
// externals, the font cache, the library mappings and the drag-and-drop
// state of the windows, and answers the defaults of the text and colour
// properties that every object inherits when nothing on its path sets them.
#pragma once

#include <cstdint>

#include "engine/objects/external-handlers.h"
#include "engine/objects/font.h"
#include "engine/objects/object.h"
#include "engine/runtime/key-codes.h"

class KrField;
class KrParagraph;

// The dispatcher's flag that allows editing without the caller forcing it.
constexpr uint32_t kKrDispatchFlagEditingAllowed = 0x4000;

// The drag actions.
enum : uint32_t {
  kKrDragActionNone = 0,
  kKrDragActionMove = 1,
  kKrDragActionCopy = 2,
  kKrDragActionLink = 4,
};

// The defaults of the dispatcher's read-only properties.
constexpr uint16_t kKrDefaultTextSize = 14;
constexpr uint16_t kKrDefaultTextAlign = 0;
constexpr uint16_t kKrDefaultTextStyle = 0x55;
constexpr uint16_t kKrDefaultTextHeight = 18;

// What the dispatcher asks of the platform's drag and drop, of the modules
// that answer messages and of the program; each is installed by the layer
// that has it, or as the answer the engine gives without it.
struct KrDispatchHooks {
  // Whether the platform can drag from a window: without it no drag starts
  // and no "dragStart" is sent.
  KrHook<bool()> can_drag;
  // The drag board: empties it, says whether it holds nothing, pulls the
  // platform's contents into it and lets them go.
  KrHook<void()> clear_drag_board;
  KrHook<bool()> drag_board_is_empty;
  KrHook<bool()> drag_board_has_text;
  KrHook<void()> pull_drag_board;
  KrHook<void()> release_drag_board;
  // A field's dragged selection onto the drag board as styled text (false
  // when it could not be put there), and the drag board's contents as
  // paragraphs for the field a drop goes into (null when it holds no text).
  KrHook<bool(__KrData *pickle)> put_drag_styled_text;
  KrHook<KrParagraph *(KrField *field)> copy_drag_paragraphs;
  // Runs the platform drag from a window with the allowed actions, the drag
  // image (null for none) and its offset; the action it ended with.
  KrHook<uint32_t(KrWindow window, uint32_t allowed_actions, KrImage *image, int16_t x, int16_t y)> drag_drop;
  // The handlers of the loaded library modules, by message name: 10 when no
  // module has one, 0 when one reported an error.
  KrHook<KrExecStatus(__KrName *name, KrParameter *parameters)> handle_module_message;
  // A relaunch that another running instance takes over: true ends this
  // one.
  KrHook<bool()> handle_relaunch;
  // Looks for a button of the open stacks whose mnemonic is the key and
  // activates it; false when none is.
  KrHook<bool(__KrString *text, uint32_t key)> activate_mnemonic;
};
KR_HOOK_TABLE_MEMBERS(KrDispatchHooks, "can_drag", "clear_drag_board", "drag_board_is_empty", "drag_board_has_text",
                      "pull_drag_board",
                      "release_drag_board", "put_drag_styled_text", "copy_drag_paragraphs", "drag_drop", "handle_module_message", "handle_relaunch",
                      "activate_mnemonic");
extern KrDispatchHooks KrTheDispatchHooks;

// Whether a message found no handler that took it: none, or one that
// passed it on.
inline bool KrMessageNotTaken(KrExecStatus status) {
  return status == kKrExecStatusPass || status == kKrExecStatusNotHandled;
}

// A platform without drag and drop: it cannot drag, its drag board is
// always empty and a drag it is asked for anyway ends with no action.
void KrObjectsInstallNoDragAndDrop();
// What the engine answers without library modules (none has a handler),
// without mnemonics (no button is activated from its key) and without a
// running instance to take a relaunch over (this one goes on).
KrExecStatus KrDispatchNoModuleHandler(__KrName *name, KrParameter *parameters);
bool KrDispatchNoMnemonicButton(__KrString *text, uint32_t key);
bool KrDispatchNoRelaunchHandOver();

// The Macintosh look's own radio buttons, by hilite and press.
enum KrRadioImage : uint8_t {
  kKrRadioImageOff,
  kKrRadioImageOffPressed,
  kKrRadioImageOn,
  kKrRadioImageOnPressed,
  kKrRadioImageCount,
};

class KrDispatch : public KrObject {
 public:
  KrDispatch();
  ~KrDispatch() override;

  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onObject(this); }
  void timer(__KrName *name, KrParameter *parameters) override;
  // The end of the message path: the library stacks, the back scripts, the
  // externals and the library modules.
  KrExecStatus handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) override;
  bool walksPlainly() const override { return false; }
  // The dispatcher's own font, then every main stack's from it.
  bool recomputeFonts(KrFont *parent_font, bool force) override;
  // Whether objects may be edited: always when forced, without a user
  // interface, or while the dispatcher's editing flag is set.
  virtual bool isEditingAllowed(bool forced);

  // The main stacks. Adding and removing set KrMainStacksChanged.
  void addStack(KrStack *stack);
  void removeStack(KrStack *stack);
  KrStack *getStacks() const { return m_stacks; }
  bool isMainStack(KrStack *stack);
  // The short names of the main stacks, one a line; empty without any.
  bool getStackNames(__KrString *&r_names);
  // Takes the stack down, with its substacks when asked, and deletes it.
  void destroyStack(KrStack *stack, bool with_substacks);
  // Stack files. readStackFile reads one binary stack file: status 0 and no
  // stack when the header is no stack header; on failure status 2 with the
  // message and no stack left behind. loadStackFile loads a file of any
  // kind (binary, then script-only, then HyperCard), leaving messages in
  // the result. addLoadedStack registers a freshly read stack among the
  // main stacks or settles a name clash, handing out the stack to use (or
  // none). saveStack chooses the version (-1 the newest) and the writer;
  // saveStackFile writes a binary file, keeping the old one as a backup
  // until the new one is whole.
  KrIOStatus readStackFile(__KrString *file_name, KrStream *stream, KrObject *parent, KrStack *&r_stack,
                           const char *&r_message);
  KrIOStatus loadStackFile(__KrString *file_path, __KrString *asked_name, KrStream *stream, KrStack *&r_stack);
  void addLoadedStack(__KrString *file_name, KrStack *&x_stack);
  void resolvePendingBehaviours();
  KrIOStatus saveStackFile(KrStack *stack, __KrString *file_name, uint32_t version);
  KrIOStatus saveStack(KrStack *stack, __KrString *file_name, int32_t version);
  // Script-only stacks. readScriptOnlyStack reads the byte count's bytes
  // and makes a stack of them when they are script-only text, parented to
  // the parent (else the first main stack, else the root): status 0 with or
  // without a stack, 2 when the bytes cannot be read. loadScriptOnlyStack
  // does the same over the whole stream, with "failed to load script only
  // stack" as the message of a failure. saveScriptOnlyStack writes the text
  // form, as UTF-8 with a byte-order mark in the stack's line endings, to
  // the file name (empty for the stack's own), its messages in the result.
  KrIOStatus readScriptOnlyStack(__KrString *file_name, KrStream *stream, uint32_t byte_count, KrObject *parent,
                                 KrStack *&r_stack);
  KrIOStatus loadScriptOnlyStack(__KrString *file_name, KrStream *stream, KrObject *parent, KrStack *&r_stack,
                                 const char *&r_message);
  KrIOStatus saveScriptOnlyStack(KrStack *stack, __KrString *file_name);
  // Stack file search. findAndLoadStackFile opens the path, else its leaf
  // in the current folder, the remembered folders, the folders of KRPATH
  // and PATH and the home folder's, and loads the first file found: 0 with
  // the stack, else 2, silently. The try operations open the leaf in the
  // remembered folders, or in each folder of a ";" list held by an
  // environment variable, handing out the path and the open stream.
  KrIOStatus findAndLoadStackFile(__KrString *path, KrStack *&r_stack);
  bool tryRememberedFolders(__KrString *leaf, __KrString *&r_path, KrStream *&r_stream);
  bool tryPathList(__KrString *leaf, const char *variable, __KrString *&r_path, KrStream *&r_stream);
  // A stack from an open stream (a memory stream with no path for stacks
  // made from data), the stack-file font table emptied after it.
  KrIOStatus loadStackFromFile(__KrString *file_path, __KrString *name, KrStream *stream, KrStack *&r_stack);
  // The embedded project's main stack, binary or script-only text of the
  // length, made the first main stack: 0 with it, else 2.
  KrIOStatus readMainStackStream(KrStream *stream, KrStack *&r_stack);
  KrIOStatus readScriptOnlyStream(KrStream *stream, uint32_t length, KrStack *&r_stack);
  // After a failed save: the stream closed, the file at the path deleted
  // and the backup, when there is one, renamed back to the path.
  void abandonSave(KrStream *stream, __KrString *path, __KrString *backup_path);
  // The folders searched before the environment's; the second must be set
  // for either to be used. Null forgets a folder.
  bool setRememberedFolders(const char *first, const char *second);
  // Calls back with every main stack and substack, then the menu panels
  // and the panel stacks; stops at the first false, which it answers.
  bool forEachStack(bool (*callback)(KrStack *stack, void *argument), void *argument);

  // The engine's own stacks that are no main stacks (popup widgets,
  // player popups, the tooltip), and the stacks button menus show.
  void addPanelStack(KrStack *stack);
  void removePanelStack(KrStack *stack);
  bool isPanelStack(KrStack *stack);
  void addMenuPanel(KrStack *stack);
  void removeMenuPanel(KrStack *stack);
  // The stack shown as an open popup menu, or the object whose menu is
  // showing (the menu owner), or null: while set it hears the keys and the
  // pointer in place of the window's stack.
  KrObject *getMenuObject() const { return m_menu_object.getObject(); }
  KrStack *getMenuStack() const;
  void setMenuStack(KrStack *stack);
  void setMenuOwner(KrObject *object) { m_menu_object.setObject(object); }
  void clearMenuStack() { m_menu_object.clear(); }
  // Closes the menu of the menu stack or owner and forgets the stack. The
  // object's own closeMenu stays visible beside it.
  void closeMenu(KrStack *stack);
  using KrObject::closeMenu;

  // Lookups. A loaded stack by name: the main stacks and their substacks,
  // caselessly, by name or file name, alone or after the word stack in
  // double quotes; null for none. A stack named by a script: a loaded one,
  // else one loaded from the file a main stack's stackFiles map the name
  // to, else the file found by the name, else by the name made a file name
  // with either stack file extension; null for none.
  KrStack *findLoadedStackByName(__KrName *name);
  KrStack *findStackByName(__KrName *name);
  KrStack *findStackById(uint32_t id);
  KrStack *findStackByWindowId(uint32_t id);
  KrStack *findStackByWindow(KrWindow window);
  // The first object of the type with the id, or the name, in the main
  // stacks. Images named by a URL are fetched once and kept.
  KrObject *findObjectInStacks(uint32_t type, uint32_t id);
  KrObject *findObjectByName(uint32_t type, __KrName *name);

  // Window events from the platform's window procedure; an event for a
  // window of no stack is dropped.
  void windowReshaped(KrWindow window);
  void windowCloseRequested(KrWindow window);
  void windowFocusIn(KrWindow window);
  void windowFocusOut(KrWindow window);
  bool windowKeyDown(KrWindow window, __KrString *text, uint32_t key);
  void windowKeyUp(KrWindow window, __KrString *text, uint32_t key);
  void windowMouseMove(KrWindow window, int16_t x, int16_t y);
  void windowMouseDown(KrWindow window, uint16_t button);
  void windowMouseUp(KrWindow window, uint16_t button);
  void windowMouseDoubleDown(KrWindow window, uint16_t button);
  void windowMouseDoubleUp(KrWindow window, uint16_t button);
  // The window lost the mouse capture while the pointer was grabbed.
  void windowCancelMode(KrWindow window);
  void windowBeginDrag(KrWindow window, uint16_t button);
  // A drag from anywhere over one of the program's windows.
  void windowDragEnter(KrWindow window);
  uint32_t windowDragMove(KrWindow window, int16_t x, int16_t y);
  void windowDragLeave(KrWindow window);
  uint32_t windowDrop(KrWindow window);
  // A script releases the mouse on a stack.
  void mouseRelease(KrStack *stack, uint16_t button);

  // Clipboard and drag and drop.
  bool paste(KrObject *&r_last_object, bool explicit_paste);
  void dropped(bool ending_only);
  bool isDragging() const { return m_dragging_over != 0; }
  bool isDraggingOut() const { return m_dragging_out != 0; }

  // The platform font of the request, from the platform font table made on
  // first use; null when memory runs out. Flushing destroys the table and
  // every platform font in it: the fonts must then be remapped.
  KrPlatformFont *findPlatformFont(__KrName *name, uint16_t &x_size, KrTextStyle style, bool printer);
  void flushPlatformFonts();

  // Externals and library mappings ("name:path").
  bool loadExternal(__KrString *name);
  KrExternalHandlerList *getExternals() const { return m_externals; }
  bool addLibraryMapping(__KrString *mapping);
  // Maps the name (caselessly) to the path, replacing an earlier mapping.
  bool setLibraryMapping(__KrName *name, __KrString *path);
  bool getLibraryMapping(__KrName *name, __KrString *&r_path);
  bool hasLibraryMapping(__KrName *name);

  // "startUp" to the default stack's current card, after the relaunch check
  // when asked; answers the default stack, and in r_failed whether the
  // message ended on an error that no handler caught.
  KrStack *sendStartUp(bool check_relaunch, bool &r_failed);
  // Ends the process when another running instance takes the relaunch over.
  void checkRelaunch();
  // After the screen reloaded the standard cursors.
  void cursorsChanged();

  // The read-only defaults at the end of every inheritance: the text
  // attributes, and the pixels by property id; the colours are
  // KrDispatchDefaultColorName's and no pattern is set.
  __KrName *getDefaultTextFont() const;
  uint16_t getDefaultTextSize() const { return kKrDefaultTextSize; }
  uint16_t getDefaultTextAlign() const { return kKrDefaultTextAlign; }
  uint16_t getDefaultTextStyle() const { return kKrDefaultTextStyle; }
  uint16_t getDefaultTextHeight() const { return kKrDefaultTextHeight; }
  uint32_t getDefaultPixel(uint32_t property) const;
  // The remembered folders where stack files are looked for first.
  const char *getRememberedFolder(uint32_t index) const { return index == 0 ? m_folders[0] : m_folders[1]; }

  // The hidden images the Macintosh look draws radio buttons with, made
  // when that look comes in without a theme and kept from then on; false
  // when memory runs out (those made stay). Null before they are made.
  bool makeRadioImages();
  KrImage *getRadioImage(KrRadioImage which) const { return m_radio_images[which]; }

 private:
  void deleteRadioImages();
  // The first file opened, no stack of any kind, run as a script.
  KrIOStatus runScriptFile(KrStream *stream);
  KrImage *findUrlImage(__KrName *name);
  // The menu stack or owner while one is set, else the window's stack.
  KrObject *eventTarget(KrStack *window_stack);
  void resetDragState();
  void clearDragBoard();
  void endDrag();
  void dropInsideField(KrField *field, int32_t index);
  void endAtSource(KrField *source_field, bool dragged_range, int32_t start, int32_t end);

  KrStack *m_stacks = nullptr;
  void *m_platform_fonts = nullptr;
  KrObjectHandle m_menu_object;
  KrStack *m_menu_panels = nullptr;
  char *m_folders[2] = {nullptr, nullptr};
  uint8_t m_dragging_out = 0;
  uint8_t m_option_latch = 0;
  uint8_t m_dragging_over = 0;
  uint8_t m_drag_ended = 0;
  KrExternalHandlerList *m_externals = nullptr;
  KrStack *m_panel_stacks = nullptr;
  __KrArray *m_library_mappings = nullptr;
  // The last drag move over a window: the point and modifiers, and whether
  // one was made since the drag entered.
  int16_t m_drag_x = -1;
  int16_t m_drag_y = -1;
  uint16_t m_drag_modifiers = 0;
  bool m_drag_moved = false;
  // Images named by a URL, each kept once.
  KrImage *m_url_images = nullptr;
  KrImage *m_radio_images[kKrRadioImageCount] = {};
};

// The shared default colour name of a colour property id: "black" or
// "white", empty for any other id.
const char *KrDispatchDefaultColorName(uint32_t property);

// The default stack scripts fall back to, and the stacks in use as
// libraries (stacksinuse), searched by the root from the last to the first.
extern KrObjectHandleOf<KrStack> KrStaticDefaultStack;
extern KrStack **KrStacksInUse;
extern uint16_t KrStacksInUseCount;
// Set when a main stack came or went.
extern uint8_t KrMainStacksChanged;
// The field a drag is over, and the character index a drop goes to.
extern KrObjectHandle KrDropField;
extern uint32_t KrDropIndex;
// The offset of the drag image from the pointer.
extern KrPoint KrDragImageOffset;
