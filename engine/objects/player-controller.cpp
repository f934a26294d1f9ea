// The player's controller bar at work: presses on its buttons and its well,
// the drags of the playhead, the selection markers and the volume thumb,
// the step buttons that scan while held, selection recording, and the keys
// that play, pause and step. Everything reaches the movie through the
// player's own operations.
#include <algorithm>

#include "engine/objects/player-popups.h"
#include "engine/objects/player.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"
#include "foundation/string.h"

namespace {

// Turns pointer and key input on the controller bar into play, step, seek, volume and selection
// changes on the player. A press takes a snapshot of the bar's layout, finds the part hit and
// either acts at once or stores the part in m_tracked_part. Later moves, scan ticks and the
// release act on that stored part, whatever lies under the pointer by then, and the release clears
// it. Several paths hold a KrObjectHandle and check it after calls that may end the player, before
// touching its members again.
constexpr double kScanRate = 2.0;
// These two are set by a Control press on a step button; the faster scan rate is for a button held
// down.
constexpr double kRewindRate = -1.0;
constexpr double kForwardRate = 1.0;

// True when at least one bit of the mask is down.
bool Held(uint16_t modifier) { return (KrModifierState & modifier) != 0; }

// No selection is not the same as an empty one, where start equals end; code that needs a real
// selection tests for both.
bool IsNone(uint64_t time) { return time == kKrPlayerNoTime; }

}  // namespace

// The border is taken off first, so the bar sits on the bottom edge inside it. With no border, y
// 100 and height 200, the bar's top is 300 less the controller height.
KrRectangle KrPlayer::getControllerRect() {
  KrRectangle bar = getFlag(kKrObjectFlagShowBorder) ? KrRectInset(m_rectangle, getBorderWidth()) : m_rectangle;
  bar.y = int16_t(bar.y + int32_t(bar.height) - kKrPlayerControllerHeight);
  bar.height = kKrPlayerControllerHeight;
  return bar;
}

// A snapshot that the geometry functions work from without asking the player again. Start and end
// are copied as they stand, so they may hold kKrPlayerNoTime.
KrPlayerControllerLayout KrPlayer::getControllerLayout() {
  KrPlayerControllerLayout layout{};
  layout.bar = getControllerRect();
  layout.duration = getDuration();
  layout.current = getCurrentTime();
  layout.start = m_start_time;
  layout.end = m_end_time;
  // The platform is asked for the loaded time when the movie is loaded; otherwise the loaded band
  // has no length.
  layout.loaded =
      isLoaded() ? getPlatform<uint64_t>(kKrPlatformPlayerPropertyLoadedTime, kKrPlatformPlayerValueKindTime, 0) : 0;
  layout.loudness = m_loudness;
  layout.has_platform = m_platform != nullptr;
  layout.show_selection = getFlag(kKrPlayerFlagShowSelection);
  return layout;
}

KrRectangle KrPlayer::getControllerPartRect(uint32_t part) {
  return KrPlayerControllerPartRect(getControllerLayout(), part);
}

uint32_t KrPlayer::hitTestController(int16_t x, int16_t y) {
  return KrPlayerControllerHitTest(getControllerLayout(), x, y);
}

void KrPlayer::redrawController() {
  if (isOpen() && getFlag(kKrPlayerFlagShowController)) KrTheRedrawHooks.redraw_rect(this, getControllerRect());
}

// A part the bar has no room for has an empty rectangle and asks for no redraw.
void KrPlayer::redrawControllerPart(uint32_t part) {
  const KrRectangle rectangle = getControllerPartRect(part);
  if (isOpen() && rectangle.width != 0 && rectangle.height != 0) KrTheRedrawHooks.redraw_rect(this, rectangle);
}

