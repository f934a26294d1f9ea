// The canvas over Cairo. Fills and strokes with an ordinary operator go
// straight to Cairo. The rest go through a coverage mask of the shape: when
// the shape is stippled, when a shader is drawn at partial alpha, and for the
// operators that Cairo applies outside the shape (in, out, destination in,
// destination atop), which here blend only where the shape covers, in
// proportion to its coverage.
#include "graphics/canvas.h"

#include <cmath>

#include "graphics/outline-cut.h"
#include "graphics/region.h"

namespace {

// With these operators a transparent source still changes the destination: IN, for one, clears
// each pixel the shape does not cover. Composite picks its path by this answer, so an operator
// dropped from the list would wipe the rest of the clip when drawn straight through Cairo.
bool IsUnbounded(cairo_operator_t op) {
  return op == CAIRO_OPERATOR_IN || op == CAIRO_OPERATOR_OUT || op == CAIRO_OPERATOR_DEST_IN ||
         op == CAIRO_OPERATOR_DEST_ATOP;
}

// Tests the transform on a copy, which the inversion overwrites. The answer has to be known before
// Cairo sees the matrix, because setting a singular one puts the context into an error state that
// sticks and stops all later drawing.
bool IsDrawable(KrGAffineTransform m) {
  cairo_matrix_t c = KrGAffineTransformToCairoMatrix(m);
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty) && cairo_matrix_invert(&c) == CAIRO_STATUS_SUCCESS;
}

// Grows a box outwards to whole pixels, so 1.2 to 3.7 becomes 1 to 4 and no partly covered pixel
// is lost. The limits of 2 to the power 30 either way keep the conversion to int32_t defined for
// huge or infinite extents.
KrGIntegerBounds RoundOut(double x1, double y1, double x2, double y2) {
  auto clamp = [](double v) { return static_cast<int32_t>(std::fmax(std::fmin(v, 1073741824.0), -1073741824.0)); };
  return {clamp(std::floor(x1)), clamp(std::floor(y1)), clamp(std::ceil(x2)), clamp(std::ceil(y2))};
}

// Takes the colour as alpha, red, green, blue from the top byte down, not premultiplied, as Cairo
// expects here: 0x80ff0000 is red at 128/255.
void SetSourceColour(cairo_t *cr, uint32_t c) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0,
                        (c >> 24) / 255.0);
}

