// The engine's display object: the one interface for windows, displays, the
// mouse and keyboard, cursors, beeps and fonts, and the owner of the engine's
// timed work and of its wait loop. The base class answers every question with
// a neutral default, so a plain instance is a complete display without
// windows whose wait sleeps by polling the sockets.
#pragma once

#include <cstdint>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/object-services.h"
#include "foundation/foundation.h"

class KrCursor;
class KrObject;
class KrObjectProxy;
struct KrGRegion;
class KrParameter;
class KrPattern;
class KrPrinter;
class KrScriptEnvironment;
struct KrImageBitmap;

// A message due for an object at a time; id 0 marks an engine timer, any
// other id a message queued for the next passes of the event loop, by the
// engine or for a script; from_send marks a message the script named: its
// send in a time, or the callback message it gave a socket, a host name
// lookup or a player.
struct KrPendingMessage {
  KrObjectProxy *target;
  __KrName *message;
  double due_time;
  KrParameter *parameters;
  uint32_t id;
  bool from_send;
};

struct KrMovePoint {
  int16_t x;
  int16_t y;
};

// An object moving along a path, one segment at a time.
struct KrMove {
  KrMove *next;
  KrObjectProxy *target;
  KrMovePoint *points;
  uint16_t segment_count;
  uint16_t segment;
  // Where the object's top left stands at the end of the segment.
  int16_t end_x;
  int16_t end_y;
  double dx;
  double dy;
  double start_time;
  double duration;
  double speed;
  uint8_t no_message;
};

using KrRunloopCallback = void (*)(void *context);

struct KrRunloopAction {
  KrRunloopCallback callback;
  void *context;
  // 0 marks an action removed while the actions run; it is freed after.
  uint32_t references;
  KrRunloopAction *next;
};

// Where a channel sits in a display pixel.
struct KrPixelChannel {
  uint16_t shift;
  uint16_t bits;
};

// A colour space an image's pixels are in, from which the screen makes a
// transform to its own: calibrated RGB (white point and primaries as
// chromaticities, with a gamma), sRGB with a rendering intent, or an ICC
// profile's bytes (the caller's, for the call only).
enum KrColorSpaceKind : uint32_t {
  kKrColorSpaceCalibratedRGB = 1,
  kKrColorSpaceSRGB = 2,
  kKrColorSpaceICC = 3,
};
struct KrColorTransformDescription {
  uint32_t kind;
  union {
    struct {
      double white_x, white_y, red_x, red_y, green_x, green_y, blue_x, blue_y;
      double gamma;
    } calibrated;
    struct {
      uint32_t intent;
    } srgb;
    struct {
      const void *bytes;
      uint32_t length;
    } icc;
  };
};
// The platform's transform, opaque to the engine.
struct KrColorTransform;

// A platform window, as the platform layer hands it to the engine.
using KrWindow = void *;

// One area of a display, in logical pixels.
struct KrDisplayArea {
  int16_t x;
  int16_t y;
  uint16_t width;
  uint16_t height;
};

// One display of the platform; the first of a list is the main display.
struct KrDisplayInfo {
  uint32_t index;
  KrDisplayArea viewport;
  KrDisplayArea workarea;
  float pixel_scale;
};

// The windowboundingrect property: the area stack windows are kept in; the
// Windows screen sets it to the main display's working area when it opens.
extern KrRectangle KrWindowBoundingRect;

// The most messages that may be pending at once for send in time.
constexpr uint32_t kKrMaxPendingMessages = 65534;

class KrScreen {
 public:
  KrScreen();
  virtual ~KrScreen();

  // Whether anything ever runs the timed work: a screen without an event
  // loop (the headless screen) keeps no pending messages, moves or
  // run-loop actions, and its wait returns at once.
  virtual bool hasEventLoop() { return true; }

