// The document printer over its side library. Card areas are recorded and
// then replayed as sink calls in page points: shapes become paths with a
// solid, pattern or gradient paint, text becomes glyph runs laid out by the
// printed text runs, images go as pixels or as their encoded bytes, groups
// as transparency groups. What the sink declines is rasterised at four
// times the resolution and passed as an image.
#include "engine/win32/custom-printer-win32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#define NOMINMAX
#include <windows.h>

#include "engine/objects/font.h"
#include "engine/objects/pattern.h"
#include "engine/render/graphics-context.h"
#include "engine/runtime/library.h"
#include "engine/runtime/system.h"
#include "engine/win32/printer-device-win32.h"
#include "engine/win32/printer-gdi-win32.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "graphics/context.h"

namespace {

__KrSLibrary *s_library = nullptr;
KrCustomPrinterCreateEntry s_entry = nullptr;

// A C string of a string's native form, freed with the holder.
struct Native {
  ~Native() { KrMemoryDeallocate(text); }
  bool make(__KrString *string) {
    uint32_t count;
    return string != nullptr && KrStringConvertToNative(string, text, count);
  }
  const char *get() const { return text != nullptr ? text : ""; }
  char *text = nullptr;
};

// The sink's paths: commands and points built from the engine's shapes.
struct SinkPath {
  std::vector<uint32_t> commands;
  std::vector<double> points;
  void move(double x, double y) { add(kKrCustomPrintPathMove, {x, y}); }
  void line(double x, double y) { add(kKrCustomPrintPathLine, {x, y}); }
  void cubic(double x1, double y1, double x2, double y2, double x3, double y3) {
    add(kKrCustomPrintPathCubic, {x1, y1, x2, y2, x3, y3});
  }
  void close() { commands.push_back(kKrCustomPrintPathClose); }
  void add(uint32_t command, std::initializer_list<double> values) {
    commands.push_back(command);
    points.insert(points.end(), values);
  }
  // The elliptical arc about (cx, cy) from start through sweep degrees,
  // anticlockwise with y up, in cubic pieces of at most 90 degrees.
  void arc(double cx, double cy, double rx, double ry, double start, double sweep, bool join) {
    int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / 90)));
    double step = sweep / pieces * M_PI / 180, a = start * M_PI / 180;
    double k = 4.0 / 3.0 * std::tan(step / 4);
    auto at = [&](double angle, double &x, double &y) {
      x = cx + rx * std::cos(angle);
      y = cy - ry * std::sin(angle);
    };
    double x, y;
    at(a, x, y);
    if (join)
      line(x, y);
    else
      move(x, y);
    for (int i = 0; i < pieces; ++i, a += step) {
      double x3, y3;
      at(a + step, x3, y3);
      cubic(x - k * rx * std::sin(a), y - k * ry * std::cos(a), x3 + k * rx * std::sin(a + step),
            y3 + k * ry * std::cos(a + step), x3, y3);
      x = x3;
      y = y3;
    }
  }
  KrCustomPrintPath record() {
    commands.push_back(kKrCustomPrintPathEnd);
    return {commands.data(), points.data()};
  }
};

// The engine's gradient kinds 3 to 9 are the sink's functions 1 to 7.
uint32_t GradientFunction(const KrGradientFill *gradient) {
  return gradient != nullptr && gradient->kind >= 3 && gradient->kind <= 9 ? gradient->kind - 2 : 0;
}

// The ink's blend mode, or -1 when it has none: srcCopy is source over, and
// the blend inks from blendSrc (27) to blendExclusion (49) are the modes 0
// to 22 in their order.
int32_t BlendMode(uint8_t ink) {
  if (ink == 3) return 2;
  return ink >= 27 && ink <= 49 ? ink - 27 : -1;
}

uint32_t ImageFormat(const KrGImage *image, const KrGRaster &raster) {
  if (KrGImageIsOpaque(image)) return kKrCustomPrintImageOpaque;
  const uint8_t *row = static_cast<const uint8_t *>(raster.pixels);
  for (uint32_t y = 0; y < raster.height; ++y, row += raster.stride)
    for (uint32_t x = 0; x < raster.width; ++x) {
      uint32_t alpha = reinterpret_cast<const uint32_t *>(row)[x] >> 24;
      if (alpha != 0 && alpha != 255) return kKrCustomPrintImageTranslucent;
    }
  return kKrCustomPrintImageMasked;
}

bool ImageRecord(KrGImage *image, KrCustomPrintImage &r_record) {
  KrGRaster raster;
  if (!KrGImageGetRaster(image, raster)) return false;
  r_record = {ImageFormat(image, raster), uint32_t(reinterpret_cast<uintptr_t>(image)), raster.width,
              raster.height,              raster.pixels,
              raster.stride * raster.height};
  return true;
}

