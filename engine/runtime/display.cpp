// The display base class: its state, the neutral answers a display without
// windows gives to every platform question, and key-code case folding.
#include "engine/runtime/display.h"

#include <new>

#include "engine/runtime/cursor.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/notify.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/unicode.h"

KrServicePointer<KrObjectServices> KrTheObjectServices;
KR_WIRING_SLOT(KrTheObjectServices);
KrRectangle KrWindowBoundingRect = {0, 0, 0, 0};

// Fills in only the object's own colours and leaves the engine-wide colours and the notification
// queue alone, so such a screen can come and go beside another without disturbing them.
KrScreen::KrScreen(KeepEngineState)
    : white{0xFFFF, 0xFFFF, 0xFFFF},
      black{0, 0, 0},
      gray{0x8080, 0x8080, 0x8080},
      background{0xC0C0, 0xC0C0, 0xC0C0},
      m_owns_notify(false) {}

// Builds the object through the other constructor, then takes charge of the engine state: it
// starts the notification queue and resets the drawing colours. The flag set here makes the
// destructor shut the queue down.
KrScreen::KrScreen() : KrScreen(KeepEngineState{}) {
  m_owns_notify = true;
  KrNotifyInitialize();
  KrPenColor = black;
  KrBrushColor = white;
  KrSelectionHandleColor = black;
  KrAccentColor = {0, 0, 0x8080};
  KrHiliteColor = {0, 0, 0x8080};
}

KrScreen::~KrScreen() {
  // Only the screen that started the queue ends it; otherwise destroying a screen made with
  // KeepEngineState would stop a queue still in use.
  if (m_owns_notify) KrNotifyFinalize();
  while (m_pending_count > 0) removePendingMessage(m_pending_count - 1);
  KrMemoryDeleteArray(m_pending);
  while (m_moves != nullptr) {
    KrMove *move = m_moves;
    // The link is read before the move is freed; the runloop actions below are unlinked in the
    // same way.
    m_moves = move->next;
    freeMove(move);
  }
  while (m_runloop_actions != nullptr) {
    KrRunloopAction *action = m_runloop_actions;
    m_runloop_actions = action->next;
    KrMemoryDelete(action);
  }
  KrValueRelease(m_beep_sound);
  clearDisplays();
}

// Accepts "internal" and "system" in any case and stores the spelling of the table, so "System"
// reads back as "system". False means either an unknown name or a failed allocation.
bool KrScreen::setBeepSound(__KrString *sound) {
  static const char *const kSounds[] = {"internal", "system"};
  for (const char *name : kSounds) {
    if (!KrStringIsEqualToCString(sound, name, kKrStringOptionCompareCaseless)) continue;
    __KrString *stored;
    if (!KrStringCreateWithCString(name, stored)) return false;
    // The old sound is released only after the new string exists, so a failed allocation keeps the
    // previous choice.
    KrValueRelease(m_beep_sound);
    m_beep_sound = stored;
    return true;
  }
  return false;
}

bool KrScreen::getBeepSound(__KrString *&r_sound) {
  // A null field means that no sound has been chosen and reads as "system". Either way the caller
  // receives a reference of its own to release.
  if (m_beep_sound == nullptr) return KrStringCreateWithCString("system", r_sound);
  r_sound = KrValueRetain(m_beep_sound);
  return true;
}

bool KrScreen::hasFeature(uint32_t feature) { return false; }
bool KrScreen::open() { return true; }
bool KrScreen::close() { return true; }

bool KrScreen::getScreenName(__KrName *&r_name) {
  // The shared empty name is retained because the caller releases what it gets, just as it would a
  // name made for it.
  r_name = KrValueRetain(kKrEmptyName);
  return true;
}

void KrScreen::resetCursors() {}
void KrScreen::grabPointer(KrWindow window) {}
void KrScreen::ungrabPointer() {}
uint16_t KrScreen::getWidthMM() { return 1; }
uint16_t KrScreen::getHeightMM() { return 1; }
// The engine draws polygons itself; it keeps them to the platform's limit.
uint16_t KrScreen::getMaxPoints() { return 3500; }
uint16_t KrScreen::getVisualClass() { return 1; }
uint16_t KrScreen::getDepth() { return 0; }
// Together with the failing platformGetDisplays this keeps the display list empty: getMaxScale
// then answers 1.0 and getNearestDisplay null. A screen that overrides this to answer true lets
// getDisplays reuse its cached list.
bool KrScreen::platformHasDisplays() { return false; }
uint16_t KrScreen::platformGetWidth() { return 1; }
uint16_t KrScreen::platformGetHeight() { return 1; }
// Leaves both results unset, so a caller may read them only after true.
bool KrScreen::platformGetDisplays(bool working_area, KrDisplayInfo *&r_displays, uint32_t &r_count) { return false; }

