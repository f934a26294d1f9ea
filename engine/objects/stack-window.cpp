// A stack shown in its window and hidden again: the opening in a mode with
// its placement, messages and modal wait, the close sequence, the title,
// geometry reports from the platform, iconifying, re-creating the window,
// taking over another stack's window and the updates the screen applies.
// The platform window itself is the screen's.

#include <new>

#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/script/error-list.h"
#include "foundation/string.h"

namespace {

// The execution error a modal wait ends with when the user interrupts it.
constexpr uint16_t kExecErrorModalWaitAborted = 624;
// How long each turn of a modal wait sleeps at most, in seconds.
constexpr double kModalWaitSeconds = 10.0;
// Menus keep this far from the edges of their display.
constexpr int32_t kMenuMargin = 8;
// Drawers stand this far beside their owner, or this far above or below.
constexpr int32_t kDrawerSideOffset = 18;
constexpr int32_t kDrawerEndOffset = 25;
// The object flags a stack takes with another stack's window: style,
// visible, alwaysBuffer, cantModify, decorations present, resizable.
constexpr uint32_t kWindowObjectFlags = 0x1248807;
// Consulted in openWindow when the stack has its decorations flag set; without that flag a title
// bar is assumed.
constexpr uint32_t kDecorationTitle = 0x1;

// Horizontal and vertical alignment codes.
enum : uint32_t {
  // The across codes (1 to 5) and down codes (6 to 10) do not overlap, and AlignTo has a separate
  // switch for each axis. Drawers also receive some of these codes as their position, so
  // renumbering them changes which side a drawer opens on.
  kLeftOf = 1,
  kLeftEdges = 2,
  kCentredAcross = 3,
  kRightEdges = 4,
  kRightOf = 5,
  kAbove = 6,
  kTopEdges = 7,
  kCentredDown = 8,
  kBottomEdges = 9,
  kBelow = 10,
};

// Saturates instead of wrapping: 40000 becomes 32767, so a rectangle computed far off the screen
// stays on the side it was meant for.
int16_t Clamp16(int32_t value) { return int16_t(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value); }
// A negative size becomes 0; a plain cast would turn -1 into 65535.
uint16_t ClampSize(int32_t value) { return uint16_t(value < 0 ? 0 : value > UINT16_MAX ? UINT16_MAX : value); }

// Places the rectangle against the reference by the two codes.
void AlignTo(KrRectangle &x_rectangle, KrRectangle32 around, uint32_t across, uint32_t down) {
  // The sums are done in 32 bits and clamped at the end. A code that a switch does not know leaves
  // that axis where it was. Centring a width of 200 on a reference at x 100 with width 500 gives
  // 100 + (500 - 200) / 2 = 250.
  const int32_t width = x_rectangle.width;
  const int32_t height = x_rectangle.height;
  int32_t x = x_rectangle.x;
  int32_t y = x_rectangle.y;
  switch (across) {
    case kLeftOf: x = around.x - width; break;
    case kLeftEdges: x = around.x; break;
    case kCentredAcross: x = around.x + (around.width - width) / 2; break;
    case kRightEdges: x = around.x + around.width - width; break;
    case kRightOf: x = around.x + around.width; break;
  }
  switch (down) {
    case kAbove: y = around.y - height; break;
    case kTopEdges: y = around.y; break;
    case kCentredDown: y = around.y + (around.height - height) / 2; break;
    case kBottomEdges: y = around.y + around.height - height; break;
    case kBelow: y = around.y + around.height; break;
  }
  x_rectangle.x = Clamp16(x);
  x_rectangle.y = Clamp16(y);
}

// Widened so that callers can shift the reference or add its sides without leaving the 16-bit
// range.
KrRectangle32 Wide(KrRectangle rectangle) { return {rectangle.x, rectangle.y, rectangle.width, rectangle.height}; }

void LockScreen() {
  KrTheRedrawHooks.lock_screen();
}

void UnlockScreen() {
  KrTheRedrawHooks.unlock_screen();
}

bool ScreenLocked() { return KrTheStackHooks.is_screen_locked(); }

bool Failed(KrExecStatus status) { return status == kKrExecStatusError; }


KrDisplayArea AreaOf(KrRectangle rectangle) { return {rectangle.x, rectangle.y, rectangle.width, rectangle.height}; }

// The working area of the display nearest the rectangle; false without
// any display.
bool NearestWorkArea(KrRectangle rectangle, KrRectangle32 &r_area) {
  const KrDisplayInfo *display = KrTheScreen->getNearestDisplay(AreaOf(rectangle));
  // r_area is left unset here, so callers must test the result before they read it.
  if (display == nullptr) return false;
  r_area = {display->workarea.x, display->workarea.y, display->workarea.width, display->workarea.height};
  return true;
}

// A stored style s from 1 to 4 opens in mode s + 2, style 0 at the top level.
uint32_t ModeOfStyle(const KrStack &stack) {
  const uint32_t style = stack.getStyle();
  return style >= 1 && style <= 4 ? style + 2 : kKrStackModeTopLevel;
}

}  // namespace

// Opening.

