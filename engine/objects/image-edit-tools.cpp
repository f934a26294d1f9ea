// The paint tools over an edited image: a press starts the current tool,
// moves continue it, the release ends it (the polygon goes on across
// presses). Points arrive in card coordinates; the image's left and top turn
// them into pixel coordinates of the working bitmap, which the graphics
// library draws into through a context over its pixels.
#include <algorithm>
#include <cmath>

#include "engine/images/image-seed-fill.h"
#include "engine/objects/image-cache.h"
#include "engine/objects/image-edit-paint.h"
#include "engine/objects/image-edit-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "graphics/context.h"
#include "graphics/image.h"
#include "graphics/path.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The graphics library's square cap.
constexpr int32_t kCapSquare = 2;

// The line and the polygon are left out: endTool treats the line beside these tools and finishes a
// polygon from its list of points.
bool IsShapeTool(uint32_t tool) {
  return tool == kKrImageToolOval || tool == kKrImageToolRectangle || tool == kKrImageToolRegular ||
         tool == kKrImageToolRounded;
}

// Reads the modifier state at the moment of the call, so pressing or letting go of a key in the
// middle of a drag takes effect at the next move.
bool Modifier(uint16_t bit) { return (KrModifierState & bit) != 0; }

// Lines run through the middles of pixels, so that a one-pixel line covers
// whole pixels.
KrGPoint Centre(KrPoint pixel) { return {float(pixel.x) + 0.5f, float(pixel.y) + 0.5f}; }

// The box of a shape: a stroke runs through the middles of its edge pixels,
// a fill alone covers all of its pixels.
KrGRectangle ShapeBox(KrRectangle shape, bool stroked) {
  // A stroked shape at x 3 and 10 wide gets a box from 3.5 to 12.5, so a one-pixel stroke covers
  // pixels 3 to 12. A shape one pixel wide or high is not shrunk, since its box would lose its
  // extent.
  if (stroked && shape.width > 1 && shape.height > 1)
    return {float(shape.x) + 0.5f, float(shape.y) + 0.5f, float(shape.width - 1), float(shape.height - 1)};
  return {float(shape.x), float(shape.y), float(shape.width), float(shape.height)};
}

// The rectangle grown by n on every side.
KrRectangle Grown(KrRectangle rectangle, int16_t n) { return KrRectInset(rectangle, int16_t(-n)); }

}  // namespace

// Asked afresh at each use rather than stored at the press, so moves and releases act by the tool
// in effect at that time.
uint32_t KrEditableImageRep::tool() const { return m_owner->getToolInEffect(); }

// The image's mouse handlers use this to choose between painting and ordinary control handling. A
// tool added to beginTool gets no presses from them until it is listed here too.
bool KrEditableImageRep::isPaintTool(uint32_t tool) {
  switch (tool) {
    case kKrImageToolBrush:
    case kKrImageToolBucket:
    case kKrImageToolCurve:
    case kKrImageToolEraser:
    case kKrImageToolLine:
    case kKrImageToolOval:
    case kKrImageToolPencil:
    case kKrImageToolPolygon:
    case kKrImageToolRectangle:
    case kKrImageToolRegular:
    case kKrImageToolRounded:
    case kKrToolSelect:
    case kKrImageToolSpray:
      return true;
    default:
      return false;
  }
}

// Every drawing into the working bitmap through a colour context goes this way. Outside of it the
// pixels are unpremultiplied; the context needs them premultiplied. A nested call from "draw"
// would premultiply twice. The context belongs to this method, so "draw" must not keep or release
// it.
template <typename Draw>
bool KrEditableImageRep::drawInto(Draw draw) {
  KrImageBitmapPremultiply(m_working);
  KrGContext *context;
  const bool made = KrGContextCreateWithPixels(int32_t(m_working->width), int32_t(m_working->height),
                                               m_working->stride, m_working->pixels, true, context);
  if (made) {
    draw(context);
    KrGContextRelease(context);
  }
  // Runs even when no context could be made, because the pixels were already converted above.
  KrImageBitmapUnpremultiply(m_working);
  // Drawing can add or remove transparent pixels, so the bitmap's transparency has to be worked
  // out again.
  KrImageBitmapCheckTransparency(m_working);
  return made;
}