  virtual bool setBeepSound(__KrString *sound);
  // A new reference.
  virtual bool getBeepSound(__KrString *&r_sound);
  virtual bool hasFeature(uint32_t feature);
  virtual bool open();
  virtual bool close();
  // A new reference.
  virtual bool getScreenName(__KrName *&r_name);
  virtual void resetCursors();
  // Sends the pointer's events to the window (to the one under it when
  // none is given) until ungrabPointer.
  virtual void grabPointer(KrWindow window = nullptr);
  virtual void ungrabPointer();
  virtual uint16_t getWidthMM();
  virtual uint16_t getHeightMM();
  virtual uint16_t getMaxPoints();
  virtual uint16_t getVisualClass();
  virtual uint16_t getDepth();
  virtual bool platformHasDisplays();
  virtual uint16_t platformGetWidth();
  virtual uint16_t platformGetHeight();
  // The records come from the foundation's allocator and go to the caller.
  virtual bool platformGetDisplays(bool working_area, KrDisplayInfo *&r_displays, uint32_t &r_count);
  virtual void platformQueryMouse(int16_t &r_x, int16_t &r_y);
  virtual void platformSetMouse(int16_t x, int16_t y);
  virtual bool getNativeDisplay(void *&r_display);
  virtual bool isFullScreenOnly();
  // The area a full-screen window takes on the display: its whole area.
  virtual KrDisplayArea getFullScreenRect(const KrDisplayInfo &display);
  // Shows the cursor over the window.
  virtual void setCursor(KrWindow window, KrCursor *cursor);
  // Has the window draw the region (window coordinates) again.
  virtual void invalidateWindowRegion(KrWindow window, const KrGRegion *region);
  virtual void openWindow(KrWindow window, bool popup);
  virtual void closeWindow(KrWindow window);
  virtual void destroyWindow(KrWindow window);
  virtual void raiseWindow(KrWindow window);
  virtual void iconifyWindow(KrWindow window);
  virtual void uniconifyWindow(KrWindow window);
  virtual void setWindowTitle(KrWindow window, __KrString *title);
  virtual void flush();
  virtual void beep();
  virtual void setInputFocus(KrWindow window);
  // The id stacks compare with their window's id.
  virtual uint32_t windowToId(KrWindow window);
  virtual bool idToWindow(uint32_t id, KrWindow &r_window);
  virtual bool getNativeWindowHandle(KrWindow window, void *&r_handle);
  virtual uint32_t getBeepProperty(uint32_t property);
  virtual void setBeepProperty(uint32_t property, uint32_t value);
  // A new reference.
  virtual bool getScreenVendor(__KrName *&r_vendor);
  virtual uint16_t getImageDepth();
  virtual uint32_t getRootWindow();
  // What the backdrop window behind the stacks shows: the colour, with the
  // pattern (none for none) tiled over it.
  virtual void configureBackdrop(const KrColor &color, KrPattern *pattern);
  virtual void enableBackdrop();
  virtual void disableBackdrop();
  // Rebuilds the menu bar from the menu bar group in force; a screen
  // without a menu bar of its own does nothing.
  virtual void updateMenubar() {}
  virtual void hideMenuBar();
  virtual void hideTaskBar();
  virtual void showMenuBar();
  virtual void showTaskBar();
  virtual void processPaintEvents();
  virtual bool checkAbortKey();
  virtual void activateWindow(KrWindow window);
  // Stack windows. The plain display makes none: createWindow answers
  // false and the stack goes on without a window; the rest do nothing.
  // The window for a stack at a rectangle in screen coordinates.
  virtual bool createWindow(KrObject *stack, KrRectangle rectangle, bool popup, KrWindow &r_window);
  // After creation: the platform takes the window's state from the stack.
  virtual void syncWindow(KrWindow window, KrObject *stack);
  // Drops what the platform registered for the window (drag and drop)
  // before it is destroyed or handed to another stack.
  virtual void releaseWindowRegistrations(KrWindow window);
  virtual void setWindowRect(KrWindow window, KrRectangle rectangle);
  // The window's rectangle in screen coordinates; false when there is none.
  virtual bool getWindowGeometry(KrWindow window, KrRectangle &r_rectangle);
  // Keeps a window rectangle on a display, with room for a title bar.
  virtual void platformBoundRect(KrRectangle &x_rectangle, bool title_bar, uint32_t mode, bool resizable);
  virtual void setWindowOpacity(KrWindow window, uint8_t opacity);
  virtual void enableWindow(KrWindow window, bool enable);
  // A stack window was hidden; modal says a modal loop may end with it.
  virtual void windowClosed(KrWindow window, bool modal);
  virtual uint16_t queryModifiers();
  virtual bool getMouseButtonState(uint16_t button);
  virtual bool getMouseClick(uint16_t button);
  // The keys held down now, as engine key codes in the platform's key order
  // separated by commas; the plain display holds none down.
  virtual bool getKeysDown(__KrString *&r_list) { return KrStringCopy(kKrEmptyString, r_list); }
  // The colour of the screen pixel at a screen point; false when the screen
  // cannot be read, as the plain display's cannot.
  virtual bool readScreenPixel(int16_t x, int16_t y, KrColor &r_color) { return false; }

