// Playing a recorded page. The device draws what it can; a mark it cannot
// draw is composited: everything recorded before it that falls inside its
// bounds, and then the mark, are replayed through a graphics context into a
// raster the device places on the page, so that layers, inks and effects
// blend with what lies beneath them as they do on screen.
#include <algorithm>

#include "engine/render/graphics-context.h"
#include "engine/render/meta-context.h"
#include "foundation/error.h"
#include "foundation/string.h"

namespace {

bool IsEmpty(KrRectangle rectangle) { return rectangle.width == 0 || rectangle.height == 0; }

// What has to be drawn again for the mark: a group with effects reaches as
// far as its effects do, every other mark as far as its clip.
KrRectangle CompositeBounds(const KrMark *mark) {
  if (mark->kind == kKrMarkGroup) {
    const KrMarkGroup *group = static_cast<const KrMarkGroup *>(mark);
    if (group->effects != nullptr) return KrBitmapEffectsGrowRect(group->effects, group->effects_rect);
  }
  return mark->clip;
}

void ReplayAttributes(KrDrawingContext &target, const KrMark *mark, KrRectangle area) {
  if (const KrMarkStroke *stroke = mark->stroke) {
    if (stroke->dash_count != 0) target.setDashes(stroke->dash_phase, stroke->dashes, stroke->dash_count);
    target.setLineAttributes(stroke->width, stroke->style, stroke->cap, stroke->join);
    target.setMiterLimit(stroke->miter_limit);
  }
  if (const KrMarkFill *fill = mark->fill) {
    target.setForeground(fill->color);
    target.setFillStyle(fill->style, fill->pattern, fill->origin_x, fill->origin_y);
    target.setGradient(fill->gradient);
  }
  target.setQuality(mark->fill != nullptr && mark->fill->gradient != nullptr ? 1 : 0);
  target.clipToDeviceRect(area);
}

void ReplayText(KrDrawingContext &target, const KrMarkText *mark) {
  if (mark->background != nullptr) target.setBackground(mark->background->color);
  __KrString *string = nullptr;
  const bool made = mark->wide != 0
                        ? KrStringCreateWithChars(static_cast<const char16_t *>(mark->chars), mark->length, string)
                        : KrStringCreateWithNativeChars(static_cast<const char *>(mark->chars), mark->length, string);
  if (!made) return;
  target.drawText(float(mark->x), mark->y, string, mark->font, mark->background != nullptr, 1,
                  mark->right_to_left != 0 ? 1 : 0);
  KrValueRelease(string);
}

void ReplayShape(KrDrawingContext &target, const KrMark *mark) {
  const bool stroke = mark->stroke != nullptr;
  switch (mark->kind) {
    case kKrMarkLine: {
      const KrMarkLine *line = static_cast<const KrMarkLine *>(mark);
      target.drawLine(line->x1, line->y1, line->x2, line->y2);
      break;
    }
    case kKrMarkPolygon: {
      // A stroked polygon keeps its closing edge.
      const KrMarkPolygon *polygon = static_cast<const KrMarkPolygon *>(mark);
      if (stroke)
        target.drawLines(polygon->points, polygon->count, polygon->closed != 0);
      else
        target.fillPolygon(polygon->points, polygon->count);
      break;
    }
    case kKrMarkText:
      ReplayText(target, static_cast<const KrMarkText *>(mark));
      break;
    case kKrMarkRectangle: {
      const KrMarkRectangle *shape = static_cast<const KrMarkRectangle *>(mark);
      if (stroke)
        target.drawRect(shape->rectangle, shape->inside_width > 0);
      else
        target.fillRect(shape->rectangle, false);
      break;
    }
    case kKrMarkRoundRectangle: {
      const KrMarkRoundRectangle *shape = static_cast<const KrMarkRoundRectangle *>(mark);
      if (stroke)
        target.drawRoundRect(shape->rectangle, shape->corner, shape->inside_width > 0);
      else
        target.fillRoundRect(shape->rectangle, shape->corner, false);
      break;
    }
    case kKrMarkArc: {
      const KrMarkArc *arc = static_cast<const KrMarkArc *>(mark);
      if (!stroke)
        target.fillArc(arc->rectangle, arc->start, arc->sweep, false);
      else if ((arc->flags & kKrMarkArcPie) != 0)
        target.drawSegment(arc->rectangle, arc->start, arc->sweep, arc->inside_width > 0);
      else
        target.drawArc(arc->rectangle, arc->start, arc->sweep, arc->inside_width > 0);
      break;
    }
    case kKrMarkImage: {
      const KrMarkImage *image = static_cast<const KrMarkImage *>(mark);
      target.drawImage(image->description, image->sx, image->sy, image->width, image->height, image->dx, image->dy);
      break;
    }
    case kKrMarkMetafile: {
      const KrMarkMetafile *metafile = static_cast<const KrMarkMetafile *>(mark);
      target.drawMetafile(metafile->data, metafile->size, false, metafile->destination, metafile->bounds);
      break;
    }
    case kKrMarkTheme: {
      const KrMarkTheme *theme = static_cast<const KrMarkTheme *>(mark);
      target.drawTheme(theme->part_type, theme->record);
      break;
    }
    case kKrMarkPath: {
      // A target may keep the path past the page, so it gets a record of its
      // own; without memory for it the mark draws nothing.
      const KrMarkPath *recorded = static_cast<const KrMarkPath *>(mark);
      KrPath *path;
      if (!KrPathCreateWithCopy(recorded->commands, recorded->command_count, recorded->points, recorded->point_count,
                                path)) {
        KrErrorReset();
        break;
      }
      if (stroke)
        target.drawPath(path);
      else
        target.fillPath(path, recorded->even_odd != 0);
      KrPathRelease(path);
      break;
    }
    default:
      break;
  }
}

}  // namespace

