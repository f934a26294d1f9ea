// Image controls on a drawing context. Every way an image is drawn (its own
// draw, a button's icon, centred or aligned) comes down to drawing a part of
// the image as it shows: the display transform maps the representation's
// pixels onto the control, a size other than the source's scales it, and
// the frame is asked for at the density the device will show it at.
#include "engine/render/image-drawing.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/objects/image-edit-rep.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/pattern.h"
#include "engine/render/drawing-context.h"
#include "foundation/string.h"

namespace {

constexpr uint8_t kFullOpacity = 100;
// State bits cleared while an image is drawn as an icon: the selection
// handles, the magnifier and the paint selection outline.
constexpr uint32_t kIconHiddenState = 0x1 | 0x8 | 0x4000 | 0x40000;
constexpr uint32_t kIconHilitedState = 0x80000;

uint8_t Opacity(const KrImage *image) { return uint8_t(uint32_t(image->getBlendLevel()) * 255 / kFullOpacity); }

// A file that could not be opened shows as an opaque stipple of the image's
// back colour on grey.
void DrawPlaceholder(KrImage *image, KrDrawingContext *context, KrRectangle destination) {
  image->setForeground(context, kKrColorBack, false, false, false);
  context->setBackground(*context->getGray());
  context->setFillStyle(kKrFillStyleOpaqueStippled, nullptr, 0, 0);
  context->fillRect(destination, false);
  context->setBackground(*context->getBackgroundColor());
  context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
}

constexpr uint32_t kPrintingContext = 2;

// The file bytes a printer can take as they are: PNG 1, GIF 2, JPEG 3.
void SetPrintedBytes(KrImageRep *rep, KrImageDescription &x_description) {
  struct Kind {
    uint32_t compression;
    uint32_t kind;
  };
  static const Kind kKinds[] = {{0x60000, 1}, {0x20000, 2}, {0x40000, 3}};
  const uint8_t *bytes;
  uint32_t length;
  const uint32_t compression = rep->getCompression();
  for (const Kind &kind : kKinds) {
    if (kind.compression != compression || !rep->getStoredBytes(bytes, length)) continue;
    x_description.data_kind = kind.kind;
    x_description.data = bytes;
    x_description.data_size = length;
  }
}

// How much the device enlarges the image: the frame is decoded for it.
float Density(KrGAffineTransform t) {
  return std::max(std::fabs(t.a) + std::fabs(t.c), std::fabs(t.b) + std::fabs(t.d));
}

// The image's ink and opacity in the context while it lives; the context's
// own are put back after.
class ScopedInk {
 public:
  ScopedInk(KrImage *image, KrDrawingContext *context)
      : m_context(context), m_ink(context->getFunction()), m_opacity(context->getOpacity()) {
    context->setFunction(image->getInk());
    context->setOpacity(Opacity(image));
  }
  ~ScopedInk() {
    m_context->setFunction(m_ink);
    m_context->setOpacity(m_opacity);
  }

 private:
  KrDrawingContext *m_context;
  uint32_t m_ink;
  uint8_t m_opacity;
};

// An icon shows no border, handles or outlines of its own.
class ScopedIconState {
 public:
  ScopedIconState(KrImage *image, bool hilited)
      : m_image(image), m_border(image->getFlag(kKrObjectFlagShowBorder)), m_state(image->getStateFlags()) {
    image->setFlag(false, kKrObjectFlagShowBorder);
    image->setExtraFlag(false, kIconHiddenState);
    if (hilited) image->setExtraFlag(true, kIconHilitedState);
  }
  ~ScopedIconState() {
    m_image->setFlag(m_border, kKrObjectFlagShowBorder);
    m_image->setExtraFlag(false, kIconHiddenState | kIconHilitedState);
    m_image->setExtraFlag(true, m_state & (kIconHiddenState | kIconHilitedState));
  }

 private:
  KrImage *m_image;
  bool m_border;
  uint32_t m_state;
};

void DrawImage(KrImage *image, KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  if (!isolated && !sprite) {
    context->setFunction(image->getInk());
    context->setOpacity(Opacity(image));
  }
  const KrRectangle rectangle = image->getRectangle();
  const bool border = image->getFlag(kKrObjectFlagShowBorder);
  const bool focused = image->getExtraFlag(kKrControlStateFocused);
  const KrBitmapEffects *effects = image->getBitmapEffects();
  const bool layered = !isolated && (border || focused || effects != nullptr);
  if (layered) {
    if (effects != nullptr) {
      if (!context->beginWithEffects(*effects, rectangle)) return;
      dirty = context->getClip();
    } else {
      context->begin(false);
    }
  }
  dirty = KrRectIntersect(dirty, rectangle);
  if (dirty.width != 0 && dirty.height != 0)
    image->drawWithTransform(context, int16_t(dirty.x - rectangle.x), int16_t(dirty.y - rectangle.y), dirty.width,
                             dirty.height, dirty.x, dirty.y, dirty.width, dirty.height);
  // A painting's selection and a magnified view show their outlines.
  if (const KrEditableImageRep *editable = image->getEditableRep();
      editable != nullptr && image->getExtraFlag(kKrImageStateSelectionShown))
    editable->drawSelection(context);
  if (image->isMagnifying()) image->drawMagnifyOutline(context);
  if (border) {
    if (image->getFlag(kKrObjectFlagThreeD))
      image->draw3dBorder(context, rectangle, 0, image->getBorderWidth());
    else
      image->drawBorder(context, rectangle, image->getBorderWidth());
  }
  if (focused) image->drawFocusBorder(context, dirty);
  if (layered) context->end();
}

KrWiringPart<KrImageDrawingHooks> s_image_drawing(KrTheImageDrawingHooks, [] {
  KrImageDrawingHooks part{};
  part.draw = DrawImage;
  return part;
}());

}  // namespace