// Alt strokes in the brush colour.
void KrEditableImageRep::applyStrokePaint(KrGContext *context) const {
  KrPaintApplyStrokePaint(context, s_erasing, Modifier(kKrModifierOption));
  KrPaintApplyLineStyle(context);
}

// The fill comes first so that the stroke lies over its edge. The path stays the caller's to
// release; it is added to the context separately for the two steps.
void KrEditableImageRep::fillAndStrokePath(KrGContext *context, KrGPath *path, bool filled, bool stroked) const {
  if (filled) {
    KrPaintApplyFillPaint(context, s_erasing);
    KrGContextBeginPath(context);
    KrGContextAddPath(context, path);
    KrGContextFill(context);
  }
  if (stroked) {
    applyStrokePaint(context);
    KrGContextBeginPath(context);
    KrGContextAddPath(context, path);
    KrGContextStroke(context);
  }
}

// The point is recorded even when no tool is running. True means the move was used here; after
// false the image falls back to testing whether the point lies in its rectangle.
bool KrEditableImageRep::mouseMove(int16_t x, int16_t y) {
  m_current = {x, y};
  if ((m_flags & (kTracking | kMoving)) != 0) {
    redraw(continueTool());
    return true;
  }
  if (!hasSelection()) return false;
  if (tool() == kKrToolSelect) return true;
  // The tool was changed while a selection was showing: the first move with another tool drops it.
  dropSelection();
  return false;
}

bool KrEditableImageRep::mouseDown(uint16_t button) {
  if (button != 1 && button != 3) return false;
  // The third button paints as an eraser. During a polygon the flag is left alone, as it tells
  // which button the polygon was begun with.
  if (button == 3 && !isTracking()) s_erasing = true;
  if (isTracking() && tool() == kKrImageToolPolygon) {
    // The first point again closes the polygon; the other button ends it
    // open.
    const bool other_button = (button == 1) == s_erasing;
    // A polygon begun with button 1 has s_erasing false: button 1 then gives (true == false), the
    // same button, while button 3 gives (false == false), the other one. For a polygon begun with
    // button 3 the results swap.
    if (!other_button && !m_points.empty() && m_points.front().x == m_current.x &&
        m_points.front().y == m_current.y) {
      m_points.push_back(m_current);
    } else if (!other_button) {
      m_points.push_back(m_current);
      // The corner is accepted: a new snapshot taken with the last segment in it makes that
      // segment part of what later rubber bands are drawn over.
      KrImageFreeBitmap(m_snapshot);
      if (!KrImageBitmapCopy(m_working, m_snapshot)) m_snapshot = nullptr;
      // The next rubber band starts at this corner.
      m_anchor = m_current;
      return true;
    }
    // Reached on closing and on ending open. The point under the pointer is not added in the open
    // case.
    endTool();
    s_erasing = false;
    return true;
  }
  beginTool();
  return true;
}

bool KrEditableImageRep::mouseUp(uint16_t) {
  const uint32_t current = tool();
  if (current == kKrToolBrowse || current == kKrToolHelp || current == kKrToolImage || current == kKrToolPointer)
    return false;
  // The release is used up but ends nothing, since a polygon goes on until a closing press, the
  // other button or a double click.
  if (current == kKrImageToolPolygon) return true;
  if ((m_flags & (kTracking | kMoving)) != 0) endTool();
  // Cleared after endTool, whose last drawing still depends on it. The bucket sets neither flag
  // above, so for it this is the whole of the release.
  s_erasing = false;
  return true;
}

// Button 1 ends any running polygon; button 3 ends one that is erasing.
bool KrEditableImageRep::wantsDoubleClick(uint16_t button) const {
  return isTracking() && tool() == kKrImageToolPolygon && (button == 1 || (button == 3 && s_erasing));
}

bool KrEditableImageRep::mouseDoubleUp(uint16_t button) {
  if (!wantsDoubleClick(button)) return false;
  endTool();
  s_erasing = false;
  return true;
}

