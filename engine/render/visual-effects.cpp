// The queue of visual effects, the stacks' before-images and the playing of
// the queue. Playing locks the screen and the messages, so that nothing else
// draws or runs while the frames go straight to the window surface, and
// hands the last image shown back to the stack as its snapshot.
#include "engine/render/visual-effects.h"

#include <cmath>
#include <new>

#include "engine/objects/audio-clip.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/render/graphics-context.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/system.h"
#include "graphics/context.h"

std::vector<KrVisualEffect> KrVisualEffectQueue;
KrRectangle KrEffectArea = {0, 0, 0, 0};
KrStackWindowUpdateHooks KrTheStackWindowUpdateHooks;
KR_WIRING_TABLE(KrTheStackWindowUpdateHooks, KrStackWindowUpdateHooks);

KrStackWindowUpdateHooks KrRenderNoWindowUpdates() {
  return {[](KrStack *, const KrGRegion *, void (*)(KrStackSurface *, void *), void *) {}};
}

namespace {

// Milliseconds between polls of the effect's sound.
constexpr uint32_t kSoundPollDelay = 250;

// The effect's areas: in window coordinates, in device pixels and that
// back in stack coordinates.
struct EffectAreas {
  KrRectangle window;
  KrRectangle device;
  KrRectangle stack;
};

// The card's shown part within the rectangle, cut to the window.
EffectAreas AreasOf(KrStack *stack, KrRectangle rectangle) {
  KrRectangle card = {0, 0, 0, 0};
  if (KrCard *current = stack->getCurrentCard()) card = current->getRectangle();
  const int32_t scroll = stack->getVScroll();
  const int32_t height = int32_t(card.height) - scroll;
  card.y = int16_t(scroll < INT16_MIN ? INT16_MIN : scroll > INT16_MAX ? INT16_MAX : scroll);
  card.height = uint16_t(height < 0 ? 0 : height);
  const KrRectangle shown = KrRectIntersect(card, rectangle);
  const KrRectangle window = stack->getWindowRect();
  EffectAreas areas;
  areas.window = KrRectIntersect(KrRectangleTransform(shown, stack->getStackToWindowTransform()),
                                 {0, 0, window.width, window.height});
  const float scale = stack->getPixelScale();
  areas.device = KrRectangleTransform(areas.window, KrGAffineTransformMakeScale(scale, scale));
  areas.stack = KrRectangleTransform(areas.device, KrGAffineTransformInvert(stack->getDeviceTransform()));
  return areas;
}

KrGRectangle Float(KrRectangle r) { return {float(r.x), float(r.y), float(r.width), float(r.height)}; }

void Fill(KrGContext *context, KrRectangle area, float level, int32_t blend_mode) {
  KrGContextSetBlendMode(context, blend_mode);
  KrGContextSetFillRGBAColor(context, level, level, level, 1);
  KrGContextBeginPath(context);
  KrGContextAddRectangle(context, Float(area));
  KrGContextFill(context);
  KrGContextSetBlendMode(context, kKrGBlendModeSourceOver);
}

// The image an effect ends on, device pixels of the effect area: a plain
// colour, or the current card (as it is, or inverted). Null when it cannot
// be made.
KrGImage *RenderTarget(KrStack *stack, const EffectAreas &areas, uint32_t target) {
  KrGContext *context = nullptr;
  if (areas.device.width == 0 || areas.device.height == 0 ||
      !KrGContextCreate(areas.device.width, areas.device.height, false, context))
    return nullptr;
  KrGContextTranslateCTM(context, -float(areas.device.x), -float(areas.device.y));
  KrGContextConcatCTM(context, stack->getDeviceTransform());
  KrGContextClipToRect(context, Float(areas.stack));
  switch (target) {
    case kKrVisualEffectWordBlack: Fill(context, areas.stack, 0.0f, kKrGBlendModeSourceOver); break;
    case kKrVisualEffectWordGray: Fill(context, areas.stack, 0.5f, kKrGBlendModeSourceOver); break;
    case kKrVisualEffectWordWhite: Fill(context, areas.stack, 1.0f, kKrGBlendModeSourceOver); break;
    default: {
      {
        KrGraphicsContext drawing(context);
        stack->render(&drawing, areas.stack);
      }
      if (target == kKrVisualEffectWordInverse) Fill(context, areas.stack, 1.0f, kKrGBlendModeDifference);
      break;
    }
  }
  KrGImage *image = nullptr;
  if (!KrGContextIsValid(context) || !KrGContextCopyImage(context, image)) image = nullptr;
  KrGContextRelease(context);
  return image;
}

KrStackSnapshot *SnapshotOf(KrGImage *image) {
  if (image == nullptr) return nullptr;
  auto *snapshot = new (std::nothrow) KrStackSnapshot{image};
  if (snapshot == nullptr) KrGImageRelease(image);
  return snapshot;
}

void ReleaseSnapshot(KrStackSnapshot *snapshot) {
  if (snapshot == nullptr) return;
  KrGImageRelease(snapshot->image);
  delete snapshot;
}

// What the window shows of the card within the rectangle: the tile
// cache's pixels when the stack has one, else the card drawn afresh.
KrStackSnapshot *TakeSnapshot(KrStack *stack, KrRectangle rectangle) {
  const EffectAreas areas = AreasOf(stack, rectangle);
  KrGImage *image = nullptr;
  if (!stack->hasTileCache() || !stack->snapshotFromTileCache(areas.stack, image)) image = nullptr;
  if (image == nullptr) image = RenderTarget(stack, areas, kKrVisualEffectWordCard);
  return SnapshotOf(image);
}

struct FrameDrawing {
  const KrVisualEffectFrame *frame;
  bool first;
};

void DrawOnSurface(KrStackSurface *surface, void *context) {
  const FrameDrawing &drawing = *static_cast<const FrameDrawing *>(context);
  if (drawing.first)
    KrVisualEffectDrawFirstFrame(surface, *drawing.frame);
  else
    KrVisualEffectDrawFrame(surface, *drawing.frame);
}

void ShowFrame(KrStack *stack, const KrGRegion *region, const KrVisualEffectFrame &frame, bool first) {
  if (region == nullptr) return;
  FrameDrawing drawing = {&frame, first};
  KrTheStackWindowUpdateHooks.update_window_with_callback(stack, region, DrawOnSurface, &drawing);
}

// The stack's audio clip of that name: whatever was playing stops, the
// clip plays and is polled again while it lasts.
void StartSound(KrStack *stack, __KrString *sound) {
  if (sound == nullptr) return;
  KrObject *clip = stack->getObjectByName(kKrObjectTypeAudioClip, sound);
  if (clip == nullptr) return;
  KrSoundStop();
  KrPlayingAudioClip.set(clip);
  KrSoundPoll();
  if (KrPlayingAudioClip.isValid() && KrTheScreen != nullptr)
    KrTheScreen->addTimer(KrPlayingAudioClip.get(), KrNameInternal, kSoundPollDelay);
}

// A wait that is not dispatching; true when it was broken off.
bool Wait(double seconds, bool return_on_any_event) {
  if (KrTheScreen == nullptr) return false;
  return KrTheScreen->wait(seconds > 0 ? seconds : 0, false, return_on_any_event);
}

uint8_t WindowOpacity(uint8_t from, uint8_t to, uint32_t elapsed, uint32_t duration) {
  const int64_t value = ((int64_t(to) - from) * 255 * elapsed / duration + int64_t(from) * 255) / 100;
  return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

bool StillShowing(const KrObjectHandleOf<KrStack> &held) {
  return held.isValid() && held->isOpen() && held->hasWindow();
}

// The frames of one effect, paced by the clock: each shows the state at the
// elapsed time rounded up to the millisecond, and the last one the end.
// Answers whether a wait was broken off.
bool PlayFrames(const KrObjectHandleOf<KrStack> &held, const KrGRegion *region, KrVisualEffectFrame &frame,
                bool opacity_changes, bool aborted) {
  KrStack *stack = held.getObject();
  const uint8_t from = stack->getWindowOpacity(), to = stack->getBlendLevel();
  uint32_t elapsed = 0;
  bool started = false;
  double start = 0;
  for (;;) {
    frame.elapsed = elapsed;
    ShowFrame(stack, region, frame, false);
    if (KrTheScreen != nullptr) KrTheScreen->flush();
    if (opacity_changes && KrTheScreen != nullptr)
      KrTheScreen->setWindowOpacity(stack->getWindow(), WindowOpacity(from, to, elapsed, frame.duration));
    if (!started) {
      start = KrSystemGetCurrentTime();
      started = true;
    }
    if (elapsed == frame.duration) return aborted;
    const double since = std::ceil((KrSystemGetCurrentTime() - start) * 1000);
    uint32_t reached = since < 0 ? 0 : since > double(frame.duration) ? frame.duration : uint32_t(since);
    if (reached <= elapsed) reached = elapsed + 1;
    elapsed = reached < frame.duration ? reached : frame.duration;
    if (Wait(double(elapsed) / 1000 + start - KrSystemGetCurrentTime(), false)) aborted = true;
    if (!StillShowing(held)) return aborted;
    if (aborted) elapsed = frame.duration;
  }
}

bool QueueHasEffects() { return !KrVisualEffectQueue.empty(); }

bool PlayQueued(KrStack *stack, KrRectangle rectangle) {
  bool aborted = false;
  KrStackPlayVisualEffects(stack, rectangle, aborted);
  return aborted;
}

}  // namespace

KrVisualEffect::KrVisualEffect(KrVisualEffect &&other) noexcept
    : kind(other.kind),
      direction(other.direction),
      speed(other.speed),
      destination(other.destination),
      name(other.name),
      sound(other.sound),
      parameters(std::move(other.parameters)) {
  other.name = nullptr;
  other.sound = nullptr;
  other.parameters.clear();
}

KrVisualEffect &KrVisualEffect::operator=(KrVisualEffect &&other) noexcept {
  if (this == &other) return *this;
  clear();
  kind = other.kind;
  direction = other.direction;
  speed = other.speed;
  destination = other.destination;
  name = other.name;
  sound = other.sound;
  parameters = std::move(other.parameters);
  other.name = nullptr;
  other.sound = nullptr;
  other.parameters.clear();
  return *this;
}

void KrVisualEffect::clear() {
  KrValueRelease(name);
  KrValueRelease(sound);
  name = nullptr;
  sound = nullptr;
  for (KrVisualEffectParameter &parameter : parameters) {
    KrValueRelease(parameter.key);
    KrValueRelease(parameter.value);
  }
  parameters.clear();
}

void KrVisualEffectsDrop() { KrVisualEffectQueue.clear(); }

void KrStackPlayVisualEffects(KrStack *stack, KrRectangle rectangle, bool &r_aborted) {
  std::vector<KrVisualEffect> queue = std::move(KrVisualEffectQueue);
  KrVisualEffectQueue.clear();
  if (stack == nullptr || !stack->isOpen() || !stack->hasWindow() || stack->getEffectSnapshot() == nullptr) return;
  KrObjectHandleOf<KrStack> held(stack);
  stack->setStackFlag(true, kKrStackFlagsPlayingEffect);
  const uint8_t lock_messages = KrLockMessages;
  KrLockMessages = 1;
  const EffectAreas areas = AreasOf(stack, rectangle);
  // Without memory for the region the effects run with nothing shown.
  KrGRegion *region = nullptr;
  if (KrGRegionCreate(region) &&
      !KrGRegionAddRect(region, {areas.window.x, areas.window.y, areas.window.width, areas.window.height})) {
    KrGRegionDestroy(region);
    region = nullptr;
  }
  KrRedrawLockScreen();
  r_aborted = false;
  KrGImage *old_image = KrGImageRetain(stack->getEffectSnapshot()->image);
  for (KrVisualEffect &effect : queue) {
    const uint32_t duration = KrVisualEffectDuration(effect, KrEffectRate);
    KrGImage *new_image =
        effect.kind == kKrVisualEffectWordPlain ? nullptr : RenderTarget(stack, areas, effect.destination);
    KrVisualEffectFrame frame = {old_image, new_image, &effect, areas.device, 0, duration};
    ShowFrame(stack, region, frame, true);
    StartSound(stack, effect.sound);
    // Broken off before it starts, this effect and those after it are
    // dropped, and the window keeps the old image.
    if (Wait(double(KrMoveInterval) / 1000, true) || !StillShowing(held)) {
      r_aborted = true;
      KrGImageRelease(new_image);
      break;
    }
    const bool opacity_changes = stack->getBlendLevel() != stack->getWindowOpacity();
    if (effect.kind != kKrVisualEffectWordPlain || opacity_changes)
      r_aborted = PlayFrames(held, region, frame, opacity_changes, r_aborted);
    KrGImageRelease(old_image);
    old_image = new_image;
    effect.clear();
    if (!StillShowing(held)) break;
  }
  queue.clear();
  KrGRegionDestroy(region);
  KrRedrawUnlockScreen();
  KrLockMessages = lock_messages;
  if (!held.isValid()) {
    KrGImageRelease(old_image);
    return;
  }
  // A stack closed while it played keeps no image of a window it lost.
  if (stack->isOpen()) {
    stack->setEffectSnapshot(SnapshotOf(old_image));
  } else {
    stack->setEffectSnapshot(nullptr);
    KrGImageRelease(old_image);
  }
  stack->setWindowOpacity(stack->getBlendLevel());
  stack->setStackFlag(false, kKrStackFlagsPlayingEffect);
  stack->invalidateRect(rectangle);
}

namespace {

KrWiringPart<KrVisualEffectHooks> s_visual_effects(KrTheVisualEffectHooks, {QueueHasEffects, PlayQueued,
                                                                            KrVisualEffectsDrop, TakeSnapshot,
                                                                            ReleaseSnapshot});

}  // namespace

void KrRenderInstallVisualEffects() { s_visual_effects.install(); }

void KrRenderRemoveVisualEffects() { s_visual_effects.remove(); }