  // Timed work: messages sent to objects at a due time; from_send marks a
  // message the script named, which no handler taking it runs as a
  // statement, as send does.
  virtual bool delayMessage(KrObject *target, __KrName *message, double due_time, KrParameter *parameters,
                            bool from_send = false);
  virtual bool addMessage(KrObject *target, __KrName *message, __KrValue *first, __KrValue *second,
                          bool from_send = false);

  // Waits up to seconds, running the timed work, the notification queue and,
  // with dispatch, the event queue; answers whether the engine is quitting.
  virtual bool wait(double seconds, bool dispatch, bool return_on_any_event);
  // Wakes a running wait; the one operation other threads may call.
  virtual void pingWait();
  // Discards the queued platform events of a kind: 0 all, 1 mouse presses,
  // 2 mouse releases, 3 key presses, 4 key releases, 5 auto-repeated keys,
  // 6 disk, 7 activation, 8 high-level and 9 system events.
  virtual void flushEvents(uint32_t kind);
  virtual void clearIME(KrWindow window);
  // Moves the input method's composition window to the point of the window.
  virtual void placeIMEComposition(KrWindow window, int16_t x, int16_t y);
  virtual void setApplicationIcon(uint32_t icon);
  virtual void setIconMenu(__KrString *menu);
  virtual void configureStatusIcon(uint32_t icon, __KrString *menu, __KrString *tooltip);
  virtual void enactRaiseWindows();
  // A new reference.
  virtual bool listPrinters(__KrString *&r_printers);
  // A new printer for the platform's print system, or null when it has
  // none; the engine then prints through a printer on which every job fails.
  virtual KrPrinter *createPrinter();
  // An environment for the scripting language of the name, with one
  // reference; the plain display has none.
  virtual KrScriptEnvironment *createScriptEnvironment(const char *language);
  virtual bool loadFont(__KrString *path, bool globally);
  virtual bool unloadFont(__KrString *path, bool globally);
  // A control of the stack's window gained or lost the keyboard focus; the
  // platform may start or end text composition for it.
  virtual void activateTextInput(KrObject *stack, uint32_t control_id);
  virtual void deactivateTextInput(KrObject *stack, uint32_t control_id);
  // The colour of the screen pixel at the point of the window (its content's
  // coordinates); false when the window is gone or the screen cannot be read.
  bool pickColor(KrWindow window, int16_t x, int16_t y, KrColor &r_color);
  // A new bitmap (freed with KrImageFreeBitmap) of the screen's pixels in
  // the rectangle, of the window with the id (0 for the whole screen), on
  // the named display (none for the main one), scaled to the size when one
  // is given; a rectangle whose x is -32768 stands for none. The rectangle
  // becomes the area taken. Null when nothing was taken; the plain display
  // takes nothing.
  virtual KrImageBitmap *snapshot(KrRectangle &x_rectangle, uint32_t window_id, __KrString *display,
                                  const KrPoint *size);
  virtual uint32_t getSystemAppearance();
  // Whether scripts may set the pixel scale, and switch pixel scaling on
  // and off; neither where the platform follows the system's scale.
  virtual bool platformCanSetPixelScale();
  virtual bool platformCanChangePixelScaling();

  // The Windows screen's operations, each with a neutral answer here, by
  // area. Screen, displays and services:
  // Between the engine's logical pixels and the screen's, which differ on
  // a scaled screen; points are clamped to 16 bits, rectangles cover the
  // whole area they came from.
  virtual KrPoint logicalToScreenPoint(KrPoint point);
  virtual KrPoint screenToLogicalPoint(KrPoint point);
  virtual KrRectangle logicalToScreenRect(KrRectangle rectangle);
  virtual KrRectangle screenToLogicalRect(KrRectangle rectangle);
  // The engine charset of the named font's face; 0 where the platform
  // cannot say.
  virtual uint8_t getFontCharset(__KrString *font_name);

  // Cursors, pointer and keyboard:
  // A cursor of the bitmap at its own size whose hot spot is the pixel at
  // hot_x, hot_y from the top left; freeCursor frees it (null is allowed).
  // Null for a null bitmap or when the platform makes none, as here.
  virtual KrCursor *createCursor(const KrImageBitmap *bitmap, int32_t hot_x, int32_t hot_y);
  virtual void freeCursor(KrCursor *cursor);
  // The stack whose window is at the point of the screen, null for none.
  virtual KrObject *platformGetStackAtPoint(int16_t x, int16_t y);