// Ends the tool as a release would, so what was drawn so far stays in the working pixels. The
// image calls this before it takes those pixels over.
void KrEditableImageRep::cancelTool() {
  if (isTracking()) endTool();
}

void KrEditableImageRep::beginTool() {
  KrEditedImage.set(m_owner);
  m_anchor = m_current;
  const uint32_t current = tool();
  // Another image that still holds the selection finishes its painting before this one starts
  // selecting.
  KrObject *selected = KrPaintedImage.get();
  if (current == kKrToolSelect && selected != nullptr && selected != m_owner &&
      selected->getType() == kKrObjectTypeImage)
    static_cast<KrImage *>(selected)->finishEditing();
  m_flags |= kModified;
  // Has to come before the switch, in which most tools already change pixels on the press.
  recordUndo();
  KrRectangle dirty = {0, 0, 0, 0};
  switch (current) {
    case kKrImageToolBucket: {
      const KrPoint pixel = toPixels(m_current);
      // The press may lie outside the bitmap; bucketFill indexes the pixel row directly and relies
      // on this test.
      if (KrRectContainsPoint(wholeImage(), pixel.x, pixel.y)) {
        bucketFill(pixel);
        // The fill can spread anywhere, so everything is redrawn. Tracking is not set: the
        // bucket's work is complete with the press.
        dirty = wholeImage();
      }
      break;
    }
    case kKrImageToolLine:
    case kKrImageToolOval:
    case kKrImageToolRectangle:
    case kKrImageToolRegular:
    case kKrImageToolRounded:
      // Sets the anchor, the first m_shape and the snapshot that trackShape works from, so it has
      // to come first.
      beginShape();
      dirty = trackShape();
      break;
    case kKrImageToolPencil:
      m_flags |= kTracking;
      dirty = strokeSegment(m_anchor, m_current, true);
      break;
    case kKrImageToolPolygon:
      beginShape();
      // Marks the first corner with a dot. The snapshot was taken just before, so the dot goes
      // again when the first move restores it.
      dirty = strokeSegment(m_anchor, m_anchor, false);
      [[fallthrough]];
    case kKrImageToolCurve:
      // For the polygon, beginShape has already snapped m_current to the grid, so the first corner
      // is a snapped one; the curve's first point is taken as it is.
      m_points.assign(1, m_current);
      m_flags |= kTracking;
      break;
    case kKrToolSelect:
      selectPress();
      break;
    case kKrImageToolBrush:
    case kKrImageToolEraser:
    case kKrImageToolSpray:
      // One byte for each pixel, cleared at the press. The stamps of the whole stroke gather here
      // until endTool frees it.
      m_mask.assign(size_t(m_working->width) * m_working->height, 0);
      m_flags |= kTracking;
      dirty = stampShape();
      break;
    default:
      // The other tools start nothing in an image.
      break;
  }
  redraw(dirty);
}

// Without a snapshot, as when the copy failed, the working pixels stay as they are.
void KrEditableImageRep::restoreSnapshot() {
  if (m_snapshot != nullptr)
    KrImageBitmapCopyArea(m_snapshot, m_working, 0, 0, 0, 0, int32_t(m_working->width), int32_t(m_working->height));
}

void KrEditableImageRep::beginShape() {
  m_flags |= kTracking;
  // Snapping comes before the anchor is taken, so that the shape's fixed corner lies on the grid.
  KrGridSnap(m_current.x);
  KrGridSnap(m_current.y);
  m_anchor = m_current;
  const KrPoint pixel = toPixels(m_anchor);
  // A single pixel at the start gives the first trackShape call a valid previous shape to join
  // with.
  m_shape = {pixel.x, pixel.y, 1, 1};
  KrImageFreeBitmap(m_snapshot);
  if (!KrImageBitmapCopy(m_working, m_snapshot)) m_snapshot = nullptr;
}

