// The menu's fills on the engine's drawing context.
#include "engine/render/stack-menu-drawing.h"

#include "engine/objects/stack-menu.h"
#include "engine/render/drawing-context.h"
#include "engine/runtime/theme.h"
#include "foundation/string.h"
#include "foundation/value.h"

namespace {

// The theme's request for its menu colours.
constexpr uint32_t kMenuColorRequest = 60;

// "red,green,blue" with channels of 0 to 255 as 0xRRGGBB; false for
// anything else.
bool ParseMenuColor(__KrString *text, uint32_t &r_pixel) {
  const uint32_t length = KrStringGetLength(text);
  uint32_t pixel = 0, channel = 0, channels = 0, digits = 0;
  for (uint32_t index = 0; index <= length; ++index) {
    // The end of the text reads as one more comma, so the last channel is closed by the same
    // branch as the others.
    const char16_t c = index < length ? KrStringGetCharAtIndex(text, index) : u',';
    if (c >= u'0' && c <= u'9') {
      channel = channel * 10 + uint32_t(c - u'0');
      // Testing after every digit keeps the channel at 2559 or less before the return, so a long
      // run of digits can't overflow.
      if (channel > 255) return false;
      ++digits;
      continue;
    }
    // No digits since the last comma rejects empty text, "1,,2" and a trailing comma; a fourth
    // number fails on the channel count.
    if (c != u',' || digits == 0 || channels == 3) return false;
    // Earlier channels move up a byte: "255,0,16" goes 0xFF, 0xFF00, 0xFF0010.
    pixel = pixel << 8 | channel;
    ++channels;
    channel = digits = 0;
  }
  if (channels != 3) return false;
  // Written only on success, so a rejected text leaves the caller's pixel unchanged.
  r_pixel = pixel;
  return true;
}

}  // namespace

void KrRenderInstallStackMenuFills() {
  KrTheStackMenuHooks.fill_rect = [](KrDrawingContext *context, KrRectangle rectangle) {
    context->fillRect(rectangle, false);
  };
  KrTheStackMenuHooks.fill_polygon = [](KrDrawingContext *context, const KrPoint *points, uint16_t count) {
    context->fillPolygon(points, count);
  };
  KrTheStackMenuHooks.theme_menu_color = [](uint32_t which, uint32_t &r_pixel) {
    if (KrCurrentTheme == nullptr) return false;
    KrAutoValue<__KrString> text;
    return KrCurrentTheme->getMenuColor(kMenuColorRequest, which, text.out()) && ParseMenuColor(text.get(), r_pixel);
  };
}