void KrImage::drawWithTransform(KrDrawingContext *context, int16_t sx, int16_t sy, uint16_t sw, uint16_t sh,
                                int16_t dx, int16_t dy, uint16_t dw, uint16_t dh) {
  if (getRep() == nullptr) {
    if (!KrStringIsEmpty(getFileName())) DrawPlaceholder(this, context, {dx, dy, dw, dh});
    return;
  }
  if (sw == 0 || sh == 0) return;
  // A printing context records the image's own pixels, with its file
  // bytes where it keeps them, rather than a copy resampled for the screen.
  const bool printing = context->getType() == kPrintingContext;
  updateTransform();
  KrGAffineTransform transform;
  bool transformed;
  KrImageRep *drawn = printing ? getRep() : getDrawingRep(transform, transformed);
  if (printing) transformed = getDisplayTransform(transform);
  if (dw != sw || dh != sh) {
    if (!transformed) transform = KrGAffineTransformMakeIdentity();
    transform = KrGAffineTransformConcat(KrGAffineTransformMakeScale(float(dw) / sw, float(dh) / sh), transform);
    transformed = true;
  }
  KrGAffineTransform device;
  context->getDeviceTransform(device);
  const float density = Density(transformed ? KrGAffineTransformConcat(device, transform) : device);
  const uint32_t index = getCurrentFrame();
  KrImageRepFrame frame;
  if (!KrTheImageRepHooks.lock_frame(drawn, index, density, frame)) {
    DrawPlaceholder(this, context, {dx, dy, dw, dh});
    return;
  }
  KrImageDescription description{};
  if (transformed) {
    description.flags |= kKrImageDescriptionHasTransform;
    description.transform = transform;
  }
  description.filter = int32_t(KrImageResizeQualityToFilter(getResizeQuality()));
  description.x_scale = frame.x_scale;
  description.y_scale = frame.y_scale;
  description.image = frame.image;
  if (hasCenterRect()) {
    const KrRectangle center = getCenterRect();
    description.flags |= kKrImageDescriptionHasCenter;
    description.center = {float(center.x), float(center.y), float(center.width), float(center.height)};
  }
  if (printing && drawn->getType() == kKrImageRepTypeEncoded) SetPrintedBytes(drawn, description);
  context->drawImage(description, sx, sy, sw, sh, dx, dy);
  KrTheImageRepHooks.unlock_frame(drawn, index, frame);
  startAnimationAtDraw();
}

void KrImage::drawCentered(KrDrawingContext *context, int16_t x, int16_t y, bool hilited) {
  ScopedIconState state(this, hilited);
  ScopedInk ink(this, context);
  const KrRectangle rectangle = getRectangle();
  drawWithTransform(context, 0, 0, rectangle.width, rectangle.height, int16_t(x - rectangle.width / 2),
                    int16_t(y - rectangle.height / 2), rectangle.width, rectangle.height);
}

void KrImage::drawAligned(KrDrawingContext *context, KrRectangle rectangle, uint32_t alignment) {
  // Per alignment, where the image's left (top) edge goes: 0 at the box's
  // edge, 1 centred, 2 at the far edge, 3 stretched over the box.
  struct Placement {
    uint8_t horizontal, vertical;
  };
  static const Placement kPlacements[] = {{0, 1}, {1, 0}, {2, 1}, {1, 2}, {0, 0}, {2, 0},
                                          {0, 2}, {2, 2}, {1, 1}, {3, 3}, {3, 3}, {3, 3}};
  if (alignment < 1 || alignment > std::size(kPlacements)) return;
  const Placement placement = kPlacements[alignment - 1];
  const KrRectangle own = getRectangle();
  auto place = [](uint8_t how, int16_t start, uint16_t box, uint16_t size, int16_t &r_start, uint16_t &r_size) {
    r_size = how == 3 ? box : size;
    r_start = int16_t(how == 0 || how == 3 ? start : how == 1 ? start + box / 2 - size / 2 : start + box - size);
  };
  int16_t dx, dy;
  uint16_t dw, dh;
  place(placement.horizontal, rectangle.x, rectangle.width, own.width, dx, dw);
  place(placement.vertical, rectangle.y, rectangle.height, own.height, dy, dh);
  ScopedIconState state(this, false);
  ScopedInk ink(this, context);
  drawWithTransform(context, 0, 0, own.width, own.height, dx, dy, dw, dh);
}

void KrRenderInstallImageDrawing() { s_image_drawing.install(); }

void KrRenderRemoveImageDrawing() { s_image_drawing.remove(); }