// Does one step of the running tool and returns the changed area in bitmap pixels for the caller
// to redraw.
KrRectangle KrEditableImageRep::continueTool() {
  switch (tool()) {
    case kKrImageToolBrush:
    case kKrImageToolEraser:
    case kKrImageToolSpray: {
      const KrRectangle dirty = stampShape();
      // The anchor is the previous point of a freehand stroke and moves on only after the segment
      // from it is drawn. The shape tools keep theirs fixed.
      m_anchor = m_current;
      return dirty;
    }
    case kKrImageToolPencil: {
      const KrRectangle dirty = strokeSegment(m_anchor, m_current, true);
      m_anchor = m_current;
      return dirty;
    }
    case kKrImageToolLine:
    case kKrImageToolOval:
    case kKrImageToolRectangle:
    case kKrImageToolRegular:
    case kKrImageToolRounded:
    case kKrImageToolPolygon:
      return trackShape();
    case kKrImageToolCurve: {
      if (m_points.empty()) return {0, 0, 0, 0};
      const KrPoint previous = m_points.back();
      m_points.push_back(m_current);
      // The segment goes straight into the working pixels. No snapshot is taken at the press of a
      // curve; endPointList later draws the full path over these segments.
      return strokeSegment(previous, m_current, false);
    }
    case kKrToolSelect:
      return selectMove();
    default:
      return {0, 0, 0, 0};
  }
}

void KrEditableImageRep::endTool() {
  m_flags &= ~kTracking;
  const uint32_t current = tool();
  if (current == kKrImageToolBrush || current == kKrImageToolEraser || current == kKrImageToolSpray) {
    m_mask.clear();
    m_mask.shrink_to_fit();
  } else if (current == kKrImageToolLine || IsShapeTool(current)) {
    // A last pass takes in the final point and modifier keys. An erasing line is left as the last
    // pass drew it.
    if (current != kKrImageToolLine || !s_erasing) redraw(trackShape());
    KrImageFreeBitmap(m_snapshot);
    m_snapshot = nullptr;
  } else if (current == kKrImageToolPolygon || current == kKrImageToolCurve) {
    // The rubber band to the pointer goes: the polygon is drawn from its
    // points alone, so one ended with the other button stays open.
    restoreSnapshot();
    // Freed only after it was restored; the null pointer keeps a later restoreSnapshot from
    // reading freed pixels.
    KrImageFreeBitmap(m_snapshot);
    m_snapshot = nullptr;
    endPointList();
  } else if (current == kKrToolSelect) {
    selectRelease();
  }
}

// The segment in pixel coordinates: the pencil's in the pen colour with the
// context's own stroke, other tools' with the paint settings' line style.
KrRectangle KrEditableImageRep::strokeSegment(KrPoint from, KrPoint to, bool pencil) {
  const KrPoint a = toPixels(from), b = toPixels(to);
  drawInto([&](KrGContext *context) {
    if (pencil) {
      // The pen colour whatever the pen pattern; square ends, so that a
      // click without motion marks its pixel.
      if (s_erasing) {
        KrPaintApplyStrokePaint(context, true, false);
      } else {
        // The 16-bit colour parts are scaled to the range 0 to 1, with 65535 giving 1.
        KrGContextSetStrokeRGBAColor(context, float(KrPenColor.red) / 65535, float(KrPenColor.green) / 65535,
                                     float(KrPenColor.blue) / 65535, 1);
      }
      KrGContextSetStrokeCapStyle(context, kCapSquare);
    } else {
      applyStrokePaint(context);
    }
    // A segment of no length draws no ends: a sliver of one keeps the
    // square (or round) end of a click without motion.
    KrGPoint end = Centre(b);
    if (a.x == b.x && a.y == b.y) end.x += 1.0f / 64;
    KrGContextBeginPath(context);
    KrGContextAddLine(context, Centre(a), end);
    KrGContextStroke(context);
  });
  const KrRectangle touched = KrRectFromPoints(a.x, a.y, b.x, b.y);
  // Other tools' lines reach beyond the box of their points: with a line size of 4 the area grows
  // by 3 pixels on every side.
  return pencil ? touched : Grown(touched, int16_t(KrLineSize / 2 + 1));
}