void KrPlayer::controllerMouseDown() {
  if (!getFlag(kKrPlayerFlagShowController)) return;
  // Set before any move arrives, so that a step button held without moving the pointer scans from
  // the first tick.
  setControllerStateBit(kKrPlayerInsideTrackedStep, true);
  const KrPlayerControllerLayout layout = getControllerLayout();
  const uint32_t part = KrPlayerControllerHitTest(layout, m_mouse_x, m_mouse_y);
  KrObjectHandle self(this);
  switch (part) {
    case kKrPlayerPartVolume: {
      // The bit is flipped: the press opens the popup when it was hidden and closes it when it was
      // shown.
      const bool shown = (m_controller_state & kKrPlayerVolumePopupShown) == 0;
      setControllerStateBit(kKrPlayerVolumePopupShown, shown);
      if (shown)
        KrPlayerOpenVolumePopup(this);
      else
        KrPlayerCloseVolumePopupOf(this);
      if (!self.isValid()) return;
      redrawControllerPart(kKrPlayerPartVolumeArea);
      redrawControllerPart(kKrPlayerPartVolume);
      layerRedrawAll();
      return;
    }
    case kKrPlayerPartVolumeArea:
    case kKrPlayerPartVolumeTrack:
      // The hit test finds the volume area whether or not it is showing, so a press there with the
      // popup hidden must be dropped here.
      if ((m_controller_state & kKrPlayerVolumePopupShown) == 0) return;
      // The track is 58 high, so a press 29 above its bottom edge gives loudness 50.
      m_loudness =
          KrPlayerControllerLoudnessAt(KrPlayerControllerPartRect(layout, kKrPlayerPartVolumeTrack), m_mouse_y);
      applyLoudness();
      layerRedrawAll();
      return;
    case kKrPlayerPartPlay:
      // A rate left over from rewinding or scanning must not carry into a fresh start, so it goes
      // back to normal speed. Pausing a running movie leaves the rate alone.
      if (!isPrepared() || isStopped()) m_play_rate = 1.0;
      // A prepared movie is toggled: running is paused, stopped is resumed. One not yet prepared
      // has to be started.
      if (isPrepared())
        setPaused(!isStopped());
      else
        start(kKrEmptyString);
      if (self.isValid()) redrawControllerPart(kKrPlayerPartPlay);
      return;
    case kKrPlayerPartStepBack:
    case kKrPlayerPartStepForward: {
      const bool back = part == kKrPlayerPartStepBack;
      // This path leaves m_tracked_part unset, so the release does not pause the movie and it goes
      // on playing at the given rate.
      if (Held(kKrModifierControl) && !KrStringIsEmpty(m_file_name) && m_platform != nullptr) {
        setPlatform(kKrPlatformPlayerPropertyPlayRate, kKrPlatformPlayerValueKindDouble,
                    back ? kRewindRate : kForwardRate);
      } else if (Held(kKrModifierOption) && !KrStringIsEmpty(m_file_name)) {
        // Option jumps to the very beginning or end instead of stepping.
        setCurrentTime(back ? 0 : getDuration(), true);
      } else {
        setControllerStateBit(back ? kKrPlayerStepBackPressed : kKrPlayerStepForwardPressed, true);
        if (back)
          stepBackward();
        else
          stepForward();
        // The press has already made one step; tracking the part lets scanTick scan while it is
        // held and lets the release clear its pressed bit.
        m_tracked_part = part;
        redrawControllerPart(part);
      }
      return;
    }
    case kKrPlayerPartWell: {
      // A plain press in the well collapses the selection to its start before seeking.
      m_end_time = m_start_time;
      syncSelection(true);
      if (!self.isValid()) return;
      uint64_t target = KrPlayerControllerTimeAt(layout, m_mouse_x);
      // While a selection plays, a press before it lands on its start: with a start of 500, a
      // press at 200 seeks to 500.
      if (!isStopped() && getFlag(kKrPlayerFlagPlaySelection) && target < m_start_time) target = m_start_time;
      setCurrentTime(target, true);
      layerRedrawAll();
      redrawControllerPart(kKrPlayerPartPlayhead);
      return;
    }
    case kKrPlayerPartVolumeThumb:
    case kKrPlayerPartPlayhead:
    case kKrPlayerPartSelectionStart:
    case kKrPlayerPartSelectionEnd:
      // The press itself changes nothing; the drag happens in controllerMouseMove.
      m_tracked_part = part;
      return;
    default:
      return;
  }
}

