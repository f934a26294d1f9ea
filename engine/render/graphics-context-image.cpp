// The graphics context's images, text and theme parts. Images are drawn
// whole and clipped to the part asked for, or, with a centre rectangle, cut
// into nine pieces whose corners keep their size while the edges and centre
// stretch; text and theme parts go to the layers that know how to draw them.
#include <algorithm>
#include <cmath>

#include "engine/objects/font.h"
#include "engine/render/graphics-context.h"
#include "foundation/string.h"

namespace {

// Draws the image's pixels at 1 / scale around the origin.
void ApplyPixelScale(KrGContext *context, float ox, float oy, float sfx, float sfy) {
  KrGContextTranslateCTM(context, ox, oy);
  KrGContextScaleCTM(context, 1 / sfx, 1 / sfy);
  KrGContextTranslateCTM(context, -ox, -oy);
}

}  // namespace

void KrGraphicsContext::drawImage(const KrImageDescription &description, int16_t sx, int16_t sy, uint16_t width,
                                  uint16_t height, int16_t dx, int16_t dy) {
  KrGImage *image = description.image;
  const float ox = float(dx - sx), oy = float(dy - sy);
  const float image_width = float(KrGImageGetWidth(image)), image_height = float(KrGImageGetHeight(image));
  const float sfx = description.x_scale == 0 ? 1 : description.x_scale;
  const float sfy = description.y_scale == 0 ? 1 : description.y_scale;
  const bool transformed = (description.flags & kKrImageDescriptionHasTransform) != 0;
  const KrGAffineTransform t = transformed ? description.transform : KrGAffineTransformMakeIdentity();

  KrGContextSave(m_context);
  if ((description.flags & kKrImageDescriptionHasCenter) == 0 || t.b != 0 || t.c != 0) {
    if (sx != 0 || sy != 0)
      KrGContextClipToRect(m_context, {float(dx), float(dy), float(width), float(height)});
    if (transformed)
      KrGContextConcatCTM(m_context, KrGAffineTransformConcat(KrGAffineTransformMakeTranslation(ox, oy),
                                                              KrGAffineTransformConcat(t, KrGAffineTransformMakeTranslation(-ox, -oy))));
    if (sfx != 1 || sfy != 1) ApplyPixelScale(m_context, ox, oy, sfx, sfy);
    KrGContextDrawImage(m_context, image, {ox, oy, image_width, image_height}, description.filter);
    KrGContextRestore(m_context);
    return;
  }

  KrGRectangle centre = description.center;
  if (sfx != 1 || sfy != 1) {
    ApplyPixelScale(m_context, ox, oy, sfx, sfy);
    centre = {centre.x * sfx, centre.y * sfy, centre.width * sfx, centre.height * sfy};
  }
  const float ta = transformed ? t.a : 1, td = transformed ? t.d : 1;
  const float left = std::floor(centre.x), top = std::floor(centre.y);
  const float right = std::ceil(centre.x + centre.width), bottom = std::ceil(centre.y + centre.height);
  const KrGRectangle middle = KrGraphicsContextWidenToDevicePixels(
      {ox + std::max(0.0f, left), oy + std::max(0.0f, top),
       image_width * ta - std::max(0.0f, left) - std::max(0.0f, image_width - right),
       image_height * td - std::max(0.0f, top) - std::max(0.0f, image_height - bottom)},
      KrGContextGetDeviceTransform(m_context));

  // Source and destination edges of the three columns and the three rows.
  const float source_x[] = {0, std::clamp(left, 0.0f, image_width), std::clamp(right, 0.0f, image_width),
                            image_width};
  const float source_y[] = {0, std::clamp(top, 0.0f, image_height), std::clamp(bottom, 0.0f, image_height),
                            image_height};
  const float target_x[] = {ox, middle.x, middle.x + middle.width, ox + image_width * ta};
  const float target_y[] = {oy, middle.y, middle.y + middle.height, oy + image_height * td};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const KrGRectangle source = {source_x[column], source_y[row], source_x[column + 1] - source_x[column],
                                   source_y[row + 1] - source_y[row]};
      const KrGRectangle target = {target_x[column], target_y[row], target_x[column + 1] - target_x[column],
                                   target_y[row + 1] - target_y[row]};
      // A piece with nothing in it or nowhere to go draws nothing.
      if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0) continue;
      KrGContextDrawRectOfImage(m_context, image, source, target, description.filter);
    }
  }
  KrGContextRestore(m_context);
}

void KrGraphicsContext::drawText(float x, int16_t y, __KrString *string, KrFont *font, bool opaque,
                                 uint32_t segmented, uint32_t direction) {
  drawTextSubstring(x, y, string, {0, KrStringGetLength(string)}, font, opaque, segmented, direction);
}

// Opaque text first paints its box, from the ascent above the baseline to
// the descent below, in the background colour.
void KrGraphicsContext::drawTextSubstring(float x, int16_t y, __KrString *string, KrRange range, KrFont *font,
                                          bool opaque, uint32_t segmented, uint32_t direction) {
  if (opaque) {
    KrGContextSave(m_context);
    setForeground(m_background);
    const int32_t width = KrFontMeasureTextRangeInt(font, string, range, KrGContextGetDeviceTransform(m_context));
    const int32_t ascent = int32_t(KrFontGetAscent(font));
    const int32_t descent = int32_t(KrFontGetDescent(font));
    fillRect({int16_t(x), int16_t(y - ascent), uint16_t(width), uint16_t(ascent + descent)}, false);
    KrGContextRestore(m_context);
  }
  KrFontDrawTextRange(m_context, x, float(y), string, range, font, direction == 1, segmented == 1);
}

bool KrGraphicsContext::drawTheme(uint32_t part_type, const void *record) {
  return KrTheDrawingServices.draw_theme_part(m_context, part_type, record);
}