KrExecStatus KrStack::openWindow(KrRectangle rectangle, uint32_t mode, KrStack *owner, uint32_t position,
                                 uint32_t alignment) {
  // Handlers run while a stack opens or closes and may ask to open it again. Such a nested call
  // returns at once with a normal status and changes nothing.
  if (getExtraFlag(kKrStackStateOpening | kKrStackStateClosing | kKrStackStateBeingDeleted))
    return kKrExecStatusNormal;
  // A stack waiting to be destroyed is wanted again, so it comes off that list before anything
  // else happens.
  KrStacksToDestroy.remove(this);
  // An open stack keeps the mode it is in, which leads to the raise-only path below; a closed one
  // takes the mode its style asks for.
  if (mode == kKrStackModeOwn) mode = isOpen() ? m_mode : ModeOfStyle(*this);
  if (mode == kKrStackModeTopLevel) {
    // Without a dispatcher, with editing disallowed or with cantModify set, the stack opens
    // locked. This is settled before the comparison with m_mode, so a change of editing state can
    // by itself make an open stack reopen in the other mode.
    const bool editable = !isCantModify() && KrTheDispatcher != nullptr && KrTheDispatcher->isEditingAllowed(false);
    if (!editable) mode = kKrStackModeTopLevelLocked;
  }
  const uint8_t saved_lock_messages = KrLockMessages;
  bool set_lock_messages = false;

  if (isOpen()) {
    // Same mode and no new owner: the window is kept and no open messages are sent. It is
    // uniconified, deferred while the screen is locked, or raised.
    if (mode == m_mode && owner == nullptr) {
      if (isIconic()) {
        KrTheScreen->uniconifyWindow(m_window);
        setIconic(false);
        KrOpenStacks.top(this);
      } else if (ScreenLocked()) {
        // applyDeferredWindowUpdate picks this flag up later and calls openWindow again, which
        // then reaches the raising branch if the screen is unlocked.
        setExtraFlag(true, kKrStackStateReshapePending);
        KrRedrawScheduleUpdate(this);
        KrOpenStacks.top(this);
      } else {
        KrOpenStacks.top(this);
        KrTheScreen->raiseWindow(m_window);
        // Focus goes to visible stacks in the modes before pulldown, palettes excepted, and not to
        // one that is already focused.
        if (mode < kKrStackModePulldown && mode != kKrStackModePalette && getFlag(kKrObjectFlagVisible) &&
            !getExtraFlag(kKrStackStateFocused | kKrStackStateOpening | kKrStackStateIconic | kKrStackStateClosing))
          KrModeFocusStackWindow(this, m_window);
      }
      if (getFlag(kKrStackFlagDynamicPaths)) KrMessagePathCard.set(shownCard());
      return kKrExecStatusNormal;
    }
    // Another mode or an owner: closed without a word, then opened afresh.
    KrLockMessages = 1;
    // Remembered so that finish puts the old value back only when this call changed it; otherwise
    // a handler's own change to the lock stands.
    set_lock_messages = true;
    close();
  }

  // An adopted window is kept whatever the mode, so just the mode changes and the block below is
  // skipped.
  if (getExtraFlag(kKrStackStateWindowAdopted)) m_mode = mode;
  // A window is created for the mode it serves, so a new mode or owner needs a new one. Emptying
  // the remembered title makes updateTitle send the title to the new window even when the text has
  // not changed.
  if ((mode != m_mode || owner != nullptr) && m_window != nullptr && !getExtraFlag(kKrStackStateWindowAdopted)) {
    KrTheScreen->releaseWindowRegistrations(m_window);
    detachNativeLayer();
    KrTheScreen->destroyWindow(m_window);
    m_window = nullptr;
    setWindowTitleText(kKrEmptyString);
  }
  m_window_position = position;
  m_window_alignment = alignment;
  m_mode = mode;
  // An owner passed in is stored; without one the existing owner is looked up, because drawers are
  // sized against it below.
  if (owner != nullptr)
    setOwner(owner);
  else
    owner = getOwner();

  // This must follow the assignment of m_mode, which decides whether the window is created as a
  // popup. A failure is not fatal here: the window calls further down test m_window first.
  if (m_window == nullptr) ensureWindow();

  // close() branches on the same flag, so the count goes down the way it went up.
  if ((m_stack_flags & kKrStackFlagsRealised) != 0)
    m_open_count += 1;
  else
    KrObject::open();

  // This changes m_rectangle; the window receives it later, through applyWindowRect.
  placeForMode(rectangle, mode, owner, position);

  // There is no template card to clone for a stack without cards yet: it
  // opens without one.
  if (shownCard() == nullptr) m_current_card.setObject(m_cards);

  LockScreen();
  if (m_window != nullptr) KrTheScreen->syncWindow(m_window, this);
  // A failure to join the list of open stacks is cleared, and the opening goes on.
  if (!KrOpenStacks.add(this)) KrErrorReset();
  // The handlers called from here on may delete the stack. After each batch of messages this
  // handle is tested before a member is touched.
  KrObjectHandleOf<KrStack> self(this);
  if (KrCard *card = shownCard()) card->open();
  resizeCurrentCard();

  KrHandlerState state{};
  KrHandlerStateSave(state);
  if (mode > kKrStackModeTopLevelLocked) KrHandlerStateReset(false);
  // Everything after this point may run handlers: the end restores what
  // the handlers may have changed.
  auto finish = [&](KrExecStatus status) {
    KrHandlerStateRestore(state);
    if (set_lock_messages) KrLockMessages = saved_lock_messages;
    return status;
  };

  // A stack whose place was set explicitly carries the moved flag and keeps that place; the others
  // are fitted to the platform's bounds.
  if (!getFlag(kKrStackFlagFormatForPrinting) && !getExtraFlag(kKrStackStateMoved)) {
    const bool title_bar = !getFlag(kKrStackFlagDecorations) || (m_decorations & kDecorationTitle) != 0;
    KrTheScreen->platformBoundRect(m_rectangle, title_bar, mode, getFlag(kKrStackFlagResizable));
  }

  // From here a handler that opens this stack again gets the early return at the top of this
  // method.
  setExtraFlag(true, kKrStackStateOpening);
  if (getFlag(kKrStackFlagDynamicPaths)) KrMessagePathCard.set(shownCard());

  // The pre-open messages go to the card current now; a handler that goes
  // to another card cuts them short.
  KrObjectHandleOf<KrCard> first(shownCard());
  bool failed = false;
  if (first.isValid()) {
    auto still = [&]() { return self.isValid() && first.isValid() && shownCard() == first.getObject(); };
    // A failure counts only while the same card is still current. If a handler goes to another
    // card and then fails, step returns false and ends the chain, but failed stays false and the
    // stack goes on opening with the new card.
    auto step = [&](bool ok) {
      if (!ok && still()) failed = true;
      return ok && still();
    };
    step(!Failed(first->message(KrNamePreOpenStack, nullptr, true, false, false))) &&
        step(first->sendOpenBackgrounds(true, nullptr)) &&
        step(!Failed(first->message(KrNamePreOpenCard, nullptr, true, false, false))) &&
        step(first->sendOpenControls(true));
  }
  if (!self.isValid()) return finish(kKrExecStatusError);
  // A failed pre-open handler still leaves the stack on the screen: its rectangle is applied and
  // its window opened, but the remaining open messages are not sent and the caller gets an error.
  if (failed) {
    applyWindowRect();
    setExtraFlag(false, kKrStackStateFocused | kKrStackStateOpening);
    updateControlLayers();
    UnlockScreen();
    if (m_window != nullptr) KrTheScreen->openWindow(m_window, m_mode > kKrStackModeSheet);
    return finish(kKrExecStatusError);
  }

  // Done after the pre-open handlers, since they may have resized the menu, and before the
  // rectangle goes to the window.
  placeMenu(rectangle, mode);

  KrCard *current = shownCard();
  setExtraFlag(true, kKrStackStateSyncingRect);
  applyWindowRect();
  setExtraFlag(false, kKrStackStateSyncingRect);
  UnlockScreen();
  if (current != nullptr) {
    updateControlLayers();
    invalidateTitle();
  }

  // A hidden stack, or one that a handler has closed, still gets its open messages but no window
  // is shown.
  if (!isOpen() || !getFlag(kKrObjectFlagVisible)) {
    const KrExecStatus status = sendOpenMessages() ? kKrExecStatusNormal : kKrExecStatusError;
    if (self.isValid()) setExtraFlag(false, kKrStackStateOpening);
    return finish(status);
  }

  updateControlLayers();
  if (m_window != nullptr) {
    KrTheScreen->openWindow(m_window, mode > kKrStackModeSheet);
    if (getExtraFlag(kKrStackStateMoved)) syncWindowRect(false);
    // Modes past sheet are opened as popups and are not activated, so they leave the active window
    // as it is.
    if (mode <= kKrStackModeSheet) {
      KrTheScreen->activateWindow(m_window);
      syncWindowRect(false);
    }
  }
  KrOpenStacks.stackChanged(this);
  if (!sendOpenMessages()) {
    if (self.isValid()) setExtraFlag(false, kKrStackStateOpening);
    return finish(kKrExecStatusError);
  }
  // A stack deleted by its own open handler is not an error, but its flags can no longer be
  // touched.
  if (!self.isValid()) return finish(kKrExecStatusNormal);
  setExtraFlag(false, kKrStackStateOpening);
  // Modal and sheet hold the caller. The centred modal mode shares their placement but returns
  // straight away.
  if ((mode != kKrStackModeModal && mode != kKrStackModeSheet) || !KrModeAllowsModalLoop(this))
    return finish(kKrExecStatusNormal);
  // The loop runs before finish is entered, so the handler state and the message lock are put back
  // after the dialog has ended.
  return finish(runModalLoop());
}

