// The drawing contexts' text on Windows: an engine font is looked up in the
// Windows font list by its name, size, style and printer flag, and its GDI
// font and metrics are handed to the graphics library's text engine, which
// measures and draws the text.
#include <windows.h>

#include <cmath>

#include "engine/objects/font-cache.h"
#include "engine/render/drawing-context.h"
#include "engine/win32/font-list.h"
#include "engine/win32/text-drawing.h"
#include "foundation/string.h"
#include "graphics/text.h"

namespace {

KrWin32FontList &Fonts() {
  static KrWin32FontList s_fonts;
  return s_fonts;
}

// The text style word of an engine font's flags: plain, with the slant,
// weight 7 when bold, expansion 7 when expanded and 3 when condensed.
uint16_t StyleOfFlags(uint16_t flags) {
  uint16_t style = uint16_t(0x55 | ((flags & kKrFontFlagSlant) >> 1) << 8);
  if ((flags & kKrFontFlagBold) != 0) style |= 0x7;
  if ((flags & kKrFontFlagExpanded) != 0) style |= 0x70;
  if ((flags & kKrFontFlagCondensed) != 0) style = uint16_t((style & ~0xF0) | 0x30);
  return style;
}

// The description the text engine measures and draws with; all zero for
// no font.
KrGFont Describe(KrFont *font) {
  if (font == nullptr) return {};
  uint16_t size = font->getSize();
  const KrWin32Font *platform =
      KrWin32FontListLookup(Fonts(), font->getName(), size, StyleOfFlags(font->getStyle()), font->isForPrinter());
  if (platform == nullptr) return {};
  return {platform->handle, platform->size,          0, platform->ascent, platform->descent, platform->leading,
          platform->printer};
}

// The range's UTF-16 units, held while it lives.
class Units {
 public:
  Units(__KrString *string, KrRange range) {
    __KrString *part = nullptr;
    if (string != nullptr && KrStringCopySubstring(string, range, part) && !KrStringUnicodeCopy(part, m_units))
      m_units = nullptr;
    KrValueRelease(part);
  }
  Units(const Units &) = delete;
  Units &operator=(const Units &) = delete;
  ~Units() { KrValueRelease(m_units); }
  const char16_t *units() const { return m_units != nullptr ? KrStringGetCharPtr(m_units) : nullptr; }
  uint32_t bytes() const { return m_units != nullptr ? KrStringGetLength(m_units) * 2 : 0; }

 private:
  __KrString *m_units = nullptr;
};

void DrawTextRange(KrGContext *context, float x, float y, __KrString *string, KrRange range, KrFont *font,
                   bool right_to_left, bool) {
  const KrGFont described = Describe(font);
  if (described.handle == nullptr) return;
  Units text(string, range);
  KrGContextDrawPlatformText(context, text.units(), text.bytes(), {x, y}, described, right_to_left);
}

int32_t MeasureTextRange(KrFont *font, __KrString *string, KrRange range, KrGAffineTransform transform) {
  const KrGFont described = Describe(font);
  if (described.handle == nullptr || range.length == 0) return 0;
  Units text(string, range);
  return int32_t(std::floor(KrGContextMeasurePlatformText(nullptr, text.units(), text.bytes(), described, transform)));
}

int32_t FontAscent(KrFont *font) { return Describe(font).ascent; }

int32_t FontDescent(KrFont *font) { return Describe(font).descent; }

}  // namespace

KrDrawingServices KrWin32TextDrawing() {
  KrDrawingServices services = KrRenderNoTextOrThemeDrawing();
  services.draw_text_range = DrawTextRange;
  services.measure_text_range = MeasureTextRange;
  services.get_font_ascent = FontAscent;
  services.get_font_descent = FontDescent;
  return services;
}
