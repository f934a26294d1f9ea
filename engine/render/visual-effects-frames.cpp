// The frames of the visual effects: each kind composes the old and the new
// image onto the window surface at the elapsed time, as whole-pixel
// rectangles worked out with integer arithmetic, so that a frame at the
// full duration shows exactly the end state. Products are taken in 64 bits:
// a long effect rate times a wide area does not fit in 32.
#include <cmath>

#include "engine/render/stack-surface.h"
#include "engine/render/visual-effects.h"
#include "graphics/context.h"
#include "graphics/paint.h"

namespace {

// Side of a checkerboard square in pixels. The effect sweeps two of these, because a square has to
// fill its own row and the gap under it.
constexpr int32_t kSquare = 64;
constexpr int32_t kSlat = 64;

// a * b / c truncated, c not 0.
int32_t Scaled(int64_t a, int64_t b, int64_t c) { return int32_t(a * b / c); }

// The window area in signed 32-bit fields, so that offsets such as s - a.h can go below zero
// without wrapping.
struct Area {
  int32_t x, y, w, h;
};

Area AreaOf(KrRectangle area) { return {area.x, area.y, area.width, area.height}; }

KrGRectangle Rect(int32_t x, int32_t y, int32_t w, int32_t h) { return {float(x), float(y), float(w), float(h)}; }

// Composites at full opacity in copy mode, the default of every renderer.
void Put(KrStackSurface *surface, KrGImage *image, KrGRectangle destination, KrGRectangle source) {
  KrStackSurfaceComposite(surface, destination, image, source, 1.0f, kKrGBlendModeCopy);
}

// The images have their origin at the area's corner while the surface has its own, so only the
// destination carries a.x and a.y. The offset moves the image as a whole.
void PutFull(KrStackSurface *surface, KrGImage *image, const Area &a, int32_t dx, int32_t dy) {
  Put(surface, image, Rect(a.x + dx, a.y + dy, a.w, a.h), Rect(0, 0, a.w, a.h));
}

// A direction that is neither left nor right counts as vertical.
bool Horizontal(uint32_t direction) {
  return direction == kKrVisualEffectWordLeft || direction == kKrVisualEffectWordRight;
}

// How far the moving edge of push, reveal and wipe has gone.
int32_t Travel(const Area &a, uint32_t direction, uint32_t elapsed, uint32_t duration) {
  // At 250 of 1000 a 300 pixel wide area gives 75. Multiplying before dividing makes the result
  // exactly the full extent when elapsed equals duration.
  return Scaled(elapsed, Horizontal(direction) ? a.w : a.h, duration);
}

// Equal arguments convert to the same float, so the last frame gets exactly 1. The duration must
// not be 0.
float Fraction(uint32_t elapsed, uint32_t duration) { return float(elapsed) / float(duration); }

// Where shrink and stretch anchor what moves: at the bottom, in the
// centre or at the top. Any other direction anchors at the centre.
int32_t Anchor(uint32_t direction, int32_t bottom, int32_t centre) {
  // The result is the distance from the area's top to the moving piece; the caller works out the
  // bottom and centre distances from the piece's current height.
  if (direction == kKrVisualEffectWordBottom) return bottom;
  if (direction == kKrVisualEffectWordTop) return 0;
  return centre;
}

struct Renderer {
  uint32_t kind;
  KrVisualEffectRenderer render;
};

// Searched from the top by KrVisualEffectDrawFrame. A new kind needs a row here, or its frames are
// refused.
const Renderer kRenderers[] = {
    {kKrVisualEffectWordBarnDoor, KrVisualEffectRenderBarnDoor},
    {kKrVisualEffectWordCheckerboard, KrVisualEffectRenderCheckerboard},
    {kKrVisualEffectWordDissolve, KrVisualEffectRenderDissolve},
    {kKrVisualEffectWordIris, KrVisualEffectRenderIris},
    {kKrVisualEffectWordPush, KrVisualEffectRenderPush},
    {kKrVisualEffectWordReveal, KrVisualEffectRenderReveal},
    {kKrVisualEffectWordScroll, KrVisualEffectRenderScroll},
    {kKrVisualEffectWordShrink, KrVisualEffectRenderShrink},
    {kKrVisualEffectWordStretch, KrVisualEffectRenderStretch},
    {kKrVisualEffectWordVenetianBlinds, KrVisualEffectRenderVenetianBlinds},
    {kKrVisualEffectWordWipe, KrVisualEffectRenderWipe},
    {kKrVisualEffectWordZoom, KrVisualEffectRenderZoom},
};

}  // namespace