// Works out m_rectangle from the reference rectangle and the mode. Most modes move it and keep its
// size; a popup at position 1 takes the reference whole, and drawers may be trimmed to their
// owner. The top-level modes keep their rectangle and make the stack the default one instead.
void KrStack::placeForMode(KrRectangle around, uint32_t mode, KrStack *owner, uint32_t position) {
  switch (mode) {
    case kKrStackModeTopLevel:
    case kKrStackModeTopLevelLocked:
      KrStaticDefaultStack.setObject(this);
      return;
    case kKrStackModeModal:
    case kKrStackModeSheet:
    case kKrStackModeModalCentred:
      AlignTo(m_rectangle, Wide(around), kCentredAcross, kCentredDown);
      return;
    case kKrStackModePopup: {
      if (position == 1) {
        m_rectangle = around;
        return;
      }
      int16_t x = 0;
      int16_t y = 0;
      if (KrStack *stack = KrStackGetMouseStack()) {
        // The mouse position is relative to the stack under it, so that stack's origin is added:
        // 30 across in a stack at x 200 gives 230. With no such stack the screen is asked
        // directly.
        x = Clamp16(int32_t(KrMouseX) + stack->m_rectangle.x);
        y = Clamp16(int32_t(KrMouseY) + stack->m_rectangle.y);
      } else {
        KrTheScreen->queryMouse(x, y);
      }
      // Against a reference of one pixel, left and top edges put the menu's corner exactly at the
      // pointer.
      AlignTo(m_rectangle, {x, y, 1, 1}, kLeftEdges, kTopEdges);
      return;
    }
    case kKrStackModeOption:
      // Outside the Windows 95 look the menu lies over its button, raised by m_menu_item_offset
      // from the button's middle. With the button at y 100, 20 high, and an offset of 36, the top
      // is 100 + 10 - 36 = 74. The Windows 95 look places it like a pulldown.
      if (KrLookAndFeel != kKrLookAndFeelWindows95) {
        KrRectangle32 shifted = Wide(around);
        shifted.y = around.y + around.height / 2 - m_menu_item_offset;
        AlignTo(m_rectangle, shifted, kCentredAcross, kTopEdges);
        return;
      }
      [[fallthrough]];
    case kKrStackModePulldown:
    case kKrStackModeComboBox:
    case kKrStackModeTooltip: {
      KrRectangle32 area;
      const KrRectangle centre = {Clamp16(around.x + around.width / 2), Clamp16(around.y + around.height / 2), 1, 1};
      // The menu opens above only if it overruns the area below and also fits above. In an area
      // from 0 to 800, a button at y 700, 20 high, with a menu of 150 gives 870 > 792 and 550 > 8,
      // so the menu goes to y 550. With no display it opens below, and area is not read.
      const bool room_above = NearestWorkArea(centre, area) &&
                              int32_t(around.y) + around.height + m_rectangle.height > area.y + area.height - kMenuMargin &&
                              int32_t(around.y) - m_rectangle.height > area.y + kMenuMargin;
      AlignTo(m_rectangle, Wide(around), kLeftEdges, room_above ? kAbove : kBelow);
      return;
    }
    case kKrStackModeCascade: {
      KrRectangle32 moved = Wide(around);
      // Shifting the reference makes the submenu overlap its parent item by 4 pixels: an item at x
      // 100, 120 wide, puts it at x 216.
      moved.x -= 4;
      moved.y -= 4;
      AlignTo(m_rectangle, moved, kRightOf, kTopEdges);
      return;
    }
    case kKrStackModeDrawer: {
      if (owner == nullptr) return;
      KrRectangle32 base = Wide(around);
      const KrRectangle owner_rect = owner->m_rectangle;
      // The position is read as an alignment code: 5 opens to the right, 7 above, 8 below, and
      // anything else to the left. The drawer is cut to its owner's length along the shared side
      // before it is centred, so it does not stick out past the owner.
      if (position == kRightOf) {
        base.width += kDrawerSideOffset;
        if (m_rectangle.height > owner_rect.height) m_rectangle.height = owner_rect.height;
        AlignTo(m_rectangle, base, kRightOf, kCentredDown);
      } else if (position == kTopEdges) {
        // The reference grows upwards and keeps its bottom edge, which leaves the gap above it. A
        // reference at y 200 and a drawer 100 high give 200 - 25 - 100 = 75.
        base.y -= kDrawerEndOffset;
        base.height += kDrawerEndOffset;
        if (m_rectangle.width > owner_rect.width) m_rectangle.width = owner_rect.width;
        AlignTo(m_rectangle, base, kCentredAcross, kAbove);
      } else if (position == kCentredDown) {
        base.height += kDrawerEndOffset;
        if (m_rectangle.width > owner_rect.width) m_rectangle.width = owner_rect.width;
        AlignTo(m_rectangle, base, kCentredAcross, kBelow);
      } else {
        base.x -= kDrawerSideOffset;
        base.width += kDrawerSideOffset;
        if (m_rectangle.height > owner_rect.height) m_rectangle.height = owner_rect.height;
        AlignTo(m_rectangle, base, kLeftOf, kCentredDown);
      }
      return;
    }
    default:
      return;
  }
}

