// The drawing every control shares, installed into the object model's
// control hooks: the object model decides whether and where a control is
// drawn, and this file puts it into the drawing context. Colours come from
// the objects' own colour slots up the owner chain, else from the look's
// defaults.
#include "engine/render/control-drawing.h"

#include <algorithm>
#include <bit>

#include "engine/objects/object-classes.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "foundation/memory.h"

namespace {

enum : uint32_t {
  kSlotFore = 0,
  kSlotBack = 1,
  kSlotHilite = 2,
  kSlotBorder = 3,
  kSlotTop = 4,
  kSlotBottom = 5,
  kSlotFocus = 7,
};

constexpr uint32_t kInkCopy = 3;
constexpr KrColor kNavy = {0, 0, 0x8080};
constexpr KrColor kBlack = {0, 0, 0};
constexpr KrColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};
constexpr KrColor kBackgroundGrey = {0xC0C0, 0xC0C0, 0xC0C0};
constexpr KrColor kGrey = {0x8080, 0x8080, 0x8080};
// 4 pixels on, 4 off.
constexpr uint8_t kDashes[] = {4, 4};

KrColor DefaultColor(KrObject *object, uint32_t slot) {
  switch (slot) {
    case kSlotBack:
      return KrTheScreen != nullptr ? KrTheScreen->background : kBackgroundGrey;
    case kSlotHilite:
      return object->getType() == kKrObjectTypeButton ? KrAccentColor : kNavy;
    case kSlotTop:
      return kWhite;
    case kSlotFocus:
      return KrAccentColor;
    default:
      return kBlack;
  }
}

void SetForeground(KrDrawingContext *context, KrObject *object, uint32_t slot) {
  context->setForeground(KrControlDrawingResolveColor(object, slot));
  context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
}

// The pressed look swaps the back with the hilite and the top with the
// bottom.
uint32_t PressedSlot(uint32_t slot, bool pressed) {
  if (!pressed) return slot;
  switch (slot) {
    case kSlotBack:
      return kSlotHilite;
    case kSlotTop:
      return kSlotBottom;
    case kSlotBottom:
      return kSlotTop;
    default:
      return slot;
  }
}

// A border in the colour of the slot, stroked inside the rectangle with
// mitred corners; the line attributes are put back after.
void StrokeBorder(KrDrawingContext *context, KrObject *object, uint32_t slot, KrRectangle rectangle, uint16_t width) {
  if (width == 0) return;
  SetForeground(context, object, slot);
  uint16_t old_width, style, cap, join;
  double old_limit;
  context->getLineAttributes(old_width, style, cap, join);
  context->getMiterLimit(old_limit);
  context->setLineAttributes(width, style, cap, 1);
  context->setMiterLimit(2.0);
  context->drawRect(rectangle, true);
  context->setLineAttributes(old_width, style, cap, join);
  context->setMiterLimit(old_limit);
}

// A raised (or, lowered, pressed) bevel: the top and left band in the top
// colour, the bottom and right band in the bottom colour, mitred at the
// corners.
void Draw3dBorder(KrDrawingContext *context, KrObject *object, KrRectangle rectangle, bool lowered, uint16_t width) {
  width = std::min<uint16_t>(width, rectangle.height / 2);
  if (width == 0) return;
  const int16_t left = rectangle.x, top = rectangle.y;
  const int16_t right = int16_t(rectangle.x + rectangle.width), bottom = int16_t(rectangle.y + rectangle.height);
  const int16_t w = int16_t(width);
  const KrPoint top_left[] = {{left, top},
                              {right, top},
                              {int16_t(right - w), int16_t(top + w)},
                              {int16_t(left + w), int16_t(top + w)},
                              {int16_t(left + w), int16_t(bottom - w)},
                              {left, bottom}};
  const KrPoint bottom_right[] = {{right, bottom},
                                  {left, bottom},
                                  {int16_t(left + w), int16_t(bottom - w)},
                                  {int16_t(right - w), int16_t(bottom - w)},
                                  {int16_t(right - w), int16_t(top + w)},
                                  {right, top}};
  SetForeground(context, object, PressedSlot(kSlotTop, lowered));
  context->fillPolygon(top_left, 6);
  SetForeground(context, object, PressedSlot(kSlotBottom, lowered));
  context->fillPolygon(bottom_right, 6);
}