// With the selection shown, Shift extends it from the well or playhead and records it from the
// play button. With it hidden, these parts act as in a plain press. The step buttons open the rate
// popup in both cases.
void KrPlayer::controllerShiftMouseDown() {
  if (!getFlag(kKrPlayerFlagShowController)) return;
  const KrPlayerControllerLayout layout = getControllerLayout();
  const uint32_t part = KrPlayerControllerHitTest(layout, m_mouse_x, m_mouse_y);
  const bool show_selection = getFlag(kKrPlayerFlagShowSelection);
  switch (part) {
    case kKrPlayerPartPlay:
      if (show_selection)
        recordSelection();
      else
        controllerMouseDown();
      return;
    case kKrPlayerPartStepBack:
    case kKrPlayerPartStepForward: {
      KrObjectHandle self(this);
      KrPlayerOpenRatePopup(this);
      if (self.isValid()) layerRedrawAll();
      return;
    }
    case kKrPlayerPartPlayhead:
    case kKrPlayerPartWell:
      break;
    default:
      return;
  }
  if (!show_selection) {
    controllerMouseDown();
    return;
  }
  const uint64_t now = layout.current;
  // A missing or empty selection begins at the current time, so a press in the well then selects
  // from there to the pointer: current 500 and a press at 300 give 300 to 500.
  if (IsNone(m_start_time) || IsNone(m_end_time) || m_start_time == m_end_time) m_start_time = m_end_time = now;
  if (part == kKrPlayerPartPlayhead) {
    // Left of the knob's middle drags the start, right of it the end.
    const KrRectangle head = KrPlayerControllerPartRect(layout, kKrPlayerPartPlayhead);
    // With the playhead at x 100, a press at 103 takes the start and one at 104 the end.
    m_tracked_part = m_mouse_x < head.x + 4 ? kKrPlayerPartSelectionStart : kKrPlayerPartSelectionEnd;
  } else {
    const uint64_t at = KrPlayerControllerTimeAt(layout, m_mouse_x);
    // The end nearer the press moves. For a selection of 200 to 600, a press at 400 or before
    // moves the start and one after it moves the end.
    if ((m_start_time + m_end_time) / 2 >= at) {
      m_start_time = at;
      m_tracked_part = kKrPlayerPartSelectionStart;
    } else {
      m_end_time = at;
      m_tracked_part = kKrPlayerPartSelectionEnd;
    }
  }
  KrObjectHandle self(this);
  if (!KrStringIsEmpty(m_file_name)) syncSelection(true);
  if (self.isValid()) redrawController();
}

// Toggles play as the play button does, while marking the selection as being recorded. A selection
// that already has length keeps its start.
void KrPlayer::recordSelection() {
  setControllerStateBit(kKrPlayerRecordingSelection, true);
  if (m_start_time == m_end_time || IsNone(m_start_time) || IsNone(m_end_time))
    m_start_time = m_end_time = getCurrentTime();
  if (KrStringIsEmpty(m_file_name)) return;
  if (!isPrepared() || isStopped()) m_play_rate = 1.0;
  KrObjectHandle self(this);
  if (isPrepared())
    setPaused(!isStopped());
  else
    start(kKrEmptyString);
  if (!self.isValid()) return;
  redrawControllerPart(kKrPlayerPartPlay);
  // The end is taken after the toggle, and just when that toggle has left the movie stopped.
  if (isStopped()) m_end_time = getCurrentTime();
  syncSelection(true);
}