// The rubber band: the snapshot taken at the press comes back, and the shape
// from the start to the current point is drawn over it.
KrRectangle KrEditableImageRep::trackShape() {
  const uint32_t current = tool();
  if (current != kKrImageToolRegular) {
    KrGridSnap(m_current.x);
    KrGridSnap(m_current.y);
  }
  const KrPoint origin = m_anchor;
  // Widened to 32 bits, since the difference of two 16-bit coordinates may not fit in 16.
  int32_t dx = int32_t(m_current.x) - origin.x, dy = int32_t(m_current.y) - origin.y;
  const bool constrain = Modifier(kKrModifierShift);
  if (constrain && (current == kKrImageToolLine || current == kKrImageToolPolygon || current == kKrImageToolRegular)) {
    // With 8 slices the directions are 45 degrees apart. A drag of (10, 4) points at about 21.8
    // degrees, rounds to 0 and keeps its length of 10.77, which gives (10, 0). Zero slices count
    // as one, which avoids dividing by zero.
    const double step = 360.0 / std::max<uint16_t>(KrSlices, 1);
    const double angle = std::round(std::atan2(double(dy), double(dx)) * 180 / kPi / step) * step * kPi / 180;
    const double length = std::sqrt(double(dx) * dx + double(dy) * dy);
    dx = int32_t(std::trunc(length * std::cos(angle)));
    dy = int32_t(std::trunc(length * std::sin(angle)));
  } else if (constrain) {
    // The shorter side wins and the signs stay: (-30, 12) becomes (-12, 12).
    const int32_t side = std::min(std::abs(dx), std::abs(dy));
    dx = dx < 0 ? -side : side;
    dy = dy < 0 ? -side : side;
  }
  m_current = {int16_t(origin.x + dx), int16_t(origin.y + dy)};
  KrPoint start = origin;
  // The anchor becomes the centre: from 50 to 60 the shape starts at 40. m_anchor itself is
  // unchanged, so the next move mirrors about the same point.
  if (KrCentered != 0 && current != kKrImageToolPolygon && current != kKrImageToolRegular)
    start = {int16_t(2 * origin.x - m_current.x), int16_t(2 * origin.y - m_current.y)};
  const KrPoint a = toPixels(start), b = toPixels(m_current);
  KrRectangle shape = KrRectFromPoints(a.x, a.y, b.x, b.y);

  const bool line = current == kKrImageToolLine || current == kKrImageToolPolygon;
  // Lines are stroked whatever the line size and are not filled; the other shapes lose their
  // outline at line size 0.
  const bool filled = !line && KrFilled != 0, stroked = line || KrLineSize != 0;
  const KrGRectangle box = ShapeBox(shape, stroked);
  KrGPath *path;
  // Leaves before the snapshot is restored, so the last rubber band and m_shape still agree.
  if (!KrGPathCreateMutable(path)) return {0, 0, 0, 0};
  switch (current) {
    case kKrImageToolLine:
    case kKrImageToolPolygon:
      KrGPathAddLine(path, Centre(a), Centre(b));
      break;
    case kKrImageToolRectangle:
      KrGPathAddRectangle(path, box);
      break;
    case kKrImageToolRounded:
      KrGPathAddRoundedRectangle(path, box, {float(KrRoundRadius), float(KrRoundRadius)});
      break;
    case kKrImageToolOval: {
      const KrGPoint centre = {box.x + box.width / 2, box.y + box.height / 2};
      const KrGSize radii = {box.width / 2, box.height / 2};
      // A full turn needs the ellipse, as a sector would add edges to the centre. Otherwise the
      // angles are counted back from 360: start 0 and arc 90 give a sector from 270 to 360.
      if (KrArcAngle != 0 && KrArcAngle % 360 == 0)
        KrGPathAddEllipse(path, centre, radii, 0);
      else
        KrGPathAddSector(path, centre, radii, 0, float(360 - KrStartAngle - KrArcAngle), float(360 - KrStartAngle));
      break;
    }
    case kKrImageToolRegular: {
      // The anchor is the centre and the drag sets both the radius and the direction of the first
      // vertex. Four sides and a drag of (10, 0) put vertices at (10, 0), (0, 10), (-10, 0) and
      // (0, -10) from the centre.
      const double radius = std::sqrt(double(dx) * dx + double(dy) * dy);
      const double turn = dx == 0 && dy == 0 ? 0 : std::atan2(double(dy), double(dx));
      const uint32_t sides = std::max<uint16_t>(KrPolySides, 3);
      std::vector<KrGPoint> vertices(sides);
      int16_t left = a.x, top = a.y, right = a.x, bottom = a.y;
      for (uint32_t index = 0; index < sides; ++index) {
        const double angle = turn + index * 2 * kPi / sides;
        const int16_t x = int16_t(a.x + std::trunc(radius * std::cos(angle)));
        const int16_t y = int16_t(a.y + std::trunc(radius * std::sin(angle)));
        vertices[index] = Centre({x, y});
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
      }
      KrGPathAddPolygon(path, vertices.data(), sides);
      // The vertices also reach behind the anchor, so the box of the two drag points would be too
      // small for the redraw.
      shape = KrRectFromPoints(left, top, right, bottom);
      break;
    }
    default:
      break;
  }
  const KrRectangle previous = m_shape;
  m_shape = shape;
  // The old shape vanishes with the restored snapshot, so its area needs redrawing as well as the
  // new one.
  KrRectangle dirty = Grown(KrRectUnion(previous, shape), int16_t(KrLineSize / 2 + 1));
  if (current != kKrImageToolRegular) {
    dirty.width = uint16_t(dirty.width + 1);
    dirty.height = uint16_t(dirty.height + 1);
  }
  restoreSnapshot();
  drawInto([&](KrGContext *context) { fillAndStrokePath(context, path, filled, stroked); });
  KrGPathRelease(path);
  return dirty;
}