void KrScreen::platformQueryMouse(int16_t &r_x, int16_t &r_y) {
  r_x = 0;
  r_y = 0;
}

void KrScreen::platformSetMouse(int16_t x, int16_t y) {}
bool KrScreen::getNativeDisplay(void *&r_display) { return false; }
bool KrScreen::isFullScreenOnly() { return false; }
// Full screen covers the display's whole viewport unless a platform screen says otherwise.
KrDisplayArea KrScreen::getFullScreenRect(const KrDisplayInfo &display) { return display.viewport; }
void KrScreen::setCursor(KrWindow window, KrCursor *cursor) {}
void KrScreen::invalidateWindowRegion(KrWindow window, const KrGRegion *region) {}
void KrScreen::openWindow(KrWindow window, bool popup) {}
void KrScreen::closeWindow(KrWindow window) {}
void KrScreen::destroyWindow(KrWindow window) {}
void KrScreen::raiseWindow(KrWindow window) {}
void KrScreen::iconifyWindow(KrWindow window) {}
void KrScreen::uniconifyWindow(KrWindow window) {}
void KrScreen::setWindowTitle(KrWindow window, __KrString *title) {}
void KrScreen::flush() {}
void KrScreen::beep() {}
void KrScreen::setInputFocus(KrWindow window) {}
// Every window shares the id 1, so ids cannot tell windows apart on this display.
uint32_t KrScreen::windowToId(KrWindow window) { return 1; }

bool KrScreen::idToWindow(uint32_t id, KrWindow &r_window) {
  // A non-null token that matches the id from windowToId, whatever id was passed. It points at no
  // object and must never be dereferenced.
  r_window = reinterpret_cast<KrWindow>(uintptr_t(1));
  return true;
}

bool KrScreen::getNativeWindowHandle(KrWindow window, void *&r_handle) { return false; }
uint32_t KrScreen::getBeepProperty(uint32_t property) { return 0; }
void KrScreen::setBeepProperty(uint32_t property, uint32_t value) {}

bool KrScreen::getScreenVendor(__KrName *&r_vendor) {
  r_vendor = KrValueRetain(kKrEmptyName);
  return true;
}

uint16_t KrScreen::getImageDepth() { return 32; }
uint32_t KrScreen::getRootWindow() { return 1; }
void KrScreen::configureBackdrop(const KrColor &color, KrPattern *pattern) {}
void KrScreen::enableBackdrop() {}
void KrScreen::disableBackdrop() {}
void KrScreen::hideMenuBar() {}
void KrScreen::hideTaskBar() {}
void KrScreen::showMenuBar() {}
void KrScreen::showTaskBar() {}
void KrScreen::processPaintEvents() {}
bool KrScreen::checkAbortKey() { return false; }
void KrScreen::activateWindow(KrWindow window) {}
bool KrScreen::createWindow(KrObject *stack, KrRectangle rectangle, bool popup, KrWindow &r_window) {
  // The handle is cleared as well, so a caller that looks at it after the failure finds null.
  r_window = nullptr;
  return false;
}
void KrScreen::syncWindow(KrWindow window, KrObject *stack) {}
void KrScreen::releaseWindowRegistrations(KrWindow window) {}
void KrScreen::setWindowRect(KrWindow window, KrRectangle rectangle) {}
bool KrScreen::getWindowGeometry(KrWindow window, KrRectangle &r_rectangle) { return false; }
void KrScreen::platformBoundRect(KrRectangle &x_rectangle, bool title_bar, uint32_t mode, bool resizable) {}
void KrScreen::setWindowOpacity(KrWindow window, uint8_t opacity) {}
void KrScreen::enableWindow(KrWindow window, bool enable) {}
void KrScreen::windowClosed(KrWindow window, bool modal) {}
// Without a keyboard to ask, modifiers exist only while input is being simulated; at other times a
// leftover KrModifierState is ignored.
uint16_t KrScreen::queryModifiers() { return m_simulating_input ? KrModifierState : 0; }
bool KrScreen::getMouseButtonState(uint16_t button) { return false; }
bool KrScreen::getMouseClick(uint16_t button) { return false; }
// Goes through the notification queue, which the plain wait serves on each of its passes.
void KrScreen::pingWait() { KrNotifyWake(); }
void KrScreen::flushEvents(uint32_t kind) {}
void KrScreen::clearIME(KrWindow window) {}
void KrScreen::placeIMEComposition(KrWindow window, int16_t x, int16_t y) {}
void KrScreen::setApplicationIcon(uint32_t icon) {}
void KrScreen::setIconMenu(__KrString *menu) {}
void KrScreen::configureStatusIcon(uint32_t icon, __KrString *menu, __KrString *tooltip) {}
void KrScreen::enactRaiseWindows() {}

