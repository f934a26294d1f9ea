// The rasteriser's canvas: a Cairo context over a bitmap that also keeps its
// device transform, its save stack and the record of its clips (so that a
// layer can take over its enclosing clips), and that draws nothing while the
// transform is singular instead of failing the way a Cairo context would.
#pragma once

#include <vector>

#include "graphics/paint-private.h"

struct KrGRegion;

class KrGCanvas {
 public:
  explicit KrGCanvas(const KrGBitmap &bitmap);
  ~KrGCanvas();
  KrGCanvas(const KrGCanvas &) = delete;
  KrGCanvas &operator=(const KrGCanvas &) = delete;
  bool IsValid() const;

  const KrGBitmap &Bitmap() const { return bitmap_; }
  KrGAffineTransform Matrix() const { return matrix_; }
  void SetMatrix(KrGAffineTransform matrix);
  void Save();
  void Restore();

  // Intersects with (or replaces by) an outline taken in user space.
  void ClipOutline(const KrGOutline &outline, int32_t fill_rule, bool antialias, bool replace);
  void ClipDeviceRegion(const KrGRegion *region, bool replace);
  KrGIntegerBounds DeviceClipBounds();
  // Applies every clip of this canvas to another whose device pixel (0, 0)
  // lies at (dx, dy) here, without antialiasing.
  void ReplayClipsInto(KrGCanvas &other, int32_t dx, int32_t dy) const;

  // Fills or strokes an outline in user space with the paint.
  void DrawOutline(const KrGOutline &outline, const KrGRasterPaint &paint, bool stroke);
  // Draws the source rectangle of a bitmap into the destination rectangle in
  // user space; alpha-only bitmaps are drawn as masks in the paint's colour
  // or shader, others with the paint's alpha and operator.
  void DrawBitmapRect(const KrGBitmap &bitmap, KrGRectangle source, KrGRectangle destination,
                      const KrGRasterPaint &paint, cairo_filter_t filter, bool antialias, bool mask);
  // Device-space compositing of layers and effect masks.
  void DrawBitmapAtDevice(const KrGBitmap &bitmap, int32_t x, int32_t y, uint8_t alpha, cairo_operator_t op);
  void DrawAlphaMaskAtDevice(cairo_surface_t *mask, int32_t x, int32_t y, uint32_t colour, cairo_operator_t op);
  void BeginGroup();
  void EndGroup(uint8_t alpha, cairo_operator_t op);

 private:
  struct Clip {
    cairo_path_t *device_path;
    cairo_fill_rule_t rule;
    bool antialias;
    bool replace;
  };
  struct Saved {
    KrGAffineTransform matrix;
    size_t clip_count;
    bool drawable;
  };

  void SetCairoMatrix();
  // Lays an outline onto Cairo as a new path, cut down to the showing device
  // bounds (the clip's when none) when it reaches past what Cairo can
  // rasterise, unless it may not be cut; false when nothing of it can be
  // drawn.
  bool AddOutline(const KrGOutline &outline, double reach, bool polygons, bool may_cut,
                  const KrGIntegerBounds *showing);
  void ApplyDeviceClip(cairo_path_t *device_path, cairo_fill_rule_t rule, bool antialias, bool replace);
  // Sets the Cairo source for a paint; false when there is nothing to draw.
  bool SetSource(const KrGRasterPaint &paint, KrGIntegerBounds area);
  void Composite(const KrGRasterPaint &paint, bool stroke, KrGIntegerBounds shape);

  KrGBitmap bitmap_;
  cairo_t *cr_ = nullptr;
  KrGAffineTransform matrix_ = {1, 0, 0, 1, 0, 0};
  bool drawable_ = true;
  std::vector<Clip> clips_;
  std::vector<Saved> saves_;
};