// Menus stay on their display, a margin from every edge; one that does not
// fit below its button opens above it.
void KrStack::placeMenu(KrRectangle around, uint32_t mode) {
  const bool menu = mode == kKrStackModePulldown || mode == kKrStackModePopup || mode == kKrStackModeCascade ||
                    (mode == kKrStackModeOption && KrLookAndFeel != kKrLookAndFeelWindows95);
  if (!menu) return;
  // The full height is kept before the menu is cut to the display, and only if none is held yet;
  // close() uses it to restore the menu.
  if (m_scrolling_menu && m_menu_height == 0) m_menu_height = m_rectangle.height;
  KrRectangle32 area;
  if (!NearestWorkArea(m_rectangle, area)) return;
  int32_t x = m_rectangle.x;
  int32_t y = m_rectangle.y;
  int32_t width = m_rectangle.width;
  int32_t height = m_rectangle.height;
  // Compared further down to find out whether the display's edges moved the menu sideways.
  const int32_t left_before = x;
  if (y < area.y + kMenuMargin) y = area.y + kMenuMargin;
  bool fits = true;
  if (y + height > area.y + area.height - kMenuMargin) {
    fits = false;
    // Taller than the area: it is cut to fit between the margins, so 1000 in an area of 800
    // becomes 784 at y 8. Otherwise it slides up, so a height of 300 ends up at y 492.
    if (height > area.height - 2 * kMenuMargin) {
      y = area.y + kMenuMargin;
      height = area.height - 2 * kMenuMargin;
    } else {
      y = area.y + area.height - kMenuMargin - height;
    }
  }
  if (x < area.x + kMenuMargin) x = area.x + kMenuMargin;
  if (x + width > area.x + area.width - kMenuMargin) x = area.x + area.width - kMenuMargin - width;
  // Sliding up may have covered the button, so the menu goes to the side of it with more room.
  // Popups have no button to clear and keep the slid place.
  if (!fits && mode != kKrStackModePopup) {
    const int32_t middle = area.y + area.height / 2;
    if (around.y < middle) {
      const int32_t start = around.y + around.height;
      // The bottom edge stays put while the top moves below the button. In an area of 800, a menu
      // of 600 slid to y 192; with a button at y 300, 20 high, it starts at 320 and loses 128, so
      // 320 + 472 = 792 is still the margin.
      height -= start - y;
      y = start;
    } else {
      // In the lower half the menu ends at the button's top: a button at y 600 and a height of 300
      // give y 300.
      y = around.y - height;
      if (y < area.y + kMenuMargin) {
        y = area.y + kMenuMargin;
        height = around.y;
      }
    }
  }
  if (mode == kKrStackModeCascade) {
    // No room on the side it was opened on, so the submenu flips to the left of its parent item
    // with the same 4-pixel overlap. Just x is taken from this alignment.
    if (x != left_before) {
      KrRectangle moved = {Clamp16(x), Clamp16(y), ClampSize(width), ClampSize(height)};
      AlignTo(moved, {around.x + 4, around.y - 4, around.width, around.height}, kLeftOf, kTopEdges);
      x = moved.x;
    }
    // A submenu stands beside its item, so the step clear of the button is undone. For an item at
    // y 600, 20 high, a menu of 300 was put at y 300 and moves to 322, ending 2 pixels below the
    // item.
    if (!fits) y = around.y < area.y + area.height / 2 ? around.y - 2 : y + around.height + 2;
  }
  m_rectangle = {Clamp16(x), Clamp16(y), ClampSize(width), ClampSize(height)};
  // Equal limits hold a scrolling menu at the height it was given here.
  if (m_scrolling_menu) m_min_height = m_max_height = ClampSize(height);
}