  // Window procedure and event wait:
  // Whether the last press followed a double click closely enough in time
  // and place to make it a triple click.
  virtual bool isRepeatedClick();

  // Stack windows:
  // Copies the area of the source window (window pixels) to the point of
  // the destination window, combining source and destination as the ink
  // (0 to 15) says; within one window the area scrolls.
  virtual void copyArea(KrWindow source, KrWindow destination, int16_t source_x, int16_t source_y, uint16_t width,
                        uint16_t height, int16_t destination_x, int16_t destination_y, uint32_t ink);
  // Whether a scroll by copyArea also asks for the uncovered part to be
  // drawn again.
  virtual void setCopyAreaInvalidates(bool invalidates);

  // Colour transforms, for decoders of images that name their colour space:
  // a transform from the described space to the screen's, or null when the
  // screen makes none (as the plain display, so images keep their pixels);
  // the pixels of a bitmap converted in place (false when they could not
  // be); and the transform freed (null is allowed).
  virtual KrColorTransform *createColorTransform(const KrColorTransformDescription &description);
  virtual bool transformImageColors(KrColorTransform *transform, KrImageBitmap *bitmap);
  virtual void freeColorTransform(KrColorTransform *transform);

  // Colours as script text; they need no display, so callers without one
  // may use them too. A colour text is "#" and 3, 6, 9 or 12 hexadecimal
  // digits, or a name of the colour-name table (caselessly). Parsing also
  // takes three comma-separated channels of 0 to 255 and a palette index
  // of 1 to 256, and gives the name (the text itself, retained) when the
  // text was a colour text; r_name may be null.
  static bool lookupColorName(__KrString *text, KrColor &r_color);
  static bool parseColorWithName(__KrString *text, KrColor &r_color, __KrString **r_name);
  static bool parseColor(__KrString *text, KrColor &r_color);
  // The table's names in order, one per line.
  static bool listColorNames(__KrString *&r_names);

  // The mouse and the last click: the stack (null for none) and the point in
  // that stack's window; the engine keeps the point in stack coordinates.
  void setMouseLocation(KrObject *stack, int16_t x, int16_t y);
  void getMouseLocation(KrObject *&r_stack, int16_t &r_x, int16_t &r_y);
  void setClickLocation(KrObject *stack, int16_t x, int16_t y);
  void getClickLocation(KrObject *&r_stack, int16_t &r_x, int16_t &r_y);

  uint16_t getWidth() { return platformGetWidth(); }
  uint16_t getHeight() { return platformGetHeight(); }
  void queryMouse(int16_t &r_x, int16_t &r_y) { platformQueryMouse(r_x, r_y); }

  // The platform's displays, cached per kind: whole areas or working areas.
  // The records stay the display's; a count of 0 means none are known.
  void getDisplays(bool working_area, const KrDisplayInfo *&r_displays, uint32_t &r_count);
  // Asks the platform again; answers whether the list changed.
  bool refreshDisplays();
  void clearDisplays();
  float getMaxScale();
  // The display the area overlaps most, else the one whose centre is
  // nearest its centre; null when no display is known.
  const KrDisplayInfo *getNearestDisplay(const KrDisplayArea &area);

  // Pending messages, in due-time order.
  bool scheduleMessage(KrObject *target, __KrName *message, double due_time, KrParameter *parameters);
  bool addTimer(KrObject *target, __KrName *message, uint32_t delay);
  bool addTimerWithParameter(KrObject *target, __KrValue *parameter, __KrName *message, uint32_t delay);
  void cancelTimers(KrObject *target, __KrName *message, __KrValue *parameter);
  void cancelMessages(KrObject *target, __KrName *message, __KrValue *parameter);
  void cancelMessageById(uint32_t id);
  // One line per script message whose target exists: id, due time in the
  // number format given, message and the target's long name.
  bool listPendingMessages(uint16_t width, uint16_t precision, uint16_t required, __KrString *&r_list);
  // Takes over the parameters, also when it fails.
  bool insertPendingMessage(KrObject *target, __KrName *message, double due_time, uint32_t id,
                            KrParameter *parameters, bool from_send = false);
  void reschedulePendingMessage(uint32_t index, double due_time);
  bool handlePendingMessages(double &x_now, double &x_next, bool dispatch);
  uint32_t getPendingMessageCount() const { return m_pending_count; }
  // Whether the pending message being delivered is one the script named.
  bool isDeliveringSend() const { return m_delivering_send; }
  const KrPendingMessage &getPendingMessage(uint32_t index) const { return m_pending[index]; }

