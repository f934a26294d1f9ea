// Visual effects: the card transitions scripts queue with the visual
// command, played when a stack changes card or the screen is unlocked with
// effects. Playing keeps the image the window showed before the change (the
// stack's effect snapshot), renders the image each effect leads to, and
// composes frames of the two straight onto the window surface, paced by the
// clock, until each effect's duration has passed or the user breaks it off.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/geometry.h"
#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"
#include "graphics/image.h"
#include "graphics/region.h"

class KrStack;
class KrStackSurface;

// The words of the visual-effect keyword table: the effect names, the
// directions, the speeds and the image an effect ends on.
enum KrVisualEffectWord : uint32_t {
  kKrVisualEffectWordNone = 0,
  kKrVisualEffectWordEffect = 1,
  kKrVisualEffectWordClose = 3,
  kKrVisualEffectWordOpen = 4,
  kKrVisualEffectWordIn = 5,
  kKrVisualEffectWordOut = 6,
  kKrVisualEffectWordDown = 7,
  kKrVisualEffectWordLeft = 8,
  kKrVisualEffectWordRight = 9,
  kKrVisualEffectWordUp = 10,
  kKrVisualEffectWordBottom = 11,
  kKrVisualEffectWordCenter = 12,
  kKrVisualEffectWordTop = 13,
  kKrVisualEffectWordBarnDoor = 14,
  kKrVisualEffectWordCheckerboard = 16,
  kKrVisualEffectWordDissolve = 17,
  kKrVisualEffectWordIris = 18,
  kKrVisualEffectWordPlain = 19,
  kKrVisualEffectWordPush = 20,
  kKrVisualEffectWordReveal = 21,
  kKrVisualEffectWordScroll = 22,
  kKrVisualEffectWordShrink = 23,
  kKrVisualEffectWordStretch = 24,
  kKrVisualEffectWordVenetianBlinds = 25,
  kKrVisualEffectWordWipe = 27,
  kKrVisualEffectWordZoom = 28,
  kKrVisualEffectWordVery = 29,
  kKrVisualEffectWordVerySlow = 30,
  kKrVisualEffectWordSlow = 31,
  kKrVisualEffectWordNormal = 32,
  kKrVisualEffectWordFast = 33,
  kKrVisualEffectWordVeryFast = 34,
  kKrVisualEffectWordTo = 35,
  kKrVisualEffectWordFrom = 36,
  kKrVisualEffectWordBlack = 37,
  kKrVisualEffectWordCard = 38,
  kKrVisualEffectWordGray = 39,
  kKrVisualEffectWordInverse = 40,
  kKrVisualEffectWordWhite = 41,
  kKrVisualEffectWordWith = 42,
  kKrVisualEffectWordSound = 43,
  kKrVisualEffectWordOption = 45,
  kKrVisualEffectWordCurl = 47,
  kKrVisualEffectWordFlip = 48,
};

// One option of an effect: its name and its value, each held.
struct KrVisualEffectParameter {
  __KrString *key;
  __KrString *value;
};

// A queued effect: the words, the name, the sound (null when none) and the
// options in the order they were written; every string is held and
// released with the record.
struct KrVisualEffect {
  uint32_t kind = 0;
  uint32_t direction = 0;
  uint32_t speed = kKrVisualEffectWordNormal;
  uint32_t destination = kKrVisualEffectWordCard;
  __KrString *name = nullptr;
  __KrString *sound = nullptr;
  std::vector<KrVisualEffectParameter> parameters;

  KrVisualEffect() = default;
  KrVisualEffect(const KrVisualEffect &) = delete;
  KrVisualEffect &operator=(const KrVisualEffect &) = delete;
  KrVisualEffect(KrVisualEffect &&other) noexcept;
  KrVisualEffect &operator=(KrVisualEffect &&other) noexcept;
  ~KrVisualEffect() { clear(); }
  // Releases the name, the sound and every option.
  void clear();
};

// The effects waiting to be played, oldest first, and the rectangle (stack
// coordinates) that locking the screen for an effect kept, over which an
// unlock plays them.
extern std::vector<KrVisualEffect> KrVisualEffectQueue;
extern KrRectangle KrEffectArea;

// How long the effect runs in milliseconds: effectrate divided by the
// speed's rank (very slow 1 ... very fast 5), at least 1, twice that for a
// dissolve.
uint32_t KrVisualEffectDuration(const KrVisualEffect &effect, uint32_t effect_rate);

// What a frame renderer is handed: the two images (either may be none),
// the effect, its area in device pixels, and the elapsed time and the
// duration in milliseconds.
struct KrVisualEffectFrame {
  KrGImage *old_image;
  KrGImage *new_image;
  const KrVisualEffect *effect;
  KrRectangle area;
  uint32_t elapsed;
  uint32_t duration;
};

