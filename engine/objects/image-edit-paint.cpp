// The paint tools' paints: patterns over the colours, the dashes and ends
// of strokes, and the outlines' phase. A pattern is tiled from the working
// bitmap's top left, as the image list made it.
#include "engine/objects/image-edit-paint.h"

#include <algorithm>
#include <vector>

#include "engine/objects/object.h"
#include "engine/objects/pattern.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "graphics/context.h"

namespace {

// The stored pattern number of none: "reset paint" puts it back without
// touching the live pattern, which then no longer paints.
constexpr uint32_t kNoPattern = 136;
// Cap and join numbers of the graphics library.
constexpr int32_t kCapRound = 1;
constexpr int32_t kCapSquare = 2;
constexpr int32_t kJoinMiter = 2;
constexpr uint8_t kOutlinePhases = 8;

KrPattern *s_brush_pattern = nullptr;
KrPattern *s_pen_pattern = nullptr;
std::vector<uint8_t> s_dashes;
uint8_t s_outline_phase = 0;

void Replace(KrPattern *&x_slot, KrPattern *pattern) {
  if (x_slot != nullptr) KrThePatternHooks.free_pattern(x_slot);
  x_slot = pattern;
}

float Channel(uint16_t value) { return float(value) / 65535.0f; }

// The pattern in use, when the setting still names one.
KrPattern *LivePattern(KrPattern *pattern, uint32_t stored) { return stored != kNoPattern ? pattern : nullptr; }

// Erasing clears what the paint covers rather than painting it transparent,
// which would change nothing.
void SetErasing(KrGContext *context, void (*set_colour)(KrGContext *, float, float, float, float)) {
  KrGContextSetBlendMode(context, 0);
  set_colour(context, 1, 1, 1, 1);
}

// The pattern's image for the context's transform, or the colour.
void SetPaint(KrGContext *context, KrPattern *pattern, KrColor colour, bool stroke) {
  KrGImage *image;
  KrGAffineTransform transform;
  if (pattern != nullptr &&
      KrPatternLockForTransform(pattern, KrGContextGetDeviceTransform(context), image, transform)) {
    uint32_t filter = 0;
    if (!KrPatternGetFilter(pattern, filter)) filter = 0;
    if (stroke)
      KrGContextSetStrokePattern(context, image, transform, int32_t(filter));
    else
      KrGContextSetFillPattern(context, image, transform, int32_t(filter));
    KrPatternUnlock(pattern, image);
    return;
  }
  const auto set = stroke ? KrGContextSetStrokeRGBAColor : KrGContextSetFillRGBAColor;
  set(context, Channel(colour.red), Channel(colour.green), Channel(colour.blue), 1);
}

}  // namespace

KrPattern *KrPaintGetBrushPattern() { return s_brush_pattern; }
void KrPaintSetBrushPattern(KrPattern *pattern) { Replace(s_brush_pattern, pattern); }
KrPattern *KrPaintGetPenPattern() { return s_pen_pattern; }
void KrPaintSetPenPattern(KrPattern *pattern) { Replace(s_pen_pattern, pattern); }

void KrPaintPickColor(KrWindow window, int16_t x, int16_t y) {
  KrColor color;
  if (!KrTheScreen->pickColor(window, x, y, color)) return;
  const bool pen = (KrModifierState & kKrModifierShift) != 0;
  KrPaintedImage.clear();
  (pen ? KrPaintSetPenPattern : KrPaintSetBrushPattern)(nullptr);
  (pen ? KrPenColor : KrBrushColor) = color;
  KrValueAssign(pen ? KrPenColorName : KrBrushColorName, kKrEmptyString);
}

void KrPaintSettingsFinalize() {
  Replace(s_brush_pattern, nullptr);
  Replace(s_pen_pattern, nullptr);
  s_dashes.clear();
}

const uint8_t *KrPaintGetDashes(uint32_t &r_count) {
  r_count = uint32_t(s_dashes.size());
  return s_dashes.empty() ? nullptr : s_dashes.data();
}

bool KrPaintSetDashes(const uint8_t *lengths, uint32_t count) {
  std::vector<uint8_t> dashes;
  try {
    dashes.assign(lengths, lengths + count);
  } catch (const std::bad_alloc &) {
    return false;
  }
  s_dashes.swap(dashes);
  return true;
}

uint8_t KrPaintGetOutlinePhase() { return s_outline_phase; }
void KrPaintAdvanceOutlinePhase() { s_outline_phase = uint8_t((s_outline_phase + 1) % kOutlinePhases); }

void KrPaintApplyFillPaint(KrGContext *context, bool erasing) {
  if (erasing) {
    SetErasing(context, KrGContextSetFillRGBAColor);
    return;
  }
  SetPaint(context, LivePattern(s_brush_pattern, KrBrushPattern), KrBrushColor, false);
}

void KrPaintApplyStrokePaint(KrGContext *context, bool erasing, bool brush_paint) {
  if (erasing) {
    SetErasing(context, KrGContextSetStrokeRGBAColor);
    return;
  }
  if (brush_paint)
    SetPaint(context, LivePattern(s_brush_pattern, KrBrushPattern), KrBrushColor, true);
  else
    SetPaint(context, LivePattern(s_pen_pattern, KrPenPattern), KrPenColor, true);
}

void KrPaintApplyLineStyle(KrGContext *context) {
  KrGContextSetStrokeWidth(context, float(std::max<uint16_t>(KrLineSize, 1)));
  if (!s_dashes.empty()) {
    std::vector<float> lengths(s_dashes.begin(), s_dashes.end());
    // A zero length would end the pattern for the rasteriser; a sliver
    // keeps the rhythm.
    for (float &length : lengths) length = length == 0 ? 0.01f : length;
    KrGContextSetStrokeDashes(context, 0, lengths.data(), uint32_t(lengths.size()));
  }
  if (KrRoundEnds != 0) {
    KrGContextSetStrokeCapStyle(context, kCapRound);
  } else {
    KrGContextSetStrokeCapStyle(context, kCapSquare);
    KrGContextSetStrokeJoinStyle(context, kJoinMiter);
    KrGContextSetStrokeMiterLimit(context, 1.0f);
  }
}
