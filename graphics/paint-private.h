// The paint classes behind the public handles and the rasteriser's paint that
// they are applied to before each fill or stroke.
#pragma once

#include <vector>

#include "graphics/graphics-private.h"
#include "graphics/paint.h"

// What one fill or stroke draws with, built afresh for each drawing call.
struct KrGRasterPaint {
  uint32_t colour = 0xff000000;       // unpremultiplied ARGB; its alpha scales a shader too
  KrGPaint *shader = nullptr;         // retained: a paint that makes a pattern at draw time
  int32_t filter = kKrGImageFilterNone;
  bool antialias = false;
  bool stipple = false;
  cairo_operator_t op = CAIRO_OPERATOR_OVER;
  // Stroke attributes.
  float stroke_width = 0;
  float miter_limit = 0;
  cairo_line_join_t join = CAIRO_LINE_JOIN_BEVEL;
  cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
  std::vector<double> dashes;  // empty: solid
  double dash_phase = 0;

  KrGRasterPaint() = default;
  KrGRasterPaint(const KrGRasterPaint &) = delete;
  KrGRasterPaint &operator=(const KrGRasterPaint &) = delete;
  ~KrGRasterPaint();
  uint8_t Alpha() const { return colour >> 24; }
  void SetAlpha(uint32_t alpha) { colour = (colour & 0x00ffffff) | (alpha << 24); }
  void SetShader(KrGPaint *paint);
};

class KrGRefCounted {
 public:
  virtual ~KrGRefCounted() = default;
  void Retain() { references += 1; }
  void Release() {
    if (--references == 0) KrGDelete(this);
  }
  bool IsShared() const { return references != 1; }

 private:
  int32_t references = 1;
};

class KrGGradientRamp : public KrGRefCounted {
 public:
  ~KrGGradientRamp() override;
  float *offsets = nullptr;
  uint32_t *colours = nullptr;
  uint32_t count = 0;
};

class KrGPaint : public KrGRefCounted {
 public:
  // Installs a colour or a shader in the rasteriser's paint; false when the
  // paint cannot draw (the raster paint then keeps what it had).
  virtual bool Apply(KrGRasterPaint &r_paint) = 0;
  // For shader paints: a Cairo source for user space under the given device
  // transform, covering at least the device area; null draws nothing.
  virtual cairo_pattern_t *MakePattern(KrGAffineTransform device, KrGIntegerBounds area) { return nullptr; }
};

class KrGSolidColorPaint : public KrGPaint {
 public:
  bool Apply(KrGRasterPaint &r_paint) override;
  uint32_t colour = 0;
};

class KrGPatternPaint : public KrGPaint {
 public:
  ~KrGPatternPaint() override;
  bool Apply(KrGRasterPaint &r_paint) override;
  cairo_pattern_t *MakePattern(KrGAffineTransform device, KrGIntegerBounds area) override;
  KrGImage *image = nullptr;
  KrGAffineTransform transform = {};
  int32_t filter = 0;
};

class KrGGradientPaintBase : public KrGPaint {
 public:
  ~KrGGradientPaintBase() override;
  KrGGradientRamp *ramp = nullptr;
  int32_t spread = 0;
  KrGAffineTransform transform = {};
};

class KrGGradientPaint : public KrGGradientPaintBase {
 public:
  bool Apply(KrGRasterPaint &r_paint) override;
  cairo_pattern_t *MakePattern(KrGAffineTransform device, KrGIntegerBounds area) override;
  int32_t function = 0;
  uint32_t repeat_count = 0;
  int32_t filter = 0;
  bool mirror = false;
  bool wrap = false;
};

// Cairo's own gradients, for the linear, radial and conical paints.
class KrGNativeGradientPaint : public KrGGradientPaintBase {
 public:
  bool Apply(KrGRasterPaint &r_paint) override;
  cairo_pattern_t *MakePattern(KrGAffineTransform device, KrGIntegerBounds area) override;
  virtual cairo_pattern_t *MakeGeometry() const = 0;
};

class KrGLinearGradientPaint : public KrGNativeGradientPaint {
 public:
  cairo_pattern_t *MakeGeometry() const override;
  KrGPoint start = {}, end = {};
};

class KrGRadialGradientPaint : public KrGNativeGradientPaint {
 public:
  cairo_pattern_t *MakeGeometry() const override;
  KrGPoint centre = {};
  float radius = 0;
};

class KrGConicalGradientPaint : public KrGNativeGradientPaint {
 public:
  cairo_pattern_t *MakeGeometry() const override;
  KrGPoint start_centre = {}, end_centre = {};
  float start_radius = 0, end_radius = 0;
};

class KrGSweepGradientPaint : public KrGGradientPaintBase {
 public:
  bool Apply(KrGRasterPaint &r_paint) override;
  cairo_pattern_t *MakePattern(KrGAffineTransform device, KrGIntegerBounds area) override;
  KrGPoint centre = {};
};

struct KrGDashes {
  float phase = 0;
  float *lengths = nullptr;
  uint32_t count = 0;
  uint32_t references = 1;
};

struct KrGMaskRecord {
  int32_t format;
  int32_t left, top, right, bottom;
  int32_t row_bytes;
  void *pixels;
};

bool KrGPaintApply(KrGPaint *paint, KrGRasterPaint &r_paint);
// Gives a solid paint held by one holder only a new colour; false for any
// other paint.
bool KrGPaintSetSolidColorIfUnshared(KrGPaint *paint, float red, float green, float blue, float alpha);
// Installs the dashes in the raster paint: none clear it; false for lengths
// that cannot dash (negative, not finite, or none above zero).
[[nodiscard]] bool KrGDashesMakePathEffect(const KrGDashes *dashes, KrGRasterPaint &x_paint);
cairo_operator_t KrGBlendModeToCairoOperator(int32_t blend_mode);
cairo_filter_t KrGImageFilterToCairoFilter(int32_t filter);
// A Cairo source over the generalized gradient of a paint, shaded per device
// pixel of the area; null when it cannot be made.
cairo_pattern_t *KrGGeneralizedGradientShaderMakePattern(const KrGGradientPaint &paint, KrGAffineTransform device,
                                                         KrGIntegerBounds area);
// The ARGB word of a float colour: each component truncated from v × 255.
uint32_t KrGColorFromFloats(float red, float green, float blue, float alpha);
// Wraps premultiplied pixels shaded for a device area as a source for user
// space under the device transform; null when the transform cannot be
// inverted or memory runs out.
cairo_pattern_t *KrGDevicePatternForSurface(cairo_surface_t *surface, KrGAffineTransform device,
                                            KrGIntegerBounds area);
