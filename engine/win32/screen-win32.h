// The Windows screen: the engine's display over user32 and gdi32. It owns
// the window classes, the hidden window that wakes the event wait, the
// stacks' windows, the cursors and the pointer, and the wait itself. A
// stack's window is its HWND.
#pragma once

#include <windows.h>

#include "engine/objects/list-node.h"
#include "engine/runtime/cursor.h"
#include "engine/runtime/display.h"
#include "engine/win32/backdrop-win32.h"

class KrImage;

class KrWin32Screen : public KrScreen {
 public:
  KrWin32Screen();
  ~KrWin32Screen() override;

  // Screen, displays and services:
  bool hasFeature(uint32_t feature) override;
  // Registers the window classes and makes the hidden window
  // and the memory contexts, then reads the system's settings; false when
  // a class cannot be registered, as when the screen is open already.
  bool open() override;
  bool close() override;
  bool getScreenName(__KrName *&r_name) override;
  uint16_t getWidthMM() override;
  uint16_t getHeightMM() override;
  uint16_t getVisualClass() override { return 5; }
  uint16_t getDepth() override { return 32; }
  bool platformHasDisplays() override { return true; }
  uint16_t platformGetWidth() override;
  uint16_t platformGetHeight() override;
  bool platformGetDisplays(bool working_area, KrDisplayInfo *&r_displays, uint32_t &r_count) override;
  void platformBoundRect(KrRectangle &x_rectangle, bool title_bar, uint32_t mode, bool resizable) override;
  bool platformCanSetPixelScale() override;
  bool platformCanChangePixelScaling() override;
  KrPoint logicalToScreenPoint(KrPoint point) override;
  KrPoint screenToLogicalPoint(KrPoint point) override;
  KrRectangle logicalToScreenRect(KrRectangle rectangle) override;
  KrRectangle screenToLogicalRect(KrRectangle rectangle) override;
  void beep() override;
  uint32_t getBeepProperty(uint32_t property) override;
  void setBeepProperty(uint32_t property, uint32_t value) override;
  bool getScreenVendor(__KrName *&r_vendor) override;
  bool listPrinters(__KrString *&r_printers) override;
  KrPrinter *createPrinter() override;
  bool loadFont(__KrString *path, bool globally) override;
  bool unloadFont(__KrString *path, bool globally) override;
  uint8_t getFontCharset(__KrString *font_name) override;
  // An environment of an installed scripting engine, named by its
  // programmatic identifier (script-environment-win32.cpp).
  KrScriptEnvironment *createScriptEnvironment(const char *language) override;

  // Colour transforms to the system's sRGB profile, which is open while the
  // screen is (none when the system has no such profile):
  KrColorTransform *createColorTransform(const KrColorTransformDescription &description) override;
  bool transformImageColors(KrColorTransform *transform, KrImageBitmap *bitmap) override;
  void freeColorTransform(KrColorTransform *transform) override;

 private:
  void openColorProfile();
  void closeColorProfile();
  HANDLE m_color_profile = nullptr;

 public:
  // The hidden window "Krdummy", which other threads wake the wait through;
  // it exists while the screen is open.
  HWND getHiddenWindow() const { return m_hidden_window; }
  // The backdrop window behind the stacks while a backdrop is shown, else
  // null.
  HWND getBackdropWindow() const { return m_backdrop_window; }
  void setBackdropWindow(HWND window) { m_backdrop_window = window; }
  // Runs the system's drag loop over the drag board's contents with the
  // allowed actions, the drag image (null for none) and the pointer's
  // offset in it; the action the drop took, none when it found no taker.
  uint32_t dragDrop(uint32_t allowed_actions, KrImage *image, int16_t x, int16_t y);
  // Memory contexts compatible with the screen: the first holds bitmaps and
  // fonts being read from, the second is the target of copies.
  HDC getMemoryContext() const { return m_memory_context; }
  HDC getCopyContext() const { return m_copy_context; }
  uint32_t getSystemDpiX() const { return m_dpi_x; }
  uint32_t getSystemDpiY() const { return m_dpi_y; }
  const NONCLIENTMETRICSW &getNonClientMetrics() const { return m_non_client_metrics; }
  // The input language's settings, read at open and again when the
  // keyboard's language changes.
  void readInputLanguage();
  uint32_t getAnsiCodePage() const { return m_ansi_code_page; }
  uint32_t getKeyboardCodePage() const { return m_keyboard_code_page; }
  HKL getKeyboardLayout() const { return m_keyboard_layout; }