// "openStack", each background's "openBackground" with its groups'
// "openControl", "openCard", then the other groups' "openControl", to the
// card current now; false when a handler failed while it is still current.
bool KrStack::sendOpenMessages() {
  KrObjectHandleOf<KrStack> self(this);
  KrObjectHandleOf<KrCard> card(shownCard());
  // With no card there is nobody to tell, which counts as success.
  if (!card.isValid()) return true;
  auto still = [&]() { return self.isValid() && card.isValid() && shownCard() == card.getObject(); };
  bool failed = false;
  // Works as in openWindow: a chain cut short because the card changed or was deleted is not a
  // failure.
  auto step = [&](bool ok) {
    if (!ok && still()) failed = true;
    return ok && still();
  };
  step(!Failed(card->message(KrNameOpenStack, nullptr, true, false, false))) &&
      step(card->sendOpenBackgrounds(false, nullptr)) &&
      step(!Failed(card->message(KrNameOpenCard, nullptr, true, false, false))) && step(card->sendOpenControls(false));
  return !failed;
}

// Modal dialogs and sheets hold their caller until they close.
KrExecStatus KrStack::runModalLoop() {
  // Without a window or an event loop nothing could ever close the dialog:
  // it stays open and the caller goes on.
  if (m_window == nullptr || !KrTheScreen->hasEventLoop()) return kKrExecStatusNormal;
  KrObjectHandleOf<KrStack> self(this);
  bool aborted = false;
  // A handler ends the wait by closing or deleting the stack or by giving it another mode. The
  // conditions are tested again after each wake-up, at the latest when the wait times out.
  while (self.isValid() && isOpen() && (m_mode == kKrStackModeModal || m_mode == kKrStackModeSheet) &&
         KrQuitting == 0 && KrAbortRequested == 0) {
    KrHandlerStateReset(false);
    // Pending redraws are done before sleeping; otherwise changes made by handlers would stay
    // unseen until the next event.
    if ((KrPendingUpdates & kKrPendingUpdateRedraw) != 0) KrRunPendingUpdates(kKrPendingUpdateRedraw);
    KrTheScreen->deliverSignals();
    if (KrTheScreen->wait(kModalWaitSeconds, true, false)) {
      if (KrExecErrors != nullptr) KrExecErrors->add(kExecErrorModalWaitAborted, 0, 0);
      aborted = true;
      break;
    }
  }
  // An abort request ends one dialog and is then used up. While quitting it is left set.
  if (KrQuitting == 0) KrAbortRequested = 0;
  if (!self.isValid()) return aborted ? kKrExecStatusError : kKrExecStatusNormal;
  KrModeNotifyModalLoopEnded(this);
  if (aborted) {
    close();
    // The close handlers may already have deleted the stack.
    if (self.isValid()) checkDestroy();
    return kKrExecStatusError;
  }
  // A later opening in a modal mode then differs from m_mode, so openWindow makes a new window
  // unless the present one is adopted.
  m_mode = kKrStackModeClosed;
  return kKrExecStatusNormal;
}

uint32_t KrStack::open() {
  // The status is dropped; callers learn from the returned count whether the stack is open.
  openWindow(m_rectangle, kKrStackModeOwn, nullptr, 0, 0);
  return m_open_count;
}

// Closing.

uint32_t KrStack::close() {
  if (m_open_count == 0) return 0;
  LockScreen();
  // A scrolling menu that was cut to its display gets its full height back: one of 1000 shown at
  // 784 closes at 1000 again.
  if (m_scrolling_menu && (m_menu_scroll != 0 || (m_menu_height != 0 && m_rectangle.height < m_menu_height))) {
    m_menu_scroll = 0;
    if (m_menu_height != 0) m_rectangle.height = m_min_height = m_max_height = m_menu_height;
  }
  if (getExtraFlag(kKrStackStateClosing)) {
    // A close from a handler of the close messages.
    setExtraFlag(false, kKrStackStateClosing);
    UnlockScreen();
    return m_open_count;
  }
  setExtraFlag(true, kKrStackStateClosing);
  KrObjectHandleOf<KrStack> self(this);
  // Background editing ends first; the closing stack takes no focus back.
  stopEditingBackground();
  // Handlers may delete the card, so it is tested between messages. A handler's failure does not
  // stop the closing, unlike in takeOverWindow.
  if (KrCard *card = shownCard()) {
    KrObjectHandleOf<KrCard> held(card);
    card->sendCloseControls();
    if (held.isValid()) held->message(KrNameCloseCard, nullptr, true, false, false);
    if (held.isValid()) held->sendCloseBackgrounds(nullptr);
    if (held.isValid()) held->message(KrNameCloseStack, nullptr, true, false, false);
    if (!self.isValid()) return 0;
    setExtraFlag(false, kKrStackStateSuspended);
    if (held.isValid()) held->close();
  }
  if (!self.isValid()) return 0;
  // Closed again from a close handler: that close already did the rest.
  if (m_open_count == 0) {
    UnlockScreen();
    return 0;
  }
  // Also keeps the global count of iconified stacks right when an iconified stack is closed.
  setIconic(false);
  if (KrStackGetMouseStack() == this) {
    // The pointer leaves whatever link it was over with the card.
    KrLinkHoverCount = 0;
    KrTheObjectServices->setMouseStack(nullptr);
  }
  // The click stack must not go on pointing at a stack that is closed.
  if (KrTheObjectServices->getClickStack() == this)
    KrTheObjectServices->setClickStack(nullptr);
  KrOpenStacks.remove(this);
  // An adopted window is left as it is: neither closed nor destroyed.
  if (m_window != nullptr && !getExtraFlag(kKrStackStateWindowAdopted)) {
    KrTheScreen->closeWindow(m_window);
    KrTheScreen->windowClosed(m_window, m_mode == kKrStackModeModal || m_mode == kKrStackModeSheet);
    // The home stack keeps its window even with this flag. For the others the empty title and the
    // cleared moved flag make the next opening set the title again and fit the rectangle to the
    // platform anew.
    if (getFlag(kKrStackFlagDestroyWindow) && !isHomeStack()) {
      KrTheScreen->releaseWindowRegistrations(m_window);
      destroyWindow();
      m_cursor = nullptr;
      setWindowTitleText(kKrEmptyString);
      setExtraFlag(false, kKrStackStateMoved);
    }
  }
  if ((m_stack_flags & kKrStackFlagsRealised) != 0)
    m_open_count -= 1;
  else
    KrObject::close();
  freeEffectSnapshot();
  setExtraFlag(false, kKrStackStateFocused | kKrStackStateClosing | kKrStackStateSyncingRect);
  UnlockScreen();
  return m_open_count;
}

