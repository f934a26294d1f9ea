// The drawing context objects draw a page into while printing: every call
// becomes a mark in a display list (a tree of groups) held in block storage,
// with attribute records shared between marks until an attribute changes.
// At page end the printer device walks the list, drawing itself what it can
// and compositing the rest through the graphics library.
#pragma once

#include <cstdint>

#include "engine/render/drawing-context.h"

// The attributes of fills and of the colour of strokes and text. A record is
// shared by every mark made while it was current.
struct KrMarkFill {
  uint16_t style;
  KrColor color;
  KrPattern *pattern;  // one reference held
  int16_t origin_x;
  int16_t origin_y;
  // A copy of the gradient and its stops, in mark storage, or none.
  const KrGradientFill *gradient;
  KrMarkFill *next;
};

struct KrMarkStroke {
  uint16_t style;
  uint16_t width;
  uint16_t cap;
  uint16_t join;
  uint8_t *dashes;  // dash_count lengths, in mark storage
  uint16_t dash_count;
  uint16_t dash_phase;
  double miter_limit;
};

enum KrMarkKind : uint32_t {
  kKrMarkLine = 1,
  kKrMarkPolygon = 2,
  kKrMarkText = 3,
  kKrMarkRectangle = 4,
  kKrMarkRoundRectangle = 5,
  kKrMarkArc = 6,
  kKrMarkImage = 7,
  kKrMarkMetafile = 8,
  kKrMarkTheme = 10,
  kKrMarkGroup = 11,
  kKrMarkLink = 12,
  kKrMarkPath = 13,
};

// Every mark begins with this header; the kind says which of the records
// below it is. A stroke mark has both records (its colour is the fill
// record's), a fill mark only the fill record, and marks drawn without
// attributes (image, metafile, theme, group, link) neither.
struct KrMark {
  uint32_t kind;
  KrMark *next;
  KrMark *previous;
  KrRectangle clip;  // the context's clip when the mark was made
  KrMarkStroke *stroke;
  KrMarkFill *fill;
};

struct KrMarkLine : KrMark {
  int16_t x1, y1, x2, y2;
};

struct KrMarkPolygon : KrMark {
  KrPoint *points;
  uint16_t count;
  uint8_t closed;
};

struct KrMarkText : KrMark {
  KrMarkFill *background;  // for opaque text, else none
  KrFont *font;            // referenced, not retained
  int16_t x, y;
  const void *chars;  // one byte per character, or UTF-16 when wide
  uint32_t length;
  uint8_t wide;
  uint8_t right_to_left;
};

// inside_width: the stroke width when the shape was asked to lie inside its
// rectangle, else 0.
struct KrMarkRectangle : KrMark {
  KrRectangle rectangle;
  uint16_t inside_width;
};

struct KrMarkRoundRectangle : KrMark {
  KrRectangle rectangle;
  uint16_t corner;
  uint16_t inside_width;
};

enum : uint8_t {
  kKrMarkArcPie = 0x1,
};
struct KrMarkArc : KrMark {
  KrRectangle rectangle;
  uint16_t start;
  uint16_t sweep;
  uint8_t flags;
  uint16_t inside_width;
};

struct KrMarkImage : KrMark {
  KrImageDescription description;  // its image retained
  int16_t sx, sy;
  uint16_t width, height;
  int16_t dx, dy;
  KrMarkImage *next_image;
};

struct KrMarkMetafile : KrMark {
  uint8_t copied;
  const void *data;  // in mark storage when copied, else the caller's
  uint32_t size;
  KrRectangle bounds;
  KrRectangle destination;
};

struct KrMarkTheme : KrMark {
  uint32_t part_type;
  const void *record;  // a copy as long as the theme's record, or none
  uint32_t record_size;
};

struct KrMarkGroup : KrMark {
  KrMark *first;
  KrMark *last;
  uint8_t opacity;
  uint8_t ink;
  const KrBitmapEffects *effects;  // a copy in mark storage, or none
  KrRectangle effects_rect;
};

struct KrMarkLink : KrMark {
  const char *text;  // 8-bit, NUL-terminated
  KrRectangle rectangle;
};

struct KrMarkPath : KrMark {
  uint32_t command_count;  // including the final 0
  uint8_t *commands;
  uint32_t point_count;
  int32_t *points;  // x, y pairs in fixed point
  uint8_t even_odd;
};

class KrMetaContext : public KrDrawingContext {
 public:
  // Records a page of the given rectangle, which is also the first clip.
  explicit KrMetaContext(KrRectangle page);
  ~KrMetaContext() override;