void DrawInRegion(KrControl *control, KrDrawingContext *context, KrRectangle clip) {
  context->save();
  context->setOpacity(255);
  context->setFunction(kInkCopy);
  if (control->hasLayerClipRect()) clip = KrRectIntersect(clip, control->getLayerClipRect());
  context->setClip(clip);
  control->draw(context, clip, false, false);
  context->restore();
}

void DrawFocusBorder(KrControl *control, KrDrawingContext *context, KrRectangle dirty) {
  if (KrLookAndFeel == kKrLookAndFeelWindows95 ||
      (control->getOptionFlags() & kKrObjectOptionHideFocusBorder) != 0)
    return;
  KrRectangle border = KrRectInset(control->getRectangle(), -int16_t(KrFocusBorderWidth));
  if (KrLookAndFeel == kKrLookAndFeelMacintosh) border = KrRectInset(border, 1);
  StrokeBorder(context, control, kSlotFocus, border, 2);
}

// The triangle of an arrow in the square, apex first, and which of its
// edges face the light: the points of the lit and of the shaded part of the
// outline, as indexes into the triangle.
struct ArrowShape {
  KrPoint points[3];
  uint8_t lit[3];
  uint8_t lit_count;
  uint8_t shaded[3];
  uint8_t shaded_count;
};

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
  const int32_t cx = (x_shape.points[0].x + x_shape.points[1].x + x_shape.points[2].x) / 3;
  const int32_t cy = (x_shape.points[0].y + x_shape.points[1].y + x_shape.points[2].y) / 3;
  for (KrPoint &point : x_shape.points) {
    point.x = int16_t(point.x + (cx > point.x) - (cx < point.x));
    point.y = int16_t(point.y + (cy > point.y) - (cy < point.y));
  }
}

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
  SetForeground(context, control, kSlotBack);
  context->fillPolygon(shape.points, 3);
  const bool three_d = control->getFlag(kKrObjectFlagThreeD);
  for (int pass = 0; pass < 2; ++pass) {
    SetForeground(context, control, three_d ? PressedSlot(kSlotBottom, pressed) : kSlotBorder);
    StrokePart(context, shape, shape.shaded, shape.shaded_count);
    SetForeground(context, control, three_d ? PressedSlot(kSlotTop, pressed) : kSlotBorder);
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
  if (macintosh) square = KrRectInset(square, -1);
  if (boxed) {
    // A field's own scrollbar shows in the field's owner's colours.
    KrObject *colors = control;
    KrObject *owner = control->getParent();
    if (owner != nullptr && owner->getType() == kKrObjectTypeField && owner->getParent() != nullptr)
      colors = owner->getParent();
    SetForeground(context, colors, macintosh && opaque && !pressed ? kSlotHilite : kSlotBack);
    context->fillRect(square, false);
  }

  const int16_t height = int16_t(macintosh ? square.width / 2 - 1 : square.width / 2 - 2);
  if (height > 0) {
    const bool vertical = direction == kKrArrowUp || direction == kKrArrowDown;
    // The base is twice the height, less one so that the apex is a pixel.
    const int16_t base = int16_t(2 * height - 1);
    const int16_t width = vertical ? base : height, tall = vertical ? height : base;
    const ArrowShape shape = MakeArrow(int16_t(square.x + (int16_t(square.width) - width) / 2),
                                       int16_t(square.y + (int16_t(square.height) - tall) / 2), width, tall, direction);
    if (!opaque)
      SetForeground(context, control, kSlotFore);
    else if (!pressed && !boxed && macintosh)
      SetForeground(context, control, kSlotBack);
    else
      context->setForeground(control->getFlag(kKrObjectFlagDisabled) ? *context->getGray() : *context->getBlack());
    context->fillPolygon(shape.points, 3);
    context->drawLines(shape.points, 3, true);
  }

  if (!boxed) return;
  if (macintosh)
    Draw3dBorder(context, control, KrRectInset(square, 1), pressed, 1);
  else if (pressed)
    StrokeBorder(context, control, kSlotBorder, square, 1);
  else
    Draw3dBorder(context, control, square, false, 2);
}