 protected:
  friend void KrWin32ScreenRefreshMetrics(KrWin32Screen &screen);
  HDC m_memory_context = nullptr;
  HDC m_copy_context = nullptr;
  uint16_t m_beep_pitch = 440;
  uint16_t m_beep_duration = 100;
  HWND m_hidden_window = nullptr;
  HWND m_backdrop_window = nullptr;
  uint32_t m_dpi_x = 96;
  uint32_t m_dpi_y = 96;
  NONCLIENTMETRICSW m_non_client_metrics = {};
  uint16_t m_open_count = 0;
  uint32_t m_ansi_code_page = 0;
  uint32_t m_keyboard_code_page = 0;
  HKL m_keyboard_layout = nullptr;

 public:
  // Snapshot, backdrop, task bar and status icon:
  KrImageBitmap *snapshot(KrRectangle &x_rectangle, uint32_t window_id, __KrString *display,
                          const KrPoint *size) override;
  // The script's backdrop is the soft one; the engine's, the hard one, may
  // also show an image.
  void configureBackdrop(const KrColor &color, KrPattern *pattern) override;
  void enableBackdrop() override;
  void disableBackdrop() override;
  void configureBackdrop(const KrColor &color, KrPattern *pattern, KrImage *image);
  void enableBackdrop(bool hard);
  void disableBackdrop(bool hard);
  // A backdrop is asked for and its window exists.
  bool isBackdropShown() const;
  KrWin32Backdrop &getBackdrop() { return m_backdrop; }
  void hideTaskBar() override;
  void showTaskBar() override;
  bool isTaskBarHidden() const { return m_task_bar_hidden; }
  void setTaskBarHidden(bool hidden) { m_task_bar_hidden = hidden; }
  // An icon id of no image removes the icon.
  void configureStatusIcon(uint32_t icon, __KrString *menu, __KrString *tooltip) override;
  // The status icon's popup menu, null for none.
  HMENU getStatusIconMenu() const { return m_status_icon_menu; }

 private:
  // The backdrop window, the pattern and the image go.
  void closeBackdrop();
  KrWin32Backdrop m_backdrop;
  bool m_task_bar_hidden = false;
  HMENU m_status_icon_menu = nullptr;

 public:
  // Cursors, pointer and keyboard:
  void resetCursors() override;
  // Frees the standard cursors, as the screen's close does.
  void freeStandardCursors();
  void setCursor(KrWindow window, KrCursor *cursor) override;
  KrCursor *createCursor(const KrImageBitmap *bitmap, int32_t hot_x, int32_t hot_y) override;
  void freeCursor(KrCursor *cursor) override;
  void grabPointer(KrWindow window = nullptr) override;
  void ungrabPointer() override;
  void platformQueryMouse(int16_t &r_x, int16_t &r_y) override;
  void platformSetMouse(int16_t x, int16_t y) override;
  KrObject *platformGetStackAtPoint(int16_t x, int16_t y) override;
  uint16_t queryModifiers() override;
  bool getMouseButtonState(uint16_t button) override;
  bool getKeysDown(__KrString *&r_list) override;
  bool readScreenPixel(int16_t x, int16_t y, KrColor &r_color) override;

