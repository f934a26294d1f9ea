// The drawing every object shares, installed into the object model's
// drawing hooks: an object's resolved colour or pattern put into a drawing
// context, raised and pressed 3-D borders, plain borders in the border
// colour, drop shadows, the dashed black and white frame, and text.
#include "engine/render/object-drawing.h"

#include <algorithm>

#include "engine/objects/font.h"
#include "engine/objects/object-classes.h"
#include "engine/render/drawing-context.h"
#include "engine/runtime/interface.h"
#include "foundation/bidi.h"

namespace {

// 4 pixels on, 4 off.
constexpr uint8_t kDashes[] = {4, 4};
constexpr uint32_t kObjectStateHilited = 1u << 6;

// The pressed look: the back becomes the hilite, top and bottom change
// places.
uint32_t SwappedIndex(uint32_t index) {
  switch (index) {
    case kKrColorBack:
    case kKrColorSelectedBack:
      return kKrColorHilite;
    case kKrColorTop:
      return kKrColorBottom;
    case kKrColorBottom:
      return kKrColorTop;
    default:
      return index;
  }
}

bool SameHighBytes(const KrColor &a, const KrColor &b) {
  return (a.red >> 8) == (b.red >> 8) && (a.green >> 8) == (b.green >> 8) && (a.blue >> 8) == (b.blue >> 8);
}

// On a 1-bit context a colour the same as the one under it would vanish:
// it is inverted instead.
KrColor VisibleOnMonochrome(KrObject *object, uint32_t index, bool motif_rule, KrColor color) {
  if (index == kKrColorBack) return color;
  const uint32_t under = object->getFlag(kKrObjectFlagOpaque) && object->getExtraFlag(kObjectStateHilited)
                             ? kKrColorHilite
                             : kKrColorBack;
  KrColor background;
  KrPattern *pattern;
  int16_t x, y;
  if (!object->getColorOrPattern(under, false, motif_rule, background, pattern, x, y, nullptr, false) ||
      !SameHighBytes(color, background))
    return color;
  return {uint16_t(((color.red >> 8) ^ 0xFF) * 257), uint16_t(((color.green >> 8) ^ 0xFF) * 257),
          uint16_t(((color.blue >> 8) ^ 0xFF) * 257)};
}

void SetForeground(KrObject *object, KrDrawingContext *context, uint32_t index, bool swap, bool motif_rule,
                   bool selected) {
  if (swap) index = SwappedIndex(index);
  KrColor color;
  KrPattern *pattern;
  int16_t x = 0, y = 0;
  if (object->getColorOrPattern(index, false, motif_rule, color, pattern, x, y, nullptr, selected)) {
    if (context->getDepth() == 1) color = VisibleOnMonochrome(object, index, motif_rule, color);
    context->setForeground(color);
    context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
    return;
  }
  if (pattern == nullptr) {
    context->setFillStyle(kKrFillStyleStippled, nullptr, 0, 0);
    return;
  }
  // Inside a container with a layer of its own the pattern starts at the
  // object, which is drawn into that layer by itself.
  KrObject *parent = object->getParent();
  if (parent != nullptr && KrObjectTypeIsControl(parent->getType()) &&
      static_cast<KrControl *>(parent)->getLayerModeHint() != kKrLayerModeStatic) {
    x = object->getRectangle().x;
    y = object->getRectangle().y;
  }
  context->setFillStyle(kKrFillStyleTiled, pattern, x, y);
}

struct Edges {
  int16_t left, top, right, bottom;
};

Edges EdgesOf(KrRectangle rectangle) {
  return {rectangle.x, rectangle.y, int16_t(rectangle.x + rectangle.width), int16_t(rectangle.y + rectangle.height)};
}

// The two bands of a bevel of width w, mitred at the corners: the top and
// left one, and the bottom and right one.
void FillBevel(KrDrawingContext *context, KrObject *object, Edges e, int16_t w, bool pressed) {
  const KrPoint top_left[] = {{e.left, e.top},
                              {e.right, e.top},
                              {int16_t(e.right - w), int16_t(e.top + w)},
                              {int16_t(e.left + w), int16_t(e.top + w)},
                              {int16_t(e.left + w), int16_t(e.bottom - w)},
                              {e.left, e.bottom}};
  const KrPoint bottom_right[] = {{e.right, e.bottom},
                                  {e.left, e.bottom},
                                  {int16_t(e.left + w), int16_t(e.bottom - w)},
                                  {int16_t(e.right - w), int16_t(e.bottom - w)},
                                  {int16_t(e.right - w), int16_t(e.top + w)},
                                  {e.right, e.top}};
  object->setForeground(context, kKrColorTop, pressed, false, false);
  context->fillPolygon(top_left, 6);
  object->setForeground(context, kKrColorBottom, pressed, false, false);
  context->fillPolygon(bottom_right, 6);
}

// One-pixel L shapes along the top and left, and along the bottom and
// right, of the edges.
void FillTopLeftLine(KrDrawingContext *context, Edges e) {
  const KrPoint points[] = {{e.left, e.top},
                            {int16_t(e.right - 1), e.top},
                            {int16_t(e.right - 1), int16_t(e.top + 1)},
                            {int16_t(e.left + 1), int16_t(e.top + 1)},
                            {int16_t(e.left + 1), int16_t(e.bottom - 1)},
                            {e.left, int16_t(e.bottom - 1)}};
  context->fillPolygon(points, 6);
}

void FillBottomRightLine(KrDrawingContext *context, Edges e) {
  const KrPoint points[] = {{e.right, e.top},
                            {e.right, e.bottom},
                            {e.left, e.bottom},
                            {e.left, int16_t(e.bottom - 1)},
                            {int16_t(e.right - 1), int16_t(e.bottom - 1)},
                            {int16_t(e.right - 1), e.top}};
  context->fillPolygon(points, 6);
}

// What colours a band of the platform looks' two-pixel border: a colour
// index of the object, or the context's black or grey.
enum Band : uint8_t { kTop, kBack, kBottom, kBlack, kGreyOrBack, kFieldBack, kKeep };

void SetBand(KrDrawingContext *context, KrObject *object, Band band) {
  switch (band) {
    case kTop:
      object->setForeground(context, kKrColorTop, false, false, false);
      break;
    case kBottom:
      object->setForeground(context, kKrColorBottom, false, false, false);
      break;
    case kBack:
      object->setForeground(context, kKrColorBack, false, false, false);
      break;
    case kFieldBack: {
      KrObject *owner = object->getParent();
      KrObject *colors = object->getType() == kKrObjectTypeField && owner != nullptr ? owner : object;
      colors->setForeground(context, kKrColorBack, false, false, false);
      break;
    }
    case kGreyOrBack:
      if (object->getFlag(kKrObjectFlagOpaque)) {
        context->setForeground(*context->getGray());
        context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
      } else {
        object->setForeground(context, kKrColorBack, false, false, false);
      }
      break;
    case kBlack:
      context->setForeground(*context->getBlack());
      context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
      break;
    case kKeep:
      break;
  }
}

// The bands of each style, outer top-left, inner top-left, inner
// bottom-right and outer bottom-right.
constexpr Band kPlatformBands[4][4] = {
    {kTop, kBack, kBottom, kBlack},
    {kGreyOrBack, kTop, kBottom, kBlack},
    {kBottom, kBlack, kFieldBack, kTop},
    {kBlack, kBottom, kFieldBack, kTop},
};

void Draw3dBorder(KrObject *object, KrDrawingContext *context, KrRectangle rectangle, uint32_t style,
                  uint16_t width) {
  width = std::min<uint16_t>(width, rectangle.height / 2);
  if (width == 0) return;
  const uint16_t look = KrLookAndFeel;
  if (look != kKrLookAndFeelAppearanceManager && look != kKrLookAndFeelMotif && look != kKrLookAndFeelMacintosh &&
      look != kKrLookAndFeelWindows95)
    return;
  const bool pressed = style == 2 || style == 3;
  const Edges outer = EdgesOf(rectangle);
  if (look == kKrLookAndFeelMotif || width != 2) {
    FillBevel(context, object, outer, int16_t(width), pressed);
    return;
  }
  const Edges inner = EdgesOf(KrRectInset(rectangle, 1));
  const Band *bands = kPlatformBands[style < 4 ? style : 0];
  SetBand(context, object, bands[0]);
  FillTopLeftLine(context, outer);
  SetBand(context, object, bands[1]);
  FillTopLeftLine(context, inner);
  // The native and Macintosh looks keep the pressed style's black there.
  const bool keep = style == 2 && look != kKrLookAndFeelWindows95;
  SetBand(context, object, keep ? kKeep : bands[2]);
  FillBottomRightLine(context, inner);
  SetBand(context, object, bands[3]);
  FillBottomRightLine(context, outer);
}

void DrawBorder(KrObject *object, KrDrawingContext *context, KrRectangle rectangle, uint16_t width) {
  KrRenderStrokeBorder(object, context, kKrColorBorder, rectangle, width);
}

// The shadow lies inside the rectangle: a bar along its right and one along
// its bottom (left and top for a negative offset), each offset wide, kept
// offset away from the corner the shadow starts at.
void DrawDropShadow(KrObject *object, KrDrawingContext *context, KrRectangle rectangle, int16_t offset) {
  if (offset == 0) return;
  const int32_t size = offset < 0 ? -int32_t(offset) : offset;
  const int32_t width = rectangle.width, height = rectangle.height;
  if (size >= width || size >= height) return;
  object->setForeground(context, kKrColorShadow, false, false, false);
  const int32_t left = rectangle.x, top = rectangle.y;
  KrRectangle vertical, horizontal;
  if (offset > 0) {
    vertical = {int16_t(left + width - size), int16_t(top + size), uint16_t(size), uint16_t(height - size)};
    horizontal = {int16_t(left + size), int16_t(top + height - size), uint16_t(width - 2 * size), uint16_t(size)};
  } else {
    vertical = {int16_t(left), int16_t(top), uint16_t(size), uint16_t(height - size)};
    horizontal = {int16_t(left + size), int16_t(top), uint16_t(width - 2 * size), uint16_t(size)};
  }
  context->fillRect(vertical, false);
  if (horizontal.width > 0) context->fillRect(horizontal, false);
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

void DrawText(KrDrawingContext *context, int16_t x, int16_t y, __KrString *text, KrFont *font) {
  const bool right_to_left = KrBidiFirstStrongDirection(text, 0) == kKrBidiDirectionRightToLeft;
  context->drawText(x, y, text, font, false, 0, right_to_left ? 1 : 0);
}

void MeasureText(KrFont *font, __KrString *text, int32_t &r_width, int32_t &r_ascent, int32_t &r_descent) {
  r_width = KrFontMeasureText(font, text, KrGAffineTransformMakeIdentity());
  r_ascent = int32_t(KrFontGetAscent(font));
  r_descent = int32_t(KrFontGetDescent(font));
}

}  // namespace

void KrRenderStrokeBorder(KrObject *object, KrDrawingContext *context, uint32_t index, KrRectangle rectangle,
                          uint16_t width) {
  if (width == 0) return;
  object->setForeground(context, index, false, false, false);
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

namespace {

KrWiringPart<KrObjectDrawingHooks> s_object_drawing(KrTheObjectDrawingHooks,
                                                    {SetForeground, Draw3dBorder, DrawBorder, DrawDropShadow,
                                                     DrawDashedFrame, DrawText, MeasureText});

}  // namespace

void KrRenderInstallObjectDrawing() { s_object_drawing.install(); }

void KrRenderRemoveObjectDrawing() { s_object_drawing.remove(); }