// The curve's and the polygon's points as one path: filled (closed) when
// "filled" is set and there are more than two, stroked in every case.
void KrEditableImageRep::endPointList() {
  // Nothing is left to draw once the list is empty; it is emptied below so that the same points
  // are not drawn twice.
  if (m_points.empty()) return;
  KrGPath *path;
  if (KrGPathCreateMutable(path)) {
    KrGPathMoveTo(path, Centre(toPixels(m_points.front())));
    for (KrPoint point : m_points) KrGPathLineTo(path, Centre(toPixels(point)));
    // Two points enclose no area. Without a fill the path is not closed either, so an open outline
    // stays open.
    const bool filled = KrFilled != 0 && m_points.size() > 2;
    if (filled) KrGPathCloseSubpath(path);
    drawInto([&](KrGContext *context) { fillAndStrokePath(context, path, filled, true); });
    KrGPathRelease(path);
  }
  m_points.clear();
  redraw(wholeImage());
}

// The tool's shape stamped into the paint mask along the segment from the
// anchor to the pointer (once at the pointer for the spray), one stamp per
// step of Bresenham's walk, the shape's hot spot on the walked pixel; the
// whole mask, which gathers the stroke's stamps, is then painted again.
KrRectangle KrEditableImageRep::stampShape() {
  const KrPaintShape *shape = KrPaintShapeForTool(tool());
  if (shape == nullptr || shape->image == nullptr || m_mask.empty()) return {0, 0, 0, 0};
  const bool spray = tool() == kKrImageToolSpray;
  // For the spray both ends are the pointer, so the walk below has a length of zero and stamps
  // once.
  const KrPoint from = toPixels(spray ? m_current : m_anchor), to = toPixels(m_current);
  const KrRectangle walked = KrRectFromPoints(from.x, from.y, to.x, to.y);
  // The walk runs from left to right whichever way the pointer moved; y_step then says whether it
  // goes down or up.
  const KrPoint left_end = from.x <= to.x ? from : to, right_end = from.x <= to.x ? to : from;
  const int32_t y_step = left_end.y <= right_end.y ? 1 : -1;
  // The walked box includes both end pixels, so the distance is one less than its size.
  const int32_t dx = int32_t(walked.width) - 1, dy = int32_t(walked.height) - 1;
  const int32_t image_width = KrGImageGetWidth(shape->image), image_height = KrGImageGetHeight(shape->image);
  const KrGRaster raster = {kKrGRasterFormatAlpha, m_working->width, m_working->height, m_working->width,
                            m_mask.data()};
  KrGContext *context;
  if (!KrGContextCreateWithRaster(raster, context)) return {0, 0, 0, 0};
  const auto stamp = [&](int32_t x, int32_t y) {
    // Hot spots count from 1: a hot spot of (1, 1) puts the shape's top left corner on the walked
    // pixel.
    const KrGRectangle at = {float(x + 1 - shape->x_hot), float(y + 1 - shape->y_hot), float(image_width),
                             float(image_height)};
    KrGContextDrawImage(context, shape->image, at, 0);
  };
  int32_t x = walked.x, y = y_step > 0 ? walked.y : walked.y + dy;
  if (dx >= dy) {
    // For a distance of (4, 2) the error starts at 0 and alternates with 4, so y steps after every
    // second stamp: (0, 0), (1, 0), (2, 1), (3, 1), (4, 2). Both ends are stamped.
    int32_t error = 2 * dy - dx;
    for (int32_t step = 0; step <= dx; ++step, ++x) {
      stamp(x, y);
      if (error > 0) {
        y += y_step;
        error += 2 * dy - 2 * dx;
      } else {
        error += 2 * dy;
      }
    }
  } else {
    // The same walk with the axes exchanged, for segments steeper than 45 degrees.
    int32_t error = 2 * dx - dy;
    for (int32_t step = 0; step <= dy; ++step, y += y_step) {
      stamp(x, y);
      if (error > 0) {
        ++x;
        error += 2 * dx - 2 * dy;
      } else {
        error += 2 * dx;
      }
    }
  }
  KrGContextRelease(context);
  const KrRectangle moved = {int16_t(walked.x + 1 - shape->x_hot), int16_t(walked.y + 1 - shape->y_hot),
                             uint16_t(walked.width + image_width), uint16_t(walked.height + image_height)};
  // Stamps may hang over the edge of the image; the area to redraw may not.
  m_shape = KrRectIntersect(moved, wholeImage());
  paintMask();
  return m_shape;
}