bool KrScreen::listPrinters(__KrString *&r_printers) {
  r_printers = KrValueRetain(kKrEmptyString);
  return true;
}

KrHook<KrPrinter *()> KrThePlatformPrinterCreate;
KR_WIRING_SLOT(KrThePlatformPrinterCreate);

// Has the signature of the printer hook, so it can be wired there where no printing exists;
// createPrinter then answers null.
KrPrinter *KrPrinterCreateNone() { return nullptr; }

KrHook<KrScreen *()> KrThePlatformScreenCreate;
KR_WIRING_SLOT(KrThePlatformScreenCreate);

// Exhausted memory gives null instead of an exception, so the result needs a test before use.
KrScreen *KrScreenCreatePlain() { return new (std::nothrow) KrScreen; }

// The flag is inverted on the way: no_dispatch true keeps events from being dispatched. Events do
// not end this wait early, only the deadline or quitting does, and true means the engine is
// quitting. Zero seconds still runs one pass.
bool KrScreenWaitFor(double seconds, bool no_dispatch) { return KrTheScreen->wait(seconds, !no_dispatch, false); }
void KrScreenPingWait() { KrTheScreen->pingWait(); }

void KrPixelScaleSet(double scale) {
  // Ignored while scaling is off, so the 1.0 that KrUsePixelScalingSet stores when switching off
  // stays in force.
  if (KrUsePixelScaling != 0) KrPixelScale = scale;
}
double KrPixelScaleGet() { return KrPixelScale; }

void KrUsePixelScalingSet(bool on) {
  // Where the platform cannot change scaling, the request is dropped without an error; callers
  // learn the outcome from KrUsePixelScalingGet.
  if (!KrTheScreen->platformCanChangePixelScaling()) return;
  KrUsePixelScaling = on ? 1 : 0;
  // Switching on adopts the largest scale of all displays: with displays at 1.0 and 2.0 it becomes
  // 2.0. Any scale set earlier is overwritten.
  KrPixelScale = on ? KrTheScreen->getMaxScale() : 1.0;
}
bool KrUsePixelScalingGet() { return KrUsePixelScaling != 0; }

// Gives the scales of all displays or only the first one's, in a new array that the caller
// releases with KrMemoryDeleteArray.
bool KrScreenPixelScales(bool all_displays, uint32_t &r_count, double *&r_scales) {
  const KrDisplayInfo *displays = nullptr;
  uint32_t count = 0;
  KrTheScreen->getDisplays(false, displays, count);
  const uint32_t wanted = all_displays ? count : 1;
  // Cleared before anything can fail, so a failed allocation leaves a count of 0 and a null array.
  r_count = 0;
  r_scales = nullptr;
  // Reached only when all displays are asked for and there are none: that is a success with an
  // empty result.
  if (wanted == 0) return true;
  double *scales;
  if (!KrMemoryNewArray(wanted, scales)) return false;
  // When a single scale is wanted but no display is known, index 0 is not below the count of 0 and
  // the entry becomes 1.0.
  for (uint32_t index = 0; index < wanted; ++index) scales[index] = index < count ? displays[index].pixel_scale : 1.0;
  r_count = wanted;
  r_scales = scales;
  return true;
}

