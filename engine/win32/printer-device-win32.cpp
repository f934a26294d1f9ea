// The Windows printer's job: the document and its pages on the printer's
// device context, and each recorded card area replayed with GDI. Card
// coordinates are mapped onto the page through the window and viewport, so
// marks draw in the units they were recorded in; what GDI cannot draw is
// rasterised at four times the resolution and copied as one bitmap.
#include "engine/win32/printer-device-win32.h"

#include <cmath>
#include <new>

#include "engine/objects/font.h"
#include "engine/objects/pattern.h"
#include "engine/runtime/system.h"
#include "engine/win32/printer-win32-data.h"
#include "engine/win32/printer-gdi-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/memory.h"
#include "graphics/context.h"

namespace {

// The stipple of the two stippled fill styles: rows of alternate pixels,
// made once for the run (one for pens, one for brushes).
HBRUSH StippleBrush(bool for_pen) {
  // The brushes live in statics and are handed out shared, so no caller may delete them. If a GDI
  // call fails, the slot stays null and the next request tries again.
  static HBRUSH s_brushes[2] = {};
  HBRUSH &brush = s_brushes[for_pen ? 0 : 1];
  if (brush == nullptr) {
    // 32 x 8 one-bit pixels, rows AA AA AA AA and 55 55 55 55.
    static const uint8_t kBits[8][4] = {{0xAA, 0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55, 0x55}, {0xAA, 0xAA, 0xAA, 0xAA},
                                        {0x55, 0x55, 0x55, 0x55}, {0xAA, 0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55, 0x55},
                                        {0xAA, 0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55, 0x55}};
    HBITMAP bitmap = CreateBitmap(32, 8, 1, 1, kBits);
    if (bitmap != nullptr) brush = CreatePatternBrush(bitmap);
  }
  return brush;
}

// Keeps the high byte of each 16-bit component: 0x80FF becomes 0x80 and 0xFFFF becomes 0xFF.
COLORREF Colour(const KrColor &color) { return RGB(color.red >> 8, color.green >> 8, color.blue >> 8); }

bool IsStippled(uint16_t style) { return style == kKrFillStyleStippled || style == kKrFillStyleOpaqueStippled; }

// Kinds that carry no inside width answer 0, which MakePen reads as "no inside frame wanted" and
// Inset as the smallest inset.
uint16_t InsideWidth(const KrMark *mark) {
  switch (mark->kind) {
    case kKrMarkRectangle:
      return static_cast<const KrMarkRectangle *>(mark)->inside_width;
    case kKrMarkRoundRectangle:
      return static_cast<const KrMarkRoundRectangle *>(mark)->inside_width;
    case kKrMarkArc:
      return static_cast<const KrMarkArc *>(mark)->inside_width;
    default:
      return 0;
  }
}

// The default case casts to an arc unchecked, so the caller must pass a rectangle, a round
// rectangle or an arc, as drawShape does.
KrRectangle MarkRectangle(const KrMark *mark) {
  switch (mark->kind) {
    case kKrMarkRectangle:
      return static_cast<const KrMarkRectangle *>(mark)->rectangle;
    case kKrMarkRoundRectangle:
      return static_cast<const KrMarkRoundRectangle *>(mark)->rectangle;
    default:
      return static_cast<const KrMarkArc *>(mark)->rectangle;
  }
}

// The inside width made odd, half of it taken off each side.
RECT Inset(KrRectangle rectangle, uint16_t inside_width) {
  // With x = 10, width = 20 and an inside width of 2, n is 3: the left edge moves to 11 and the
  // right from 30 to 28, the odd unit coming off the right. An inside width of 0 gives n = 1, so
  // the right and bottom edges still come in by one.
  int32_t n = inside_width % 2 == 0 ? inside_width + 1 : inside_width;
  return {rectangle.x + n / 2, rectangle.y + n / 2, rectangle.x + n / 2 + int32_t(rectangle.width) - n,
          rectangle.y + n / 2 + int32_t(rectangle.height) - n};
}

RECT Whole(KrRectangle rectangle) {
  return {rectangle.x, rectangle.y, rectangle.x + rectangle.width, rectangle.y + rectangle.height};
}

POINT DevicePoint(HDC context, int32_t x, int32_t y) {
  POINT point = {x, y};
  LPtoDP(context, &point, 1);
  return point;
}

// The pen of an outline: geometric, in the fill colour or the stipple.
HPEN MakePen(const KrMark *mark, const KrMarkStroke &stroke, bool &r_dashed) {
  LOGBRUSH brush = {BS_SOLID, Colour(mark->fill->color), 0};
  if (IsStippled(mark->fill->style) && mark->kind != kKrMarkText && mark->kind != kKrMarkImage) {
    LOGBRUSH stipple;
    // The pen gets a copy of the shared brush's description. If that cannot be read, the solid
    // brush set above stays in use.
    if (GetObjectW(StippleBrush(true), sizeof stipple, &stipple) != 0) brush = stipple;
  }
  DWORD style = PS_GEOMETRIC;
  DWORD width = stroke.width;
  if (width == 0) {
    // A geometric pen's width is in logical units, so a hairline becomes one card unit wide and
    // scales with the page mapping instead of staying one printer dot.
    width = 1;
    style |= PS_JOIN_MITER | PS_ENDCAP_FLAT | PS_INSIDEFRAME;
  } else {
    style |= stroke.join == 1 ? PS_JOIN_MITER : stroke.join == 2 ? PS_JOIN_BEVEL : PS_JOIN_ROUND;
    style |= stroke.cap == 1 ? PS_ENDCAP_FLAT : stroke.cap == 3 ? PS_ENDCAP_SQUARE : PS_ENDCAP_ROUND;
    // The inside frame makes GDI shrink the figure until the whole pen width lies within its
    // bounds, which is why drawShape leaves the rectangle whole for such an outline.
    if (width < 2 || InsideWidth(mark) != 0) style |= PS_INSIDEFRAME;
  }
  uint32_t *dashes = nullptr;
  uint32_t dash_count = 0;
  r_dashed = stroke.style != kKrLineStyleSolid && stroke.dash_count != 0 &&
             KrWin32PenStyleFromDashes(stroke.dash_phase, stroke.dashes, stroke.dash_count, dashes, dash_count);
  // PS_INSIDEFRAME and PS_USERSTYLE are values of the same style field, so a dashed pen has to
  // give up the inside frame. Because of this r_dashed goes back to the caller, and drawShape
  // insets the rectangle itself.
  if (r_dashed) style = (style & ~PS_STYLE_MASK) | PS_USERSTYLE;
  static_assert(sizeof(DWORD) == sizeof(uint32_t), "pen styles are 32-bit");
  HPEN pen = ExtCreatePen(style, width, &brush, dash_count, reinterpret_cast<const DWORD *>(dashes));
  KrMemoryDeleteArray(dashes);
  return pen;
}

// A fill's brush; the stippled styles paint the fill colour on grey or black.
HBRUSH MakeBrush(HDC context, const KrMark *mark) {
  const KrMarkFill &fill = *mark->fill;
  if (!IsStippled(fill.style) || mark->kind == kKrMarkText || mark->kind == kKrMarkImage) {
    LOGBRUSH brush = {BS_SOLID, Colour(fill.color), 0};
    return CreateBrushIndirect(&brush);
  }
  // A one-bit pattern has no colours of its own: GDI paints its 0 bits in the text colour and its
  // 1 bits in the background colour, so half the pixels take the fill colour.
  SetTextColor(context, Colour(fill.color));
  SetBkColor(context, fill.style == kKrFillStyleStippled ? RGB(128, 128, 128) : RGB(0, 0, 0));
  LOGBRUSH stipple;
  if (GetObjectW(StippleBrush(false), sizeof stipple, &stipple) == 0) return nullptr;
  return CreateBrushIndirect(&stipple);
}

// Fills the clip box with whole tiles of the pattern, at least 32 pixels
// each way, starting from the pattern's origin.
void TilePattern(HDC context, const KrMarkFill &fill) {
  RECT box;
  if (GetClipBox(context, &box) == ERROR || fill.pattern == nullptr) return;
  KrGImage *image;
  KrGAffineTransform transform;
  // From here on the image is locked, and each way out has to unlock it.
  if (!KrPatternLockForTransform(fill.pattern, {1, 0, 0, 1, 0, 0}, image, transform)) return;
  double width = KrGImageGetWidth(image), height = KrGImageGetHeight(image);
  // The size of the upright box around the transformed image, so a rotated or mirrored pattern
  // still gives positive extents.
  double pw = std::fabs(transform.a * width) + std::fabs(transform.c * height);
  double ph = std::fabs(transform.b * width) + std::fabs(transform.d * height);
  if (pw < 1 || ph < 1) {
    KrPatternUnlock(fill.pattern, image);
    return;
  }
  // A pattern 10 units wide gives ceil(32 / 10) = 4 copies, a tile of 40. Small patterns are
  // gathered into larger tiles this way, which keeps the number of copies onto the page down.
  int32_t tile_width = int32_t(std::ceil(std::ceil(32 / pw) * pw));
  int32_t tile_height = int32_t(std::ceil(std::ceil(32 / ph) * ph));
  HDC memory = CreateCompatibleDC(context);
  HBITMAP bitmap = nullptr;
  void *pixels = nullptr;
  KrGContext *tile = nullptr;
  if (memory != nullptr && KrWin32CreateDIBSection32(memory, tile_width, tile_height, bitmap, pixels) &&
      KrGContextCreateWithPixels(tile_width, tile_height, uint32_t(tile_width) * 4, pixels, true, tile)) {
    KrGContextSetFillPattern(tile, image, transform, 0);
    KrGContextAddRectangle(tile, {0, 0, float(tile_width), float(tile_height)});
    KrGContextFill(tile);
    // The tile context goes before the image is unlocked, because the image is its fill pattern.
    KrGContextRelease(tile);
  }
  KrPatternUnlock(fill.pattern, image);
  if (bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    int32_t x0 = fill.origin_x, y0 = fill.origin_y;
    // Moves the start to the last tile edge at or before the box, in step with the origin. With
    // tiles of 40 and the box at 30, an origin of 100 steps back (70 + 39) / 40 = 2 tiles to 20.
    // An origin of -100 is left alone here and steps forward 130 / 40 = 3 tiles below, also to 20.
    if (x0 > box.left) x0 -= ((x0 - box.left + tile_width - 1) / tile_width) * tile_width;
    if (y0 > box.top) y0 -= ((y0 - box.top + tile_height - 1) / tile_height) * tile_height;
    x0 += ((box.left - x0) / tile_width) * tile_width;
    y0 += ((box.top - y0) / tile_height) * tile_height;
    for (int32_t y = y0; y < box.bottom; y += tile_height)
      for (int32_t x = x0; x < box.right; x += tile_width)
        BitBlt(context, x, y, tile_width, tile_height, memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory context before it is deleted, as GDI does not delete a
    // selected bitmap.
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  if (memory != nullptr) DeleteDC(memory);
}

void DrawImage(HDC context, const KrMarkImage &mark) {
  const KrImageDescription &description = mark.description;
  // Places the whole image so that its point (sx, sy) falls on (dx, dy); the clip set by
  // renderMark cuts off what lies outside the mark.
  int32_t x = mark.dx - mark.sx, y = mark.dy - mark.sy;
  HBITMAP bitmap, mask;
  if (!KrWin32ImageToDib(KrWin32MemoryContext(), description.image, bitmap, mask)) return;
  int32_t width = KrGImageGetWidth(description.image), height = KrGImageGetHeight(description.image);
  int32_t destination_width = width, destination_height = height;
  if ((description.flags & kKrImageDescriptionHasTransform) != 0) {
    const KrGAffineTransform &t = description.transform;
    // The difference of the transformed corners (x + w, y + h) and (x, y).
    destination_width = int32_t(std::lround(t.a * width + t.c * height));
    destination_height = int32_t(std::lround(t.b * width + t.d * height));
  }
  bool drawn = false;
  DWORD escape = CHECKJPEGFORMAT;
  DWORD answer = 0;
  // The recorded data goes to the printer as it is only when the driver knows the escape and then
  // accepts this very data with an answer of 1. In any other case the bitmap is drawn.
  if (description.data_kind == 3 && description.data != nullptr &&
      ExtEscape(context, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr) > 0 &&
      ExtEscape(context, CHECKJPEGFORMAT, int(description.data_size), static_cast<LPCSTR>(description.data),
                sizeof answer, reinterpret_cast<LPSTR>(&answer)) > 0 &&
      answer == 1) {
    BITMAPINFO info = {};
    // The negative height marks the rows as top-down. The bit count is 0 because the JPEG data
    // states its own depth.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 0, BI_JPEG, description.data_size, 0, 0, 0, 0};
    drawn = StretchDIBits(context, x, y, destination_width, destination_height, 0, 0, width, height,
                          description.data, &info, DIB_RGB_COLORS, SRCCOPY) != int(GDI_ERROR);
  }
  if (!drawn) {
    HDC memory = KrWin32MemoryContext();
    HGDIOBJ old = SelectObject(memory, bitmap);
    StretchBlt(context, x, y, destination_width, destination_height, memory, 0, 0, width, height, SRCCOPY);
    // The memory context is shared, so it gets its former bitmap back, which also frees this one
    // for deletion.
    SelectObject(memory, old);
  }
  DeleteObject(bitmap);
  if (mask != nullptr) DeleteObject(mask);
}

// The mark's y is the baseline, through the text alignment endPage sets. The caller must have
// checked that the mark has a fill.
void DrawText(HDC context, const KrMarkText &mark) {
  if (mark.font == nullptr) return;
  HFONT font = KrWin32FontCreate(mark.font, uint16_t(KrFontGetSize(mark.font)));
  if (font == nullptr) return;
  HGDIOBJ old = SelectObject(context, font);
  SetTextColor(context, Colour(mark.fill->color));
  // The background mode stays in the context from one mark to the next, so both cases set it.
  if (mark.background != nullptr) {
    SetBkMode(context, OPAQUE);
    SetBkColor(context, Colour(mark.background->color));
  } else {
    SetBkMode(context, TRANSPARENT);
  }
  if (mark.wide != 0)
    TextOutW(context, mark.x, mark.y, static_cast<LPCWSTR>(mark.chars), int(mark.length));
  else
    TextOutA(context, mark.x, mark.y, static_cast<LPCSTR>(mark.chars), int(mark.length));
  SelectObject(context, old);
  DeleteObject(font);
}

}  // namespace

// Grows the source outwards to whole units so that partly covered edges stay in: left 10.5 and
// right 20.2 give x = 10 and width 21 - 10 = 11. The results must fit the 16-bit fields.
KrRectangle KrPrinterSourceClip(const KrPrinterRectangle &source) {
  double left = std::floor(source.left), top = std::floor(source.top);
  return {int16_t(left), int16_t(top), uint16_t(std::ceil(source.right) - left),
          uint16_t(std::ceil(source.bottom) - top)};
}

KrWin32PrinterDevice::~KrWin32PrinterDevice() = default;

// Aborts the whole document, not just the step that failed. The context is null afterwards, so
// later page calls and finish return done without drawing, and the error text stays for the caller
// to read.
int32_t KrWin32PrinterDevice::fail(const char *error) {
  cancel();
  m_error = error;
  return kKrPrinterFailed;
}

int32_t KrWin32PrinterDevice::start(__KrString *job_name, __KrString *output_file) {
  KrWideText name, output;
  __KrString *native = nullptr;
  bool named = name.make(job_name);
  bool has_output = output_file != nullptr && KrSystemPathToNative(output_file, native) && output.make(native);
  KrValueRelease(native);
  DOCINFOW document = {};
  // The record only points at the two texts, so name and output have to stay alive until StartDocW
  // returns.
  document.cbSize = sizeof document;
  document.lpszDocName = named ? name.wide() : L"";
  document.lpszOutput = has_output ? output.wide() : L"";
  m_page_open = false;
  if (StartDocW(m_context, &document) > 0) return kKrPrinterDone;
  // No document was begun, so there is nothing to abort; the context is just dropped, which turns
  // the later calls into no-ops.
  m_context = nullptr;
  m_error = "unable to start document";
  return kKrPrinterFailed;
}

int32_t KrWin32PrinterDevice::cancel() {
  if (m_context != nullptr) AbortDoc(m_context);
  m_context = nullptr;
  return kKrPrinterCancelled;
}

// Ends the physical page. When no card area has opened one, a page is started first, so the call
// still puts out a blank sheet.
int32_t KrWin32PrinterDevice::showPage() {
  if (m_context == nullptr) return kKrPrinterDone;
  if (!m_page_open && StartPage(m_context) <= 0) return fail("unable to begin page");
  if (EndPage(m_context) <= 0) return fail("Unable to end page");
  m_page_open = false;
  return kKrPrinterDone;
}

int32_t KrWin32PrinterDevice::beginPage(const KrPrinterRectangle &source, const KrPrinterRectangle &destination,
                                        KrMetaContext *&r_context) {
  r_context = nullptr;
  if (m_context == nullptr) return kKrPrinterDone;
  // The page is opened by the first card area on it and stays open for further ones until showPage
  // or finish ends it.
  if (!m_page_open) {
    if (StartPage(m_context) <= 0) return fail("unable to begin page");
    m_page_open = true;
  }
  r_context = new (std::nothrow) KrWin32MetaContext(KrPrinterSourceClip(source), m_context);
  if (r_context == nullptr) return fail("unable to begin page");
  // Kept for endPage, which needs both rectangles to set the mapping; an area must therefore be
  // ended before the next one is begun.
  m_source = source;
  m_destination = destination;
  return kKrPrinterDone;
}

// Replays the recorded area onto the page and takes ownership of the context, which is deleted
// even after the job was cancelled. The physical page stays open.
int32_t KrWin32PrinterDevice::endPage(KrMetaContext *context) {
  if (m_context != nullptr && context != nullptr) {
    double dpi_x = GetDeviceCaps(m_context, LOGPIXELSX), dpi_y = GetDeviceCaps(m_context, LOGPIXELSY);
    int32_t offset_x = GetDeviceCaps(m_context, PHYSICALOFFSETX), offset_y = GetDeviceCaps(m_context, PHYSICALOFFSETY);
    // Destinations are in points, 72 to the inch: 36 points at 600 dpi is dot 300. Both edges are
    // rounded down before the width is taken, so areas that share an edge in points share it in
    // dots too, with no gap or overlap.
    int32_t view_left = int32_t(std::floor(dpi_x * m_destination.left / 72));
    int32_t view_top = int32_t(std::floor(dpi_y * m_destination.top / 72));
    int32_t view_right = int32_t(std::floor(dpi_x * m_destination.right / 72));
    int32_t view_bottom = int32_t(std::floor(dpi_y * m_destination.bottom / 72));
    int32_t left = int32_t(std::floor(m_source.left)), top = int32_t(std::floor(m_source.top));
    int32_t right = int32_t(std::floor(m_source.right)), bottom = int32_t(std::floor(m_source.bottom));
    // This mode has to come first, since GDI ignores the extents set below while the default mode
    // is in force.
    SetMapMode(m_context, MM_ANISOTROPIC);
    SetTextAlign(m_context, TA_BASELINE);
    SetWindowOrgEx(m_context, left, top, nullptr);
    SetWindowExtEx(m_context, right - left, bottom - top, nullptr);
    // Device coordinates start at the corner of the printable area, not of the sheet, so the
    // unprintable margin comes off: dot 300 with an offset of 100 becomes 200.
    SetViewportOrgEx(m_context, view_left - offset_x, view_top - offset_y, nullptr);
    SetViewportExtEx(m_context, view_right - view_left, view_bottom - view_top, nullptr);
    context->renderPage();
  }
  delete context;
  return kKrPrinterDone;
}

int32_t KrWin32PrinterDevice::finish() {
  if (m_context == nullptr) return kKrPrinterDone;
  // An open page must be ended before the document can be.
  if (m_page_open && EndPage(m_context) <= 0) return fail("unable to end page");
  m_page_open = false;
  if (EndDoc(m_context) > 0) return kKrPrinterDone;
  m_error = "unable to finish document";
  return kKrPrinterFailed;
}

bool KrWin32MetaContext::canRenderMark(const KrMark *mark) {
  switch (mark->kind) {
    case kKrMarkGroup:
    case kKrMarkPath:
      return false;
    case kKrMarkImage: {
      const KrImageDescription &description = static_cast<const KrMarkImage *>(mark)->description;
      // StretchBlt and StretchDIBits only scale along the axes, so a rotated or skewed image is
      // refused.
      return (description.flags & kKrImageDescriptionHasTransform) == 0 ||
             (description.transform.b == 0 && description.transform.c == 0);
    }
    default:
      return true;
  }
}

// Sets up clip, pen and brush for one mark, draws it and puts the context back. A mark with a
// stroke but no fill has no colour to draw with and gets the null pen and brush.
void KrWin32MetaContext::renderMark(const KrMark *mark) {
  HDC context = m_context;
  POINT corners[2] = {{mark->clip.x, mark->clip.y},
                      {mark->clip.x + int32_t(mark->clip.width), mark->clip.y + int32_t(mark->clip.height)}};
  // Clip regions are in device units and do not follow the mapping, so the corners are converted
  // first.
  LPtoDP(context, corners, 2);
  HRGN clip = CreateRectRgn(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  SelectClipRgn(context, clip);
  // The context works with its own copy of the region, so this one can go at once.
  if (clip != nullptr) DeleteObject(clip);

  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  bool stroked = mark->stroke != nullptr && mark->fill != nullptr;
  bool dashed = false;
  bool tiled = mark->fill != nullptr && mark->fill->style == kKrFillStyleTiled && mark->fill->pattern != nullptr &&
               mark->kind != kKrMarkText && mark->kind != kKrMarkImage;
  HGDIOBJ old_pen = nullptr, old_brush = nullptr;
  if (stroked) {
    pen = MakePen(mark, *mark->stroke, dashed);
    old_pen = SelectObject(context, pen != nullptr ? HGDIOBJ(pen) : GetStockObject(NULL_PEN));
    old_brush = SelectObject(context, GetStockObject(NULL_BRUSH));
  } else if (mark->fill != nullptr) {
    brush = MakeBrush(context, mark);
    // The brush origin is in device units as well; setting it from the fill's origin keeps the
    // stipple in step with the mark.
    POINT origin = DevicePoint(context, mark->fill->origin_x, mark->fill->origin_y);
    SetBrushOrgEx(context, origin.x, origin.y, nullptr);
    old_pen = SelectObject(context, GetStockObject(NULL_PEN));
    old_brush = SelectObject(context, brush != nullptr ? HGDIOBJ(brush) : GetStockObject(NULL_BRUSH));
  } else {
    old_pen = SelectObject(context, GetStockObject(NULL_PEN));
    old_brush = SelectObject(context, GetStockObject(NULL_BRUSH));
  }

  // Within the path bracket GDI records the shape instead of painting it, so the pattern can be
  // painted through it as a clip.
  if (tiled) BeginPath(context);
  drawShape(mark, stroked, dashed);
  if (tiled) {
    EndPath(context);
    // Turns the outline into the area its pen would cover. It uses the selected pen, so the old
    // one may not be put back before this.
    if (stroked) WidenPath(context);
    // Intersects with the mark's own clip, so the tiles stay inside both.
    SelectClipPath(context, RGN_AND);
    TilePattern(context, *mark->fill);
  }

  // The old objects go back first, because a pen or brush still selected cannot be deleted.
  SelectObject(context, old_pen);
  SelectObject(context, old_brush);
  if (pen != nullptr) DeleteObject(pen);
  if (brush != nullptr) DeleteObject(brush);
  SelectClipRgn(context, nullptr);
}

// One mark's shape. Filled marks, marks without attributes and dashed
// outlines are inset by half their odd inside width; an undashed outline
// keeps inside through its pen's inside frame.
void KrWin32MetaContext::drawShape(const KrMark *mark, bool stroked, bool dashed) {
  HDC context = m_context;
  bool inset = !stroked || dashed;
  switch (mark->kind) {
    case kKrMarkLine: {
      const auto &line = *static_cast<const KrMarkLine *>(mark);
      MoveToEx(context, line.x1, line.y1, nullptr);
      LineTo(context, line.x2, line.y2);
      break;
    }
    case kKrMarkPolygon: {
      const auto &polygon = *static_cast<const KrMarkPolygon *>(mark);
      POINT *points;
      // GDI wants 32-bit points, so they are copied; when there is no memory the mark is left out.
      if (polygon.count == 0 || !KrMemoryNewArray(polygon.count, points)) break;
      for (uint16_t i = 0; i < polygon.count; ++i) points[i] = {polygon.points[i].x, polygon.points[i].y};
      // Polyline leaves the figure open, so an outline closes only if its last point repeats the
      // first, while Polygon joins the ends itself.
      if (stroked)
        Polyline(context, points, polygon.count);
      else
        Polygon(context, points, polygon.count);
      KrMemoryDeleteArray(points);
      break;
    }
    case kKrMarkText:
      if (mark->fill != nullptr) DrawText(context, *static_cast<const KrMarkText *>(mark));
      break;
    case kKrMarkRectangle:
    case kKrMarkRoundRectangle:
    case kKrMarkArc: {
      KrRectangle rectangle = MarkRectangle(mark);
      RECT r = inset ? Inset(rectangle, InsideWidth(mark)) : Whole(rectangle);
      if (mark->kind == kKrMarkRectangle) {
        Rectangle(context, r.left, r.top, r.right, r.bottom);
      } else if (mark->kind == kKrMarkRoundRectangle) {
        uint16_t corner = static_cast<const KrMarkRoundRectangle *>(mark)->corner;
        RoundRect(context, r.left, r.top, r.right, r.bottom, corner, corner);
      } else {
        const auto &arc = *static_cast<const KrMarkArc *>(mark);
        KrWin32DrawArc(context, nullptr, !stroked, r.left, r.top, r.right, r.bottom, arc.start, arc.start + arc.sweep);
        if (stroked && (arc.flags & kKrMarkArcPie) != 0) {
          // Two radii close the pie.
          int32_t width = r.right - r.left, height = r.bottom - r.top;
          int32_t cx = r.left + width / 2, cy = r.top + height / 2;
          // Angles are in degrees and run counter-clockwise from the right, hence the minus on y,
          // which grows downwards. In a 100 by 100 box at (0, 0), start 0 and sweep 90 draw from
          // (100, 50) to the centre (50, 50) and on to (50, 0).
          double from = arc.start * M_PI / 180, to = (arc.start + arc.sweep) * M_PI / 180;
          MoveToEx(context, cx + int32_t(std::cos(from) * width / 2), cy - int32_t(std::sin(from) * height / 2),
                   nullptr);
          LineTo(context, cx, cy);
          LineTo(context, cx + int32_t(std::cos(to) * width / 2), cy - int32_t(std::sin(to) * height / 2));
        }
      }
      break;
    }
    case kKrMarkImage:
      DrawImage(context, *static_cast<const KrMarkImage *>(mark));
      break;
    case kKrMarkMetafile: {
      const auto &metafile = *static_cast<const KrMarkMetafile *>(mark);
      KrWin32PlayMetafile(context, nullptr, metafile.data, metafile.size, Whole(metafile.destination));
      break;
    }
    default:
      break;
  }
}

bool KrWin32MetaContext::beginComposite(KrRectangle bounds, KrGContext *&r_context) {
  HBITMAP bitmap;
  void *pixels;
  if (!KrWin32CreateDIBSection32(KrWin32MemoryContext(), 4 * bounds.width, 4 * bounds.height, bitmap, pixels))
    return false;
  KrGContext *composite;
  // A row is 4 * width pixels of 4 bytes, hence 16 * width: bounds of 100 by 50 give 400 by 200
  // pixels and rows of 1600 bytes.
  if (!KrGContextCreateWithPixels(4 * bounds.width, 4 * bounds.height, 16 * uint32_t(bounds.width), pixels, true,
                                  composite)) {
    DeleteObject(bitmap);
    return false;
  }
  // Scaling before translating makes the offset count in card units: with bounds.x = 20, card x =
  // 25 lands on pixel 20.
  KrGContextScaleCTM(composite, 4, 4);
  KrGContextTranslateCTM(composite, -bounds.x, -bounds.y);
  // The members are set once nothing can fail any more, so after a failed begin endComposite finds
  // no new composite to copy.
  m_composite_rectangle = bounds;
  m_composite_bitmap = bitmap;
  m_composite = composite;
  r_context = composite;
  return true;
}

// The composite goes onto the page at four device units a card unit; the
// recording hands no region, so the copy is clipped to nothing but the page.
void KrWin32MetaContext::endComposite(KrRegion *) {
  if (m_composite == nullptr) return;
  HDC context = m_context;
  POINT origin;
  SIZE extent;
  GetWindowOrgEx(context, &origin);
  GetWindowExtEx(context, &extent);
  // With the window four times as large and the viewport unchanged, a logical unit is a quarter of
  // a card unit, or one composite pixel. With origin 10 and r.x = 25, 100 - 40 = 60 quarter units
  // is the same place as 15 card units.
  SetWindowOrgEx(context, origin.x * 4, origin.y * 4, nullptr);
  SetWindowExtEx(context, extent.cx * 4, extent.cy * 4, nullptr);
  SelectClipRgn(context, nullptr);
  HDC memory = KrWin32MemoryContext();
  HGDIOBJ old = SelectObject(memory, m_composite_bitmap);
  const KrRectangle &r = m_composite_rectangle;
  BitBlt(context, 4 * r.x, 4 * r.y, 4 * r.width, 4 * r.height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  // Later marks draw in card units again, so the mapping has to be put back.
  SetWindowOrgEx(context, origin.x, origin.y, nullptr);
  SetWindowExtEx(context, extent.cx, extent.cy, nullptr);
  // The context draws into the bitmap's pixels, so it is released before the bitmap is deleted.
  KrGContextRelease(m_composite);
  DeleteObject(m_composite_bitmap);
  m_composite = nullptr;
  m_composite_bitmap = nullptr;
}