  // Window procedure and event wait:
  bool wait(double seconds, bool dispatch, bool return_on_any_event) override;
  bool delayMessage(KrObject *target, __KrName *message, double due_time, KrParameter *parameters,
                    bool from_send = false) override;
  void processPaintEvents() override;
  bool checkAbortKey() override;
  bool getMouseClick(uint16_t button) override;
  void flushEvents(uint32_t kind) override;
  void clearIME(KrWindow window) override;
  bool isRepeatedClick() override;
  // Holds a message back for the next dispatching pump, with the modifier
  // state and the event time of now; a record that cannot be made drops it.
  void deferMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, uint32_t key_code);
  // The oldest message held back, now the caller's, or null.
  struct KrDeferredWindowMessage *takeDeferredMessage();
  struct KrDeferredWindowMessage *firstDeferredMessage() const { return m_deferred.first; }
  // Drops one record of the ring.
  void dropDeferredMessage(struct KrDeferredWindowMessage *record);
  // The queue's next message, removed from the system once: the one the
  // wait took to read its time, else one removed now; false for none.
  bool takeQueueMessage(MSG &r_message);
  bool hasTakenMessage() const { return m_have_taken; }
  // The triple click the window procedure saw at the last press.
  void setRepeatedClick(bool repeated) { m_repeated_click = repeated; }
  // The screen's lock around the pending messages, for the main thread's
  // reads and every thread's changes; its owner may take it again. Only
  // this process's threads take it, so it is a critical section: a kernel
  // mutex would cost two trips to the system on every pass of the wait.
  void lockPending() { EnterCriticalSection(&m_pending_lock.section); }
  void unlockPending() { LeaveCriticalSection(&m_pending_lock.section); }

 private:
  // The ring owns its records from construction to destruction.
  struct DeferredRing {
    DeferredRing() = default;
    DeferredRing(const DeferredRing &) = delete;
    DeferredRing &operator=(const DeferredRing &) = delete;
    ~DeferredRing();
    struct KrDeferredWindowMessage *first = nullptr;
  };
  struct PendingLock {
    PendingLock() { InitializeCriticalSection(&section); }
    PendingLock(const PendingLock &) = delete;
    PendingLock &operator=(const PendingLock &) = delete;
    ~PendingLock() { DeleteCriticalSection(&section); }
    CRITICAL_SECTION section;
  };
  // A message time (the tick count) in engine seconds, re-basing when the
  // message is older than the base, as after the counter wrapped.
  double messageSeconds(uint32_t tick, double now);
  DeferredRing m_deferred;
  PendingLock m_pending_lock;
  bool m_repeated_click = false;
  // The GetTickCount value at the last re-basing and the engine time then,
  // by which message times become engine seconds.
  uint32_t m_tick_base = 0xFFFFFFFF;
  double m_tick_base_time = 0.0;
  // The message the wait removed to see whether input or a pending message
  // comes first; it stays the queue's front until a pump takes it.
  MSG m_taken = {};
  bool m_have_taken = false;

 public:
  // Stack windows:
  bool createWindow(KrObject *stack, KrRectangle rectangle, bool popup, KrWindow &r_window) override;
  void syncWindow(KrWindow window, KrObject *stack) override;
  void releaseWindowRegistrations(KrWindow window) override;
  void setWindowRect(KrWindow window, KrRectangle rectangle) override;
  bool getWindowGeometry(KrWindow window, KrRectangle &r_rectangle) override;
  void openWindow(KrWindow window, bool no_activate) override;
  void closeWindow(KrWindow window) override;
  void destroyWindow(KrWindow window) override;
  void raiseWindow(KrWindow window) override;
  void iconifyWindow(KrWindow window) override;
  void uniconifyWindow(KrWindow window) override;
  void setWindowTitle(KrWindow window, __KrString *title) override;
  void flush() override;
  void setInputFocus(KrWindow window) override;
  uint32_t windowToId(KrWindow window) override;
  bool idToWindow(uint32_t id, KrWindow &r_window) override;
  bool getNativeWindowHandle(KrWindow window, void *&r_handle) override;
  uint32_t getRootWindow() override;
  void enableWindow(KrWindow window, bool enable) override;
  void windowClosed(KrWindow window, bool modal) override;
  void activateWindow(KrWindow window) override;
  void invalidateWindowRegion(KrWindow window, const KrGRegion *region) override;
  // The opacity as alpha, 0 to 255.
  void setWindowOpacity(KrWindow window, uint8_t opacity) override;
  void copyArea(KrWindow source, KrWindow destination, int16_t source_x, int16_t source_y, uint16_t width,
                uint16_t height, int16_t destination_x, int16_t destination_y, uint32_t ink) override;
  void setCopyAreaInvalidates(bool invalidates) override;
  // The system region of the mask's pixels whose alpha is not 0, or null
  // for no mask or when it cannot be made; the caller owns it.
  virtual HRGN setWindowShape(KrWindow window, const struct KrWin32ShapeMask *mask);
  // The window of the program the engine is embedded in, asked for when
  // the first stack window shows: it is disabled while stack windows it
  // owns are shown. A program that embeds nothing gives none (null).
  using HostWindowProvider = HWND (*)();
  void setHostWindowProvider(HostWindowProvider provider) { m_host_window_provider = provider; }

 private:
  bool m_copy_area_invalidates = false;
  HostWindowProvider m_host_window_provider = nullptr;
  HWND m_host_window = nullptr;
  uint32_t m_host_disabled_count = 0;
};

