// The drawing context that draws at once into a graphics-library context:
// the screen, off-screen buffers, snapshots and the composite pass of
// printing. Every engine attribute becomes graphics-library state, and every
// shape is placed on the half-pixel grid the engine's corner coordinates need.
#pragma once

#include "engine/render/drawing-context.h"

class KrGraphicsContext : public KrDrawingContext {
 public:
  // Over a context someone else holds (one more reference is taken).
  explicit KrGraphicsContext(KrGContext *context);
  // Over a new bitmap, or over the caller's pixels, which must outlive it.
  // When the bitmap cannot be made every call does nothing.
  KrGraphicsContext(int32_t width, int32_t height, bool has_alpha);
  KrGraphicsContext(int32_t width, int32_t height, uint32_t stride, void *pixels, bool has_alpha);
  ~KrGraphicsContext() override;

  // For callers that draw into the graphics library directly.
  KrGContext *getGContext() const { return m_context; }

  void destroy() override;
  void begin(bool force) override;
  bool beginWithEffects(const KrBitmapEffects &effects, KrRectangle rectangle) override;
  void end() override;
  uint32_t getType() override { return 0; }
  bool changeOpaque(bool) override { return true; }
  void reserved6() override {}

  void save() override;
  void restore() override;
  void setClip(KrRectangle rectangle) override;
  void clipToDeviceRect(KrRectangle rectangle) override;
  KrRectangle getClip() override;
  void resetClip() override {}
  void setOrigin(int16_t x, int16_t y) override;
  void clearOrigin() override;
  void setQuality(uint32_t quality) override;
  void setFunction(uint32_t ink) override;
  uint32_t getFunction() override { return m_ink; }
  void setOpacity(uint8_t opacity) override;
  uint8_t getOpacity() override { return m_opacity; }
  void setForeground(const KrColor &color) override;
  void setBackground(const KrColor &color) override { m_background = color; }
  void setDashes(uint16_t phase, const uint8_t *lengths, uint16_t count) override;
  void setFillStyle(uint16_t style, KrPattern *pattern, int16_t x, int16_t y) override;
  void getFillStyle(uint16_t &r_style, KrPattern *&r_pattern, int16_t &r_x, int16_t &r_y) override;
  void setLineAttributes(uint16_t width, uint16_t style, uint16_t cap, uint16_t join) override;
  void getLineAttributes(uint16_t &r_width, uint16_t &r_style, uint16_t &r_cap, uint16_t &r_join) override;
  void setMiterLimit(double limit) override;
  void getMiterLimit(double &r_limit) override { r_limit = m_miter_limit; }
  void setGradient(const KrGradientFill *gradient) override;

  void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
  void drawLines(const KrPoint *points, uint16_t count, bool closed) override;
  void drawSegments(const KrDrawingSegment *segments, uint16_t count) override;
  void drawText(float x, int16_t y, __KrString *string, KrFont *font, bool opaque, uint32_t segmented,
                uint32_t direction) override;
  void drawTextSubstring(float x, int16_t y, __KrString *string, KrRange range, KrFont *font, bool opaque,
                         uint32_t segmented, uint32_t direction) override;
  void drawRect(KrRectangle rectangle, bool inside) override;
  void fillRect(KrRectangle rectangle, bool inside) override;
  void fillRects(const KrRectangle *rectangles, uint16_t count) override;
  void fillPolygon(const KrPoint *points, uint16_t count) override;
  void drawRoundRect(KrRectangle rectangle, uint16_t corner, bool inside) override;
  void fillRoundRect(KrRectangle rectangle, uint16_t corner, bool inside) override;
  void drawArc(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside) override;
  void drawSegment(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside) override;
  void fillArc(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside) override;
  void drawPath(const KrPath *path) override;
  void fillPath(const KrPath *path, bool even_odd) override;
  void drawMetafile(const void *, uint32_t, bool, KrRectangle, KrRectangle) override {}
  void reserved47() override {}
  void drawImage(const KrImageDescription &image, int16_t sx, int16_t sy, uint16_t width, uint16_t height,
                 int16_t dx, int16_t dy) override;
  void drawLink(__KrString *, KrRectangle) override {}
  void reserved50() override {}
  bool drawTheme(uint32_t part_type, const void *record) override;

  bool lockGContext(KrGContext *&r_context) override;
  void unlockGContext(KrGContext *context) override;
  void getDeviceTransform(KrGAffineTransform &r_transform) override;
  KrRegion *getCompositeRegion() override { return nullptr; }
  void reserved56(uint32_t) override {}
  uint16_t getDepth() override { return 32; }
  const KrColor *getBlack() override;
  const KrColor *getWhite() override;
  const KrColor *getGray() override;
  const KrColor *getBackgroundColor() override;

 private:
  void initialize();
  // The rectangle inset for an outline or a filled shape by the line width.
  KrGRectangle strokeRect(KrRectangle rectangle, bool inside) const;
  KrGRectangle fillInsetRect(KrRectangle rectangle, bool inside) const;
  void applyDashes();

  KrGContext *m_context = nullptr;
  KrColor m_background = {0, 0, 0};
  uint8_t m_ink = 3;
  uint8_t m_opacity = 255;
  int32_t m_pattern_x = 0;
  int32_t m_pattern_y = 0;
  KrPattern *m_pattern = nullptr;
  uint16_t m_fill_style = 0;
  uint16_t m_line_width = 0;
  uint16_t m_line_style = 0;
  uint16_t m_cap_style = 1;
  uint16_t m_join_style = 2;
  double m_miter_limit = 0.0;
  float m_dash_phase = 0.0f;
  float *m_dash_lengths = nullptr;
  uint32_t m_dash_count = 0;
  bool m_non_integral_transform = false;
};

// A graphics context over the bitmap of an object snapshot.
class KrSnapshotContext : public KrGraphicsContext {
 public:
  using KrGraphicsContext::KrGraphicsContext;
  uint32_t getType() override { return 1; }
};

// The shape builders of the graphics context, adding to the context's
// current path in half-pixel integer arithmetic; apart so that their
// geometry can be checked point by point.
void KrGraphicsContextAddRoundRect(KrGContext *context, KrGRectangle rectangle, float radius);
// An open arc (closed only when it is a whole ellipse), or a pie closed
// through the centre.
void KrGraphicsContextAddArc(KrGContext *context, KrGRectangle rectangle, uint32_t start, uint32_t sweep,
                             bool pie);
// The rectangle widened to whole device pixels (floor of the left and top,
// ceiling of the right and bottom), mapped back into user space.
KrGRectangle KrGraphicsContextWidenToDevicePixels(KrGRectangle rectangle, KrGAffineTransform device);
// The engine path as a new graphics-library path on the half-pixel grid.
[[nodiscard]] bool KrGraphicsContextConvertPath(const KrPath *path, KrGPath *&r_path);