// The rectangle.

void KrStack::applyRect(KrRectangle rectangle) {
  const KrRectangle old = m_rectangle;
  // The maximum limits apply to resizable stacks only; the minimum ones are not enforced here.
  if (getFlag(kKrStackFlagResizable)) {
    if (rectangle.width > m_max_width) rectangle.width = m_max_width;
    if (rectangle.height > m_max_height) rectangle.height = m_max_height;
  }
  // Makes later openings skip the fitting to the platform's bounds, so a place set here is kept.
  if (rectangle.x != old.x || rectangle.y != old.y) setExtraFlag(true, kKrStackStateMoved);
  m_rectangle = rectangle;
  m_pre_fullscreen_rect = rectangle;
  m_menu_scroll = 0;
  // Forgetting the height lets placeMenu record the new one as the menu's full height.
  m_menu_height = 0;
  if (isOpen() && m_window != nullptr) {
    if (m_scrolling_menu && (m_mode == kKrStackModePulldown || m_mode == kKrStackModeOption)) {
      m_min_height = m_max_height = m_menu_height = rectangle.height;
    }
    if (ScreenLocked()) {
      setExtraFlag(true, kKrStackStateReshapePending);
      KrRedrawScheduleUpdate(this);
    } else {
      applyWindowRect();
    }
  } else if (!isOpen()) {
    // ensureWindow starts from this rectangle when the window is made.
    m_requested_rect = rectangle;
    updateView(false);
  }
  // Heights reported to the card include the vertical scroll, as in getCardRect, so the old one is
  // built the same way.
  if (shownCard() != nullptr) updateCardSize(old.width, int32_t(old.height) + m_v_scroll);
}

// The stack's rectangle goes to the view, which gives the window its
// rectangle; the stack takes the one the view lays it out at.
void KrStack::applyWindowRect() {
  setExtraFlag(false, kKrStackStateReshapePending);
  const KrRectangle old = m_rectangle;
  m_rectangle = setRequestedRect(m_rectangle);
  // The card is resized quietly: resizeStack is sent by updateCardSize, not from here.
  if (m_rectangle.width != old.width || m_rectangle.height != old.height) resizeCurrentCard();
}

void KrStack::applyDeferredWindowUpdate() {
  if (!hasDeferredWindowUpdate()) return;
  // Cleared before openWindow is called, which sets it again if the screen is still locked.
  setExtraFlag(false, kKrStackStateReshapePending);
  // A stack closed since is not shown again.
  if (!isOpen()) return;
  if (m_window != nullptr) applyWindowRect();
  openWindow(m_rectangle, kKrStackModeOwn, nullptr, 0, 0);
}

KrRectangle KrStack::getCardRect() const {
  // The card has its own origin and is taller than the stack by the scroll: a stack 400 high
  // scrolled by 20 has a card 420 high.
  return {0, 0, m_rectangle.width, ClampSize(int32_t(m_rectangle.height) + m_v_scroll)};
}

void KrStack::resizeCurrentCard() {
  if (KrCard *card = shownCard()) {
    const KrRectangle rect = getCardRect();
    card->setSize(rect.width, rect.height);
  }
}

KrExecStatus KrStack::updateCardSize(uint16_t old_width, int32_t old_height) {
  KrCard *card = shownCard();
  if (card == nullptr) return kKrExecStatusNormal;
  LockScreen();
  const KrRectangle wanted = getCardRect();
  const KrRectangle had = card->getRectangle();
  KrExecStatus status = kKrExecStatusNormal;
  // Compared with the card's present size, so a call that changes nothing sends no resizeStack.
  if (wanted.width != had.width || wanted.height != had.height) {
    card->setSize(wanted.width, wanted.height);
    card->noteChange(kKrPropertyRect);
    noteChange(kKrPropertyRect);
    status = card->messageWithFourIntegers(KrNameResizeStack, wanted.width, wanted.height, old_width, old_height);
  }
  UnlockScreen();
  return status;
}

namespace {

bool SyncAttached(KrStack *stack, void *data) {
  stack->syncWindowRect(true);
  return true;
}

}  // namespace

// The view settled on a new stack rectangle for the window: a new size
// resizes the card, a new place (with notify) is reported.
bool KrStack::applyStackRectFromWindow(KrRectangle laid_out, bool notify) {
  bool changed = false;
  KrObjectHandleOf<KrStack> self(this);
  if (laid_out.width != m_rectangle.width || laid_out.height != m_rectangle.height) {
    const uint16_t old_width = m_rectangle.width;
    const int32_t old_height = int32_t(m_rectangle.height) + m_v_scroll;
    m_rectangle.width = laid_out.width;
    m_rectangle.height = laid_out.height;
    changed = true;
    updateCardSize(old_width, old_height);
    // The resize handler may have deleted the stack; the change is still reported to the caller.
    if (!self.isValid()) return true;
  }
  if (laid_out.x != m_rectangle.x || laid_out.y != m_rectangle.y) {
    m_rectangle.x = laid_out.x;
    m_rectangle.y = laid_out.y;
    changed = true;
    // Without notify the new place is taken over quietly: no message is sent and the moved flag is
    // left alone.
    if (notify) {
      setExtraFlag(true, kKrStackStateMoved);
      noteChange(kKrPropertyRect);
      if (KrCard *card = shownCard()) card->messageWithTwoIntegers(KrNameMoveStack, laid_out.x, laid_out.y);
      if (!self.isValid()) return true;
    }
  }
  if (changed) forEachAttachedStack(SyncAttached, nullptr);
  return changed;
}

// The title.

void KrStack::setWindowTitleText(__KrString *text) {
  __KrString *old = m_window_title;
  // Retained before the old one is released, so passing the string already held does not free it
  // in between.
  m_window_title = KrValueRetain(text);
  KrValueRelease(old);
}