// The procedure of the screen's window classes: every message of the
// program's windows enters the engine here.
LRESULT CALLBACK KrWin32ScreenWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The screen the engine's open makes when it has a user interface.
KrScreen *KrScreenCreatePlatform();

// Screen, displays and services:
// The area stack windows are kept in is the engine's windowboundingrect
// setting, which the screen's open takes from the main display.
inline KrRectangle &KrMainWorkArea = KrWindowBoundingRect;

// Reads the system DPI (96 by 96 without a screen context) and the
// non-client metrics (all zero when they cannot be read).
void KrWin32ScreenRefreshMetrics(KrWin32Screen &screen);
// The larger system DPI over 96 while pixel scaling is on, else 1.
double KrWin32UIScale(const KrWin32Screen &screen);
// The monitor's effective DPI over 96 where the system can say, else the
// system DPI's; always true.
bool KrWin32MonitorScale(const KrWin32Screen &screen, HMONITOR monitor, float &r_scale);

// The process declares itself DPI aware when the build wants it and uses
// pixel scaling; scaling is in force when the system says the process is
// aware. The platform's own scale is always 1 and cannot be changed.
void KrWin32PixelScalingInitialize();
bool KrWin32PixelScalingIsEnabled();
double KrWin32PixelScalingGetScale();
bool KrWin32PixelScalingCanChange();
bool KrWin32PixelScalingCanSetScale();
// Sets KrUsePixelScaling and KrPixelScale from the above, at the screen's
// open.
void KrPixelScalingInitialize();

// KrPixelScale over the platform's own UI scale.
double KrPixelScaleRelative();

// The sound recorder and its choosers: this platform records nothing. A
// recording, its loudness, formats and compression types leave "not
// supported" as the result and answer nothing; stopping, pausing and
// resuming do nothing; the input, the effect chosen and the settings
// chooser are empty, and the media version is "0.0".
class KrExecContext;
void KrPlatformStartRecording(KrExecContext &context, __KrString *path);
void KrPlatformStopRecording();
void KrPlatformPauseRecording();
void KrPlatformResumeRecording();
void KrPlatformGetRecordLoudness(KrExecContext &context, int32_t &r_loudness);
void KrPlatformListRecordFormats(KrExecContext &context, __KrString *&r_formats);
bool KrPlatformListRecordCompressionTypes(KrExecContext &context, __KrString *&r_types);
void KrPlatformGetRecordInput(__KrString *&r_input);
bool KrPlatformAnswerEffect(__KrString *&r_effect);
void KrPlatformAnswerRecord();
const char *KrPlatformMediaVersion();

// Draws into a device context of 32-bit pixels.
using KrWin32DrawCallback = void (*)(HDC context, void *callback_context);
// A new image bitmap of what the callback draws, with the alpha GDI cannot
// give worked out from a drawing on black and one on white: 255 where both
// agree, the colour premultiplied by it.
bool KrWin32RenderWithAlpha(uint32_t width, uint32_t height, KrWin32DrawCallback draw, void *callback_context,
                            KrImageBitmap *&r_bitmap);
// A 32-bit DIB section of the image's pixels and, when it has transparency
// and r_mask is given, a 1-bit mask set where it is opaque (null without
// transparency). Translucent images are composited over white, opaque.
bool KrWin32BitmapFromImage(HDC context, const KrImageBitmap *image, HBITMAP &r_bitmap, HBITMAP *r_mask);
// The same for a graphics-library image, whose pixels are premultiplied.
struct KrGImage;
bool KrWin32BitmapFromGImage(HDC context, KrGImage *image, HBITMAP &r_bitmap, HBITMAP *r_mask);