// The speed words are used as consecutive numbers: the distance from "very" is the divisor, so
// their order matters. With a rate of 2000, rank 2 gives 1000 and rank 4 gives 500.
uint32_t KrVisualEffectDuration(const KrVisualEffect &effect, uint32_t effect_rate) {
  // "very" alone ranks as normal.
  const uint32_t rank = effect.speed > kKrVisualEffectWordVery && effect.speed <= kKrVisualEffectWordVeryFast
                            ? effect.speed - kKrVisualEffectWordVery
                            : kKrVisualEffectWordNormal - kKrVisualEffectWordVery;
  // The division can reach 0, as with rate 3 and rank 4; the renderers divide by the duration, so
  // it is raised to 1.
  uint64_t duration = effect_rate / rank;
  if (duration == 0) duration = 1;
  // Doubling is why the value is held in 64 bits: the largest 32-bit rate at rank 1 would overflow
  // here, and is capped on return instead.
  if (effect.kind == kKrVisualEffectWordDissolve) duration *= 2;
  return duration > UINT32_MAX ? UINT32_MAX : uint32_t(duration);
}

// The part of the source that lies on the image, with the destination cut
// alike: a copy never writes pixels the image does not have.
bool KrStackSurfaceComposite(KrStackSurface *surface, KrGRectangle destination, KrGImage *image,
                             KrGRectangle source, float opacity, int32_t blend_mode) {
  if (surface == nullptr || image == nullptr) return false;
  // Nothing to draw counts as success, which lets the effects pass strips of zero width or height
  // at their first and last frames. Written as negated comparisons, the tests also catch NaN.
  if (!(source.width > 0) || !(source.height > 0) || !(destination.width > 0) || !(destination.height > 0))
    return true;
  // The scale is taken from the uncut rectangles, so cutting the source does not change how much
  // the remaining pixels are stretched.
  const float sx = destination.width / source.width;
  const float sy = destination.height / source.height;
  const float left = std::fmax(source.x, 0.0f);
  const float top = std::fmax(source.y, 0.0f);
  const float right = std::fmin(source.x + source.width, float(KrGImageGetWidth(image)));
  const float bottom = std::fmin(source.y + source.height, float(KrGImageGetHeight(image)));
  if (!(right > left) || !(bottom > top)) return true;
  const KrGRectangle from = {left, top, right - left, bottom - top};
  // Moves the destination by as much as the source lost. A source from row -64, 100 high, drawn
  // unscaled at y 136 becomes rows 0 to 36 drawn at y 200.
  const KrGRectangle to = {destination.x + (left - source.x) * sx, destination.y + (top - source.y) * sy,
                           from.width * sx, from.height * sy};
  KrGRaster raster;
  KrGIntegerRectangle locked;
  // Only the whole-pixel bounds around the destination are locked. From here on the function must
  // reach unlockPixels, even when no context can be made.
  if (!surface->lockPixels(KrGRectangleGetIntegerBounds(to), raster, locked)) return false;
  KrGContext *context = nullptr;
  bool drawn = KrGContextCreateWithRaster(raster, context);
  if (drawn) {
    // The raster starts at the locked corner, so the shift lets the drawing below keep using
    // surface coordinates.
    KrGContextTranslateCTM(context, -float(locked.x), -float(locked.y));
    // The locked bounds can be larger than a fractional destination; the clip keeps the drawing
    // inside the latter.
    KrGContextClipToRect(context, to);
    KrGContextSetOpacity(context, opacity);
    KrGContextSetBlendMode(context, blend_mode);
    KrGContextDrawRectOfImage(context, image, from, to, kKrGImageFilterLow);
    // The context's state has to be read before the release; it stands for all the drawing calls
    // above.
    drawn = KrGContextIsValid(context);
    KrGContextRelease(context);
  }
  surface->unlockPixels(locked, raster);
  return drawn;
}

// A centred vertical strip widens with the new image, or for "close" narrows with the old one.
// Both take their pixels from where they land, so the pictures stand still. The elapsed time must
// not exceed the duration, as the difference is unsigned.
void KrVisualEffectRenderBarnDoor(KrStackSurface *surface, KrGImage *old_image, KrGImage *new_image,
                                  uint32_t direction, KrRectangle area, uint32_t elapsed, uint32_t duration) {
  const Area a = AreaOf(area);
  if (direction == kKrVisualEffectWordClose) {
    const int32_t s = Scaled(duration - elapsed, a.w, duration);
    // For a width of 200 at 250 of 1000, s is 150 and o is 25: the old image keeps columns 25 to
    // 175. At the end s is 0 and only the new image is left.
    const int32_t o = Scaled(a.w / 2, elapsed, duration);
    PutFull(surface, new_image, a, 0, 0);
    Put(surface, old_image, Rect(a.x + o, a.y, s, a.h), Rect(o, 0, s, a.h));
    return;
  }
  const int32_t s = Scaled(elapsed, a.w, duration);
  // With the same numbers, opening gives s 50 and o 75, so the new image shows in columns 75 to
  // 125.
  const int32_t o = Scaled(a.w / 2, duration - elapsed, duration);
  PutFull(surface, old_image, a, 0, 0);
  Put(surface, new_image, Rect(a.x + o, a.y, s, a.h), Rect(o, 0, s, a.h));
}