// Every pixel 4-connected to the point through its exact value takes the
// brush colour, or becomes transparent while erasing.
void KrEditableImageRep::bucketFill(KrPoint pixel) {
  KrStack *stack = m_owner->getStack();
  KrCursorSetBusy(stack, false);
  // Expects a pixel inside the bitmap. The value is read before painting starts, as the fill
  // compares against it.
  const uint32_t value = KrImageBitmapRow(m_working, uint32_t(pixel.y))[pixel.x];
  m_mask.assign(size_t(m_working->width) * m_working->height, 0);
  if (KrBitmapSeedFill(m_working, value, m_mask.data(), m_working->width, pixel.x, pixel.y)) paintMask();
  m_mask.clear();
  m_mask.shrink_to_fit();
  KrCursorClearBusy(stack, false);
}

// The mask drawn with the fill paint over the working pixels, or cleared
// out of them while erasing.
void KrEditableImageRep::paintMask() {
  const KrGRaster mask = {kKrGRasterFormatAlpha, m_working->width, m_working->height, m_working->width,
                          m_mask.data()};
  // The eraser tool clears with either button; other tools clear when the stroke was begun with
  // the third one.
  const bool erase = s_erasing || tool() == kKrImageToolEraser;
  drawInto([&](KrGContext *context) {
    if (erase) {
      KrGContextSetBlendMode(context, 0);
      KrGContextSetFillRGBAColor(context, 1, 1, 1, 1);
    } else {
      KrPaintApplyFillPaint(context, false);
    }
    KrGContextDrawPixels(context, mask, {0, 0, float(m_working->width), float(m_working->height)}, 0);
  });
}