KrPrinter *KrScreen::createPrinter() { return KrThePlatformPrinterCreate(); }
KrScriptEnvironment *KrScreen::createScriptEnvironment(const char *language) { return nullptr; }
bool KrScreen::loadFont(__KrString *path, bool globally) { return false; }
bool KrScreen::unloadFont(__KrString *path, bool globally) { return false; }
void KrScreen::activateTextInput(KrObject *stack, uint32_t control_id) {}
void KrScreen::deactivateTextInput(KrObject *stack, uint32_t control_id) {}
bool KrScreen::pickColor(KrWindow window, int16_t x, int16_t y, KrColor &r_color) {
  KrRectangle frame;
  // The point is relative to the window, so its frame is needed to place it on the screen: (10, 5)
  // in a window at (200, 100) reads the pixel at (210, 105). The plain display knows no geometry
  // and always stops here.
  if (!getWindowGeometry(window, frame)) return false;
  return readScreenPixel(int16_t(frame.x + x), int16_t(frame.y + y), r_color);
}
KrImageBitmap *KrScreen::snapshot(KrRectangle &, uint32_t, __KrString *, const KrPoint *) { return nullptr; }
uint32_t KrScreen::getSystemAppearance() { return 0; }
bool KrScreen::platformCanSetPixelScale() { return false; }
// This answer makes KrUsePixelScalingSet do nothing on the plain display.
bool KrScreen::platformCanChangePixelScaling() { return false; }

// The Windows screen's operations by area. Screen, displays and services:
KrPoint KrScreen::logicalToScreenPoint(KrPoint point) { return point; }
// Logical and screen coordinates are the same here, so all four conversions return their argument.
// A screen that scales must override them together, or points and rectangles would disagree.
KrPoint KrScreen::screenToLogicalPoint(KrPoint point) { return point; }
KrRectangle KrScreen::logicalToScreenRect(KrRectangle rectangle) { return rectangle; }
KrRectangle KrScreen::screenToLogicalRect(KrRectangle rectangle) { return rectangle; }
uint8_t KrScreen::getFontCharset(__KrString *font_name) { return 0; }

// Cursors, pointer and keyboard:
uint32_t KrCursorSize = 32;
bool KrColorCursors = false;
bool KrOldCursors = false;
bool KrAlphaCursors = false;

// No cursor is ever made here, which is why freeCursor has nothing to release.
KrCursor *KrScreen::createCursor(const KrImageBitmap *bitmap, int32_t hot_x, int32_t hot_y) { return nullptr; }
void KrScreen::freeCursor(KrCursor *cursor) {}
KrObject *KrScreen::platformGetStackAtPoint(int16_t x, int16_t y) { return nullptr; }

// Window procedure and event wait:
bool KrScreen::isRepeatedClick() { return false; }

// Stack windows:
void KrScreen::copyArea(KrWindow, KrWindow, int16_t, int16_t, uint16_t, uint16_t, int16_t, int16_t, uint32_t) {}
void KrScreen::setCopyAreaInvalidates(bool) {}

// Colour transforms: the plain display makes none.
KrColorTransform *KrScreen::createColorTransform(const KrColorTransformDescription &) { return nullptr; }
// No transform can exist here, so the image is left as it is and the caller is told so.
bool KrScreen::transformImageColors(KrColorTransform *, KrImageBitmap *) { return false; }
void KrScreen::freeColorTransform(KrColorTransform *) {}

// Maps the key code of an uppercase letter to that of its lowercase form, so that both compare
// equal; all other codes come back unchanged.
uint32_t KrKeysymFoldCase(uint32_t key_code) {
  constexpr uint32_t kCharacterMark = 0x1000000;
  // Codes below 0x100 are read as code points directly, and those from 0x1000000 to 0x1FFFFFF as a
  // mark plus a code point. Codes in between are not characters to this function and must not
  // reach the Unicode lookup.
  if (key_code < 0x100 || (key_code >= kCharacterMark && key_code <= 0x1FFFFFF)) {
    uint32_t mark = key_code & kCharacterMark;
    uint32_t codepoint = key_code - mark;
    if (KrUnicodeIsUppercase(codepoint)) {
      // The mark, 0 for plain codes, is put back so the result keeps its form: 0x41 becomes 0x61,
      // and 0x1000410 becomes 0x1000430.
      return mark + uint32_t(KrUnicodeGetCodepointProperty(codepoint, kKrUnicodePropertySimpleLowercaseMapping));
    }
  }
  return key_code;
}