// Draws the source rectangle of the image into the destination rectangle
// of the surface, scaled when the sizes differ, with the opacity and the
// blend mode; false when the area cannot be locked or there is no image.
bool KrStackSurfaceComposite(KrStackSurface *surface, KrGRectangle destination, KrGImage *image,
                             KrGRectangle source, float opacity, int32_t blend_mode);

// The frame renderers, one per kind, on the area at the elapsed time.
using KrVisualEffectRenderer = void (*)(KrStackSurface *surface, KrGImage *old_image, KrGImage *new_image,
                                        uint32_t direction, KrRectangle area, uint32_t elapsed, uint32_t duration);
void KrVisualEffectRenderBarnDoor(KrStackSurface *, KrGImage *, KrGImage *, uint32_t, KrRectangle, uint32_t, uint32_t);
void KrVisualEffectRenderCheckerboard(KrStackSurface *, KrGImage *, KrGImage *, uint32_t, KrRectangle, uint32_t,
                                      uint32_t);
void KrVisualEffectRenderDissolve(KrStackSurface *, KrGImage *, KrGImage *, uint32_t, KrRectangle, uint32_t, uint32_t);
void KrVisualEffectRenderIris(KrStackSurface *, KrGImage *, KrGImage *, uint32_t, KrRectangle, uint32_t, uint32_t);
void KrVisualEffectRenderPush(KrStackSurface *, KrGImage *, KrGImage *, uint32_t, KrRectangle, uint32_t, uint32_t);
void KrVisualEffectRenderReveal(KrStackSurface *, KrGImage *, KrGImage *, uint32_t, KrRectangle, uint32_t, uint32_t);
void KrVisualEffectRenderScroll(KrStackSurface *, KrGImage *, KrGImage *, uint32_t, KrRectangle, uint32_t, uint32_t);
void KrVisualEffectRenderShrink(KrStackSurface *, KrGImage *, KrGImage *, uint32_t, KrRectangle, uint32_t, uint32_t);
void KrVisualEffectRenderStretch(KrStackSurface *, KrGImage *, KrGImage *, uint32_t, KrRectangle, uint32_t, uint32_t);
void KrVisualEffectRenderVenetianBlinds(KrStackSurface *, KrGImage *, KrGImage *, uint32_t, KrRectangle, uint32_t,
                                        uint32_t);
void KrVisualEffectRenderWipe(KrStackSurface *, KrGImage *, KrGImage *, uint32_t, KrRectangle, uint32_t, uint32_t);
void KrVisualEffectRenderZoom(KrStackSurface *, KrGImage *, KrGImage *, uint32_t, KrRectangle, uint32_t, uint32_t);
// The frame of the effect's kind; false, drawing nothing, for plain, curl,
// flip and any other kind without a renderer.
bool KrVisualEffectDrawFrame(KrStackSurface *surface, const KrVisualEffectFrame &frame);
// The old image over the whole area.
void KrVisualEffectDrawFirstFrame(KrStackSurface *surface, const KrVisualEffectFrame &frame);

// The before-image a stack keeps for its effects: the card area in device
// pixels. The stack owns it through the visual-effect hooks.
struct KrStackSnapshot {
  KrGImage *image;
};

// What playing asks of the platform layer's windows, installed by it: an
// update of the stack's window over the region (window coordinates, scaled
// to device pixels by the window) in which the callback draws on the
// window surface in place of the normal redraw.
struct KrStackWindowUpdateHooks {
  KrHook<void(KrStack *stack, const KrGRegion *region, void (*callback)(KrStackSurface *surface, void *context),
              void *context)>
      update_window_with_callback;
};
KR_HOOK_TABLE_MEMBERS(KrStackWindowUpdateHooks, "update_window_with_callback");
extern KrStackWindowUpdateHooks KrTheStackWindowUpdateHooks;
// The answer of a platform whose windows cannot be drawn on in place: the
// effects run their course with nothing shown.
KrStackWindowUpdateHooks KrRenderNoWindowUpdates();

// Plays and empties the queue on the stack over the rectangle (stack
// coordinates). r_aborted is set when the user broke a wait off, and left as
// it was when the stack cannot play (not open, no window or no snapshot:
// the queue is dropped).
void KrStackPlayVisualEffects(KrStack *stack, KrRectangle rectangle, bool &r_aborted);
// Empties the queue unplayed.
void KrVisualEffectsDrop();

// Installs the entries of KrTheVisualEffectHooks: the queue, playing it and
// the stacks' snapshots; KrRenderRemoveVisualEffects takes them out.
void KrRenderInstallVisualEffects();
void KrRenderRemoveVisualEffects();