void KrStack::invalidateTitle() {
  setExtraFlag(true, kKrStackStateTitleChanged);
  // With the remembered title emptied, updateTitle sees a difference and sends the title to the
  // window again.
  setWindowTitleText(kKrEmptyString);
  KrRedrawScheduleUpdate(this);
}

// On success the caller owns r_title. For an untitled stack named Main, showing the second of
// three cards, the result is "Main (2) *" at the top level with editing allowed and "Main (2)"
// when locked. While a group is edited, its name is shown instead of the number, title or no
// title.
bool KrStack::composeTitle(__KrString *&r_title) {
  __KrString *base = !KrStringIsEmpty(m_title) ? m_title : KrNameGetString(m_name);
  const bool untitled = KrStringIsEmpty(m_title);
  const bool one_card = m_cards == nullptr || m_cards->isAlone();
  if (KrGroup *group = m_edited_background) {
    KrAutoValue<__KrString> group_name;
    if (!group->formatName(kKrNameFormShortName, 0, group_name.out())) return false;
    return KrStringFormat(r_title, "%@ (%s \"%@\")", base, "background", group_name.get());
  }
  const bool editing = KrTheDispatcher != nullptr && KrTheDispatcher->isEditingAllowed(false);
  if (untitled && m_mode == kKrStackModeTopLevel && editing) {
    if (one_card) return KrStringFormat(r_title, "%@ *", base);
    return KrStringFormat(r_title, "%@ (%u) *", base, currentCardNumber());
  }
  if (untitled && m_mode == kKrStackModeTopLevelLocked && !one_card)
    return KrStringFormat(r_title, "%@ (%u)", base, currentCardNumber());
  r_title = KrValueRetain(base);
  return true;
}

// The current card's number among the cards that pass the filters.
uint32_t KrStack::currentCardNumber() {
  KrCard *current = shownCard();
  KrCard *card = m_cards;
  if (card == nullptr || current == nullptr) return 0;
  uint32_t number = 0;
  // The cards form a ring, so the walk ends on coming back to the first one. A current card that
  // fails the filters gets the number of the matching card before it: 2 if two earlier cards
  // match.
  do {
    const bool counted = (!getExtraFlag(kKrStackStateMarkedCardsOnly) || card->isMarked()) &&
                         (m_background_filter == 0 || card->hasControlId(m_background_filter));
    if (counted) number += 1;
    if (card == current) return number;
    card = static_cast<KrCard *>(card->nextNode());
  } while (card != m_cards);
  return number;
}

void KrStack::updateTitle() {
  if (!isOpen() || KrNameIsEmpty(m_name) || m_window == nullptr) return;
  KrAutoValue<__KrString> title;
  if (!composeTitle(title.out())) {
    // The old title stays in the window and the title-changed flag stays set, so a later update
    // tries again.
    KrErrorReset();
    return;
  }
  if (!KrStringIsEqualTo(title.get(), m_window_title, kKrStringOptionCompareExact)) {
    setWindowTitleText(title.get());
    KrTheScreen->setWindowTitle(m_window, m_window_title);
  }
  setExtraFlag(false, kKrStackStateTitleChanged);
}

// Iconifying.

void KrStack::setIconic(bool iconic) {
  // Counting real changes only lets openWindow and close() call this without checking, and keeps
  // the count right.
  if (iconic == isIconic()) return;
  setExtraFlag(iconic, kKrStackStateIconic);
  if (iconic)
    KrIconifiedStackCount += 1;
  else if (KrIconifiedStackCount != 0)
    KrIconifiedStackCount -= 1;
}

void KrStack::iconify() {
  if (isIconic()) return;
  setIconic(true);
  KrOpenStacks.top(nullptr);
  if (KrCard *card = shownCard()) card->message(KrNameIconifyStack, nullptr, true, false, false);
}

void KrStack::uniconify() {
  if (!isIconic()) return;
  setIconic(false);
  KrOpenStacks.top(this);
  KrObjectHandleOf<KrStack> self(this);
  if (KrCard *card = shownCard()) card->message(KrNameUniconifyStack, nullptr, true, false, false);
  // The message handler may have deleted the stack.
  if (!self.isValid()) return;
  updateControlLayers();
  resetCursor(true);
  invalidateTitle();
}

// The window made again, taken over and updated.

bool KrStack::ensureWindow() {
  if (m_window != nullptr) return true;
  // A stack that has not been given a usable requested rectangle starts from its own.
  if (m_requested_rect.width == 0 || m_requested_rect.height == 0) m_requested_rect = m_rectangle;
  updateView(false);
  if (!KrTheScreen->createWindow(this, m_window_rect, m_mode > kKrStackModeSheet, m_window) || m_window == nullptr) {
    // A failed creation leaves no half-made window behind; callers go by m_window being null.
    m_window = nullptr;
    return false;
  }
  attachNativeLayer();
  KrPlayersAttachNativeLayers(this);
  loadExternals();
  return true;
}

void KrStack::destroyWindow() {
  if (m_window == nullptr) return;
  // The players' views live in the window: they leave it before it goes,
  // sending no script a message on the way.
  const uint8_t locked = KrLockMessages;
  KrLockMessages = 1;
  KrPlayersDetachFromStack(this);
  detachNativeLayer();
  KrTheScreen->destroyWindow(m_window);
  m_window = nullptr;
  KrLockMessages = locked;
}

void KrStack::showWindow(bool popup) {
  if (m_window != nullptr) KrTheScreen->openWindow(m_window, popup);
}

void KrStack::raiseAndActivate() {
  if (m_window == nullptr) return;
  KrTheScreen->raiseWindow(m_window);
  KrTheScreen->activateWindow(m_window);
}