bool KrMetaContext::replayMark(KrDrawingContext &target, const KrMark *mark, const KrMark *stop, KrRectangle clip) {
  const KrRectangle area = KrRectIntersect(mark->clip, clip);
  if (IsEmpty(area)) return false;
  if (mark->kind != kKrMarkGroup) {
    ReplayAttributes(target, mark, area);
    ReplayShape(target, mark);
    return mark == stop;
  }
  // Ending a layer brings back the state it began with, the group's opacity
  // and ink among it; the marks after the group draw with the target's own.
  const KrMarkGroup *group = static_cast<const KrMarkGroup *>(mark);
  const uint8_t opacity = target.getOpacity();
  const uint32_t ink = target.getFunction();
  target.setOpacity(group->opacity);
  target.setFunction(group->ink);
  target.clipToDeviceRect(area);
  if (group->effects == nullptr)
    target.begin(true);
  else if (!target.beginWithEffects(*group->effects, group->effects_rect)) {
    target.setOpacity(opacity);
    target.setFunction(ink);
    return mark == stop;
  }
  target.setOpacity(255);
  target.setFunction(3);
  bool reached = false;
  for (const KrMark *child = group->first; child != nullptr && !reached; child = child->next)
    reached = replayMark(target, child, stop, area);
  target.end();
  target.setOpacity(opacity);
  target.setFunction(ink);
  return reached || mark == stop;
}

// The composite holds what lies under the mark as well as the mark, drawn
// once each in their recorded order.
void KrMetaContext::renderPage() {
  if (m_root == nullptr) return;
  for (const KrMark *mark = m_root->first; mark != nullptr; mark = mark->next) {
    if (canRenderMark(mark)) {
      renderMark(mark);
      continue;
    }
    const KrRectangle bounds = CompositeBounds(mark);
    if (IsEmpty(bounds)) continue;
    KrGContext *composite = nullptr;
    KrRegion *region = nullptr;
    if (beginComposite(bounds, composite)) {
      KrGraphicsContext target(composite);
      target.reserved6();
      region = target.getCompositeRegion();
      target.reserved56(0);
      target.setFunction(3);
      target.setOpacity(255);
      target.resetClip();
      for (const KrMark *under = m_root->first; under != mark->next; under = under->next)
        if (replayMark(target, under, mark, bounds)) break;
    }
    endComposite(region);
  }
}
