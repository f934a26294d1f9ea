// The drawing every control shares, installed into the object model's
// control hooks: the object model decides whether and where a control is
// drawn, and this file puts it into the drawing context. Colours are the
// controls' inherited ones, set through the object drawing.
#include "engine/render/control-drawing.h"

#include <algorithm>

#include "engine/objects/object-classes.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/theme.h"
#include "engine/render/bitmap-effects.h"
#include "engine/render/object-drawing.h"
#include "foundation/memory.h"

namespace {

// Fills one static hook table, s_control_drawing, from the functions here and the bitmap effects
// routines; the install and remove functions at the end put it into KrTheControlHooks and take it
// out. DrawInRegion sets up clip, opacity and ink before a control's own draw runs, and
// KrRenderBeginControlLayer later replaces that opacity and ink with the control's and opens its
// layer. Arrows of every look get their triangle from MakeArrow, but only Motif uses its split
// into lit and shaded edges.
constexpr uint32_t kInkCopy = 3;

void DrawInRegion(KrControl *control, KrDrawingContext *context, KrRectangle clip) {
  context->save();
  // Each control starts from full opacity and copy ink, whatever the context held before.
  context->setOpacity(255);
  context->setFunction(kInkCopy);
  // Narrowed before its two uses, so the context's clip and the dirty area given to draw are the
  // same rectangle.
  if (control->hasLayerClipRect()) clip = KrRectIntersect(clip, control->getLayerClipRect());
  context->setClip(clip);
  control->draw(context, clip, false, false);
  context->restore();
}

void DrawFocusBorder(KrControl *control, KrDrawingContext *context, KrRectangle dirty) {
  if (KrLookAndFeel == kKrLookAndFeelWindows95 ||
      (control->getOptionFlags() & kKrObjectOptionHideFocusBorder) != 0)
    return;
  // A theme that draws focus borders itself draws this one.
  if (KrCurrentTheme != nullptr && KrCurrentTheme->drawFocusBorder()) return;
  // A negative inset grows the rectangle, which puts the border outside the control. With a focus
  // width of 3, a control at 10,10 sized 50 by 20 gives 7,7 sized 56 by 26; the unthemed Macintosh
  // look pulls that in to 8,8 sized 54 by 24.
  KrRectangle border = KrRectInset(control->getRectangle(), -int16_t(KrFocusBorderWidth));
  if (KrLookAndFeel == kKrLookAndFeelMacintosh && KrCurrentTheme == nullptr) border = KrRectInset(border, 1);
  KrRenderStrokeBorder(control, context, kKrColorFocus, border, 2);
}

// The triangle of an arrow in the square, apex first, and which of its
// edges face the light: the points of the lit and of the shaded part of the
// outline, as indexes into the triangle.
struct ArrowShape {
  KrPoint points[3];
  // Each list is an open line through the corners, so a count of 2 is one edge and 3 is two.
  // Together the lists cover each of the three edges once.
  uint8_t lit[3];
  uint8_t lit_count;
  uint8_t shaded[3];
  uint8_t shaded_count;
};

// The light comes from the upper left, so left, top and upper slanted edges are lit. The corners
// lie on the last pixel inside the area: a down arrow of 7 by 7 at 0,0 has its apex at 3,6 and its
// base from 0,0 to 6,0, with the left and top edges lit and the right one shaded. A direction
// without a case of its own is drawn as up.
ArrowShape MakeArrow(int16_t x, int16_t y, int16_t width, int16_t height, uint32_t direction) {
  const int16_t right = int16_t(x + width - 1), bottom = int16_t(y + height - 1);
  const int16_t middle_x = int16_t(x + width / 2), middle_y = int16_t(y + height / 2);
  switch (direction) {
    case kKrArrowDown:
      return {{{middle_x, bottom}, {x, y}, {right, y}}, {0, 1, 2}, 3, {2, 0}, 2};
    case kKrArrowLeft:
      return {{{x, middle_y}, {right, y}, {right, bottom}}, {0, 1}, 2, {1, 2, 0}, 3};
    case kKrArrowRight:
      return {{{right, middle_y}, {x, bottom}, {x, y}}, {1, 2, 0}, 3, {0, 1}, 2};
    default:
      return {{{middle_x, y}, {x, bottom}, {right, bottom}}, {0, 1}, 2, {1, 2, 0}, 3};
  }
}

// One step towards the middle of the triangle on each axis.
void MoveInwards(ArrowShape &x_shape) {
  // The centre is taken before any point moves, so all three step towards the same spot. The 7 by
  // 7 down arrow has its centre at 3,2 and becomes 3,5, 1,1 and 5,1; a coordinate already level
  // with the centre stays put.
  const int32_t cx = (x_shape.points[0].x + x_shape.points[1].x + x_shape.points[2].x) / 3;
  const int32_t cy = (x_shape.points[0].y + x_shape.points[1].y + x_shape.points[2].y) / 3;
  for (KrPoint &point : x_shape.points) {
    point.x = int16_t(point.x + (cx > point.x) - (cx < point.x));
    point.y = int16_t(point.y + (cy > point.y) - (cy < point.y));
  }
}

// The count must not exceed 3, the size of the local array.
void StrokePart(KrDrawingContext *context, const ArrowShape &shape, const uint8_t *indexes, uint8_t count) {
  KrPoint points[3];
  for (uint8_t index = 0; index < count; ++index) points[index] = shape.points[indexes[index]];
  context->drawLines(points, count, false);
}

// Motif: the triangle filled in the back colour and bevelled twice, each
// pass one pixel further in.
void DrawMotifArrow(KrControl *control, KrDrawingContext *context, int16_t x, int16_t y, uint16_t size,
                    uint32_t direction, bool pressed) {
  ArrowShape shape = MakeArrow(x, y, int16_t(size), int16_t(size), direction);
  control->setForeground(context, kKrColorBack, false, false, false);
  context->fillPolygon(shape.points, 3);
  const bool three_d = control->getFlag(kKrObjectFlagThreeD);
  for (int pass = 0; pass < 2; ++pass) {
    // The shaded edges go first, so the lit ones win at the corners they share. Without the 3D
    // flag both use the border colour and the bevel becomes a plain outline.
    control->setForeground(context, three_d ? kKrColorBottom : kKrColorBorder, pressed, false, false);
    StrokePart(context, shape, shape.shaded, shape.shaded_count);
    control->setForeground(context, three_d ? kKrColorTop : kKrColorBorder, pressed, false, false);
    StrokePart(context, shape, shape.lit, shape.lit_count);
    MoveInwards(shape);
  }
}

void DrawArrow(KrControl *control, KrDrawingContext *context, int16_t x, int16_t y, uint16_t size,
               uint32_t direction, bool boxed, bool pressed) {
  if (KrLookAndFeel == kKrLookAndFeelMotif) {
    DrawMotifArrow(control, context, x, y, size, direction, pressed);
    return;
  }
  const bool macintosh = KrLookAndFeel == kKrLookAndFeelMacintosh;
  const bool opaque = control->getFlag(kKrObjectFlagOpaque);
  KrRectangle square = {x, y, size, size};
  // The Macintosh box is filled one pixel beyond the given square on each side; the bevel at the
  // end is inset by 1 again and so follows the given square itself.
  if (macintosh) square = KrRectInset(square, -1);
  if (boxed) {
    // A field's own scrollbar shows in the field's owner's colours.
    KrObject *colors = control;
    KrObject *owner = control->getParent();
    if (owner != nullptr && owner->getType() == kKrObjectTypeField && owner->getParent() != nullptr)
      colors = owner->getParent();
    colors->setForeground(context, macintosh && opaque && !pressed ? kKrColorHilite : kKrColorBack, false, false,
                          false);
    context->fillRect(square, false);
  }

  // A size of 16 gives a height of 8 in the Macintosh look, from the grown square of 18, and 6
  // otherwise, with bases of 15 and 11. Outside the Macintosh look a size below 6 leaves no
  // height, and only the box is drawn.
  const int16_t height = int16_t(macintosh ? square.width / 2 - 1 : square.width / 2 - 2);
  if (height > 0) {
    const bool vertical = direction == kKrArrowUp || direction == kKrArrowDown;
    // The base is twice the height, less one so that the apex is a pixel.
    const int16_t base = int16_t(2 * height - 1);
    const int16_t width = vertical ? base : height, tall = vertical ? height : base;
    const ArrowShape shape = MakeArrow(int16_t(square.x + (int16_t(square.width) - width) / 2),
                                       int16_t(square.y + (int16_t(square.height) - tall) / 2), width, tall, direction);
    // Only an opaque control shows its disabled state here, by gray instead of black; one that is
    // not opaque keeps its fore colour either way.
    if (!opaque)
      control->setForeground(context, kKrColorFore, false, false, false);
    else if (!pressed && !boxed && macintosh)
      control->setForeground(context, kKrColorBack, false, false, false);
    else
      context->setForeground(control->getFlag(kKrObjectFlagDisabled) ? *context->getGray() : *context->getBlack());
    context->fillPolygon(shape.points, 3);
    // At a height of 1 the three points coincide and the polygon has no area, which leaves the
    // pixel to the outline.
    context->drawLines(shape.points, 3, true);
  }

  if (!boxed) return;
  if (macintosh)
    control->draw3dBorder(context, KrRectInset(square, 1), pressed ? 2 : 0, 1);
  else if (pressed)
    control->drawBorder(context, square, 1);
  else
    control->draw3dBorder(context, square, 0, 2);
}

void DrawSelection(KrControl *control, KrDrawingContext *context) {
  // Returns before the context is touched, so an unselected control changes no drawing state.
  if (!control->getExtraFlag(kKrControlStateSelected) || KrHandlesSuppressed) return;
  context->setOpacity(255);
  context->setQuality(1);
  context->setFunction(kInkCopy);
  control->drawDashedFrame(context, control->getRectangle());
  context->setForeground(KrSelectionHandleColor);
  // Handles of a control that cannot move are stippled.
  context->setFillStyle(control->getFlag(kKrControlFlagLockLoc) ? kKrFillStyleStippled : kKrFillStyleSolid, nullptr, 0,
                        0);
  KrRectangle handles[8];
  control->getHandleRects(handles);
  for (const KrRectangle &handle : handles) context->fillArc(handle, 0, 360, false);
  // Nothing is saved here, so the fill style and quality are set back by hand, to solid and 0 and
  // not to the values the caller had.
  context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
  context->setQuality(0);
}

KrRectangle GrowByEffects(const KrBitmapEffects *effects, KrRectangle rectangle) {
  return KrBitmapEffectsGrowRect(effects, rectangle);
}

KrBitmapEffects *CopyEffects(const KrBitmapEffects *effects) {
  KrBitmapEffects *copy;
  // Null when the memory cannot be had, so callers must check. The source itself is dereferenced
  // and must not be null.
  if (!KrMemoryNew(copy)) return nullptr;
  *copy = *effects;
  return copy;
}

// The effect properties by entry, as the control table rows name them.
bool GetEffectProperty(KrExecContext &context, const KrBitmapEffects *effects, uint32_t effect, __KrName *key,
                       KrExecValue &r_value) {
  // The entry number is an offset from the drop shadow's property, so the effect property numbers
  // must stay consecutive and in the order of the entries.
  return KrBitmapEffectsGetProperty(context, effects, key, kKrPropertyDropShadow + effect, r_value);
}

// The pointer is passed by reference, which lets the setter replace the control's effects record;
// a copy of the pointer held across the call may be out of date.
bool SetEffectProperty(KrExecContext &context, KrBitmapEffects *&x_effects, uint32_t effect, __KrName *key,
                       __KrValue *value, bool &r_changed) {
  return KrBitmapEffectsSetProperty(context, x_effects, key, kKrPropertyDropShadow + effect, value, r_changed);
}

KrWiringPart<KrControlHooks> s_control_drawing(KrTheControlHooks, [] {
  // Entries not assigned below, such as the tooltip's, keep their default value.
  KrControlHooks part{};
  part.draw_in_region = DrawInRegion;
  part.draw_focus_border = DrawFocusBorder;
  part.draw_arrow = DrawArrow;
  part.draw_selection = DrawSelection;
  part.grow_by_effects = GrowByEffects;
  part.copy_effects = CopyEffects;
  part.free_effects = KrBitmapEffectsFree;
  part.measure_effects = KrBitmapEffectsGetStoredSize;
  part.write_effects = KrBitmapEffectsWrite;
  part.read_effects = KrBitmapEffectsRead;
  part.get_effect_property = GetEffectProperty;
  part.set_effect_property = SetEffectProperty;
  return part;
}());

}  // namespace

void KrRenderInstallControlDrawing() { s_control_drawing.install(); }

void KrRenderRemoveControlDrawing() { s_control_drawing.remove(); }

bool KrRenderBeginControlLayer(KrControl *control, KrDrawingContext *context, KrRectangle rectangle, bool isolated,
                               bool sprite, KrRectangle &x_dirty) {
  constexpr uint32_t kFullBlend = 100;
  // True here does not mean that a layer was opened, so the caller has to look at isolated itself
  // before ending one.
  if (isolated) return true;
  if (!sprite) {
    // Blend levels run from 0 to 100 and opacities from 0 to 255, so 50 becomes 127. A level above
    // 100 would not fit the byte.
    context->setOpacity(uint8_t(uint32_t(control->getBlendLevel()) * 255 / kFullBlend));
    context->setFunction(control->getInk());
  }
  const KrBitmapEffects *effects = control->getBitmapEffects();
  if (effects == nullptr) {
    context->begin(false);
    return true;
  }
  if (!context->beginWithEffects(*effects, rectangle)) return false;
  // The caller must draw with this new area, not the one it passed in; on the other paths the
  // dirty area is unchanged.
  x_dirty = context->getClip();
  return true;
}
