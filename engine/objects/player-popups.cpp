// The volume and rate popups of the player's controller bar: where their
// tracks and thumbs lie, how the pointer sets the loudness or the rate of
// the player they serve, and how they open over the bar and close again.
// Their pixels are the rendering layer's (KrThePlayerPopupDrawingHooks).
#include "engine/objects/player-popups.h"

#include <algorithm>

#include "engine/objects/dispatch.h"
#include "engine/objects/player.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/error.h"

// Keeps one shared volume popup and one shared rate popup, built on first request and reopened for
// whichever player asks. Opening stores the player and a zero-based copy of the popup's area; part
// rectangles are worked out from that area and the player's current value on each call. A mouse
// move stores the pointer's place, the next press reads it, and a press or drag hands the new
// value to the player before the layers are updated. A popup still points to its player after
// closing, so KrPlayerForgetPopupsOf must run before a player is destroyed.
KrPlayerVolumePopup *KrThePlayerVolumePopup = nullptr;
KrPlayerRatePopup *KrThePlayerRatePopup = nullptr;
KrPlayerPopupDrawingHooks KrThePlayerPopupDrawingHooks;
KR_WIRING_TABLE(KrThePlayerPopupDrawingHooks, KrPlayerPopupDrawingHooks);

namespace {

// The volume popup stands above the volume button, over the bar's top; the
// rate popup over the two step buttons.
constexpr int16_t kVolumeWidth = 26;
constexpr int16_t kVolumeHeight = 80;
// Measured from the inner bottom edge up to the popup's top: with a height of 80 the popup ends 27
// above that edge.
constexpr int16_t kVolumeRise = 107;
constexpr int16_t kRateWidth = 52;
constexpr int16_t kRateHeight = 26;
// The fastest rate either way.
constexpr double kRateLimit = 3.0;
// The width of a track's groove.
constexpr int32_t kTrackWidth = 5;

// The player's area inside its border.
KrRectangle InnerRect(KrPlayer *player) {
  const KrRectangle r = player->getRectangle();
  return player->getFlag(kKrObjectFlagShowBorder) ? KrRectInset(r, player->getBorderWidth()) : r;
}

template <typename Popup>
Popup *Ensure(Popup *&r_popup) {
  // Taking the global pointer by reference lets the new popup be stored there; registration with
  // the dispatcher happens only on the call that makes it.
  if (r_popup != nullptr) return r_popup;
  r_popup = new Popup;
  if (KrTheDispatcher != nullptr) {
    KrTheDispatcher->addPanelStack(r_popup);
    r_popup->setParent(KrTheDispatcher);
  }
  return r_popup;
}

void CloseIfServing(KrPlayerPopup *popup, KrPlayer *player) {
  // The open test matters because a closed popup still names its last player.
  if (popup != nullptr && popup->getPlayer() == player && popup->isOpen()) popup->close();
}

}  // namespace

KrRectangle KrStackTransformRect(KrStack *stack, KrRectangle rectangle) {
  return stack != nullptr ? KrRectangleTransform(rectangle, stack->getViewTransform()) : rectangle;
}

void KrPlayerOpenVolumePopup(KrPlayer *player) {
  const KrRectangle r = InnerRect(player);
  const KrRectangle window = KrPlayerRect(r.x, r.y + int32_t(r.height) - kVolumeRise, kVolumeWidth, kVolumeHeight);
  Ensure(KrThePlayerVolumePopup)->openFor(player, window);
}

void KrPlayerOpenRatePopup(KrPlayer *player) {
  const KrRectangle r = InnerRect(player);
  // Sits in the inner bottom right corner: an inner area of 320 by 240 at 0, 0 gives a window at
  // 268, 214.
  const KrRectangle window =
      KrPlayerRect(r.x + int32_t(r.width) - kRateWidth, r.y + int32_t(r.height) - kRateHeight, kRateWidth, kRateHeight);
  Ensure(KrThePlayerRatePopup)->openFor(player, window);
}

void KrPlayerCloseVolumePopupOf(KrPlayer *player) { CloseIfServing(KrThePlayerVolumePopup, player); }

void KrPlayerClosePopupsOf(KrPlayer *player) {
  CloseIfServing(KrThePlayerVolumePopup, player);
  CloseIfServing(KrThePlayerRatePopup, player);
}