void KrPlayer::controllerMouseMove(int16_t x, int16_t y) {
  const KrPlayerControllerLayout layout = getControllerLayout();
  switch (m_tracked_part) {
    case kKrPlayerPartVolumeThumb:
      m_loudness = KrPlayerControllerLoudnessAt(KrPlayerControllerPartRect(layout, kKrPlayerPartVolumeTrack), y);
      applyLoudness();
      layerRedrawAll();
      return;
    case kKrPlayerPartStepBack:
    case kKrPlayerPartStepForward:
      // Leaving the held button does not end the tracking: scanTick holds the rate at 0 until the
      // pointer comes back.
      setControllerStateBit(kKrPlayerInsideTrackedStep,
                            KrRectContainsPoint(KrPlayerControllerPartRect(layout, m_tracked_part), x, y));
      return;
    case kKrPlayerPartPlayhead: {
      KrObjectHandle self(this);
      setCurrentTime(KrPlayerControllerTimeAt(layout, x), true);
      if (!self.isValid()) return;
      layerRedrawAll();
      redrawControllerPart(kKrPlayerPartPlayhead);
      return;
    }
    case kKrPlayerPartSelectionStart:
      // The start cannot pass the end or the duration: with an end of 600, a drag to 800 stops at
      // 600.
      m_start_time = std::min({KrPlayerControllerTimeAt(layout, x), m_end_time, layout.duration});
      break;
    case kKrPlayerPartSelectionEnd: {
      const uint64_t at = KrPlayerControllerTimeAt(layout, x);
      // The end cannot go before the start, unless there is no start: with a start of 200, a drag
      // to 100 stops at 200.
      m_end_time = std::min(IsNone(m_start_time) ? at : std::max(at, m_start_time), layout.duration);
      break;
    }
    default:
      return;
  }
  KrObjectHandle self(this);
  syncSelection(true);
  if (self.isValid()) redrawController();
}

void KrPlayer::scanTick() {
  if (KrStringIsEmpty(m_file_name) || m_platform == nullptr) return;
  if (m_tracked_part != kKrPlayerPartStepBack && m_tracked_part != kKrPlayerPartStepForward) return;
  const bool inside = (m_controller_state & kKrPlayerInsideTrackedStep) != 0;
  // Held inside, step back gives -2.0 and step forward 2.0; outside, 0 stops the movie without
  // letting go of the button.
  const double rate = !inside ? 0 : m_tracked_part == kKrPlayerPartStepBack ? -kScanRate : kScanRate;
  setPlatform(kKrPlatformPlayerPropertyPlayRate, kKrPlatformPlayerValueKindDouble, rate);
}

void KrPlayer::controllerMouseUp() {
  const uint32_t part = m_tracked_part;
  // Cleared before the calls below, so that a move or tick arriving during them no longer finds a
  // tracked part.
  m_tracked_part = kKrPlayerPartNone;
  KrObjectHandle self(this);
  if (part == kKrPlayerPartStepBack || part == kKrPlayerPartStepForward) {
    setControllerStateBit(part == kKrPlayerPartStepBack ? kKrPlayerStepBackPressed : kKrPlayerStepForwardPressed,
                          false);
    // A step or a scan ends with the movie paused.
    setPaused((m_controller_state & kKrPlayerPauseAfterStep) != 0);
    if (self.isValid()) layerRedrawAll();
  } else if (part == kKrPlayerPartSelectionStart || part == kKrPlayerPartSelectionEnd) {
    // Passes on the final selection; playhead and volume drags have been applied on each move and
    // need nothing more.
    syncSelection(true);
    if (self.isValid()) redrawController();
  }
}

bool KrPlayer::controllerKeyDown(__KrString *text, uint32_t key) {
  KrObjectHandle self(this);
  // A movie that is not prepared takes no keys itself; they go straight to the object below.
  if (isPrepared()) {
    switch (key) {
      case kKrKeySpace:
      case kKrKeyReturn:
        setPaused(!isStopped());
        break;
      case kKrKeyLeft:
      case kKrKeyRight: {
        // Read before the step, so that a movie that was already paused is not toggled after it.
        const bool playing = !isStopped();
        if (key == kKrKeyLeft)
          stepBackward();
        else
          stepForward();
        if (playing) setPaused(!isStopped());
        break;
      }
      default:
        break;
    }
    if (!self.isValid()) return true;
    redrawController();
  }
  // Keys the controller has acted on are passed on too, unless messages are locked.
  if (KrLockMessages == 0) KrObject::keyDown(text, key);
  return true;
}

// Shift and space record a selection. Other shifted keys are taken as handled and, unlike in
// controllerKeyDown, are not passed on to the object.
bool KrPlayer::controllerShiftKeyDown(__KrString *, uint32_t key) {
  if (isPrepared() && key == kKrKeySpace) {
    KrObjectHandle self(this);
    recordSelection();
    if (self.isValid()) redrawController();
  }
  return true;
}
