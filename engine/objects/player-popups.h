// The two small stacks the player's controller bar pops up: a vertical
// loudness slider above the volume button and a horizontal play-rate slider
// over the step buttons. One of each is made on first use and kept for the
// engine's life; it opens for whichever player asks.
#pragma once

#include <cstdint>

#include "engine/objects/stack.h"

class KrPlayer;

// The parts of the popups, as their hit tests name them.
enum : uint32_t {
  kKrPlayerPopupVolumeWhole = 2,
  kKrPlayerPopupVolumeTrack = 3,
  kKrPlayerPopupVolumeThumb = 4,
  kKrPlayerPopupRateTrack = 5,
  kKrPlayerPopupRateWhole = 6,
  kKrPlayerPopupRateThumb = 7,
  // Drawn, never hit: the loudness below the thumb.
  kKrPlayerPopupVolumeLevel = 16,
};

// What both popups share: the player they serve, their own area at 0, 0,
// the part the mouse drags, and Escape and closing.
class KrPlayerPopup : public KrStack {
 public:
  uint32_t close() override;
  bool keyDown(__KrString *text, uint32_t key) override;
  bool mouseMove(int16_t x, int16_t y) override;
  bool mouseUp(uint16_t button, bool released) override;

  // Opens as a popup window over the window rectangle, in the coordinates
  // of the player's card.
  void openFor(KrPlayer *player, KrRectangle window);
  KrPlayer *getPlayer() const { return m_player; }
  // The player goes: the popup serves no one.
  void forgetPlayer() { m_player = nullptr; }
  KrRectangle getLocalRect() const { return m_local; }
  uint32_t getTrackedPart() const { return m_tracked; }

  virtual KrRectangle getPartRect(uint32_t part) = 0;
  // The thumb, the track, the whole popup: the first that holds the point.
  uint32_t hitTest(int16_t x, int16_t y);

 protected:
  KrPlayerPopup(uint32_t thumb, uint32_t track, uint32_t whole, uint32_t tracked)
      : m_parts{thumb, track, whole}, m_tracked(tracked) {}
  // The value the pointer sets, from its place: the loudness or the rate.
  virtual void track(int16_t x, int16_t y) = 0;
  // The player shows the new value, and the popup's layers follow it.
  void valueChanged();

  const uint32_t m_parts[3];
  KrPlayer *m_player = nullptr;
  KrRectangle m_local = {0, 0, 0, 0};
  uint32_t m_tracked;
  int16_t m_x = 0;
  int16_t m_y = 0;
};

class KrPlayerVolumePopup final : public KrPlayerPopup {
 public:
  KrPlayerVolumePopup()
      : KrPlayerPopup(kKrPlayerPopupVolumeThumb, kKrPlayerPopupVolumeTrack, kKrPlayerPopupVolumeWhole, 0) {}
  ~KrPlayerVolumePopup() override;
  bool mouseDown(uint16_t button) override;
  void render(KrDrawingContext *context, KrRectangle dirty) override;
  KrRectangle getPartRect(uint32_t part) override;

 private:
  void track(int16_t x, int16_t y) override;
};

class KrPlayerRatePopup final : public KrPlayerPopup {
 public:
  // Made afresh it has sent no "playRateChanged" yet: its first release
  // sends none.
  KrPlayerRatePopup()
      : KrPlayerPopup(kKrPlayerPopupRateThumb, kKrPlayerPopupRateTrack, kKrPlayerPopupRateWhole, uint32_t(-1)) {}
  ~KrPlayerRatePopup() override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;
  void render(KrDrawingContext *context, KrRectangle dirty) override;
  KrRectangle getPartRect(uint32_t part) override;

 private:
  void track(int16_t x, int16_t y) override;
};

// The rate a pointer at x sets in a rate popup of the width, -3 to 3.
double KrPlayerRatePopupRateAt(uint16_t width, int16_t x);

extern KrPlayerVolumePopup *KrThePlayerVolumePopup;
extern KrPlayerRatePopup *KrThePlayerRatePopup;

// Made when first needed and registered with the dispatcher; then opened
// for the player.
void KrPlayerOpenVolumePopup(KrPlayer *player);
void KrPlayerOpenRatePopup(KrPlayer *player);
// Closes the popups that serve the player; the volume popup alone.
void KrPlayerClosePopupsOf(KrPlayer *player);
void KrPlayerCloseVolumePopupOf(KrPlayer *player);
// The player goes: no popup keeps it.
void KrPlayerForgetPopupsOf(KrPlayer *player);
// The rectangle mapped through the stack's view transform.
KrRectangle KrStackTransformRect(KrStack *stack, KrRectangle rectangle);

// The popups' drawing, installed by the rendering layer.
struct KrPlayerPopupDrawingHooks {
  KrHook<void(KrPlayerVolumePopup *popup, KrDrawingContext *context)> render_volume;
  KrHook<void(KrPlayerRatePopup *popup, KrDrawingContext *context)> render_rate;
};
KR_HOOK_TABLE_MEMBERS(KrPlayerPopupDrawingHooks, "render_volume", "render_rate");
extern KrPlayerPopupDrawingHooks KrThePlayerPopupDrawingHooks;