void KrPlayerForgetPopupsOf(KrPlayer *player) {
  for (KrPlayerPopup *popup :
       {static_cast<KrPlayerPopup *>(KrThePlayerVolumePopup), static_cast<KrPlayerPopup *>(KrThePlayerRatePopup)}) {
    // Closed popups are cleared too, since close() leaves m_player set and the pointer would
    // otherwise dangle.
    if (popup != nullptr && popup->getPlayer() == player) popup->forgetPlayer();
  }
}

void KrPlayerPopup::openFor(KrPlayer *player, KrRectangle window) {
  m_player = player;
  // Set before the window opens, because hit tests and part rectangles work from this area and not
  // from the window's place on screen.
  m_local = {0, 0, window.width, window.height};
  if (KrTheDispatcher != nullptr) KrTheDispatcher->setMenuStack(this);
  // A failed opening is not reported to the caller; its error is reset so that it does not stay
  // pending.
  if (openWindow(KrStackTransformRect(player->getStack(), window), kKrStackModePopup, nullptr, 0, 0) ==
      kKrExecStatusError)
    KrErrorReset();
}

uint32_t KrPlayerPopup::close() {
  const uint32_t count = KrStack::close();
  if (KrTheDispatcher != nullptr) KrTheDispatcher->clearMenuStack();
  // The player may have been forgotten while the popup was open, hence the null test.
  if (m_player != nullptr && (m_player->getControllerState() & kKrPlayerVolumePopupShown) != 0) {
    m_player->setControllerStateBit(kKrPlayerVolumePopupShown, false);
    m_player->layerRedrawAll();
  }
  return count;
}

bool KrPlayerPopup::keyDown(__KrString *, uint32_t key) {
  if (key != kKrKeyEscape) return false;
  close();
  return true;
}

bool KrPlayerPopup::mouseMove(int16_t x, int16_t y) {
  // Kept for mouseDown, which receives only a button and takes the place from here.
  m_x = x;
  m_y = y;
  // Values follow the pointer only while the thumb is held; m_parts[0] is the thumb in both
  // popups.
  if (m_player != nullptr && m_tracked == m_parts[0]) track(x, y);
  return true;
}

bool KrPlayerPopup::mouseUp(uint16_t, bool) {
  m_tracked = 0;
  return true;
}

uint32_t KrPlayerPopup::hitTest(int16_t x, int16_t y) {
  // Order decides overlaps: the thumb lies over the track and both lie within the whole, so the
  // thumb must be tested first.
  for (uint32_t part : m_parts) {
    if (KrRectContainsPoint(getPartRect(part), x, y)) return part;
  }
  return 0;
}

void KrPlayerPopup::valueChanged() {
  // Needs a player: mouseMove and both mouseDown methods test m_player before they reach track(),
  // which calls this.
  m_player->layerRedrawAll();
  updateControlLayers();
}

KrPlayerVolumePopup::~KrPlayerVolumePopup() {
  // Clearing the global makes the next Ensure() build a new popup instead of returning a dead one.
  if (KrThePlayerVolumePopup == this) KrThePlayerVolumePopup = nullptr;
}

KrRectangle KrPlayerVolumePopup::getPartRect(uint32_t part) {
  const int32_t w = m_local.width;
  const int32_t h = m_local.height;
  // The side margin serves as top and bottom margin too: 26 by 80 gives a = 10 and a track at 10,
  // 10 of 5 by 60.
  const int32_t a = (w - kTrackWidth) / 2;
  const KrRectangle t = KrPlayerRect(a, a, kTrackWidth, h - 2 * a);
  const int32_t bottom = t.y + int32_t(t.height);
  const int32_t loudness = m_player != nullptr ? m_player->getLoudness() : 0;
  // The thumb travels the track's height less its own, so it stays within the ends. At 26 by 80
  // the travel is 47: loudness 100 puts its top at 10, loudness 0 at 57, and loudness 50 at 70 -
  // 23 - 13 = 34.
  const KrRectangle k =
      KrPlayerRect(w / 4, bottom - loudness * (int32_t(t.height) - w / 2) / 100 - w / 2, w / 2, w / 2);
  switch (part) {
    case kKrPlayerPopupVolumeTrack:
      return t;
    case kKrPlayerPopupVolumeThumb:
      return k;
    case kKrPlayerPopupVolumeLevel:
      return KrPlayerRect(t.x, k.y + 2, t.width, bottom - k.y - 4);
    default:
      return m_local;
  }
}