// Cursors, pointer and keyboard:
// The Windows cursor record: no cursor, a system cursor by its resource id,
// or an icon cursor made from an image, which the record owns.
enum : uint32_t {
  kKrWin32CursorNone = 0,
  kKrWin32CursorSystem = 1,
  kKrWin32CursorIcon = 2,
};
struct KrWin32Cursor : KrCursor {
  KrWin32Cursor(uint32_t cursor_kind, uintptr_t cursor_value);
  uint32_t kind;
  // The resource id or the HICON.
  uintptr_t value;
};

// An icon, or a cursor with the hot spot, of the bitmap drawn scaled to the
// size, its alpha the shape; false, with nothing left made, on failure.
bool KrWin32IconFromImage(const KrImageBitmap *bitmap, uint32_t width, uint32_t height, bool is_cursor, int32_t hot_x,
                          int32_t hot_y, HICON &r_icon);

// Window procedure and event wait:

// A window message held back by the window procedure while its pump did not
// dispatch, replayed later with the modifier state it had.
struct KrDeferredWindowMessage : KrListNode {
  HWND window;
  uint32_t message;
  uint64_t wparam;
  uint64_t lparam;
  uint16_t modifiers;
  uint32_t time;
  uint32_t key_code;
};

// The engine's display as the Windows screen; null while it is another.
KrWin32Screen *KrWin32ScreenCurrent();

// One message of the Windows pump: the oldest held-back message when
// dispatching, else one from the queue, waiting up to the timeout for one
// or for the notification queue's wake event. Answers whether the engine
// acted on it, with the abort and consumed flags of its delivery.
bool KrWin32ScreenPump(double timeout, bool dispatch, bool return_on_any_event, bool &r_abort, bool &r_consumed);

// The security library's intake of window messages as randomness, which a
// build flavour may enable; the program installs it, with
// KrSecurityNoEventEntropy where no flavour feeds it.
extern KrHook<void(uint32_t message, uint64_t wparam, uint64_t lparam)> KrSecurityAddEventEntropy;
void KrSecurityNoEventEntropy(uint32_t message, uint64_t wparam, uint64_t lparam);

// The system's settings or displays changed: the screen reads its metrics
// and displays again; with recompute_fonts every object's fonts are worked
// out again, and when announcing a change of the displays the default
// stack's current card hears "desktopChanged".
void KrWin32ScreenSettingsChanged(bool announce, bool recompute_fonts);

// The status icon's callback (WM_USER + 1) with the mouse message it
// reports: the default stack's current card hears "statusIconClick" or
// "statusIconDoubleClick" with the button (1 left, 2 right, 3 middle or a
// balloon click); the release after a double click is no click.
void KrWin32ScreenStatusIconEvent(HWND window, UINT notification);
// The application was activated or deactivated: with the hideBackdrop
// setting, the backdrop shows only while the application is active.
void KrWin32ScreenShowBackdropOnActivate(bool deactivating);

// The pointer-leave check's one-shot timer: runs on the timer's thread and
// only posts WM_APP to the hidden window it is given as its user data.
void CALLBACK KrWin32LeaveTimerCallback(UINT timer, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
// Stops that timer when it runs, as the screen's close does.
void KrWin32LeaveTimerStop();


// Stack windows:
// A window shape as 32-bit pixels, alpha in the fourth byte of each.
struct KrWin32ShapeMask {
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  const uint8_t *pixels;
};
// The size limits of a stack window, answered to WM_GETMINMAXINFO.
void KrWin32StackGetMinMaxInfo(HWND window, MINMAXINFO &x_info);
// A stack window's change of place in the z-order (WM_WINDOWPOSCHANGING):
// the stack windows keep the order of the open-stack list, palettes and
// dialogs in front of the documents.
void KrWin32ScreenRestack(HWND window, WINDOWPOS &x_position);
// The visual effects' updates of stack windows drawn on the windows.
struct KrStackWindowUpdateHooks;
KrStackWindowUpdateHooks KrWin32StackWindowUpdateHooks();

