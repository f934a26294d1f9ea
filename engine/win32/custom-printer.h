// The calls between the engine and a document printer's side library (a PDF
// writer loaded at run time): the records the engine hands over and the
// sink's table of operations. Shared with the side library: plain records
// in the machine's order and natural alignment, fixed widths, 8-bit texts;
// the engine frees whatever it passes once the call returns.
#pragma once

#include <cstdint>

#include "engine/win32/printed-text.h"

struct KrCustomPrintDocument {
  const char *title;        // native text: the job's name
  const char *output_file;  // UTF-8, or none
  uint32_t option_count;
  const char *const *option_keys;
  const char *const *option_values;
};

// Points, turned for the landscape orientations.
struct KrCustomPrintPage {
  double width;
  double height;
  double scale;
};

struct KrCustomPrintPoint {
  double x;
  double y;
};

struct KrCustomPrintRectangle {
  double left;
  double top;
  double right;
  double bottom;
};

// (x, y) goes to (xx x + xy y + x0, yx x + yy y + y0).
struct KrCustomPrintTransform {
  double xx, xy, yx, yy, x0, y0;
};

// Formats: 1 pixels without alpha, 2 pixels whose alpha is 0 or 255, 3
// pixels with partial transparency (the graphics library's 32-bit words,
// premultiplied, data size = stride x height); 4, 5 and 6 encoded data
// passed through (5 is JPEG).
enum : uint32_t {
  kKrCustomPrintImageOpaque = 1,
  kKrCustomPrintImageMasked = 2,
  kKrCustomPrintImageTranslucent = 3,
  kKrCustomPrintImageEncoded2 = 4,
  kKrCustomPrintImageJpeg = 5,
  kKrCustomPrintImageEncoded1 = 6,
};
struct KrCustomPrintImage {
  uint32_t format;
  uint32_t identifier;  // low 32 bits of the source's address
  uint32_t width;
  uint32_t height;
  const void *data;
  uint32_t data_size;
};

struct KrCustomPrintGradientStop {
  double red, green, blue, alpha, offset;
};

// Kinds: 0 none the engine can describe (stippled fills), 1 solid, 2
// pattern, 3 gradient.
enum : uint32_t {
  kKrCustomPrintPaintNone = 0,
  kKrCustomPrintPaintSolid = 1,
  kKrCustomPrintPaintPattern = 2,
  kKrCustomPrintPaintGradient = 3,
};
struct KrCustomPrintPaint {
  uint32_t kind;
  union {
    struct {
      double red, green, blue;
    } solid;
    struct {
      KrCustomPrintImage image;
      KrCustomPrintTransform transform;  // image space to card space
    } pattern;
    struct {
      uint32_t function;  // 1 linear ... 7 sqrtxy
      uint8_t mirror;
      uint8_t wrap;
      uint32_t repeat_count;
      uint32_t stop_count;
      const KrCustomPrintGradientStop *stops;
      KrCustomPrintTransform transform;  // gradient space to card space
    } gradient;
  };
};

struct KrCustomPrintStroke {
  double thickness;
  uint32_t cap;   // 0 butt, 1 round, 2 square
  uint32_t join;  // 0 bevel, 1 round, 2 miter
  uint32_t dash_count;
  double dash_offset;
  const double *dash_lengths;
  double miter_limit;
};

// Commands: 0 end, 1 close, 2 move to, 3 line to, 4 cubic to, 5 quadratic
// to; the points are x, y pairs.
enum : uint32_t {
  kKrCustomPrintPathEnd = 0,
  kKrCustomPrintPathClose = 1,
  kKrCustomPrintPathMove = 2,
  kKrCustomPrintPathLine = 3,
  kKrCustomPrintPathCubic = 4,
  kKrCustomPrintPathQuadratic = 5,
};
struct KrCustomPrintPath {
  const uint32_t *commands;
  const double *points;
};

struct KrCustomPrintGroup {
  uint32_t blend_mode;
  double opacity;
  KrCustomPrintRectangle area;  // page points
};

struct KrCustomPrintFont {
  double size;   // points, a whole number
  void *handle;  // the run's HFONT
};

// The side library's document. Its first operation frees it; the table's
// order is the one the library builds against.
class KrCustomPrintSink {
 public:
  virtual void destroy() = 0;
  virtual bool canPaint(const KrCustomPrintPaint &paint) = 0;
  virtual bool canDrawImage(const KrCustomPrintImage &image) = 0;
  virtual bool canBeginGroup(const KrCustomPrintGroup &group) = 0;
  // A text once something failed, else none.
  virtual const char *getError() = 0;
  virtual bool beginDocument(const KrCustomPrintDocument &document) = 0;
  virtual bool cancelDocument() = 0;
  virtual bool endDocument() = 0;
  virtual bool beginPage(const KrCustomPrintPage &page) = 0;
  virtual bool endPage() = 0;
  virtual bool beginGroup(const KrCustomPrintGroup &group) = 0;
  virtual bool endGroup() = 0;
  virtual bool fillPath(const KrCustomPrintPath &path, bool even_odd, const KrCustomPrintPaint &paint,
                        const KrCustomPrintTransform &transform, const KrCustomPrintRectangle &clip) = 0;
  virtual bool strokePath(const KrCustomPrintPath &path, const KrCustomPrintStroke &stroke,
                          const KrCustomPrintPaint &paint, const KrCustomPrintTransform &transform,
                          const KrCustomPrintRectangle &clip) = 0;
  virtual bool drawImage(const KrCustomPrintImage &image, const KrCustomPrintTransform &transform,
                         const KrCustomPrintRectangle &clip) = 0;
  // clusters: one per byte of the UTF-8 text.
  virtual bool drawGlyphs(const KrPrintGlyph *glyphs, uint32_t glyph_count, const char *text, uint32_t text_length,
                          const uint32_t *clusters, const KrCustomPrintFont &font, const KrCustomPrintPaint &paint,
                          const KrCustomPrintTransform &transform, const KrCustomPrintRectangle &clip) = 0;
  virtual bool makeAnchor(const KrCustomPrintPoint &point, const char *name) = 0;
  // kind: 0 a link mark, 1 an anchor, 2 a URL.
  virtual bool makeLink(const KrCustomPrintRectangle &area, const char *target, uint32_t kind) = 0;
  virtual bool makeBookmark(const KrCustomPrintPoint &point, const char *title, uint32_t depth, bool closed) = 0;

 protected:
  ~KrCustomPrintSink() = default;
};

// The side library's one entry point, "KrCustomPrinterCreate".
using KrCustomPrinterCreateEntry = KrCustomPrintSink *(*)();
