// Paints say what a fill or stroke puts on the pixels: a solid colour, a
// repeating image or a gradient. They are small immutable reference-counted
// objects shared between drawing states. Also here: dashes, the code tables
// shared with the drawing context, and the library's start and end.
#pragma once

#include <cstdint>

#include "graphics/geometry.h"
#include "graphics/image.h"

enum KrGFillRule : int32_t { kKrGFillRuleNonZero = 0, kKrGFillRuleEvenOdd = 1 };
enum KrGJoinStyle : int32_t { kKrGJoinStyleBevel = 0, kKrGJoinStyleRound = 1, kKrGJoinStyleMiter = 2 };
enum KrGCapStyle : int32_t { kKrGCapStyleButt = 0, kKrGCapStyleRound = 1, kKrGCapStyleSquare = 2 };
enum KrGImageFilter : int32_t {
  kKrGImageFilterNone = 0,
  kKrGImageFilterLow = 1,
  kKrGImageFilterMedium = 2,
  kKrGImageFilterHigh = 3,
};
enum KrGGradientFunction : int32_t {
  kKrGGradientFunctionLinear = 0,
  kKrGGradientFunctionRadial = 1,
  kKrGGradientFunctionConical = 2,  // an angular sweep around the centre
  kKrGGradientFunctionDiamond = 3,
  kKrGGradientFunctionSpiral = 4,
  kKrGGradientFunctionXY = 5,
  kKrGGradientFunctionSqrtXY = 6,
};
enum KrGGradientSpread : int32_t { kKrGGradientSpreadPad = 0, kKrGGradientSpreadMirror = 1, kKrGGradientSpreadWrap = 2 };

// Blend codes 0-27 in the canvas's order; any other code draws as source over.
enum KrGBlendMode : int32_t {
  kKrGBlendModeClear = 0,
  kKrGBlendModeCopy = 1,
  kKrGBlendModeSourceOver = 2,
  kKrGBlendModeSourceIn = 3,
  kKrGBlendModeSourceOut = 4,
  kKrGBlendModeSourceAtop = 5,
  kKrGBlendModeDestinationOver = 6,
  kKrGBlendModeDestinationIn = 7,
  kKrGBlendModeDestinationOut = 8,
  kKrGBlendModeDestinationAtop = 9,
  kKrGBlendModeXor = 10,
  kKrGBlendModePlusDarker = 11,
  kKrGBlendModePlusLighter = 12,
  kKrGBlendModeMultiply = 13,
  kKrGBlendModeScreen = 14,
  kKrGBlendModeOverlay = 15,
  kKrGBlendModeDarken = 16,
  kKrGBlendModeLighten = 17,
  kKrGBlendModeColorDodge = 18,
  kKrGBlendModeColorBurn = 19,
  kKrGBlendModeSoftLight = 20,
  kKrGBlendModeHardLight = 21,
  kKrGBlendModeDifference = 22,
  kKrGBlendModeExclusion = 23,
  kKrGBlendModeHue = 24,
  kKrGBlendModeSaturation = 25,
  kKrGBlendModeColor = 26,
  kKrGBlendModeLuminosity = 27,
};

class KrGPaint;
class KrGGradientRamp;
struct KrGDashes;

// The library's start and end: the default fill paint (opaque black) lives
// between them.
[[nodiscard]] bool KrGInitialize();
void KrGFinalize();
KrGPaint *KrGGetDefaultFillPaint();

[[nodiscard]] bool KrGPaintCreateNull(KrGPaint *&r_paint);
[[nodiscard]] bool KrGPaintCreateWithSolidColor(float red, float green, float blue, float alpha, KrGPaint *&r_paint);
[[nodiscard]] bool KrGPaintCreateWithPattern(KrGImage *image, KrGAffineTransform transform, int32_t filter,
                                             KrGPaint *&r_paint);
// The transform maps the gradient's unit space to user space: a linear
// gradient runs from (0, 0) to (1, 0), radial ones are centred on the origin
// with radius 1. Functions 3 and up, or any filter, take the generalized shader.
[[nodiscard]] bool KrGPaintCreateWithGradient(int32_t function, const float *offsets, const uint32_t *colours,
                                              uint32_t count, bool mirror, bool wrap, uint32_t repeat_count,
                                              KrGAffineTransform transform, int32_t filter, KrGPaint *&r_paint);
KrGPaint *KrGPaintRetain(KrGPaint *paint);
void KrGPaintRelease(KrGPaint *paint);
// The colour of a solid paint as an unpremultiplied ARGB word; false for others.
bool KrGPaintGetSolidColor(const KrGPaint *paint, uint32_t &r_colour);

[[nodiscard]] bool KrGGradientRampCreate(const float *offsets, const uint32_t *colours, uint32_t count,
                                         KrGGradientRamp *&r_ramp);
// Colours as four floats per stop: red, green, blue, alpha.
[[nodiscard]] bool KrGGradientRampCreateWithFloatColors(const float *offsets, const float *colours, uint32_t count,
                                                        KrGGradientRamp *&r_ramp);
KrGGradientRamp *KrGGradientRampRetain(KrGGradientRamp *ramp);
void KrGGradientRampRelease(KrGGradientRamp *ramp);

[[nodiscard]] bool KrGPatternPaintCreate(KrGImage *image, KrGAffineTransform transform, int32_t filter,
                                         KrGPaint *&r_paint);
[[nodiscard]] bool KrGLinearGradientPaintCreate(KrGPoint start, KrGPoint end, KrGGradientRamp *ramp, int32_t spread,
                                                KrGAffineTransform transform, KrGPaint *&r_paint);
[[nodiscard]] bool KrGRadialGradientPaintCreate(KrGPoint centre, float radius, KrGGradientRamp *ramp, int32_t spread,
                                                KrGAffineTransform transform, KrGPaint *&r_paint);
[[nodiscard]] bool KrGConicalGradientPaintCreate(KrGPoint start_centre, float start_radius, KrGPoint end_centre,
                                                 float end_radius, KrGGradientRamp *ramp, int32_t spread,
                                                 KrGAffineTransform transform, KrGPaint *&r_paint);
[[nodiscard]] bool KrGSweepGradientPaintCreate(KrGPoint centre, KrGGradientRamp *ramp, int32_t spread,
                                               KrGAffineTransform transform, KrGPaint *&r_paint);
[[nodiscard]] bool KrGGradientPaintCreate(int32_t function, KrGGradientRamp *ramp, bool mirror, bool wrap,
                                          uint32_t repeat_count, KrGAffineTransform transform, int32_t filter,
                                          KrGPaint *&r_paint);

[[nodiscard]] bool KrGDashesCreate(float phase, const float *lengths, uint32_t count, KrGDashes *&r_dashes);
KrGDashes *KrGDashesRetain(KrGDashes *dashes);
void KrGDashesRelease(KrGDashes *dashes);
float KrGDashesGetPhase(const KrGDashes *dashes);
uint32_t KrGDashesGetCount(const KrGDashes *dashes);
const float *KrGDashesGetLengths(const KrGDashes *dashes);

// A coverage mask handed over with its pixels: one bit per pixel (format 0)
// or one byte (format 1).
struct KrGMask {
  int32_t format;
  int32_t x, y, width, height;
  void *pixels;
};
struct KrGMaskRecord;
[[nodiscard]] bool KrGMaskCreate(const KrGMask &mask, KrGMaskRecord *&r_mask);
void KrGMaskRelease(KrGMaskRecord *mask);
KrGRectangle KrGMaskGetBounds(const KrGMaskRecord *mask);