void KrPlayerVolumePopup::track(int16_t, int16_t y) {
  // The track's rectangle does not depend on the loudness, so the scale stays fixed while the
  // thumb moves.
  m_player->setLoudnessValue(KrPlayerControllerLoudnessAt(getPartRect(kKrPlayerPopupVolumeTrack), y));
  m_player->applyLoudness();
  valueChanged();
}

bool KrPlayerVolumePopup::mouseDown(uint16_t) {
  const uint32_t part = hitTest(m_x, m_y);
  // A press outside every part closes the popup. A press on the thumb only starts a drag, and one
  // elsewhere sets the value at once without starting a drag.
  if (part == 0 || m_player == nullptr) {
    close();
  } else if (part == m_parts[0]) {
    m_tracked = part;
  } else {
    track(m_x, m_y);
  }
  return true;
}

void KrPlayerVolumePopup::render(KrDrawingContext *context, KrRectangle) {
  KrThePlayerPopupDrawingHooks.render_volume(this, context);
}

double KrPlayerRatePopupRateAt(uint16_t width, int16_t x) {
  // Half the track's width; a popup of 10 or less has no track, and returning 0 avoids a division
  // by zero.
  const int32_t half = width / 2 - 5;
  if (half <= 0) return 0;
  // For width 52 the middle is 26 and half is 21: x = 33 gives 7 * 3 / 21 = 1, and x = 47 gives 3.
  const double rate = double(x - (width - 10) / 2 - 5) * kRateLimit / half;
  return std::clamp(rate, -kRateLimit, kRateLimit);
}

KrPlayerRatePopup::~KrPlayerRatePopup() {
  if (KrThePlayerRatePopup == this) KrThePlayerRatePopup = nullptr;
}

KrRectangle KrPlayerRatePopup::getPartRect(uint32_t part) {
  const int32_t w = m_local.width;
  const int32_t h = m_local.height;
  const KrRectangle t = KrPlayerRect(5, 10, w - 10, h - 20);
  const double rate = std::clamp(m_player != nullptr ? m_player->getPlayRate() : 0.0, -kRateLimit, kRateLimit);
  // At 52 by 26 the thumb moves up to 21 - 3 = 18 either way, so rate 1 shifts it by 6. The clamp
  // above keeps it in place for faster rates.
  const int32_t shift = int32_t((int32_t(t.width) / 2 - h / 8) * rate / kRateLimit);
  switch (part) {
    case kKrPlayerPopupRateTrack:
      return t;
    case kKrPlayerPopupRateThumb:
      return KrPlayerRect(t.x + int32_t(t.width) / 2 - h / 4 + shift, h / 4, h / 2, h / 2);
    default:
      return m_local;
  }
}

void KrPlayerRatePopup::track(int16_t x, int16_t) {
  m_player->setPlayRateValue(KrPlayerRatePopupRateAt(m_local.width, x));
  m_player->applyPlayRate();
  valueChanged();
}

bool KrPlayerRatePopup::mouseDown(uint16_t) {
  // Unlike the volume popup, this one stays open on a press outside its parts.
  if (m_player == nullptr) return true;
  const uint32_t part = hitTest(m_x, m_y);
  if (part == m_parts[0])
    m_tracked = part;
  else if (part != 0)
    track(m_x, m_y);
  return true;
}

bool KrPlayerRatePopup::mouseUp(uint16_t button, bool released) {
  // Must come before the base call, which resets m_tracked. The starting value -1 is gone after
  // the first thumb press or release; from then on each release with a player sends the message,
  // even when no thumb was dragged.
  if (m_tracked != uint32_t(-1) && m_player != nullptr) m_player->timer(KrNamePlayRateChanged, nullptr);
  return KrPlayerPopup::mouseUp(button, released);
}

void KrPlayerRatePopup::render(KrDrawingContext *context, KrRectangle) {
  KrThePlayerPopupDrawingHooks.render_rate(this, context);
}