  void destroy() override;
  void begin(bool force) override;
  bool beginWithEffects(const KrBitmapEffects &effects, KrRectangle rectangle) override;
  void end() override;
  uint32_t getType() override { return 2; }
  bool changeOpaque(bool) override { return false; }
  void reserved6() override {}

  void save() override;
  void restore() override;
  void setClip(KrRectangle rectangle) override;
  void clipToDeviceRect(KrRectangle rectangle) override { m_clip = rectangle; }
  KrRectangle getClip() override { return m_clip; }
  void resetClip() override;
  void setOrigin(int16_t, int16_t) override {}
  void clearOrigin() override {}
  void setQuality(uint32_t) override {}
  void setFunction(uint32_t ink) override { m_ink = uint8_t(ink); }
  uint32_t getFunction() override { return m_ink; }
  void setOpacity(uint8_t opacity) override { m_opacity = opacity; }
  uint8_t getOpacity() override { return m_opacity; }
  void setForeground(const KrColor &color) override;
  void setBackground(const KrColor &color) override;
  void setDashes(uint16_t phase, const uint8_t *lengths, uint16_t count) override;
  void setFillStyle(uint16_t style, KrPattern *pattern, int16_t x, int16_t y) override;
  void getFillStyle(uint16_t &r_style, KrPattern *&r_pattern, int16_t &r_x, int16_t &r_y) override;
  void setLineAttributes(uint16_t width, uint16_t style, uint16_t cap, uint16_t join) override;
  void getLineAttributes(uint16_t &r_width, uint16_t &r_style, uint16_t &r_cap, uint16_t &r_join) override;
  void setMiterLimit(double limit) override;
  void getMiterLimit(double &r_limit) override;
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
  void drawMetafile(const void *data, uint32_t size, bool copy, KrRectangle destination,
                    KrRectangle bounds) override;
  void reserved47() override {}
  void drawImage(const KrImageDescription &image, int16_t sx, int16_t sy, uint16_t width, uint16_t height,
                 int16_t dx, int16_t dy) override;
  void drawLink(__KrString *link, KrRectangle rectangle) override;
  void reserved50() override {}
  // The part is always recorded (unless storage runs out); true when it was.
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

  // What each printer device provides.
  // Whether the device draws this mark itself.
  virtual bool canRenderMark(const KrMark *mark) = 0;
  virtual void renderMark(const KrMark *mark) = 0;
  // A graphics-library context covering the bounds, set up so that page
  // coordinates draw into it.
  virtual bool beginComposite(KrRectangle bounds, KrGContext *&r_context) = 0;
  // Places what was drawn into the composite on the page, limited to the
  // region when there is one (taking it over), and lets the composite go.
  virtual void endComposite(KrRegion *region) = 0;

  // Walks the root group: marks the device cannot draw are composited with
  // everything recorded before them that they cover.
  void renderPage();
  // Draws the mark, or the group with everything in it, into the target
  // within the clip; true once it has drawn the stop mark.
  static bool replayMark(KrDrawingContext &target, const KrMark *mark, const KrMark *stop, KrRectangle clip);

  // The page's display list.
  const KrMarkGroup *getRoot() const { return m_root; }

 private:
  struct GroupNode;
  struct StorageBlock;

  void *allocate(size_t size);
  template <typename T>
  T *newMark(uint32_t kind);
  void appendMark(KrMark *mark);
  KrMarkGroup *currentGroup() const;
  KrMarkFill *newFill(bool foreground);
  KrMarkFill *writableFill(KrMarkFill *&x_current, bool &x_shared, bool foreground);
  KrMarkStroke *writableStroke();
  uint16_t insideWidth(bool inside) const;
  template <typename T>
  T *newShape(uint32_t kind, bool stroke);
  void recordPolygon(const KrPoint *points, uint16_t count, bool stroke, bool closed);
  void recordArc(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside, bool stroke, bool pie);
  void recordPath(const KrPath *path, bool stroke, bool even_odd);

  uint8_t m_ink = 3;
  uint8_t m_opacity = 255;
  KrRectangle m_clip;
  KrMarkStroke *m_stroke = nullptr;
  KrMarkFill *m_foregrounds = nullptr;
  KrMarkFill *m_backgrounds = nullptr;
  KrMarkImage *m_images = nullptr;
  bool m_stroke_shared = false;
  bool m_foreground_shared = false;
  bool m_background_shared = false;
  GroupNode *m_groups = nullptr;
  KrRectangle *m_saved_clips = nullptr;
  uint32_t m_saved_capacity = 0;
  uint32_t m_saved_count = 0;
  StorageBlock *m_storage = nullptr;
  KrMarkGroup *m_root = nullptr;
};
