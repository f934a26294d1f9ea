// The engine's drawing target: everything objects, the stack renderer, the
// tile cache, visual effects and printers draw goes through this interface,
// in the engine's own units (16-bit rectangles and points, 16-bit colour
// channels, integer line widths, numbered styles, ink codes, 0-255
// opacities). Beside it: the records it draws from that layers above fill
// (gradients, image descriptions, engine paths), and the services of the text
// and theme layers it draws through.
#pragma once

#include <cstdint>

#include "engine/objects/gradient.h"
#include "engine/objects/pattern.h"
#include "engine/render/bitmap-effects.h"
#include "engine/render/path-record.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"
#include "graphics/context.h"

struct KrFont;
class KrRegion;

// A graphic's gradient as drawing reads it: kind, quality, mirror, wrap,
// repeat, the stops and the three points.
using KrGradientFill = KrGradient;

// What an image hands to drawImage. The scale factors are the density of the
// image's pixels in drawing units (0 reads as 1); the compressed data is only
// for printers that take it as it is.
enum : uint32_t {
  kKrImageDescriptionHasTransform = 1u << 0,
  kKrImageDescriptionHasCenter = 1u << 1,
};
struct KrImageDescription {
  uint32_t flags;
  KrGAffineTransform transform;
  KrGRectangle center;
  int32_t filter;
  float x_scale, y_scale;
  KrGImage *image;
  uint32_t data_kind;  // 3 for JPEG
  const void *data;
  uint32_t data_size;
};

// A line from (x1, y1) to (x2, y2) of drawSegments.
struct KrDrawingSegment {
  int16_t x1, y1, x2, y2;
};

// Fill styles: solid, a tiled pattern, and two stippled forms.
enum : uint16_t {
  kKrFillStyleSolid = 0,
  kKrFillStyleTiled = 1,
  kKrFillStyleStippled = 2,
  kKrFillStyleOpaqueStippled = 3,
};
// Line styles: solid, dashed by the recorded dashes, and dashes kept as
// they are.
enum : uint16_t {
  kKrLineStyleSolid = 0,
  kKrLineStyleDashed = 1,
  kKrLineStyleKeep = 2,
};
// Line joins.
enum : uint16_t {
  kKrLineJoinRound = 0,
  kKrLineJoinMiter = 1,
  kKrLineJoinBevel = 2,
};

// What the drawing contexts ask of the theme layer, installed at start-up
// by the layer that provides it. Text goes through the engine's fonts.
struct KrDrawingServices {
  KrHook<bool(KrGContext *context, uint32_t part_type, const void *record)> draw_theme_part;
};
KR_HOOK_TABLE_MEMBERS(KrDrawingServices, "draw_theme_part");
extern KrDrawingServices KrTheDrawingServices;
// The answer while no theme layer is built: no theme part is drawn.
KrDrawingServices KrRenderNoThemeDrawing();

// Every drawing target. The operations keep their fixed order: recorders of
// drawing marks and the printers rely on it.
class KrDrawingContext {
 public:
  KrDrawingContext() = default;
  KrDrawingContext(const KrDrawingContext &) = delete;
  KrDrawingContext &operator=(const KrDrawingContext &) = delete;
  virtual ~KrDrawingContext() = default;

  virtual void destroy() = 0;
  // Layers nest and are balanced by the caller.
  virtual void begin(bool force) = 0;
  virtual bool beginWithEffects(const KrBitmapEffects &effects, KrRectangle rectangle) = 0;
  virtual void end() = 0;
  // 0 a screen or buffer, 1 a snapshot, 2 a recorder for printing.
  virtual uint32_t getType() = 0;
  virtual bool changeOpaque(bool opaque) = 0;
  virtual void reserved6() = 0;