// Stipples coverage to a hard checkerboard phased to the shape's device
// bounds, and scales it by the paint's alpha.
void AdjustCoverage(cairo_pattern_t *coverage, KrGIntegerBounds area, bool stipple, uint32_t alpha) {
  cairo_surface_t *surface;
  // The bytes can be reached directly only in an image surface; with any other kind the coverage
  // stays as it was drawn.
  if (cairo_pattern_get_surface(coverage, &surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
    return;
  // Cairo needs the flush before its pixels are touched from outside and the mark_dirty after, or
  // it may work from stale contents.
  cairo_surface_flush(surface);
  double dx, dy;
  cairo_surface_get_device_offset(surface, &dx, &dy);
  uint8_t *pixels = cairo_image_surface_get_data(surface);
  int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  // A group's surface covers only part of the device, and its device offset leads from device to
  // surface pixels. With an offset of -10 and a shape starting at device x 12, the phase starts at
  // column 2, so the pattern stays with the shape whatever the clip.
  int32_t left = area.left + int32_t(dx), top = area.top + int32_t(dy);
  for (int y = 0; y < height; ++y) {
    uint8_t *row = pixels + size_t(y) * stride;
    for (int x = 0; x < width; ++x) {
      uint32_t v = row[x];
      // Counted from the shape's corner, (0, 0) is dropped and (1, 0) becomes 255. Any nonzero
      // coverage counts as full, so antialiased edges turn hard. Comparing with 0 rather than 1
      // matters left of or above the corner, where the remainder is -1.
      if (stipple) v = (v != 0 && ((x - left) + (y - top)) % 2 != 0) ? 255 : 0;
      row[x] = static_cast<uint8_t>(KrGDiv255(v * alpha));
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace

// cairo_create never returns null: on failure it hands back a context in an error state, which
// IsValid reports.
KrGCanvas::KrGCanvas(const KrGBitmap &bitmap) : bitmap_(bitmap) { cr_ = cairo_create(bitmap_.surface); }

// The canvas owns the path of each recorded clip, so they are freed here with the context.
KrGCanvas::~KrGCanvas() {
  for (Clip &clip : clips_) cairo_path_destroy(clip.device_path);
  cairo_destroy(cr_);
}

bool KrGCanvas::IsValid() const { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }

void KrGCanvas::SetMatrix(KrGAffineTransform matrix) {
  matrix_ = matrix;
  drawable_ = IsDrawable(matrix);
  // An undrawable matrix is recorded but never handed to Cairo, which keeps the last usable one.
  // Drawing in user space then checks drawable_ first.
  if (drawable_) SetCairoMatrix();
}

// The clip record is saved as a count, since clips are only appended between a save and its
// restore.
void KrGCanvas::Save() {
  saves_.push_back({matrix_, clips_.size(), drawable_});
  cairo_save(cr_);
}

void KrGCanvas::Restore() {
  // An unmatched restore does nothing; passed on to Cairo it would put the context into an error
  // state.
  if (saves_.empty()) return;
  cairo_restore(cr_);
  Saved saved = saves_.back();
  saves_.pop_back();
  // Clips added since the save are freed and dropped, so the record again matches the clip that
  // cairo_restore has just brought back.
  for (size_t i = saved.clip_count; i < clips_.size(); ++i) cairo_path_destroy(clips_[i].device_path);
  clips_.resize(saved.clip_count);
  matrix_ = saved.matrix;
  drawable_ = saved.drawable;
}

// Takes ownership of the path, which must be in device coordinates, and records it for
// ReplayClipsInto. The identity matrix keeps the path from being transformed a second time; the
// caller's matrix is put back afterwards.
void KrGCanvas::ApplyDeviceClip(cairo_path_t *device_path, cairo_fill_rule_t rule, bool antialias, bool replace) {
  cairo_matrix_t kept;
  cairo_get_matrix(cr_, &kept);
  cairo_identity_matrix(cr_);
  // cairo_clip can only shrink the clip, so replacing means resetting it first.
  if (replace) cairo_reset_clip(cr_);
  cairo_new_path(cr_);
  cairo_append_path(cr_, device_path);
  cairo_set_fill_rule(cr_, rule);
  cairo_set_antialias(cr_, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_clip(cr_);
  cairo_set_matrix(cr_, &kept);
  clips_.push_back({device_path, rule, antialias, replace});
}

// Pens reaching further than this are not cut down, since the cut edges would
// grow too long: a stroke that wide and that far out is not drawn.
constexpr double kMaxCutReach = 4096;

bool KrGCanvas::AddOutline(const KrGOutline &outline, double reach, bool polygons, bool may_cut,
                           const KrGIntegerBounds *showing) {
  switch (KrGOutlineCheckFit(outline, matrix_, reach)) {
    case KrGOutlineFit::kFits:
      // Added in user space, under the matrix already set on the context.
      outline.AddTo(cr_);
      return true;
    case KrGOutlineFit::kNonFinite:
      return false;
    case KrGOutlineFit::kCut:
      break;
  }
  // Written as a negated comparison so that a reach that is not a number is refused too.
  if (!may_cut || !(reach <= kMaxCutReach)) return false;
  KrGIntegerBounds bounds = showing != nullptr ? *showing : DeviceClipBounds();
  if (bounds.IsEmpty()) return false;
  // The cut leaves new edges along the border of this area. Keeping them further out than the pen
  // reaches hides any stroke along them: with a reach of 3 and bounds from 0 to 100, the cut runs
  // at -5 and 105.
  double margin = reach + 2;
  KrGDeviceArea area = {bounds.left - margin, bounds.top - margin, bounds.right + margin, bounds.bottom + margin};
  try {
    KrGDeviceOutline cut;
    KrGOutlineCut(outline, matrix_, area, polygons, cut);
    // The cut outline is already in device pixels, so it goes in under the identity. Cairo holds
    // its path in device space, so setting the matrix back does not move it, and a later stroke
    // still gets its pen from the canvas's transform.
    cairo_identity_matrix(cr_);
    cut.AddTo(cr_);
    SetCairoMatrix();
  } catch (const std::bad_alloc &) {
    SetCairoMatrix();
    // A half-added outline must not stay behind to be filled or clipped to.
    cairo_new_path(cr_);
    return false;
  }
  return true;
}

void KrGCanvas::ClipOutline(const KrGOutline &outline, int32_t fill_rule, bool antialias, bool replace) {
  cairo_new_path(cr_);
  // Under a singular transform the outline covers nothing: the clip empties.
  KrGIntegerBounds whole = {0, 0, bitmap_.Width(), bitmap_.Height()};
  // The cut is made against the whole bitmap and not the current clip, since a replacing clip may
  // show pixels the current one hides. If nothing is added, the empty path likewise empties the
  // clip.
  if (drawable_) AddOutline(outline, 0, true, true, &whole);
  cairo_matrix_t kept;
  cairo_get_matrix(cr_, &kept);
  cairo_identity_matrix(cr_);
  // cairo_copy_path gives coordinates in the current user space, so under the identity they come
  // out as device pixels.
  cairo_path_t *device_path = cairo_copy_path(cr_);
  cairo_set_matrix(cr_, &kept);
  ApplyDeviceClip(device_path, fill_rule == kKrGFillRuleNonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD,
                  antialias, replace);
}

void KrGCanvas::ClipDeviceRegion(const KrGRegion *region, bool replace) {
  cairo_matrix_t kept;
  cairo_get_matrix(cr_, &kept);
  cairo_identity_matrix(cr_);
  cairo_new_path(cr_);
  // The rectangles become one path, clipped in one go, which gives their union; clipping to them
  // one at a time would give their intersection.
  KrGRegionIterate(
      region,
      [](void *context, KrGIntegerRectangle r) {
        cairo_rectangle(static_cast<cairo_t *>(context), r.x, r.y, r.width, r.height);
        return true;
      },
      cr_);
  cairo_path_t *device_path = cairo_copy_path(cr_);
  cairo_set_matrix(cr_, &kept);
  ApplyDeviceClip(device_path, CAIRO_FILL_RULE_WINDING, false, replace);
}

KrGIntegerBounds KrGCanvas::DeviceClipBounds() {
  cairo_matrix_t kept;
  cairo_get_matrix(cr_, &kept);
  // cairo_clip_extents answers in user space, so the identity is set to get device pixels.
  cairo_identity_matrix(cr_);
  double x1, y1, x2, y2;
  cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
  cairo_set_matrix(cr_, &kept);
  KrGIntegerBounds bounds = KrGIntegerBoundsIntersect(RoundOut(x1, y1, x2, y2), {0, 0, bitmap_.Width(), bitmap_.Height()});
  // An empty intersection can come out with odd edges, so callers get a plain zero box instead.
  if (bounds.IsEmpty()) return {0, 0, 0, 0};
  return bounds;
}

// Clips are replayed in the order they were made, each with its replace flag, because a replacing
// clip discards those before it.
void KrGCanvas::ReplayClipsInto(KrGCanvas &other, int32_t dx, int32_t dy) const {
  for (const Clip &clip : clips_) {
    cairo_t *cr = other.cr_;
    cairo_matrix_t kept;
    cairo_get_matrix(cr, &kept);
    cairo_new_path(cr);
    cairo_identity_matrix(cr);
    // An edge at x 30 here lands at x 10 on a canvas placed at dx 20. The path is then copied back
    // under the identity, so the shift is part of its coordinates.
    cairo_translate(cr, -dx, -dy);
    cairo_append_path(cr, clip.device_path);
    cairo_identity_matrix(cr);
    cairo_path_t *shifted = cairo_copy_path(cr);
    cairo_set_matrix(cr, &kept);
    // The other canvas owns and records this fresh copy, so each canvas frees its own paths.
    other.ApplyDeviceClip(shifted, clip.rule, false, clip.replace);
  }
}

// The area matters only to a shader; a plain colour is set even when the area is empty. Must run
// under the canvas's transform, since Cairo ties a source to the matrix in force when it is set.
bool KrGCanvas::SetSource(const KrGRasterPaint &paint, KrGIntegerBounds area) {
  if (paint.shader == nullptr) {
    SetSourceColour(cr_, paint.colour);
    return true;
  }
  if (area.IsEmpty()) return false;
  cairo_pattern_t *pattern = paint.shader->MakePattern(matrix_, area);
  if (pattern == nullptr) return false;
  cairo_set_source(cr_, pattern);
  // The context holds its own reference to the source, so this one can go.
  cairo_pattern_destroy(pattern);
  return true;
}

// Sets every part of Cairo's state that a drawing reads, instead of saving
// and restoring it around each one: filling many small shapes is the hot
// path. The device area is worked out only for what needs it.
void KrGCanvas::DrawOutline(const KrGOutline &outline, const KrGRasterPaint &paint, bool stroke) {
  if (!drawable_) return;
  cairo_t *cr = cr_;
  cairo_new_path(cr);
  // A width of 0 (or less) strokes hairlines one device pixel wide.
  bool hairline = stroke && !(paint.stroke_width > 0);
  double reach = 0;
  if (stroke) {
    // How far the pen's marks can reach from the outline, in device pixels:
    // half the width, scaled by at most the transform's norm, out to a miter
    // or a square cap's corner.
    double corner = std::fmax(paint.join == CAIRO_LINE_JOIN_MITER ? paint.miter_limit : 1, std::sqrt(2.0));
    KrGAffineTransform m = matrix_;
    // The root of the summed squares is never less than the transform's largest stretch. For the
    // identity it is about 1.41, so a width of 2 with a miter limit of 10 gives a reach of about
    // 14.1.
    double scale = hairline ? 1 : std::sqrt(double(m.a) * m.a + double(m.b) * m.b + double(m.c) * m.c + double(m.d) * m.d);
    reach = (hairline ? 1 : paint.stroke_width) / 2.0 * scale * corner;
  }
  // Dashes counted along a cut outline would fall out of step, so a dashed
  // stroke is cut by no one.
  if (!AddOutline(outline, reach, !stroke, !stroke || paint.dashes.empty(), nullptr)) return;
  cairo_set_antialias(cr, paint.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, paint.op);
  bool needs_area = paint.shader != nullptr || paint.stipple;
  KrGIntegerBounds area = {0, 0, 0, 0};
  if (stroke) {
    cairo_set_line_join(cr, paint.join);
    cairo_set_line_cap(cr, paint.cap);
    cairo_set_miter_limit(cr, paint.miter_limit);
    cairo_set_dash(cr, paint.dashes.data(), static_cast<int>(paint.dashes.size()), paint.dash_phase);
    cairo_set_line_width(cr, hairline ? 1 : paint.stroke_width);
  } else {
    cairo_set_fill_rule(cr, outline.fill_rule == kKrGFillRuleNonZero ? CAIRO_FILL_RULE_WINDING
                                                                     : CAIRO_FILL_RULE_EVEN_ODD);
  }
  if (needs_area) {
    double x1, y1, x2, y2;
    // Under the identity the hairline's width of 1 is one device pixel, and its extents come out
    // in device space already, hence the identity for to_device below.
    if (hairline) cairo_identity_matrix(cr);
    if (stroke)
      cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
    else
      cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    KrGAffineTransform to_device = hairline ? KrGAffineTransformMakeIdentity() : matrix_;
    if (hairline) SetCairoMatrix();
    KrGRectangle device =
        KrGRectangleApplyAffineTransform({float(x1), float(y1), float(x2 - x1), float(y2 - y1)}, to_device);
    // Taking the smaller and larger of both sides keeps the box in order even if the mapped size
    // is negative.
    KrGIntegerBounds shape =
        RoundOut(std::fmin(device.x, device.x + device.width), std::fmin(device.y, device.y + device.height),
                 std::fmax(device.x, device.x + device.width), std::fmax(device.y, device.y + device.height));
    // Cairo's extents ignore the clip, so a huge shape is brought down here to what can show.
    area = KrGIntegerBoundsIntersect(shape, DeviceClipBounds());
  }
  // The source is set before the switch to the identity, so a shader keeps following the user's
  // transform while only the hairline's pen changes.
  if (SetSource(paint, area)) {
    if (hairline) cairo_identity_matrix(cr);
    Composite(paint, stroke, area);
    if (hairline) SetCairoMatrix();
  }
  // Stroking or filling uses up the path, but when there is no source it would otherwise remain.
  cairo_new_path(cr);
}

void KrGCanvas::SetCairoMatrix() {
  cairo_matrix_t m = KrGAffineTransformToCairoMatrix(matrix_);
  cairo_set_matrix(cr_, &m);
}

// Expects the path, source, operator and pen to be set on the context already.
void KrGCanvas::Composite(const KrGRasterPaint &paint, bool stroke, KrGIntegerBounds area) {
  cairo_t *cr = cr_;
  bool partial_shader = paint.shader != nullptr && paint.Alpha() < 255;
  if (!IsUnbounded(paint.op) && !paint.stipple && !partial_shader) {
    stroke ? cairo_stroke(cr) : cairo_fill(cr);
    return;
  }
  // Pushing a group saves Cairo's state and popping restores it, so the operator and black source
  // set in between are gone once the coverage is ready, and the paint's own are back.
  cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  stroke ? cairo_stroke(cr) : cairo_fill(cr);
  cairo_pattern_t *coverage = cairo_pop_group(cr);
  // A plain colour already carries its alpha in the source, so only a shader's alpha is multiplied
  // into the coverage.
  if (paint.stipple || partial_shader) AdjustCoverage(coverage, area, paint.stipple, partial_shader ? paint.Alpha() : 255);
  if (!IsUnbounded(paint.op)) {
    cairo_mask(cr, coverage);
  } else {
    // The blended result everywhere, then that result let through the
    // coverage onto the pixels.
    cairo_push_group(cr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // The new group starts out transparent, so the bitmap's pixels are copied in first to give the
    // operator something to blend with.
    cairo_set_source_surface(cr, bitmap_.surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // Brings back the paint's source and operator, which the next paint applies to the copied
    // pixels.
    cairo_restore(cr);
    cairo_paint(cr);
    cairo_pattern_t *blended = cairo_pop_group(cr);
    cairo_set_source(cr, blended);
    // Through a mask, SOURCE mixes old and new by coverage: at 255 the pixel is replaced, at 0 it
    // is kept, and at 128 it is about half of each.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_mask(cr, coverage);
    cairo_pattern_destroy(blended);
  }
  cairo_pattern_destroy(coverage);
}

void KrGCanvas::DrawBitmapRect(const KrGBitmap &bitmap, KrGRectangle source, KrGRectangle destination,
                               const KrGRasterPaint &paint, cairo_filter_t filter, bool antialias, bool mask) {
  // A negative destination size passes and mirrors the bitmap through a negative scale below; the
  // source size has to be positive.
  if (!drawable_ || !(destination.width != 0) || !(destination.height != 0) || !(source.width > 0) ||
      !(source.height > 0))
    return;
  cairo_t *cr = cr_;
  KrGOutline frame;
  try {
    frame.MoveTo({destination.x, destination.y});
    frame.LineTo({destination.x + destination.width, destination.y});
    frame.LineTo({destination.x + destination.width, destination.y + destination.height});
    frame.LineTo({destination.x, destination.y + destination.height});
    frame.Close();
  } catch (const std::bad_alloc &) {
    return;
  }
  cairo_save(cr);
  cairo_new_path(cr);
  if (!AddOutline(frame, 0, true, true, nullptr)) {
    cairo_restore(cr);
    return;
  }
  cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  // This clip is not recorded in clips_, as cairo_restore undoes it before returning.
  cairo_clip(cr);
  // Sampling stays inside the source rectangle (rounded out to pixels).
  KrGIntegerBounds inside = RoundOut(source.x, source.y, source.x + source.width, source.y + source.height);
  inside = KrGIntegerBoundsIntersect(inside, {0, 0, bitmap.Width(), bitmap.Height()});
  if (inside.IsEmpty()) {
    cairo_restore(cr);
    return;
  }
  // Cutting out a sub-surface keeps the filter from reading neighbouring pixels outside the source
  // rectangle.
  cairo_surface_t *sampled = cairo_surface_create_for_rectangle(bitmap.surface, inside.left, inside.top,
                                                                inside.Width(), inside.Height());
  cairo_pattern_t *pattern = cairo_pattern_create_for_surface(sampled);
  cairo_surface_destroy(sampled);
  double sx = source.width / destination.width, sy = source.height / destination.height;
  cairo_matrix_t m;
  // A pattern matrix leads from user space to the pattern, the reverse of drawing. For a source 10
  // wide from 0 and a destination 5 wide at 20, sx is 2 and user x 22 samples column 4.
  cairo_matrix_init(&m, sx, 0, 0, sy, source.x - inside.left - destination.x * sx,
                    source.y - inside.top - destination.y * sy);
  cairo_pattern_set_matrix(pattern, &m);
  // Past its edges the pattern repeats the border pixels, so filtering does not fade the frame's
  // rim into transparency.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, filter);
  cairo_set_operator(cr, paint.op);
  if (mask) {
    KrGRectangle device = KrGRectangleApplyAffineTransform(destination, matrix_);
    KrGIntegerBounds area = KrGIntegerBoundsIntersect(
        RoundOut(std::fmin(device.x, device.x + device.width), std::fmin(device.y, device.y + device.height),
                 std::fmax(device.x, device.x + device.width), std::fmax(device.y, device.y + device.height)),
        DeviceClipBounds());
    if (SetSource(paint, area)) {
      if (paint.shader != nullptr && paint.Alpha() < 255) {
        // cairo_mask takes no alpha, so the masked shader is drawn into a group and faded as a
        // whole.
        cairo_push_group(cr);
        cairo_mask(cr, pattern);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, paint.Alpha() / 255.0);
      } else {
        cairo_mask(cr, pattern);
      }
    }
  } else {
    cairo_set_source(cr, pattern);
    if (paint.Alpha() == 255)
      cairo_paint(cr);
    else
      cairo_paint_with_alpha(cr, paint.Alpha() / 255.0);
  }
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
}

void KrGCanvas::DrawBitmapAtDevice(const KrGBitmap &bitmap, int32_t x, int32_t y, uint8_t alpha, cairo_operator_t op) {
  cairo_t *cr = cr_;
  cairo_save(cr);
  // Works in device space and so does not depend on drawable_: layers are composited even while
  // the transform is singular.
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, x, y, bitmap.Width(), bitmap.Height());
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // cairo_paint covers the whole clip, so this rectangle keeps operators that act on transparent
  // source pixels from touching anything outside the bitmap.
  cairo_clip(cr);
  cairo_set_source_surface(cr, bitmap.surface, x, y);
  cairo_set_operator(cr, op);
  if (alpha == 255)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha / 255.0);
  cairo_restore(cr);
}

void KrGCanvas::DrawAlphaMaskAtDevice(cairo_surface_t *mask, int32_t x, int32_t y, uint32_t colour,
                                      cairo_operator_t op) {
  cairo_t *cr = cr_;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  // The mask has to be an image surface, as its size is read from it for the clip.
  cairo_rectangle(cr, x, y, cairo_image_surface_get_width(mask), cairo_image_surface_get_height(mask));
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_clip(cr);
  SetSourceColour(cr, colour);
  cairo_set_operator(cr, op);
  cairo_mask_surface(cr, mask, x, y);
  cairo_restore(cr);
}

// Each call needs a matching EndGroup, with any saves made in between restored first; Cairo
// rejects popping a group over unbalanced saves.
void KrGCanvas::BeginGroup() {
  Save();
  cairo_push_group(cr_);
}

void KrGCanvas::EndGroup(uint8_t alpha, cairo_operator_t op) {
  cairo_pop_group_to_source(cr_);
  cairo_set_operator(cr_, op);
  cairo_paint_with_alpha(cr_, alpha / 255.0);
  // Comes last, so that it also undoes the source and operator set here, along with matrix and
  // clip changes made inside the group.
  Restore();
}