KrCustomPrintTransform Concat(const KrCustomPrintTransform &outer, const KrCustomPrintTransform &inner) {
  return {outer.xx * inner.xx + outer.xy * inner.yx, outer.xx * inner.xy + outer.xy * inner.yy,
          outer.yx * inner.xx + outer.yy * inner.yx, outer.yx * inner.xy + outer.yy * inner.yy,
          outer.xx * inner.x0 + outer.xy * inner.y0 + outer.x0, outer.yx * inner.x0 + outer.yy * inner.y0 + outer.y0};
}

KrCustomPrintTransform FromGraphics(const KrGAffineTransform &t) { return {t.a, t.c, t.b, t.d, t.tx, t.ty}; }

class KrCustomMetaContext final : public KrMetaContext {
 public:
  KrCustomMetaContext(KrRectangle page, KrCustomPrintSink *sink, const KrCustomPrintRectangle &page_clip)
      : KrMetaContext(page), m_sink(sink), m_page_clip(page_clip) {}

  // Maps the card area onto the page and replays it; false when a sink
  // call failed.
  bool replay(const KrPrinterRectangle &source, const KrPrinterRectangle &destination) {
    m_x_scale = (destination.right - destination.left) / (source.right - source.left);
    m_y_scale = (destination.bottom - destination.top) / (source.bottom - source.top);
    m_x_offset = destination.left - m_x_scale * source.left;
    m_y_offset = destination.top - m_y_scale * source.top;
    m_failed = false;
    renderPage();
    return !m_failed;
  }

  bool canRenderMark(const KrMark *mark) override;
  void renderMark(const KrMark *mark) override;
  bool beginComposite(KrRectangle bounds, KrGContext *&r_context) override;
  void endComposite(KrRegion *region) override;

 private:
  KrCustomPrintTransform pageTransform() const { return {m_x_scale, 0, 0, m_y_scale, m_x_offset, m_y_offset}; }
  KrCustomPrintRectangle mapped(KrRectangle r) const {
    double left = r.x * m_x_scale + m_x_offset, top = r.y * m_y_scale + m_y_offset;
    return {std::max(left, m_page_clip.left), std::max(top, m_page_clip.top),
            std::min(left + r.width * m_x_scale, m_page_clip.right),
            std::min(top + r.height * m_y_scale, m_page_clip.bottom)};
  }
  bool canPaintFill(const KrMarkFill *fill);
  bool paint(const KrMarkFill *fill, KrCustomPrintPaint &r_paint, std::vector<KrCustomPrintGradientStop> &r_stops,
             KrPattern *&r_locked, KrGImage *&r_image);
  void passPath(const KrMark *mark, SinkPath &path, bool even_odd);
  void passText(const KrMarkText &mark);
  void passImage(const KrMarkImage &mark);
  void passGroup(const KrMarkGroup &group);
  void execute(const KrMark *first);

  KrCustomPrintSink *m_sink;
  KrCustomPrintRectangle m_page_clip;
  double m_x_scale = 1, m_y_scale = 1, m_x_offset = 0, m_y_offset = 0;
  bool m_failed = false;
  KrRectangle m_composite_rectangle = {};
  uint32_t m_factor = 4;
  KrGContext *m_composite = nullptr;

  friend bool DeliverRun(void *data, const KrPrintRun &run);
  struct TextState {
    KrCustomMetaContext *context;
    KrCustomPrintPaint paint;
    KrCustomPrintTransform transform;
    KrCustomPrintRectangle clip;
    uint16_t size;
  };
};

bool KrCustomMetaContext::canPaintFill(const KrMarkFill *fill) {
  if (fill == nullptr) return true;
  KrCustomPrintPaint probe = {};
  if (fill->gradient != nullptr) {
    uint32_t function = GradientFunction(fill->gradient);
    if (function == 0) return false;
    probe.kind = kKrCustomPrintPaintGradient;
    probe.gradient.function = function;
    return m_sink->canPaint(probe);
  }
  if (fill->style == kKrFillStyleTiled) {
    probe.kind = kKrCustomPrintPaintPattern;
    probe.pattern.image.format = kKrCustomPrintImageTranslucent;
    return m_sink->canPaint(probe);
  }
  return true;
}