// Squares of every other row slide down from their row, odd columns a
// row higher, until each covers the gap below it.
void KrVisualEffectRenderCheckerboard(KrStackSurface *surface, KrGImage *old_image, KrGImage *new_image, uint32_t,
                                      KrRectangle area, uint32_t elapsed, uint32_t duration) {
  const Area a = AreaOf(area);
  // Halfway m is 64: even columns show rows 0 to 64, odd ones rows 64 to 128, a true checkerboard.
  // At the end m is 128, the distance between strips, and no gap is left. The odd columns' first
  // strip starts at -64, and the composite cuts off what lies above the image.
  const int32_t m = Scaled(2 * kSquare, elapsed, duration);
  PutFull(surface, old_image, a, 0, 0);
  for (int32_t c = 0, column = 0; c < a.w; c += kSquare, ++column)
    for (int32_t r = (column % 2 == 0) ? 0 : -kSquare; r < a.h; r += 2 * kSquare)
      Put(surface, new_image, Rect(a.x + c, a.y + r, kSquare, m), Rect(c, r, kSquare, m));
}

// The one effect that blends. With opaque images, a quarter of the way through gives 25 percent
// new over 75 percent old, so the old image must go down first at full opacity.
void KrVisualEffectRenderDissolve(KrStackSurface *surface, KrGImage *old_image, KrGImage *new_image, uint32_t,
                                  KrRectangle area, uint32_t elapsed, uint32_t duration) {
  const Area a = AreaOf(area);
  const KrGRectangle full = Rect(0, 0, a.w, a.h), at = Rect(a.x, a.y, a.w, a.h);
  KrStackSurfaceComposite(surface, at, old_image, full, 1.0f, kKrGBlendModeSourceOver);
  KrStackSurfaceComposite(surface, at, new_image, full, Fraction(elapsed, duration), kKrGBlendModeSourceOver);
}

void KrVisualEffectRenderIris(KrStackSurface *surface, KrGImage *old_image, KrGImage *new_image, uint32_t direction,
                              KrRectangle area, uint32_t elapsed, uint32_t duration) {
  const Area a = AreaOf(area);
  const float t = Fraction(elapsed, duration);
  // Any direction other than "close" opens.
  const bool closing = direction == kKrVisualEffectWordClose;
  // What shows in the middle grows from nothing (opening) or shrinks to it.
  const float inset = closing ? t : 1.0f - t, shown = closing ? 1.0f - t : t;
  // Opening at a quarter on 200 by 100: the inset is 0.75, so k is 75 and l is 37, and the middle
  // is 50 by 25. It is cut from the same place in its image, not scaled.
  const int32_t k = int32_t(float(a.w / 2) * inset), l = int32_t(float(a.h / 2) * inset);
  const int32_t gw = int32_t(float(a.w) * shown), gh = int32_t(float(a.h) * shown);
  KrGImage *outside = closing ? new_image : old_image;
  KrGImage *middle = closing ? old_image : new_image;
  PutFull(surface, outside, a, 0, 0);
  Put(surface, middle, Rect(a.x + k, a.y + l, gw, gh), Rect(k, l, gw, gh));
}

// Both images move together, their edges touching. Going down with a height of 100 and s at 30,
// the old image starts at 30 and the new one at -70, ending where the old begins.
void KrVisualEffectRenderPush(KrStackSurface *surface, KrGImage *old_image, KrGImage *new_image, uint32_t direction,
                              KrRectangle area, uint32_t elapsed, uint32_t duration) {
  const Area a = AreaOf(area);
  const int32_t s = Travel(a, direction, elapsed, duration);
  switch (direction) {
    case kKrVisualEffectWordDown:
      PutFull(surface, old_image, a, 0, s);
      PutFull(surface, new_image, a, 0, s - a.h);
      break;
    case kKrVisualEffectWordLeft:
      PutFull(surface, old_image, a, -s, 0);
      PutFull(surface, new_image, a, a.w - s, 0);
      break;
    case kKrVisualEffectWordRight:
      PutFull(surface, old_image, a, s, 0);
      PutFull(surface, new_image, a, s - a.w, 0);
      break;
    case kKrVisualEffectWordUp:
      PutFull(surface, old_image, a, 0, -s);
      PutFull(surface, new_image, a, 0, a.h - s);
      break;
  }
}