void DrawDashedFrame(KrDrawingContext *context, KrRectangle rectangle) {
  context->setLineAttributes(0, kKrLineStyleDashed, 1, 0);
  context->setDashes(0, kDashes, 2);
  context->setForeground(*context->getBlack());
  context->drawRect(rectangle, false);
  context->setDashes(4, kDashes, 2);
  context->setForeground(*context->getWhite());
  context->drawRect(rectangle, false);
  context->setLineAttributes(0, kKrLineStyleSolid, 1, 2);
}

void DrawSelection(KrControl *control, KrDrawingContext *context) {
  if (!control->getExtraFlag(kKrControlStateSelected)) return;
  context->setOpacity(255);
  context->setQuality(1);
  context->setFunction(kInkCopy);
  DrawDashedFrame(context, control->getRectangle());
  context->setForeground(KrSelectionHandleColor);
  // Handles of a control that cannot move are stippled.
  context->setFillStyle(control->getFlag(kKrControlFlagLockLoc) ? kKrFillStyleStippled : kKrFillStyleSolid, nullptr, 0,
                        0);
  KrRectangle handles[8];
  control->getHandleRects(handles);
  for (const KrRectangle &handle : handles) context->fillArc(handle, 0, 360, false);
  context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
  context->setQuality(0);
}

KrRectangle GrowByEffects(const KrBitmapEffects *effects, KrRectangle rectangle) {
  return KrBitmapEffectsGrowRect(effects, rectangle);
}

KrBitmapEffects *CopyEffects(const KrBitmapEffects *effects) {
  KrBitmapEffects *copy;
  if (!KrMemoryNew(copy)) return nullptr;
  *copy = *effects;
  return copy;
}

}  // namespace

KrColor KrControlDrawingResolveColor(KrObject *object, uint32_t slot) {
  for (KrObject *owner = object; owner != nullptr && owner->getType() != kKrObjectTypeNone;
       owner = owner->getParent()) {
    const uint16_t mask = owner->getColorPatternMask();
    if ((mask & (1u << slot)) != 0) {
      // Only the set slots are stored, in slot order.
      const KrObjectColor &color = owner->getColors()[std::popcount(uint32_t(mask & ((1u << slot) - 1) & 0xFF))];
      return {color.red, color.green, color.blue};
    }
    if (slot == kSlotFore && owner->getFlag(kKrObjectFlagDisabled))
      return KrTheScreen != nullptr ? KrTheScreen->gray : kGrey;
    // A pattern in the slot is the owner's to show; without patterns the
    // look's default stands.
    if ((mask & (0x100u << slot)) != 0) break;
  }
  return DefaultColor(object, slot);
}

void KrRenderInstallControlDrawing() {
  KrTheControlHooks.draw_in_region = DrawInRegion;
  KrTheControlHooks.draw_focus_border = DrawFocusBorder;
  KrTheControlHooks.draw_arrow = DrawArrow;
  KrTheControlHooks.draw_selection = DrawSelection;
  KrTheControlHooks.grow_by_effects = GrowByEffects;
  KrTheControlHooks.copy_effects = CopyEffects;
  KrTheControlHooks.free_effects = KrBitmapEffectsFree;
  KrTheControlHooks.measure_effects = KrBitmapEffectsGetStoredSize;
  KrTheControlHooks.write_effects = KrBitmapEffectsWrite;
  KrTheControlHooks.read_effects = KrBitmapEffectsRead;
}

void KrRenderRemoveControlDrawing() {
  void (*set_tooltip)(__KrString *) = KrTheControlHooks.set_tooltip;
  KrTheControlHooks = {};
  KrTheControlHooks.set_tooltip = set_tooltip;
}