void KrStack::reopenWindow() {
  if (m_window == nullptr || getExtraFlag(kKrStackStateWindowAdopted)) return;
  const bool visible = getFlag(kKrObjectFlagVisible);
  KrTheScreen->releaseWindowRegistrations(m_window);
  if (visible) KrTheScreen->closeWindow(m_window);
  destroyWindow();
  setWindowTitleText(kKrEmptyString);
  // A style of 3 gives mode 5, as in ModeOfStyle, but a stack without a style keeps its present
  // mode.
  if (getStyle() != 0) m_mode = getStyle() + 2;
  updateView(false);
  if (m_font_refresh_pending != 0) {
    m_font_refresh_pending = 0;
    applyIdealLayoutChange();
  }
  LockScreen();
  if (ensureWindow()) KrTheScreen->syncWindow(m_window, this);
  syncWindowRect(true);
  UnlockScreen();
  invalidateTitle();
  if (visible) showWindow(m_mode > kKrStackModeSheet);
}

// Sends the close messages to the other stack's card, then moves the window and its state here. A
// failing handler, or one that deletes the card or either stack, gives false before the window has
// changed hands.
bool KrStack::takeOverWindow(KrStack *other) {
  KrObjectHandleOf<KrStack> self(this);
  KrObjectHandleOf<KrStack> held(other);
  KrPlayersDetachFromStack(other);
  other->detachNativeLayer();
  if (KrCard *card = other->shownCard()) {
    KrObjectHandleOf<KrCard> each(card);
    if (!card->sendCloseControls()) return false;
    if (!each.isValid() || Failed(each->message(KrNameCloseCard, nullptr, true, false, false))) return false;
    if (!each.isValid() || !each->sendCloseBackgrounds(nullptr)) return false;
    if (!each.isValid() || Failed(each->message(KrNameCloseStack, nullptr, true, false, false))) return false;
  }
  if (!self.isValid() || !held.isValid()) return false;
  // This stack's own window goes first, or its pointer would be overwritten below and the window
  // lost.
  if (m_window != nullptr) {
    KrTheScreen->releaseWindowRegistrations(m_window);
    destroyWindow();
    m_cursor = nullptr;
    setWindowTitleText(kKrEmptyString);
  }
  other->setWindowTitleText(kKrEmptyString);
  m_window = other->m_window;
  m_icon_id = other->m_icon_id;
  if (other->m_window != nullptr) KrTheScreen->releaseWindowRegistrations(other->m_window);
  // Cleared once this stack holds the window, so that two stacks do not close or destroy the same
  // one.
  other->m_window = nullptr;
  // Stacks attached to the other stack's window are attached to this one.
  if (KrDispatch *root = KrTheDispatcher) {
    // The callback captures nothing, so both stacks reach it through the data pointer.
    struct Move {
      KrStack *from;
      KrStack *to;
    } move = {other, this};
    root->forEachStack(
        [](KrStack *stack, void *data) {
          auto *move = static_cast<Move *>(data);
          if (stack->getOwner() == move->from) stack->setOwner(move->to);
          return true;
        },
        &move);
  }
  m_flags = (m_flags & ~kWindowObjectFlags) | (other->m_flags & kWindowObjectFlags);
  // These bits describe calls now running on this stack, so it keeps its own; the remaining state
  // belongs with the window and comes from the other stack.
  const uint32_t kept = kKrStackStateBeingDeleted | kKrStackStateClosing | kKrStackStateOpening;
  m_state = (m_state & kept) | (other->m_state & ~kept);
  m_decorations = other->m_decorations;
  m_rectangle = other->m_rectangle;
  m_min_width = other->m_min_width;
  m_min_height = other->m_min_height;
  m_max_width = other->m_max_width;
  m_max_height = other->m_max_height;
  m_mode = other->m_mode;
  other->m_mode = kKrStackModeClosed;
  // The own snapshot is freed before its pointer is replaced, and the other's pointer is cleared
  // so that the snapshot has one owner.
  freeEffectSnapshot();
  m_effect_snapshot = other->m_effect_snapshot;
  other->m_effect_snapshot = nullptr;
  m_v_scroll = 0;
  if (KrStackGetMouseStack() == other) KrTheObjectServices->setMouseStack(this);
  // The window is told of its new stack before native layers and players are attached to it.
  if (m_window != nullptr) KrTheScreen->syncWindow(m_window, this);
  attachNativeLayer();
  KrPlayersAttachNativeLayers(this);
  KrModeNotifyStackReplaced(this, other);
  return true;
}

void KrStack::applyPendingUpdates() {
  freeEffectSnapshot();
  if (getExtraFlag(kKrStackStateTitleChanged)) updateTitle();
  applyPendingViewUpdates();
  // The last level sent is remembered, so an unchanged one costs no platform call. The percentage
  // is scaled to 0 to 255: 50 gives 127.
  if (m_window != nullptr && m_blend_level != m_window_opacity) {
    m_window_opacity = m_blend_level;
    KrTheScreen->setWindowOpacity(m_window, uint8_t(uint32_t(m_blend_level) * 255 / 100));
  }
}

void KrStack::updateWindowShape() {}

void KrStack::setWindowMask(KrStackWindowMask *mask) {
  m_window_mask = mask;
  updateControlLayers();
}

// Drawing again.

void KrStack::updateControlLayers() {
  if (!isOpen() || !getFlag(kKrObjectFlagVisible) || shownCard() == nullptr) return;
  // The layers are reset first, then the whole visible area is marked for redrawing.
  KrTheStackHooks.reset_layers(this);
  invalidateRect(getVisibleRect());
}

void KrStack::invalidateRect(KrRectangle rectangle) {
  if (!isOpen() || !getFlag(kKrObjectFlagVisible) || shownCard() == nullptr) return;
  // The rectangle arrives in card coordinates. It is scrolled and clipped to the visible part in
  // the stack's coordinates, and only then taken to the view's, where dirty areas are kept. A part
  // scrolled out of sight marks nothing.
  KrRectangle shown = KrRectangleTransform(rectangle, getScrollTransform());
  shown = KrRectIntersect(shown, m_visible_rect);
  if (shown.width == 0 || shown.height == 0) return;
  addDirtyRect(KrRectangleTransform(shown, m_view_transform));
}