// The old image slides off while the new one stays in place and is uncovered in a strip of s
// pixels.
void KrVisualEffectRenderReveal(KrStackSurface *surface, KrGImage *old_image, KrGImage *new_image,
                                uint32_t direction, KrRectangle area, uint32_t elapsed, uint32_t duration) {
  const Area a = AreaOf(area);
  const int32_t s = Travel(a, direction, elapsed, duration);
  switch (direction) {
    case kKrVisualEffectWordDown:
      PutFull(surface, old_image, a, 0, s);
      Put(surface, new_image, Rect(a.x, a.y, a.w, s), Rect(0, 0, a.w, s));
      break;
    case kKrVisualEffectWordLeft:
      PutFull(surface, old_image, a, -s, 0);
      // Moving left by 75 on a width of 300, the uncovered strip is columns 225 to 300, read from
      // those same columns.
      Put(surface, new_image, Rect(a.x + a.w - s, a.y, s, a.h), Rect(a.w - s, 0, s, a.h));
      break;
    case kKrVisualEffectWordRight:
      PutFull(surface, old_image, a, s, 0);
      Put(surface, new_image, Rect(a.x, a.y, s, a.h), Rect(0, 0, s, a.h));
      break;
    case kKrVisualEffectWordUp:
      PutFull(surface, old_image, a, 0, -s);
      Put(surface, new_image, Rect(a.x, a.y + a.h - s, a.w, s), Rect(0, a.h - s, a.w, s));
      break;
  }
}

// The new image slides in over an old one that stays still, so the old must be drawn first.
void KrVisualEffectRenderScroll(KrStackSurface *surface, KrGImage *old_image, KrGImage *new_image,
                                uint32_t direction, KrRectangle area, uint32_t elapsed, uint32_t duration) {
  const Area a = AreaOf(area);
  const float t = Fraction(elapsed, duration);
  const int32_t across = int32_t(float(a.w) * t), down = int32_t(float(a.h) * t);
  PutFull(surface, old_image, a, 0, 0);
  switch (direction) {
    case kKrVisualEffectWordDown: PutFull(surface, new_image, a, 0, down - a.h); break;
    case kKrVisualEffectWordLeft: PutFull(surface, new_image, a, a.w - across, 0); break;
    case kKrVisualEffectWordRight: PutFull(surface, new_image, a, across - a.w, 0); break;
    case kKrVisualEffectWordUp: PutFull(surface, new_image, a, 0, a.h - down); break;
  }
}

// The old image squeezed towards the anchor, the new one showing around it.
void KrVisualEffectRenderShrink(KrStackSurface *surface, KrGImage *old_image, KrGImage *new_image,
                                uint32_t direction, KrRectangle area, uint32_t elapsed, uint32_t duration) {
  const Area a = AreaOf(area);
  // With a height of 100 at a quarter, o is 25 and r is 75. The offset f is 25 at the bottom, 12
  // in the centre and 0 at the top.
  const int32_t o = Scaled(elapsed, a.h, duration);
  const int32_t r = a.h - o;
  const int32_t f = Anchor(direction, o, o / 2);
  Put(surface, old_image, Rect(a.x, a.y + f, a.w, r), Rect(0, 0, a.w, a.h));
  // The two gaps and the squeezed image add up to the full height without overlap: in the centred
  // example 12, 75 and 13 rows.
  if (f > 0) Put(surface, new_image, Rect(a.x, a.y, a.w, f), Rect(0, 0, a.w, f));
  if (f + r < a.h) Put(surface, new_image, Rect(a.x, a.y + f + r, a.w, a.h - f - r), Rect(0, f + r, a.w, a.h - f - r));
}

// The new image grows from the anchor over the old one.
void KrVisualEffectRenderStretch(KrStackSurface *surface, KrGImage *old_image, KrGImage *new_image,
                                 uint32_t direction, KrRectangle area, uint32_t elapsed, uint32_t duration) {
  const Area a = AreaOf(area);
  const int32_t g = Scaled(elapsed, a.h, duration);
  // With a height of 100 and g at 25, f is 75, 37 or 0 for bottom, centre and top. The whole new
  // image is scaled into those g rows.
  const int32_t f = Anchor(direction, a.h - g, (a.h - g) / 2);
  PutFull(surface, old_image, a, 0, 0);
  Put(surface, new_image, Rect(a.x, a.y + f, a.w, g), Rect(0, 0, a.w, a.h));
}

