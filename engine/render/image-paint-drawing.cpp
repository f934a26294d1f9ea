// What a painted image draws over its pixels: the marching outline of its
// selection and the striped outline of its magnified view, and the enlarged
// view itself, which the magnifier shows. Both outlines move with the one
// phase the image's timers advance.
#include <algorithm>

#include "engine/images/image-bitmap.h"
#include "engine/objects/card.h"
#include "engine/objects/image-edit-paint.h"
#include "engine/objects/image-edit-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/magnifier.h"
#include "engine/objects/magnify.h"
#include "engine/objects/stack.h"
#include "engine/render/drawing-context.h"
#include "engine/render/graphics-context.h"
#include "engine/runtime/engine-globals.h"
#include "graphics/image.h"

namespace {

constexpr uint8_t kOutlineDashes[] = {4, 4};
constexpr uint16_t kButtCap = 1;
// The view's outline: rings of one pixel, striped two by two.
constexpr int32_t kOutlineRings = 8;

// The context's line attributes and dashes are put back as they were.
class ScopedLineStyle {
 public:
  explicit ScopedLineStyle(KrDrawingContext *context) : m_context(context) {
    context->getLineAttributes(m_width, m_style, m_cap, m_join);
  }
  ~ScopedLineStyle() {
    m_context->setDashes(0, nullptr, 0);
    m_context->setLineAttributes(m_width, m_style, m_cap, m_join);
  }
  ScopedLineStyle(const ScopedLineStyle &) = delete;
  ScopedLineStyle &operator=(const ScopedLineStyle &) = delete;

 private:
  KrDrawingContext *m_context;
  uint16_t m_width = 0, m_style = 0, m_cap = 0, m_join = 0;
};

}  // namespace

// Dashes of four, black and white by turns, the phase moving them along
// the edge pixels of the selection.
void KrEditableImageRep::drawSelection(KrDrawingContext *context) const {
  if (!hasSelection()) return;
  const KrRectangle image = imageRectangle();
  const KrRectangle shown = KrRectOffset(m_selection, image.x, image.y);
  // A script's drag shows no marching outline until its handler ends.
  if (shown.width == 0 || shown.height == 0 || KrDragSimulation) return;
  const uint16_t phase = KrPaintGetOutlinePhase();
  ScopedLineStyle style(context);
  context->setLineAttributes(1, kKrLineStyleDashed, kButtCap, 0);
  context->setDashes(phase, kOutlineDashes, 2);
  context->setForeground(*context->getBlack());
  context->drawRect(shown, true);
  context->setDashes(uint16_t(phase + kOutlineDashes[0]), kOutlineDashes, 2);
  context->setForeground(*context->getWhite());
  context->drawRect(shown, true);
}

// Rings around the view, the innermost first: black where (phase + i) & 2
// for i from 7 down to 0, else white.
void KrImage::drawMagnifyOutline(KrDrawingContext *context) {
  if (KrMagnifiedImage() != this) return;
  const KrRectangle own = getRectangle();
  KrRectangle ring = KrRectInset(KrRectOffset(KrMagnifyView(), own.x, own.y), -1);
  const uint32_t phase = KrPaintGetOutlinePhase();
  ScopedLineStyle style(context);
  context->setLineAttributes(1, kKrLineStyleSolid, kButtCap, 0);
  context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
  for (int32_t i = kOutlineRings - 1; i >= 0; --i) {
    context->setForeground((phase + uint32_t(i)) & 2 ? *context->getBlack() : *context->getWhite());
    context->drawRect(ring, true);
    ring = KrRectInset(ring, -1);
  }
}

namespace {

// Frees the bitmap when it goes out of scope.
struct OwnedBitmap {
  KrImageBitmap *bitmap = nullptr;
  ~OwnedBitmap() { KrImageFreeBitmap(bitmap); }
};

}  // namespace

// The card under the view is drawn at its own size, then each of its rows
// is drawn zoom times higher and wider, strip by strip over the dirty
// rectangle.
void KrImage::drawMagnifiedView(KrDrawingContext *context, KrRectangle dirty) {
  KrMagnifier *magnifier = KrOpenMagnifier();
  if (magnifier == nullptr) stopMagnify(false);
  const KrRectangle view = KrMagnifyView();
  KrStack *stack = getStack();
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  if (view.width == 0 || view.height == 0 || card == nullptr) return;
  const KrRectangle own = getRectangle();
  const KrRectangle on_card = KrRectOffset(view, own.x, own.y);
  OwnedBitmap shown, row;
  if (!KrImageBitmapCreate(view.width, view.height, shown.bitmap)) return;
  KrImageBitmapClear(shown.bitmap);
  {
    KrGraphicsContext card_context(int32_t(view.width), int32_t(view.height), shown.bitmap->stride,
                                   shown.bitmap->pixels, true);
    card_context.setOrigin(int16_t(-on_card.x), int16_t(-on_card.y));
    card_context.setClip(on_card);
    card->draw(&card_context, on_card);
  }
  KrImageBitmapCheckTransparency(shown.bitmap);
  const uint32_t zoom = KrMagnifyZoom();
  const uint32_t wide = uint32_t(view.width) * zoom;
  if (!KrImageBitmapCreate(wide, zoom, row.bitmap)) return;
  row.bitmap->has_transparency = shown.bitmap->has_transparency;
  row.bitmap->has_translucency = shown.bitmap->has_translucency;
  const KrRectangle lens = magnifier != nullptr ? magnifier->getRectangle() : KrRectangle{0, 0, 0, 0};
  const int32_t top = int32_t(dirty.y) - lens.y, bottom = top + dirty.height;
  for (int32_t strip = top - ((top % int32_t(zoom)) + int32_t(zoom)) % int32_t(zoom); strip < bottom;
       strip += int32_t(zoom)) {
    if (strip < 0) continue;
    const uint32_t source_row = uint32_t(strip) / zoom;
    if (source_row >= view.height) break;
    const uint32_t *from = KrImageBitmapRow(shown.bitmap, source_row);
    uint32_t *to = KrImageBitmapRow(row.bitmap, 0);
    for (uint32_t x = 0; x < view.width; ++x) std::fill_n(to + x * zoom, zoom, from[x]);
    for (uint32_t y = 1; y < zoom; ++y) std::copy_n(to, wide, KrImageBitmapRow(row.bitmap, y));
    KrGImage *image;
    if (!KrImageBitmapCopyToGImage(row.bitmap, true, image)) return;
    KrImageDescription description{};
    description.image = image;
    context->drawImage(description, 0, 0, uint16_t(wide), uint16_t(zoom), lens.x, int16_t(lens.y + strip));
    KrGImageRelease(image);
  }
}