bool KrCustomMetaContext::canRenderMark(const KrMark *mark) {
  if (m_failed) return true;
  switch (mark->kind) {
    case kKrMarkLine:
    case kKrMarkPolygon:
    case kKrMarkText:
    case kKrMarkRectangle:
    case kKrMarkRoundRectangle:
    case kKrMarkArc:
    case kKrMarkPath:
      return canPaintFill(mark->fill);
    case kKrMarkImage: {
      KrGImage *image = static_cast<const KrMarkImage *>(mark)->description.image;
      KrGRaster raster;
      if (KrGImageIsOpaque(image)) return true;
      if (!KrGImageGetRaster(image, raster)) return false;
      KrCustomPrintImage probe = {};
      probe.format = ImageFormat(image, raster);
      return m_sink->canDrawImage(probe);
    }
    case kKrMarkGroup: {
      const auto &group = *static_cast<const KrMarkGroup *>(mark);
      int32_t mode = BlendMode(group.ink);
      if (group.effects != nullptr || mode < 0) return false;
      KrCustomPrintGroup probe = {uint32_t(mode), group.opacity / 255.0, {}};
      return m_sink->canBeginGroup(probe);
    }
    case kKrMarkLink:
      return true;
    default:
      return false;
  }
}

// The fill record as a paint: a gradient, a solid colour, a tiled pattern
// (locked until the call has returned), or none for the stippled styles.
bool KrCustomMetaContext::paint(const KrMarkFill *fill, KrCustomPrintPaint &r_paint,
                                std::vector<KrCustomPrintGradientStop> &r_stops, KrPattern *&r_locked,
                                KrGImage *&r_image) {
  r_paint = {};
  r_locked = nullptr;
  if (fill == nullptr) {
    r_paint.kind = kKrCustomPrintPaintSolid;
    return true;
  }
  if (const KrGradientFill *gradient = fill->gradient) {
    r_paint.kind = kKrCustomPrintPaintGradient;
    r_paint.gradient.function = GradientFunction(gradient);
    r_paint.gradient.mirror = gradient->mirror;
    r_paint.gradient.wrap = gradient->wrap;
    r_paint.gradient.repeat_count = gradient->repeat;
    r_paint.gradient.stop_count = gradient->stop_count;
    for (uint32_t i = 0; i < gradient->stop_count; ++i) {
      uint32_t c = gradient->stops[i].color;
      r_stops.push_back({((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, (c >> 24) / 255.0,
                         gradient->stops[i].offset / 65535.0});
    }
    r_paint.gradient.stops = r_stops.data();
    r_paint.gradient.transform = {double(gradient->to.x - gradient->from.x), double(gradient->via.x - gradient->from.x),
                                  double(gradient->to.y - gradient->from.y), double(gradient->via.y - gradient->from.y),
                                  double(gradient->from.x),                  double(gradient->from.y)};
    return true;
  }
  if (fill->style == kKrFillStyleSolid || (fill->style == kKrFillStyleTiled && fill->pattern == nullptr)) {
    r_paint.kind = kKrCustomPrintPaintSolid;
    r_paint.solid = {fill->color.red / 65535.0, fill->color.green / 65535.0, fill->color.blue / 65535.0};
    return true;
  }
  if (fill->style == kKrFillStyleTiled) {
    KrGAffineTransform transform;
    if (!KrPatternLockForTransform(fill->pattern, {1, 0, 0, 1, 0, 0}, r_image, transform)) return false;
    r_locked = fill->pattern;
    r_paint.kind = kKrCustomPrintPaintPattern;
    if (!ImageRecord(r_image, r_paint.pattern.image)) return false;
    KrCustomPrintTransform origin = {1, 0, 0, 1, double(fill->origin_x), double(fill->origin_y)};
    r_paint.pattern.transform = Concat(origin, FromGraphics(transform));
    return true;
  }
  r_paint.kind = kKrCustomPrintPaintNone;
  return true;
}

void KrCustomMetaContext::passPath(const KrMark *mark, SinkPath &path, bool even_odd) {
  KrCustomPrintPaint paint;
  std::vector<KrCustomPrintGradientStop> stops;
  KrPattern *locked;
  KrGImage *image = nullptr;
  bool painted = this->paint(mark->fill, paint, stops, locked, image);
  KrCustomPrintPath record = path.record();
  KrCustomPrintRectangle clip = mapped(mark->clip);
  bool ok = painted;
  if (ok && mark->stroke != nullptr) {
    const KrMarkStroke &s = *mark->stroke;
    std::vector<double> dashes(s.dashes, s.dashes + s.dash_count);
    KrCustomPrintStroke stroke = {double(s.width), s.cap == 1 ? 0u : s.cap == 2 ? 1u : 2u,
                                  s.join == 2 ? 0u : s.join == 0 ? 1u : 2u, s.dash_count,
                                  double(s.dash_phase), dashes.data(), s.miter_limit};
    if (s.width == 0) {
      stroke.thickness = 1;
      stroke.cap = 0;
      stroke.join = 2;
      stroke.miter_limit = 10;
    }
    ok = m_sink->strokePath(record, stroke, paint, pageTransform(), clip);
  } else if (ok) {
    ok = m_sink->fillPath(record, even_odd, paint, pageTransform(), clip);
  }
  if (locked != nullptr) KrPatternUnlock(locked, image);
  if (!ok) m_failed = true;
}

bool DeliverRun(void *data, const KrPrintRun &run) {
  auto &state = *static_cast<KrCustomMetaContext::TextState *>(data);
  std::string text;
  std::vector<uint32_t> clusters;
  for (uint32_t i = 0; i < run.character_count; ++i) {
    uint32_t c = run.characters[i];
    bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < run.character_count && run.characters[i + 1] >= 0xDC00 &&
                run.characters[i + 1] < 0xE000;
    if (pair) c = 0x10000 + ((c - 0xD800) << 10) + (run.characters[i + 1] - 0xDC00);
    char bytes[4];
    int n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (n == 1) {
      bytes[0] = char(c);
    } else {
      for (int k = n - 1; k > 0; --k, c >>= 6) bytes[k] = char(0x80 | (c & 0x3F));
      bytes[0] = char((n == 2 ? 0xC0 : n == 3 ? 0xE0 : 0xF0) | c);
    }
    text.append(bytes, n);
    clusters.insert(clusters.end(), n, run.clusters[i]);
    if (pair) ++i;
  }
  KrCustomPrintFont font = {double(KrWin32FontPointSize(state.size, static_cast<HFONT>(run.font))), run.font};
  return state.context->m_sink->drawGlyphs(run.glyphs, run.glyph_count, text.data(), uint32_t(text.size()),
                                            clusters.data(), font, state.paint, state.transform, state.clip);
}

void KrCustomMetaContext::passText(const KrMarkText &mark) {
  if (mark.font == nullptr || mark.length == 0) return;
  std::u16string characters;
  if (mark.wide != 0) {
    characters.assign(static_cast<const char16_t *>(mark.chars), mark.length);
  } else {
    __KrString *string;
    char16_t *units;
    uint32_t count;
    if (!KrStringCreateWithNativeChars(static_cast<const char *>(mark.chars), mark.length, string)) {
      m_failed = true;
      return;
    }
    bool converted = KrStringConvertToUnicode(string, units, count);
    KrValueRelease(string);
    if (!converted) {
      m_failed = true;
      return;
    }
    characters.assign(units, count);
    KrMemoryDeallocate(units);
  }
  const uint16_t size = uint16_t(KrFontGetSize(mark.font));
  HFONT font = KrWin32FontCreate(mark.font, size);
  if (font == nullptr) {
    m_failed = true;
    return;
  }
  TextState state = {this, {}, {m_x_scale, 0, 0, m_y_scale, mark.x * m_x_scale + m_x_offset,
                                mark.y * m_y_scale + m_y_offset},
                     mapped(mark.clip), size};
  state.paint.kind = kKrCustomPrintPaintSolid;
  if (mark.fill != nullptr)
    state.paint.solid = {mark.fill->color.red / 65535.0, mark.fill->color.green / 65535.0,
                         mark.fill->color.blue / 65535.0};
  if (!KrPrintTextLayout(characters.data(), uint32_t(characters.size()), {font, size}, DeliverRun,
                         &state))
    m_failed = true;
  DeleteObject(font);
}

void KrCustomMetaContext::passImage(const KrMarkImage &mark) {
  const KrImageDescription &description = mark.description;
  KrCustomPrintImage record = {};
  static const uint32_t kEncodedFormats[4] = {0, kKrCustomPrintImageEncoded1, kKrCustomPrintImageEncoded2,
                                              kKrCustomPrintImageJpeg};
  bool encoded = false;
  if (description.data != nullptr && description.data_kind >= 1 && description.data_kind <= 3) {
    KrCustomPrintImage probe = {};
    probe.format = kEncodedFormats[description.data_kind];
    if (m_sink->canDrawImage(probe)) {
      record = {probe.format, uint32_t(reinterpret_cast<uintptr_t>(description.data)),
                uint32_t(KrGImageGetWidth(description.image)), uint32_t(KrGImageGetHeight(description.image)),
                description.data, description.data_size};
      encoded = true;
    }
  }
  if (!encoded && !ImageRecord(description.image, record)) {
    m_failed = true;
    return;
  }
  KrCustomPrintTransform transform =
      Concat(pageTransform(), {1, 0, 0, 1, double(mark.dx - mark.sx), double(mark.dy - mark.sy)});
  if ((description.flags & kKrImageDescriptionHasTransform) != 0)
    transform = Concat(transform, FromGraphics(description.transform));
  if (!m_sink->drawImage(record, transform, mapped(mark.clip))) m_failed = true;
}

// A group's marks as the page's are: drawn when the sink takes them, each
// other one composited on its own.
void KrCustomMetaContext::execute(const KrMark *first) {
  for (const KrMark *mark = first; mark != nullptr && !m_failed; mark = mark->next) {
    if (canRenderMark(mark)) {
      renderMark(mark);
      continue;
    }
    KrGContext *composite = nullptr;
    if (beginComposite(mark->clip, composite)) {
      KrGraphicsContext target(composite);
      replayMark(target, mark, nullptr, mark->clip);
    }
    endComposite(nullptr);
  }
}

void KrCustomMetaContext::passGroup(const KrMarkGroup &group) {
  double opacity = group.opacity / 255.0;
  int32_t mode = BlendMode(group.ink);
  if (opacity == 1 && mode == 2) {
    execute(group.first);
    return;
  }
  KrCustomPrintGroup record = {uint32_t(mode), opacity, mapped(group.clip)};
  if (!m_sink->beginGroup(record)) {
    m_failed = true;
    return;
  }
  execute(group.first);
  if (!m_failed && !m_sink->endGroup()) m_failed = true;
}

void KrCustomMetaContext::renderMark(const KrMark *mark) {
  if (m_failed) return;
  bool stroked = mark->stroke != nullptr;
  SinkPath path;
  // Outlines run through pixel centres, half a unit in.
  double half = stroked ? 0.5 : 0;
  switch (mark->kind) {
    case kKrMarkLine: {
      const auto &line = *static_cast<const KrMarkLine *>(mark);
      path.move(line.x1 + 0.5, line.y1 + 0.5);
      path.line(line.x2 + 0.5, line.y2 + 0.5);
      return passPath(mark, path, false);
    }
    case kKrMarkPolygon: {
      const auto &polygon = *static_cast<const KrMarkPolygon *>(mark);
      for (uint16_t i = 0; i < polygon.count; ++i) {
        if (i == 0)
          path.move(polygon.points[i].x + 0.5, polygon.points[i].y + 0.5);
        else
          path.line(polygon.points[i].x + 0.5, polygon.points[i].y + 0.5);
      }
      if (polygon.closed != 0) path.close();
      return passPath(mark, path, false);
    }
    case kKrMarkRectangle:
    case kKrMarkRoundRectangle:
    case kKrMarkArc: {
      KrRectangle r = mark->kind == kKrMarkRectangle        ? static_cast<const KrMarkRectangle *>(mark)->rectangle
                      : mark->kind == kKrMarkRoundRectangle ? static_cast<const KrMarkRoundRectangle *>(mark)->rectangle
                                                            : static_cast<const KrMarkArc *>(mark)->rectangle;
      uint16_t inside = mark->kind == kKrMarkRectangle ? static_cast<const KrMarkRectangle *>(mark)->inside_width
                        : mark->kind == kKrMarkRoundRectangle
                            ? static_cast<const KrMarkRoundRectangle *>(mark)->inside_width
                            : static_cast<const KrMarkArc *>(mark)->inside_width;
      int32_t n = inside;
      if (mark->kind == kKrMarkRectangle ? (n != 0 && n % 2 == 0) : n % 2 == 0) n += 1;
      double left = r.x + n / 2, top = r.y + n / 2, width = double(r.width) - n, height = double(r.height) - n;
      if (mark->kind == kKrMarkRectangle && mark->kind == kKrMarkRectangle && n == 0) {
        left = r.x;
        top = r.y;
        width = r.width;
        height = r.height;
      }
      if (mark->kind == kKrMarkRectangle) {
        if (stroked && height == 1) {
          path.move(left + 0.5, top + 0.5);
          path.line(left + width - 1 + 0.5, top + 0.5);
        } else if (stroked && width == 1) {
          path.move(left + 0.5, top + 0.5);
          path.line(left + 0.5, top + height - 1 + 0.5);
        } else {
          double l = left + half, t = top + half, w = width - 2 * half, h = height - 2 * half;
          path.move(l, t);
          path.line(l + w, t);
          path.line(l + w, t + h);
          path.line(l, t + h);
          path.close();
        }
      } else if (mark->kind == kKrMarkRoundRectangle) {
        double l = left + half, t = top + half, w = width - 2 * half, h = height - 2 * half;
        double radius = std::min(static_cast<const KrMarkRoundRectangle *>(mark)->corner / 2.0, std::min(w, h) / 2);
        path.arc(l + w - radius, t + radius, radius, radius, 0, 90, false);
        path.arc(l + radius, t + radius, radius, radius, 90, 90, true);
        path.arc(l + radius, t + h - radius, radius, radius, 180, 90, true);
        path.arc(l + w - radius, t + h - radius, radius, radius, 270, 90, true);
        path.close();
      } else {
        const auto &arc = *static_cast<const KrMarkArc *>(mark);
        double l = left + half, t = top + half, w = width - 2 * half, h = height - 2 * half;
        double cx = l + w / 2, cy = t + h / 2;
        bool pie = (arc.flags & kKrMarkArcPie) != 0 || !stroked;
        if (pie) path.move(cx, cy);
        path.arc(cx, cy, w / 2, h / 2, arc.start, arc.sweep, pie);
        if (pie) path.close();
      }
      return passPath(mark, path, false);
    }
    case kKrMarkPath: {
      const auto &marked = *static_cast<const KrMarkPath *>(mark);
      static const uint32_t kCommands[6] = {kKrCustomPrintPathEnd,   kKrCustomPrintPathMove,
                                            kKrCustomPrintPathLine,  kKrCustomPrintPathCubic,
                                            kKrCustomPrintPathQuadratic, kKrCustomPrintPathClose};
      static const uint32_t kPointCounts[6] = {0, 1, 1, 3, 2, 0};
      uint32_t point = 0;
      for (uint32_t i = 0; i + 1 < marked.command_count; ++i) {
        uint8_t command = marked.commands[i];
        if (command > 5 || point + kPointCounts[command] > marked.point_count) break;
        path.commands.push_back(kCommands[command]);
        for (uint32_t k = 0; k < kPointCounts[command]; ++k, ++point) {
          path.points.push_back(marked.points[2 * point] / 256.0);
          path.points.push_back(marked.points[2 * point + 1] / 256.0);
        }
      }
      return passPath(mark, path, marked.even_odd != 0);
    }
    case kKrMarkText:
      return passText(*static_cast<const KrMarkText *>(mark));
    case kKrMarkImage:
      return passImage(*static_cast<const KrMarkImage *>(mark));
    case kKrMarkGroup:
      return passGroup(*static_cast<const KrMarkGroup *>(mark));
    case kKrMarkLink: {
      const auto &link = *static_cast<const KrMarkLink *>(mark);
      if (!m_sink->makeLink(mapped(link.rectangle), link.text, kKrPrinterLinkPlain)) m_failed = true;
      return;
    }
    default:
      return;
  }
}

bool KrCustomMetaContext::beginComposite(KrRectangle bounds, KrGContext *&r_context) {
  KrGContext *composite = nullptr;
  if (bounds.width == 0 || bounds.height == 0 ||
      !KrGContextCreate(int32_t(m_factor * bounds.width), int32_t(m_factor * bounds.height), true, composite)) {
    m_failed = true;
    return false;
  }
  KrGContextScaleCTM(composite, float(m_factor), float(m_factor));
  KrGContextTranslateCTM(composite, -bounds.x, -bounds.y);
  m_composite_rectangle = bounds;
  m_composite = composite;
  r_context = composite;
  return true;
}

void KrCustomMetaContext::endComposite(KrRegion *) {
  if (m_composite == nullptr) return;
  KrGImage *image = nullptr;
  bool copied = KrGContextCopyImage(m_composite, image);
  KrGContextRelease(m_composite);
  m_composite = nullptr;
  KrCustomPrintImage record;
  const KrRectangle &r = m_composite_rectangle;
  bool drawn = copied && ImageRecord(image, record) &&
               m_sink->drawImage(record,
                                 {m_x_scale / m_factor, 0, 0, m_y_scale / m_factor, r.x * m_x_scale + m_x_offset,
                                  r.y * m_y_scale + m_y_offset},
                                 mapped(r));
  KrGImageRelease(image);
  m_failed = !drawn;
}

class KrCustomPrinterDevice final : public KrPrinterDevice {
 public:
  KrCustomPrinterDevice(KrCustomPrintSink *sink, KrPrinter &printer) : m_sink(sink), m_printer(printer) {}
  ~KrCustomPrinterDevice() override { KrPrintFontCachesFree(); }

  int32_t start(__KrString *job_name, __KrString *output_file, __KrArray *options);
  int32_t finish() {
    if (int32_t answer = check()) return answer;
    if (m_page_open && !m_sink->endPage()) return kKrPrinterFailed;
    m_page_open = false;
    return m_sink->endDocument() ? kKrPrinterDone : kKrPrinterFailed;
  }

  const char *getError() override { return m_sink->getError(); }
  int32_t cancel() override {
    m_sink->cancelDocument();
    m_cancelled = true;
    return kKrPrinterCancelled;
  }
  int32_t showPage() override {
    if (int32_t answer = checkAndBegin()) return answer;
    if (!m_sink->endPage()) return kKrPrinterFailed;
    m_page_open = false;
    return kKrPrinterDone;
  }
  int32_t beginPage(const KrPrinterRectangle &source, const KrPrinterRectangle &destination,
                    KrMetaContext *&r_context) override {
    r_context = nullptr;
    if (int32_t answer = checkAndBegin()) return answer;
    KrRectangle clip = KrPrinterSourceClip(source);
    KrRectangle paper = m_printer.getPaperRectangle();
    KrCustomPrintRectangle page_clip = {double(paper.x), double(paper.y), double(paper.x) + paper.width,
                                        double(paper.y) + paper.height};
    r_context = new (std::nothrow) KrCustomMetaContext(clip, m_sink, page_clip);
    if (r_context == nullptr) return kKrPrinterFailed;
    m_source = source;
    m_destination = destination;
    return kKrPrinterDone;
  }
  int32_t endPage(KrMetaContext *context) override {
    auto *custom = static_cast<KrCustomMetaContext *>(context);
    int32_t answer = check();
    if (answer == kKrPrinterDone && custom != nullptr && !custom->replay(m_source, m_destination))
      answer = kKrPrinterFailed;
    delete custom;
    return answer;
  }
  int32_t addAnchor(__KrString *name, double x, double y) override {
    if (int32_t answer = checkAndBegin()) return answer;
    Native text;
    return text.make(name) && m_sink->makeAnchor({x, y}, text.get()) ? kKrPrinterDone : kKrPrinterFailed;
  }
  int32_t addLink(__KrString *target, const KrPrinterRectangle &area, uint32_t kind) override {
    if (int32_t answer = checkAndBegin()) return answer;
    Native text;
    return text.make(target) && m_sink->makeLink({area.left, area.top, area.right, area.bottom}, text.get(), kind)
               ? kKrPrinterDone
               : kKrPrinterFailed;
  }
  int32_t addBookmark(__KrString *title, double x, double y, int32_t depth, bool closed) override {
    if (int32_t answer = checkAndBegin()) return answer;
    Native text;
    return text.make(title) && m_sink->makeBookmark({x, y}, text.get(), uint32_t(depth), closed) ? kKrPrinterDone
                                                                                                   : kKrPrinterFailed;
  }

 private:
  // 2 once cancelled, 3 once the sink has an error.
  int32_t check() {
    if (m_cancelled) return kKrPrinterCancelled;
    return m_sink->getError() != nullptr ? kKrPrinterFailed : kKrPrinterDone;
  }
  int32_t checkAndBegin() {
    if (int32_t answer = check()) return answer;
    if (m_page_open) return kKrPrinterDone;
    int32_t width = m_printer.getPaperWidth(), height = m_printer.getPaperHeight();
    int32_t orientation = m_printer.getPageOrientation();
    if (orientation == kKrPrinterLandscape || orientation == kKrPrinterReverseLandscape) std::swap(width, height);
    if (!m_sink->beginPage({double(width), double(height), m_printer.getPaperScale()})) return kKrPrinterFailed;
    m_page_open = true;
    return kKrPrinterDone;
  }

  bool m_cancelled = false;
  KrCustomPrintSink *m_sink;
  KrPrinter &m_printer;
  bool m_page_open = false;
  KrPrinterRectangle m_source = {};
  KrPrinterRectangle m_destination = {};
};

struct OptionTexts {
  std::vector<std::string> keys, values;
  bool failed = false;
};

bool CollectOption(void *context, __KrArray *, __KrName *key, __KrValue *value) {
  auto &options = *static_cast<OptionTexts *>(context);
  KrValueTypeCode type = KrValueGetTypeCode(value);
  __KrString *text = type == kKrValueTypeCodeString ? reinterpret_cast<__KrString *>(value)
                     : type == kKrValueTypeCodeName ? KrNameGetString(reinterpret_cast<__KrName *>(value))
                                                    : nullptr;
  Native key_text, value_text;
  if (text == nullptr || !key_text.make(KrNameGetString(key)) || !value_text.make(text)) {
    options.failed = true;
    return false;
  }
  options.keys.push_back(key_text.get());
  options.values.push_back(value_text.get());
  return true;
}

int32_t KrCustomPrinterDevice::start(__KrString *job_name, __KrString *output_file, __KrArray *options) {
  KrPrintFontLinksLoad();
  OptionTexts texts;
  if (options != nullptr && (!KrArrayApply(options, CollectOption, &texts) || texts.failed)) return kKrPrinterFailed;
  std::vector<const char *> keys, values;
  for (size_t i = 0; i < texts.keys.size(); ++i) {
    keys.push_back(texts.keys[i].c_str());
    values.push_back(texts.values[i].c_str());
  }
  Native title;
  title.make(job_name);
  char *output = nullptr;
  if (output_file != nullptr && !KrStringConvertToUTF8String(output_file, output)) return kKrPrinterFailed;
  KrCustomPrintDocument document = {title.get(), output, uint32_t(keys.size()), keys.data(), values.data()};
  bool begun = m_sink->beginDocument(document);
  KrMemoryDeallocate(output);
  m_page_open = false;
  return begun ? kKrPrinterDone : kKrPrinterFailed;
}

bool IsDocumentKind(__KrString *kind) { return KrStringIsEqualToCString(kind, "pdf", kKrStringOptionCompareCaseless); }

}  // namespace

KrCustomPrinter::KrCustomPrinter(__KrString *kind, KrCustomPrintSink *sink, __KrArray *options)
    : m_kind(KrValueRetain(kind)), m_sink(sink) {
  if (options != nullptr && !KrArrayCopy(options, m_options)) m_options = nullptr;
}

KrCustomPrinter::~KrCustomPrinter() {
  m_sink->destroy();
  KrValueRelease(m_kind);
  if (m_options != nullptr) KrValueRelease(m_options);
}

bool KrCustomPrinter::platformSelectPrinter(__KrString *name) {
  return KrStringIsEqualTo(name, m_kind, kKrStringOptionCompareCaseless);
}

bool KrCustomPrinter::platformGetPrinterName(__KrString *&r_name) { return KrStringCopy(m_kind, r_name); }

bool KrCustomPrinter::platformSaveSettings(__KrData *&r_data) { return KrDataCreateWithBytes(nullptr, 0, r_data); }

int32_t KrCustomPrinter::platformStartJob(__KrString *job_name, KrPrinterDevice *&r_device) {
  auto *device = new (std::nothrow) KrCustomPrinterDevice(m_sink, *this);
  if (device == nullptr) return kKrPrinterFailed;
  int32_t answer = device->start(job_name, getOutputFile(), m_options);
  if (answer != kKrPrinterDone) {
    delete device;
    return answer;
  }
  r_device = device;
  return kKrPrinterDone;
}

int32_t KrCustomPrinter::platformFinishJob(KrPrinterDevice *device) {
  auto *custom = static_cast<KrCustomPrinterDevice *>(device);
  int32_t answer = custom->finish();
  delete custom;
  return answer;
}

bool KrCustomPrinterMakeWithSink(__KrString *kind, __KrString *path, __KrArray *options, KrCustomPrintSink *sink,
                                 KrPrinter *&r_printer) {
  auto *printer = IsDocumentKind(kind) ? new (std::nothrow) KrCustomPrinter(kind, sink, options) : nullptr;
  if (printer == nullptr) {
    sink->destroy();
    return false;
  }
  printer->initialize();
  printer->setPrinterName(kind);
  __KrString *native = nullptr;
  if (path != nullptr && KrSystemPathToNative(path, native)) {
    printer->setOutput(kKrPrinterOutputFile, native);
    KrValueRelease(native);
  } else {
    printer->setOutput(kKrPrinterOutputFile, path);
  }
  if (KrPrinter *current = KrCurrentPrinter) {
    printer->setPaperSize(current->getPaperWidth(), current->getPaperHeight());
    printer->setPageOrientation(current->getPageOrientation());
    int32_t left, top, right, bottom, rows, columns;
    current->getMargins(left, top, right, bottom);
    printer->setMargins(left, top, right, bottom);
    printer->setPaperScale(current->getPaperScale());
    printer->setCardBorders(current->getCardBorders());
    current->getGutters(rows, columns);
    printer->setGutters(rows, columns);
    printer->setRowsFirst(current->getRowsFirst());
    printer->setScale(current->getScale());
  }
  printer->setPrintableRectangle(printer->getPaperRectangle());
  r_printer = printer;
  return true;
}

bool KrCustomPrinterMake(__KrString *kind, __KrString *path, __KrArray *options, KrPrinter *&r_printer) {
  if (!IsDocumentKind(kind)) return false;
  // Loaded once for the run; a failed load is tried again next time.
  if (s_library == nullptr) {
    s_library = KrLibraryLoadFromCString("./qivpdfprinter");
    if (s_library != nullptr)
      s_entry = reinterpret_cast<KrCustomPrinterCreateEntry>(
          KrLibraryLookupSymbolWithCString(s_library, "KrCustomPrinterCreate"));
  }
  if (s_entry == nullptr) return false;
  KrCustomPrintSink *sink = s_entry();
  return sink != nullptr && KrCustomPrinterMakeWithSink(kind, path, options, sink, r_printer);
}

void KrCustomPrinterInstall() { KrTheCustomPrinterFactory = KrCustomPrinterMake; }