  virtual void save() = 0;
  virtual void restore() = 0;
  virtual void setClip(KrRectangle rectangle) = 0;
  virtual void clipToDeviceRect(KrRectangle rectangle) = 0;
  virtual KrRectangle getClip() = 0;
  virtual void resetClip() = 0;
  virtual void setOrigin(int16_t x, int16_t y) = 0;
  virtual void clearOrigin() = 0;
  virtual void setQuality(uint32_t quality) = 0;
  virtual void setFunction(uint32_t ink) = 0;
  virtual uint32_t getFunction() = 0;
  virtual void setOpacity(uint8_t opacity) = 0;
  virtual uint8_t getOpacity() = 0;
  virtual void setForeground(const KrColor &color) = 0;
  virtual void setBackground(const KrColor &color) = 0;
  virtual void setDashes(uint16_t phase, const uint8_t *lengths, uint16_t count) = 0;
  virtual void setFillStyle(uint16_t style, KrPattern *pattern, int16_t x, int16_t y) = 0;
  // The pattern is borrowed.
  virtual void getFillStyle(uint16_t &r_style, KrPattern *&r_pattern, int16_t &r_x, int16_t &r_y) = 0;
  virtual void setLineAttributes(uint16_t width, uint16_t style, uint16_t cap, uint16_t join) = 0;
  virtual void getLineAttributes(uint16_t &r_width, uint16_t &r_style, uint16_t &r_cap, uint16_t &r_join) = 0;
  virtual void setMiterLimit(double limit) = 0;
  virtual void getMiterLimit(double &r_limit) = 0;
  virtual void setGradient(const KrGradientFill *gradient) = 0;

  virtual void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) = 0;
  virtual void drawLines(const KrPoint *points, uint16_t count, bool closed) = 0;
  virtual void drawSegments(const KrDrawingSegment *segments, uint16_t count) = 0;
  // direction 1 is right to left; segmented 1 draws in chunks.
  virtual void drawText(float x, int16_t y, __KrString *string, KrFont *font, bool opaque, uint32_t segmented,
                        uint32_t direction) = 0;
  virtual void drawTextSubstring(float x, int16_t y, __KrString *string, KrRange range, KrFont *font, bool opaque,
                                 uint32_t segmented, uint32_t direction) = 0;
  virtual void drawRect(KrRectangle rectangle, bool inside) = 0;
  virtual void fillRect(KrRectangle rectangle, bool inside) = 0;
  virtual void fillRects(const KrRectangle *rectangles, uint16_t count) = 0;
  virtual void fillPolygon(const KrPoint *points, uint16_t count) = 0;
  virtual void drawRoundRect(KrRectangle rectangle, uint16_t corner, bool inside) = 0;
  virtual void fillRoundRect(KrRectangle rectangle, uint16_t corner, bool inside) = 0;
  // Angles in whole degrees, anticlockwise from the positive x axis.
  virtual void drawArc(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside) = 0;
  virtual void drawSegment(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside) = 0;
  virtual void fillArc(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside) = 0;
  virtual void drawPath(const KrPath *path) = 0;
  virtual void fillPath(const KrPath *path, bool even_odd) = 0;
  virtual void drawMetafile(const void *data, uint32_t size, bool copy, KrRectangle destination,
                            KrRectangle bounds) = 0;
  virtual void reserved47() = 0;
  virtual void drawImage(const KrImageDescription &image, int16_t sx, int16_t sy, uint16_t width, uint16_t height,
                         int16_t dx, int16_t dy) = 0;
  virtual void drawLink(__KrString *link, KrRectangle rectangle) = 0;
  virtual void reserved50() = 0;
  virtual bool drawTheme(uint32_t part_type, const void *record) = 0;

  // Direct drawing into the graphics library between the two.
  virtual bool lockGContext(KrGContext *&r_context) = 0;
  virtual void unlockGContext(KrGContext *context) = 0;
  virtual void getDeviceTransform(KrGAffineTransform &r_transform) = 0;
  virtual KrRegion *getCompositeRegion() = 0;
  virtual void reserved56(uint32_t value) = 0;
  virtual uint16_t getDepth() = 0;
  virtual const KrColor *getBlack() = 0;
  virtual const KrColor *getWhite() = 0;
  virtual const KrColor *getGray() = 0;
  virtual const KrColor *getBackgroundColor() = 0;
};