void KrEditableImageRep::selectPress() {
  const KrPoint pixel = toPixels(m_current);
  // A press inside the selection drags it. Elsewhere it drops the old selection and either goes
  // back to a remembered tool or starts a new frame.
  if (hasSelection() && KrRectContainsPoint(m_selection, pixel.x, pixel.y)) {
    KrGridSnap(m_current.x);
    KrGridSnap(m_current.y);
    m_anchor = m_current;
    // With Control held, a selection that already floats is stamped into the image and the drag
    // goes on with the floating pixels; one not yet floating passes the choice to liftSelection.
    const bool keep = Modifier(kKrModifierControl);
    if (!isFloating())
      liftSelection(keep);
    else if (keep)
      stampSelection();
    m_flags |= kMoving;
    return;
  }
  if (s_remembered_tool != 0) {
    // Kept in a local variable so that the tool to return to does not depend on what dropSelection
    // leaves behind.
    const uint32_t back = s_remembered_tool;
    dropSelection();
    switchTool(back);
    return;
  }
  if (hasSelection()) dropSelection();
  KrGridSnap(m_current.x);
  KrGridSnap(m_current.y);
  m_anchor = m_current;
  const KrPoint start = toPixels(m_current);
  m_selection = KrRectConstrain({start.x, start.y, 1, 1}, 0, 0, uint16_t(m_working->width),
                                uint16_t(m_working->height));
  m_flags |= kTracking | kSelected;
  KrPaintedImage.set(m_owner);
  showSelection(KrMoveSpeed);
}

KrRectangle KrEditableImageRep::selectMove() {
  const KrRectangle old = m_selection;
  KrGridSnap(m_current.x);
  KrGridSnap(m_current.y);
  if ((m_flags & kMoving) != 0) {
    const int32_t dx = m_current.x - m_anchor.x, dy = m_current.y - m_anchor.y;
    KrRectangle moved = KrRectOffset(m_selection, int16_t(dx), int16_t(dy));
    moved = KrRectConstrain(moved, 0, 0, uint16_t(m_working->width), uint16_t(m_working->height));
    // The anchor advances by the distance really moved. Dragging from 100 to 130 when the edge
    // allows 20 leaves it at 120, so the pointer must come back to 120 before the selection
    // follows again.
    m_anchor = {int16_t(m_current.x + (moved.x - old.x) - dx), int16_t(m_current.y + (moved.y - old.y) - dy)};
    m_selection = moved;
    return KrRectUnion(old, moved);
  }
  int32_t dx = m_current.x - m_anchor.x, dy = m_current.y - m_anchor.y;
  if (Modifier(kKrModifierShift)) {
    const int32_t side = std::min(std::abs(dx), std::abs(dy));
    dx = dx < 0 ? -side : side;
    dy = dy < 0 ? -side : side;
  }
  KrPoint start = m_anchor, end = {int16_t(m_anchor.x + dx), int16_t(m_anchor.y + dy)};
  if (KrCentered != 0) start = {int16_t(2 * m_anchor.x - end.x), int16_t(2 * m_anchor.y - end.y)};
  // The points are corners: the far one lies outside the selection.
  const KrPoint a = toPixels(start), b = toPixels(end);
  // From 10 to 14 the selection is 4 wide, pixels 10 to 13; a drag without any distance gives an
  // empty one.
  const KrRectangle box = {std::min(a.x, b.x), std::min(a.y, b.y), uint16_t(std::abs(b.x - a.x)),
                           uint16_t(std::abs(b.y - a.y))};
  m_selection = KrRectIntersect(box, wholeImage());
  return KrRectUnion(old, m_selection);
}

// A selection too small to hold anything is dropped.
void KrEditableImageRep::selectRelease() {
  // After a move the pixels keep floating, so they can be dragged again. After framing a new
  // selection, floating pixels are freed.
  if ((m_flags & kMoving) != 0) {
    m_flags &= ~kMoving;
  } else if (isFloating()) {
    KrImageFreeBitmap(m_floating);
    m_floating = nullptr;
    m_flags &= ~kFloating;
  }
  // A plain click leaves a selection of one pixel, which goes here; 3 by 3 is the smallest that
  // stays.
  if (m_selection.width < 3 || m_selection.height < 3) dropSelection();
}