void KrVisualEffectRenderVenetianBlinds(KrStackSurface *surface, KrGImage *old_image, KrGImage *new_image, uint32_t,
                                        KrRectangle area, uint32_t elapsed, uint32_t duration) {
  const Area a = AreaOf(area);
  const int32_t o = Scaled(elapsed, kSlat, duration);
  PutFull(surface, old_image, a, 0, 0);
  // The slats open together, from the top of each. A height of 100 has its second slat cut to 36
  // rows by the composite; for a height of 128 the pass at 128 finds no image rows left and draws
  // nothing.
  for (int32_t s = 0; s <= a.h; s += kSlat) Put(surface, new_image, Rect(a.x, a.y + s, a.w, o), Rect(0, s, a.w, o));
}

// Neither image moves, only the border between them. Both copies split the area at s without
// overlap, so their order does not matter.
void KrVisualEffectRenderWipe(KrStackSurface *surface, KrGImage *old_image, KrGImage *new_image, uint32_t direction,
                              KrRectangle area, uint32_t elapsed, uint32_t duration) {
  const Area a = AreaOf(area);
  const int32_t s = Travel(a, direction, elapsed, duration);
  switch (direction) {
    case kKrVisualEffectWordDown:
      Put(surface, old_image, Rect(a.x, a.y + s, a.w, a.h - s), Rect(0, s, a.w, a.h - s));
      Put(surface, new_image, Rect(a.x, a.y, a.w, s), Rect(0, 0, a.w, s));
      break;
    case kKrVisualEffectWordLeft:
      Put(surface, old_image, Rect(a.x, a.y, a.w - s, a.h), Rect(0, 0, a.w - s, a.h));
      Put(surface, new_image, Rect(a.x + a.w - s, a.y, s, a.h), Rect(a.w - s, 0, s, a.h));
      break;
    case kKrVisualEffectWordRight:
      Put(surface, old_image, Rect(a.x + s, a.y, a.w - s, a.h), Rect(s, 0, a.w - s, a.h));
      Put(surface, new_image, Rect(a.x, a.y, s, a.h), Rect(0, 0, s, a.h));
      break;
    case kKrVisualEffectWordUp:
      Put(surface, old_image, Rect(a.x, a.y, a.w, a.h - s), Rect(0, 0, a.w, a.h - s));
      Put(surface, new_image, Rect(a.x, a.y + a.h - s, a.w, s), Rect(0, a.h - s, a.w, s));
      break;
  }
}

// Opening or out, the new image grows from the centre; otherwise the old
// one shrinks into it.
void KrVisualEffectRenderZoom(KrStackSurface *surface, KrGImage *old_image, KrGImage *new_image, uint32_t direction,
                              KrRectangle area, uint32_t elapsed, uint32_t duration) {
  const Area a = AreaOf(area);
  const float t = Fraction(elapsed, duration);
  const bool growing = direction == kKrVisualEffectWordOpen || direction == kKrVisualEffectWordOut;
  const float shown = growing ? t : 1.0f - t;
  // Unlike the iris, the whole image is scaled into the middle. On 200 by 100 at a quarter, a
  // growing image is 50 by 25 at offset 75, 37.
  const int32_t gw = int32_t(float(a.w) * shown), gh = int32_t(float(a.h) * shown);
  PutFull(surface, growing ? old_image : new_image, a, 0, 0);
  Put(surface, growing ? new_image : old_image, Rect(a.x + (a.w - gw) / 2, a.y + (a.h - gh) / 2, gw, gh),
      Rect(0, 0, a.w, a.h));
}

// True means that a renderer for the kind was run, not that its drawing succeeded: the renderers
// return nothing. The zero duration is refused here because they divide by it.
bool KrVisualEffectDrawFrame(KrStackSurface *surface, const KrVisualEffectFrame &frame) {
  if (frame.effect == nullptr || frame.duration == 0) return false;
  for (const Renderer &entry : kRenderers) {
    if (entry.kind != frame.effect->kind) continue;
    entry.render(surface, frame.old_image, frame.new_image, frame.effect->direction, frame.area, frame.elapsed,
                 frame.duration);
    return true;
  }
  return false;
}

// Reads only the old image and the area, so it needs neither an effect nor a duration.
void KrVisualEffectDrawFirstFrame(KrStackSurface *surface, const KrVisualEffectFrame &frame) {
  const Area a = AreaOf(frame.area);
  PutFull(surface, frame.old_image, a, 0, 0);
}