  // Moving objects.
  bool addMove(KrObject *object, const KrMovePoint *points, uint16_t count, double &x_duration, bool no_message);
  void stopMove(KrObject *object, bool to_end);
  void handleMoves(double now, double &r_next);
  bool listMovingObjects(__KrString *&r_list);
  bool getLockMoves() const { return m_lock_moves; }
  void setLockMoves(bool lock);

  // Set while a script's click, drag or type is being simulated: the
  // modifiers then read as KrModifierState, which the script gave.
  bool isSimulatingInput() const { return m_simulating_input; }
  void setSimulatingInput(bool simulating) { m_simulating_input = simulating; }

  // Actions run on every pass of a wait.
  bool addRunloopAction(KrRunloopCallback callback, void *context, KrRunloopAction *&r_action);
  void removeRunloopAction(KrRunloopAction *action);
  void runRunloopActions();

  void deliverSignals();

  KrColor white;
  KrColor black;
  KrColor gray;
  KrColor background;
  KrPixelChannel red_channel = {16, 8};
  KrPixelChannel green_channel = {8, 8};
  KrPixelChannel blue_channel = {0, 8};

 protected:
  // A screen that leaves the engine's notification queue and its paint
  // colours alone, for one that stands in before the engine opens.
  struct KeepEngineState {};
  explicit KrScreen(KeepEngineState);

 private:
  // True (the parameters freed) when the screen has no event loop, which
  // would ever deliver a message: it keeps none.
  bool dropsTimedWork(KrParameter *parameters);
  void removePendingMessage(uint32_t index);
  void freeMove(KrMove *move);
  void beginSegment(KrMove *move, uint16_t width, uint16_t height);

  KrPendingMessage *m_pending = nullptr;
  uint32_t m_pending_count = 0;
  uint32_t m_pending_capacity = 0;
  uint32_t m_last_message_id = 0;
  bool m_delivering_send = false;
  KrMove *m_moves = nullptr;
  bool m_lock_moves = false;
  bool m_simulating_input = false;
  double m_lock_time = 0.0;
  KrRunloopAction *m_runloop_actions = nullptr;
  uint32_t m_runloop_depth = 0;
  __KrString *m_beep_sound = nullptr;
  KrDisplayInfo *m_displays = nullptr;
  uint32_t m_display_count = 0;
  bool m_displays_working_area = false;
  bool m_owns_notify = true;
};

// The printer of the platform's print system for a screen that makes none of
// its own: the platform layer installs it at start-up, and the base screen's
// createPrinter answers it. Without a print system KrPrinterCreateNone
// answers none.
extern KrHook<KrPrinter *()> KrThePlatformPrinterCreate;
KrPrinter *KrPrinterCreateNone();

// The engine's display, made at the engine's open when it has a user
// interface: the platform layer installs its screen's maker, programs
// without one the plain display's.
extern KrHook<KrScreen *()> KrThePlatformScreenCreate;
// A new plain display: no windows, a wait that polls the sockets.
KrScreen *KrScreenCreatePlain();

// The engine display's wait for the time given, dispatching unless told not
// to, not ending at the first event; answers whether it was aborted. With 0
// seconds and no dispatching it only lets pending platform work run, as the
// drawing and printing below the platform layer need.
bool KrScreenWaitFor(double seconds, bool no_dispatch);
// Wakes the engine display's wait; other threads may call it.
void KrScreenPingWait();

// Pixel scaling as scripts see it: the scale applies only while scaling is
// on, and turning scaling on or off is the screen's to allow (a screen that
// cannot change it keeps it).
void KrPixelScaleSet(double scale);
double KrPixelScaleGet();
void KrUsePixelScalingSet(bool on);
bool KrUsePixelScalingGet();
// The pixel scales of the displays in display order: all of them, or the
// main display's alone; 1 for it when no display is known. The caller owns
// the array (KrMemoryDeleteArray); false when it cannot be made.
bool KrScreenPixelScales(bool all_displays, uint32_t &r_count, double *&r_scales);

// Folds upper-case letters to lower case, for 8-bit codes and for character
// codes marked with 0x1000000; other codes are unchanged.
uint32_t KrKeysymFoldCase(uint32_t key_code);

// The extensions' run-loop actions, on the engine's display.
bool KrEngineAddRunloopAction(KrRunloopCallback callback, void *context, KrRunloopAction *&r_action);
void KrEngineRemoveRunloopAction(KrRunloopAction *action);
